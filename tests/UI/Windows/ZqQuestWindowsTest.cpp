// The quest briefing and reward windows on the sample game's skin, driven by their buttons and by pointer events: the
// text is wrapped, cut into pages and typed out, a portrait stands beside it when the face has a picture, and the
// reward window lists its rows and lets one item be chosen.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/DarkHole/ZqDarkHole.h"
#include "Game/Quests/ZqQuestData.h"
#include "Game/Quests/ZqQuestFlow.h"
#include "Game/Race/ZqRaceInfo.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/UI/QuietQuest.h"
#include "Support/UI/UiFixture.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {
namespace {

// One set of quest windows with a clock that moves only when a test sets it. Sounds, closings and
// chosen rewards are recorded, so a test can also show that something did not happen.
class QuestWindowsTest : public testing::Test {
protected:
    QuestWindowsTest() {
        Windows.BriefingClosed = [this] { ++Closed; };
        // Returning true accepts the choice, after which the reward window closes.
        Windows.RewardOk = [this](int index) {
            Chosen.push_back(index);
            return true;
        };
        Windows.RewardClosed = [this] { ++RewardClosed; };
    }
    // The windows read the time through the Now service, so the clock has to be set before the
    // Tick.
    void At(double seconds) {
        Ui.Now = seconds;
        Windows.Tick();
    }
    // Goes through real pointer events. The first frame settles the layout, the second lets the
    // pointer arrive before the press, and the last handles the click. A null element fails the
    // test but returns only from here; the test itself goes on.
    void Click(const Element* at) {
        ASSERT_NE(at, nullptr);
        Ui.Frame();
        Ui.Input.MoveMouse(at->ScreenRect().Center());
        Ui.Frame();
        Ui.Input.PressMouse(0);
        Ui.Input.ReleaseMouse(0);
        Ui.Frame();
    }
    /// Lines of one word each, numbered from 1.
    static std::string Lines(int count) {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += (i > 1 ? "\n" : "") + std::string("line") + std::to_string(i);
        return text;
    }

