#pragma once

#include <algorithm>
#include <string>

#include "Base/Format.h"
#include "Support/server/PlayedClient.h"

namespace zq {

/// How many messages of `op` the client has received.
inline size_t CountOf(const PlayedClient& client, ZqOp op) {
    return std::ranges::count_if(client.Client.Packets, [op](const auto& packet) { return packet.first == op; });
}

/// Waits until more than `before` messages of `op` have come, and gives the body of the last.
inline Bytes AwaitLast(PlayedClient& client, ZqOp op, size_t before) {
    client.PumpUntil([&] { return CountOf(client, op) > before; }, op.ToString());
    return std::ranges::find_if(client.Client.Packets.rbegin(), client.Client.Packets.rend(),
                                [op](const auto& packet) { return packet.first == op; })
        ->second;
}

/// Gives the client's player an item through the console, waits until the bag holds it and gives its serial.
inline uint16_t GiveItem(ServerEnd& server, PlayedClient& client, const std::string& code, int amount) {
    const std::string reply =
        server.Command(Format("/player give {0} {1} {2}", client.Session.Base.ZoneIndex, code, amount));
    const auto serial = static_cast<uint16_t>(std::stoi(reply.substr(reply.find(' ') + 1)));
    client.PumpUntil([&] { return client.Character.Items.Contains(serial); }, "the given item");
    return serial;
}

}  // namespace zq
