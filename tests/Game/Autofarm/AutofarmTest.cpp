/*
 * Server messages are built byte by byte, fed to the autofarm model, and its answers are read back
 * at chosen moments. The model takes its time from a callback, so moving one number forward ages
 * daily time, monster holds and a pending start without waiting. State, zone, engaged and refused
 * messages each have their own handler, which returns false for a body it cannot accept. Requests
 * and player texts come from static functions that need no model state.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Game/Autofarm/ZqAutofarm.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

// Builds a complete state body of 26 bytes: five single bytes, a two-byte number, four four-byte
// numbers and three more single bytes. A field added or resized here also changes which length
// counts as too short in the tests.
Bytes State(uint8_t event, bool active, uint32_t remain, uint32_t used = 0, uint32_t limit = 0, uint8_t ver = 1) {
    return ByteWriter()
        .U8(ver)
        .U8(event)
        .U8(0)
        .U8(0)
        .U8(active ? 1 : 0)
        .U16(7)
        .U32(remain)
        .U32(used)
        .U32(limit)
        .U32(500)
        .U8(0)
        .U8(3)
        .U8(10)
        .Take();
}

// Writes one zone entry of 106 bytes for map 4 and levels 10 to 20. The title starts 44 bytes into
// the entry (2 + 2 + 16 + 24), an offset that the title test relies on.
void Zone(ByteWriter& out, uint16_t id, float cx, float radius, std::string_view title = "Field") {
    out.U16(id).U16(4).FixedText("map04", 16).FixedText("", 24).FixedText(title, 48).U8(10).U8(20);
    out.F32(cx).F32(0).F32(radius);
}

// Numbers the zones from 1 in the order given, so an id tells which input pair a kept zone came
// from.
Bytes Zones(std::initializer_list<std::pair<float, float>> centresAndRadii) {
    ByteWriter out;
    out.U8(1).U8(static_cast<uint8_t>(centresAndRadii.size())).U32(9);
    uint16_t id = 1;
    for (const auto& [cx, radius] : centresAndRadii)
        Zone(out, id++, cx, radius);
    return out.Take();
}

struct AutofarmFixture : testing::Test {
    GameData data;
    // The model reads this through the lambda below, so a test lets time pass by adding to it.
    double now = 100;
    ZqAutofarm farm{[this] { return now; }};
};

TEST_F(AutofarmFixture, TakesStatesAndCountsTheDailyTimeOn) {
    ZqAutofarm::StateMsg m;
    // Three bodies are refused for different reasons: version 0, event 3, and 25 bytes where 26
    // are needed. Each raises Malformed, and none makes the state known.
    EXPECT_FALSE(farm.OnState(State(0, true, 60, 0, 0, 0), m));
    EXPECT_FALSE(farm.OnState(State(3, true, 60), m));
    EXPECT_FALSE(farm.OnState(Bytes(25, 1), m));
    EXPECT_EQ(farm.Malformed, 3);
    EXPECT_FALSE(farm.Known());

    farm.StartSent(7);
    EXPECT_TRUE(farm.OnState(State(1, true, 60, 1190, 1200, 7), m));
    EXPECT_TRUE(farm.Known());
    EXPECT_FALSE(farm.StartPending);
    // A begun second does not count yet: after 20.9 s, 60 - 20 leaves 40 and 500 - 20 leaves 480.
    // The used time would be 1190 + 20 = 1210.
    now += 20.9;
    EXPECT_EQ(farm.Remaining(), 40);
    EXPECT_EQ(farm.UsedNow(), 1200);  // capped at the limit
    EXPECT_EQ(farm.ResetIn(), 480);
    now += 100;
    EXPECT_EQ(farm.Remaining(), 0);
    EXPECT_EQ(farm.OutsideText(), "Back into the zone! Autofarm stops in 7 s");

    // In an inactive state the clock stands still, so the remaining 30 s are unchanged 50 s later.
    EXPECT_TRUE(farm.OnState(State(0, false, 30), m));
    now += 50;
    EXPECT_EQ(farm.Remaining(), 30);
}

TEST_F(AutofarmFixture, KeepsOnlyZonesThatCanBeWalkedTo) {
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float Inf = std::numeric_limits<float>::infinity();
    // Zero radius, NaN and infinity in centre or radius drop the single zone, not the whole list.
    // The first and the sixth pair stay, hence id 6 at index 1.
    EXPECT_TRUE(farm.OnZones(Zones({{0, 100}, {0, 0}, {NaN, 50}, {Inf, 50}, {0, Inf}, {300, 50}})));
    ASSERT_EQ(farm.Zones.size(), 2u);
    EXPECT_EQ(farm.Zones[1].Id, 6);
    EXPECT_EQ(farm.ZonesVersion, 9u);

    // The 33 entries are written out in full, so the refusal comes from their number and not from
    // a short body. The next body announces one zone but ends after the header. A list of zero
    // zones is valid and clears the old ones.
    ByteWriter tooMany;
    tooMany.U8(1).U8(33).U32(1);
    for (int zone = 0; zone < 33; ++zone)
        Zone(tooMany, 1, 0, 10);
    EXPECT_FALSE(farm.OnZones(tooMany.View()));
    EXPECT_FALSE(farm.OnZones(Bytes{1, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(farm.OnZones(Bytes{1, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(farm.Zones.empty());
}

TEST_F(AutofarmFixture, ReadsTitlesWithoutBrokenBytes) {
    ByteWriter out;
    out.U8(1).U8(1).U32(1);
    Zone(out, 1, 0, 10, std::string(48, 'x'));
    // The position is the 6-byte header plus the 44 bytes before the title. The literal is split
    // because "e" is a hex digit and would otherwise be read as part of the \xFF escape. Leading
    // spaces and the two stray bytes vanish, so "Green" runs straight into the remaining x.
    out.BytesAt(6 + 44, AsBytes("  Gr\xFF"
                                "een\xC3"));
    ASSERT_TRUE(farm.OnZones(out.View()));
    EXPECT_EQ(farm.Zones[0].Title.substr(0, 6), "Greenx");

    // A title that fills all 48 bytes has no terminator and must be read to the field's end and no
    // further.
    ByteWriter plain;
    plain.U8(1).U8(1).U32(1);
    Zone(plain, 1, 0, 10, std::string(48, 'y'));
    ASSERT_TRUE(farm.OnZones(plain.View()));
    EXPECT_EQ(farm.Zones[0].Title, std::string(48, 'y'));
    EXPECT_EQ(ZqAutofarm::ZoneTitle(&farm.Zones[0]), std::string(48, 'y'));
    farm.Zones[0].Title.clear();
    EXPECT_EQ(ZqAutofarm::ZoneTitle(&farm.Zones[0]), "map04");
}

TEST_F(AutofarmFixture, AnswersWhereThePlayerStands) {
    ASSERT_TRUE(farm.OnZones(Zones({{0, 100}, {30, 100}, {60, 100}})));
    // At x = 40 the centres are 40, 10 and 20 away. All three zones contain the point, and the
    // nearest wins.
    EXPECT_EQ(farm.ZoneAt(4, {40, 0, 0})->Id, 2);
    EXPECT_EQ(farm.ZoneAt(4, {45, 0, 0})->Id, 2);  // equally near two centres: the earlier zone
    EXPECT_EQ(farm.ZoneAt(5, {40, 0, 0}), nullptr);
    const ZqAutofarm::Zone& zone = farm.Zones[0];
    EXPECT_EQ(ZqAutofarm::StatusOf(zone, 4, {10, 0, 0}, 5), ZqAutofarm::ZoneStatus::LevelLow);
    // Level 5 is too low as well, yet the answer is Outside: position is judged before level. A
    // point exactly 100 from the centre, as in the last check, still counts as inside.
    EXPECT_EQ(ZqAutofarm::StatusOf(zone, 4, {101, 0, 0}, 5), ZqAutofarm::ZoneStatus::Outside);
    EXPECT_EQ(ZqAutofarm::StatusOf(zone, 4, {0, 0, 0}, 21), ZqAutofarm::ZoneStatus::LevelHigh);
    EXPECT_EQ(ZqAutofarm::StatusOf(zone, 3, {0, 0, 0}, 15), ZqAutofarm::ZoneStatus::OtherMap);
    EXPECT_EQ(ZqAutofarm::StatusOf(zone, 4, {0, 0, 100}, 15), ZqAutofarm::ZoneStatus::Here);
}

TEST_F(AutofarmFixture, HoldsMonstersOthersFightAndThoseTheServerRefused) {
    // The last byte of each entry is its hold in seconds. A hold of 0 still counts at the moment
    // it arrives but is over one second later, while 9 runs on. An entry matches by both of its
    // numbers, so 4 with 30 is free.
    const Bytes engaged = ByteWriter().U8(1).U8(2).U16(3).U32(30).U8(0).U16(4).U32(40).U8(9).Take();
    ASSERT_TRUE(farm.OnEngaged(engaged));
    EXPECT_TRUE(farm.Untouchable(3, 30));
    EXPECT_FALSE(farm.Untouchable(4, 30));
    now += 1;
    EXPECT_FALSE(farm.Untouchable(3, 30));
    EXPECT_TRUE(farm.Untouchable(4, 40));

    ZqAutofarm::RefusedMsg m;
    // A refusal lasts about five seconds at least: the one sent with 2 still holds after 4.9 s and
    // ends by 5.1 s, while 30 is kept as it is.
    ASSERT_TRUE(farm.OnRefused(ByteWriter().U8(1).U8(0).U16(5).U32(50).U8(2).Take(), m));
    ASSERT_TRUE(farm.OnRefused(ByteWriter().U8(1).U8(0).U16(6).U32(60).U8(30).Take(), m));
    now += 4.9;
    EXPECT_TRUE(farm.Untouchable(5, 50));
    now += 0.2;
    EXPECT_FALSE(farm.Untouchable(5, 50));
    EXPECT_TRUE(farm.Untouchable(6, 60));

    ZqAutofarm::StateMsg state;
    ASSERT_TRUE(farm.OnState(State(0, false, 10), state));  // a plain stop keeps the refusals
    // The 9-second hold would still be running here, 6.1 s after it came, so it was the inactive
    // state that removed it.
    EXPECT_EQ(farm.EngagedCount(), 0);
    EXPECT_TRUE(farm.Untouchable(6, 60));
    // Event 2, unlike event 0, also drops the refusals.
    ASSERT_TRUE(farm.OnState(State(2, false, 10), state));
    EXPECT_FALSE(farm.Untouchable(6, 60));
    EXPECT_FALSE(farm.OnEngaged(Bytes{1, 1, 0}));
}

TEST_F(AutofarmFixture, BuildsRequestsOnlyFromWhatItCanEncode) {
    // The zone id follows the leading 1 with its low byte first, so 0x0102 becomes 2, 1.
    EXPECT_EQ(ZqAutofarm::StartBody(0x0102), (Bytes{1, 2, 1}));
    EXPECT_EQ(ZqAutofarm::StopBody(), Bytes{1});
    EXPECT_TRUE(ZqAutofarm::QueryBody(0).empty());
    EXPECT_TRUE(ZqAutofarm::QueryBody(4).empty());
    EXPECT_EQ(ZqAutofarm::QueryBody(3), (Bytes{1, 3}));
    EXPECT_TRUE(ZqAutofarm::MachineBody(Bytes(32, 0)).empty());
    EXPECT_TRUE(ZqAutofarm::MachineBody(Bytes(31, 7)).empty());
    EXPECT_EQ(ZqAutofarm::MachineBody(Bytes(32, 7)).size(), ZqAutofarm::MachineSize);

    farm.StartSent(2);
    EXPECT_EQ(farm.StartZone, 2);
    // At exactly 5 s the start is still pending; the limit has to be exceeded.
    now += 5;
    farm.ExpirePending(5);
    EXPECT_TRUE(farm.StartPending);
    now += 0.1;
    farm.ExpirePending(5);
    EXPECT_FALSE(farm.StartPending);
}

TEST_F(AutofarmFixture, WordsItsAnswers) {
    // 3700 s are 1 h, 1 min and 40 s; the odd seconds are cut off.
    EXPECT_EQ(ZqAutofarm::ResultText(11, 3700), "Today's autofarm time is used up. It comes back in 1h 1min");
    EXPECT_EQ(ZqAutofarm::ResultText(99, 0), "The autofarm could not start (99)");
    EXPECT_EQ(ZqAutofarm::StopText(200), "Autofarm stopped (200)");
    EXPECT_EQ(ZqAutofarm::LocalStopText(ZqAutofarm::LocalStop::NoPotionFp), "Autofarm stopped: no FP potions left");
    EXPECT_EQ(ZqAutofarm::LocalStopText(ZqAutofarm::LocalStop::Button), std::nullopt);
    EXPECT_EQ(ZqAutofarm::StatusText(ZqAutofarm::ZoneStatus{9}), "Your level is too high");
}

}  // namespace
}  // namespace zq