    ConsoleCapture Console;
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    // Declared before Windows because the Play service writes to it.
    std::vector<int> Sounds;
    ZqQuestWindows::Services Services() {
        ZqQuestWindows::Services services = QuietQuestServices();
        services.Now = [this] { return Ui.Now; };
        // The text is made from its id, so expectations name ids such as t106 and do not depend on
        // the language.
        services.Text = [](int32_t id) { return "t" + std::to_string(id); };
        services.Play = [this](int sound) { Sounds.push_back(sound); };
        // Hole is declared after Windows and so does not exist yet while Windows is being built.
        // The service hands out its address only when asked, and may be used only after
        // construction.
        services.DarkHole = [this] { return &Hole; };
        return services;
    }
    ZqQuestWindows Windows{*Ui.Ui, Ui.Ui->Screen, Services()};
    ZqDarkHole Hole;
    int Closed = 0;
    int RewardClosed = 0;
    std::vector<int> Chosen;
};

TEST_F(QuestWindowsTest, WrappingKeepsEveryLineWithinItsWidth) {
    // The wider of the two words is taken, so that either fits on a line of this width plus 1
    // while both together do not.
    const float word = std::max(Windows.Width("alpha"), Windows.Width("omega"));
    EXPECT_EQ(Windows.Wrap("alpha omega", word + 1), (std::vector<std::string>{"alpha", "omega"}));
    // Line breaks in the text are kept even where the width would hold everything, and an empty
    // line remains as an empty string. An empty text has no lines at all.
    EXPECT_EQ(Windows.Wrap("alpha\n\nomega", 1000), (std::vector<std::string>{"alpha", "", "omega"}));
    EXPECT_TRUE(Windows.Wrap("", 100).empty());
    // A single word wider than the line is cut inside, each piece no wider than the limit and no
    // character lost or doubled.
    const std::vector<std::string> cut = Windows.Wrap("abcdefghijkl", Windows.Width("abcd"));
    ASSERT_GE(cut.size(), 3u);
    std::string joined;
    for (const std::string& piece : cut) {
        EXPECT_LE(Windows.Width(piece), Windows.Width("abcd")) << piece;
        joined += piece;
    }
    EXPECT_EQ(joined, "abcdefghijkl") << "the pieces hold the whole word";
    // A width smaller than any letter still yields the letter, so a piece can be wider than asked
    // for in this one case.
    EXPECT_EQ(Windows.Wrap("W", 1), (std::vector<std::string>{"W"})) << "one character is never cut";
    EXPECT_EQ(Windows.Wrap("привіт світ", Windows.Width("привіт") + 1), (std::vector<std::string>{"привіт", "світ"}));

    EXPECT_EQ(Windows.Fit("short", 1000), "short");
    // The dots are returned even when they do not fit themselves, so a caller cannot rely on the
    // result being within a very small width.
    EXPECT_EQ(Windows.Fit("a rather long title", 1), "...");
    // The limit is the exact width of the expected result, which shows that as much of the title
    // is kept as fits together with the dots.
    const std::string fitted = Windows.Fit("a rather long title", Windows.Width("a rather..."));
    EXPECT_EQ(fitted, "a rather...");
}

TEST_F(QuestWindowsTest, TheBriefingIsTypedPageByPageAndItsButtonCompletesTurnsAndCloses) {
    QuestDef def;
    // Works out the lines a page holds as the window should: each takes the font's height plus 5,
    // and only whole lines count. Two lines more than that make a second page of exactly two.
    const int perPage = int(std::floor(ZqQuestWindows::PageH / (Windows.LineH() + 5)));
    ASSERT_TRUE(Windows.ShowPlain(nullptr, Lines(perPage + 2), 7, 0));
    // A plain briefing belongs to no quest, so closing it must not reach BriefingClosed.
    Windows.CloseBriefing();
    EXPECT_EQ(Closed, 0) << "a plain briefing tells nobody";
    EXPECT_FALSE(Windows.BriefingIsPlain());

    // Showing fails without opening anything when the quest has no briefing text or there is no
    // quest.
    EXPECT_FALSE(Windows.ShowBriefing(&def, 0)) << "no text";
    EXPECT_FALSE(Windows.ShowBriefing(nullptr, 0));

    // The first briefing has played its sound already, so the list is emptied to count only the
    // next one.
    Sounds.clear();
    Ui.Now = 10;
    ASSERT_TRUE(Windows.ShowPlain(nullptr, Lines(perPage + 2), 7, 0));
    EXPECT_EQ(Windows.BriefingPages(), 2);
    EXPECT_TRUE(Windows.BriefingHasPortrait()) << "the sample game draws the general's face";
    EXPECT_EQ(Windows.BriefingWindow()->Size().x, ZqQuestWindows::PortraitW);
    EXPECT_EQ(Sounds, (std::vector<int>{ZqQuestWindows::BriefSound}));

    At(10.2);
    EXPECT_EQ(Windows.BriefingPageText(), "") << "typing starts a quarter second in";
    // The first character comes at a quarter second and one more with each TypeStep, so after
    // three steps there are four, "line". The extra 0.01 keeps rounding from landing just before
    // the last step.
    At(10.25 + 3 * ZqQuestWindows::TypeStep + 0.01);
    EXPECT_EQ(Windows.BriefingPageText(), "line");
    EXPECT_TRUE(Windows.BriefingTyping());
    EXPECT_EQ(Windows.BriefingButtonText(), "t1059") << "a page that types";
    // The first press on a typing page shows the rest of it at once and does not turn the page.
    Windows.PressBriefingButton();
    EXPECT_FALSE(Windows.BriefingTyping());
    EXPECT_EQ(Windows.BriefingPageText().substr(0, 12), "line1\nline2\n");
    EXPECT_EQ(Windows.BriefingButtonText(), "t106") << "a finished page, though another follows";
    // Only a press on a finished page goes on. The next page starts typing anew, which brings the
    // first button text back.
    Windows.PressBriefingButton();
    EXPECT_EQ(Windows.BriefingPage(), 1);
    EXPECT_EQ(Windows.BriefingButtonText(), "t1059");
    // Ten seconds after the start, long enough for the second page's two lines to be typed out
    // without a press.
    At(20);
    EXPECT_EQ(Windows.BriefingPageText(),
              "line" + std::to_string(perPage + 1) + "\nline" + std::to_string(perPage + 2));
    EXPECT_EQ(Windows.BriefingButtonText(), "t106") << "typed out to the end";
    // A press on the finished last page closes the briefing.
    Windows.PressBriefingButton();
    EXPECT_FALSE(Windows.BriefingVisible());

    QuestDef other;
    EXPECT_FALSE(Windows.ShowResult(&other, true, 0)) << "no completion text";
    EXPECT_FALSE(Windows.PortraitPack(255, 0).has_value());
    // The same face has a different picture depending on the second argument. A face without a
    // picture gives an empty optional, and the briefing then has no portrait.
    EXPECT_EQ(Windows.PortraitPack(7, 2), "npc/cor_general");
    EXPECT_EQ(Windows.PortraitPack(7, 4), "npc/acc_general");
    EXPECT_EQ(Windows.PortraitPack(7, 9), "npc/bel_general");
    EXPECT_FALSE(Windows.PortraitPack(0, 0).has_value()) << "no weapon seller's face in the sample game";
}

TEST_F(QuestWindowsTest, AQuestBriefingClosedByItsButtonTellsTheFlowOnceAndAResultPlaysNoSound) {
    // The sample game's first quest of race 0, without its face: the narrow window.
    QuestDef def;
    // These are ids of quest texts. They are looked up in the quest data and not through the Text
    // service, which would have made the title t1.
    def.Name = {1};
    def.Brief = {2};
    def.Done = {4};
    ASSERT_TRUE(Windows.ShowBriefing(&def, 0));
    EXPECT_EQ(Windows.BriefingWindow()->Size().x, ZqQuestWindows::PlainW);
    EXPECT_EQ(Windows.BriefingTitle(), "First Hunt of Hearthvale");
    EXPECT_GE(Windows.BriefingPages(), 2) << "the story runs over more than a page";
    // The corner button closes the briefing on its first page, before the story has been read, and
    // that counts as closed just as the last press would.
    Click(Windows.BriefingWindow()->Root.FindDeep("btn_close"));
    EXPECT_FALSE(Windows.BriefingVisible());
    EXPECT_EQ(Closed, 1);
    // Closing must be harmless to repeat, or the flow would be told twice about one briefing.
    Windows.CloseBriefing();
    EXPECT_EQ(Closed, 1) << "closing what is closed tells nobody";

    Sounds.clear();
    ASSERT_TRUE(Windows.ShowResult(&def, true, 0));
    EXPECT_TRUE(Windows.BriefingIsResult());
    EXPECT_TRUE(Sounds.empty());
    // The clock stands still, so the page is still being typed at the first press. The loop asks
    // for visibility before each press because the button is there only while the window is open.
    for (int press = 0; press < 2 && Windows.BriefingVisible(); ++press)
        Click(Windows.BriefingButton());
    EXPECT_FALSE(Windows.BriefingVisible()) << "one page: the first press completes it, the second closes";
    EXPECT_EQ(Closed, 2);
}

TEST_F(QuestWindowsTest, TheRewardWindowListsItsRowsAndSendsOnlyAChosenItem) {
    QuestDef def;
    // 0.004 would round to 0.00%, yet the row is expected to say 0.01%: a small gain is not shown
    // as nothing.
    def.Exp = 0.004;
    def.Rizazi = 200;
    def.Cp = 3;
    def.Mastery = {{.Kind = 0, .Sub = 1, .Count = 10}};
    // Eight items with an index from 0 to 3, each used twice. Equal items are listed separately,
    // not added up.
    for (int i = 0; i < 8; ++i)
        def.Items.push_back({.Table = 13, .Index = i % 4, .Count = 2});
    def.Items.push_back({.Table = 13, .Index = -1, .Count = 1});
    // The entry points to def and does not copy it, so def must outlive it, and a change to def is
    // seen at the next ShowReward.
    QuestEntry entry{.Slot = 3, .Def = &def};
    Windows.ShowReward(entry, true, 2);
    ASSERT_TRUE(Windows.RewardVisible());
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"t2034", "10"}, {"t2034", "0.01%"}, {"t2034", "200"}, {"t2034", "3"}};
    // The size is asserted because the loop below indexes both lists. Only the values are compared
    // there, not the captions.
    ASSERT_EQ(Windows.RewardRows.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Windows.RewardRows[i].second, rows[i].second) << i;
    EXPECT_EQ(Windows.RewardItemCount(), 8) << "the item without an index is left out";
    const float lineH = Windows.LineH();
    EXPECT_EQ(Windows.RewardWindow()->Size().y, (lineH + 84) + (lineH + 4) * 4 + 6 + 116);

    // While a choice is due, OK without one neither closes the window nor calls RewardOk; Chosen
    // below holds the later choice alone.
    Windows.PressRewardOk();
    EXPECT_TRUE(Windows.RewardVisible()) << "nothing chosen";
    // The slots are 0 to 5, although eight items were counted, so 6 is refused and the selection
    // stays at -1.
    Windows.SelectReward(6);
    EXPECT_EQ(Windows.RewardSelected, -1) << "only six slots";
    Click(Windows.RewardSlot(2));
    EXPECT_EQ(Windows.RewardSelected, 2);
    Click(Windows.RewardOkButton());
    EXPECT_EQ(Chosen, (std::vector<int>{2}));
    EXPECT_EQ(RewardClosed, 1);
    EXPECT_FALSE(Windows.RewardVisible());

    // A fixed reward chooses nothing and closes at once.
    Windows.ShowReward(entry, false, 0, [](double exp) { return exp * 2; });
    // The function passed in converts the experience before it is written: 0.004 * 2 = 0.008,
    // shown as 0.01%.
    EXPECT_EQ(Windows.RewardRows[1].second, "0.01%");
    // The slots of a fixed reward do not react to a click.
    Click(Windows.RewardSlot(0));
    EXPECT_EQ(Windows.RewardSelected, -1);
    Windows.PressRewardOk();
    // RewardOk was not called again: the single entry is the item chosen before. RewardClosed is
    // still told of the closing.
    EXPECT_EQ(Chosen.size(), 1u);
    EXPECT_EQ(RewardClosed, 2);

    // The entry still points to def, so the new value reaches the window: 12.5 * 2 = 25.00%.
    def.Exp = 12.5;
    Windows.ShowReward(entry, false, 0, [](double exp) { return exp * 2; });
    EXPECT_EQ(Windows.RewardRows[1].second, "25.00%");
    // CloseAll puts the windows away without calling RewardClosed, so the count stays as it was.
    Windows.CloseAll();
    EXPECT_EQ(RewardClosed, 2) << "put away without telling";
}

