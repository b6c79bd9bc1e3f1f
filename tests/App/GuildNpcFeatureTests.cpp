// The guild NPCs of a login: founding with a party of eight, the ranking and battle windows, their messages and
// registry entries, the battle window's distance rule, and the guild room's rent and entry.
#include <gtest/gtest.h>

#include "App/Features/GuildBoardFeature.h"
#include "App/Features/GuildNpcFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/NpcStubSender.h"
#include "App/Features/NpcStubsFeature.h"
#include "App/Features/WindowsFeature.h"
#include "App/Play/AuraTicks.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/ZqWire.h"
#include "Support/App/HudLoginTest.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Guild/ZqGuildNpcWindows.h"
#include "UI/Windows/Guild/ZqGuildWindow.h"

namespace zq {
namespace {

constexpr int FoundCode = 15, RankCode = 26, BattleCode = 27, RoomCode = 44;
// The guild's serial fits in one byte, so an expected body can spell it as Guild, 0, 0, 0, lowest
// byte first.
constexpr uint32_t Self = 500, Guild = 77, BattleNpc = 9001;
using F = GuildNpcFeature;

// Copies the body out of the frame, so that it can be compared with a literal list of bytes.
Bytes BodyOf(const Bytes& frame) {
    const ByteView body = ZqWire::TryRead(frame)->Body;
    return {body.begin(), body.end()};
}

/// The member download's head and a roster of one: the player, with a class byte.
Bytes Download(uint8_t grade, double rizazi, uint8_t room, int32_t rest, uint8_t cls) {
    // Written on its own first, because its length goes ahead of it in the message. With the names
    // Clan and Me it comes to 20 bytes.
    ByteWriter part;
    part.U8(4).Append(Bytes{'C', 'l', 'a', 'n'}).U8(1);
    part.U8(2).Append(Bytes{'M', 'e'}).U32(Self).U8(30).U32(0).U8(cls).U8(0);
    ByteWriter out;
    // The first of the two doubles is the guild's Rizazi. The rest is the room's remaining time in
    // seconds: 3660 is reported as 1 h 1 min.
    out.U8(1).U32(Guild).U8(grade).U32(0).U32(0).F64(rizazi).F64(0).U8(room).I32(rest).U8(255).U32(0).U32(0).U32(0);
    out.U16(static_cast<uint16_t>(part.Size())).Append(part.View());
    return out.Take();
}

// A login in the world with the NPC requests caught, a player in no guild, and the battle NPC 10
// units away. Party and InGuild set the standing that a test needs, At moves the clock, and
// LastLine and BoxText read what the player was told.
class GuildNpcFeatureTest : public HudLoginTest {
protected:
    GuildNpcFeatureTest() {
        // Short texts under the ids that the features look up. The tests compare whole lines, so a
        // changed text or placeholder changes the expected strings too.
        Ui.Data.Write("texts.json", R"({"10": "Rizazi", "11": "Disena", "106": "OK", "107": "Cancel", "1291": "name?",
            "1293": "empty", "1294": "cannot", "1614": "failed %d", "1582": "taken", "2754": "Hall",
            "2755": "Great hall", "2756": "no guild", "2757": " %s: %d days for %s %s", "2758": "not senior",
            "2759": "costs %s %s", "2760": "rent?", "2761": "enter %s?", "2762": "room %s left",
            "2612": "under a minute", "2045": "%d min", "2613": "%d h %d min", "2670": "%d h"})");
        Logins.NewLogin().Session.State = SessionState::InWorld;
        Logins.NewMap({0, 0, 0});
        // Returning true reports the frame as sent, which is what lets a feature go on to wait for
        // an answer.
        Logins.Feature<NpcStubsFeature>().SendFrame = [this](const Bytes& frame) {
            _sent.push_back(frame);
            return true;
        };
        Step3Model& step3 = Logins.Login().Step3;
        // The same serial is used for the one member in Download and for the first member in
        // Party, so both speak of this player.
        step3.SelfSerial = Self;
        // The first frame in the world asks for the buddy list through the same sender; these tests look past it.
        Logins.App.Frame.Run(TickRank::NpcStubs, TickRank::NpcStubs);
        _sent.clear();
        step3.RaceSex = 2;
        // This value means no guild. Zero would not do, as the founding and room checks compare
        // against it.
        step3.Group.GuildSerial = 0xFFFFFFFF;
        Logins.Login().Model.OnAppear(
            {.Kind = ObjKind::Npc, .Index = 4, .Serial = BattleNpc, .X = 10, .Z = 0, .Arriving = true});
    }
    // The last message box is static and would otherwise still be there for the next test's
    // BoxText.
    ~GuildNpcFeatureTest() override { ZqUiKit::LastMessage.reset(); }

