#include <cmath>
#include <utility>

#include <gtest/gtest.h>

#include "App/Features/LootFeature.h"
#include "App/Play/GroundItems.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Renderer.h"
#include "Game/Character/Step3Model.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Options/ZqOptions.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Characters/ZqDropTumble.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr uint8_t Potions = 13;

int PotionsIn(const Step3Model& step3) {
    int amount = 0;
    for (const HeldItem& item : step3.Inventory.InStorage(StorageCode::Bag)) {
        if (item->Table == ServerItemTable(Potions)) amount += int(item->Amount());
    }
    return amount;
}

HeldItem PotionOf(const Step3Model& step3) {
    for (const HeldItem& item : step3.Inventory.InStorage(StorageCode::Bag)) {
        if (item->Table == ServerItemTable(Potions)) return item;
    }
    return nullptr;
}

/// Where a ground box lies on the screen so that a press there picks it, or none while it is not to be seen.
std::optional<Vec2> BoxOnScreen(ZqGameApp& app, uint16_t box) {
    ZqWorldView* world = app.World();
    const NodeHandle view = FeatureOf<GroundItems>(*app.OfLogin()).BoxView(box);
    const Handle<Camera> camera = world ? world->MainCamera() : Handle<Camera>();
    if (!view || !camera) return std::nullopt;
    const Vec3 at = camera->WorldToScreen(view->TransformPoint(Vec3(0, 0.15f, 0)));
    if (at.z <= 0 || world->Picker.PickGroundItem(at.x, at.y) != int(box)) return std::nullopt;
    return Vec2(at);
}

Handle<ZqGroundItemTag> TagOf(ZqGameApp& app, uint16_t box) {
    const NodeHandle view = FeatureOf<GroundItems>(*app.OfLogin()).BoxView(box);
    return view ? view->Get<ZqGroundItemTag>() : Handle<ZqGroundItemTag>();
}

Handle<SpriteRenderer> IconOf(ZqGameApp& app, uint16_t box) {
    const NodeHandle view = FeatureOf<GroundItems>(*app.OfLogin()).BoxView(box);
    const NodeHandle icon = view ? view->Find("ground icon") : NodeHandle();
    return icon ? icon->Get<SpriteRenderer>() : Handle<SpriteRenderer>();
}

/// Each screen size is a test of its own, so that each has the whole of a test's time at a frame a second.
class GroundIconsRoad : public testing::TestWithParam<std::string> {};