/// The language changed while the tracker lists a hunt: its lines, made of a text and a monster's name, are in the new
/// language at once, and in the old one again after a change back.
TEST_F(QuestWindowsTest, TheTrackersLinesFollowALanguageChange) {
    // The tracker draws from the flow's quest book, so the windows are given the flow before the
    // tracker is made.
    ZqEventQueue events;
    ZqQuestFlow flow(&events);
    Windows.Flow = &flow;
    Windows.EnsureTracker();
    flow.Book.Insert(0, 0, 1, 0);
    Windows.SelectTrackerTab(0);
    // The texts are copied out on each call, so a list taken in one language is unaffected when
    // the tracker writes its lines anew.
    const auto lines = [this] {
        std::vector<std::string> texts;
        for (const auto& group : Windows.TrackerGroups) {
            for (const ZqQuestWindows::TrackerLine& line : group)
                texts.push_back(line.Text);
        }
        return texts;
    };
    ZqLang::Set("en");
    const std::vector<std::string> english = lines();
    ASSERT_EQ(english.size(), 2u);
    // There is no Tick and no refresh between the change and the reading: the language change
    // itself has to rewrite the lines.
    ZqLang::Set("uk");
    const std::vector<std::string> ukrainian = lines();
    ASSERT_EQ(ukrainian.size(), 2u);
    // The expected texts are built while the new language is set, because ActText answers in the
    // current one.
    const std::vector<std::string> made{ZqQuestData::ActText(&*ZqQuestData::Get(1)->Acts[0], false),
                                        ZqQuestData::ActText(&*ZqQuestData::Get(1)->Acts[1], false)};
    EXPECT_EQ(ukrainian, made);
    // Guards against a pass by accident: had the two languages the same text, the comparison above
    // would show nothing.
    EXPECT_NE(ukrainian[1], english[1]);
    ZqLang::Set("en");
    EXPECT_EQ(lines(), english);
}

