#include <gtest/gtest.h>

#include "Protocol/Records/SocialRecords.h"

namespace zq {
namespace {

TEST(RecordReach, AMemberEndsWhereItsBytesOnTheWireEnd) {
    using Looks = _other_shape_all_zocl;
    // Fields of every shape: the first number, a list of nested records, a number behind them, a text and the last.
    EXPECT_EQ(WireEnd(&Looks::wIndex), 2u);
    EXPECT_EQ(WireEnd(&Looks::ModelPerPart), 35u);
    EXPECT_EQ(WireEnd(&Looks::dwGuildSerial), 40u);
    EXPECT_EQ(WireEnd(&Looks::wszName), 57u);
    EXPECT_EQ(WireEnd(&Looks::byHonorGuildRank), 59u);
    EXPECT_EQ(WireEnd(&Looks::byUnitParts), WireSize<Looks>);

    const Bytes cut(39), whole(40);
    EXPECT_FALSE(Holds(ByteView(cut), &Looks::dwGuildSerial)) << "one byte of the serial is missing";
    EXPECT_TRUE(Holds(ByteView(whole), &Looks::dwGuildSerial));
    EXPECT_FALSE(Holds(ByteView(whole), &Looks::byHonorGuildRank));
}

}  // namespace
}  // namespace zq
