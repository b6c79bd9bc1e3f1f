/*
 * Plays a purchase from a merchant through the real client at two window sizes and checks that the
 * system line confirming it overlaps no open window. The steps are queued on a PlayRoad and run by
 * Play; a step that returns false is tried again on a later frame. A step that needs the mouse
 * hands the gesture to the shared Hand, and the step after it plays that gesture out. The
 * purchase, the sequence number of the system lines and the frame counter are locals that the
 * steps share by reference. The day and night pictures come last and work through a static time
 * override, which the final step clears.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/ShopWindowFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Game/Combat/CombatModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/HudSystemLog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Map/Environment/ZqDayNight.h"

namespace zq {
namespace {

/// Where the words of the system lines stand on the screen (pixels, y up): the label's rect narrowed to the text it
/// sets, which sits at the bottom centre of that rect.
Rect LinesOnScreen(const Element& lines) {
    // Fit gives the text's size in the label's local units while the box is in pixels, so the size
    // is scaled by the ratio of the two widths. A box 600 pixels wide over a local width of 400
    // gives 1.5: text of 200 x 20 becomes 300 x 30 and starts 150 pixels in from the left. The
    // floor of 1 keeps a label without width from dividing by zero.
    const Rect box = lines.ScreenRect();
    const Vec2 set = lines.As<zq::Label>()->Fit().Size;
    const float scale = box.Width / std::max(1.0f, lines.LocalRect().Width);
    const Vec2 size = set * scale;
    return {box.X + (box.Width - size.x) / 2, box.Y, size.x, size.y};
}

// The comparisons are strict, so rects that share only an edge do not meet: with one ending at x =
// 10 and the other starting there, 10 < 10 fails.
bool Meet(const Rect& a, const Rect& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

std::string Text(const Rect& r) {
    return Format("({0}, {1}) {2} x {3}", r.X, r.Y, r.Width, r.Height);
}

class SystemLinesRoad : public testing::TestWithParam<const char*> {};

/// A new character clicks a merchant on the screen, opens his shop from the dialog and buys two draughts by hand. The
/// line that confirms the purchase stands clear of the shop and of the inventory and bag that the shop opened, by
/// day and by night, so that it can be read while the shop stays open.
TEST_P(SystemLinesRoad, APurchasesLineStandsClearOfTheOpenShop) {
    const std::string size = GetParam();
    LocalServer server(AsPlayed);
    // The first four characters of the size go into the name, "syslines1280" or "syslines1024", so
    // the two instances do not share one.
    PlayRoad road(server, "syslines" + size.substr(0, 4), size);
    Hand hand;
    Purchase potions{.Item = ItemCoded(server, "ipbhp01"), .Count = 2};
    int seqBefore = 0;
    int shots = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto shop = [](ZqGameApp& app) { return FeatureOf<ShopWindowFeature>(*app.OfLogin()).Window(); };
    road.Then("find the merchant of draughts and click him",
              [&](ZqGameApp& app) {
                  if (!potions.Find(app)) return false;
                  // The hand gets a function instead of a fixed pixel, so the merchant's place can
                  // be worked out when the click is played.
                  hand.ClickPoint([&app, &potions] { return OnScreen(app, potions.Npc); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the dialog opens on arrival and its shop button is pressed",
              [&](ZqGameApp& app) {
                  HudNpcDialog* dialog = app.Hud->NpcDialog.get();
                  if (FeatureOf<NpcFeature>(*app.OfLogin()).Talking != potions.Npc || !dialog || !dialog->DialogOpen())
                      return false;
                  // The place of the shop button depends on the merchant's menu, so it is found by
                  // its code: a code that stands third in DialogButtons gives k = 2, the index of
                  // the "menu_button" rect to click.
                  const int code = MenuCode(*ZqTables::Store(potions.Npc->StoreIndex), NpcAction::Shop);
                  const auto button = std::ranges::find(dialog->DialogButtons, code);
                  if (button == dialog->DialogButtons.end()) return false;
                  const int k = static_cast<int>(button - dialog->DialogButtons.begin());
                  hand.Click([dialog, k] { return &dialog->Window->Rect("menu_button", k); });
                  return true;
              })
        .Then("pressed", played)
        .Then("two draughts put in the cart and OK pressed",
              [&](ZqGameApp& app) {
                  // Taken again on each try until BuyByHand returns true, so it holds the number
                  // from just before the purchase is played.
                  seqBefore = app.Login()->Combat.SystemSeq;
                  return potions.BuyByHand(app, hand);
              })
        .Then("pressed OK", played)
        .Then("bought, the shop still open, and a line on show",
              [&](ZqGameApp& app) {
                  // The goods and the line need not arrive in the same frame; the step waits until
                  // both are there.
                  if (!potions.Bought(app) || app.Login()->Combat.SystemSeq == seqBefore) return false;
                  ZqShopWindow* window = shop(app);
                  EXPECT_TRUE(window->ShopVisible());
                  const Element* lines = app.Hud->Root()->FindDeep("SystemLines");
                  if (!lines || app.Hud->System->Lines.empty()) return false;
                  // The line is measured in the frame that first shows it: it fades after a few seconds, which a
                  // loaded machine may spend on a handful of frames.
                  const Rect words = LinesOnScreen(*lines);
                  // Without this, a label with hardly any text would give a tiny rect that could
                  // pass the overlap checks below with nothing to read.
                  EXPECT_GT(words.Width, 100) << "the purchase line is set";
                  const Rect root = app.Hud->Root()->ScreenRect();
                  // The line must lie wholly inside the HUD root, or it could clear the windows by
                  // running off the screen.
                  EXPECT_GE(words.X, root.X);
                  EXPECT_LE(words.X + words.Width, root.X + root.Width);
                  EXPECT_GE(words.Y, root.Y);
                  EXPECT_LE(words.Y + words.Height, root.Y + root.Height);
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                  // The names serve the failure messages. The inventory has to stay second,
                  // because the check below reads it as shown[1].
                  std::vector<std::pair<std::string, const ZqUiWindow*>> shown = {
                      {"shop", &window->Frame()}, {"inventory", windows->Of(ZqWindows::Kind::Inventory)}};
                  for (int b = 0; b < ZqWindows::Bags; ++b)
                      shown.emplace_back(Format("bag {0}", b), windows->Bag(b));
                  EXPECT_TRUE(shown[1].second && shown[1].second->Visible()) << "the shop opened the inventory";
                  for (const auto& [name, frame] : shown) {
                      // A bag may be missing or closed and then covers nothing; the inventory has
                      // already been required to be visible.
                      if (!frame || !frame->Visible()) continue;
                      const Rect at = frame->Root.ScreenRect();
                      EXPECT_FALSE(Meet(words, at)) << name << " at " << Text(at) << ", lines at " << Text(words)
                                                    << ": " << app.Hud->System->ShownText();
                  }
                  // Set only after the measuring, and kept through the next step because the
                  // override is static.
                  ZqDayNight::TimeOverride = 0.42f;
                  return true;
              })
        .Then("a picture by day once the light has settled",
              [&](ZqGameApp&) {
                  // False for 19 frames, with the picture taken on the 20th. The counter goes back
                  // to zero afterwards so that the night picture waits as long.
                  if (++shots < 20) return false;
                  PlayRoad::Shot("system-lines-day-" + size + ".png");
                  ZqDayNight::TimeOverride = 0.0f;
                  shots = 0;
                  return true;
              })
        .Then("and one by night", [&](ZqGameApp&) {
            if (++shots < 20) return false;
            PlayRoad::Shot("system-lines-night-" + size + ".png");
            // Gives the time of day back, so the override does not reach a test that runs later in
            // this process.
            ZqDayNight::TimeOverride.reset();
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SystemLinesRoad, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Names the instances "1280" and "1024". A further size must differ
                             // in its first four characters, since GoogleTest rejects duplicate
                             // names.
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
