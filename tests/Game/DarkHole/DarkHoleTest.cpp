/*
 * Drives the dungeon model with encoded packets and checks its party list, mission, timer and
 * portals. Feed passes a packet's sub number and body to OnPacket, which updates the lasting state
 * in the hole and writes one-off effects, such as chat lines or an opened briefing, to the out
 * record. Entering, sub 4, has to come before a mission can start a timer, and leaving clears the
 * mission. Names and texts come from replaceable functions, so these tests need no tables; the
 * description file is tested separately through a static cache.
 */
#include <gtest/gtest.h>

#include "Game/DarkHole/ZqDarkHole.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/DarkHoleRecords.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

struct DarkHoleFixture : testing::Test {
    ZqDarkHole hole;
    ZqDarkHoleOut out;

    void SetUp() override {
        // Known ids give short patterns, and the rest answer "t" with the id, so that an expected
        // value such as "t2089" shows which text was asked for.
        hole.Text = [](int32_t id) {
            switch (id) {
                case 2088: return std::string("kill %s");
                case 2102: return std::string("%s joined");
                case 2104: return std::string("%s leads");
                case 2084: return std::string("gather %d");
                default: return "t" + std::to_string(id);
            }
        };
        // Without a description the model has to fall back to its numbered texts.
        hole.DescText = [](const std::string&) { return std::nullopt; };
        hole.ItemName = [](uint8_t, uint16_t) { return std::string(); };
        hole.MonsterName = [](uint16_t record) { return record == 4 ? std::string("Imp") : std::string(); };
    }
    // Clears out first, so that each check sees the effects of the latest packet and not those of
    // earlier ones.
    bool Feed(uint8_t sub, ByteView body, double now = 0) {
        out = {};
        return hole.OnPacket(sub, body, now, out);
    }
    // Cuts the text to the field and leaves the rest zero. A text that fills the field has no
    // closing zero.
    static DarkHoleCode Text17(std::string_view text) {
        DarkHoleCode field{};
        std::ranges::copy(text.substr(0, field.size()), field.begin());
        return field;
    }
    static Bytes Member(uint32_t serial, std::string_view name) {
        const auto body = EncodeRecord(_darkhole_new_member_inform_zocl{.dwSerial = serial, .wszName = Text17(name)});
        return Bytes(body.begin(), body.end());
    }
    // Encodes a mission with just the jobs given, each needing 3, and sets JobCount to the same
    // number so that the count and the encoded length agree.
    static Bytes NewMission(uint32_t limit, std::initializer_list<std::pair<uint8_t, uint16_t>> jobs) {
        using New = darkhole_new_mission_inform;
        New mission{.Desc = Text17("M1"), .LimSec = limit, .Order = 1, .JobCount = static_cast<uint8_t>(jobs.size())};
        size_t n = 0;
        for (const auto& [type, index] : jobs)
            mission.Jobs[n++] = {.Type = type, .Index = index, .Need = 3};
        return EncodeCounted(mission, &New::Jobs, n);
    }
};

TEST(DarkHoleSubs, AreTheModelsOwnAndLeaveTheGatesResultsAlone) {
    // The gate's open and enter results (202, 204) and the requests belong to the dungeon gate.
    for (const int sub :
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 101, 102, 103, 104, 206, 208, 209, 211, 212})
        EXPECT_TRUE(ZqDarkHole::Handles(static_cast<uint8_t>(sub))) << sub;
    for (const int sub : {0, 14, 15, 20, 100, 105, 201, 202, 203, 204, 205, 207, 210, 213, 255})
        EXPECT_FALSE(ZqDarkHole::Handles(static_cast<uint8_t>(sub))) << sub;
}

TEST_F(DarkHoleFixture, FollowsThePartyWithoutRepeatingItself) {
    ASSERT_TRUE(Feed(1, Member(5, "Ann")));
    EXPECT_EQ(out.Chat, std::vector<std::string>{"Ann joined"});
    // Serial 5 is already a member, so the repeated packet must cause no effect at all.
    Feed(1, Member(5, "Ann"));
    EXPECT_FALSE(out.Any());
    Feed(1, Member(6, "Bo"));
    Feed(3, ByteWriter().U32(5).Take());
    EXPECT_TRUE(out.Chat.empty());  // the first leader is not announced
    Feed(3, ByteWriter().U32(5).Take());
    EXPECT_TRUE(out.Chat.empty());
    Feed(3, ByteWriter().U32(6).Take());
    EXPECT_EQ(out.Chat, std::vector<std::string>{"Bo leads"});

    ByteWriter list;
    list.U32(0).U16(10);
    // Six bytes of header and three members of 17 + 4 bytes make 69. The list replaces the party:
    // Ann and Bo are gone, or there would be five members.
    for (uint32_t n = 0; n < 3; ++n)
        list.FixedText("M", 17).U32(n + 20);
    ASSERT_EQ(list.Size(), 69u);
    Feed(5, list.View());
    EXPECT_EQ(hole.Members.size(), 3u);
    // An unhandled sub makes OnPacket return false.
    EXPECT_FALSE(Feed(14, {}));
}

