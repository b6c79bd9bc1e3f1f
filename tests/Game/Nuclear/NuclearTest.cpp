/*
 * Checks the nuclear strike logic: the stateless readers and builders in ZqNuclear, and the
 * ZqNuclearState machine that server packets, clicks and ticks drive. The state machine doesn't
 * act by itself; it queues actions in Out, and Drain hands them over in order. The tests therefore
 * compare lists of action kinds, and drain between steps so that old actions don't mix with new
 * ones. Time is passed in with each packet or tick, so no clock is needed.
 */
#include <gtest/gtest.h>

#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Nuclear/ZqNuclearState.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Support/Game/SentFrames.h"

namespace zq {
namespace {

// Empties the queue and returns the kinds in order. Frames to send reach the zone only when one is
// given; otherwise they are dropped, so a call without a zone also serves to clear the queue
// between steps.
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
    // The bits can't be read one by one: bit 42 alone gives code 1, but together with bit 17 it
    // gives 0.
    EXPECT_EQ(ZqNuclear::BossCode(1ull << 16 | 1ull << 17), 10);
    EXPECT_EQ(ZqNuclear::BossCode(1ull << 17 | 1ull << 34 | 1ull << 37), 3);
    EXPECT_EQ(ZqNuclear::BossCode(1ull << 17 | 1ull << 42), 0);
    EXPECT_EQ(ZqNuclear::BossCode(1ull << 42), 1);
    EXPECT_FALSE(ZqNuclear::IsLeader(3));
    EXPECT_EQ(ZqNuclear::UseClass(3), -1);
    EXPECT_EQ(ZqNuclear::ResultText(8), 364);
    EXPECT_EQ(ZqNuclear::ResultText(13), 3312);
    using Current = _nuclear_bomb_current_state_zocl;
    EXPECT_TRUE(ZqNuclear::CurrentState(Bytes{10}).empty());
    const Current two{.nNum = 2, .nuclear = {{{.byRace = 1, .fPos = {4, 5, 6}}, {.byRace = 2, .byClass = 1}}}};
    // The last argument sets how many bombs are written, while nNum holds the count that the list
    // claims. Passing 3 with nNum at 2, as further down, makes the two disagree.
    const Bytes both = EncodeCounted(two, &Current::nuclear, 2);
    const std::vector<ZqNuclear::BombAt> bombs = ZqNuclear::CurrentState(both);
    ASSERT_EQ(bombs.size(), 2u);
    EXPECT_EQ(bombs[0].Pos, glm::vec3(4, 5, 6));
    EXPECT_EQ(bombs[1].Cls, 1);
    // A list cut inside a bomb, or longer than its count, is refused whole.
    EXPECT_TRUE(ZqNuclear::CurrentState(ByteView(both).first(15)).empty());
    EXPECT_TRUE(ZqNuclear::CurrentState(EncodeCounted(two, &Current::nuclear, 3)).empty());
    const Bytes drop = ZqNuclear::BuildDropPosition({1, 2, 3});
    // The position starts after the four header bytes, so x is at 4 and y at 8.
    EXPECT_EQ(ByteReader(drop).F32At(8), 2.0f);
    // The log names an action by its kind.
    EXPECT_EQ((NukeAction{.Kind = NukeOut::Text, .Text = 364}).ToString(), "Text 364");
    EXPECT_EQ((NukeAction{.Kind = NukeOut::Send, .Frame = drop}).ToString(), "Send (60,2)");
    EXPECT_EQ((NukeAction{.Kind = NukeOut::Missile, .Race = 2, .Cls = 1}).ToString(), "Missile 2/1");
}

// A strike from the picker to the explosion, driven by the server's bytes.
TEST(Nuclear, StrikesFromPickerToExplosion) {
    ZqNuclearState state;
    SentFrames zone;
    state.MyRace = 1;
    state.MyLevel = 30;
    state.MyBossCode = 10;
    state.RaceName = [](int race) { return "race" + std::to_string(race); };
    EXPECT_TRUE(state.OnPacket(Op::nuclear_result_code, Bytes{1}, 0));
    EXPECT_EQ(Kinds(state), std::vector<NukeOut>{NukeOut::Unlock});  // no control item recorded yet
    // Later answers of code 1 can now name the item. The value goes out low byte first, so 0x0203
    // ends the frame as 3, 2.
    state.ControlUsed(0x0203);
    state.OnPacket(Op::nuclear_result_code, Bytes{1}, 0);
    Kinds(state, &zone);
    EXPECT_EQ(zone.Last(), (Bytes{6, 0, 60, 1, 3, 2}));

    state.OnPacket(Op::nuclear_result_code, Bytes{0}, 0);
    EXPECT_EQ(Kinds(state), (std::vector<NukeOut>{NukeOut::Unlock, NukeOut::Text, NukeOut::PickerOn}));
    state.Hover({5, 0, 5});
    // A click that hits no ground is still taken, but it only queues the bad-place text. The
    // picker stays open, so the next click can choose a spot.
    EXPECT_TRUE(state.Click(std::nullopt));
    EXPECT_EQ(state.Out.back().Text, ZqNuclear::TextBadPlace);
    EXPECT_TRUE(state.Click(glm::vec3(100, 2, 200)));
    EXPECT_EQ(Kinds(state), (std::vector<NukeOut>{NukeOut::Text, NukeOut::PickerFreeze, NukeOut::Confirm}));
    // The same answer arriving again while the confirmation is open must not set the picker free.
    state.OnPacket(Op::nuclear_result_code, Bytes{0}, 0);
    EXPECT_TRUE(state.Frozen);
    Kinds(state);
    // Confirming twice must send one drop. The zone then holds two frames: the control item's and
    // this one.
    state.ConfirmDrop();
    state.ConfirmDrop();
    Kinds(state, &zone);
    ASSERT_EQ(zone.Frames.size(), 2u);
    EXPECT_EQ(ByteReader(zone.Last()).F32At(4), 100.0f);

    // This answer carries no position, so the map mark must come from the spot that was clicked.
    state.OnPacket(Op::nuclear_result_code, Bytes{2}, 0);
    EXPECT_EQ(state.Out.back().Kind, NukeOut::MapMarkOn);
    EXPECT_EQ(state.Out.back().Pos, glm::vec3(100, 2, 200));
    Kinds(state);
    const _nuclear_bomb_position_inform_zocl seen{.byRace = 1, .fPos = {100, 2, 200}};
    state.OnPacket(seen.Op, EncodeRecord(seen), 0);
    const _nuclear_bomb_drop_result_zocl missile{.byRaceCode = 1};
    state.OnPacket(missile.Op, EncodeRecord(missile), 0);
    state.OnPacket(Op::nuclear_bomb_explosion_result_zocl, Bytes{1, 0}, 0);
    // Each of the three packets queues Unlock first and then its own actions. The explosion clears
    // picker, marker and map mark before it is shown.
    EXPECT_EQ(Kinds(state), (std::vector<NukeOut>{NukeOut::Unlock, NukeOut::MarkerOn, NukeOut::Unlock, NukeOut::Missile,
                                                  NukeOut::Unlock, NukeOut::PickerOff, NukeOut::MarkerOff,
                                                  NukeOut::MapMarkOff, NukeOut::Explosion}));
    EXPECT_TRUE(zone.Refused.empty());
}

TEST(Nuclear, CountsDownOtherRacesBombs) {
    ZqNuclearState state;
    state.MyRace = 0;
    state.MyLevel = 24;
    // The two bytes are race 2 and class 1, the pair that Get looks up below.
    state.OnPacket(Op::nuclear_find_rader_result_zocl, Bytes{2, 1}, 1000);
    EXPECT_EQ(Kinds(state), std::vector<NukeOut>{NukeOut::Unlock});  // no text below level 25
    state.Tick(1999);
    EXPECT_TRUE(state.Out.empty());
    // The first number comes exactly one second after the find. The low level silences only the
    // find's own text, not the countdown.
    state.Tick(2000);
    EXPECT_EQ(state.Out.back().Args, std::vector<std::string>{"9"});
    state.Tick(6500);  // late: one value, the next a second later
    EXPECT_EQ(state.Out.back().Args, std::vector<std::string>{"8"});
    // Counted from the late tick, 6500 + 1000, so missed seconds are not caught up in a burst.
    EXPECT_EQ(state.Get(2, 1)->NextTickMs, 7500);
    // A bomb of the player's own race is recorded but has no countdown.
    state.OnPacket(Op::nuclear_find_rader_result_zocl, Bytes{0, 1}, 0);
    EXPECT_EQ(state.Get(0, 1)->Countdown, 0);

    // The bomb at {0, 5, 5} is recorded from the list, but gets no marker.
    const _nuclear_bomb_current_state_zocl current{.nNum = 1, .nuclear = {{{.byRace = 2, .fPos = {0, 5, 5}}}}};
    state.OnPacket(current.Op, EncodeCounted(current, &_nuclear_bomb_current_state_zocl::nuclear, 1), 0);
    ASSERT_NE(state.Get(2, 0), nullptr);
    EXPECT_FALSE(state.Get(2, 0)->Marker);
    EXPECT_FALSE(state.OnPacket(Op::nuclear_bomb_current_state, Bytes{10}, 0));
    // No picker is open here, so the click is not taken and is left to others.
    EXPECT_FALSE(state.Click(glm::vec3(1)));
}

}  // namespace
}  // namespace zq
