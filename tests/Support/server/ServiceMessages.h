#pragma once

#include <gtest/gtest.h>

#include "Net/Connection/ZqConnection.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"

namespace zq {

/// The last state message of that kind that a headless client received, applied to the client's own model of the
/// server's service (daily tasks, chains, autofarm, training).
template <class Model>
typename Model::StateMsg LastState(HeadlessClient& client, ZqOp op, Model& model) {
    typename Model::StateMsg m;
    for (auto it = client.Packets.rbegin(); it != client.Packets.rend(); ++it) {
        if (it->first != op) continue;
        EXPECT_TRUE(model.OnState(it->second, m)) << it->second.size() << " B";
        return m;
    }
    ADD_FAILURE() << "no message " << int(op.Sub);
    return m;
}

/// Frames a request body and sends it on the client's zone connection.
inline void SendToZone(HeadlessClient& client, ZqOp op, const Bytes& body) {
    ASSERT_TRUE(client.Session.Zone->Send(ZqWire::Build(op, body)));
}

}  // namespace zq
