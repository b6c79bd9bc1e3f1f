/*
 * Opens the character window in a running client and holds its texts against the server's numbers,
 * for two window sizes. As steps on a PlayRoad, the test pushes mastery points and resistances
 * with server commands, waits until the window shows them, then folds, opens and scrolls its
 * sections through a Hand that the steps in between play out. The order counts: the scrolling step
 * relies on the sections left open before it to overflow the board.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/CharInfoFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Hand.h"
#include "Net/Session/ZqSession.h"
#include "PlayRoad.h"
#include "UI/Hud/ZqHud.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

CharInfoFeature& Info(ZqGameApp& app) {
    return FeatureOf<CharInfoFeature>(*app.OfLogin());
}

class CharInfoInWorld : public testing::TestWithParam<const char*> {};

/// C opens the character window, which shows the HP, level and mastery points that the server holds; the server's
/// resistances replace the computed ones as soon as they come, a click on a section header opens it, the wheel scrolls
/// the board and the close button hides the window again.
TEST_P(CharInfoInWorld, TheWindowShowsTheServersNumbersAndResistances) {
    const std::string size = GetParam();
    LocalServer server;
    Hand hand;
    // Filled by the first step and used again by the one that pushes the resistances, so it lives
    // outside both.
    int zone = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    PlayRoad road(server, "info" + size.substr(0, 4), size);
    road.Then("in the world; C pressed",
              [&](ZqGameApp& app) {
                  if (!app.Hud || !app.Hud->Visible() || !app.Login()->Step3.CumLoaded) return false;
                  zone = app.Session()->Base.ZoneIndex;
                  server.Command(Format("/player mastery {0} 0 0 3000", zone));
                  hand.Tap(Key::C);
                  return true;
              })
        .Then("C", played)
        .Then("the window open with the server's HP and mastery; the resistances pushed",
              [&](ZqGameApp& app) {
                  ZqCharInfoWindow* window = Info(app).Window();
                  // The window can open before the new points have come, so the step waits until
                  // ability 0 shows at least 3000.
                  if (!window || !window->InfoVisible() || window->AbilityShown[0].Points < 3000) return false;
                  // The values leave the lambda as copies in a tuple, so nothing refers to the
                  // server's record once With has returned. The maximum is worked out from the
                  // level.
                  const auto [hp, maxHp, level] = server.With([&](ServerContext&, ServerFeatures& features) {
                      const CharacterRecord& c = *features.Clients.ByName(app.Session()->Selected->Name)->Character;
                      return std::tuple{c.Hp, static_cast<int>(EntryFeature::MaxPoints(c.Level)), c.Level};
                  });
                  EXPECT_EQ(window->ValueText(9), Format("{0} / {1}", hp, maxHp));
                  EXPECT_EQ(window->ValueText(3), std::to_string(level));
                  EXPECT_EQ(window->ValueText(0), app.Session()->Selected->Name);
                  server.Command(Format("/player tol {0} 120 -15 7 0", zone));
                  return true;
              })
        .Then("the resistances shown; their header clicked",
              [&](ZqGameApp& app) {
                  ZqCharInfoWindow* window = Info(app).Window();
                  // The first value shows that the push has come; the other three belong to the
                  // same command. Positive numbers get a plus sign and zero stands bare, so 120,
                  // -15, 7 and 0 become +120, -15, +7 and 0.
                  if (window->ResistText(0) != "+120") return false;
                  EXPECT_EQ(window->ResistText(1), "-15");
                  EXPECT_EQ(window->ResistText(2), "+7");
                  EXPECT_EQ(window->ResistText(3), "0");
                  hand.Click([window] { return window->SectionHeader(0); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the identity folded; the abilities clicked open",
              [&](ZqGameApp& app) {
                  ZqCharInfoWindow* window = Info(app).Window();
                  // Section 0 was open at first, so the click folded it; section 2 is shut and
                  // opens by the same kind of click.
                  EXPECT_FALSE(window->InfoSectionOpen(0));
                  hand.Click([window] { return window->SectionHeader(2); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the abilities shown; the wheel turned down over the board",
              [&](ZqGameApp& app) {
                  ZqCharInfoWindow* window = Info(app).Window();
                  EXPECT_TRUE(window->InfoSectionOpen(2));
                  EXPECT_GT(window->InfoBoard().Range, 0) << "the open sections overflow the board";
                  // The pointer is put over the board first, so that the wheel turns there.
                  hand.Hover([window] { return window->SectionHeader(1); });
                  hand.Steps.push_back([](InputSystem& in) { return in.Wheel({0, -3}), true; });
                  hand.Wait(2);
                  return true;
              })
        .Then("turned", played)
        .Then("the board scrolled; the close button clicked",
              [&](ZqGameApp& app) {
                  ZqCharInfoWindow* window = Info(app).Window();
                  // Three notches scroll 36, or 12 apiece, but no further than Range: with a Range
                  // of 20 the board stops at 20.
                  EXPECT_EQ(window->InfoBoard().Scroll, std::min(36.0f, window->InfoBoard().Range));
                  EXPECT_TRUE(window->InfoBoard().ScrollRect->IsActive()) << "the scroll bar shows";
                  PlayRoad::Shot("charinfo-" + size + ".png");
                  hand.Click([window] { return window->Root().Find("close_button"); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the window hidden", [&](ZqGameApp& app) { return !Info(app).InfoVisible(); });
    // ASSERT ends the test here if the road failed, so violations are judged only after a complete
    // run.
    ASSERT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Sizes, CharInfoInWorld, testing::Values("1280x720", "1024x640"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4); });

}  // namespace
}  // namespace zq