TEST_F(DarkHoleFixture, RunsTheMissionTimerOnlyInside) {
    // The mission arrives before sub 4 has marked the player as inside, so its limit starts no
    // timer.
    Feed(13, NewMission(600, {{1, 4}, {0, 0xFFFF}}), 10);
    EXPECT_FALSE(hole.TimerOn);
    Feed(4, Bytes(41));
    ASSERT_TRUE(hole.In);
    // A limit above the accepted range, here 360001, is treated like no limit.
    for (const uint32_t limit : {360001u, ZqDarkHole::NoLimit}) {
        Feed(13, NewMission(limit, {}), 10);
        EXPECT_FALSE(hole.TimerOn);
    }
    Feed(13, NewMission(600, {{1, 4}, {0, 0xFFFF}}), 10);
    // The limit counts from the time of the packet: 10 + 600 = 610.
    EXPECT_EQ(hole.TimerEnd, 610);
    // Type 1 looks up monster record 4, "Imp", and puts it in the kill pattern. The second job has
    // no named target and its line shows the needed amount.
    EXPECT_EQ(hole.Mission->Jobs[0].Label, "kill Imp");
    EXPECT_EQ(hole.Mission->Jobs[1].Line(hole.Text), "gather 3");
    EXPECT_EQ(hole.Briefing, "t2089");
    EXPECT_TRUE(out.OpenBriefing);

    // The change is signed and shifts the end: 610 - 30 = 580.
    Feed(19, ByteWriter().I32(-30).Take());
    EXPECT_EQ(hole.TimerEnd, 580);
    hole.TimerEnd = 100;
    // Seconds round up, so 2.5 shows as 3. A tiny tolerance keeps floating-point noise from adding
    // a second: 2.0000005 stays 2.
    EXPECT_EQ(hole.SecondsLeft(97.5), 3);
    EXPECT_EQ(hole.SecondsLeft(100 - 2.0000005), 2);
    EXPECT_EQ(hole.SecondsLeft(100 - 0.0000005), 0);

    ByteWriter late;
    // Joining late, 650 of 600 seconds have passed. The remainder is held at 0, yet the timer
    // stays on.
    late.FixedText("M2", 17).U32(600).U32(650).U8(2).U8(0);
    Feed(17, late.View(), 50);
    EXPECT_TRUE(hole.TimerOn);
    EXPECT_EQ(hole.SecondsLeft(50), 0);
    EXPECT_TRUE(out.GateReset);
}

TEST_F(DarkHoleFixture, OpensPortalsAndEndsTheVisit) {
    // Leaving without having entered answers -1.
    EXPECT_EQ(hole.OnLeftDungeon(), -1);
    Feed(4, Bytes(41));
    Feed(13, NewMission(ZqDarkHole::NoLimit, {}));
    // The first byte is not a portal number; the portals start with the second.
    Feed(8, Bytes{5, 7, 9});
    EXPECT_EQ(hole.Mission->Portals, (std::vector<uint16_t>{7, 9}));
    EXPECT_TRUE(hole.Mission->PortalOpen(40));
    Feed(206, Bytes{60});
    EXPECT_EQ(out.Chat, std::vector<std::string>{"Unable to teleport during a battle."});
    Feed(206, Bytes{61});
    EXPECT_TRUE(out.Chat.empty());
    hole.OnEnteredDungeon(12, out);
    Feed(11, {});
    EXPECT_EQ(hole.OnLeftDungeon(), 1);
    EXPECT_FALSE(hole.Mission);
}

TEST(DarkHoleTexts, ComeFromTheirFileAndABrokenOneIsLoggedOnce) {
    const GameData data;
    const ConsoleCapture console;
    ZqDarkHole::ResetForTests();
    data.Write("darkhole.json", R"({"texts": {"M1": "Hold the gate", "M2": 3}})");
    EXPECT_EQ(ZqDarkHole::Desc("M1"), "Hold the gate");
    // An entry that is no string is skipped without spoiling its neighbours.
    EXPECT_EQ(ZqDarkHole::Desc("M2"), std::nullopt);
    EXPECT_EQ(ZqDarkHole::Desc(""), std::nullopt);

    ZqDarkHole::ResetForTests();
    data.Write("darkhole.json", R"({"text": {}})");
    // Both lookups fail on the wrong top-level key, but the failed load is remembered, so the log
    // gets one line and not two.
    EXPECT_EQ(ZqDarkHole::Desc("M1"), std::nullopt);
    EXPECT_EQ(ZqDarkHole::Desc("M1"), std::nullopt);
    EXPECT_EQ(console.Count("[zq] table darkhole.json: json: "), 1);
    // Drops the cached failure, so that later tests read their own file.
    ZqDarkHole::ResetForTests();
}

}  // namespace
}  // namespace zq
