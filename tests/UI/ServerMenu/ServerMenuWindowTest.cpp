/*
 * Drives a real server menu window on an 800 by 600 canvas without a game or a server behind it.
 * The window asks for its keys, clock, frame number and models through callbacks, which the
 * fixture answers from plain fields, and claims come back as entries in vectors. A test therefore
 * changes a field, calls Press() or Refresh(), and reads the widgets. Key bindings, settings and
 * the language are reached through static calls, not through the fixture, so a test that changes
 * them affects more than its own window.
 */
#include <set>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Canvas/TextLayout.h"
#include "Game/Chains/ZqChain.h"
#include "Game/Daily/ZqDaily.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Files.h"
#include "Platform/Settings.h"
#include "Protocol/Records/DailyRecords.h"
#include "Support/SampleGame.h"
#include "Support/ScopedPlatform.h"
#include "Support/UI/UiFixture.h"
#include "UI/Input/ZqServerMenuKeys.h"
#include "UI/Kit/ZqBrandWidgets.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {
namespace {

using Tab = ZqServerMenuWindow::Tab;
using Keys = ZqServerMenuKeys;

/// The server menu on a small screen, with a keyboard whose pressed keys, frame and clock the test sets, and a
/// daily model that the test fills.
struct ServerMenuFixture : testing::Test {
    // The first key map makes End a key of the game, which the capture test needs for a refusal.
    // The fonts are loaded before the window is built, because its labels are laid out with them.
    ServerMenuFixture() {
        Keys::Reset(Keys::KeyMaps{ZqKeyMap::Parse("INVENTORY=END\n", 0), ZqKeyMap::Parse("", 1)});
        ZqBrand::LoadFonts(Ui.Ui.get());
        ZqServerMenuWindow::Requests requests;
        // The callbacks capture this and read the fields at the time of the call, so a test can
        // change Clock, Daily or Down after the window exists and the window sees it.
        requests.Now = [this] { return Clock; };
        requests.FrameNumber = [this] { return FrameNo; };
        requests.HasKeyboard = [] { return true; };
        requests.WentDown = [this](Key key) { return Down.contains(key); };
        requests.Level = [] { return 30; };
        requests.Daily = [this] { return &Daily; };
        // The comma operator records the call and then returns true, so the window takes the
        // request as sent. Nothing changes in the model: a test that wants the server's answer
        // sets it itself.
        requests.QueryDaily = [this] { return ++Queries, true; };
        requests.ClaimDaily = [this](int32_t slot) { return Claims.push_back(slot), true; };
        requests.ReplaceDaily = [this](int32_t slot) { return Replaces.push_back(slot), true; };
        requests.Chains = [this] { return &Chains; };
        requests.QueryChains = [] { return true; };
        requests.ClaimChain = [this](int32_t chain, int32_t stage) {
            return ChainClaims.push_back({chain, stage}), true;
        };
        Window = std::make_unique<ZqServerMenuWindow>(*Ui.Ui, Ui.Ui->Screen, std::move(requests));
    }
    // The window goes first, while the key maps and the fields that its callbacks read still
    // exist. The second Reset() then drops the test's own maps, so End is not left bound for the
    // next test.
    ~ServerMenuFixture() override {
        Window.reset();
        Keys::Reset();
    }

    /// One frame in which these keys went down.
    void Press(std::set<Key> keys) {
        // A new frame number comes before the tick, since a captured key is withheld from the game
        // by frame. The keys are cleared afterwards, so a later Tick() or Press({}) does not see
        // them again.
        ++FrameNo;
        Down = std::move(keys);
        Window->Tick();
        Down.clear();
    }

    // The canvas counts y upwards, so a window 30 below the top has y = -30. Flipping the sign
    // gives distances from the top left corner, as Centre() returns them.
    Vec2 Place() const {
        const Vec2 p = Window->Root()->Layout().Position;
        return {p.x, -p.y};
    }

