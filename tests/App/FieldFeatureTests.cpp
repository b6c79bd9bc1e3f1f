/*
 * Plays the server to one logged-in character: messages are built byte by byte, handed to the
 * login fixture, and the world model and the features are then read for the result. The requests
 * of four features run into one recorder, so a test compares op numbers in the order they were
 * sent. Work that a feature does over time happens only when a test runs a frame. The field feed's
 * switch is shared by the whole process, so the fixture turns it on for a test and puts the
 * earlier value back.
 */
#include <gtest/gtest.h>

#include "App/Features/FieldClass.h"
#include "App/Features/FieldMiner.h"
#include "App/Features/FieldMining.h"
#include "App/Features/FieldStructures.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/Step3Feature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Net/Session/ZqSession.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/Game/SentFrames.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

constexpr uint32_t Avatar = 500, Tower = 40, Trap = 41, MinerObj = 42;

// The serial stands after two 16-bit words and the master's serial comes last. The master is fixed
// to the own character, so a tower made here is the player's.
Bytes TowerCreate(uint32_t serial, int16_t x) {
    return ByteWriter().U16(1).U16(0).U32(serial).I16(x).I16(0).I16(0).U32(Avatar).Take();
}

// The position is fixed at X 5, close to the character. Master and race are parameters because the
// visibility of a trap depends on both.
Bytes TrapCreate(uint32_t serial, uint32_t master, uint8_t race) {
    return ByteWriter().U16(0).U16(2).U32(serial).I16(5).I16(0).I16(0).U32(master).U8(race).Take();
}

/// One login in the world with the field works on; the requests of every field topic are caught.
class FieldFeatureTest : public ::testing::Test {
protected:
    // The switch goes on before the login is made. The session is put in the world with a selected
    // character, since the miner's test tells characters apart by that selection.
    FieldFeatureTest() {
        _data.Write("texts.json", R"({"740": "stopped", "1165": "Take back"})");
        ZqFieldFeed::SetEnabled(true);
        ZqSession& session = _login.NewLogin().Session;
        session.State = SessionState::InWorld;
        session.AvatarSerial = Avatar;
        session.Selected = CharacterSlot{.Slot = 0, .Name = "Ada"};
        _login.NewMap({0, 0, 0});
        // The same function is given to four senders, so the frames of different topics land in
        // one list in sending order.
        const auto send = [this](const Bytes& frame) { return _zone.SendFrame(frame); };
        Structures().SendFrame = send;
        _login.Feature<FieldMiner>().Miners.Send = send;
        _login.Feature<FieldMining>().Mining.Send = send;
        _login.Feature<FieldClass>().Change.Send = send;
        _login.Login().Step3.BagNum = 1;
    }
    ~FieldFeatureTest() override { ZqFieldFeed::SetEnabled(_was); }

    FieldStructures& Structures() { return _login.Feature<FieldStructures>(); }
    WorldModel& World() { return _login.Login().Model; }
    // Gives the op of each caught frame, oldest first, and relies on each being readable. The list
    // is never cleared, so a later check in the same test still sees the earlier requests.
    std::vector<ZqOp> Sent() const {
        std::vector<ZqOp> ops;
        for (const Bytes& frame : _zone.Frames)
            ops.push_back(ZqWire::TryRead(frame)->Op);
        return ops;
    }

    // Read by the member's initialiser, which runs before the constructor's body turns the feed
    // on. Reading it later would make the destructor restore the wrong value.
    bool _was = ZqFieldFeed::Enabled();
    GameData _data;
    MemoryLog _log;
    LoginFixture _login{_log};
    SentFrames _zone;
};

