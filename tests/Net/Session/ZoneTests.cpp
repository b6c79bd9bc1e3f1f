/*
 * Tests the session from the character list onwards, with a scripted zone server at the other end.
 * Packets are written as hex text, sent by the zone and taken in when the session is pumped; the
 * outcome shows in the state, the notices, the map entries and the packets passed on to
 * subscribers. Settle is used where nothing should change, PumpUntil where a certain state must
 * follow. The tests go through the lobby, the downloads, moves between maps, play in the world and
 * the ways a session ends.
 */
#include <gmock/gmock.h>

#include "Support/Net/ScriptedLogin.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

using enum SessionState;
using testing::ElementsAre;

constexpr ZqOp SetHp{17, 13};
// (1, 2, -3) both ways.
const std::string Floats = "0000803f 00000040 000040c0";
// Little-endian 16-bit numbers: fdff is 0xFFFD, which is -3 when signed.
const std::string Shorts = "0100 0200 fdff";

TEST(Lobby, CreatesAndDeletesCharacters) {
    ScriptedLogin script;
    ZqSession& session = script.Session;
    script.ToCharSelect();
    // These calls are settled without the server. A taken slot and a bad name give a notice, a
    // class code that is too long throws, and deleting or selecting an empty slot does nothing.
    session.CreateCharacter(1, "Bob", 0, "BWB0", 0);
    session.CreateCharacter(0, "12", 0, "BWB0", 0);
    EXPECT_THROW(session.CreateCharacter(0, "Bob", 0, "TOOLONG", 0), std::invalid_argument);
    session.DeleteCharacter(0);
    session.SelectCharacter(3);
    ASSERT_EQ(session.State, CharSelect);

    // The first byte is the result and the second the slot. Slot 0 is asked for each time, but the
    // character goes where the server says, so slot 0 stays empty.
    for (const auto* result : {"09 00", "00 03", "00 02"}) {
        session.CreateCharacter(0, "Яна", 4, "CRB0", 0x21);
        // Slot, name, race, class code and a 32-bit 0x21. The name takes one byte for each
        // Cyrillic letter and is filled up with zeros to 17.
        script.ExpectAtZone({1, 10}, "00 dfede0" + Zeros(14) + "04" + Field("CRB0", 5) + "21000000");
        script.Zone->Send({1, 11}, result);
        script.PumpUntil(CharSelect);
    }
    EXPECT_FALSE(session.Characters[0]);
    EXPECT_EQ(session.Characters[2]->ToString(), "[2] Яна Lv1 race 4 CRB0");

    session.DeleteCharacter(1);
    script.ExpectAtZone({1, 12}, "01");
    script.Zone->Send({1, 13}, "00 02");
    script.PumpUntil(CharSelect);
    EXPECT_FALSE(session.Characters[1]);

    session.SelectCharacter(2);
    script.Zone->Send({1, 15}, "08 02 00000000");
    script.PumpUntil(CharSelect);
    EXPECT_THAT(script.Notices,
                ElementsAre("slot not free", "invalid name (2..16 letters/digits)", "create refused (code 9)",
                            "character created in slot 3", "character created in slot 2", "character in slot 2 deleted",
                            "select refused (code 8)"));
}

TEST(Lobby, IgnoresASelectResultAndATownReturnThatNobodyAskedFor) {
    ScriptedLogin script;
    script.ToCharSelect();
    // Both are well-formed success answers; 39300000 is the serial 12345. Without a request before
    // them they must not move the session on.
    script.Zone->Send({1, 15}, "00 01 39300000");
    script.Zone->Send({4, 27}, "00 03" + Shorts);
    script.Settle();
    EXPECT_EQ(script.Session.State, CharSelect);
}

TEST(Downloads, SkipsOptionalStepsThatAreNotAnswered) {
    ScriptedLogin script;
    script.ToOptionalDownloads();
    // An optional step is given up after 4000 ms without an answer, and the next request goes out.
    script.Clock.Advance(4001);
    script.ExpectAtZone({3, 46});

    script.Zone->Send({3, 55}, "00 00");  // Too late to count.
    script.Zone->Send({3, 42}, "00");
    script.Settle();
    // As the last packet sent, it shows that both frames were handled. Without a logout before it,
    // {3,42} does not end the session.
    EXPECT_EQ(script.Packets.back(), (ZqOp{3, 42}));

    script.Clock.Advance(4001);
    script.ExpectAtZone({3, 49}, "00");
    script.Clock.Advance(4001);
    script.PumpUntil(MapLoading);
    EXPECT_TRUE(script.Log.Has("download step 6 not answered, continuing"));
    EXPECT_EQ(script.Log.Count("not answered"), 3);
}

