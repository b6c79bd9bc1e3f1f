// The own character's resistances as the stand-in pushes them.
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

// 40000 does not fit a signed 16-bit number and is held at 32767 instead of wrapping round to
// -25536. The console's reply and the message to the client must agree on this.
TEST(ServerResistances, TheConsoleSendsFourSignedNumbersKeptWithinSixteenBits) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    const std::string reply =
        server.Server->Command(Format("/player tol {0} 120 -15 40000 0", ada.Session.Base.ZoneIndex));
    EXPECT_EQ(reply, "resistances 120 -15 32767 0");
    ada.PumpUntil([&] { return ada.Received(ZqOp{11, 20}) == 1; }, "the resistances");
    const auto& [op, body] = *std::ranges::find(ada.Packets, ZqOp{11, 20}, &std::pair<ZqOp, Bytes>::first);
    ASSERT_EQ(body.size(), 8u);
    const ByteReader in(body);
    // The reader returns unsigned values, so each is cast back to signed: -15 travels as 65521.
    EXPECT_EQ(int16_t(in.U16At(0)), 120);
    EXPECT_EQ(int16_t(in.U16At(2)), -15);
    EXPECT_EQ(int16_t(in.U16At(4)), 32767);
    EXPECT_EQ(int16_t(in.U16At(6)), 0);
}

}  // namespace
}  // namespace zq
