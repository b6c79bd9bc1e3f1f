#include "server/World/ShipFeature.h"

#include <algorithm>

#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {
namespace {

constexpr ZqOp ShipStateOp{33, 1};
constexpr ZqOp ShipKickOp{33, 2};
constexpr ZqOp ShipTicketOp{33, 3};
constexpr ZqOp DeleteOp{7, 23};
constexpr ZqOp AmountOp{20, 3};
constexpr uint8_t SailingCode = 0;
constexpr uint8_t DockedCode = 1;

}  // namespace

ShipFeature::ShipFeature(ServerContext& context, PortalFeature& portals)
    : _context(context), _clients(*context.Clients), _portals(portals) {
    context.EnteredHandlers.push_back([this](ZoneClient& client) { client.Link.Send(State()); });
    portals.Guard = [this](int from, int to) { return Refusal(from, to); };
}

std::optional<uint8_t> ShipFeature::Refusal(int from, int to) const {
    if (!GuardPortals || (from != ShipMap && to != ShipMap) || from == to) return std::nullopt;
    if (Sailing()) return NotAnchoredCode;
    const int land = from == ShipMap ? to : from;
    // Anchored with direction 1 the ship lies at the far port, with 0 at the headquarters.
    const bool atFarPort = Direct() == 1;
    if ((land == FarPortMap) != atFarPort) return NotAnchoredCode;
    return std::nullopt;
}

Bytes ShipFeature::State() const {
    ByteWriter out;
    const int64_t passed = std::max<int64_t>(_context.NowMs() - _phaseStartMs, 0);
    out.U8(Sailing() ? SailingCode : DockedCode).U8(0).U8(Direct());
    out.U32(static_cast<uint32_t>(std::min<int64_t>(passed, UINT32_MAX)));
    return ZqWire::Build(ShipStateOp, out.View());
}

bool ShipFeature::TakeTicket(ZoneClient& client) {
    CharacterRecord& character = *client.Character;
    const size_t race = std::min<size_t>(character.RaceSex / 2, OutTickets.size() - 1);
    const std::string_view code = Direct() == 1 ? OutTickets[race] : BackTickets[race];
    const std::optional<ServerContent::ItemName> ticket = _context.Content.ItemByCode(code);
    if (!ticket) return false;
    const auto held = std::ranges::find_if(character.Items, [&](const StoredItem& item) {
        return item.Storage == StorageCode::Bag && item.Table == ticket->Table && item.Index == ticket->Index &&
               item.Listing == 0;
    });
    if (held == character.Items.end()) return false;
    ByteWriter out;
    out.U8(StorageCode::Bag).U16(held->Serial);
    if (held->Dur > 1) {
        out.U32(--held->Dur);
        client.Link.Send(AmountOp, out.View());
    } else {
        character.Items.erase(held);
        client.Link.Send(DeleteOp, out.View());
    }
    _context.Accounts.Changed(*client.Login);
    ++TicketsTaken;
    return true;
}

void ShipFeature::Step() {
    _phase = (_phase + 1) % Phases;
    _phaseStartMs = _context.NowMs();
    const Bytes state = State();
    std::vector<ZoneClient*> ashore;
    _clients.ForEach([&](ZoneClient& client) {
        if (!client.InWorld()) return;
        // The state first: the client names the ticket's station by the voyage that it has just heard of.
        client.Link.Send(state);
        if (TakeTickets && Sailing() && client.Character && client.Character->Map == ShipMap) {
            const bool paid = TakeTicket(client);
            ByteWriter ticket;
            ticket.U8(paid ? 1 : 0);
            client.Link.Send(ShipTicketOp, ticket.View());
            if (!paid) ashore.push_back(&client);
        }
    });
    // A passenger without a ticket is put ashore at the dock that the ship leaves.
    const int dockMap = Direct() == 1 ? -1 : FarPortMap;
    for (ZoneClient* client : ashore) {
        client->Link.Send(ShipKickOp, ByteView{});
        const MapPlace& home = _context.Content.HomeOf(client->Character->RaceSex);
        const MapPlace* dock = dockMap < 0 ? &home : _context.Content.Map(dockMap);
        if (!dock) dock = &home;
        _portals.Send(*client, dock->Index, dock->Spawn);
    }
}

}  // namespace zq