    F& Npc() { return Logins.Feature<F>(); }
    ZqGuildNpc& Model() { return Npc().EnsureGuildNpc(); }
    // Dereferences the windows, so it may be called only after something has made them. Where that
    // is not certain, a test asks GuildWindows first.
    ZqGuildNpcWindows& Windows() { return *Npc().GuildWindows(); }
    // Sets the clock to an absolute time rather than adding to it, then runs one frame of the NPC
    // rank alone. Time limits and the distance rule take effect there, so calls in one test should
    // go upwards.
    void At(double seconds) {
        Logins.App.Clock.Real = float(seconds);
        Logins.App.Frame.Run(TickRank::NpcStubs, TickRank::NpcStubs);
    }
    std::string LastLine() {
        const auto& lines = Logins.Login().Combat.System;
        return lines.empty() ? std::string() : lines.back();
    }
    std::vector<ZqOp> Sent() const {
        std::vector<ZqOp> ops;
        for (const Bytes& frame : _sent)
            ops.push_back(ZqWire::TryRead(frame)->Op);
        return ops;
    }
    std::string BoxText() const { return ZqUiKit::LastMessage ? ZqUiKit::LastMessage->Text : std::string(); }
    // The player is the first member and the others get the serials after it. Without the lead,
    // the boss is the second serial; an empty party still gets a boss, which shows that the boss
    // alone is not enough.
    void Party(int members, bool lead) {
        Step3Group& group = Logins.Login().Step3.Group;
        group.Party.clear();
        for (int i = 0; i < members; ++i)
            group.Party.push_back({.Serial = i == 0 ? Self : Self + static_cast<uint32_t>(i)});
        group.PartyBoss = lead ? Self : Self + 1;
    }
    // Class 3 may rent a room, class 2 is told it is not senior. The room byte 2 means no room in
    // the download, which leaves a room type known from before as it was.
    void InGuild(uint8_t grade, double rizazi, uint8_t cls = 3) {
        Logins.Login().Step3.Group.GuildSerial = Guild;
        Logins.Zone({27, 3}, Download(grade, rizazi, 2, 0, cls));
    }

