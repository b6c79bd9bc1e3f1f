// The buddy list of a login: the list as the server sends it, the add rules, the answers and notices, and the
// window's tabs, pick and buttons.
#include <gtest/gtest.h>

#include "App/Features/BuddiesFeature.h"
#include "App/Features/GuildBoardFeature.h"
#include "App/Features/SocialFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BuddyRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/App/HudLoginTest.h"
#include "Support/Game/GameData.h"
#include "Support/UI/Quiet.h"
#include "Support/UI/UiFixture.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Buddy/ZqBuddyWindow.h"

namespace zq {
namespace {

// The map and region bytes exist only for a buddy who is online, so records differ in length. Ann
// online takes 1 + 3 + 4 + 1 + 2 = 11 bytes, Bo offline 1 + 2 + 4 + 1 = 8.
Bytes Record(std::string_view name, uint32_t serial, bool online, uint8_t map = 0) {
    ByteWriter out;
    out.U8(static_cast<uint8_t>(name.size())).FixedText(name, name.size()).U32(serial).U8(online ? 1 : 0);
    if (online) out.U8(map).U8(9);
    return out.Take();
}

// The leading length covers the count byte and the records. `cut` lowers only that stated length
// and leaves the bytes in place, which shows that the parser goes by the length and not by the end
// of the buffer.
Bytes List(uint8_t count, std::initializer_list<Bytes> records, int cut = 0) {
    ByteWriter body;
    for (const Bytes& record : records)
        body.Append(record);
    ByteWriter out;
    out.U16(static_cast<uint16_t>(body.Size() + 1 - cut)).U8(count).Append(body.View());
    return out.Take();
}

template <WireRecord T>
Bytes Body(const T& record) {
    const auto bytes = EncodeRecord(record);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes LoggedIn(uint32_t serial) {
    return Body(buddy_login_inform{.dwSerial = serial, .byMapCode = 3, .byRegion = 1});
}

Bytes LoggedOff(uint32_t serial) {
    return Body(_buddy_off_reged_player_inform_zocl{.dwSerial = serial});
}

TEST(BuddyList, ReadsTheRecordsThatFit) {
    std::map<uint32_t, ZqBuddyList::State> states;
    // States 19 + 1 = 20 bytes for the two records.
    const Bytes both = List(2, {Record("Ann", 5, true, 3), Record("Bo", 6, false)});
    EXPECT_EQ(ZqBuddyList::Parse(both, &states), (std::vector<ZqBuddyList::Entry>{{"Ann", 5}, {"Bo", 6}}));
    EXPECT_EQ(states[5], (ZqBuddyList::State{true, 3, 9}));
    EXPECT_EQ(states[6], ZqBuddyList::State{});
    // Damaged lists are read as far as whole records go. With a cut of 1 the last byte of Bo falls
    // outside and Ann alone remains. With a cut of 2 Ann says she is online but her map and region
    // are out of reach, so she is dropped too. In the fourth case the length promises a count byte
    // that is not there.
    const struct {
        Bytes Body;
        size_t Read;
    } cases[] = {
        {List(5, {Record("Ann", 5, true), Record("Bo", 6, false)}), 2},     // more stated than present
        {List(2, {Record("Ann", 5, true), Record("Bo", 6, false)}, 1), 1},  // the stated length cuts the second
        {List(0, {Record("Ann", 5, true)}), 0},
        {Bytes{1, 0}, 0},
        {List(1, {Record("Ann", 5, true)}, 2), 0},  // an online record without its map
    };
    for (const auto& test : cases) {
        EXPECT_EQ(ZqBuddyList::Parse(test.Body).size(), test.Read);
    }
}

/// One login in the world as Marta (serial 100) with her buddy Ann (serial 5), whose requests are caught.
class BuddiesFeatureTest : public HudLoginTestWith<GameData> {
protected:
    BuddiesFeatureTest() {
        // The login is made with no screen up: the tests that need one put the HUD up themselves.
        Logins.Answers.Screen = nullptr;
        Platform.Write("texts.json", R"({"1370": "no name", "1554": "listed", "1628": "full", "1634": "failed %d",
            "1629": "not online", "2752": "%s in", "2753": "%s out", "1531": "%s asks", "1533": "%s added",
            "1532": "%s refused"})");
        SessionScope& login = Logins.NewLogin();
        login.Session.State = SessionState::InWorld;
        login.Step3.SelfSerial = 100;
        // Keeps the body as a copy, because the view only points into the frame that was passed
        // in.
        login.Step3.Send = [this](const Bytes& frame) {
            const FrameView view = *ZqWire::TryRead(frame);
            _sent.push_back({view.Op, Bytes(view.Body.begin(), view.Body.end())});
            return true;
        };
        // The tick sends the request for the list and the next line answers it. Each test thus
        // begins with one frame in _sent and with Ann, offline, as the only buddy.
        Buddies().TickBuddies();
        Logins.Zone(Op::buddy_download_result_zocl, List(1, {Record("Ann", 5, false)}));
    }
    BuddiesFeature& Buddies() { return Logins.Feature<BuddiesFeature>(); }
    const auto& Lines() { return Logins.Login().Combat.System; }
    // Counts back from the newest frame, with 0 for the last one. `back` must be smaller than the
    // number of frames sent.
    std::string Sent(size_t back = 0) const { return _sent[_sent.size() - 1 - back].Op.ToString(); }

    struct Frame {
        ZqOp Op;
        Bytes Body;
    };
    std::vector<Frame> _sent;
};

TEST_F(BuddiesFeatureTest, TheListIsAskedOnceAndAddingByNameIsTrimmedAndRefusedForDuplicates) {
    ASSERT_EQ(_sent.size(), 1u);
    EXPECT_EQ(Sent(), "(31,3)");
    Buddies().TickBuddies();
    EXPECT_EQ(_sent.size(), 1u) << "once per character";

    // The blanks are trimmed before the name is compared, so this is Ann again, and no request
    // goes out.
    Buddies().BuddyAddByName("  Ann ");
    EXPECT_EQ(Lines().back(), "listed");
    Buddies().BuddyAddByName("   ");
    EXPECT_EQ(Lines().back(), "no name");
    EXPECT_EQ(_sent.size(), 1u);
    Buddies().BuddyAddByName(" ann ");
    ASSERT_EQ(_sent.size(), 2u) << "another case is another name";
    const ByteReader add(_sent.back().Body);
    // 2 bytes of index, 4 of serial and 17 of name. A request by name does not know the first two
    // and fills them with ones.
    EXPECT_EQ(_sent.back().Body.size(), 23u);
    EXPECT_EQ(add.U16At(0), 0xFFFF);
    EXPECT_EQ(add.U32At(2), 0xFFFFFFFFu);
    EXPECT_EQ(add.FixedTextAt(6, 17), "ann");
    EXPECT_EQ(Buddies().BuddyRequests, 1);

    // Fills the list to its limit directly, without messages. The serials start at 10 to keep
    // clear of Ann's 5.
    for (uint32_t serial = 10; Buddies().List.Buddies.size() < ZqBuddyList::MaxBuddies; ++serial)
        Buddies().List.Buddies.push_back({"p" + std::to_string(serial), serial});
    Buddies().BuddyAddByName("Zed");
    EXPECT_EQ(Lines().back(), "full");
}

TEST_F(BuddiesFeatureTest, NoticesAndStatesFollowTheServer) {
    Logins.Zone(Op::buddy_login_inform, LoggedIn(5));
    EXPECT_EQ(Lines().back(), "Ann in");
    EXPECT_EQ(Buddies().List.StateOf(5), (ZqBuddyList::State{true, 3, 1}));
    // Serial 77 is not on the list, so it brings neither a line nor a count, and Notices stays at
    // the 1 from Ann.
    Logins.Zone(Op::buddy_login_inform, LoggedIn(77));
    EXPECT_EQ(Buddies().Notices, 1) << "somebody not listed";
    Logins.Zone(Op::buddy_off_reged_player_inform_zocl, LoggedOff(5));
    EXPECT_EQ(Lines().back(), "Ann out");
    EXPECT_FALSE(Buddies().List.StateOf(5).Online);
    Logins.Zone(Op::buddy_add_fail_zocl, Body(_buddy_add_fail_zocl{.byRetCode = 9}));
    EXPECT_EQ(Lines().back(), "failed 9");
    Logins.Zone(Op::buddy_del_result, Body(buddy_del_result{.dwSerial = 5}));
    EXPECT_TRUE(Buddies().List.Buddies.empty());
}

TEST_F(BuddiesFeatureTest, ABuddyInTheOwnGuildIsToldOfByTheGuildAlone) {
    // Ann is now both a buddy and a guild member. The buddy list keeps her state up to date but
    // leaves it to the guild to announce her.
    Logins.Feature<GuildBoardFeature>().GuildBoard.Members.push_back({.Serial = 5, .Name = "Ann"});
    const size_t before = Lines().size();
    Logins.Zone(Op::buddy_login_inform, LoggedIn(5));
    Logins.Zone(Op::buddy_off_reged_player_inform_zocl, LoggedOff(5));
    EXPECT_EQ(Lines().size(), before) << "no buddy line for a guild member";
    EXPECT_FALSE(Buddies().List.StateOf(5).Online) << "the list still follows";
}

TEST_F(BuddiesFeatureTest, AQuestionIsAnsweredAndAnAcceptedAnswerListsTheNewBuddyOnce) {
    _buddy_add_ask_zocl ask{.wAskerIndex = 7, .dwAskerSerial = 42};
    // Copies only the letters. The rest of the fixed array stays zero and ends the name.
    std::ranges::copy(std::string_view("Cid"), ask.wszAskerName.begin());
    Logins.Zone(Op::buddy_add_ask_zocl, Body(ask));
    const GameEventPtr question = Logins.App.Events.Find(EventKind::Buddy);
    ASSERT_TRUE(question && question->Question);
    EXPECT_EQ(question->Text(), "Cid asks");
    ASSERT_TRUE(Logins.App.Events.Accept(question));
    EXPECT_EQ(Sent(), "(31,12)");
    // The 1 accepts, then come the asker's index 7 in two bytes and the serial 42 in four, low
    // byte first. Both are given back as the question brought them.
    EXPECT_EQ(_sent.back().Body, (Bytes{1, 7, 0, 42, 0, 0, 0}));

    // Cid asked, Marta accepted: the name remembered from the question; the server's name field names Cid too.
    const auto result = [](uint8_t accepted, uint32_t asker, uint32_t target, std::string_view name) {
        buddy_add_result result{.bAccept = accepted, .dwAskerSerial = asker, .dwTargetSerial = target};
        std::ranges::copy(name, result.wszName.begin());
        return Body(result);
    };
    // The player is serial 100 and here the target, so the new buddy is the asker, 42. New buddies
    // go to the front of the list.
    Logins.Zone(Op::buddy_add_result, result(1, 42, 100, "Cid"));
    ASSERT_EQ(Buddies().List.Buddies.front(), (ZqBuddyList::Entry{"Cid", 42}));
    EXPECT_TRUE(Buddies().List.New.contains(42));
    EXPECT_TRUE(Buddies().List.StateOf(42).Online);
    Logins.Zone(Op::buddy_add_result, result(1, 42, 100, "Cid"));
    EXPECT_EQ(Buddies().List.Buddies.size(), 2u) << "listed already";

    // Marta asked Dee, who accepted; then Eve, who refused.
    Logins.Zone(Op::buddy_add_result, result(1, 100, 50, "Dee"));
    // Now the player is the asker, so the new buddy is the target, 50. Taking the same side in
    // both cases would put the player on the own list.
    EXPECT_EQ(Buddies().List.Buddies.front(), (ZqBuddyList::Entry{"Dee", 50}));
    Logins.Zone(Op::buddy_add_result, result(0, 100, 51, "Eve"));
    // Ann, Cid and Dee. The refusal adds nobody and leaves only a notice with Eve's name.
    EXPECT_EQ(Buddies().List.Buddies.size(), 3u);
    const GameEventPtr refused = Logins.App.Events.Find(EventKind::Buddy);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->Text(), "Eve refused");
}

TEST_F(BuddiesFeatureTest, TheGuildTabFollowsANewGuildOrNone) {
    // The fixture made the login without a screen, and the window needs one to open.
    Logins.Answers.Screen = &Hud;
    Buddies().ToggleBuddy();
    ZqBuddyWindow& window = *Buddies().Window();
    window.SetTab(1);
    EXPECT_EQ(window.RowsShown, 0);

    auto& guild = Logins.Feature<GuildBoardFeature>();
    guild.EnsureGuildBoard().Reset(100, 7);
    guild.GuildBoard.Members = {{.Serial = 100, .Name = "Marta"}, {.Serial = 8, .Name = "Bo"}};
    // The tab is not refreshed by the change to the members itself. The guild board's tick passes
    // the change on, so it has to run before the rows are counted.
    guild.TickGuildBoard(1);
    EXPECT_EQ(window.RowsShown, 1) << "Bo, who is not the player, once the guild's identity has changed";

    guild.GuildBoard.Reset(100, ZqGuildBoard::None);
    guild.TickGuildBoard(2);
    EXPECT_EQ(window.RowsShown, 0) << "out of the guild";
}

TEST_F(BuddiesFeatureTest, AnotherCharacterStartsAFreshList) {
    EXPECT_EQ(Buddies().List.Buddies.size(), 1u);
    // The list belongs to one character's serial. When the tick finds another, it empties the list
    // and sends the request a second time.
    Logins.Login().Step3.SelfSerial = 200;
    Buddies().TickBuddies();
    EXPECT_TRUE(Buddies().List.Buddies.empty());
    EXPECT_EQ(_sent.size(), 2u) << "asked again";
}

TEST(BuddyWindow, ButtonsFollowTheTabAndThePickWhichAPageOrTabChangeClears) {
    const GameData data;
    UiFixture ui;
    ZqBuddyList list;
    // Twelve buddies make two pages, ten rows and two. Only buddy 2 is online, on map 4.
    for (uint32_t serial = 1; serial <= 12; ++serial)
        list.Buddies.push_back({"b" + std::to_string(serial), serial});
    list.States[2] = {true, 4, 0};
    std::vector<uint32_t> deleted;
    std::vector<std::string> whispered;
    ZqBuddyWindow window(
        *ui.Ui, ui.Ui->Screen, list,
        {.Whisper = [&](const std::string& name) { whispered.push_back(name); },
         .AddByName = Quiet{},
         .Delete = [&](uint32_t serial) { deleted.push_back(serial); },
         .GuildMembers = [] { return std::vector<ZqBuddyWindow::Member>{{"me", 100, true, 1}, {"g", 7, true, 255}}; },
         .MapName = [](uint8_t map) { return "map" + std::to_string(map); },
         .SelfSerial = [] { return 100u; }});
    window.Show();
    EXPECT_EQ(window.RowsShown, 10);
    EXPECT_EQ(window.Pager()->Counter->Text(), "1 / 2");
    EXPECT_FALSE(ZqUiKit::Enabled(window.WhisperButton()));
    EXPECT_TRUE(ZqUiKit::Enabled(window.AddButton()));
    EXPECT_FALSE(ZqUiKit::Enabled(window.DeleteButton()));

    // Rows count from 0, so this picks serial 2, whose location comes from the MapName callback.
    window.Pick(1);
    EXPECT_EQ(window.Picked()->Location, "map4");
    EXPECT_TRUE(ZqUiKit::Enabled(window.WhisperButton()));
    EXPECT_TRUE(ZqUiKit::Enabled(window.DeleteButton()));
    // Rebuilds the rows. The pick has to live through it, or every notice of the server would
    // clear what the player chose.
    list.Changed.Emit();
    ASSERT_TRUE(window.Picked()) << "a refresh keeps the pick";
    EXPECT_EQ(window.Picked()->Serial, 2u);

    // Pages count from 0 as well, so this is the second one. It shows two rows, which puts row 5
    // below beyond its end.
    window.SetPage(1);
    EXPECT_FALSE(window.Picked());
    EXPECT_EQ(window.RowsShown, 2);
    window.Pick(5);
    EXPECT_FALSE(window.Picked()) << "beyond the list";

    // The guild tab leaves out the character whose serial SelfSerial returns. The other member has
    // map 255, which gives an empty location and no call for a map name.
    window.SetTab(1);
    ASSERT_EQ(window.Entries().size(), 1u) << "without the own character";
    EXPECT_EQ(window.Entries()[0].Location, "") << "a member without a map";
    window.Pick(0);
    // A guild member can be whispered to, but adding and deleting belong to the buddy tab, even
    // with a row picked.
    EXPECT_TRUE(ZqUiKit::Enabled(window.WhisperButton()));
    EXPECT_FALSE(ZqUiKit::Enabled(window.AddButton()));
    EXPECT_FALSE(ZqUiKit::Enabled(window.DeleteButton()));
    window.Close();
    EXPECT_FALSE(window.Open());
}

}  // namespace
}  // namespace zq
