// The guild window on the sample game's layout, skin and texts: the join board, the header and tabs by membership,
// the roster, the case and its vote, the applicants and the case proposals, driven by clicks where a player clicks.
#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Game/Guild/ZqGuildBoard.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Guild/ZqGuildPaint.h"
#include "UI/Windows/Guild/ZqGuildWindow.h"

namespace zq {
namespace {

// The player's serial. Guild gives the other members 1, 2, 3 and so on, and the applicants start
// at 200, so 100 clashes with neither while a test guild has at most 100 members.
constexpr uint32_t Self = 100;

std::string T(int32_t id) {
    return ZqStep3Data::Text(id);
}

// Runs the guild window inside a real frame over a ZqGuildBoard filled by hand. A test changes
// Board, calls Touch to mark the change and Redraw to have the window take it up. Whatever the
// window would ask of the server lands in Asked as a line of text, so one comparison checks the
// kind of request, its arguments and the order.
class GuildWindowTest : public testing::Test {
protected:
    GuildWindowTest() {
        // The frame comes first because the window is built into it and fills the elements its
        // layout provides.
        Frame = ZqWindowFrame::Make(*Ui.Ui, "CGUIGuildWindow", Ui.Ui->Screen, {320, 571}, "", {});
        Frame->SetVisible(true);
        Window = std::make_unique<ZqGuildWindow>(*Ui.Ui, *Frame, Ui.Ui->Screen);
        // A null board stands for a player with no guild data at all; HasBoard switches it on in
        // the middle of a test.
        Window->Board = [this] { return HasBoard ? &Board : nullptr; };
        Window->Currency = [] { return std::string("Rizazi"); };
        Window->Apply = [this](const std::string& name) { Asked.push_back("apply " + name); };
        Window->CancelApply = [this] { Asked.push_back("cancel apply"); };
        Window->Leave = [this] { Asked.push_back("leave"); };
        Window->CancelCase = [this] { Asked.push_back("cancel case"); };
        Window->Vote = [this](bool agree) { Asked.push_back(agree ? "agree" : "disagree"); };
        // The serials follow the verb in the order the window hands them over, as in "accept 200
        // 211".
        Window->Accept = [this](bool accept, const std::vector<uint32_t>& serials) {
            std::string line = accept ? "accept" : "reject";
            for (const uint32_t serial : serials)
                line += " " + std::to_string(serial);
            Asked.push_back(line);
        };
        Window->Suggest = [this](int32_t mode, uint32_t target, uint32_t v1, uint32_t v2) {
            // Reads as mode, target and two values. The values are printed as int, which holds up
            // to 2147483647; the largest one used here is 1000000000.
            Asked.push_back(ZqLang::Printf("case %d %d %d %d", mode, int(target), int(v1), int(v2)));
        };
        Board.SelfSerial = Self;
    }
    /// A guild of `count` members (the player first, as master) in state `state`.
    void Guild(uint8_t state, int count = 3) {
        Board.Serial = 7;
        Board.Name = "Wolves";
        Board.Grade = 2;
        Board.State = state;
        Board.Members.clear();
        // Rank falls from count down to 1, so the default order by rank is the order of creation:
        // among 11 members Leda has rank 11, M1 has 10 and M10 has 1. Code 5 makes the player the
        // master, whose name the header shows as leader.
        for (int i = 0; i < count; ++i) {
            const auto serial = static_cast<uint32_t>(i == 0 ? Self : i);
            Board.Members.push_back({.Serial = serial,
                                     .Name = i == 0 ? "Leda" : "M" + std::to_string(i),
                                     .Code = static_cast<uint8_t>(i == 0 ? 5 : 2),
                                     .Level = static_cast<uint8_t>(10 + i),
                                     .Pvp = static_cast<uint32_t>(1000 * i),
                                     .Rank = static_cast<uint8_t>(count - i)});
        }
        Board.SortMembers();
        Board.Touch();
        Redraw();
    }
    void Redraw() {
        Window->Refresh();
        Ui.Frame();
    }
    void Open() {
        Window->Opened();
        Ui.Frame();
    }
    // Clicks the middle of the named element with y turned over, as ClickAt counts from the top,
    // then redraws so that the next check sees the result. An element the current page lacks fails
    // the ASSERT, and no click is made.
    void Click(std::string_view name) {
        Ui.Frame();
        Element* element = Window->Named(name);
        ASSERT_TRUE(element) << name;
        const Rect screen = element->ScreenRect();
        const Vec2 centre = screen.Center();
        Ui.ClickAt({centre.x, float(Ui.Canvases.ScreenSize().y) - centre.y});
        // The guild tick refreshes the window every frame.
        Redraw();
    }
    std::string Shown(std::string_view name) const { return Window->Shown(name).value_or("<none>"); }
    // Null both when the page has no such element and when the element is not an input field.
    InputField* Field(std::string_view name) const {
        Element* element = Window->Named(name);
        return element ? element->Get<InputField>() : nullptr;
    }
    bool Enabled(std::string_view name) const { return ZqUiKit::Enabled(Window->Named(name)); }