/// With the ground models switched off for the run, the player throws a potion and finds it lying as its flat icon: the
/// pointer over it tints it, Alt shows its name, and a click on it from afar walks up and takes it back, with the bag
/// in step with the server's. A second stack thrown and left alone leaves the client after a minute, while the server
/// still keeps it.
TEST_P(GroundIconsRoad, TheFlatIconOfAThrownItemIsTintedNamedAndTakenByAClick) {
    const std::string size = GetParam();
    ZqOptions::V = {};
    GroundItems::Ground3D = false;
    LocalServer server(AsPlayed);
    PlayRoad road(server, "flatlooter", size);
    Hand hand;
    bool prepared = false;
    uint16_t box = 0xFFFF;
    bool tinted = false;
    bool named = false;
    uint16_t left = 0xFFFF;
    bool kept = false;
    const auto serverPotions = [&server] {
        return server.With([](ServerContext& context, ServerFeatures&) {
            int potions = 0;
            context.Clients->ForEach([&](ZoneClient& client) {
                if (!client.Character) return;
                for (const StoredItem& item : client.Character->Items)
                    if (item.Storage == StorageCode::Bag && item.Table == Potions) potions += int(item.Dur);
            });
            return potions;
        });
    };
    bool young = true;
    int letGo = 0;
    // Two stacks of potions bought from a merchant of the home town, each purchase on a slot of its own; then back to
    // where the avatar came into the world, clear of the townsfolk, with the bag shut.
    Purchase first{.Item = ItemCoded(server, "ipbhp01"), .Count = 5}, second = first;
    glm::vec3 home{};
    road.Then("where she stands", [&](ZqGameApp& app) { return home = app.Local()->Pos, true; });
    BuyFromTheMerchant(road, first, hand);
    BuyFromTheMerchant(road, second, hand);
    road.Then("back where she stood, the bag shut", [&, shut = false](ZqGameApp& app) mutable {
        ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows();
        if (windows->InventoryVisible() && !std::exchange(shut, true)) app.App.Commands.Run(Command::ToggleWindow, 0);
        return WalkNear(app, home, 2) && !app.Local()->Moving() && !windows->InventoryVisible();
    });
    road.Then("the hand's steps", [&](ZqGameApp& app) {
        letGo = FeatureOf<GroundItems>(*app.OfLogin()).GroundExpired;
        // The client lets a box go a minute after it came, which the second stack shows; the first is held young
        // until it is taken, since at a frame a second the walk and the looks before the take outlast a minute.
        if (const Handle<ZqGroundItemTag> tag = young ? TagOf(app, box) : Handle<ZqGroundItemTag>())
            tag->Created = app.App.Clock.Real;
        if (prepared) return hand.Frame(*CanvasSystem::Current().Input());
        ZqHud* hud = app.Hud.get();
        if (!hud || !hud->Visible()) return false;
        prepared = true;
        hand.Do([&] {
            const HeldItem potion = PotionOf(app.Login()->Step3);
            if (!potion || serverPotions() < 10 || PotionsIn(app.Login()->Step3) < 10) return false;
            FeatureOf<LootFeature>(*app.OfLogin()).ConfirmThrow(potion);
            return true;
        });
        hand.Do([&] { return app.Hud->Menus->ConfirmOpen(); });
        hand.Tap(Key::Return);
        hand.Do([&] {
            const Step3Model& step3 = app.Login()->Step3;
            if (PotionsIn(step3) != 5 || step3.Loot.Ground.empty()) return false;
            box = step3.Loot.Ground.begin()->first;
            return true;
        });
        // The flat icon, once its fall has ended.
        hand.Do([&] {
            const Handle<ZqGroundItemTag> tag = TagOf(app, box);
            return tag && tag->Model == "icon" && IconOf(app, box) && !app.Local()->Moving();
        });
        hand.Do([&] {
            const NodeHandle view = FeatureOf<GroundItems>(*app.OfLogin()).BoxView(box);
            return view && !view->Get<ZqDropTumble>();
        });
        hand.Wait(3);
        // Toward the camera, so that the box lies in view beyond the avatar.
        hand.Do([&] {
            const Handle<Camera> camera = app.World()->MainCamera();
            if (!camera) return false;
            glm::vec3 ahead = ZqCoords::DirToServer(camera->GetNode().Forward());
            ahead.y = 0;
            app.Local()->MoveTo(app.Local()->Pos - 45.0f * glm::normalize(ahead));
            return true;
        });
        hand.Do([&] { return !app.Local()->Moving() && !app.Local()->Searching(); });
        hand.Wait(10);
        hand.Do([size] { return PlayRoad::Shot(Format("ground-icon-{0}.png", size)), true; });
        // Alt names the items near by.
        hand.Steps.push_back([](InputSystem& in) { return in.PressKey(Key::LeftAlt), true; });
        hand.Do([&] {
            const auto& names = FeatureOf<GroundItems>(*app.OfLogin()).GroundNames;
            named = std::ranges::any_of(names, [&](const GroundNameCand& c) { return c.Box == box; });
            return named;
        });
        hand.Wait(3);
        hand.Do([size] { return PlayRoad::Shot(Format("ground-icon-names-{0}.png", size)), true; });
        hand.Steps.push_back([](InputSystem& in) { return in.ReleaseKey(Key::LeftAlt), true; });
        // Under the pointer it turns green: this player may take it.
        hand.Steps.push_back([&](InputSystem& in) {
            const std::optional<Vec2> at = BoxOnScreen(app, box);
            if (at) in.MoveMouse(*at);
            return at.has_value();
        });
        hand.Do([&] {
            const Handle<SpriteRenderer> icon = IconOf(app, box);
            const Color colour = icon ? icon->GetColor() : Color::White;
            tinted = colour.G > 0.99f && colour.R < 0.5f;
            return tinted;
        });
        hand.Wait(3);
        hand.Do([size] { return PlayRoad::Shot(Format("ground-icon-hover-{0}.png", size)), true; });
        hand.ClickPoint([&] { return BoxOnScreen(app, box); });
        hand.Do([&] {
            const Step3Model& step3 = app.Login()->Step3;
            young = step3.Loot.Ground.contains(box) || PotionsIn(step3) != 10 || serverPotions() != 10;
            return !young;
        });
        // The other stack goes down and is left there; its minute is taken as passed.
        hand.Do([&] {
            const HeldItem potion = PotionOf(app.Login()->Step3);
            if (!potion) return false;
            FeatureOf<LootFeature>(*app.OfLogin()).ConfirmThrow(potion);
            return app.Hud->Menus->ConfirmOpen();
        });
        hand.Tap(Key::Return);
        hand.Do([&] {
            for (const auto& [index, item] : app.Login()->Step3.Loot.Ground) {
                const NodeHandle view = FeatureOf<GroundItems>(*app.OfLogin()).BoxView(index);
                if (!view || index == box) continue;
                left = index;
                view->Get<ZqGroundItemTag>()->Created = app.App.Clock.Real - 61;
                return true;
            }
            return false;
        });
        hand.Do([&] {
            if (app.Login()->Step3.Loot.Ground.contains(left) ||
                FeatureOf<GroundItems>(*app.OfLogin()).GroundExpired != 1)
                return false;
            kept = server.With(
                [&](ServerContext&, ServerFeatures& features) { return features.Items.Boxes().contains(left); });
            return true;
        });
        return false;
    });
    const std::string played = road.Play();
    GroundItems::Ground3D = true;
    EXPECT_EQ(played, "") << hand.Steps.size() << " steps of the hand left, " << letGo << " boxes let go\n"
                          << road.Log.Text();
    EXPECT_TRUE(tinted) << "the pointer's tint";
    EXPECT_TRUE(named) << "the label with Alt";
    EXPECT_TRUE(kept) << "the server keeps a box that the client let go";
    EXPECT_NE(road.Log.Text().find("take box"), std::string::npos);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, GroundIconsRoad, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.find('x'));
                         });

}  // namespace
}  // namespace zq
