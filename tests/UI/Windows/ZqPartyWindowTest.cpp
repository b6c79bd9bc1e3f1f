// The party window on a canvas of its own with the sample game's layouts: panels by member, the leader's buttons,
// the count and lock texts, the loot buttons, the effect rows and clicks that reach the requests.
#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
#include "Game/Party/ZqPartyExtras.h"
#include "Platform/Files.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Common/ZqWindowFrame.h"
#include "UI/Windows/Party/ZqPartyWindow.h"

namespace zq {
namespace {

// The player's own serial. The window makes panels for the others only, so this one must not turn
// up in MemberSerial.
constexpr uint32_t Self = 100;

// Runs the window on a data folder filled by the constructor. Each request is written to Asked as
// a short text, so a test can check which requests were made, for whom and in what order.
class PartyWindowTest : public testing::Test {
protected:
    PartyWindowTest() {
        // The layouts have to be in the folder before the frame and the member panels are built
        // from them.
        for (const char* cls : {"CGUIPartyWindow", "CGUIPartyMemberInfo"}) {
            const std::string file = std::string(cls) + ".json";
            Ui.Data.Write(Path("ui") / file, Files::ReadText(SampleGameFolder() / "ZqData" / "ui" / file));
        }
        // Short texts of the test's own take the place of the game's, so the expected strings are
        // known exactly. 998 and 999 are formats: three members make "Party 3/8 of 8".
        Ui.Data.Write("texts.json", R"({"990": "Lead", "991": "Kick", "992": "Leave", "993": "Lock",
            "994": "Unlock", "995": "Free", "996": "Turns", "997": "Leader", "998": "Alone %d/%d",
            "999": "Party %d/%d of %d"})");
        Model.SelfSerial = Self;
        Frame = ZqWindowFrame::Make(*Ui.Ui, "CGUIPartyWindow", Ui.Ui->Screen, ZqPartyWindow::PanelSize, "", {});
        Frame->SetVisible(true);
        Frame->SetPos({0, 129});
        // The window works on the frame, the model and the extras without owning them. They are
        // declared before it and so outlive it.
        Window = std::make_unique<ZqPartyWindow>(
            *Frame, Model, &Extras,
            ZqPartyWindow::Requests{.Kick = [this](uint32_t s) { Asked.push_back("kick " + std::to_string(s)); },
                                    .Succession = [this](uint32_t s) { Asked.push_back("lead " + std::to_string(s)); },
                                    .Leave = [this] { Asked.push_back("leave"); },
                                    .LockToggle = [this] { Asked.push_back("lock"); },
                                    .LootMode = [this](int m) { Asked.push_back("loot " + std::to_string(m)); },
                                    .ShowTip = Quiet{},
                                    .HideTip = Quiet{},
                                    .PartyMemberHook = Quiet{}});
    }
    /// A party of these serials, in list order, led by `boss`.
    void Party(std::vector<uint32_t> serials, uint32_t boss, uint8_t loot = 0) {
        // Every call replaces the whole party, so one test can go through several parties in turn.
        Model.Group.Party.clear();
        for (const uint32_t serial : serials)
            Model.Group.Party.push_back({.Serial = serial, .Name = "M" + std::to_string(serial), .Level = 7});
        Model.Group.PartyBoss = boss;
        Model.Group.PartyLootMode = loot;
        // Changing the model does not redraw the window; RefreshParty does. The frame after it
        // settles the layout, so that the rectangles read for clicks are up to date.
        Window->RefreshParty();
        Ui.Frame();
    }
    // ScreenRect counts y from the bottom of the screen and ClickAt from the top, so y is turned
    // over: a centre at 700 on a 720-pixel screen is clicked at 20.
    Vec2 Middle(const Element& rect) const {
        const Rect screen = rect.ScreenRect();
        const Vec2 centre = screen.Center();
        return {centre.x, float(Ui.Canvases.ScreenSize().y) - centre.y};
    }
    // HasRect is asked first so that a copy the layout lacks counts as not shown instead of being
    // looked up.
    bool Shown(ZqUiWindow& window, std::string_view id, int copy = 0) {
        return window.HasRect(id, copy) && window.Rect(id, copy).IsActive();
    }

    ConsoleCapture _console;
    UiFixture Ui{{1280, 720}};
    Step3Model Model{[] { return int64_t(0); }};
    ZqPartyExtras Extras;
    std::unique_ptr<ZqUiWindow> Frame;
    std::unique_ptr<ZqPartyWindow> Window;
    std::vector<std::string> Asked;
};

TEST_F(PartyWindowTest, PanelsFollowTheMembersWhereverThePlayerStands) {
    struct Case {
        std::vector<uint32_t> Party;
        int Panels;
        float Height;
        std::string Count;
    };
    const Case cases[] = {
        {{Self, 2, 3}, 2, 175, "Party 3/8 of 8"},
        {{1, 2, 3, Self, 5, 6, 7, 8}, 7, 455, "Party 8/8 of 8"},
        {{}, 0, 63, "Alone 1/8"},
    };
    // The frame is 63 units high and grows by 56 for each other member: 63 + 2 * 56 = 175, and 63
    // + 7 * 56 = 455.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Count);
        // The first serial leads. In the second case that is not the player, and the empty party
        // has leader 0.
        Party(c.Party, c.Party.empty() ? 0 : c.Party.front());
        EXPECT_EQ(Window->PanelsShown, c.Panels);
        EXPECT_EQ(Frame->Size().y, c.Height);
        EXPECT_EQ(Window->CountShown, c.Count);
        for (int k = 0; k < ZqPartyWindow::Panels; ++k)
            EXPECT_EQ(Window->Panel(k).Visible(), k < c.Panels) << k;
        EXPECT_EQ(std::ranges::count(Window->MemberSerial, Self), 0);
        // The lock button keeps its place 31 units above the frame's lower edge, so it moves down
        // as panels are added, to 144 at a height of 175.
        EXPECT_EQ(Frame->Rect("lock_button").Layout().Position.y, -(c.Height - 31));
    }
    // This looks at the state left by the last case, the empty party, so that case has to stay
    // last.
    EXPECT_FALSE(Shown(*Frame, "loot_mode", 0)) << "no loot buttons outside a party";
}