TEST_F(FieldFeatureTest, BuildsTowersAndTrapsAndTakesThemBack) {
    _login.Zone({3, 19}, TowerCreate(Tower, 150));
    _login.Zone({3, 213}, TrapCreate(Trap, 9, 1));
    const EntityRef tower = World().TryGet(ObjKind::Tower, Tower);
    ASSERT_TRUE(tower);
    EXPECT_EQ(tower->MasterSerial, Avatar);
    ASSERT_TRUE(World().TryGet(ObjKind::Trap, Trap));

    // The server keeps them alive with the short position message; another kind passes on.
    EXPECT_TRUE(_login.App.Router.Route({4, 10}, ByteWriter().U8(0).U8(4).U16(0).U32(Tower).View()));
    EXPECT_FALSE(_login.App.Router.Route({4, 10}, ByteWriter().U8(0).U8(5).U16(0).U32(Tower).View()));
    // This op is one that the client sends, as the list of requests below shows. Arriving from the
    // server it must find no taker.
    EXPECT_FALSE(_login.App.Router.Route({17, 20}, ByteWriter().U32(Tower).View()));

    // A click selects; the far tower offers nothing to take back, the trap does.
    EXPECT_TRUE(_login.App.Interceptors.Offer(tower, true));
    EXPECT_EQ(_login.Login().Combat.Target, tower);
    EXPECT_TRUE(Structures().Collect(World().TryGet(ObjKind::Trap, Trap)));
    EXPECT_TRUE(Structures().Collect(tower));
    // Exactly two requests for three calls: the click on the tower 150 units off selected it and
    // sent nothing.
    EXPECT_EQ(Sent(), (std::vector<ZqOp>{{17, 38}, {17, 20}}));

    // Taken back: without a clip to play they go at once; an unknown one changes nothing.
    const int removed = Structures().Removed;
    _login.Zone({3, 27}, ByteWriter().U16(0).U32(999).U8(0).U32(0).Take());
    EXPECT_EQ(Structures().Removed, removed);
    // The two removals differ in layout: a tower's serial follows a 16-bit word, a trap's serial
    // comes first.
    _login.Zone({3, 27}, ByteWriter().U16(0).U32(Tower).U8(0).U32(0).Take());
    _login.Zone({3, 208}, ByteWriter().U32(Trap).U8(1).Take());
    EXPECT_FALSE(World().TryGet(ObjKind::Tower, Tower));
    EXPECT_FALSE(World().TryGet(ObjKind::Trap, Trap));
}

TEST_F(FieldFeatureTest, HidesAStealthedTrapOfAnotherRaceOnly) {
    // The trap below has race byte 1 and a foreign master, so with 0 here both conditions for
    // hiding it hold.
    _login.Login().Session.Selected->RaceSex = 0;
    _login.Zone({3, 213}, TrapCreate(Trap, 9, 1));
    const EntityRef trap = World().TryGet(ObjKind::Trap, Trap);
    Structures().ApplyTrapVisibility(trap, true);
    EXPECT_EQ(trap->StealthLook, StealthLook::Hidden);
    EXPECT_TRUE(trap->Concealed) << "the view's stealth pass keeps it hidden";
    // A zero after the serial ends the stealth. Look and concealment have to be cleared together,
    // or the view would go on hiding a trap that counts as normal.
    _login.Zone({4, 35}, ByteWriter().U32(Trap).U8(0).Take());
    EXPECT_EQ(trap->StealthLook, StealthLook::Normal);
    EXPECT_FALSE(trap->Concealed);
    // Only the master changes while the race byte still differs, which shows that ownership wins
    // over race.
    trap->MasterSerial = Avatar;
    Structures().ApplyTrapVisibility(trap, true);
    EXPECT_EQ(trap->StealthLook, StealthLook::Normal);
}

