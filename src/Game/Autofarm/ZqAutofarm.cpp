#include "Game/Autofarm/ZqAutofarm.h"

#include <algorithm>
#include <cmath>

#include "Game/Extension/WireText.h"

namespace zq {

float ZqAutofarm::Zone::Dist(glm::vec3 p) const {
    return std::hypot(p.x - Cx, p.z - Cz);
}

Bytes ZqAutofarm::StartBody(uint16_t zone) {
    return ByteWriter().U8(Ver).U16(zone).Take();
}

Bytes ZqAutofarm::MachineBody(ByteView digest) {
    if (digest.size() != DigestSize || std::ranges::all_of(digest, [](uint8_t b) { return b == 0; })) return {};
    return ByteWriter().U8(Ver).Append(digest).Take();
}

bool ZqAutofarm::ParseState(ByteView body, StateMsg& m) {
    m = {};
    return ReadReport(body, StateSize, m, m.Zone, m.Outside);
}

bool ZqAutofarm::ParseZones(ByteView body, uint32_t& version, std::vector<Zone>& zones) {
    version = 0;
    zones.clear();
    const std::optional<size_t> count = ListCount(body, ZonesHeader, ZoneEntrySize, MaxZones);
    if (!count) return false;
    const ByteReader in(body);
    version = in.U32At(2);
    for (size_t entry = 0; entry < *count; ++entry) {
        const size_t at = ZonesHeader + ZoneEntrySize * entry;
        Zone zone{.Id = in.U16At(at),
                  .Map = in.U16At(at + 2),
                  .MapCode = FixedUtf8(in.ViewAt(at + 4, 16)),
                  .Key = FixedUtf8(in.ViewAt(at + 20, 24)),
                  .Title = FixedUtf8(in.ViewAt(at + 44, 48)),
                  .LevelMin = in.U8At(at + 92),
                  .LevelMax = in.U8At(at + 93),
                  .Cx = in.F32At(at + 94),
                  .Cz = in.F32At(at + 98),
                  .Radius = in.F32At(at + 102)};
        // An infinite centre or radius would make every walk goal NaN, so such a zone is dropped like a NaN one.
        const bool finite = std::isfinite(zone.Cx) && std::isfinite(zone.Cz) && std::isfinite(zone.Radius);
        if (zone.Id != 0 && finite && zone.Radius > 0) zones.push_back(std::move(zone));
    }
    return true;
}

bool ZqAutofarm::ParseEngaged(ByteView body, std::vector<EngagedEntry>& list) {
    list.clear();
    const std::optional<size_t> count = ListCount(body, EngagedHeader, EngagedEntrySize, MaxEngaged);
    if (!count) return false;
    const ByteReader in(body);
    for (size_t entry = 0; entry < *count; ++entry) {
        const size_t at = EngagedHeader + EngagedEntrySize * entry;
        list.push_back({in.U16At(at), in.U32At(at + 2), in.U8At(at + 6)});
    }
    return true;
}

bool ZqAutofarm::ParseRefused(ByteView body, RefusedMsg& m) {
    m = {};
    if (body.size() != RefusedSize || body[0] == 0) return false;
    const ByteReader in(body);
    m = {in.U8At(0), in.U8At(1), in.U16At(2), in.U32At(4), in.U8At(8)};
    return true;
}

bool ZqAutofarm::OnState(ByteView body, StateMsg& m) {
    if (!Counted(ParseState(body, m))) return false;
    TakeReport(m);
    Last = m;
    SessionZone = m.Zone;
    Outside = m.Outside;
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
    Zones = std::move(zones);
    ++ZonePackets;
    Changed.Emit();
    return true;
}

bool ZqAutofarm::OnEngaged(ByteView body) {
    std::vector<EngagedEntry> list;
    if (!Counted(ParseEngaged(body, list))) return false;
    const double now = Clock();
    _engaged.clear();
    for (const EngagedEntry& entry : list) {
        _engaged[entry.Serial] = {entry.Index, now + std::max(1, int{entry.FreeIn})};
    }
    ++EngagedPackets;
    return true;
}

bool ZqAutofarm::OnRefused(ByteView body, RefusedMsg& m) {
    if (!Counted(ParseRefused(body, m))) return false;
    _refused[m.Serial] = {m.Index, Clock() + std::max(RefusedMinHold, static_cast<double>(m.FreeIn))};
    ++RefusedPackets;
    return true;
}

const ZqAutofarm::Zone* ZqAutofarm::ZoneById(uint16_t id) const {
    const auto found = std::ranges::find(Zones, id, &Zone::Id);
    return found == Zones.end() ? nullptr : &*found;
}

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
        if (found != map->end() && found->second.Index == index && found->second.Until > now) return true;
    }
    return false;
}

void ZqAutofarm::ClearMonsters() {
    _engaged.clear();
    _refused.clear();
}

}  // namespace zq