/// The journal's legend after a switch of language reads and stands as a journal opened in that language: the race's
/// quest line is a filled format, and each mark's words stand after the previous words' width.
TEST_F(QuestWindowsTest, TheJournalsLegendIsLaidAgainInANewLanguage) {
    // A mark's words and where they start. The comparison takes both, and exactly, since both
    // journals should arrive at the same numbers.
    struct Key {
        std::string Text;
        float X;
        bool operator==(const Key&) const = default;
    };
    const auto legend = [](ZqQuestWindows& windows) {
        std::vector<Key> keys;
        for (int i = 0; i < 3; ++i) {
            const Element* word = windows.JournalWindow()->Root.FindDeep("legend" + std::to_string(i));
            // One missing word gives an empty list, which the size checks below turn into a
            // failure.
            if (!word) return std::vector<Key>{};
            keys.push_back({std::string(word->As<Label>()->Text()), word->Layout().Position.x});
        }
        return keys;
    };
    ZqQuestWindows::Services services = Services();
    // The fixture's made-up texts are the same in every language, so this test needs the real
    // ones.
    services.Text = [](int32_t id) { return ZqStep3Data::Text(id); };
    ZqLang::Set("en");
    // Opened in English and kept open through the change; the second journal, opened afterwards,
    // is the pattern it has to match.
    ZqQuestWindows switched{*Ui.Ui, Ui.Ui->Screen, services};
    switched.ShowJournal(true);
    const std::vector<Key> english = legend(switched);
    ASSERT_EQ(english.size(), 3u);
    ZqLang::Set("uk");
    ZqQuestWindows opened{*Ui.Ui, Ui.Ui->Screen, services};
    opened.ShowJournal(true);
    const std::vector<Key> ukrainian = legend(opened);
    ASSERT_EQ(ukrainian.size(), 3u);
    EXPECT_NE(ukrainian[0].Text, english[0].Text);
    // The start of the third mark depends on the width of the words before it, so a different x
    // shows that the languages really move it.
    EXPECT_NE(ukrainian[2].X, english[2].X);
    EXPECT_EQ(legend(switched), ukrainian);
    // The last words end before the tracker switch, which stands to their right.
    const Element* last = opened.JournalWindow()->Root.FindDeep("legend2");
    const Element* tracker = opened.JournalWindow()->Root.FindDeep("tracker_switch");
    ASSERT_TRUE(last && tracker);
    // The measured width is added to the start because the label's rectangle may be wider or
    // narrower than its words.
    EXPECT_LE(last->Layout().Position.x + last->As<Label>()->Measure().x, tracker->Layout().Position.x);
    ZqLang::Set("en");
    EXPECT_EQ(legend(switched), english);
}

