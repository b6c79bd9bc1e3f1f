#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Features/PlayWindows.h"
#include "App/Features/TouchFeature.h"
#include "App/Play/KeyLog.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Platform/Device.h"
#include "Platform/Settings.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "SecondPlayer.h"
#include "TouchFingers.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Touch/ZqTouchControls.h"
#include "UI/Touch/ZqTouchExpStrip.h"
#include "UI/Touch/ZqTouchGestures.h"
#include "UI/Touch/ZqTouchLayoutEditor.h"
#include "UI/Touch/ZqTouchMouse.h"
#include "UI/Touch/ZqTouchQuickMenu.h"
#include "UI/Touch/ZqTouchTutorial.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/World/ThirdPersonCamera.h"

namespace zq {
namespace {

using namespace TouchFingers;

/// What the entries of the quick menu change: a window on the Esc stack, a line in the system log, a switch, the big
/// map, the chat window or a page opened in the browser.
struct Signature {
    int Windows = 0;
    int Lines = 0;
    bool Combat = false, AutoAttack = false, Map = false, Chat = false, Editing = false, Tutorial = false;
    MoveType Mode = MoveType::Run;
    size_t Pages = 0;
};

Signature SignatureOf(ZqGameApp& app, size_t pages) {
    const CombatModel& combat = app.Login()->Combat;
    return {.Windows = app.App.Close.Stack().Count(),
            .Lines = combat.SystemSeq,
            .Combat = combat.CombatMode,
            .AutoAttack = combat.AutoAttack,
            .Map = app.Hud->Radar->MinimapOpen(),
            .Chat = app.Hud->ChatWindowOpen(),
            .Editing = View(app).Editing,
            .Tutorial = View(app).Tutorial().Shown() >= 0,
            .Mode = app.Local()->Mode,
            .Pages = pages};
}

/// Whether an entry did what its label says, judged by what changed.
bool Acted(std::string_view label, const Signature& a, const Signature& b) {
    if (label == "Map") return a.Map != b.Map;
    if (label == "Chat") return a.Chat != b.Chat;
    if (label == "Combat / peace") return a.Combat != b.Combat;
    if (label == "Auto attack") return a.AutoAttack != b.AutoAttack && b.Lines > a.Lines;
    if (label == "Walk / run") return a.Mode != b.Mode;
    if (label == "Wiki") return b.Pages > a.Pages;
    if (label == "Customize interface") return !a.Editing && b.Editing;
    if (label == "Tutorial") return !a.Tutorial && b.Tutorial;
    // The auction refuses away from its broker, and says so.
    if (label == "Auction") return b.Windows > a.Windows || b.Lines > a.Lines;
    return b.Windows > a.Windows;
}

std::string Changes(const Signature& a, const Signature& b) {
    return Format(
        "windows {0}->{1} lines {2}->{3} combat {4}->{5} auto {6}->{7} map {8}->{9} chat {10}->{11} pages "
        "{12}->{13}",
        a.Windows, b.Windows, a.Lines, b.Lines, a.Combat, b.Combat, a.AutoAttack, b.AutoAttack, a.Map, b.Map, a.Chat,
        b.Chat, a.Pages, b.Pages);
}

/// A bag slot's centre on the screen, none while the inventory does not show it.
std::optional<Vec2> BagPx(ZqGameApp& app, int slot) {
    InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
    const Element* rect = inventory ? inventory->BagSlotRect(slot) : nullptr;
    if (!rect || !rect->IsActive() || rect->ScreenRect().IsEmpty()) return std::nullopt;
    return rect->ScreenRect().Center();
}

HeldItem BagPotion(const Step3Model& model) {
    return model.Items.FindIf(
        [](const InvItem& it) { return it.Table == ServerItemTable::Potion && it.Storage == StorageCode::Bag; });
}

/// The slot of the first bag that holds nothing and lies farthest from `from` in its grid of five columns, so that a
/// finger that drags there moves more than a tap's slop.
int FarEmptyBagSlot(const Step3Model& model, int from) {
    int best = -1, bestDistance = -1;
    for (int slot = 0; slot < 20; ++slot) {
        if (slot == from) continue;
        if (model.Items.FindIf([slot](const InvItem& it) { return it.Storage == StorageCode::Bag && it.Slot == slot; }))
            continue;
        const int distance = std::abs(slot % 5 - from % 5) + std::abs(slot / 5 - from / 5);
        if (distance > bestDistance) {
            best = slot;
            bestDistance = distance;
        }
    }
    return best;
}

/// Playing by touch as on a phone, with the virtual mouse under the fingers: the HUD shows the experience strip, the
/// menu button opens the quick menu and each of its entries acts, a long press on a second player opens the character
/// menu, and on a bag slot a tap picks a potion up and a tap elsewhere puts it down, a long press drinks it and a drag
/// moves it.
TEST(TouchPhoneRoad, QuickMenuEntriesActALongPressOnAPlayerOpensHisMenuAndTouchesUseTheBag) {
    LocalServer server;
    PlayedClient bob(server);
    bob.EnterWorld("bobphone", "pw", "Bob");
    const char* size = std::getenv("ZQ_TOUCH_SIZE");
    const std::string screen = size ? size : "1280x720";
    PlayRoad road(server, "martaphone", screen, {"-zqTouch"});
    // A phone's density; the display of the picture off screen reports none.
    struct PhoneDpi {
        PhoneDpi() { Device::Current().ScreenDpi = 400; }
        ~PhoneDpi() { Device::Current().ScreenDpi = 0; }
    } dpi;
    Device& device = Device::Current();
    const auto openUrl = device.OpenUrl;
    std::vector<std::string> pages;
    device.OpenUrl = [&](std::string_view url) { return pages.emplace_back(url), true; };
    std::string state;
    std::vector<std::string> stillEntries;
    EntityRef seenBob;
    int potionSlot = -1, potionTo = -1;
    uint32_t potionAmount = 0;
    const auto along = [&](PlayRoad::Step step) { return SecondPlayer::Along(bob, std::move(step)); };
    // One finger down in one frame and up in the next, at a point asked when it goes down.
    const auto tap = [&](std::function<std::optional<Vec2>(ZqGameApp&)> where, std::function<bool(ZqGameApp&)> done) {
        return along(Tap(11, std::move(where), std::move(done)));
    };
    road.Then("the run is a phone's, with the experience strip on the HUD", along([&](ZqGameApp& app) {
                  // This player has finished the first-time tutorial, which would hold the touches off the world.
                  Settings::Current().SetInt(ZqTouchTutorial::Pref, 1);
                  // The platform says it is a phone until the overlay has made the phone's virtual mouse; the game's
                  // files stay where the run found them.
                  device.IsPhone = !Touch(app).VirtualMouse();
                  const ZqTouchControls* view = Touch(app).Overlay();
                  const ZqHud& hud = *app.Hud;
                  state = Format("overlay {0}, mouse {1}, strip {2}", view != nullptr,
                                 Touch(app).VirtualMouse() != nullptr, hud.TouchExp != nullptr);
                  if (!view || !view->Shown() || !Touch(app).VirtualMouse() || !hud.TouchExp) return false;
                  if (!hud.TouchExp->Root.IsActive() || hud.TouchExp->Text.empty()) return false;
                  // No hot-key bar under the touch scheme.
                  EXPECT_FALSE(hud.Gauges->Bar->Visible());
                  EXPECT_NEAR(view->Ppm(), 400 / 25.4f, 0.01f);
                  PlayRoad::Shot(Format("touch-phone-{0}.png", screen));
                  return true;
              }));
    road.Then("the menu button opens the quick menu", tap([&](ZqGameApp& app) { return ButtonPx(app, "menu"); },
                                                          [&](ZqGameApp& app) {
                                                              ZqTouchQuickMenu& menu = *Touch(app).Menu();
                                                              if (!menu.Shown()) return false;
                                                              PlayRoad::Shot(Format("touch-menu-{0}.png", screen));
                                                              return menu.Cells.size() >= 22;
                                                          }));
    road.Then("each entry of the quick menu acts",
              along([&, k = size_t(0), frame = 0, before = Signature()](ZqGameApp& app) mutable {
                  ZqTouchQuickMenu& menu = *Touch(app).Menu();
                  ++frame;
                  if (frame == 1) {
                      // The menu button, unless a window that an entry left covers it.
                      if (!menu.Shown()) {
                          const Vec2 button = ButtonPx(app, "menu");
                          if (app.Hud->Over(button)) {
                              menu.Open();
                          } else {
                              Fingers().TouchDown(12, button);
                              Fingers().TouchUp(12, button);
                          }
                      }
                      return false;
                  }
                  if (frame == 2 && !menu.Shown()) return frame = 1, false;
                  if (frame == 3) {
                      before = SignatureOf(app, pages.size());
                      Fingers().TouchDown(13, menu.Cells[k].Mm.Center() * View(app).Ppm());
                      return false;
                  }
                  if (frame == 4) {
                      Fingers().TouchUp(13, menu.Cells[k].Mm.Center() * View(app).Ppm());
                      return false;
                  }
                  const Signature after = SignatureOf(app, pages.size());
                  const bool acted = Acted(menu.Labels[k], before, after);
                  state = Format("entry {0} \"{1}\" after {2} frames", k, menu.Labels[k], frame);
                  if (!acted && frame < 60) return false;
                  if (!acted) stillEntries.push_back(menu.Labels[k] + ": " + Changes(before, after));
                  EXPECT_FALSE(menu.Shown()) << menu.Labels[k];
                  // Whatever the entry opened goes again, so that the next one starts from the world.
                  app.App.Close.CloseAll();
                  if (View(app).Editing) View(app).Editor().End();
                  if (View(app).Tutorial().Shown() >= 0) View(app).Tutorial().Close(true);
                  if (app.Hud->ChatWindowOpen()) app.Hud->ToggleChatWindow();
                  if (app.Hud->Radar->MinimapOpen()) app.Hud->Radar->ToggleMinimap();
                  frame = 0;
                  return ++k == menu.Cells.size();
              }));
    road.Then("Bob stands in front of the camera", along([&, sent = false](ZqGameApp& app) mutable {
                  seenBob = app.Login()->Model.TryGet(ObjKind::Player, bob.Session.AvatarSerial);
                  if (!seenBob || !bob.Avatar) return false;
                  if (!sent) {
                      const ThirdPersonCamera* rig = app.World()->CamRig().Get();
                      glm::vec3 ahead = ZqCoords::DirToServer(rig ? rig->FlatForward() : Vec3(0, 0, 1));
                      ahead.y = 0;
                      bob.Avatar->MoveTo(app.Local()->Pos + 30.0f * glm::normalize(ahead));
                      sent = true;
                      return false;
                  }
                  if (bob.Avatar->Moving() || bob.Avatar->Planning() || seenBob->Moving) return false;
                  const std::optional<Vec2> at = OnScreen(app, seenBob);
                  state = Format("Bob on screen {0}", at.has_value());
                  return at && View(app).HitButton(*at) < 0 && !app.Hud->Over(*at);
              }));
    road.Then("a long press on Bob opens his character menu",
              along([&, frame = 0, at = Vec2(0), since = 0.0](ZqGameApp& app) mutable {
                  if (++frame == 1) {
                      const std::optional<Vec2> point = OnScreen(app, seenBob);
                      if (!point) return frame = 0, false;
                      at = *point;
                      since = app.App.Clock.Real;
                      Fingers().TouchDown(14, at);
                      return false;
                  }
                  const bool open = app.Hud->Menus->CharMenuOpen();
                  state = Format("holds {0}, menu {1}", Notes(app, "Touch:hold"), open);
                  // Bob stepped from under the finger while it was held, or the press found him elsewhere: the finger
                  // lifts and presses him again where he stands now.
                  if (!open && app.App.Clock.Real - since > 3) {
                      Fingers().TouchUp(14, at);
                      frame = 0;
                  }
                  if (!open) return false;
                  EXPECT_GE(app.App.Clock.Real - since, ZqTouchControls::LongPressSec);
                  PlayRoad::Shot(Format("touch-charmenu-{0}.png", screen));
                  Fingers().TouchUp(14, at);
                  return true;
              }));
    road.Then("the bag opens", along([&, asked = false](ZqGameApp& app) mutable {
                  app.Hud->Menus->CloseCharMenu();
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).EnsureWindows();
                  if (!windows) return false;
                  // Asked once: the window may show a frame later. Hurt, with potions to drink.
                  if (!asked) {
                      if (!windows->InventoryVisible()) app.App.Commands.Run(Command::ToggleWindow, 0);
                      const int zone = app.Login()->Session.Base.ZoneIndex;
                      server.Command(Format("/player damage {0} 40", zone));
                      server.Command(Format("/player give {0} 13.0 5", zone));
                      asked = true;
                  }
                  const HeldItem potion = BagPotion(app.Login()->Step3);
                  state = Format("bag shown {0}, potion in {1}, shown {2}", windows->InventoryVisible(),
                                 potion ? potion->Slot : -1, potion && BagPx(app, potion->Slot));
                  if (!potion || !BagPx(app, potion->Slot)) return false;
                  potionSlot = potion->Slot;
                  potionTo = FarEmptyBagSlot(app.Login()->Step3, potionSlot);
                  return potionTo >= 0 && BagPx(app, potionTo).has_value();
              }));
    road.Then("a tap on the potion picks it up",
              tap([&](ZqGameApp& app) { return BagPx(app, potionSlot); },
                  [&](ZqGameApp& app) { return app.App.Queries.Any(Query::Holding); }));
    road.Then("a tap on an empty slot puts it there", tap([&](ZqGameApp& app) { return BagPx(app, potionTo); },
                                                          [&](ZqGameApp& app) {
                                                              const HeldItem potion = BagPotion(app.Login()->Step3);
                                                              if (app.App.Queries.Any(Query::Holding)) return false;
                                                              if (!potion || potion->Slot != potionTo) return false;
                                                              PlayRoad::Shot(Format("touch-bag-{0}.png", screen));
                                                              potionSlot = potionTo;
                                                              potionAmount = potion->Amount();
                                                              return true;
                                                          }));
    road.Then("a long press on the potion drinks it", along([&, frame = 0, at = Vec2(0)](ZqGameApp& app) mutable {
                  if (++frame == 1) {
                      const std::optional<Vec2> point = BagPx(app, potionSlot);
                      if (!point) return frame = 0, false;
                      at = *point;
                      Fingers().TouchDown(15, at);
                      return false;
                  }
                  const ZqTouchGestures::Own* own = Touch(app).Gestures()->Find(15);
                  if (own && own->Long) Fingers().TouchUp(15, at);
                  const HeldItem potion = BagPotion(app.Login()->Step3);
                  state = Format("potions {0} of {1}", potion ? potion->Amount() : 0, potionAmount);
                  return !own && (!potion || potion->Amount() < potionAmount);
              }));
    road.Then("a drag moves the potion to another slot",
              along([&, frame = 0, from = Vec2(0), to = Vec2(0), slot = -1](ZqGameApp& app) mutable {
                  ++frame;
                  const Step3Model& model = app.Login()->Step3;
                  if (frame == 1) {
                      const HeldItem potion = BagPotion(model);
                      if (!potion) return frame = 0, false;
                      potionSlot = potion->Slot;
                      slot = FarEmptyBagSlot(model, potionSlot);
                      const std::optional<Vec2> a = BagPx(app, potionSlot), b = BagPx(app, slot);
                      if (!a || !b) return frame = 0, false;
                      from = *a;
                      to = *b;
                      Fingers().TouchDown(16, from);
                      return false;
                  }
                  // Far past the drag's slop in its first held frame, so that a slow frame cannot make it a long
                  // press; then on along the way.
                  if (frame <= 5) {
                      Fingers().TouchMove(16, from + (to - from) * (0.6f + 0.1f * float(frame - 2)));
                      return false;
                  }
                  if (frame == 6) Fingers().TouchUp(16, to);
                  const HeldItem potion = BagPotion(model);
                  state = Format("potion in {0}, wanted {1}", potion ? potion->Slot : -1, slot);
                  return potion && potion->Slot == slot && !app.App.Queries.Any(Query::Holding);
              }));
    EXPECT_EQ(road.Play(), "") << state << "\n" << road.Log.Text();
    device.OpenUrl = openUrl;
    device.IsPhone = false;
    EXPECT_TRUE(stillEntries.empty()) << "entries that did not act: " << testing::PrintToString(stillEntries);
    EXPECT_EQ(pages.size(), 1u) << "the wiki entry opens the wiki";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
