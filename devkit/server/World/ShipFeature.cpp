#include "server/World/ShipFeature.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "Net/Feeds/Common/ItemCodes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/StorageRecords.h"
#include "Protocol/Records/WorldEventRecords.h"

namespace zq {
namespace {

constexpr uint8_t SailingCode = 0;
constexpr uint8_t DockedCode = 1;
constexpr double Day = 86400;

/// The phase of a timetable row: 0 anchored at the headquarters, 1 sailing out, 2 anchored at the far port, 3 home.
int PhaseOf(const ServerContent::ShipRow& row) {
    if (row.Direct == 1) return row.Sailing ? 1 : 2;
    return row.Sailing ? 3 : 0;
}

double LocalSecondsOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

}  // namespace

ShipFeature::ShipFeature(ServerContext& context, PortalFeature& portals)
    : _context(context), _clients(*context.Clients), _portals(portals) {
    context.EnteredHandlers.push_back([this](ZoneClient& client) { client.Link.Send(State()); });
    portals.Guard = [this](int from, int to) { return Refusal(from, to); };
    if (context.Options.ShipPace <= 0 || context.Content.ShipTimetable.empty()) return;
    _startMs = context.NowMs();
    _timetableStart = context.Options.ShipMinute >= 0 ? context.Options.ShipMinute * 60.0 : LocalSecondsOfDay();
    // The ship starts where the timetable has it, without a departure: nobody is aboard yet.
    if (const auto now = PhaseAt(_timetableStart)) {
        _phase = now->first;
        _phaseStartMs = _startMs - static_cast<int64_t>(now->second * 1000.0 / context.Options.ShipPace);
    }
    context.Ticks.push_back([this](int64_t nowMs) { Tick(nowMs); });
}

double ShipFeature::TimetableSeconds(int64_t nowMs) const {
    return _timetableStart + static_cast<double>(nowMs - _startMs) / 1000.0 * _context.Options.ShipPace;
}

std::optional<std::pair<int, double>> ShipFeature::PhaseAt(double secondsOfDay) const {
    const std::vector<ServerContent::ShipRow>& rows = _context.Content.ShipTimetable;
    if (rows.empty()) return std::nullopt;
    const double now = std::fmod(std::fmod(secondsOfDay, Day) + Day, Day);
    // The latest row at or before now; before the day's first row, the day before's last.
    const ServerContent::ShipRow* latest = nullptr;
    double since = Day;
    for (const ServerContent::ShipRow& row : rows) {
        const double back = std::fmod(now - row.Minute * 60.0 + Day, Day);
        if (back < since) since = back, latest = &row;
    }
    return std::pair{PhaseOf(*latest), since};
}

void ShipFeature::Tick(int64_t nowMs) {
    const auto due = PhaseAt(TimetableSeconds(nowMs));
    if (!due) return;
    // A server that stood still for longer than a phase makes up the phases in between, tickets and all.
    for (int steps = 0; _phase != due->first && steps < Phases; ++steps)
        Step();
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
    const int64_t passed = std::max<int64_t>(_context.NowMs() - _phaseStartMs, 0);
    return ZqWire::Build(
        _trans_ship_state_inform_zocl{.byState = Sailing() ? SailingCode : DockedCode,
                                      .byDirect = static_cast<uint8_t>(Direct()),
                                      .dwPassedMs = static_cast<uint32_t>(std::min<int64_t>(passed, UINT32_MAX))});
}

bool ShipFeature::TakeTicket(ZoneClient& client) {
    CharacterRecord& character = *client.Character;
    const size_t race = RaceOfCode(character.RaceSex);
    const std::string_view code = Direct() == 1 ? OutTickets[race] : BackTickets[race];
    const std::optional<ServerContent::ItemName> ticket = _context.Content.ItemByCode(code);
    if (!ticket) return false;
    const auto held = std::ranges::find_if(character.Items, [&](const StoredItem& item) {
        return item.Storage == StorageCode::Bag && item.Table == ticket->Table && item.Index == ticket->Index &&
               item.Listing == 0;
    });
    if (held == character.Items.end()) return false;
    if (held->Dur > 1) {
        client.Link.Send(_adjust_amount_inform_zocl{
            .byStorageCode = StorageCode::Bag, .wSerial = held->Serial, .dwNewDur = --held->Dur});
    } else {
        const uint16_t serial = held->Serial;
        character.Items.erase(held);
        client.Link.Send(_delete_storage_inform_zocl{.byStorageCode = StorageCode::Bag, .wSerial = serial});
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
            client.Link.Send(_trans_ship_ticket_pass_inform_zocl{.byPaid = uint8_t(paid ? 1 : 0)});
            if (!paid) ashore.push_back(&client);
        }
    });
    // A passenger without a ticket is put ashore at the dock that the ship leaves.
    const int dockMap = Direct() == 1 ? -1 : FarPortMap;
    for (ZoneClient* client : ashore) {
        client->Link.Send(Op::trans_ship_kick_inform, ByteView{});
        const MapPlace& home = _context.Content.HomeOf(client->Character->RaceSex);
        const MapPlace* dock = dockMap < 0 ? &home : _context.Content.Map(dockMap);
        if (!dock) dock = &home;
        _portals.Send(*client, dock->Index, dock->Spawn);
    }
}

}  // namespace zq
