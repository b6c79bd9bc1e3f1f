#pragma once

#include <unordered_map>

#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The macro set that each character keeps on the server: one record of fixed size, sent at every world entry and
/// replaced whole when the client saves it. Kept per character, so another character of the account never sees it.
class MacroStoreFeature {
public:
    static constexpr size_t RecordSize = 954;

    explicit MacroStoreFeature(ServerContext& context);

    /// The stored record of a character, or the empty set: no potion, step or line.
    Bytes RecordOf(uint32_t character) const;
    static Bytes EmptyRecord();

    int Saves = 0;

private:
    void OnAsk(Peer& peer);
    void OnSave(Peer& peer, ByteView body);

    ServerContext& _context;
    ZoneClients& _clients;
    std::unordered_map<uint32_t, Bytes> _records;
};

}  // namespace zq
