#pragma once

#include "server/People/TrunkFeature.h"

namespace zq {

/// The trunk's forgotten password: the hint question that was chosen with it, and a new password for the right
/// answer. The server keeps only digests, so the old password cannot be told; the right answer replaces it with a
/// fresh one, which the client shows and which opens the trunk until it is changed. Also whether a trunk costs
/// anything to make.
class TrunkHintFeature {
public:
    static constexpr size_t NewPasswordLength = 8;
    enum Error : uint8_t { Ok = 0, NoTrunk = 3, WrongAnswer = 7 };
    /// The answers to whether making a trunk costs anything.
    /// The client shows the creation fee for any answer but 0; the storage is made for nothing here, so 0 it is.
    enum CreateCost : uint8_t { Free = 0, Costs = 1, AlreadyMade = 2 };

    explicit TrunkHintFeature(ServerContext& context);

private:
    void OnHintIndex(Peer& peer);
    void OnHintAnswer(Peer& peer, ByteView body);
    void OnCreateCost(Peer& peer);
    Account& InWorld(Peer& peer);

    ServerContext& _context;
    ZoneClients& _clients;
};

}  // namespace zq
