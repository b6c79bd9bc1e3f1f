// The guild NPC windows on the sample game's skin, driven by clicks: the ranking's rows and own row, the battle
// window's pages with their page boards, the score bar and the countdown, and the name box.
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqPager.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Guild/ZqGuildNpcWindows.h"

namespace zq {
namespace {

using W = ZqGuildNpcWindows;

// Drives the guild NPC windows with a model that the tests fill themselves, while requests to the
// server only leave a line of text in Asks. No answer comes back by itself, so each test puts the
// data in the model before opening a window, or changes it under an open page and calls
// Model.Touch(). Input goes in through clicks on named elements or direct calls, and results are
// read back as cell texts, label colours, sprites and bar widths.
ZqGuildNpc::GuildRank Entry(int rank, std::string name) {
    return {.Rank = rank, .Name = std::move(name), .Grade = 3, .Last = "Boss"};
}

class GuildNpcWindowsTest : public testing::Test {
protected:
    GuildNpcWindowsTest() {
        Windows = std::make_unique<W>(*Ui.Ui, Ui.Ui->Screen, Model);
        // The player is of race 1. The guild's name is read when the window asks, not when the
        // fixture is built.
        Windows->Me = [this] { return std::pair<int, std::string>(1, Guild); };
        Windows->AskRank = [this](bool weekly, int race) {
            Asks.push_back(Format("rank {0} {1}", weekly ? "weekly" : "total", race));
        };
        Windows->AskBattleRank = [this](int race, int page) { Asks.push_back(Format("battle {0} {1}", race, page)); };
        Windows->AskSchedule = [this](int day, int page) { Asks.push_back(Format("schedule {0} {1}", day, page)); };
        Windows->AskScore = [this] { Asks.push_back("score"); };
    }
    // ClickAt counts y from the opposite screen edge to ScreenRect, so y is turned over: on the
    // 720 high screen a centre at 700 is clicked at 20.
    Vec2 Middle(const Element& rect) const {
        const Vec2 centre = rect.ScreenRect().Center();
        return {centre.x, float(Ui.Canvases.ScreenSize().y) - centre.y};
    }
    // An ASSERT in a helper leaves only the helper, so after a missing element the test itself
    // still runs on.
    void Click(Element* root, std::string_view name) {
        ASSERT_TRUE(root);
        Element* target = root->Find(name);
        ASSERT_TRUE(target) << name;
        // The rect is read after this frame, so that it is the laid out one; the frame after the
        // click lets the windows take it in.
        Ui.Frame();
        Ui.ClickAt(Middle(*target));
        Ui.Frame();
    }
    // A missing bar gives -1, which no expected width can equal, as 0 is a real width here.
    float Width(std::string_view name) const {
        const Element* bar = Windows->NpcRoot()->Find(std::string("page/") + std::string(name));
        return bar ? bar->Layout().SizeDelta.x : -1;
    }