/// The race panel's lines, a leader's with its title among them, keep their words inside their own rects and clear of
/// the screen's right edge that the panel stands against, in both languages.
TEST_F(QuestWindowsTest, TheRacePanelsLinesStayInsideTheScreen) {
    ZqRaceInfo race;
    // Lines are set by number with gaps between them. The first holds a single space and the
    // second has a title, which makes a line of two parts.
    ZqRaceInfo::Set(race.Lines, 1, " ", {}, ZqRaceInfo::Yellow, ZqRaceInfo::Yellow);
    ZqRaceInfo::Set(race.Lines, 2, "Marta", "Leader", ZqRaceInfo::Yellow, ZqRaceInfo::Yellow);
    ZqRaceInfo::Set(race.Lines, 3, "Win rate 3/7 (42%)", {}, ZqRaceInfo::CurRate, ZqRaceInfo::CurRate);
    ZqRaceInfo::Set(race.Lines, 10, "Wolves(Marta)", "Holds the mine", ZqRaceInfo::Settle, ZqRaceInfo::White);
    ++race.Version;
    ZqQuestWindows::Services services = Services();
    services.RaceInfo = [&race] { return &race; };
    for (const std::string_view language : {"en", "uk"}) {
        ZqLang::Set(language);
        // New windows are made for each language, after it is set, so that this checks the first
        // layout and not a change of language.
        ZqQuestWindows windows{*Ui.Ui, Ui.Ui->Screen, services};
        windows.EnsureTracker();
        Ui.Frame();
        const Element* list = windows.TrackerRoot()->Find("list");
        ASSERT_NE(list, nullptr);
        int labels = 0;
        for (size_t i = 0; i < list->ChildCount(); ++i) {
            const Element& child = list->Child(i);
            const Label* label = child.As<Label>();
            // Children that are no labels, or whose text is empty, have no words to measure.
            if (!label || label->Text().empty()) continue;
            ++labels;
            const Rect at = child.ScreenRect();
            // Measure answers in canvas units while ScreenRect is in pixels, so the width is
            // scaled by pixels per unit: words of 50 units in a rect of 100 units drawn 150 pixels
            // wide take 75. The max keeps an empty rect from dividing by zero.
            const float ink = label->Measure().x * at.Width / std::max(1.0f, child.RectSize().x);
            EXPECT_LE(ink, at.Width) << language << " \"" << label->Text() << "\" is wider than its rect";
            // The board's margin of 5 units stays between the words and the screen's edge.
            const float margin = 5 * at.Width / std::max(1.0f, child.RectSize().x);
            // Half a pixel is allowed for rounding in the scale.
            EXPECT_LE(at.X + ink, float(Ui.Canvases.ScreenSize().x) - margin + 0.5f)
                << language << " \"" << label->Text() << "\" reaches the right edge";
        }
        // Without a lower bound the loop would also pass on an empty list.
        EXPECT_GE(labels, 6) << language;
    }
    ZqLang::Set("en");
}

