/*
 * Converts training messages between wire bytes and the fields of the service, and answers
 * questions about dummies and the monster of the session. The static parsers fill only the
 * caller's values; the `On` methods take those over after a successful parse, so a bad body leaves
 * session and list as they were. The session's monster comes from the last state message, with the
 * dummy list as the fallback.
 */
#include "Game/Training/ZqTraining.h"

#include <cmath>
#include <span>

#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/FarmRecords.h"

namespace zq {

Bytes ZqTraining::QueryBody(int what) {
    return QueryOf<training_query>(what);
}

// Distance on the ground: height is left out, so an offset of (3, 100, 4) gives 5.
float ZqTraining::Dummy::Dist(glm::vec3 p) const {
    return std::hypot(p.x - X, p.z - Z);
}

// Ties the sizes written in the header to the records, so a changed layout stops the build.
static_assert(ZqTraining::StateSize == WireSize<training_state> &&
              ZqTraining::DummyEntrySize == WireSize<training_dummies___dummy> &&
              ZqTraining::RemovedSize == WireSize<training_removed>);

Bytes ZqTraining::StartBody(uint16_t dummy) {
    if (dummy == 0) return {};
    const auto body = EncodeRecord(training_start{.byVer = Ver, .wDummy = dummy});
    return Bytes(body.begin(), body.end());
}

bool ZqTraining::ParseState(ByteView body, StateMsg& m) {
    m = {};
    const auto state = ZqMessages::TryRead<training_state>(body);
    // Must stay ahead of the dereferences below, which need a record that was read.
    if (!ReadReport(state, m)) return false;
    m.Dummy = state->Dummy;
    m.Away = state->Away;
    m.MonIndex = state->MonIndex;
    m.MonSerial = state->MonSerial;
    return true;
}

bool ZqTraining::ParseDummies(ByteView body, uint32_t& version, std::vector<Dummy>& dummies) {
    version = 0;
    dummies.clear();
    const auto list = ZqMessages::TryRead<training_dummies>(body);
    if (!ListRead(list)) return false;
    version = list->Version;
    // `first` requires a `Count` within the array, so this has to stay behind the `ListRead`
    // check.
    for (const training_dummies___dummy& entry : std::span(list->Dummies).first(list->Count)) {
        const Dummy dummy{.Id = entry.Id,
                          .Map = entry.Map,
                          .X = entry.X,
                          .Y = entry.Y,
                          .Z = entry.Z,
                          .Radius = entry.Radius,
                          .Race = entry.Race,
                          .Rec = entry.Rec,
                          .MonIndex = entry.MonIndex,
                          .MonSerial = entry.MonSerial};
        // Id 0 stands for no dummy. A NaN position would make every distance test false, and
        // `StatusOf` would then answer `Here` from anywhere on the map.
        if (dummy.Id != 0 && std::isfinite(dummy.X) && std::isfinite(dummy.Z)) dummies.push_back(dummy);
    }
    return true;
}

bool ZqTraining::ParseRemoved(ByteView body, RemovedMsg& m) {
    m = {};
    const auto removed = ZqMessages::TryRead<training_removed>(body);
    if (!removed || removed->Ver == 0 || removed->What > 1) return false;
    m = {removed->Ver, removed->What, removed->Code, removed->Index};
    return true;
}

bool ZqTraining::OnState(ByteView body, StateMsg& m) {
    if (!Counted(ParseState(body, m))) return false;
    TakeReport(m);
    Last = m;
    // Outside a session the three fields go back to their empty values, whatever the message
    // carried.
    SessionDummy = m.Active ? m.Dummy : 0;
    SessionMonIndex = m.Active ? m.MonIndex : NoIndex;
    SessionMonSerial = m.Active ? m.MonSerial : NoSerial;
    Away = m.Away;
    // Raised last, so listeners see the session complete.
    Changed.Emit();
    return true;
}

bool ZqTraining::OnDummies(ByteView body) {
    uint32_t version = 0;
    std::vector<Dummy> dummies;
    if (!Counted(ParseDummies(body, version, dummies))) return false;
    DummiesKnown = true;
    DummiesVersion = version;
    // Replaces the whole list, which ends the life of pointers handed out by `DummyById` and
    // `DummyAt`.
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
        // Where circles overlap the nearest dummy wins; at equal distance, the earlier one in the
        // list.
        if (best == nullptr || dist < bestDist) {
            best = &dummy;
            bestDist = dist;
        }
    }
    return best;
}

// The first obstacle found is the one reported. The map comes first, as positions on different
// maps cannot be compared. A distance equal to the radius is still `Here`.
ZqTraining::DummyStatus ZqTraining::StatusOf(const Dummy& d, uint16_t map, glm::vec3 pos, uint8_t race) {
    if (map != d.Map) return DummyStatus::OtherMap;
    if (!d.ForRace(race)) return DummyStatus::WrongRace;
    if (!d.Standing()) return DummyStatus::NotStanding;
    if (d.Dist(pos) > d.Radius) return DummyStatus::TooFar;
    return DummyStatus::Here;
}

bool ZqTraining::IsDummy(uint16_t index, uint32_t serial) const {
    // A dummy that is not standing holds these same values and would otherwise match.
    if (index == NoIndex || serial == NoSerial) return false;
    if (Active && index == SessionMonIndex && serial == SessionMonSerial) return true;
    for (const Dummy& dummy : Dummies) {
        if (dummy.MonIndex == index && dummy.MonSerial == serial) return true;
    }
    return false;
}

bool ZqTraining::IsSessionDummy(uint16_t index, uint32_t serial) const {
    if (index == NoIndex || serial == NoSerial || !Active) return false;
    // A monster named by the state message decides alone; the list is asked only when there is
    // none.
    if (SessionMonSerial != NoSerial) return index == SessionMonIndex && serial == SessionMonSerial;
    const Dummy* dummy = DummyById(SessionDummy);
    return dummy != nullptr && dummy->MonIndex == index && dummy->MonSerial == serial;
}

// Both outputs are written even when the answer is false, so they count only after true.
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