    // The first member, so it captures from before the canvas is built until after everything else
    // is gone.
    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}, SampleGameFolder()};
    ZqGuildBoard Board;
    bool HasBoard = true;
    // Declared before Window, which refers to it and so must be destroyed first.
    std::unique_ptr<ZqUiWindow> Frame;
    std::unique_ptr<ZqGuildWindow> Window;
    std::vector<std::string> Asked;
};

TEST_F(GuildWindowTest, OutsideAGuildTheJoinBoardAppliesAndWithdraws) {
    HasBoard = false;
    Open();
    EXPECT_FALSE(Window->IsShown("tab_general"));
    EXPECT_EQ(Shown("value_name"), "");
    EXPECT_EQ(Shown("join_title"), T(1307));
    EXPECT_EQ(Shown("join_message"), T(1308));
    // The emblem's image stays in the tree and is disabled, since the header is laid out with or
    // without a guild.
    EXPECT_FALSE(Window->Named("emblem_back")->As<CanvasImage>()->Enabled());
    Click("join_apply");
    EXPECT_TRUE(Asked.empty()) << "an empty name applies to nothing";
    Field("join_name")->SetText("Wolves");
    Click("join_apply");
    EXPECT_EQ(Asked, std::vector<std::string>{"apply Wolves"});

    HasBoard = true;
    // State 1 is an application that waits for its answer: the same board now names the guild
    // applied to and offers only to withdraw.
    Board.State = 1;
    Board.Name = "Wolves";
    Board.Touch();
    Redraw();
    EXPECT_EQ(Shown("join_title"), T(1310));
    EXPECT_EQ(Shown("join_message"), ZqLang::Printf(T(1311), "Wolves"));
    EXPECT_FALSE(Window->Named("join_name")) << "no name field while applied";
    Click("join_cancel");
    EXPECT_EQ(Asked.back(), "cancel apply");
}

TEST_F(GuildWindowTest, TheTabsFollowTheMembership) {
    Guild(2);
    Open();
    EXPECT_EQ(Window->Tab(), ZqGuildWindow::General);
    EXPECT_EQ(Shown("value_name"), "Wolves");
    EXPECT_EQ(Shown("value_leader"), "Leda");
    EXPECT_TRUE(Window->IsShown("tab_management"));
    // The management tab is shown to a plain member too, but a click on it changes nothing.
    Click("tab_management");
    EXPECT_EQ(Window->Tab(), ZqGuildWindow::General) << "a member of state 2 has no management tab";

    Board.State = 4;
    Board.Touch();
    Redraw();
    Click("tab_management");
    EXPECT_EQ(Window->Tab(), ZqGuildWindow::Management);
    EXPECT_EQ(Shown("menu_0"), T(1363));
    // The window stands on a tab the player has just lost, so the redraw itself must move it back
    // to the general tab and its menu, with no click.
    Board.State = 2;
    Board.Touch();
    Redraw();
    EXPECT_EQ(Window->Tab(), ZqGuildWindow::General) << "a drop to state 2 closes the management tab";
    EXPECT_EQ(Window->Page(), ZqGuildWindow::Menu);

    // Until the data comes the window cannot know the player's rank. It keeps both tabs open
    // rather than lock out a senior, and leaves the leader blank because there are no members to
    // find one among.
    Board.State = ZqGuildBoard::NotDownloaded;
    Board.Members.clear();
    Board.Name.clear();
    Board.Touch();
    Redraw();
    EXPECT_TRUE(Window->IsShown("tab_general"));
    EXPECT_EQ(Shown("value_leader"), "") << "no master, no leader's name";
    Click("tab_management");
    EXPECT_EQ(Window->Tab(), ZqGuildWindow::Management) << "a guild whose data has not come counts as senior";

    // After leaving, the board still exists but the window shows the same join board as with no
    // board at all.
    Board.LeaveGuild();
    Board.Touch();
    Redraw();
    EXPECT_EQ(Window->Tab(), ZqGuildWindow::NoTab);
    EXPECT_EQ(Shown("join_title"), T(1307));
}