TEST_F(QuestWindowsTest, TheTrackerListsTheRunningQuestsOfItsTabAndMakesRoomForTheDungeon) {
    ZqEventQueue events;
    ZqQuestFlow flow(&events);
    Windows.Flow = &flow;
    Windows.EnsureTracker();
    ASSERT_TRUE(Windows.TrackerVisible());
    EXPECT_EQ(Windows.TrackerTab, ZqQuestWindows::RaceTab);
    EXPECT_EQ(Windows.TrackerHud()->Size(), Vec2(113, 17)) << "no race information: the bar alone";
    const float sh = Ui.Ui->SH();
    // On a screen 720 units high this is 720 - 290 - (360 - 290) / 2 = 395.
    EXPECT_EQ(Windows.TrackerHud()->Y, ZqUi::Round(sh - 290 - (sh / 2 - 290) / 2));
    EXPECT_EQ(Windows.TrackerHud()->X + Windows.TrackerHud()->Width, Ui.Ui->SW()) << "against the right edge";

    // Two hunts of race 0 and 1, each with its briefing and its kills; a finished one waits a hundred slots up.
    flow.Book.Insert(0, 0, 1, 0);
    flow.Book.Insert(1, 0, 21, 0);
    // This quest is in the book but must not be listed, so two groups are expected below and not
    // three.
    flow.Book.Insert(102, 0, 41, 0);
    // Sets the second task of the quest in slot 0 to its full number. The same task of the other
    // quest stays at 0/5 for comparison.
    flow.Book.SetCount(0, 1, 5);
    Windows.SelectTrackerTab(0);
    ASSERT_EQ(Windows.TrackerGroups.size(), 2u);
    EXPECT_EQ(Windows.TrackerGroups[0][1].Count, "5/5");
    EXPECT_EQ(Windows.TrackerGroups[0][1].TextColor, Color::FromBytes(0, 255, 0, 255)) << "done";
    EXPECT_EQ(Windows.TrackerGroups[1][1].Count, "0/5");
    const float lineH = Windows.LineH();
    // Each of the two groups has two lines of lineH + 2 and a gap of 3, and the gap after the last
    // group is taken off. With a line of 13 that is 2 * 33 - 3 = 63, and the whole tracker is 63 +
    // 3 + 17 = 83 high.
    const float listH = 2 * ((lineH + 2) * 2 + 3) - 3;
    EXPECT_EQ(Windows.TrackerHud()->Height, listH + 3 + 17);

    // All three calls are refused and leave the chosen tab alone.
    Windows.SelectTrackerTab(ZqQuestWindows::DungeonTab);
    Windows.SelectTrackerTab(6);
    Windows.SelectTrackerTab(-1);
    EXPECT_EQ(Windows.TrackerTab, 0) << "no dungeon tab outside the dungeon, and no tab 6";

    // The tracker learns of the dungeon through the DarkHole service at the next Tick. It changes
    // to the dungeon's tab by itself, and the bar is 18 units wider while inside.
    Hole.In = true;
    Windows.Tick();
    EXPECT_EQ(Windows.TrackerTab, ZqQuestWindows::DungeonTab);
    EXPECT_EQ(Windows.BarW(), 131);
    // The tab chosen before entering is remembered and comes back, not the race tab the tracker
    // started with.
    Hole.In = false;
    Windows.Tick();
    EXPECT_EQ(Windows.TrackerTab, 0) << "back to the tab before the dungeon";
    EXPECT_EQ(Windows.BarW(), 113);

    Click(Windows.TrackerRoot()->FindDeep("btn_close"));
    EXPECT_FALSE(Windows.TrackerVisible());
    Windows.ShowTracker(true);
    EXPECT_TRUE(Windows.TrackerVisible());
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(QuestWindowsTest, TheJournalListsFiveQuestsATypeAndLeavesADetailWhoseQuestIsGone) {
    ZqEventQueue events;
    ZqQuestFlow flow(&events);
    Windows.Flow = &flow;
    // Six slots hold the same quest of type 0, one more than the journal lists for a type. The
    // quest in slot 9 is of type 1 and must not be counted with them.
    for (int slot = 0; slot < 6; ++slot)
        flow.Book.Insert(slot, 0, 1, 0);
    flow.Book.Insert(9, 1, 21, 0);
    Windows.ShowJournal(true);
    ASSERT_TRUE(Windows.JournalVisible());
    EXPECT_EQ(Windows.JournalRows.size(), 5u) << "a sixth quest of a type is not listed";
    EXPECT_EQ(Windows.JournalHelp, "t1066");

    Windows.SelectDetail(0);
    EXPECT_EQ(Windows.JournalHelp, "t1065");
    ASSERT_NE(Windows.JournalBoard()->FindDeep("prog"), nullptr) << "a current quest shows its progress";
    // The book changes without telling the journal. The next Tick notices that the open slot is
    // empty and goes back to the list, so no detail is drawn from a quest that is gone.
    flow.Book.Remove(0);
    Windows.Tick();
    EXPECT_EQ(Windows.DetailSlot, -1) << "the quest left the book";
    EXPECT_EQ(Windows.JournalHelp, "t1066");

    Windows.SelectTab(1);
    EXPECT_EQ(Windows.JournalRows.size(), 1u);
    Windows.SelectTab(3);
    EXPECT_TRUE(Windows.JournalRows.empty()) << "no quest items: twenty empty slots";
    EXPECT_EQ(Windows.JournalHelp, "t1072");
    Windows.SelectTab(4);
    // This tab lists the book of all quests, not the running ones, so its length is taken from the
    // quest data.
    EXPECT_EQ(Windows.JournalRows.size(), ZqQuestData::Book(0).size());
    Windows.SelectBookDetail(0);
    EXPECT_EQ(Windows.JournalBoard()->FindDeep("prog"), nullptr) << "a book quest has no progress";
    EXPECT_NE(Windows.JournalBoard()->FindDeep("aim"), nullptr);
    // A tab number that does not exist is ignored and the current tab stays.
    Windows.SelectTab(7);
    EXPECT_EQ(Windows.JournalTab, 4);
    Windows.ToggleJournal();
    EXPECT_FALSE(Windows.JournalVisible());
}

// The briefing, with and without a portrait, and the journal are panels that the world does not show through.
TEST_F(QuestWindowsTest, TheBriefingAndTheJournalAreOpaquePanels) {
    // The asserts return from this lambda only, so a failed check of one window still lets the
    // other be checked.
    const auto opaque = [](const ZqUiWindow* window, float wide) {
        ASSERT_NE(window, nullptr);
        const Element* backing = window->Root.Find("backing");
        ASSERT_NE(backing, nullptr);
        // The first child is drawn first, so everything else in the window lies over the backing.
        EXPECT_EQ(backing->SiblingIndex(), 0) << "behind the window's art";
        EXPECT_EQ(backing->As<CanvasImage>()->Tint().A, 1);
        // The backing may be up to 6 units narrower than the window.
        EXPECT_GE(backing->Layout().SizeDelta.x, wide - 6);
    };
    ASSERT_TRUE(Windows.ShowPlain(nullptr, Lines(3), 7, 0));
    opaque(Windows.BriefingWindow(), ZqQuestWindows::PlainW);
    Windows.CloseBriefing();
    Windows.ShowJournal(true);
    opaque(Windows.JournalWindow(), ZqQuestWindows::JournalW);
}

TEST(QuestJournal, BookPagesAndRacesFollowTheirRules) {
    const struct {
        int Page, Pages, First, Buttons;
    } pages[] = {{20, 30, 16, 9}, {2, 30, 0, 9}, {0, 3, 0, 3}, {0, 0, 0, 1}, {29, 30, 21, 9}};
    // At most nine buttons are shown, with the current page in the middle where possible: page 20
    // starts at 20 - 4 = 16. Near the start that is held to 0, and near the end to 30 - 9 = 21. No
    // pages at all still give one button.
    for (const auto& test : pages) {
        EXPECT_EQ(ZqQuestWindows::BookButtons(test.Page, test.Pages), std::pair(test.First, test.Buttons))
            << test.Page << " of " << test.Pages;
    }
    // Two values share a race, so the index is half the value, and it is held to the last race: 9
    // / 2 = 4 becomes 2.
    for (const auto& [raceSex, race] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {9, 2}})
        EXPECT_EQ(ZqQuestWindows::RaceIndex(uint8_t(raceSex)), race) << raceSex;
}

