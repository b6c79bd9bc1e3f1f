#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Play/GroundItems.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Renderer.h"
#include "Game/Character/Step3Model.h"
#include "Support/App/GroundField.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Options/ZqOptions.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Assets/Ground/ZqGroundModels.h"
#include "View/Assets/Ground/ZqGroundVisual.h"
#include "View/Assets/Ground/ZqLootMeshes.h"

namespace zq {
namespace {

constexpr GroundBox Potion{.BoxIndex = 1, .Table = ServerItemTable(13), .Amount = 1, .ItemIndex = 0};
constexpr GroundBox Sealed{.BoxIndex = 2, .Table = ServerItemTable(255), .Amount = 1, .ItemIndex = 0xFFFF};
/// A weapon with a model file of its own, and one beyond the weapon table, which has none.
constexpr GroundBox Mace{.BoxIndex = 3, .Table = ServerItemTable(6), .Amount = 1, .ItemIndex = 3};
constexpr GroundBox Unknown{.BoxIndex = 4, .Table = ServerItemTable(6), .Amount = 1, .ItemIndex = 900};

/// A started controller on a headless engine with the sample game's data and skin, whose first login holds the
/// boxes that a test drops.
class GroundItemsTest : public ::testing::Test {
protected:
    // The ground items' table is read once a run; an earlier test's run may have read another game folder's.
    GroundItemsTest() {
        ZqGroundModels::Reset();
        _app.Start();
    }
    ~GroundItemsTest() override {
        GroundItems::Ground3D = true;
        ZqOptions::V = {};
        ZqOptions::ApplyAll();
    }

    GroundItems& Ground() { return FeatureOf<GroundItems>(*_app.OfLogin()); }
    Step3Model& Step3() { return _app.Login()->Step3; }
    Handle<ZqGroundItemTag> Tag(uint16_t box) {
        const NodeHandle view = Ground().BoxView(box);
        return view ? view->Get<ZqGroundItemTag>() : Handle<ZqGroundItemTag>();
    }
    /// Runs frames until every view of the boxes is dressed.
    void Dressed(std::initializer_list<uint16_t> boxes) {
        const std::vector<uint16_t> wanted(boxes);
        ASSERT_TRUE(Eventually([&] {
            _engine.Frames(1);
            return std::ranges::all_of(wanted, [&](uint16_t box) {
                const Handle<ZqGroundItemTag> tag = Tag(box);
                return tag && !tag->Tintable.empty();
            });
        }));
    }

