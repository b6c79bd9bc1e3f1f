// What lies in the world stays beneath what the player reads, in the running client against the local server: the
// names over characters and the damage numbers are never drawn over a window that stands over them, neither on top
// of it nor through its board.
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "ServerMenuRoad.h"
#include "Support/Engine/BareDisplay.h"
#include "UI/Common/HudProjection.h"
#include "UI/Hud/HudCharNames.h"
#include "UI/Hud/HudDamage.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/ZqHud.h"
#include "View/Map/Environment/ZqDayNight.h"

namespace zq {
namespace {

/// Where a point of the HUD (units from its top-left corner, y down) lies in the window's rect.
bool Within(const Element& window, HudPoint at, float k, float sh) {
    const Rect r = window.ScreenRect();
    const Vec2 pixel{at.X * k, (sh - at.Y) * k};
    return r.Contains(pixel);
}

/// The elements of the world's layers that are drawn after the window: none, when the window stands over them.
std::vector<std::string> DrawnOver(const Element& root, const Element& window) {
    std::vector<std::string> over;
    const int at = window.SiblingIndex();
    for (size_t i = static_cast<size_t>(at) + 1; i < root.ChildCount(); ++i) {
        const Element& child = root.Child(i);
        if (child.IsActive() && (child.Name == "Dmg" || child.Name == "CharNames" || child.Name == "NpcNames" ||
                                 child.Name == "Damage" || child.Name == "GroundNames"))
            over.push_back(child.Name);
    }
    return over;
}

class DrawOrderRoad : public testing::TestWithParam<NpcScreen> {};

/// A monster of the home herd is fought, and the server menu opened over the fight, the avatar standing in its
/// middle. While it stands there, the numbers of the blows and the avatar's own plate beneath it are not drawn, and
/// nothing of the world's layers is drawn after it; a line of the system log stands beside it rather than in it. The
/// menu closed, the plate is there again.
TEST_P(DrawOrderRoad, NamesAndNumbersBeneathAnOpenWindowAreNotDrawn) {
    {
        const std::string size = GetParam().Size, tag = GetParam().Tag();
        LocalServer server(AsPlayed);
        PlayRoad road(server, "order" + size.substr(0, 4), size, {"-zqLang", GetParam().Lang});
        // In a window of its own display where the machine has one, set after the road, which asks for drawing off
        // screen.
        BareDisplay display(size + "x24");
        std::optional<ScopedVariable> driver, name;
        if (display.Up()) driver.emplace("SDL_VIDEODRIVER", "x11"), name.emplace("DISPLAY", display.Name());
        Hand hand;
        uint32_t prey = 0;
        double opened = 0;
        int under = 0, plateUnder = 0;
        const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
        ToTheHerd(road, server);
        road.Then("a monster clicked and attacked",
                  [&](ZqGameApp& app) {
                      if (!ClickNearestTakeable(app, hand, prey)) return false;
                      hand.Tap(Key::Z);
                      hand.Tap(Key::Space);
                      return true;
                  })
            .Then("clicked", played)
            .Then("a blow's number rises", [&](ZqGameApp& app) { return !app.Hud->Damage->Nums.empty(); })
            .Then("the server menu opened by its key",
                  [&](ZqGameApp& app) {
                      hand.Tap(Key::Home);
                      opened = app.App.Clock.Real;
                      return true;
                  })
            .Then("opened", played)
            .Then("numbers and the plate beneath the menu are not drawn",
                  [&](ZqGameApp& app) {
                      const ZqServerMenuWindow* menu = MenuOf(app);
                      if (!menu || !menu->Open()) return false;
                      ZqHud& hud = *app.Hud;
                      const Element& window = *menu->Root();
                      EXPECT_EQ(DrawnOver(*hud.Root(), window), std::vector<std::string>{});
                      const Camera* camera = hud.Login().WorldCamera();
                      if (!camera) return false;
                      const float k = hud.CanvasScale(), sh = hud.SH();
                      const HudProjection projection(*camera, k, sh);
                      const double now = app.App.Clock.Real;
                      for (const HudDamage::Num& num : hud.Damage->Nums) {
                          const Element* root = num.Root.Get();
                          const auto age = static_cast<float>(now - num.Born);
                          const std::optional<HudPoint> at = projection.ToHud(num.World + Vec3(0, 2 * age, 0));
                          if (!root || num.Born < opened || !at || !Within(window, *at, k, sh)) continue;
                          ++under;
                          EXPECT_FALSE(root->IsActive()) << "a number drawn in the menu, " << age << " s old";
                      }
                      const auto own = hud.CharNames->Plates.find(HudCharNames::AvatarNameKey);
                      if (own != hud.CharNames->Plates.end() && own->second.Name) {
                          // The name's words, from the left of its text.
                          const Element& label = *own->second.Name.Get();
                          const Rect box = label.ScreenRect();
                          const float ink =
                              label.As<Label>()->Measure().x * box.Width / std::max(1.0f, label.RectSize().x);
                          const Rect name{box.X, box.Y, ink, box.Height};
                          if (window.ScreenRect().Contains(name.Min()) && window.ScreenRect().Contains(name.Max())) {
                              ++plateUnder;
                              EXPECT_FALSE(own->second.Root.Get()->IsActive()) << "the own plate drawn in the menu";
                          }
                      }
                      // Until a blow's number has risen where the menu stands, the own plate beneath it too.
                      if (under < 1 || plateUnder < 1) return false;
                      hand.Tap(Key::Z);
                      return true;
                  })
            .Then("the auto attack switched by its key", played)
            .Then("its line stands beside the menu",
                  [&](ZqGameApp& app) {
                      ZqHud& hud = *app.Hud;
                      const Element& lines = *hud.Root()->FindDeep("SystemLines");
                      if (hud.System->ShownText().empty()) return false;
                      const float words = lines.As<Label>()->Measure().x;
                      const float centre = hud.System->ShownX + hud.System->ShownW / 2;
                      const RectLayout& menu = MenuOf(app)->Root()->Layout();
                      const float left = menu.Position.x, right = left + menu.SizeDelta.x * menu.Scale.x;
                      EXPECT_TRUE(centre + words / 2 <= left || centre - words / 2 >= right)
                          << "the line's words from " << centre - words / 2 << " to " << centre + words / 2
                          << " cross the menu from " << left << " to " << right;
                      ZqDayNight::TimeOverride = 0.42f;
                      return true;
                  })
            .Then("and so by day",
                  [&, frames = 0](ZqGameApp&) mutable {
                      // The picture of a frame drawn in the light just set.
                      if (++frames < 3) return false;
                      PlayRoad::Shot(Format("world-beneath-menu-day-{0}.png", tag));
                      ZqDayNight::TimeOverride = 0.0f;
                      return true;
                  })
            .Then("and by night",
                  [&, frames = 0](ZqGameApp&) mutable {
                      if (++frames < 3) return false;
                      PlayRoad::Shot(Format("world-beneath-menu-night-{0}.png", tag));
                      ZqDayNight::TimeOverride.reset();
                      hand.Tap(Key::Home);
                      return true;
                  })
            .Then("closed", played)
            .Then("the menu closed, the own plate is drawn again", [&](ZqGameApp& app) {
                if (MenuOf(app)->Open()) return false;
                const auto own = app.Hud->CharNames->Plates.find(HudCharNames::AvatarNameKey);
                return own != app.Hud->CharNames->Plates.end() && own->second.Root.Get()->IsActive();
            });
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text() << server.LogText();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawOrderRoad, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
