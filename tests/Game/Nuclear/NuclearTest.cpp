#include <gtest/gtest.h>

#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Nuclear/ZqNuclearState.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

std::vector<NukeOut> Kinds(ZqNuclearState& state, SentFrames* zone = nullptr) {
    std::vector<NukeOut> kinds;
    state.Drain([&](const NukeAction& action) {
        kinds.push_back(action.Kind);
        if (action.Kind == NukeOut::Send && zone != nullptr) {
            const FrameView view = *ZqWire::TryRead(action.Frame);
            zone->Send(view.Op, view.Body);
        }
    });
    return kinds;
}

TEST(Nuclear, ReadsRanksAndMessages) {
    EXPECT_EQ(ZqNuclear::BossCode(1ull << 16 | 1ull << 17), 10);
    EXPECT_EQ(ZqNuclear::BossCode(1ull << 17 | 1ull << 34 | 1ull << 37), 3);
    EXPECT_EQ(ZqNuclear::BossCode(1ull << 17 | 1ull << 42), 0);
    EXPECT_EQ(ZqNuclear::BossCode(1ull << 42), 1);
    EXPECT_FALSE(ZqNuclear::IsLeader(3));
    EXPECT_EQ(ZqNuclear::UseClass(3), -1);
    EXPECT_EQ(ZqNuclear::ResultText(8), 364);
    EXPECT_EQ(ZqNuclear::ResultText(13), 3312);
    EXPECT_TRUE(ZqNuclear::CurrentState(Bytes{10}).empty());
    EXPECT_EQ(ZqNuclear::CurrentState(Bytes(15, 2)).size(), 1u);
    const Bytes drop = ZqNuclear::BuildDropPosition({1, 2, 3});
    EXPECT_EQ(ByteReader(drop).F32At(8), 2.0f);
}

// A strike from the picker to the explosion, driven by the server's bytes.
TEST(Nuclear, StrikesFromPickerToExplosion) {
    ZqNuclearState state;
    SentFrames zone;
    state.MyRace = 1;
    state.MyLevel = 30;
    state.MyBossCode = 10;
    state.RaceName = [](int race) { return "race" + std::to_string(race); };
    EXPECT_TRUE(state.OnPacket(0, Bytes{1}, 0));
    EXPECT_EQ(Kinds(state), std::vector<NukeOut>{NukeOut::Unlock});  // no control item recorded yet
    state.ControlUsed(0x0203);
    state.OnPacket(0, Bytes{1}, 0);
    Kinds(state, &zone);
    EXPECT_EQ(zone.Last(), (Bytes{6, 0, 60, 1, 3, 2}));

    state.OnPacket(0, Bytes{0}, 0);
    EXPECT_EQ(Kinds(state), (std::vector<NukeOut>{NukeOut::Unlock, NukeOut::Text, NukeOut::PickerOn}));
    state.Hover({5, 0, 5});
    EXPECT_TRUE(state.Click(std::nullopt));
    EXPECT_EQ(state.Out.back().Text, ZqNuclear::TextBadPlace);
    EXPECT_TRUE(state.Click(glm::vec3(100, 2, 200)));
    EXPECT_EQ(Kinds(state), (std::vector<NukeOut>{NukeOut::Text, NukeOut::PickerFreeze, NukeOut::Confirm}));
    state.OnPacket(0, Bytes{0}, 0);
    EXPECT_TRUE(state.Frozen);
    Kinds(state);
    state.ConfirmDrop();
    state.ConfirmDrop();
    Kinds(state, &zone);
    ASSERT_EQ(zone.Frames.size(), 2u);
    EXPECT_EQ(ByteReader(zone.Last()).F32At(4), 100.0f);

    state.OnPacket(0, Bytes{2}, 0);
    EXPECT_EQ(state.Out.back().Kind, NukeOut::MapMarkOn);
    EXPECT_EQ(state.Out.back().Pos, glm::vec3(100, 2, 200));
    Kinds(state);
    ByteWriter seen;
    seen.U8(1).U8(0).F32(100).F32(2).F32(200);
    state.OnPacket(7, seen.View(), 0);
    ByteWriter missile;
    missile.U8(1).U8(0).U16(0).U8(0).F32(0).F32(0).F32(0);
    state.OnPacket(5, missile.View(), 0);
    state.OnPacket(6, Bytes{1, 0}, 0);
    EXPECT_EQ(Kinds(state), (std::vector<NukeOut>{NukeOut::Unlock, NukeOut::MarkerOn, NukeOut::Unlock, NukeOut::Missile,
                                                  NukeOut::Unlock, NukeOut::PickerOff, NukeOut::MarkerOff,
                                                  NukeOut::MapMarkOff, NukeOut::Explosion}));
    EXPECT_TRUE(zone.Refused.empty());
}

TEST(Nuclear, CountsDownOtherRacesBombs) {
    ZqNuclearState state;
    state.MyRace = 0;
    state.MyLevel = 24;
    state.OnPacket(4, Bytes{2, 1}, 1000);
    EXPECT_EQ(Kinds(state), std::vector<NukeOut>{NukeOut::Unlock});  // no text below level 25
    state.Tick(1999);
    EXPECT_TRUE(state.Out.empty());
    state.Tick(2000);
    EXPECT_EQ(state.Out.back().Args, std::vector<std::string>{"9"});
    state.Tick(6500);  // late: one value, the next a second later
    EXPECT_EQ(state.Out.back().Args, std::vector<std::string>{"8"});
    EXPECT_EQ(state.Get(2, 1)->NextTickMs, 7500);
    state.OnPacket(4, Bytes{0, 1}, 0);
    EXPECT_EQ(state.Get(0, 1)->Countdown, 0);

    ByteWriter current;
    current.U8(1).U8(2).U8(0).F32(0).F32(5).F32(5);
    state.OnPacket(10, current.View(), 0);
    ASSERT_NE(state.Get(2, 0), nullptr);
    EXPECT_FALSE(state.Get(2, 0)->Marker);
    EXPECT_FALSE(state.OnPacket(10, Bytes{10}, 0));
    EXPECT_FALSE(state.Click(glm::vec3(1)));
}

}  // namespace
}  // namespace zq
