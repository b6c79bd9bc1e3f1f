/*
 * Checks when the movement sender lets a request out, holds it back or drops it, and what the
 * frames contain. Time is passed in as a plain number, so no test waits. The fixture's callback
 * takes the place of the connection: it checks each frame against the send rules, stores it and
 * reports success or failure as LineIsUp says.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Net/Connection/ZqSendRules.h"
#include "Net/Session/ZqMover.h"

namespace zq {
namespace {

class Mover : public testing::Test {
protected:
    static constexpr uint8_t Key = 0x5A;

    bool MoveTo(int64_t nowMs, float x, MoveType type = MoveType::Run) {
        return Sender.Move(nowMs, 0, 0, 0, x, 0, type);
    }
    // With false as the last argument a move that comes too early is refused and not kept for
    // Flush.
    bool MoveNow(int64_t nowMs, float x, MoveType type) {
        return Sender.Move(nowMs, 0, 0, 0, x, 0, type, 0, false, false);
    }

    // Decrypts the newest frame with the fixture's key, so it suits only records whose body is
    // encrypted.
    template <class Record>
    Record Last() const {
        const FrameView frame = ZqWire::TryRead(Frames.back()).value();
        EXPECT_EQ(frame.Op, Record::Op);
        return ZqMoveCrypt(Key).Read<Record>(frame.Body);
    }

    bool LineIsUp = true;
    std::vector<Bytes> Frames;
    ZqMover Sender{Key, [this](Bytes frame) {
                       const FrameView sent = ZqWire::TryRead(frame).value();
                       std::string why;
                       EXPECT_TRUE(ZqSendRules::Allowed(sent.Op, sent.Body, why)) << why;
                       // Stored before the result is returned, so a frame whose send fails is
                       // recorded as well.
                       Frames.push_back(std::move(frame));
                       return LineIsUp;
                   }};
};

TEST_F(Mover, KeepsThePaceOfTheServer) {
    // A run needs 500 ms since the last move and a walk 200 ms: 1499 is too early after 1000, and
    // 1700 is just enough after 1500. MoveClassChange ignores the pace and still counts as a move.
    EXPECT_TRUE(MoveNow(1000, 50, MoveType::Run));
    EXPECT_FALSE(MoveNow(1499, 50, MoveType::Run));
    EXPECT_FALSE(Sender.HasPending());
    EXPECT_TRUE(MoveNow(1500, 50, MoveType::Run));
    EXPECT_FALSE(MoveNow(1699, 50, MoveType::Walk));
    EXPECT_TRUE(MoveNow(1700, 50, MoveType::Walk));
    EXPECT_TRUE(Sender.MoveClassChange(1701, 0, 0, 0, 50, 0, MoveType::Walk, 0));
    EXPECT_EQ(Sender.MovesSent, 4);
}

TEST_F(Mover, DropsMovesThatChangeNothing) {
    EXPECT_FALSE(MoveTo(0, 0.49f));
    EXPECT_FALSE(MoveTo(0, NAN));
    EXPECT_FALSE(Sender.Stop(0, 0, INFINITY, 0));
    EXPECT_EQ(Sender.LastCount, 0);

    EXPECT_TRUE(MoveTo(0, 0.5f));
    // The pace would allow this one, but 10.4 is only 9.9 away from the last target. The ninth
    // argument, another move type or a Stop in between lets the same target through.
    EXPECT_FALSE(MoveTo(1000, 10.4f));
    EXPECT_TRUE(Sender.Move(1000, 0, 0, 0, 10.4f, 0, MoveType::Run, 0, true));
    EXPECT_TRUE(MoveTo(2000, 10.4f, MoveType::Walk));
    EXPECT_TRUE(Sender.Stop(2001, 1, 2, 3));
    EXPECT_EQ(Sender.ReportZ, 3);
    EXPECT_TRUE(MoveTo(3000, 10.4f, MoveType::Walk));
}

TEST_F(Mover, FlushesTheLatestWaitingMoveFromWhereThePlayerIsThen) {
    // The first move goes out at once. The next two come too early, and the later one replaces the
    // earlier.
    MoveTo(0, 50);
    MoveTo(100, 100);
    Sender.Move(150, 0, 0, 0, 40000, -12.9f, MoveType::Fly, 3);
    EXPECT_FALSE(Sender.Flush(499, 1, 2, 3));
    EXPECT_TRUE(Sender.Flush(500, 1, 2, 3));
    EXPECT_FALSE(Sender.Flush(5000, 1, 2, 3));

    const auto sent = Last<_move_request_clzo>();
    EXPECT_EQ(std::tuple(sent.dwCount, sent.byMoveType, sent.byDirect), std::tuple(2, 2, 3));
    EXPECT_EQ(sent.fCur, (WirePosition{1, 2, 3}));
    // Targets are 16-bit: 40000 is clamped to 32767, and -12.9 loses its fraction and becomes -12.
    EXPECT_EQ(std::tuple(sent.zTar[0], sent.zTar[1]), std::tuple(32767, -12));
}

TEST_F(Mover, AFailedSendOnlyUsesUpItsNumber) {
    MoveTo(0, 50);
    MoveTo(100, 100);
    LineIsUp = false;
    // This attempt uses number 2 and the failed Flush number 3, so the next move carries 4.
    // Failures do not restart the pace either, as the move at 601 shows.
    EXPECT_FALSE(MoveTo(600, 200));
    EXPECT_TRUE(Sender.HasPending());
    EXPECT_FALSE(Sender.Flush(600, 0, 0, 0));
    EXPECT_FALSE(Sender.HasPending());

    LineIsUp = true;
    EXPECT_TRUE(MoveTo(601, 200));
    EXPECT_EQ(Last<_move_request_clzo>().dwCount, 4);
    EXPECT_EQ(Sender.LastCount, 4);
    EXPECT_EQ(Sender.MovesSent, 2);
}

TEST_F(Mover, SendsTargetsAndMoveTypes) {
    Sender.RealPos(1, 2, 3);
    Sender.SetTarget(1, 7, 123456);
    const auto target = Last<_set_target_object_request_clzo>();
    EXPECT_EQ(std::tuple(target.dwCount, target.byID, target.dwSerial, target.wIndex), std::tuple(1, 1, 123456, 7));
    Sender.ReleaseTarget();
    // Two bytes of frame size, 5 with the size itself included, then the two op bytes and one
    // unencrypted body byte.
    EXPECT_EQ(ToHex(Frames.back()), "05000d1c00");
    Sender.MoveTypeChange(MoveType::Fly);
    EXPECT_EQ(ToHex(Frames.back()), "0500041f02");
}

}  // namespace
}  // namespace zq
