/*
 * Builds the autofarm request bodies and turns the server's packets into state that the controller
 * and the play can query. Each Parse function resets its output before decoding, and the matching
 * On method changes the session, the zone list or the monster holds only after the parse
 * succeeded, so a malformed packet leaves the earlier state standing. Engaged and refused monsters
 * sit in two maps keyed by serial, each with an expiry on Clock(), and Untouchable consults both.
 * OnState and OnZones emit Changed last, when their fields are already up to date.
 */
#include "Game/Autofarm/ZqAutofarm.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "Game/Extension/WireText.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/FarmRecords.h"

namespace zq {

Bytes ZqAutofarm::QueryBody(int what) {
    return QueryOf<autofarm_query>(what);
}

// Height is ignored: a point 3 off in x and 4 off in z is 5 away, whatever its y.
float ZqAutofarm::Zone::Dist(glm::vec3 p) const {
    return std::hypot(p.x - Cx, p.z - Cz);
}

Bytes ZqAutofarm::StartBody(uint16_t zone) {
    const auto body = EncodeRecord(autofarm_start{.byVer = Ver, .wZone = zone});
    return Bytes(body.begin(), body.end());
}

// The header's sizes are written by hand; this ties them to the record layouts, so changing a
// record without its constant stops the build.
static_assert(ZqAutofarm::DigestSize == std::tuple_size_v<decltype(autofarm_machine::byDigest)> &&
              ZqAutofarm::MachineSize == WireSize<autofarm_machine> &&
              ZqAutofarm::StateSize == WireSize<autofarm_state> &&
              ZqAutofarm::ZoneEntrySize == WireSize<autofarm_zones___zone> &&
              ZqAutofarm::EngagedEntrySize == WireSize<autofarm_engaged___entry> &&
              ZqAutofarm::RefusedSize == WireSize<autofarm_refused>);

Bytes ZqAutofarm::MachineBody(ByteView digest) {
    // The copy below does not check its target's bounds, so the length test has to come first.
    if (digest.size() != DigestSize || std::ranges::all_of(digest, [](uint8_t b) { return b == 0; })) return {};
    autofarm_machine machine{.byVer = Ver};
    std::ranges::copy(digest, machine.byDigest.begin());
    const auto body = EncodeRecord(machine);
    return Bytes(body.begin(), body.end());
}

bool ZqAutofarm::ParseState(ByteView body, StateMsg& m) {
    m = {};
    const auto state = ZqMessages::TryRead<autofarm_state>(body);
    if (!ReadReport(state, m)) return false;
    m.Zone = state->Zone;
    m.Outside = state->Outside;
    return true;
}

bool ZqAutofarm::ParseZones(ByteView body, uint32_t& version, std::vector<Zone>& zones) {
    version = 0;
    zones.clear();
    const auto list = ZqMessages::TryRead<autofarm_zones>(body);
    if (!ListRead(list)) return false;
    version = list->Version;
    // first() requires a count within the array, so the list must have passed ListRead before this
    // loop.
    for (const autofarm_zones___zone& entry : std::span(list->Zones).first(list->Count)) {
        Zone zone{.Id = entry.Id,
                  .Map = entry.Map,
                  .MapCode = FixedUtf8(entry.MapCode),
                  .Key = FixedUtf8(entry.Key),
                  .Title = FixedUtf8(entry.Title),
                  .LevelMin = entry.LevelMin,
                  .LevelMax = entry.LevelMax,
                  .Cx = entry.Cx,
                  .Cz = entry.Cz,
                  .Radius = entry.Radius};
        // An infinite centre or radius would make every walk goal NaN, so such a zone is dropped like a NaN one.
        const bool finite = std::isfinite(zone.Cx) && std::isfinite(zone.Cz) && std::isfinite(zone.Radius);
        // A dropped zone does not fail the packet, so the result may hold fewer zones than Count.
        // Id 0 is refused because SessionZone and StartZone start at 0.
        if (zone.Id != 0 && finite && zone.Radius > 0) zones.push_back(std::move(zone));
    }
    return true;
}

bool ZqAutofarm::ParseEngaged(ByteView body, std::vector<EngagedEntry>& list) {
    list.clear();
    const auto engaged = ZqMessages::TryRead<autofarm_engaged>(body);
    if (!ListRead(engaged)) return false;
    for (const autofarm_engaged___entry& entry : std::span(engaged->Entries).first(engaged->Count))
        list.push_back({entry.Index, entry.Serial, entry.FreeIn});
    return true;
}

bool ZqAutofarm::ParseRefused(ByteView body, RefusedMsg& m) {
    m = {};
    const auto refused = ZqMessages::TryRead<autofarm_refused>(body);
    if (!refused || refused->Ver == 0) return false;
    m = {refused->Ver, refused->Reason, refused->Index, refused->Serial, refused->FreeIn};
    return true;
}

bool ZqAutofarm::OnState(ByteView body, StateMsg& m) {
    if (!Counted(ParseState(body, m))) return false;
    TakeReport(m);
    Last = m;
    SessionZone = m.Zone;
    Outside = m.Outside;
    // An inactive report always drops the engaged list, but refusals go only with the Stopped
    // event; after another event they run until their own expiry.
    if (!m.Active) {
        _engaged.clear();
        if (m.Event == static_cast<uint8_t>(Event::Stopped)) _refused.clear();
    }
    Changed.Emit();
    return true;
}

bool ZqAutofarm::OnZones(ByteView body) {
    uint32_t version = 0;
    std::vector<Zone> zones;
    if (!Counted(ParseZones(body, version, zones))) return false;
    ZonesKnown = true;
    ZonesVersion = version;
    // Replacing the list invalidates the pointers that ZoneById and ZoneAt returned, so look a
    // zone up again after this instead of keeping its pointer.
    Zones = std::move(zones);
    ++ZonePackets;
    Changed.Emit();
    return true;
}

bool ZqAutofarm::OnEngaged(ByteView body) {
    std::vector<EngagedEntry> list;
    if (!Counted(ParseEngaged(body, list))) return false;
    const double now = Clock();
    // The packet is the whole list, not an addition: a monster missing from it is no longer held
    // as engaged.
    _engaged.clear();
    for (const EngagedEntry& entry : list) {
        // A FreeIn of 0 still holds the monster for one second; 30 holds it for thirty.
        _engaged[entry.Serial] = {entry.Index, now + std::max(1, int{entry.FreeIn})};
    }
    ++EngagedPackets;
    return true;
}

bool ZqAutofarm::OnRefused(ByteView body, RefusedMsg& m) {
    if (!Counted(ParseRefused(body, m))) return false;
    // The hold lasts at least RefusedMinHold: a FreeIn of 2 gives 5 seconds, 12 gives 12. A later
    // refusal of the same serial replaces the earlier one.
    _refused[m.Serial] = {m.Index, Clock() + std::max(RefusedMinHold, static_cast<double>(m.FreeIn))};
    ++RefusedPackets;
    return true;
}

const ZqAutofarm::Zone* ZqAutofarm::ZoneById(uint16_t id) const {
    const auto found = std::ranges::find(Zones, id, &Zone::Id);
    return found == Zones.end() ? nullptr : &*found;
}

// Where zones overlap, the nearest centre wins: at distances 40 and 25 the second is returned.
// Equal distances keep the zone that comes first in the list.
const ZqAutofarm::Zone* ZqAutofarm::ZoneAt(uint16_t map, glm::vec3 pos) const {
    const Zone* best = nullptr;
    float bestDist = 0;
    for (const Zone& zone : Zones) {
        if (zone.Map != map || !zone.Contains(pos)) continue;
        const float dist = zone.Dist(pos);
        if (best == nullptr || dist < bestDist) {
            best = &zone;
            bestDist = dist;
        }
    }
    return best;
}

// The first failing test names the status. The map is compared first because a distance means
// nothing across maps; both level bounds are inclusive, so for 30 to 40 a level of 40 is Here and
// 41 is LevelHigh.
ZqAutofarm::ZoneStatus ZqAutofarm::StatusOf(const Zone& z, uint16_t map, glm::vec3 pos, int level) {
    if (map != z.Map) return ZoneStatus::OtherMap;
    if (z.Dist(pos) > z.Radius) return ZoneStatus::Outside;
    if (level < z.LevelMin) return ZoneStatus::LevelLow;
    if (level > z.LevelMax) return ZoneStatus::LevelHigh;
    return ZoneStatus::Here;
}

void ZqAutofarm::RefusedByError(uint16_t index, uint32_t serial) {
    _refused[serial] = {index, Clock() + RefusedMinHold};
}

bool ZqAutofarm::Untouchable(uint16_t index, uint32_t serial) const {
    const double now = Clock();
    for (const auto* map : {&_engaged, &_refused}) {
        const auto found = map->find(serial);
        // Serial and index must both match. Expired holds stay in the map, so the time test is
        // what ends them: a hold until 105.0 is over at 105.0.
        if (found != map->end() && found->second.Index == index && found->second.Until > now) return true;
    }
    return false;
}

void ZqAutofarm::ClearMonsters() {
    _engaged.clear();
    _refused.clear();
}

}  // namespace zq