TEST(QuestJournalPlace, TheJournalIsCentredAboveTheHudsBarsWhereTheScreenIsLow) {
    ConsoleCapture console;
    struct Case {
        Vec2i Screen;
        // The journal is 460 units high. On 720 it is centred at (720 - 460) / 2 = 130 and ends at
        // 590, above the bars. On 640 it would end at 550, below their top at 531, so it is
        // centred above them: (531 - 460) / 2 = 35.5, rounded to 36. With 400 the result would be
        // negative and becomes 0.
        float BarsTop;
        float Y;
        const char* Why;
    };
    const Case cases[] = {
        {{1280, 720}, 611, 130, "room enough: centred on the screen"},
        {{1024, 640}, 531, 36, "a low screen: centred above the bars"},
        {{1024, 480}, 400, 0, "lower still: from the top"},
    };
    for (const Case& c : cases) {
        // The screen size is fixed when the fixture is made, so each case gets a canvas of its
        // own.
        UiFixture ui{c.Screen, SampleGameFolder()};
        ZqQuestWindows::Services services = QuietQuestServices();
        services.BarsTop = [&c] { return c.BarsTop; };
        ZqQuestWindows windows{*ui.Ui, ui.Ui->Screen, std::move(services)};
        windows.ShowJournal(true);
        ASSERT_TRUE(windows.JournalVisible()) << c.Why;
        EXPECT_EQ(windows.JournalWindow()->Pos(), Vec2((float(c.Screen.x) - 400) / 2, c.Y)) << c.Why;
        // Takes the windows off the canvas while the canvas still exists.
        windows.Destroy();
    }
}

