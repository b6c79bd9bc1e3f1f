/*
 * Two blocks of the key check that need more than a stroke and a look. The first compares the
 * ability rows of the character window with the mastery points held for this login, raising some
 * through the console on a local server. The second changes the screen size through the display
 * page and checks that it applies, that the HUD stays inside it, and that Esc or silence brings
 * the old size back. Timed waits here never fail by themselves: they run out, and the check line
 * after them judges whatever state was reached.
 */
#include "App/Core/FeatureOf.h"
#include "App/Core/SessionScope.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CharInfoFeature.h"
#include "App/Features/OptionsFeature.h"
#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Combat/CombatModel.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Keys/ZqKeyCheck.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqDisplay.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Options/ZqDisplayPage.h"
#include "UI/Options/ZqOptionWindow.h"

namespace zq {

Task<> ZqKeyCheck::CharInfoCheck() {
    LoginFeatures* features = _app.OfLogin();
    if (!features) {
        Check("character info window exists", false);
        co_return;
    }
    CharInfoFeature& info = FeatureOf<CharInfoFeature>(*features);
    SessionScope& login = _tour.Login();
    Step3Model& st = login.Step3;
    // Only a server on this machine is asked to raise masteries; on another host the rows are
    // compared with whatever points have already come. The version is noted before the commands,
    // so an inform that arrives during a console exchange still counts towards the four awaited.
    if (TourHarness::Loopback(_app.App.Config.Host)) {
        const int start = st.StatVersion;
        static constexpr std::array<std::array<int, 3>, 4> Raises{
            {{0, 0, 3000}, {0, 1, 700}, {1, 0, 900}, {2, 0, 400}}};
        for (const auto& [a, b, c] : Raises)
            Log(Format("admin mastery {0} {1} +{2}: ", a, b, c) +
                Admin(Format("/player mastery {0} {1} {2} {3}", _app.Session()->Base.ZoneIndex, a, b, c)));
        co_await _tour.Until([&] { return st.StatVersion >= start + 4; }, 5);
        Log(Format("(3,43) stat informs received: {0}", st.StatVersion - start));
    }
    // C toggles the window, so it is pressed only while the window is hidden; otherwise it would
    // close what the block is about to read.
    if (!info.InfoVisible()) co_await Press(Key::C);
    co_await Frames(5);
    // The window is made when it is first shown; only its absence is a check line.
    ZqCharInfoWindow* window = info.Window();
    if (!window) {
        Check("character info window exists", false);
        co_return;
    }
    window->SetInfoSection(0, false);
    window->SetInfoSection(1, false);
    window->SetInfoSection(2, true);
    // The ability rows from the first one on.
    window->ScrollInfo(1);
    co_await Frames(3);
    co_await Shot("keys_charinfo_ability.png");
    window->SetInfoSection(2, false);
    window->SetInfoSection(0, true);
    window->SetInfoSection(1, true);

    std::vector<std::string> masteries;
    for (const uint32_t m : st.Masteries)
        masteries.push_back(std::to_string(m));
    Log(
        Format("server masteries (_STAT_DB_BASE order melee, range, defence, shield, make0..2, special): {0}; force "
               "board level {1}; cum loaded {2}",
               Join(masteries, ", "), ZqCharInfo::ForceLevel(st.ForceMastery), st.CumLoaded ? "True" : "False"));
    // The conditional yields a temporary string, and the reference keeps it alive to the end of
    // the coroutine. With no character selected the class code is empty.
    const std::string& classCode = _app.Session()->Selected ? _app.Session()->Selected->ClassCode : std::string();
    const int level = login.Combat.Level;
    bool all = true;
    for (int r = 0; r < ZqCharInfoWindow::AbilityRows; ++r) {
        const ZqCharInfoWindow::AbilityRow& shown = window->AbilityShown[static_cast<size_t>(r)];
        // Row 3 is logged but not compared, so the verdict rests on the other rows.
        if (r == 3) {
            Log(Format("row 3 force: level {0} / {1}", shown.Level, shown.Limit));
            continue;
        }
        const uint32_t server = ZqCharInfo::PointsOfRow(st.Masteries, r);
        // Points, level and limit decide the match. Progress goes to the log only.
        const bool match = shown.Points == server && shown.Level == ZqCharInfo::Level(r, server, false) &&
                           shown.Limit == ZqCharInfo::Limit(classCode, level, r);
        all = all && match;
        Log(Format("row {0}: points {1} (server {2}) level {3} limit {4} progress {5}{6}", r, shown.Points, server,
                   shown.Level, shown.Limit, shown.Progress, match ? "" : "  <-- mismatch"));
    }
    // Matching rows alone do not prove that the server's points arrived, as two unfilled sides
    // would agree too; hence the second condition.
    Check("character info: ability rows = the server's mastery points (level / limit / progress rules)",
          st.CumLoaded && all);
    window->ScrollInfo(1);
    co_await Press(Key::C);
}

Task<> ZqKeyCheck::DisplayChecks() {
    // The size that both reverts must come back to.
    const Vec2 start = Screen();
    const auto isSize = [this](Vec2 size) { return Screen() == size; };
    const auto sizeText = [this] { return Format("{0}x{1}", int(Screen().x), int(Screen().y)); };
    // A coroutine lambda reads its captures through the lambda object, which must therefore
    // outlive the task. As a local awaited at once, it does.
    const auto showGraphics = [this]() -> Task<> {
        if (ZqOptionWindow* options = _app.App.OptionWindow) options->ShowAdvanced(true);
        co_await Frames(5);
    };
    // Starts from a snapshot when nothing is pending, so that only the mode and the size differ
    // from the present settings. Without a page it does nothing, and the size checks afterwards
    // show it.
    const auto apply = [this](int width, int height) {
        ZqDisplayPage* page = _app.OptionWindow.Display();
        if (!page) return;
        if (!page->Pending()) page->Pending() = ZqDisplay::Snapshot();
        page->Pending()->mode = 2;
        page->Pending()->winW = width;
        page->Pending()->winH = height;
        page->ApplyPending();
    };

    co_await Press(Key::O);
    co_await showGraphics();
    ZqDisplayPage* page = _app.OptionWindow.Display();
    const bool shown = Check("display page shown with the graphics page", page && page->Visible());
    if (!shown) co_return;
    co_await Shot("keys_display.png");
    // Two more windows are opened so that they, too, go through the change of size.
    co_await Press(Key::I);
    co_await Press(Key::C);

    // Below 1024 wide the HUD lays itself out for a small window (the chat moves up, the war bar shrinks); the check
    // runs at 1024x640 itself, so the size applied here is the first smaller one that the HUD must keep inside.
    const Vec2 small = SmallWindow;
    apply(int(small.x), int(small.y));
    co_await _tour.Until([&] { return isSize(small); }, 5);
    co_await Frames(10);
    const std::string smallText = Format("{0}x{1}", int(small.x), int(small.y));
    Check("display: windowed " + smallText + " applied", isSize(small), sizeText());
    page = _app.OptionWindow.Display();
    Check("display: the confirm box is open", page && page->ConfirmOpen());
    co_await Shot("keys_display_confirm.png");
    co_await Frames(5);

    Element* root = _app.Hud ? _app.Hud->Root() : nullptr;
    Element* planted = nullptr;
    // Runs only with the planted fault, and moves the first window that qualifies. The shift is
    // the old screen width: from 1024 wide, a left edge at 100 goes to 1124, beyond the 960 of the
    // small screen.
    for (size_t i = 0; Plant == OutsidePlant && root && !planted && i < root->ChildCount(); ++i) {
        Element& window = root->Child(i);
        if (!window.IsActive() || ZqStacking::IsWorld(window) || window.Name.starts_with("HeldCursor")) continue;
        planted = &window;
        window.SetPosition(window.Layout().Position + Vec2(start.x, 0));
        Log(Format("planted: {0} moved {1} to the right", window.Name, start.x));
    }
    if (planted) co_await Frames(2);
    const std::vector<std::string> outside = root ? OutsideScreen(*root, Screen()) : std::vector<std::string>{};
    Check("display: every HUD window inside " + smallText, outside.empty(), Join(outside, ", "));
    // Takes the same shift off again, after the check has had its chance to name the moved window.
    if (planted) planted->SetPosition(planted->Layout().Position - Vec2(start.x, 0));
    co_await Shot("keys_display_small.png");

    co_await Press(Key::Escape);
    co_await _tour.Until([&] { return isSize(start); }, 5);
    page = _app.OptionWindow.Display();
    Check("display: Esc on the confirm box reverts", isSize(start) && !(page && page->ConfirmOpen()), sizeText());

    // F12 closes what is still open, so that O opens the options rather than closing them.
    co_await Press(Key::F12);
    co_await Press(Key::O);
    co_await showGraphics();
    apply(1100, 700);
    co_await Wait(2);
    // Sampled before the time limit runs out. Without it, a size that was never applied would look
    // the same as one that was reverted.
    const bool applied = Screen().x == 1100;
    co_await Wait(ZqDisplayPage::ConfirmSeconds);
    co_await Frames(10);
    Check("display: no answer within 15 s reverts", applied && isSize(start),
          Format("applied {0}, now {1}", Bool(applied), sizeText()));
    if (ZqOptionWindow* options = _app.App.OptionWindow) options->Show(false);
}

}  // namespace zq
