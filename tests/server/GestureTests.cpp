// The players' gestures on the stand-in: told to everyone in view, the player included.
#include <gtest/gtest.h>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/SocialRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

constexpr ZqOp InformOp = Op::gesture_inform;

// The unknown gesture goes first and the known one second, so that a wrongly told first one would
// show up in the counts at the end.
TEST(ServerGestures, AGestureIsToldToEveryoneInViewAndAnUnknownOneToNobody) {
    LocalServer server;
    HeadlessClient ada(server), bob(server);
    ada.EnterWorld("ada", "pw", "Ada");
    bob.EnterWorld("bob", "pw", "Bob");
    const auto told = [&] {
        return server.With([](ServerContext&, ServerFeatures& features) { return features.Gestures.Told; });
    };

    // One past the last wire code, the smallest value out of range. It is counted as a violation,
    // and the test waits for that before going on.
    ada.Session.Send(ZqWire::Build(Op::gesture_request_clzo, Bytes{GestureFeature::LastWire + 1}));
    ada.PumpUntil([&] { return server.Violations() == 1; }, "the unknown gesture reported");
    ada.Session.Send(ZqWire::Build(Op::gesture_request_clzo, Bytes{2}));
    for (HeadlessClient* client : {&ada, &bob}) {
        client->PumpUntil([&] { return client->Received(InformOp) == 1; }, "the gesture");
        // The wait above guarantees a match, so the iterator can be dereferenced.
        const auto& [op, body] = *std::ranges::find(client->Packets, InformOp, &std::pair<ZqOp, Bytes>::first);
        // Checked before the body is read as the record.
        ASSERT_EQ(body.size(), WireSize<gesture_inform>);
        const auto gesture = ZqWire::Read<gesture_inform>(body);
        // Bob's copy names Ada as well: the serial is the sender's, not the receiver's.
        EXPECT_EQ(gesture.dwSerial, ada.Session.AvatarSerial);
        EXPECT_EQ(gesture.byGesture, 2) << "the greeting's wire code";
    }
    EXPECT_EQ(told(), 1) << "only the known gesture went out";
}

}  // namespace
}  // namespace zq