TEST_F(GuildWindowTest, EmblemLayersCutTheirCellAndTakeTheCodesTint) {
    CanvasImage& image = *Window->Named("emblem_back")->As<CanvasImage>();
    struct Case {
        uint32_t Code;
        bool Shown;
        Color Tint;
    };
    // The high 16 bits are the icon and the low 16 the tint, five bits red, six green and five
    // blue: 0x000507E0 is icon 5 in full green. The sheet of 256 by 192 holds four columns and
    // three rows of 64, so icon 11 (0x000B) is the last and icon 12 falls into a row that does not
    // exist. 0xFFFFFFFF shows no layer either.
    const Case cases[] = {
        {0xFFFFFFFF, false, {}},          {0x0000F800, true, {1, 0, 0, 1}}, {0x000507E0, true, {0, 1, 0, 1}},
        {0x000B001F, true, {0, 0, 1, 1}}, {0x000C001F, false, {}},  // row 3 of a sheet three rows high
    };
    ASSERT_EQ(Ui.Ui->Skin.Size(24, 0, 0), Vec2(256, 192));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        ZqGuildWindow::EmblemLayer(*Ui.Ui, image, 0, c.Code);
        EXPECT_EQ(image.Enabled(), c.Shown);
        if (c.Shown) EXPECT_EQ(image.Tint(), c.Tint);
    }
    // 5 % 4 = 1 and 5 / 4 = 1, so the cell starts 64 across and 64 down.
    ZqGuildWindow::EmblemLayer(*Ui.Ui, image, 0, 5u << 16);
    EXPECT_EQ(image.GetSprite(), Ui.Ui->Skin.Sub(24, 0, 0, 64, 64, 64, 64)) << "icon 5 is column 1, row 1";
}

TEST_F(GuildWindowTest, TheRosterPagesSortsAndSearches) {
    // Eleven members at ten rows a page leave one on the second page, so M10, the lowest in rank,
    // stands there alone.
    Guild(2, 11);
    Open();
    Click("menu_0");
    EXPECT_EQ(Shown("page_title"), T(1357));
    EXPECT_EQ(Shown("roster_name_0"), "Leda") << "sorted by rank, highest first";
    EXPECT_EQ(Shown("roster_cp_1"), "1,000");
    EXPECT_EQ(Shown("roster_level_0"), "10");
    Board.RosterPage = 5;
    Board.Touch();
    Redraw();
    EXPECT_EQ(Shown("roster_name_0"), "M10") << "a page past the end shows the last";
    EXPECT_FALSE(Window->Named("roster_name_1"));

    // The first click on a column sorts it upward and the second turns it over; the arrow's sprite
    // follows. Names sort as text, so M10 comes between M1 and M2, and M9 is the one that leads
    // the downward order.
    Click("head_0");
    EXPECT_EQ(Board.SortColumn, 0);
    EXPECT_TRUE(Board.SortAscending);
    EXPECT_EQ(Shown("roster_name_0"), "Leda");
    EXPECT_EQ(Window->Named("sort_arrow")->As<CanvasImage>()->GetSprite(), Ui.Ui->Skin.Get({1, 0, 14}));
    Click("head_0");
    EXPECT_FALSE(Board.SortAscending);
    EXPECT_EQ(Shown("roster_name_0"), "M9");
    EXPECT_EQ(Window->Named("sort_arrow")->As<CanvasImage>()->GetSprite(), Ui.Ui->Skin.Get({1, 0, 13}));

    Field("search_name")->SetText("m1");
    // Nothing matches "m1", so the page does not move.
    Click("search_button");
    EXPECT_EQ(Board.RosterPage, 0) << "the search matches letter case";
    Field("search_name")->SetText("Leda");
    // In the downward order by name Leda is last, at index 10, and 10 / 10 = 1 is the page the
    // search must turn to.
    Click("search_button");
    EXPECT_EQ(Board.RosterPage, 1);
    EXPECT_EQ(Shown("roster_name_0"), "Leda");
}

