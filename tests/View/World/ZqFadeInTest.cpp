#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "View/Characters/ZqFadeMaterials.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/World/ZqFadeIn.h"

namespace zq {
namespace {

class ZqFadeInTest : public testing::Test {
protected:
    ZqFadeInTest() {
        _model = _engine.GetScene().Create("model");
        _body = _model->CreateChild("body")->Add<MeshRenderer>(Primitives::Cube(), _shared);
    }

    HeadlessEngine _engine;
    MaterialPtr _shared = LitMaterial({1, 1, 1, 0.8f});
    NodeHandle _model;
    Handle<MeshRenderer> _body;
};

TEST_F(ZqFadeInTest, FadesThroughASharedTranslucentCopyAndGivesTheMaterialsBack) {
    ASSERT_TRUE(ZqFadeIn::Begin(_model));
    EXPECT_FALSE(ZqFadeIn::Begin(_model)) << "one fade at a time";
    EXPECT_TRUE(_body->ForcedOff) << "hidden until the fade starts";
    _engine.Frames(1);
    EXPECT_FALSE(_body->ForcedOff);
    EXPECT_EQ(_body->FirstMaterial(), ZqFadeMaterials::Clear(_shared));
    EXPECT_LT(_body->Properties.GetColor("_BaseColor").A, 0.8f);
    _engine.Frames(40);
    EXPECT_EQ(_body->FirstMaterial(), _shared);
    EXPECT_FALSE(_model->Get<ZqFadeIn>());
    EXPECT_FALSE(_body->ForcedOff);
}

TEST_F(ZqFadeInTest, ItsEndDoesNotShowAModelThatIsHiddenForAnotherReason) {
    ZqHiddenReasons::Set(_model, HideReason::Stealth, true);
    ASSERT_TRUE(ZqFadeIn::Begin(_model));
    _engine.Frames(40);
    EXPECT_TRUE(_body->ForcedOff) << "the stealth still hides it";
    ZqHiddenReasons::Set(_model, HideReason::Stealth, false);
    EXPECT_FALSE(_body->ForcedOff);
}

TEST_F(ZqFadeInTest, AModelDestroyedWhileFadingIsClean) {
    ASSERT_TRUE(ZqFadeIn::Begin(_model));
    _model->Destroy();
    _engine.Frames(2);
    EXPECT_FALSE(_model);
}

}  // namespace
}  // namespace zq
