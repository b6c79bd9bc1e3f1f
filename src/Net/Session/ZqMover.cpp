/*
 * Turns movement wishes into frames for the server and limits how often they go out. `Move` sends
 * at once when due or keeps one waiting leg, which `Flush` later sends from the player's position
 * at that time. Moves, stops and position reports pass through `SendReport`, which counts each
 * frame and records the position last reported. Rate and target state change only after a
 * successful send, so a failed move does not use up the interval.
 */
#include "Net/Session/ZqMover.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "Base/Numbers.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"

namespace zq {
namespace {

/// A target nearer than this on both axes counts as reached.
constexpr float ReachedDist = 0.5f;

bool IsFinite(const WirePosition& position) {
    return std::ranges::all_of(position, ZqMover::Finite);
}

}  // namespace

ZqMover::ZqMover(uint8_t plusKey, SendFrame send) : _crypt(plusKey), _send(std::move(send)) {
    if (!_send) {
        throw std::invalid_argument("send");
    }
}

template <class Record>
bool ZqMover::SendReport(const Record& record) {
    // Counted before sending, because building the frame is what counts, even if it is then not
    // queued.
    ++LastCount;
    if (!_send(_crypt.Build(Record::Op, record))) {
        return false;
    }
    SetReported(record.fCur[0], record.fCur[1], record.fCur[2]);
    return true;
}

bool ZqMover::Move(int64_t nowMs, float cx, float cy, float cz, float tx, float tz, MoveType type, uint8_t direct,
                   bool refresh, bool queue) {
    const WirePosition from{cx, cy, cz};
    const Leg leg{tx, tz, type, direct};
    // A leg that goes nowhere is dropped even with `refresh`, which lifts only the repeat test.
    if (!LeadsAnywhere(from, leg) || (queue && !refresh && RepeatsLastTarget(leg))) {
        return false;
    }
    if (IsDue(nowMs, type)) {
        return SendMove(nowMs, from, leg);
    }
    if (queue) {
        // Replaces an earlier waiting leg, so only the newest wish is sent. The result is still
        // false, as nothing has gone out yet.
        _pending = leg;
    }
    return false;
}

bool ZqMover::MoveClassChange(int64_t nowMs, float cx, float cy, float cz, float tx, float tz, MoveType type,
                              uint8_t direct) {
    const WirePosition from{cx, cy, cz};
    const Leg leg{tx, tz, type, direct};
    return LeadsAnywhere(from, leg) && SendMove(nowMs, from, leg);
}

bool ZqMover::Flush(int64_t nowMs, float cx, float cy, float cz) {
    // Waits the full `MinIntervalMs`, also when the waiting leg changes the move type.
    if (!_pending || nowMs - _lastMs < MinIntervalMs) {
        return false;
    }
    const Leg leg = *std::exchange(_pending, std::nullopt);
    return SendMove(nowMs, {cx, cy, cz}, leg);
}

bool ZqMover::Stop(int64_t /*nowMs*/, float cx, float cy, float cz) {
    if (!IsFinite({cx, cy, cz})) {
        return false;
    }
    // Dropped before the send, so that no later `Flush` sets the player moving again, even if the
    // stop fails.
    _pending.reset();
    if (!SendReport(_player_stop_clzo{.fCur = {cx, cy, cz}})) {
        return false;
    }
    ++StopsSent;
    // Forgetting the target lets the player set off again for the same place.
    _lastTarget.reset();
    return true;
}

bool ZqMover::RealPos(float cx, float cy, float cz) {
    if (!IsFinite({cx, cy, cz}) || !SendReport(_real_movpos_request_clzo{.fCur = {cx, cy, cz}})) {
        return false;
    }
    ++RealPosSent;
    return true;
}

bool ZqMover::MoveTypeChange(MoveType type) {
    return _send(ZqWire::Build(_move_type_change_request_clzo{.byMoveType = static_cast<uint8_t>(type)}));
}

bool ZqMover::SetTarget(uint8_t objId, uint16_t index, uint32_t serial) {
    const _set_target_object_request_clzo request{.byID = objId, .dwSerial = serial, .wIndex = index};
    return _send(_crypt.Build(ZqMoveCrypt::SetTarget, request));
}

bool ZqMover::ReleaseTarget() {
    return _send(ZqWire::Build(_release_target_object_request_clzo{}));
}

void ZqMover::SetReported(float x, float y, float z) {
    HasReport = true;
    ReportX = x;
    ReportY = y;
    ReportZ = z;
}

int16_t ZqMover::ToShort(float value) {
    return Saturate<int16_t>(value);
}

bool ZqMover::Finite(float value) {
    return std::isfinite(value);
}

bool ZqMover::LeadsAnywhere(const WirePosition& from, const Leg& leg) {
    if (!IsFinite(from) || !Finite(leg.X) || !Finite(leg.Z)) {
        return false;
    }
    return std::abs(leg.X - from[0]) >= ReachedDist || std::abs(leg.Z - from[2]) >= ReachedDist;
}

// The larger axis difference decides: after a target of (100, 200), (106, 209) differs by 9 and
// repeats it, while (110, 200) differs by 10 and does not.
bool ZqMover::RepeatsLastTarget(const Leg& leg) const {
    return _lastTarget && leg.Type == _lastType &&
           std::max(std::abs(leg.X - _lastTarget->X), std::abs(leg.Z - _lastTarget->Z)) < SameTargetDist;
}

bool ZqMover::IsDue(int64_t nowMs, MoveType type) const {
    // After a walk sent at 1000 ms, another walk is due at 1500 and a run at 1200.
    return nowMs - _lastMs >= (type == _lastType ? MinIntervalMs : ModeChangeIntervalMs);
}

bool ZqMover::SendMove(int64_t nowMs, const WirePosition& from, const Leg& leg) {
    const _move_request_clzo request{
        .byMoveType = static_cast<uint8_t>(leg.Type),
        .fCur = from,
        .byDirect = leg.Direct,
        .zTar = {ToShort(leg.X), ToShort(leg.Z)},
    };
    if (!SendReport(request)) {
        return false;
    }
    _lastMs = nowMs;
    _lastType = leg.Type;
    _lastTarget = leg;
    _pending.reset();
    ++MovesSent;
    return true;
}

}  // namespace zq