TEST_F(GuildWindowTest, TheCasePageDrawsTheVoteAndItsButtons) {
    Guild(4);
    // M1 proposed it, so the player may vote but not withdraw it.
    Board.Vote = ZqGuildBoard::Case{.Key = 9,
                                    .Suggester = 1,
                                    .Obj1 = 1500,
                                    .Obj2 = 20,
                                    .SuggesterName = "M1",
                                    .Login = 3,
                                    .Total = 5,
                                    .Appr = 1,
                                    .Oppo = 3,
                                    .Mode = 6};
    Board.Touch();
    Open();
    Click("menu_2");
    EXPECT_EQ(Shown("case_text"), ZqGuildPaint::CaseText(*Board.Vote, "Rizazi"));
    // One line for the proposal and one for each amount that is not zero, here 1500 and 20.
    EXPECT_EQ(ZqGuildPaint::Lines(Shown("case_text")), 3);
    EXPECT_EQ(Shown("seniors_online"), ZqLang::Printf(T(1318), 3, 5));
    // The whole bar is 270 wide. One vote of four takes 270 / 4 = 67.5, rounded to 68, and the
    // disagreeing side gets the rest, 270 - 68 = 202.
    EXPECT_EQ(Window->Named("agree_bar")->RectSize().x, 68) << "67.5 goes to the even neighbour";
    EXPECT_EQ(Window->Named("disagree_bar")->RectSize().x, 202);
    Click("vote_yes");
    EXPECT_EQ(Asked, std::vector<std::string>{"agree"});
    EXPECT_FALSE(Window->Named("vote_end"));

    // With the player as proposer the vote buttons give way to the withdrawal. Three votes to none
    // fill the bar, and the other side is then left out rather than drawn with no width.
    Board.Vote->Suggester = Self;
    Board.Vote->Appr = 3;
    Board.Vote->Oppo = 0;
    Board.Touch();
    Redraw();
    EXPECT_FALSE(Window->Named("vote_yes")) << "the proposer only withdraws";
    EXPECT_FALSE(Window->Named("disagree_bar"));
    EXPECT_EQ(Window->Named("agree_bar")->RectSize().x, 270);
    Click("vote_end");
    EXPECT_EQ(Asked.back(), "cancel case");

    // The player is still the proposer here, so it is the state alone that takes the withdrawal
    // away.
    Board.State = 2;
    Board.Touch();
    Redraw();
    EXPECT_FALSE(Window->Named("vote_yes"));
    EXPECT_FALSE(Window->Named("vote_end")) << "a plain member does not vote";
}

TEST_F(GuildWindowTest, AgreeBarsAndCaseLinesFollowTheirRules) {
    // Halves go to the even neighbour: 67.5 gives 68, but 202.5 gives 202 and 22.5 gives 22. Other
    // fractions round to the nearest, so 270 / 8 = 33.75 gives 34.
    const std::tuple<int, int, float> bars[] = {{1, 1, 135}, {1, 7, 34}, {1, 3, 68}, {3, 1, 202}, {1, 11, 22}};
    for (const auto& [agree, disagree, width] : bars)
        EXPECT_EQ(ZqGuildPaint::AgreeWidth(agree, disagree), width) << agree << "/" << disagree;
    ZqGuildBoard::Case vote{.SuggesterName = "M1", .Mode = 6};
    const std::tuple<uint32_t, uint32_t, int> amounts[] = {{1500, 20, 3}, {1500, 0, 2}, {0, 0, 1}};
    for (const auto& [race, gold, lines] : amounts) {
        vote.Obj1 = race;
        vote.Obj2 = gold;
        EXPECT_EQ(ZqGuildPaint::Lines(ZqGuildPaint::CaseText(vote, "Rizazi")), lines) << race << " " << gold;
    }
}