    HeadlessEngine _engine;
    UiFixture _ui{{1280, 720}, SampleGameFolder()};
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig::Load(), ZqGameApp::Options{.Deferred = false}};
};

/// With the models off, every item lies as its icon five units wide on a pick box of its own, with a darker
/// shadow; a sealed box as the bag's empty slot; only a worn part with a model file lays that model down flat.
TEST_F(GroundItemsTest, WithTheModelsOffItemsLieAsFlatIconsAndOnlyPartsWithAModelShowIt) {
    GroundItems::Ground3D = false;
    ZqUiSkin& skin = _app.Hud->Ui.Skin;
    struct Case {
        GroundBox Box;
        std::string Source;
        SpritePtr Icon;
    };
    const Case cases[] = {
        {Potion, "icon", nullptr},
        {Sealed, "icon", skin.Get(6, 0, 9)},
        {Mace, "equip", nullptr},
        {Unknown, "icon", nullptr},
    };
    // Boxes that were lying there already, so that none tumbles in.
    for (const Case& c : cases)
        Step3().Loot.OnBox(c.Box, false);
    const SpritePtr potionIcon = HudIcons::Item(skin, Step3().Loot.Ground.at(Potion.BoxIndex)->Def());
    ASSERT_TRUE(potionIcon && cases[1].Icon) << "the sample game's icons";
    Dressed({Potion.BoxIndex, Sealed.BoxIndex, Mace.BoxIndex, Unknown.BoxIndex});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Box.BoxIndex);
        const NodeHandle view = Ground().BoxView(c.Box.BoxIndex);
        const Handle<ZqGroundItemTag> tag = Tag(c.Box.BoxIndex);
        EXPECT_EQ(tag->Source, c.Source);
        EXPECT_TRUE(tag->Posed);
        const NodeHandle icon = view->Find("ground icon");
        const NodeHandle shadow = view->Find(std::string(ZqGroundVisual::ContactShadowName));
        ASSERT_TRUE(shadow);
        for (const Handle<Renderer>& tinted : tag->Tintable)
            EXPECT_NE(&tinted->GetNode(), shadow.Get()) << "the shadow keeps its colour under the pointer";
        if (c.Source == "equip") {
            EXPECT_FALSE(icon);
            EXPECT_TRUE(tag->Model.ends_with(".glb"));
            EXPECT_TRUE(view->Find("ground model"));
            for (const Handle<Renderer>& renderer : view->GetAllInChildren<Renderer>(Search::All))
                EXPECT_EQ(renderer->Shadows, ShadowCasting::Off);
            continue;
        }
        ASSERT_TRUE(icon);
        EXPECT_EQ(tag->Model, "icon");
        EXPECT_FLOAT_EQ(tag->Bottom, 0.15f);
        EXPECT_FLOAT_EQ(tag->Top, 0.45f) << "the label sits on the pick box";
        const Handle<SpriteRenderer> sprite = icon->Get<SpriteRenderer>();
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->SortingOrder, 1);
        ASSERT_EQ(tag->Tintable.size(), 1u);
        EXPECT_EQ(tag->Tintable[0].Get(), static_cast<Renderer*>(sprite.Get()));
        const SpritePtr expected = c.Box.BoxIndex == Potion.BoxIndex ? potionIcon : c.Icon;
        EXPECT_EQ(sprite->Properties.GetTexture("_MainTex"), expected ? expected->Picture : nullptr);
        if (expected) {
            EXPECT_NEAR(2 * sprite->SharedMesh->LocalBounds().Extents.x * icon->LocalScale().x, 5, 1e-4)
                << "five units wide whatever the picture's size";
        } else {
            EXPECT_FLOAT_EQ(icon->LocalScale().x, 5);
        }
        EXPECT_NEAR(icon->LocalPosition().y, 0.15f, 1e-6);
        const Handle<BoxCollider> pick = view->Get<BoxCollider>();
        EXPECT_EQ(pick->Center(), Vec3(0, 0.15f, 0));
        EXPECT_EQ(pick->Size(), Vec3(5, 2, 5));
        EXPECT_FLOAT_EQ(shadow->Get<SpriteRenderer>()->GetColor().A, 0.55f);
    }
    EXPECT_EQ(Ground().GroundIcons, 3);
    EXPECT_EQ(Ground().GroundProcedural + Ground().GroundEquip, 0) << "nothing took the model dressing";
}

/// A potion's made model takes its icon's colour; the switch dresses each box by what it says when the box comes, and
/// no option of the player's reaches it.
TEST_F(GroundItemsTest, TheMadeModelTakesTheIconsColourAndTheSwitchDressesTheBoxesThatCome) {
    Step3().Loot.OnBox(Potion, false);
    Dressed({Potion.BoxIndex});
    EXPECT_EQ(Tag(Potion.BoxIndex)->Model, "flask");
    const NodeHandle modelled = Ground().BoxView(Potion.BoxIndex);
    const Color tint =
        ZqLootMeshes::IconColour(HudIcons::Item(_app.Hud->Ui.Skin, Step3().Loot.Ground.at(Potion.BoxIndex)->Def()));
    ASSERT_NE(tint, ZqLootMeshes::IconFallback) << "the sample potion's icon has a colour";
    const NodeHandle flask = modelled->Find("ground model flask");
    ASSERT_TRUE(flask);
    EXPECT_EQ(flask->Get<MeshRenderer>()->Materials[1], ZqLootMeshes::Materials(tint, {0, 0, 0, 0})[1])
        << "the flask is tinted with its icon's colour";

    GroundItems::Ground3D = false;
    ZqOptions::SetFlag("glowRays", false);
    ZqOptions::SetFlag("sfx", 10);
    EXPECT_TRUE(modelled) << "the options leave the views alone";
    EXPECT_EQ(Tag(Potion.BoxIndex)->Model, "flask");

    Step3().Loot.OnBoxDestroy(Potion.BoxIndex);
    EXPECT_FALSE(modelled) << "the box is gone";
    Step3().Loot.OnBox(Potion, false);
    Dressed({Potion.BoxIndex});
    EXPECT_EQ(Tag(Potion.BoxIndex)->Model, "icon") << "a box that comes with the switch off lies flat";
    EXPECT_EQ(Ground().GroundIcons, 1);
    EXPECT_EQ(Ground().GroundProcedural, 1);
}