    // Members are built in this order and destroyed in reverse: the platform must exist before the
    // canvas, and both before the window.
    ScopedPlatform Platform;
    UiFixture Ui{{800, 600}};
    double Clock = 100;
    int64_t FrameNo = 1;
    std::set<Key> Down;
    ZqDaily Daily;
    // The chains' clock stands still at 0, so no time passes for them, whatever a test does to
    // Clock.
    ZqChain Chains{[] { return 0.0; }};
    std::vector<std::pair<int32_t, int32_t>> ChainClaims;
    int Queries = 0;
    std::vector<int32_t> Claims, Replaces;
    // Declared last, since its callbacks refer to the fields above.
    std::unique_ptr<ZqServerMenuWindow> Window;
};

TEST(ServerMenuWindow, CentresOnceAtAScaleThatFitsTheScreen) {
    struct Case {
        float W, H, Scale;
        Vec2 At;
    };
    // The window measures 600 by 786 unscaled. At 1200 by 1000 it would fit at 1.27, but the scale
    // stops at 1, giving (1200 - 600) / 2 = 300 and (1000 - 786) / 2 = 107. At 800 by 600 the
    // height limits it: 600 / 786 makes it 458 wide, so x is 171 and nothing is left above.
    for (const Case& c : {Case{1200, 1000, 1, {300, 107}}, Case{800, 600, 600.0f / 786, {171, 0}},
                          Case{1280, 720, 720.0f / 786, {ZqUi::Round((1280 - 600 * 720.0f / 786) / 2), 0}}}) {
        const auto [scale, at] = ZqServerMenuWindow::Centre(c.W, c.H);
        EXPECT_FLOAT_EQ(scale, c.Scale) << c.W;
        EXPECT_EQ(at, c.At) << c.W;
    }
}

TEST(ServerMenuWindow, TheTabStripFallsBackToSmallerStylesAndAtLastOverflows) {
    struct Case {
        float TitlesAt13, TitlesAt12, TitlesAt11;
        // The styles are tried from large to small. Font 13 adds 6 * 28 + 5 * 8 = 208, so titles
        // of 360 just fit and 361 do not. Font 12 adds 150 and leaves 418, font 11 first adds 116
        // and leaves 452, then 87 and leaves 481. The last case, 600 wide, fits none and still
        // gets the smallest style.
        float WantFont, WantExtra, WantGap;
    };
    // Six tabs: 6 extras and 5 gaps are added to the titles' widths, against a content width of 568.
    for (const Case& c :
         {Case{360, 330, 300, 13, 28, 8}, Case{361, 330, 300, 12, 20, 6}, Case{450, 420, 450, 11, 16, 4},
          Case{470, 460, 481, 11, 12, 3}, Case{700, 650, 600, 11, 12, 3}}) {
        // The widths are measured anew for each font, so the fake measure answers by font size;
        // both styles of size 11 get the same width.
        const auto style = ZqServerMenuWindow::FitStrip([&](float font) {
            return font == 13 ? c.TitlesAt13 : font == 12 ? c.TitlesAt12 : c.TitlesAt11;
        });
        EXPECT_EQ(style.Font, c.WantFont) << c.TitlesAt13;
        EXPECT_EQ(style.Extra, c.WantExtra) << c.TitlesAt13;
        EXPECT_EQ(style.Gap, c.WantGap) << c.TitlesAt13;
    }
}

TEST_F(ServerMenuFixture, ADraggedWindowKeepsItsPlaceAndScaleOverReopeningAndALanguageChange) {
    Window->Show();
    const float scale = Window->Root()->Layout().Scale.x;
    EXPECT_FLOAT_EQ(scale, 600.0f / 786);
    EXPECT_EQ(Place(), Vec2(171, 0));
    // Stands in for a drag: it moves the root directly, as the window would find it afterwards.
    ZqUi::Place(*Window->Root(), 40, 30);
    Window->Close();
    Window->Show();
    EXPECT_EQ(Place(), Vec2(40, 30));
    // The rebuild for a new language keeps the centring's scale, which it used to lose.
    ZqLang::Changed().Emit();
    ASSERT_TRUE(Window->Open());
    EXPECT_EQ(Place(), Vec2(40, 30));
    EXPECT_FLOAT_EQ(Window->Root()->Layout().Scale.x, scale);
    // A language change while the window is closed must neither destroy it nor bring it up.
    Window->Close();
    ZqLang::Changed().Emit();
    EXPECT_TRUE(Window->Alive());
    EXPECT_FALSE(Window->Open());
}

TEST_F(ServerMenuFixture, TheFooterNamesBothKeysAndTheChangeButtonsMoveOrCancelTheCapture) {
    Window->Show();
    EXPECT_EQ(Window->KeyText(), "Menu key: Home     Shift+Home: start or stop the autofarm");
    EXPECT_EQ(Window->BugKeyText(), "Bug report key: Insert");
    // The argument picks the key: false is the menu key, true the bug report key. One capture
    // exists at a time, so asking for the other key moves it, and asking for the same key again
    // cancels it.
    Window->ToggleRebind(false);
    EXPECT_EQ(Window->KeyText(), "Press a key (Esc: cancel)");
    EXPECT_TRUE(Window->ChangeButton(false)->Selected);
    Window->ToggleRebind(true);
    EXPECT_FALSE(Window->ChangeButton(false)->Selected);
    EXPECT_TRUE(Window->ChangeButton(true)->Selected);
    EXPECT_EQ(Window->BugKeyText(), "Press a key (Esc: cancel)");
    EXPECT_EQ(Window->KeyText(), "Menu key: Home     Shift+Home: start or stop the autofarm");
    Window->ToggleRebind(true);
    EXPECT_FALSE(Window->Rebinding());
    // Closing ends a capture.
    Window->ToggleRebind(false);
    Window->Close();
    EXPECT_FALSE(Window->Rebinding());
    EXPECT_FALSE(Window->ChangeButton(false)->Selected);
}

TEST_F(ServerMenuFixture, ACaptureTakesOneKeyAndHoldsTheGamesKeysForThatFrame) {
    Window->Show();
    Window->ToggleRebind(false);
    // The game's keys are withheld from the moment a capture is armed, before any key is pressed.
    EXPECT_TRUE(Window->KeyCaptured());
    // A modifier alone is never taken.
    Press({Key::LeftShift});
    EXPECT_TRUE(Window->Rebinding());
    // Esc cancels, and the game does not see it in that frame; the next frame it may.
    Press({Key::Escape});
    EXPECT_FALSE(Window->Rebinding());
    EXPECT_TRUE(Window->KeyCaptured());
    // Only the frame number moves here, with no tick, which shows that the hold ends by comparing
    // frames.
    ++FrameNo;
    EXPECT_FALSE(Window->KeyCaptured());
    EXPECT_EQ(Keys::Current(), Key::Home);

    // A key of the game is refused and says so until the next refresh.
    Window->ToggleRebind(false);
    Press({Key::End});
    EXPECT_FALSE(Window->Rebinding());
    EXPECT_EQ(Keys::Current(), Key::Home);
    EXPECT_EQ(Window->KeyText(), "This key is used by the game");
    // Half a second is enough for the next tick to refresh, and that refresh replaces the refusal
    // with the normal text.
    Clock += 0.5;
    Press({});
    EXPECT_EQ(Window->KeyText(), "Menu key: Home     Shift+Home: start or stop the autofarm");

    // A free key is saved at once; the bug key cannot take the menu's.
    Window->ToggleRebind(false);
    Press({Key::PageUp});
    EXPECT_EQ(Keys::Current(), Key::PageUp);
    EXPECT_EQ(Settings::Current().GetString(Keys::Pref, ""), "PageUp");
    Window->ToggleRebind(true);
    // PageUp became the menu key just above, so it is refused here although no key map of the game
    // names it.
    Press({Key::PageUp});
    EXPECT_EQ(Keys::BugCurrent(), Key::Insert);
    EXPECT_EQ(Window->BugKeyText(), "This key is used by the game");
}

TEST_F(ServerMenuFixture, WhileACaptureIsArmedTheRefreshesPause) {
    Window->Show();
    const int before = Window->Refreshes;
    Window->ToggleRebind(false);
    // Two seconds would be time for several refreshes, so an unchanged count shows that the ticks
    // skip them.
    Clock += 2;
    Press({});
    Press({});
    EXPECT_EQ(Window->Refreshes, before + 1);  // only the toggle's own
    Window->ToggleRebind(false);
    Clock += 0.5;
    Press({});
    // The toggle that arms, the toggle that cancels, and the one tick after the capture has ended.
    EXPECT_EQ(Window->Refreshes, before + 3);
}

/// A task entry of the newer board.
ZqDaily::Entry Task(ZqDaily::Task kind, ZqDaily::TaskState state, uint16_t progress, uint16_t target,
                    uint8_t flags = 0) {
    ZqDaily::Entry e;
    e.Kind = uint8_t(kind);
    e.State = uint8_t(state);
    e.Progress = progress;
    e.Target = target;
    e.Flags = flags;
    e.Points = 5;
    return e;
}

Vec2 TopLeft(const Element& element) {
    const Vec2 p = element.Layout().Position;
    return {p.x, -p.y};
}

/// Every task's goal reads whole in its row in both languages: at the smallest size the row may shrink it to, the
/// words still fit the row's width, so none is cut.
TEST_F(ServerMenuFixture, EveryDailyGoalFitsItsRowInEachLanguage) {
    using S = ZqDaily::TaskState;
    using T = ZqDaily::Task;
    // Without these the page shows a notice in place of the tasks.
    Daily.Known = Daily.Enabled = true;
    Daily.Version = 3;
    Daily.BoardLevel = 10;
    const T kinds[] = {T::Hunt, T::Dungeon, T::Mine, T::War, T::Vote};
    for (size_t i = 0; i < std::size(kinds); ++i)
        Daily.Entries[i] = Task(kinds[i], S::InProgress, 0, 10);
    // The shipped language files are copied into the fixture's data folder, so the real wording is
    // measured.
    const Path lang = SampleGameFolder() / "ZqData" / "lang";
    for (const char* file : {"languages.json", "en.json", "uk.json"})
        Ui.Data.Write(Path("lang") / file, Files::ReadText(lang / file));
    Window->SelectTab(Tab::Daily);
    for (const std::string language : {"en", "uk"}) {
        ZqLang::Set(language);
        Window->Show();
        for (const auto& row : Window->DailyPage().Rows) {
            ASSERT_NE(row.Goal, nullptr);
            // Best fit and truncation are turned off, because either would let the measured text
            // adapt to the row and hide words that are too long.
            TextStyle smallest = row.Goal->Style();
            smallest.Size = smallest.MinSize;
            smallest.BestFit = smallest.TruncateWidth = false;
            const std::string words(row.Goal->Text());
            const float needed = MeasureText(CanvasSystem::Current().Fonts(), smallest, words).x;
            EXPECT_LE(needed, row.Goal->Owner()->Layout().SizeDelta.x) << language << ": " << words;
            // Without the Ukrainian file the loop could measure English twice and still pass.
            if (language == "uk") EXPECT_FALSE(words.starts_with("Vote")) << "the Ukrainian texts are read";
        }
    }
    // The language outlives this fixture, so it is put back for the tests that follow.
    ZqLang::Set("en");
}

TEST_F(ServerMenuFixture, TheDailyRowsShowTheirBarAndTheButtonsThatTheTaskAllows) {
    using S = ZqDaily::TaskState;
    Daily.Known = Daily.Enabled = true;
    Daily.Version = 3;
    Daily.BoardLevel = 10;
    Daily.BonusState = ZqDaily::Bonus::Ready;
    Daily.Entries[0] = Task(ZqDaily::Task::Hunt, S::InProgress, 3, 10);
    Daily.Entries[1] = Task(ZqDaily::Task::Mine, S::InProgress, 0, 4, ZqDaily::FlagReplace);
    Daily.Entries[2] = Task(ZqDaily::Task::Vote, S::InProgress, 0, 1, ZqDaily::FlagReplace);
    Daily.Entries[3] = Task(ZqDaily::Task::Dungeon, S::Done, 1, 1);
    Daily.Entries[4] = {};
    Window->SelectTab(Tab::Daily);
    Window->Show();
    EXPECT_EQ(Window->Height(), 548 + 188);
    const auto& rows = Window->DailyPage().Rows;

    // The full bar is 420 wide, so 3 of 10 gives 126.
    EXPECT_EQ(rows[0].Fill->Layout().SizeDelta.x, 126);
    EXPECT_TRUE(rows[0].Take->Visible());
    EXPECT_FALSE(rows[0].Take->Enabled);
    EXPECT_EQ(TopLeft(*rows[0].Take->Rect), Vec2(444, 23));

    EXPECT_TRUE(rows[1].Replace->Visible());
    // With a Replace button in the row, Take moves up from 23 to 8 to share the height.
    EXPECT_EQ(TopLeft(*rows[1].Take->Rect), Vec2(444, 8));

    // A vote is made elsewhere, so its row offers Go alone, even though the entry carries the
    // replace flag.
    EXPECT_TRUE(rows[2].Go->Visible());
    EXPECT_FALSE(rows[2].Take->Visible());
    EXPECT_FALSE(rows[2].Replace->Visible());

    EXPECT_EQ(rows[3].Fill->Layout().SizeDelta.x, 420);
    EXPECT_TRUE(rows[3].Take->Enabled);

    EXPECT_EQ(rows[4].Title->Text(), "Quest of the day");
    EXPECT_FALSE(rows[4].Take->Visible());
    EXPECT_TRUE(Window->DailyPage().BonusButton->Enabled);

    rows[3].Take->Press();
    Window->DailyPage().BonusButton->Press();
    rows[1].Replace->Press();
    // Slots are sent counting from 1, so row 3 claims slot 4 and row 1 replaces slot 2; slot 0
    // stands for the bonus.
    EXPECT_EQ(Claims, (std::vector<int32_t>{4, 0}));
    EXPECT_EQ(Replaces, (std::vector<int32_t>{2}));

    // Claimed: a full bar and no Take.
    Daily.Entries[3].State = uint8_t(S::Claimed);
    Window->Refresh();
    EXPECT_EQ(rows[3].Fill->Layout().SizeDelta.x, 420);
    EXPECT_FALSE(rows[3].Take->Visible());
}

TEST_F(ServerMenuFixture, TheDailyTabAsksAgainEveryTenSecondsOnceTheFirstStateCame) {
    Window->SelectTab(Tab::Daily);
    Window->Show();
    // Nothing is asked while the model is not known, and the page treats the server as one without
    // daily tasks.
    EXPECT_EQ(Queries, 0);
    EXPECT_EQ(Window->DailyPage().Reset->Text(), "This server has no daily tasks");
    EXPECT_TRUE(Window->DailyPage().Rows[0].Take->Visible());
    EXPECT_FALSE(Window->DailyPage().Rows[0].Take->Enabled);
    Daily.Known = true;
    Window->Refresh();
    EXPECT_EQ(Queries, 1);
    EXPECT_EQ(Window->DailyPage().Reset->Text(), "Daily tasks are switched off");
    // The first query went out at 100, so 105 is too early and 110 is exactly due.
    Clock += 5;
    Window->Refresh();
    EXPECT_EQ(Queries, 1);
    Clock += 5;
    Window->Refresh();
    EXPECT_EQ(Queries, 2);
}

TEST_F(ServerMenuFixture, TheBonusBoxSaysWhyThereIsNoBonus) {
    Daily.Known = Daily.Enabled = true;
    Daily.Version = 3;
    Daily.BonusState = ZqDaily::Bonus::Off;
    Daily.BoardLevel = 20;
    Window->SelectTab(Tab::Daily);
    Window->Show();
    EXPECT_EQ(Window->DailyPage().Bonus->Text(), "No bonus on this server");
    // The bonus state is still Off; a coin amount alone changes the reason from no bonus at all to
    // a level that is too low.
    Daily.Coin = 300;
    Window->Refresh();
    EXPECT_EQ(Window->DailyPage().Bonus->Text(), "From level 20");
    EXPECT_FALSE(Window->DailyPage().BonusButton->Enabled);
    // The bonus's Take is an accent button, which shows that it cannot be pressed.
    EXPECT_EQ(Window->DailyPage().BonusButton->Label->Style().Tint, ZqBrand::Dim());
    Daily.BonusState = ZqDaily::Bonus::Ready;
    Window->Refresh();
    EXPECT_EQ(Window->DailyPage().BonusButton->Label->Style().Tint, ZqBrand::Cyan());
}

/// A chain's state message: its slot of `count`, its period and its stages' states, and a prize on the stages
/// named.
Bytes ChainBody(uint8_t index, uint8_t count, uint16_t id, uint8_t period,
                const std::vector<ZqChain::StageState>& states, const std::vector<int>& prized = {},
                bool enabled = true) {
    // Stages holds a fixed number of entries, so states must not be longer than that; StageCount
    // tells the reader how many are filled.
    chain_state state{.Version = 1,
                      .Slot = index,
                      .SlotCount = count,
                      .ChainId = id,
                      .Period = period,
                      .Enabled = uint8_t(enabled ? 1 : 0),
                      .StageCount = static_cast<uint8_t>(states.size()),
                      .EndsIn = 7200};
    for (size_t n = 0; n < states.size(); ++n) {
        // The prized stages are numbered from 1, as in claims, while the array counts from 0. A
        // stage without a prize carries table 255 and count 0.
        const bool prize = std::ranges::find(prized, int(n + 1)) != prized.end();
        state.Stages[n] = {.Kind = 1,
                           .State = uint8_t(states[n]),
                           .Target = 10,
                           .ArgTable = 255,
                           .PrizeTable = uint8_t(prize ? 0 : 255),
                           .PrizeCount = uint16_t(prize ? 1 : 0)};
    }
    const auto body = EncodeRecord(state);
    return Bytes(body.begin(), body.end());
}

// Sends the bytes through the model's own decoder. ASSERT_TRUE needs a function returning void,
// and on failure it leaves only this helper, not the calling test.
void Apply(ZqChain& chains, const Bytes& body) {
    ZqChain::StateMsg m;
    ASSERT_TRUE(chains.OnState(body, m));
}

TEST_F(ServerMenuFixture, TheEventChipsNumberChainsOfOnePeriodAndTheTabOpensOnTheDueOne) {
    using S = ZqChain::StageState;
    Apply(Chains, ChainBody(0, 3, 11, 1, {S::InProgress}));
    Apply(Chains, ChainBody(1, 3, 12, 1, {S::Done, S::Locked}, {2}));
    Apply(Chains, ChainBody(2, 3, 13, 2, {S::InProgress}));
    Window->SelectTab(Tab::Events);
    Window->Show();
    // Chain 12 is chosen although it comes second, because it alone has a finished stage whose
    // reward is waiting.
    EXPECT_EQ(Window->EventsPage().Shown(), 12);
    ASSERT_EQ(Window->EventsPage().Chips.size(), 3u);
    // Two chains share the weekly period and get numbers; the only monthly one needs none. The dot
    // marks a reward to collect.
    EXPECT_EQ(Window->EventsPage().Chips[0].first->Label->Text(), "Week 1");
    EXPECT_EQ(Window->EventsPage().Chips[1].first->Label->Text(), "Week 2 \u2022");
    EXPECT_EQ(Window->EventsPage().Chips[2].first->Label->Text(), "Month");
    EXPECT_TRUE(Window->EventsPage().Chips[1].first->Selected);
    ASSERT_EQ(Window->EventsPage().Rows.size(), 2u);
    EXPECT_TRUE(Window->EventsPage().Rows[0].Take->Visible());
    EXPECT_FALSE(Window->EventsPage().Rows[1].Take->Visible());
    // A prize picture takes 48 from the bar's width: 410 without one, 362 with one.
    EXPECT_EQ(Window->EventsPage().Rows[0].BarW, 410);
    EXPECT_EQ(Window->EventsPage().Rows[1].BarW, 362);
    EXPECT_TRUE(Window->EventsPage().Rows[1].Prize->ActiveSelf());
    EXPECT_FALSE(Window->EventsPage().Rows[0].Prize->ActiveSelf());
    Window->EventsPage().Rows[0].Take->Press();
    // The claim names the chain by its id, not its slot, and the stage from 1, so the first row of
    // chain 12 sends {12, 1}.
    EXPECT_EQ(ChainClaims, (std::vector<std::pair<int32_t, int32_t>>{{12, 1}}));

    // A reward that falls due marks its chip at the next refresh, without new chips.
    const auto* chip = Window->EventsPage().Chips[0].first.get();
    Apply(Chains, ChainBody(0, 3, 11, 1, {S::Done}));
    Window->Refresh();
    // The same pointer proves that the button was kept and only relabelled.
    EXPECT_EQ(Window->EventsPage().Chips[0].first.get(), chip);
    EXPECT_EQ(chip->Label->Text(), "Week 1 \u2022");
    Window->EventsPage().Chips[2].first->Press();
    EXPECT_EQ(Window->EventsPage().Shown(), 13);
    EXPECT_EQ(Window->EventsPage().Rows.size(), 1u);
}

TEST_F(ServerMenuFixture, TheStageListScrollsToTheDueStageWithOneRowAbove) {
    using S = ZqChain::StageState;
    std::vector<S> states(10, S::Locked);
    for (int i = 0; i < 4; ++i)
        states[size_t(i)] = S::Claimed;
    // Stage 5 is due and stage 4 stays visible above it, so stages 1 to 3 are scrolled away: 240,
    // or 80 for each row.
    states[4] = S::Done;
    Apply(Chains, ChainBody(0, 1, 5, 3, states));
    Window->SelectTab(Tab::Events);
    Window->Show();
    // The scroll position is read after a frame has run, so that the new rows have been laid out.
    Ui.Frame();
    EXPECT_NEAR(Window->EventsPage().Scroll(), 240, 0.5);
}

TEST_F(ServerMenuFixture, EventsSwitchedOffShowWhyAndNoChips) {
    Window->SelectTab(Tab::Events);
    Window->Show();
    EXPECT_EQ(Window->EventsPage().Empty->Text(), "This server has no events");
    // The chain still has a stage in progress, so the empty lists below come from the enabled
    // flag, not from missing data.
    Apply(Chains, ChainBody(0, 1, 5, 1, {ZqChain::StageState::InProgress}, {}, false));
    Window->Refresh();
    EXPECT_EQ(Window->EventsPage().Empty->Text(), "Events are switched off");
    EXPECT_TRUE(Window->EventsPage().Chips.empty());
    EXPECT_TRUE(Window->EventsPage().Rows.empty());
}

}  // namespace
}  // namespace zq