TEST(QuestTrackerTouch, TheTrackerKeepsBelowTheTopLeftButtonsAndItsHeadIsAsTallAsTheHandle) {
    ConsoleCapture console;
    struct Case {
        // In the third case the buttons span x 40 to 140 and end at 4 + 120.2 = 124.2; 6 more is
        // 130.2, rounded up to 131. In the second they end at 60, and 66 is still above the
        // default 73, so nothing moves.
        std::optional<Rect> Buttons;
        float HandleSide;
        Vec2 At;
        // The head is at least 17 high and otherwise as tall as the handle, rounded up: 102.4
        // becomes 103, while 10 and 12 stay at 17.
        float HeadH;
        const char* Why;
    };
    const Case cases[] = {
        {std::nullopt, 0, {68, 73}, 17, "no buttons at the top left: the default place"},
        {Rect{230, 20, 90, 40}, 10, {68, 73}, 17, "buttons that end above the default place's bottom line"},
        {Rect{40, 4, 100, 120.2f}, 102.4f, {68, 131}, 103, "buttons reaching past x 68: 6 below them"},
        {Rect{0, 4, 60, 300}, 12, {68, 73}, 17, "buttons that end left of x 68 leave the place as it is"},
    };
    for (const Case& c : cases) {
        UiFixture ui{{1280, 720}, SampleGameFolder()};
        ZqQuestWindows::Services services = QuietQuestServices();
        // The buttons and the handle matter only in the touch layout, so every case switches it
        // on.
        services.Touch = [] { return true; };
        services.TouchTopLeft = [&c] { return c.Buttons; };
        services.TouchHandleSide = [&c] { return c.HandleSide; };
        ZqQuestWindows windows{*ui.Ui, ui.Ui->Screen, std::move(services)};
        windows.EnsureTracker();
        // The bar's rectangle is an optional, asserted before its corner and height are read.
        const std::optional<Rect> bar = windows.TrackerBarHud();
        ASSERT_TRUE(bar) << c.Why;
        EXPECT_EQ(bar->Min(), c.At) << c.Why;
        EXPECT_EQ(bar->Height, c.HeadH) << c.Why;
        windows.Destroy();
    }
}

}  // namespace
}  // namespace zq
