/*
 * Keeps the characters' macro sets in memory, filled from the character_macros table when the
 * feature is built. The client's request during its download is answered from that map, and a save
 * writes the new set to the map and then to the table.
 */
#include "server/People/MacroStoreFeature.h"

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/HotBarRecords.h"
#include "server/Admin/AdminCommands.h"
#include "server/State/StateDatabase.h"

namespace zq {
namespace {

constexpr uint32_t NoLink = 0xFFFFFFFF;

constexpr SqlText SelectMacros = "SELECT character, record FROM character_macros";
// The conflict clause needs a unique key on the character column; with it a second save overwrites
// the first row.
constexpr SqlText UpsertMacros =
    "INSERT INTO character_macros (character, record) VALUES (?, ?) ON CONFLICT (character) DO UPDATE SET record = "
    "excluded.record";

}  // namespace

MacroStoreFeature::MacroStoreFeature(ServerContext& context) : _context(context), _clients(*context.Clients) {
    for (SqlStatement& row = context.State.Read().Prepare(SelectMacros); row.Step();) {
        // Records lie in the table as hex text, two digits a byte, so a whole one is 1908 digits
        // long.
        Bytes record = FromHex(row.Text(1));
        // A damaged row is dropped: the character starts with an empty set rather than half of one.
        if (record.size() == RecordSize) _records[row.Get<uint32_t>(0)] = std::move(record);
    }
    Router& router = context.ZoneRouter;
    router.Take(Op::macro_request_clzo, [this](Peer& peer, ByteView) { OnAsk(peer); });
    router.Take(Op::macro_save_request_clzo, [this](Peer& peer, ByteView body) { OnSave(peer, body); });
}

Bytes MacroStoreFeature::EmptyRecord() {
    // Everything starts as zeros; only the two link arrays need another value to count as unused.
    macro_result empty{};
    empty.dwPotionLink.fill(NoLink);
    empty.dwStepLink.fill(NoLink);
    const auto bytes = EncodeRecord(empty);
    static_assert(bytes.size() == RecordSize);
    return Bytes(bytes.begin(), bytes.end());
}

// Answers a copy. An unknown character gets the empty set without an entry being made for it.
Bytes MacroStoreFeature::RecordOf(uint32_t character) const {
    const auto found = _records.find(character);
    return found != _records.end() ? found->second : EmptyRecord();
}

void MacroStoreFeature::OnAsk(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (client.Stage != ClientStage::Downloading || !client.Character)
        throw std::runtime_error("a macro download outside the download");
    peer.Send(Op::macro_result, RecordOf(client.Character->Serial));
}

void MacroStoreFeature::OnSave(Peer& peer, ByteView body) {
    ZoneClient& client = _clients.Get(peer);
    // The record belongs to the character in play; before the world there is none to save it for.
    if (!client.Character || client.Stage < ClientStage::MapLoading)
        throw std::runtime_error("macros before the world");
    const uint32_t character = client.Character->Serial;
    // The body replaces the whole set, and later downloads read it from here, not from the table.
    _records[character] = Bytes(body.begin(), body.end());
    _context.State.Write().Run(UpsertMacros, int64_t{character}, ToHex(body));
    ++Saves;
}

}  // namespace zq