TEST_F(GuildWindowTest, TickedApplicantsOfEveryPageAreAnsweredTogether) {
    Guild(3);
    for (uint32_t i = 0; i < 12; ++i)
        Board.Appliers.push_back({.Serial = 200 + i, .Pvp = 1234, .Name = "A" + std::to_string(i), .Level = 30});
    Board.Touch();
    Open();
    Click("tab_management");
    Click("menu_0");
    EXPECT_EQ(Shown("applicant_cp_0"), "1,234");
    EXPECT_FALSE(Enabled("accept_confirm")) << "nothing ticked";
    // The second page's row 1 is applicant 10 + 1 = 11, with serial 211. It is ticked first and
    // the page then turned back, so the tick has to outlive the rows that drew it.
    Board.ApplierPage = 1;
    Board.Touch();
    Redraw();
    Click("applicant_1");
    Board.ApplierPage = 0;
    Board.Touch();
    Redraw();
    Click("applicant_0");
    EXPECT_TRUE(Enabled("accept_confirm"));
    Click("accept_confirm");
    // The serials go out in the order of the list, not in the order of the ticks.
    EXPECT_EQ(Asked, std::vector<std::string>{"accept 200 211"});
    Board.Waiting = true;
    Click("accept_deny");
    EXPECT_EQ(Asked.size(), 1u) << "nothing while a request waits";
}

TEST_F(GuildWindowTest, ProposalsOfferTheirTypesAndCheckTheirInputs) {
    Guild(5, 9);
    // Set after Guild, which gives the guild grade 2.
    Board.Grade = 1;
    Board.Rizazi = 2.5e9;
    Board.Gold = 300;
    Board.Touch();
    Open();
    Click("tab_management");
    Click("menu_1");
    EXPECT_EQ(Window->OfferedTypes(), (std::vector<int>{2, 6})) << "a guild of grade 1 elects no leader";
    // No Touch is needed, as the offered types are worked out from the board at the call and not
    // from the last drawing.
    Board.Grade = 2;
    EXPECT_EQ(Window->OfferedTypes(), (std::vector<int>{2, 6, 7}));
    ASSERT_TRUE(Window->Named("type_choice"));
    Window->SetCaseType(6);
    // The funds would cover 2500000000, but one proposal is held to 1000000000. The gold below is
    // held to the 300 the guild has.
    Field("case_rizazi")->SetText("3000000000");
    EXPECT_EQ(Field("case_rizazi")->Text(), "1000000000");
    Field("case_gold")->SetText("999");
    EXPECT_EQ(Field("case_gold")->Text(), "300");
    EXPECT_EQ(Shown("funds_rizazi"), "2,500,000,000");
    // A lone minus can stand in the field while typing, so it is the OK button that has to refuse
    // it. The page stays open for a correction.
    Field("case_gold")->SetText("-");
    Click("case_ok");
    EXPECT_TRUE(Asked.empty()) << "a text that is no amount is refused";
    Field("case_gold")->SetText("");
    Click("case_ok");
    EXPECT_EQ(Asked, std::vector<std::string>{"case 6 0 1000000000 0"}) << "an empty field is 0";
    // A proposal that was sent leads back to the menu, which is why the next step opens the page
    // again.
    EXPECT_EQ(Window->Page(), ZqGuildWindow::Menu);

    Click("menu_1");
    Window->SetCaseType(2);
    EXPECT_FALSE(Enabled("case_ok"));
    EXPECT_TRUE(Window->Named("kick_member"));
    // Clicked although it is disabled, to show that the press itself is stopped and not merely
    // drawn grey.
    Click("case_ok");
    EXPECT_EQ(Asked.size(), 1u) << "no member picked";
}