TEST_F(FieldFeatureTest, AMinerIsTheCharactersUntilAnotherCharacterEntersTheWorld) {
    // The floats 1, 0, 1 put the miner about 1.4 units from the origin, near enough for the frames
    // below to count as standing by it.
    const Bytes install =
        ByteWriter().U32(MinerObj).U16(3).U32(Avatar).U16(0).U16(77).F32(1).F32(0).F32(1).U8(0).Take();
    _login.Zone({14, 45}, install);
    FieldMiner& miner = _login.Feature<FieldMiner>();
    ASSERT_TRUE(miner.Miners.Own());
    EXPECT_EQ(miner.Miners.Own()->Obj, MinerObj);
    ASSERT_TRUE(World().TryGet(ObjKind::Miner, MinerObj));

    // Standing by it opens the control state once.
    _login.App.Frame.Run(TickRank::Field, TickRank::Field);
    // The second frame finds the control state open already and must not ask again, hence the
    // count of one.
    _login.App.Frame.Run(TickRank::Field, TickRank::Field);
    EXPECT_EQ(std::ranges::count(Sent(), ZqOp{14, 63}), 1);
    EXPECT_TRUE(miner.Miners.ControlOpen);

    // The same character's next world entry keeps it; another character's does not.
    const Bytes base(237, 0);
    // Two entries in a row, so that both the first one after the login and a repeated one are seen
    // to keep the miner.
    _login.Zone({3, 4}, base);
    _login.Zone({3, 4}, base);
    EXPECT_TRUE(miner.Miners.Own());
    _login.Login().Session.Selected = CharacterSlot{.Slot = 1, .Name = "Bea"};
    _login.Zone({3, 4}, base);
    EXPECT_FALSE(miner.Miners.Own());

    // The storage's NPC entry offers to make one; without the in-world screen the offer is taken at once.
    World().OnAppear({.Kind = ObjKind::Npc, .Index = 3, .Serial = 70, .X = 5, .Arriving = true});
    _login.Feature<NpcFeature>().NpcMenu(World().TryGet(ObjKind::Npc, 70), FieldMiner::NpcStorageCode);
    // Only the last request is compared, because the control messages from earlier steps are still
    // in the list.
    EXPECT_EQ(Sent().back(), (ZqOp{14, 42}));
}

TEST_F(FieldFeatureTest, ATakenDownMinerTellsTheServerItsControlWindowIsClosedEvenWhenItWasNotOpen) {
    const Bytes install =
        ByteWriter().U32(MinerObj).U16(3).U32(Avatar).U16(0).U16(77).F32(1).F32(0).F32(1).U8(0).Take();
    _login.Zone({14, 45}, install);
    // No frame has run since the miner was set up, and it is the field tick that opens the control
    // state.
    ASSERT_FALSE(_login.Feature<FieldMiner>().Miners.ControlOpen);
    // Taken back from afar, before the control window ever opened.
    _login.Zone({14, 47}, ByteWriter().U32(MinerObj).U8(0).U32(0).U16(77).U8(0).Take());
    EXPECT_FALSE(_login.Feature<FieldMiner>().Miners.Own());
    ASSERT_EQ(std::ranges::count(Sent(), ZqOp{14, 63}), 1);
    const Bytes last = _zone.Last();
    const auto frame = ZqWire::TryRead(last);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Op, (ZqOp{14, 63}));
    // Opening the control state uses the same op, so the op alone would not prove a closing. The
    // single zero byte does.
    ASSERT_EQ(frame->Body.size(), 1u);
    EXPECT_EQ(frame->Body[0], 0);
}

TEST_F(FieldFeatureTest, ClassMessagesWorkWithTheOtherFieldWorksOff) {
    ZqFieldFeed::SetEnabled(false);
    // False means that no handler took the message. With the feed off, the mining message falls
    // through while the class message is still handled.
    EXPECT_FALSE(_login.App.Router.Route({14, 27}, ByteWriter().U8(24).U8(0).View()));
    EXPECT_TRUE(_login.App.Router.Route({11, 29}, ByteWriter().U8(1).U8(0).View()));
    EXPECT_TRUE(_login.Feature<FieldClass>().Change.Ask());
    EXPECT_EQ(Sent(), (std::vector<ZqOp>{{11, 28}}));
}

}  // namespace
}  // namespace zq