TEST_F(PartyWindowTest, TheLeaderKicksAndHandsOverByPanelAndLocks) {
    // The player is first in the list and gets no panel, so panel 0 is member 2 and panel 1 is
    // member 3. A panel's number is therefore not the place in the party.
    Party({Self, 2, 3}, Self, 1);
    ZqUiWindow& second = Window->Panel(1);
    EXPECT_TRUE(Shown(second, "kick_button"));
    EXPECT_EQ(second.Text("name", "M3").Text(), "M3");
    Ui.ClickAt(Middle(second.Rect("kick_button")));
    Ui.ClickAt(Middle(Window->Panel(0).Rect("leader_change_button")));
    Ui.ClickAt(Middle(Frame->Rect("lock_button")));
    Ui.ClickAt(Middle(Frame->Rect("loot_mode", 2)));
    EXPECT_EQ(Asked, (std::vector<std::string>{"kick 3", "lead 2", "lock", "loot 2"}));
    // The press on the button only sent a request. The model has not changed, so the text still
    // says Lock.
    EXPECT_EQ(Window->LockShown, "Lock");
    for (int b = 0; b < 3; ++b)
        EXPECT_TRUE(Shown(*Frame, "loot_mode", b)) << b;
    // Button b uses frame 8 + 2 * b and one more when its mode is the current one. With mode 1
    // that gives 8, 10 + 1 = 11 and 12.
    EXPECT_EQ(Window->LootFramesShown, (std::array<int, 3>{8, 11, 12})) << "the current mode is lit";
}

TEST_F(PartyWindowTest, AMemberSeesNoLeaderButtonsAndLeaves) {
    // The player stands in the middle of the list, so member 2, the leader, has panel 0 and member
    // 3 has panel 1.
    Party({2, Self, 3}, 2, 2);
    ZqUiWindow& boss = Window->Panel(0);
    EXPECT_FALSE(Shown(boss, "kick_button"));
    EXPECT_FALSE(Shown(boss, "leader_change_button"));
    EXPECT_NE(boss.Text("name", "M2").Style().Tint, Window->Panel(1).Text("name", "M3").Style().Tint)
        << "the leader's name has its own colour";
    EXPECT_TRUE(Shown(*Frame, "loot_mode", 0));
    EXPECT_FALSE(Shown(*Frame, "loot_mode", 1));
    // A member has one loot button instead of three, and it takes the lit frame of the current
    // mode: for mode 2 that is 13.
    EXPECT_EQ(Window->LootFramesShown[0], 9 + 2 * 2) << "the member's button shows the current mode";
    Ui.ClickAt(Middle(Frame->Rect("loot_mode", 0)));
    // The same button has two roles: it locks the party for the leader and leaves it for a member.
    Ui.ClickAt(Middle(Frame->Rect("lock_button")));
    EXPECT_EQ(Asked, (std::vector<std::string>{"leave"})) << "a member cannot choose the loot mode";
    EXPECT_EQ(Window->LockShown, "Leave");
    // A kick press on a panel whose member left since the refresh asks nothing.
    Window->MemberSerial.fill(0);
    Ui.ClickAt(Middle(boss.Rect("kick_button")));
    EXPECT_EQ(Asked.size(), 1u);
}

TEST_F(PartyWindowTest, EachEffectRowHoldsEightIcons) {
    // Ten different effects on one member, two more than a row holds. They are added before Party,
    // whose refresh reads them.
    for (uint16_t i = 0; i < 10; ++i)
        Extras.OnEffect(2, true, static_cast<uint16_t>(1 << 12 | i), 1);
    Party({Self, 2}, Self);
    ZqUiWindow& panel = Window->Panel(0);
    int shown = 0;
    for (int copy = 0; copy < ZqPartyWindow::IconsPerRow; ++copy)
        shown += Shown(panel, "effect_icons_row0", copy) ? 1 : 0;
    EXPECT_EQ(shown, 8);
    // Copies are numbered from 0, so number 8 would be a ninth icon.
    EXPECT_FALSE(panel.HasRect("effect_icons_row0", 8));
    Extras.Effects.clear();
    Window->RefreshParty();
    EXPECT_FALSE(Shown(panel, "effect_icons_row0", 0)) << "gone effects hide their icons";
}

}  // namespace
}  // namespace zq