TEST_F(GuildWindowTest, TheLeaderPickFollowsItsMemberAndNotItsRow) {
    Guild(5, 9);
    Open();
    Click("tab_management");
    Click("menu_1");
    Window->SetCaseType(7);
    // The rows follow the rank, so row 6 is M6 with Leda at row 0.
    EXPECT_EQ(Shown("nominee_name_6"), "M6");
    EXPECT_FALSE(Window->Named("nominee_name_0") == nullptr);
    Click("nominee_2");
    const uint32_t picked = Window->NomineeSerial();
    // The pick is kept as a serial. Once M1 is gone the picked member moves from row 2 to row 1,
    // and a pick kept as a row would then name the next member.
    ASSERT_TRUE(Board.Find(picked));
    EXPECT_EQ(Board.Find(picked)->Name, Shown("nominee_name_2"));
    // A member ahead of the pick leaves: the rows move up, the pick stays with its member.
    std::erase_if(Board.Members, [](const ZqGuildBoard::Member& m) { return m.Name == "M1"; });
    Board.Touch();
    Redraw();
    EXPECT_EQ(Window->NomineeSerial(), picked);
    Click("case_ok");
    EXPECT_EQ(Asked, std::vector<std::string>{ZqLang::Printf("case 7 %d 0 0", int(picked))});
}

TEST_F(GuildWindowTest, LeavingAsksFirst) {
    Guild(2);
    Open();
    Click("menu_6");
    EXPECT_EQ(Shown("leave_question"), T(1333));
    // The page's own yes only raises a message box; the request goes out when that box is
    // confirmed.
    Click("leave_yes");
    EXPECT_TRUE(Asked.empty());
    ASSERT_TRUE(ZqUiKit::LastMessage && ZqUiKit::LastMessage->Open());
    EXPECT_EQ(ZqUiKit::LastMessage->Text, T(1671));
    ZqUiKit::LastMessage->PressOk();
    EXPECT_EQ(Asked, std::vector<std::string>{"leave"});
}

TEST_F(GuildWindowTest, EveryTextAndSpriteTheWindowNamesExists) {
    for (const int32_t id :
         {1350, 1351, 1352, 1354, 1355, 1356, 2420, 1357, 1359, 1358, 2602, 1360, 1361, 1362, 2991, 1363, 1364, 1365,
          1307, 1308, 1309, 1310, 1311, 1312, 1313, 1026, 902,  420,  1025, 2412, 1670, 1669, 1668, 1317, 1318, 1321,
          1324, 1325, 1327, 1328, 1315, 1316, 1462, 1332, 1333, 1671, 2416, 1412, 1334, 1341, 1342, 1343, 1345, 1346,
          1347, 2419, 1029, 1335, 1336, 1337, 1329, 967,  1520, 2391, 2392, 2393, 861,  862,  104,  105})
        EXPECT_FALSE(T(id).empty()) << id;
    for (const ZqSpriteRef ref : {ZqSpriteRef{23, 0, 1},
                                  {23, 1, 0},
                                  {23, 1, 1},
                                  {24, 0, 0},
                                  {24, 0, 1},
                                  {1, 0, 9},
                                  {1, 0, 10},
                                  {1, 0, 13},
                                  {1, 0, 14},
                                  {1, 7, 10},
                                  {1, 7, 11},
                                  {1, 9, 2},
                                  {1, 9, 3}})
        EXPECT_TRUE(Ui.Ui->Skin.Get(ref)) << ref.ToString();
    for (int set = 0; set < 3; ++set) {
        // Each set takes four frames in a row, so the sets start at frames 0, 4 and 8, and the
        // first three frames of each are checked.
        for (int f = 0; f < 3; ++f)
            EXPECT_GT(Ui.Ui->SpriteSize({1, 1, 4 * set + f}).x, 40) << set << " " << f;
    }
    // These elements come from the frame's layout; the window finds them by name, so a renamed one
    // would leave its header or tabs without a place.
    for (const std::string_view id : {"tab_general", "tab_management", "emblem", "content", "label_name", "value_name",
                                      "label_grade", "value_grade", "label_leader", "value_leader"})
        EXPECT_TRUE(Frame->Has(id)) << id;
}

}  // namespace
}  // namespace zq