/// A box whose look changes under the same index is another object with its own dressing.
TEST_F(GroundItemsTest, ABoxThatIsUnsealedGetsANewViewAndDressing) {
    Step3().Loot.OnBox({.BoxIndex = 5, .Table = ServerItemTable(255), .Amount = 1, .ItemIndex = 0xFFFF}, false);
    Dressed({5});
    const NodeHandle sealed = Ground().BoxView(5);
    EXPECT_EQ(Tag(5)->Source, "sealed");
    Step3().Loot.OnBox({.BoxIndex = 5, .Table = Potion.Table, .Amount = 1, .ItemIndex = 0}, false);
    EXPECT_FALSE(sealed);
    Dressed({5});
    EXPECT_EQ(Tag(5)->Model, "flask");
    EXPECT_FALSE(Tag(5)->Sealed);
}

/// A box 900 units off on one axis is hidden and not counted, but its minute runs out like the others'; the box
/// under the pointer has its own label, is left out of the Alt labels and outlives its minute.
TEST(GroundTick, FarBoxesHideButExpireAndTheBoxUnderThePointerOutlivesItsMinute) {
    GroundField field;
    GroundItems& ground = field.Login.Feature<GroundItems>();
    Step3Model& step3 = field.Login.Login().Step3;
    const auto drop = [&](uint16_t box, int16_t x, int16_t z) {
        step3.Loot.OnBox({.BoxIndex = box, .Table = Potion.Table, .Amount = 1, .Owner = 0xFFFFFFFF, .X = x, .Z = z},
                         false);
    };
    drop(100, 900, 0);
    drop(101, 0, -899);
    ground.TickGround();
    EXPECT_EQ(ground.GroundShown, GroundBoxes + 1);
    EXPECT_FALSE(ground.BoxView(100)->IsActive());
    EXPECT_TRUE(ground.BoxView(101)->IsActive());

    const Handle<Camera> camera = field.World.MainCamera();
    ASSERT_TRUE(camera);
    const Vec3 at = camera->WorldToScreen(ground.BoxView(5)->TransformPoint(Vec3(0, 0.15f, 0)));
    field.Input.MoveMouse(Vec2(at));
    field.Engine.Frames(1);
    ground.TickGround();
    ASSERT_TRUE(ground.HoverLabel);
    EXPECT_EQ(ground.HoverLabel->Box, 5);
    EXPECT_FALSE(std::ranges::any_of(ground.GroundNames, [](const GroundNameCand& c) { return c.Box == 5; }));
    EXPECT_FALSE(std::ranges::any_of(ground.GroundNames, [](const GroundNameCand& c) { return c.Box == 100; }));

    field.Login.App.Clock.Real = ground.ExpirySeconds + 1;
    ground.TickGround();
    EXPECT_EQ(ground.GroundExpired, GroundBoxes + 1) << "every box but the one under the pointer";
    ASSERT_EQ(step3.Loot.Ground.size(), 1u);
    EXPECT_TRUE(step3.Loot.Ground.contains(5));
    EXPECT_FALSE(ground.BoxView(100)) << "the hidden box went too";
}

}  // namespace
}  // namespace zq
