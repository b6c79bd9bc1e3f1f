/*
 * Builds a body with a sword, a shield and a glow and follows which renderers ZqPeaceHolster
 * forces off as combat starts and ends. The fixture binds _combat as the view's combat state, so a
 * test flips that flag and runs a frame for the holster to react. ForcedOff is shared with stealth
 * through ZqHiddenReasons, so several tests check that one reason ending doesn't undo another. The
 * last test covers block sounds, which share only the fixture.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqHeldItemMark.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/World/FxPort.h"
#include "View/World/ZqPeaceHolster.h"
#include "View/World/ZqSiegeVisual.h"

namespace zq {
namespace {

class ZqPeaceHolsterTest : public testing::Test {
protected:
    ZqPeaceHolsterTest() {
        _view = _engine.GetScene().Create("player")->Add<CharacterView>();
        // Bound before Attach, since the first test expects the weapons to be off before a frame
        // has run.
        _view->InCombat = [this] { return _combat; };
        const NodeHandle model = _engine.GetScene().Create("model");
        _body = Mesh(model, "body");
        const NodeHandle main = model->CreateChild("part6");
        _sword = Mesh(main, "sword");
        _glow = Mesh(_sword->GetNode(), "glow");
        const NodeHandle off = model->CreateChild("part5");
        _shield = Mesh(off, "shield");
        ZqPeaceHolster::Mark(main, 6);
        ZqHeldItemMark::Mark(off, 5);
        // Marking part6 also marked the glow below it. With its mark gone, the glow must be found
        // as something hanging on the sword, and Count stays at 2.
        _glow->GetNode().Get<ZqHeldItemMark>()->Destroy();
        _view->SetModel(model);
        _holster = ZqPeaceHolster::Attach(&*_view);
    }
    // A test's sound hook may refer to its own local list, which is gone by now, so the hook is
    // dropped here.
    ~ZqPeaceHolsterTest() override { FxPort::Sound = nullptr; }
    Handle<MeshRenderer> Mesh(NodeHandle parent, std::string name) {
        return parent->CreateChild(std::move(name))->Add<MeshRenderer>(Primitives::Cube(), UnlitMaterial(Color::White));
    }

    HeadlessEngine _engine;
    bool _combat = false;
    Handle<CharacterView> _view;
    Handle<MeshRenderer> _body, _sword, _glow, _shield;
    Handle<ZqPeaceHolster> _holster;
};

TEST_F(ZqPeaceHolsterTest, WeaponsAndWhatHangsOnThemGoAtPeaceAndComeBackInCombat) {
    ASSERT_TRUE(_holster);
    EXPECT_EQ(_holster->Count(), 2) << "the glow is no held item of its own";
    EXPECT_TRUE(_holster->Hidden);
    EXPECT_TRUE(_sword->ForcedOff && _shield->ForcedOff && _glow->ForcedOff);
    EXPECT_FALSE(_body->ForcedOff);
    EXPECT_EQ(_holster->GlowHidden(), 1);

    _combat = true;
    _engine.Frames(1);
    EXPECT_FALSE(_sword->ForcedOff || _shield->ForcedOff || _glow->ForcedOff);

    // Something else switched off under a weapon stays off when the holster shows the weapon again.
    _combat = false;
    _engine.Frames(1);
    const Handle<MeshRenderer> spark = Mesh(_sword->GetNode(), "spark");
    // Forced off by hand before the holster has run a frame with it, so the holster never hid it
    // and must not bring it back.
    spark->ForcedOff = true;
    _combat = true;
    _engine.Frames(1);
    EXPECT_TRUE(spark->ForcedOff);

    ZqSiegeVisual::Of(&*_view, true)->Phase = SiegePhase::Deployed;
    _combat = false;
    _engine.Frames(1);
    EXPECT_FALSE(_sword->ForcedOff) << "a deployed siege kit keeps the weapons out";
}

TEST_F(ZqPeaceHolsterTest, GlowAddedToAHolsteredWeaponGoesWithinTenFrames) {
    _engine.Frames(1);
    const Handle<MeshRenderer> late = Mesh(_sword->GetNode(), "late glow");
    int frames = 0;
    // The limit of 20 ends the loop if the glow is never found, so the test fails instead of
    // hanging.
    while (!late->ForcedOff && frames < 20) {
        _engine.Frames(1);
        ++frames;
    }
    EXPECT_LE(frames, 10);
    EXPECT_TRUE(late->ForcedOff);
}

TEST_F(ZqPeaceHolsterTest, ABodyShownAgainLeavesItsHolsteredWeaponsOffAndViceVersa) {
    const NodeHandle model = _view->Model();
    // Stealth goes on and off at peace. The body comes back, but the sword still has the holster's
    // reason to be off.
    ZqHiddenReasons::Set(model, HideReason::Stealth, true);
    ZqHiddenReasons::Set(model, HideReason::Stealth, false);
    EXPECT_FALSE(_body->ForcedOff);
    EXPECT_TRUE(_sword->ForcedOff) << "stealth's end must not draw the weapon";

    ZqHiddenReasons::Set(model, HideReason::Stealth, true);
    _combat = true;
    _engine.Frames(1);
    EXPECT_TRUE(_sword->ForcedOff) << "combat must not show a weapon of a hidden body";
    // No frame runs after this: clearing the last reason shows the sword at once.
    ZqHiddenReasons::Set(model, HideReason::Stealth, false);
    EXPECT_FALSE(_sword->ForcedOff);
}

TEST_F(ZqPeaceHolsterTest, AModelWithoutMarksAndAViewWithoutCombatStateChangeNothing) {
    const Handle<CharacterView> monster = _engine.GetScene().Create("monster")->Add<CharacterView>();
    const NodeHandle model = _engine.GetScene().Create("model");
    const Handle<MeshRenderer> claw = Mesh(model, "claw");
    monster->SetModel(model);
    const Handle<ZqPeaceHolster> holster = ZqPeaceHolster::Attach(&*monster);
    EXPECT_EQ(holster->Count(), 0);
    EXPECT_FALSE(holster->Hidden) << "no combat state bound, nothing hidden";
    EXPECT_FALSE(claw->ForcedOff);
    // A model without marks still gets a holster that holds nothing, while a null view gets none.
    EXPECT_FALSE(ZqPeaceHolster::Attach(nullptr));
    // The first and last arguments are the same in both calls, so the second decides the result.
    EXPECT_TRUE(ZqPeaceHolster::HideHeld(true, true, false));
    EXPECT_FALSE(ZqPeaceHolster::HideHeld(true, false, false));
}

TEST_F(ZqPeaceHolsterTest, ABlockPlaysOneOfTheTwoBlockSoundsAboveTheTarget) {
    std::vector<std::pair<uint32_t, Vec3>> played;
    FxPort::Sound = [&](uint32_t id, Vec3 at) { played.emplace_back(id, at); };
    // Blocks is static and may already have a value, so the test counts from here. The null target
    // below must neither add to it nor play a sound.
    const int blocks = ZqMeleeView::Blocks;
    for (int i = 0; i < 20; ++i)
        ZqMeleeView::Block(&*_view);
    ZqMeleeView::Block(nullptr);
    EXPECT_EQ(ZqMeleeView::Blocks, blocks + 20);
    ASSERT_EQ(played.size(), 20u);
    bool first = false, second = false;
    for (const auto& [id, at] : played) {
        EXPECT_TRUE(id == 277093 || id == 277094) << id;
        first |= id == 277093;
        second |= id == 277094;
        // The body stands at the origin, so 0.8 is the height of the sound above it.
        EXPECT_FLOAT_EQ(at.y, 0.8f);
    }
    // If the two were equally likely, 20 blocks would miss one of them about twice in a million
    // runs.
    EXPECT_TRUE(first && second) << "both are drawn";
}

}  // namespace
}  // namespace zq
