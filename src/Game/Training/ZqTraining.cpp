#include "Game/Training/ZqTraining.h"

#include <cmath>

namespace zq {

float ZqTraining::Dummy::Dist(glm::vec3 p) const {
    return std::hypot(p.x - X, p.z - Z);
}

Bytes ZqTraining::StartBody(uint16_t dummy) {
    if (dummy == 0) return {};
    return ByteWriter().U8(Ver).U16(dummy).Take();
}

bool ZqTraining::ParseState(ByteView body, StateMsg& m) {
    m = {};
    if (!ReadReport(body, StateSize, m, m.Dummy, m.Away)) return false;
    const ByteReader in(body);
    m.MonIndex = in.U16At(26);
    m.MonSerial = in.U32At(28);
    return true;
}

bool ZqTraining::ParseDummies(ByteView body, uint32_t& version, std::vector<Dummy>& dummies) {
    version = 0;
    dummies.clear();
    const std::optional<size_t> count = ListCount(body, DummiesHeader, DummyEntrySize, MaxDummies);
    if (!count) return false;
    const ByteReader in(body);
    version = in.U32At(2);
    for (size_t entry = 0; entry < *count; ++entry) {
        const size_t at = DummiesHeader + DummyEntrySize * entry;
        const Dummy dummy{.Id = in.U16At(at),
                          .Map = in.U16At(at + 2),
                          .X = in.F32At(at + 4),
                          .Y = in.F32At(at + 8),
                          .Z = in.F32At(at + 12),
                          .Radius = in.U16At(at + 16),
                          .Race = in.U8At(at + 18),
                          .Rec = in.U16At(at + 19),
                          .MonIndex = in.U16At(at + 21),
                          .MonSerial = in.U32At(at + 23)};
        if (dummy.Id != 0 && std::isfinite(dummy.X) && std::isfinite(dummy.Z)) dummies.push_back(dummy);
    }
    return true;
}

bool ZqTraining::ParseRemoved(ByteView body, RemovedMsg& m) {
    m = {};
    if (body.size() != RemovedSize || body[0] == 0 || body[1] > 1) return false;
    const ByteReader in(body);
    m = {in.U8At(0), in.U8At(1), in.U8At(2), in.U16At(3)};
    return true;
}

bool ZqTraining::OnState(ByteView body, StateMsg& m) {
    if (!Counted(ParseState(body, m))) return false;
    TakeReport(m);
    Last = m;
    SessionDummy = m.Active ? m.Dummy : 0;
    SessionMonIndex = m.Active ? m.MonIndex : NoIndex;
    SessionMonSerial = m.Active ? m.MonSerial : NoSerial;
    Away = m.Away;
    Changed.Emit();
    return true;
}

bool ZqTraining::OnDummies(ByteView body) {
    uint32_t version = 0;
    std::vector<Dummy> dummies;
    if (!Counted(ParseDummies(body, version, dummies))) return false;
    DummiesKnown = true;
    DummiesVersion = version;
    Dummies = std::move(dummies);
    ++DummyPackets;
    Changed.Emit();
    return true;
}

bool ZqTraining::OnRemoved(ByteView body, RemovedMsg& m) {
    if (!Counted(ParseRemoved(body, m))) return false;
    ++RemovedPackets;
    return true;
}

const ZqTraining::Dummy* ZqTraining::DummyById(uint16_t id) const {
    for (const Dummy& dummy : Dummies) {
        if (dummy.Id == id) return &dummy;
    }
    return nullptr;
}

const ZqTraining::Dummy* ZqTraining::DummyAt(uint16_t map, glm::vec3 pos, uint8_t race) const {
    const Dummy* best = nullptr;
    float bestDist = 0;
    for (const Dummy& dummy : Dummies) {
        if (StatusOf(dummy, map, pos, race) != DummyStatus::Here) continue;
        const float dist = dummy.Dist(pos);
        if (best == nullptr || dist < bestDist) {
            best = &dummy;
            bestDist = dist;
        }
    }
    return best;
}

ZqTraining::DummyStatus ZqTraining::StatusOf(const Dummy& d, uint16_t map, glm::vec3 pos, uint8_t race) {
    if (map != d.Map) return DummyStatus::OtherMap;
    if (!d.ForRace(race)) return DummyStatus::WrongRace;
    if (!d.Standing()) return DummyStatus::NotStanding;
    if (d.Dist(pos) > d.Radius) return DummyStatus::TooFar;
    return DummyStatus::Here;
}

bool ZqTraining::IsDummy(uint16_t index, uint32_t serial) const {
    if (index == NoIndex || serial == NoSerial) return false;
    if (Active && index == SessionMonIndex && serial == SessionMonSerial) return true;
    for (const Dummy& dummy : Dummies) {
        if (dummy.MonIndex == index && dummy.MonSerial == serial) return true;
    }
    return false;
}

bool ZqTraining::IsSessionDummy(uint16_t index, uint32_t serial) const {
    if (index == NoIndex || serial == NoSerial || !Active) return false;
    if (SessionMonSerial != NoSerial) return index == SessionMonIndex && serial == SessionMonSerial;
    const Dummy* dummy = DummyById(SessionDummy);
    return dummy != nullptr && dummy->MonIndex == index && dummy->MonSerial == serial;
}

bool ZqTraining::SessionMonster(uint16_t& index, uint32_t& serial) const {
    index = SessionMonIndex;
    serial = SessionMonSerial;
    if (!Active) return false;
    if (index != NoIndex && serial != NoSerial) return true;
    const Dummy* dummy = DummyById(SessionDummy);
    if (dummy == nullptr || !dummy->Standing()) return false;
    index = dummy->MonIndex;
    serial = dummy->MonSerial;
    return true;
}

}  // namespace zq