TEST(MapMoves, EachKindLoadsItsMap) {
    // Describes one way the server moves a player. Granted is the body that allows the move, Mode
    // the byte the client must then send on entering, Counted whether MapChanges rises, and
    // PassedOn whether subscribers see the grant.
    struct Kind {
        ZqOp Op;
        std::string Granted;
        std::string_view Mode;
        int64_t DeadlineMs;
        bool Counted;
        bool PassedOn;
        int Hp = 10;
    };
    const Kind kinds[] = {
        {{4, 27}, "00 03" + Shorts, "03", 60'000, false, false},
        {{4, 29}, "00 03" + Floats + "09", "09", 120'000, true, true},
        {{3, 38}, "00 0300" + Shorts + "ff 0100 0200 0300 00", "02", 60'000, false, true, 1},
        {{8, 2}, "00 03" + Floats + "0000", "01", 120'000, true, true},
        {{25, 25}, "32 03" + Shorts, "01", 120'000, true, true},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.Op.ToString());
        ScriptedLogin script;
        script.ToWorld();
        script.Packets.clear();
        // Swaps the result byte for 01, a refusal. For {25,25} success is 32 and not 00, so the
        // byte has to be judged by kind.
        script.Zone->Send(kind.Op, "01" + kind.Granted.substr(2));
        script.Settle();
        ASSERT_EQ(script.Session.State, InWorld);

        script.Zone->Send(kind.Op, kind.Granted);
        script.PumpUntil(MapLoading);
        // Entry 0 is the one from the login.
        const BaseInfo base = script.Entries.at(1);
        EXPECT_EQ(std::tuple(base.MapIndex, base.X, base.Y, base.Z, base.Hp), std::tuple(3, 1, 2, -3, kind.Hp));
        // The refusal and the grant both fall after the clear: two packets if the grant is passed
        // on, otherwise one.
        EXPECT_EQ(script.Packets.size(), kind.PassedOn ? 2 : 1);
        EXPECT_EQ(script.Session.MapChanges, kind.Counted ? 1 : 0);
        EXPECT_FALSE(script.Session.PosStartSent);
        // Exactly at the deadline the entry may still be finished. The second move below goes one
        // millisecond further and fails.
        script.Clock.Advance(kind.DeadlineMs);
        script.Session.Update();
        script.FinishMapEntry(kind.Mode);

        script.Zone->Send(kind.Op, kind.Granted);
        script.PumpUntil(MapLoading);
        script.Clock.Advance(kind.DeadlineMs + 1);
        script.Session.Update();
        EXPECT_EQ(script.Session.State, Failed);
    }
}

TEST(MapMoves, TheControllerMayOrderOneInTheWorldOnly) {
    ScriptedLogin script;
    script.ToWorld();
    // A position that is not a number is refused before anything changes. The last call is refused
    // because the move to map 4 is already under way, so map 6 never becomes the target.
    EXPECT_FALSE(script.Session.ServerMapOut(4, NAN, 0, 0, 5));
    EXPECT_TRUE(script.Session.ServerMapOut(4, 1, 2, 3, 5));
    EXPECT_FALSE(script.Session.ServerMapOut(6, 1, 2, 3, 5));
    script.FinishMapEntry("05");
    EXPECT_EQ(script.Session.Base.MapIndex, 4);
}

TEST(MapMoves, AShortRecallResultReachesTheControllerAndMovesNothing) {
    ScriptedLogin script;
    script.ToWorld();
    script.Packets.clear();
    // One byte shorter than the grant in the table above. The move is not carried out, but
    // subscribers still get the packet.
    script.Zone->Send({4, 29}, "00 03" + Floats);
    script.Settle();
    EXPECT_EQ(script.Session.State, InWorld);
    EXPECT_THAT(script.Packets, ElementsAre(ZqOp{4, 29}));
    EXPECT_EQ(script.Session.MapChanges, 0);
}

TEST(MapMoves, NeverLeadToAnImpossiblePosition) {
    for (const auto& [op, tail] : {std::pair(ZqOp{8, 2}, "0000"), std::pair(ZqOp{4, 29}, "00")}) {
        ScriptedLogin script;
        script.ToWorld();
        // 0000c07f is the little-endian float 0x7FC00000, a NaN. The session fails before it takes
        // the position over, so Base.X is still the 100 from the login.
        script.Zone->Send(op, "00 03 0000c07f" + Zeros(8) + tail);
        script.PumpUntil(Failed);
        EXPECT_EQ(script.Session.Error, "map move: invalid position");
        EXPECT_EQ(script.Session.Base.X, 100);
    }
}

TEST(InTheWorld, TheMoverSendsOnTheZoneConnection) {
    ScriptedLogin script;
    script.ToWorld();
    EXPECT_TRUE(script.Session.Mover->RealPos(0, 0, 0));
    script.ExpectAtZone({4, 2}, "00020101 01010101 01010101 01010101");
}

TEST(InTheWorld, AThrowingHandlerDoesNotStopThePump) {
    ScriptedLogin script;
    script.ToWorld();
    const Subscription thrower = script.Session.ZonePacket.Connect([](ZqOp, ByteView) { throw DataError("broken"); });
    script.Zone->Send(SetHp, "0000");
    // The second packet shows that handling went on after the first exception.
    script.Zone->Send(SetHp, "0000");
    script.Settle();
    EXPECT_EQ(script.Log.Count("Error zone: handler of (17,13) threw: DataError: broken"), 2);
}

TEST(InTheWorld, OneUpdateTakesTwoThousandEventsAtMost) {
    ScriptedLogin script;
    script.ToWorld();
    script.Packets.clear();
    for (int i = 0; i < 2500; ++i) {
        script.Zone->Send(SetHp, "0000");
    }
    // A frame size of zero is impossible and makes the client drop the connection. Waiting for
    // that ensures that all 2500 packets are queued before the single Update.
    script.Zone->Write(FromHex("00000000"));
    ASSERT_TRUE(Eventually([&] { return !script.Session.Zone->IsOpen(); }));
    script.Session.Update();
    EXPECT_EQ(script.Packets.size(), 2000);

    // The remaining 500 packets are delivered before the close takes effect, so none is lost.
    script.PumpUntil(Closed);
    EXPECT_EQ(script.Packets.size(), 2500);
    EXPECT_TRUE(script.Session.ConnectionLost);
    EXPECT_EQ(script.Session.Error, "zone connection closed: garbage in the stream: frame size 0");
}

TEST(Leaving, TheServersAnswerToALogoutClosesTheSession) {
    ScriptedLogin script;
    const Subscription lastWords = script.Session.BeforeLogout.Connect([&] { script.Session.Mover->ReleaseTarget(); });
    script.ToMapLoading();
    // A logout while the map is loading does nothing; the entry can be finished as usual.
    script.Session.Logout();
    script.FinishMapEntry("00");

    script.Session.Logout();
    // The subscriber's release must arrive before the logout request, as the server stops
    // listening to the player after that.
    script.ExpectAtZone({13, 28}, "00");
    script.ExpectAtZone({3, 41});
    script.Zone->Send({3, 42}, "00");
    script.PumpUntil(Closed);
    script.Session.Update();
    EXPECT_EQ(script.Session.Error, "zone connection closed: exit world");
    // The end was asked for, so it does not count as a lost connection although the error text is
    // set.
    EXPECT_FALSE(script.Session.ConnectionLost);
}

TEST(Leaving, ALogoutJustBeforeTheCloseStillGoesOut) {
    ScriptedLogin script;
    script.ToWorld();
    script.Session.Logout();
    script.Session.Close("application quit");
    // The request was only queued when Close came. It must still be sent, and then the stream
    // ends.
    script.Zone->Expect({3, 41});
    EXPECT_TRUE(script.Zone->AtEnd());
}

TEST(Leaving, QueuedFramesDoNotReopenAClosedSession) {
    ScriptedLogin script;
    script.ToWorld();
    script.Zone->Send({4, 27}, "00 03" + Shorts);
    script.Zone->Send({1, 9}, "00 00");
    // The empty body is rejected on arrival. As it is sent last, a count of one means that the two
    // frames before it have been received and are waiting.
    script.Zone->Send(SetHp);
    ASSERT_TRUE(Eventually([&] { return script.Session.Zone->Rejected == 1; }));
    script.Session.Close();
    script.Session.Update();
    EXPECT_EQ(script.Session.State, Closed);
    // Neither waiting frame was acted on: no second map entry, and the characters are still there.
    EXPECT_EQ(script.Entries.size(), 1);
    EXPECT_TRUE(script.Session.Characters[1]);
}

}  // namespace
}  // namespace zq