    // The windows work on this canvas and model by reference, so both are declared before them and
    // outlive them.
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqGuildNpc Model;
    std::string Guild = "Wolves";
    std::unique_ptr<W> Windows;
    std::vector<std::string> Asks;
};

TEST_F(GuildNpcWindowsTest, TheRankingMarksTheOwnGuildOnlyInTheOwnRaceAndShowsTenRowsAndTheOwnRow) {
    std::vector<ZqGuildNpc::GuildRank> list;
    // Twelve entries are two more than the ten rows; the player's guild stands at index 2 with
    // rank 3.
    for (int i = 0; i < 12; ++i)
        list.push_back(Entry(i + 1, i == 2 ? "Wolves" : "Guild" + std::to_string(i)));
    // The first index is 0 for the total ranking and the second is the race. Both races get the
    // same list, so only the race can make the colours differ.
    Model.RankLists[0][1] = list;
    Model.RankLists[0][0] = list;
    Model.OwnRank[0][1] = Entry(3, "Wolves");
    Windows->OpenRank();
    EXPECT_EQ(Asks, (std::vector<std::string>{"rank total 1"}));
    EXPECT_EQ(Windows->RankCell(9, 1), "Guild9");
    // A missing cell also counts as unequal to the name, so this fails both for a wrong own row
    // and for none.
    EXPECT_FALSE(Windows->RankCell(10, 1) != "Wolves") << "the own entry is row 10";
    EXPECT_FALSE(Windows->RankCell(11, 1));
    // Finds a row's label by its text, the first match winning, and gives a default colour when no
    // label matches.
    const auto colour = [this](int row) {
        for (size_t i = 0; i < Windows->RankRoot()->Find("rows")->ChildCount(); ++i) {
            const Label* label = Windows->RankRoot()->Find("rows")->Child(i).As<Label>();
            if (label && label->Text() == Windows->RankCell(row, 1)) return label->Style().Tint;
        }
        return Color{};
    };
    EXPECT_EQ(colour(2), W::White);
    EXPECT_EQ(colour(3), W::RowC);
    Click(Windows->RankRoot(), "race0");
    EXPECT_EQ(Asks.back(), "rank total 0");
    EXPECT_EQ(colour(2), W::RowC) << "another race's guild of the same name is not the player's";
    EXPECT_FALSE(Windows->RankCell(10, 1)) << "no own entry for that race";
    Click(Windows->RankRoot(), "tab_weekly");
    EXPECT_EQ(Asks.back(), "rank weekly 0");
    EXPECT_FALSE(Windows->RankCell(0, 0)) << "nothing yet for the weekly ranking";
}

/// Each column's header of the ranking keeps its words inside its cell, in both languages.
TEST_F(GuildNpcWindowsTest, TheRankingsHeadersStayInsideTheirCells) {
    for (const std::string_view language : {"en", "uk"}) {
        ZqLang::Set(language);
        // A window of its own is built after each language is set, so its headers are made in that
        // language.
        W windows(*Ui.Ui, Ui.Ui->Screen, Model);
        windows.Me = Windows->Me;
        windows.AskRank = [](bool, int) {};
        windows.OpenRank();
        Ui.Frame();
        const std::array<int, 4> heads = {W::TextRank, W::TextName, W::TextGrade, W::TextLast};
        for (size_t c = 0; c < heads.size(); ++c) {
            const Element* root = windows.RankRoot();
            const Label* head = nullptr;
            // A null root skips the loop and leaves head null, so the ASSERT below reports it.
            for (size_t i = 0; root && i < root->ChildCount(); ++i) {
                const Label* label = root->Child(i).As<Label>();
                if (label && label->Text() == ZqUiKit::T(heads[c])) head = label;
            }
            ASSERT_NE(head, nullptr) << language << " column " << c;
            EXPECT_LE(head->Measure().x, W::RankHeads[c].W) << language << " \"" << head->Text() << "\"";
        }
    }
    // The language is shared by the whole process, so later tests need English back.
    ZqLang::Set("en");
}

TEST_F(GuildNpcWindowsTest, TheRankPageShowsOnlyItsRaceAndItsPageBoardGoesWithThePage) {
    // The model's list belongs to race 1 while the window opens on race 0, so the rows stay empty
    // until race 1 is picked.
    Model.BattleRace = 1;
    Model.BattleMaxPage = 0;
    Model.BattleRanks = {{.Rank = 1, .Grade = 2, .Name = "Wolves", .Win = 3, .Lose = 1, .Draw = 0, .Score = 90}};
    Windows->OpenNpc();
    EXPECT_EQ(Asks, (std::vector<std::string>{"battle 0 0"}));
    EXPECT_FALSE(Windows->NpcText("rank0.2")) << "a list of another race leaves the rows empty";
    ASSERT_TRUE(Windows->Pager());
    EXPECT_EQ(Windows->Pager()->Count, 1) << "0 pages show as one";
    Click(Windows->NpcRoot(), "page/race1");
    // Cells are keyed by row, then column: in row 0, column 2 shows the name and column 6 the
    // score.
    EXPECT_EQ(Windows->NpcText("rank0.2"), "Wolves");
    EXPECT_EQ(Windows->NpcText("rank0.6"), "90");
    Click(Windows->NpcRoot(), "page_tab2");
    EXPECT_EQ(Asks.back(), "score");
    Ui.Frame();
    EXPECT_FALSE(Windows->NpcRoot()->Find("page/pager")) << "the score page keeps no page board";
    EXPECT_EQ(Windows->NpcText("nobattle"), ZqUiKit::T(W::TextNoBattle));
}

TEST_F(GuildNpcWindowsTest, TheScheduleDrawsTheOwnFrameOrTheNoteAndItsDayButtonsAsk) {
    Windows->OpenNpc();
    Click(Windows->NpcRoot(), "page_tab1");
    EXPECT_EQ(Asks.back(), "schedule 0 0");
    EXPECT_EQ(Windows->NpcText("nodata"), ZqUiKit::T(W::TextNoSchedule));
    // The end has no minutes given and shows as 10:00; single digits are padded, so 9 and 5 become
    // 09:05.
    Model.Schedule = {{.Name1 = "Wolves", .Name2 = "Bears", .Race1 = 1, .Race2 = 1, .SH = 9, .SM = 5, .EH = 10}};
    Model.Touch();
    EXPECT_EQ(Windows->NpcText("sched0.s"), "09:05");
    EXPECT_EQ(Windows->NpcText("sched0.e"), "10:00");
    EXPECT_FALSE(Windows->NpcText("nodata"));
    // A battle of the player's guild in the list does not fill the own frame by itself.
    EXPECT_FALSE(Windows->NpcText("own.n1"));
    Click(Windows->NpcRoot(), "page/day_tomorrow");
    EXPECT_EQ(Asks.back(), "schedule 1 0");
    // The buttons carry the days' words in the player's language, also after a switch while the page stands.
    for (const std::string_view language : {"uk", "en"}) {
        ZqLang::Set(language);
        // No frame runs between the switch and this read, so the text must already follow the
        // language.
        EXPECT_EQ(Windows->NpcText("today"), ZqLang::Printf(ZqUiKit::T(W::TextDay), int{Model.Today})) << language;
        const Element* today = Windows->NpcRoot()->FindDeep("day_today");
        ASSERT_NE(today, nullptr);
        // Two null sprites would compare equal below, so the sprite must exist first.
        ASSERT_NE(today->As<CanvasImage>()->GetSprite(), nullptr) << "the sample game letters the day " << language;
        EXPECT_EQ(today->As<CanvasImage>()->GetSprite(),
                  Ui.Skin->Get("lang/" + std::string(language) + "/guild", 1, W::DaySprite(0, Model.Day == 0).Frame))
            << language;
    }
    ZqLang::Set("en");
}

TEST_F(GuildNpcWindowsTest, TheScoreBarSplitsByShareAndTheClockRedrawsOncePerSecond) {
    Windows->OpenNpc();
    // Without a running battle the score page shows its note, as the page board's test sees.
    Model.BattleRunning = true;
    Model.TimeLeft = 360000;
    Windows->SelectNpcTab(2);
    struct Case {
        uint32_t Red, Blue;
        float Width;
        std::string RedText, BlueText;
    };
    // The whole bar is 252 wide. No points at all split it in half, 126, though both shares read
    // 0%; 1 to 2 gives 252 / 3 = 84, with the shares rounded to 33% and 67%.
    for (const Case& c : {Case{0, 0, 126, "0(0%)", "(0%)0"},
                          {5, 0, 252, "5(100%)", "(0%)0"},
                          {0, 5, 0, "0(0%)", "(100%)5"},
                          {1, 2, 84, "1(33%)", "(67%)2"}}) {
        Model.RedScore = c.Red;
        Model.BlueScore = c.Blue;
        Model.Touch();
        EXPECT_EQ(Width("bar_red"), c.Width) << c.Red << ":" << c.Blue;
        EXPECT_EQ(Windows->NpcText("red_score"), c.RedText);
        EXPECT_EQ(Windows->NpcText("blue_score"), c.BlueText);
    }
    // 360000 s are 100 hours: hours do not roll over into days and may take three digits.
    EXPECT_EQ(Windows->NpcText("time"), "100 : 00 : 00");
    const int redraws = Windows->NpcRedraws;
    // Ten ticks take off 2.5 s and leave 359997.5, which counts as 359997. The shown second
    // changes three times, so seven of the ticks must redraw nothing.
    for (int i = 0; i < 10; ++i)
        Windows->Tick(0.25f);
    EXPECT_EQ(Windows->NpcRedraws, redraws + 3) << "whole seconds 359999, 359998 and 359997";
    EXPECT_EQ(Windows->NpcText("time"), "99 : 59 : 57");
    // A tick longer than the time left stops at zero and does not go negative.
    Windows->Tick(1e6f);
    EXPECT_EQ(Windows->NpcText("time"), "00 : 00 : 00");
    EXPECT_EQ(Model.TimeLeft, 0);
}

TEST_F(GuildNpcWindowsTest, TheNameBoxAnswersOnceAndCancelNever) {
    std::vector<std::string> names;
    Windows->AskName(1291, 16, [&](const std::string& name) { names.push_back(name); });
    // Asked again while the box is open: the one cancel below must leave both callbacks uncalled.
    Windows->AskName(1291, 16, [&](const std::string& name) { names.push_back("second " + name); });
    Click(Windows->InputRoot(), "cancel_button");
    EXPECT_FALSE(Windows->InputOpen());
    EXPECT_TRUE(names.empty());
    Windows->AskName(1291, 16, [&](const std::string& name) { names.push_back(name); });
    // An empty name is an answer too and reaches the callback, unlike a cancel.
    EXPECT_TRUE(Windows->SubmitName(""));
    EXPECT_EQ(names, (std::vector<std::string>{""}));
    // The answer before closed the box, so a late one is refused and calls nothing.
    EXPECT_FALSE(Windows->SubmitName("late")) << "no box";
    Windows->Destroy();
    EXPECT_FALSE(Windows->RankOpen());
}

}  // namespace
}  // namespace zq