    std::vector<Bytes> _sent;
};

TEST_F(GuildNpcFeatureTest, OnlyTheLeaderOfAPartyOfEightInNoGuildIsAskedForAName) {
    struct Case {
        int Members;
        bool Lead;
        bool InGuild;
        bool Asked;
    };
    // Each refused case breaks a condition of the first one: too few, too many, not the leader,
    // already in a guild, no party. Nine is refused as well, so the rule is exactly eight.
    for (const Case c : {Case{8, true, false, true},
                         {7, true, false, false},
                         {9, true, false, false},
                         {8, false, false, false},
                         {8, true, true, false},
                         {0, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.Members << " lead " << c.Lead << " guild " << c.InGuild);
        Party(c.Members, c.Lead);
        Logins.Login().Step3.Group.GuildSerial = c.InGuild ? Guild : 0xFFFFFFFF;
        // Cleared in each round, so that an empty last line means this case said nothing.
        Logins.Login().Combat.System.clear();
        EXPECT_TRUE(Npc().GuildNpcMenu(nullptr, FoundCode));
        EXPECT_EQ(Npc().GuildWindows() && Windows().InputOpen(), c.Asked);
        EXPECT_EQ(LastLine(), c.Asked ? "" : "cannot");
        // A box left open would make the next case look as if it had been asked.
        if (Npc().GuildWindows()) Windows().CloseInput();
    }
    // Opening the box sends nothing; a request goes out only with a submitted name.
    EXPECT_TRUE(_sent.empty());
}

TEST_F(GuildNpcFeatureTest, TheNameBoxSendsAGoodNameOnlyAndSaysWhenItIsEmpty) {
    Party(8, true);
    Npc().CreateGuild();
    // An empty name is still accepted as an answer: it closes the box and prints a line, but sends
    // no request.
    ASSERT_TRUE(Windows().SubmitName(""));
    EXPECT_EQ(LastLine(), "empty");
    EXPECT_FALSE(Windows().InputOpen());
    Npc().CreateGuild();
    ASSERT_TRUE(Windows().SubmitName("AVeryLongGuildName"));  // the field keeps 16 of them
    ASSERT_EQ(Sent(), (std::vector<ZqOp>{{27, 1}}));
    // The typed name has 18 letters and the last two are dropped before it is packed, in the
    // request as well as in the log.
    EXPECT_EQ(BodyOf(_sent[0]), ZqGuildNpc::Name17("AVeryLongGuildNa"));
    EXPECT_NE(Log.Text().find("(27,1) guild establish AVeryLongGuildNa"), std::string::npos);
    // A second box replaces the first, whose answer never comes; Cancel and the registry close without one.
    Npc().CreateGuild();
    Npc().CreateGuild();
    EXPECT_FALSE(Logins.App.Close.Find(F::GuildNameId) == nullptr);
    ASSERT_TRUE(Logins.App.Close.Find(F::GuildNameId)->IsOpen());
    // Closing through the registry, as other code would, has to close the window itself and not
    // only its entry.
    Logins.App.Close.Find(F::GuildNameId)->Close();
    EXPECT_FALSE(Windows().InputOpen());
    // Still the one request from before: neither the replaced box nor the closed one has sent
    // anything.
    EXPECT_EQ(Sent().size(), 1u);
    // A result with no text of its own falls back to the general line with the number in it.
    Logins.Zone({27, 2}, Bytes{99});
    EXPECT_EQ(LastLine(), "failed 99");
}

TEST_F(GuildNpcFeatureTest, TheMemberDownloadFeedsTheModelTheBoardAndTheAurasAndGoesOn) {
    int later = 0;
    // Registered at another rank to prove that the guild handler lets the message through. The
    // increment gives a nonzero value, so this handler claims it.
    const Subscription after =
        Logins.App.Router.Add(ZoneRank::Social, [&](ZqOp op, ByteView) { return op == ZqOp{27, 3} && ++later; });
    Logins.Login().Step3.Group.GuildSerial = Guild;
    Logins.Zone({27, 3}, Download(3, 7.5e6, 1, 3660, 0));
    EXPECT_EQ(later, 1);
    EXPECT_EQ(Model().OwnGrade, 3);
    EXPECT_EQ(Model().OwnRizazi, 7.5e6);
    EXPECT_EQ(Model().State, 4) << "an officer";
    EXPECT_EQ(Model().RoomType, 1);
    // 3660 seconds are 61 minutes, shown as one hour and one minute.
    EXPECT_EQ(LastLine(), "room 1 h 1 min left");
    EXPECT_EQ(Logins.Feature<GuildBoardFeature>().GuildBoard.Name, "Clan");
    EXPECT_EQ(Logins.Feature<AuraTicks>().OwnGuildGrade(), std::optional<int>(3));
    // Grade 0, no room and another class in one message, so the lower bound of the grade and the
    // keeping of the room are checked together.
    Logins.Zone({27, 3}, Download(0, 0, 2, 59, 2));
    EXPECT_EQ(Model().OwnGrade, 1) << "a grade below 2 counts as 1";
    EXPECT_EQ(Model().RoomType, 1) << "no room in the download leaves the known one";
}

TEST_F(GuildNpcFeatureTest, TheRankingAsksOncePerTabAndRaceButARaceButtonAlwaysAsks) {
    EXPECT_TRUE(Npc().GuildNpcMenu(nullptr, RankCode));
    ASSERT_TRUE(Windows().RankOpen());
    EXPECT_EQ(Windows().RankRace(), 1);
    Windows().CloseRank();
    // Opening the window a second time shows the same tab and race, which have been asked for
    // already, so no request follows.
    Npc().GuildNpcMenu(nullptr, RankCode);
    Windows().SelectRankTab(1);
    Windows().SelectRankTab(0);
    Windows().SelectRankRace(1);
    // The first is from opening, the second from the other tab. Going back to the first tab adds
    // none, and the last comes from the race button although race 1 was already chosen.
    EXPECT_EQ(Sent(), (std::vector<ZqOp>{{13, 37}, {13, 39}, {13, 37}}));
    EXPECT_EQ(BodyOf(_sent[1]), (Bytes{0, 0, 0, 0, 1}));
    ASSERT_NE(Logins.App.Close.Find(F::RankingId), nullptr);
    EXPECT_TRUE(Logins.App.Close.Find(F::RankingId)->IsOpen());
    Logins.App.Close.Find(F::RankingId)->Close();
    EXPECT_FALSE(Windows().RankOpen());
}

TEST_F(GuildNpcFeatureTest, TheBattleWindowClosesThirtyUnitsFromItsNpc) {
    const EntityRef npc = Logins.Login().Model.TryGet(ObjKind::Npc, BattleNpc);
    ASSERT_TRUE(npc);
    // The dialog passes its own NPC, which closing the dialog forgets: the window keeps it all the same.
    NpcFeature& dialog = Logins.Feature<NpcFeature>();
    // Sets up the case where the argument is the dialog's own reference. It is emptied while the
    // call is still running, so the feature must take its copy of the NPC before it closes the
    // dialog.
    dialog.Talking = npc;
    EXPECT_TRUE(Npc().GuildNpcMenu(dialog.Talking, BattleCode));
    EXPECT_FALSE(dialog.Talking);
    EXPECT_EQ(Npc().From(), npc);
    ASSERT_TRUE(Windows().NpcOpen());
    EXPECT_EQ(Sent(), (std::vector<ZqOp>{{27, 50}}));
    // The NPC stands at X 10. At -19.9 the distance is 29.9 and the window stays; at 40 it is
    // exactly 30 and the window closes, so the limit itself counts as too far.
    Logins.Map().Local.Pos = {10 - 29.9f, 0, 0};
    // The distance is looked at in the frame, so moving the player has no effect until one has
    // run.
    At(1);
    EXPECT_TRUE(Windows().NpcOpen());
    Logins.Map().Local.Pos = {10 + 30.0f, 0, 0};
    At(2);
    EXPECT_FALSE(Windows().NpcOpen());
}

TEST_F(GuildNpcFeatureTest, AnUnchangedScheduleRestoresItsVersionAndRedraws) {
    Npc().GuildNpcMenu(Logins.Login().Model.TryGet(ObjKind::Npc, BattleNpc), BattleCode);
    // A version is planted as if a schedule had been loaded before. The request carries it in its
    // first four bytes, so that the server can answer with the version alone.
    Model().SchedVer = 41;
    Windows().SelectNpcTab(1);
    ASSERT_EQ(Sent().back(), (ZqOp{27, 58}));
    EXPECT_EQ(BodyOf(_sent.back()), (Bytes{41, 0, 0, 0, 0, 0}));
    // The version is forgotten once the request is out, and only the answer brings it back.
    EXPECT_EQ(Model().SchedVer, ZqGuildNpc::NoVersion);
    const int redraws = Windows().NpcRedraws;
    // The answer holds nothing but the version, 41 again. The window has to be redrawn even so,
    // since the schedule kept in the model is what it shows.
    Logins.Zone({27, 59}, ByteWriter().U32(41).Take());
    EXPECT_EQ(Model().SchedVer, 41u);
    EXPECT_EQ(Windows().NpcRedraws, redraws + 1);
}

TEST_F(GuildNpcFeatureTest, TheRoomOfferFollowsGradeRightAndFunds) {
    InGuild(2, 100);
    EXPECT_TRUE(Npc().GuildNpcMenu(nullptr, RoomCode));
    EXPECT_EQ(BoxText(), "Hall (Y): 7 days for 5,000,000 Disena") << "grade 2 is offered the small room only";
    // OK takes the first room on offer, and where there are two, Cancel takes the second. Neither
    // sends a request yet; a further box names the price.
    ZqUiKit::LastMessage->PressOk();
    EXPECT_EQ(BoxText(), "costs 5,000,000 Disena");
    EXPECT_EQ(ZqUiKit::LastMessage->Type, 4) << "funds below the price: nothing to confirm";

    // The funds are exactly the great hall's price of 20,000,000, which is enough to be asked.
    InGuild(3, 2e7);
    Npc().GuildRoom();
    EXPECT_EQ(BoxText(), "Hall (Y): 7 days for 5,000,000 Disena\nGreat hall (N): 30 days for 20,000,000 Disena");
    ZqUiKit::LastMessage->PressCancel();
    EXPECT_EQ(BoxText(), "costs 20,000,000 Disena\nrent?");
    // The chosen room is remembered by its number, 1 for the great hall, until the answer arrives.
    EXPECT_EQ(Model().RoomPending, 1);
    At(100);
    ZqUiKit::LastMessage->PressOk();
    // Asked and confirmed again at the same time: the box opens, but its OK sends nothing while
    // the first request waits.
    Npc().RoomRentAsk(Guild, 1);
    ZqUiKit::LastMessage->PressOk();
    EXPECT_EQ(Sent(), (std::vector<ZqOp>{{27, 102}})) << "one rent while the first waits";
    EXPECT_EQ(BodyOf(_sent[0]), (Bytes{Guild, 0, 0, 0, 1}));
    // Eleven seconds after the request at 100, by when the wait has been given up and the same
    // rent may be sent once more.
    At(111);
    Npc().RoomRentAsk(Guild, 1);
    ZqUiKit::LastMessage->PressOk();
    EXPECT_EQ(Sent().size(), 2u) << "sent again once the first was given up";

    // The first byte is the result, where 10 means success, and the last is the room. The feature
    // goes straight on to offer the entry.
    Logins.Zone({27, 103}, Bytes{10, 0, 1});
    EXPECT_EQ(BoxText(), "enter Great hall?");
    EXPECT_EQ(Model().RoomPending, ZqGuildNpc::NoRoom);

    InGuild(3, 2e7, 2);
    // The download does not clear a known room, so it is cleared by hand. Otherwise GuildRoom
    // would not treat the guild as one without a room, and the class check would not be reached.
    Model().RoomType = ZqGuildNpc::NoRoom;
    Npc().GuildRoom();
    EXPECT_EQ(BoxText(), "not senior");
    Logins.Login().Step3.Group.GuildSerial = 0xFFFFFFFF;
    Npc().GuildRoom();
    EXPECT_EQ(BoxText(), "no guild");
}

/// The guild window's deposit goes out as one locked request at a time, and its answer gives the player's own money.
TEST_F(GuildNpcFeatureTest, TheGuildWindowsDepositIsSentLockedAndItsAnswerSetsThePurse) {
    std::vector<Bytes> sent;
    // Deposits leave through this sender and not the one the fixture catches, so they are
    // collected in a list of their own.
    Logins.Feature<NpcStubSender>().SendFrame = [&sent](const Bytes& frame) {
        sent.push_back(frame);
        return true;
    };
    ASSERT_TRUE(Logins.Feature<WindowsFeature>().EnsureWindows());
    InGuild(2, 0);
    ZqGuildWindow* window = Logins.Feature<GuildBoardFeature>().Window();
    ASSERT_NE(window, nullptr);
    At(1);
    // Drops whatever the opening of the windows and the frame have sent, so the counts below start
    // at the deposit.
    sent.clear();
    // Taken just before the deposits, as earlier steps may have raised the counter.
    const int requests = Logins.Feature<NpcStubsFeature>().NpcStubRequests;
    window->PushMoney(300, 5);
    window->PushMoney(300, 5);
    ASSERT_EQ(sent.size(), 1u) << "the second waits for the first's answer";
    EXPECT_EQ(Logins.Feature<NpcStubsFeature>().NpcStubRequests, requests + 1) << "an NPC service request";
    EXPECT_EQ(ZqWire::TryRead(sent[0])->Op, ZqOp(27, 35));
    // PushMoney takes Rizazi first and gold second, while the message has them the other way
    // round. The 300 is written as 44, 1, since 1 * 256 + 44 = 300.
    EXPECT_EQ(BodyOf(sent[0]), (Bytes{5, 0, 0, 0, 44, 1, 0, 0})) << "gold, then the race currency";
    EXPECT_NE(Log.Text().find("(27,35) guild push 300 / 5"), std::string::npos) << Log.Text();
    // The answer gives Rizazi before gold, unlike the request. The amounts are the new totals and
    // replace the player's own; they are not added.
    Logins.Zone({27, 36}, ByteWriter().U8(0).U32(200).U32(15).Take());
    EXPECT_EQ(Logins.Login().Step3.Rizazi, 200u);
    EXPECT_EQ(Logins.Login().Step3.Gold, 15u);
    window->PushMoney(1, 0);
    EXPECT_EQ(sent.size(), 2u) << "the answer lifts the lock";
}

/// The room's entry answer (27,105) and its way out (27,107), both to map `map`.
Bytes RoomEntry(uint8_t result, uint8_t map = 10) {
    // The 59 at the end is the room's remaining time in seconds, which is shown as under a minute.
    return ByteWriter().U8(result).U8(0).U8(map).U16(0).I16(100).I16(5).I16(-200).I32(59).Take();
}
Bytes RoomOut(uint8_t map) {
    // The result is fixed at 10, the one that moves the player. The map follows it directly here,
    // while the entry answer has another byte in between.
    return ByteWriter().U8(10).U8(map).U16(0).I16(1).I16(2).I16(3).Take();
}

TEST_F(GuildNpcFeatureTest, AnEntryAnswerOrAWayOutOfResultTenMovesThePlayerAndOtherResultsSayWhy) {
    InGuild(2, 1e7);
    ZqSession& session = Logins.Login().Session;
    // Asking only opens the question; the request goes out when OK is pressed, so both steps
    // belong together.
    const auto ask = [this] {
        Npc().AskRoomEnter(Guild, 0);
        ZqUiKit::LastMessage->PressOk();
    };
    // Tells whether the player was sent to another map and sets the session back to the world. It
    // uses up what it reports, so it may be called only once after each message.
    const auto moved = [&session] {
        const bool away = session.State == SessionState::MapLoading;
        session.State = SessionState::InWorld;
        return away;
    };
    At(5);
    ask();
    ASSERT_EQ(Sent(), (std::vector<ZqOp>{{27, 104}}));
    EXPECT_EQ(BodyOf(_sent[0]), (Bytes{Guild, 0, 0, 0}));
    Logins.Zone({27, 105}, RoomEntry(60));
    // This line is not among the texts that the fixture writes, so it does not depend on them.
    EXPECT_EQ(LastLine(), "Unable to teleport during a battle.");
    EXPECT_FALSE(moved());
    // A refusal ends the wait too, which is why the next request can go out at once without the
    // clock moving.
    EXPECT_FALSE(Model().RoomWaiting);

    // The server has moved the player when it answers, also after the client stopped waiting for it.
    ask();
    // The request was made at 5, so 11 seconds have passed.
    At(16);
    EXPECT_FALSE(Model().RoomWaiting) << "given up after 10 s";
    Logins.Zone({27, 105}, RoomEntry(10));
    EXPECT_EQ(LastLine(), "room under a minute left");
    EXPECT_TRUE(moved()) << "the late answer takes the player into the room as the server did";

    // The rental's end takes the player out unasked, also one who logged in inside the room.
    Logins.Zone({27, 107}, RoomOut(3));
    EXPECT_TRUE(moved());
    // The same layout as RoomOut but with result 60. It gives the reason and leaves the player on
    // the map.
    Logins.Zone({27, 107}, ByteWriter().U8(60).U8(3).U16(0).I16(1).I16(2).I16(3).Take());
    EXPECT_EQ(LastLine(), "Unable to teleport during a battle.");
    EXPECT_FALSE(moved());
    // Carries the room type alone and changes only what is known of the guild's room.
    Logins.Zone({27, 110}, Bytes{0});
    EXPECT_EQ(Model().RoomType, 0);
}

}  // namespace
}  // namespace zq
