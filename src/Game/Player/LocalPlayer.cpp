/*
 * Decides how fast and in which mode the avatar moves, and passes moves, stops and mode changes on
 * to the mover. StartTowards and SetMode lead into SendMove, while Halt and a new restriction lead
 * into StopHere. SyncNoRun, SyncRestriction and SyncFly compare a callback's answer with the last
 * one seen and act on a change. SendMove tests the block that SyncRestriction last stored and does
 * not ask again.
 */
#include "Game/Player/LocalPlayer.h"

#include <algorithm>

#include "Base/Console.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqTables.h"

namespace zq {
namespace {

constexpr float SpeedStep = 15;
constexpr float MaxSpeed = 150;
constexpr float SamePlace = 0.5f;

}  // namespace

LocalPlayer::LocalPlayer(ZqMover& mover, MsClock nowMs, glm::vec3 start, uint8_t raceSex)
    : Pos(start), RaceSex(raceSex), Goal(start), _mover(mover), _now(std::move(nowMs)), _target(start) {
    Stepper._groundOk = start;
    if (mover.HasReport) Stepper._gateRep = {mover.ReportX, mover.ReportY, mover.ReportZ};
    _path.reserve(ZqPathFinder::MaxWaypoints + 1);
}

// A positive SpeedOverride replaces everything else; 0 or less falls through to the table. The
// clamp comes before the backward factor, so a capped 150 becomes 82.5 when running backwards.
float LocalPlayer::Speed() const {
    if (SpeedOverride) {
        const float speed = SpeedOverride();
        if (speed > 0) return speed;
    }
    const bool fast = Mode == MoveType::Run || Mode == MoveType::Fly;
    float speed = ZqTables::PlayerSpeed(RaceSex, fast);
    if (fast && AddSpeed) speed = std::clamp(speed + AddSpeed() * SpeedStep, 0.0f, MaxSpeed);
    if (MoveDir == 1 && Mode == MoveType::Run) speed *= BackRunFactor;
    return speed;
}

// Bit 0x02 wins over the others, so 0x06 gives 1. 0x04 and 0x08 count only on their own: 0x05
// gives 0.
uint8_t LocalPlayer::DirClass(uint8_t bits) {
    if ((bits & 0x02) != 0) return 1;
    if (bits == 0x04) return 2;
    if (bits == 0x08) return 3;
    return 0;
}

bool LocalPlayer::Idle() const {
    return !_moving && !Planner.Searching() && !Planner.CoarseSearching() && _path.empty();
}

// Keeps the current height when there is no ground source, no answer or a value that is not
// finite.
float LocalPlayer::GroundHeight(glm::vec3 at) const {
    if (!GroundAt) return Pos.y;
    const std::optional<float> h = GroundAt(at);
    return h && std::isfinite(*h) ? *h : Pos.y;
}

void LocalPlayer::SendMove(bool refresh, bool queue) {
    if (_block != MoveBlock::None) return;
    // If SyncNoRun changed the mode during a move, SetMode has already sent that move, and going
    // on would send it twice.
    if (SyncNoRun() && _moving) return;
    // Catches a Run that was set while the ban was already on. SetMode sends the move in Walk if
    // the avatar is moving, hence the return.
    if (_noRunOn && Mode == MoveType::Run) {
        if (Say) Say(TextRunRestricted);
        _walkForced = true;
        ++NoRunWalks;
        SetMode(MoveType::Walk);
        return;
    }
    const bool keys = Steering._keyboardMode && (Steering._wasd || Steering._runOn);
    uint8_t direct = keys ? Steering._keyBits : 0;
    // A leap sends the key bits plus 0x80, even outside keyboard mode.
    if (MoveDir == LeapClass) direct = Steering._keyBits | 0x80;
    _mover.Move(Now(), Pos.x, Pos.y, Pos.z, _target.x, _target.z, Mode, direct, refresh, queue);
}

void LocalPlayer::StartTowards(glm::vec3 target, std::string_view source) {
    _target = target;
    // A move already under way keeps its first source; only the target changes.
    if (!_moving) MoveSource = std::string(source);
    _moving = true;
    FaceTo(_target);
    SendMove(false);
}

void LocalPlayer::StopHere() {
    if (MoveDir == LeapClass) MoveDir = 0;
    Planner._straight = false;
    Planner._leg = false;
    _holdAtWaypoint = false;
    _sliding = false;
    _slideCircle = false;
    _edgeHit = false;
    _path.clear();
    // Read before the flag is cleared, because only an avatar that was moving owes the server a
    // stop.
    const bool wasMoving = _moving;
    _moving = false;
    _target = Pos;
    if (!wasMoving) return;
    const auto near = [](glm::vec3 a, glm::vec3 b) { return ZqCoords::DistXZ(a, b) <= SamePlace; };
    const glm::vec3 reported(_mover.ReportX, _mover.ReportY, _mover.ReportZ);
    // Skips a repeated stop when the last report and the last stop both lie within 0.5 of Pos and
    // no move was sent since that stop. Height is ignored.
    if (_mover.HasReport && near(reported, Pos) && _stopSent && _stopMoves == _mover.MovesSent && near(Pos, _stopPos)) {
        _mover.CancelPending();
        ++StopsSkipped;
        return;
    }
    // Remembered only when the mover returns true, so a stop that did not go out cannot suppress
    // the next one.
    if (_mover.Stop(Now(), Pos.x, Pos.y, Pos.z)) {
        _stopSent = true;
        _stopMoves = _mover.MovesSent;
        _stopPos = Pos;
    }
}

// StopHere alone leaves searches running; this drops them as well. The count comes first, while
// the planner's fields still show what was under way.
void LocalPlayer::Halt() {
    if (Planner._search || Planner._coarse || Planner._waitCoarse) ++PlansDropped;
    Planner.DropSearches();
    Planner._coarseMode = false;
    StopHere();
}

void LocalPlayer::FaceTo(glm::vec3 point) {
    // Within 0.5 the direction is not dependable, so the old Yaw stays.
    if (ZqCoords::DistXZ(Pos, point) > SamePlace) Yaw = ZqCoords::FacingVantor(Pos, point);
}

void LocalPlayer::Began(std::string_view source) {
    if (!_moving) MoveSource = std::string(source);
    _moving = true;
}

void LocalPlayer::SetStopReason(std::string reason) {
    _stopReason = std::move(reason);
    const size_t blank = _stopReason.find(' ');
    // The first word is the kind, so two reasons that differ only in later words share one log
    // slot of 3 seconds. The full reason is stored either way.
    const std::string kind = blank == std::string::npos || blank == 0 ? _stopReason : _stopReason.substr(0, blank);
    const float now = static_cast<float>(SteadyNowSeconds());
    if (kind == _stopLogKind && now - _stopLogAt < StopLogSeconds) return;
    _stopLogKind = kind;
    _stopLogAt = now;
    ++StopsLogged;
    Console::Info("[zq move] stopped at ({0:0.0} {1:0.0} {2:0.0}): {3}", Pos.x, Pos.y, Pos.z, _stopReason);
}

void LocalPlayer::SetMode(MoveType mode) {
    Mode = mode;
    // Forced changes are stamped too, so ToggleRun also refuses for 1000 ms after one.
    _lastToggleMs = Now();
    _mover.MoveTypeChange(mode);
    if (_moving)
        SendMove(true, true);
    else
        _mover.CancelPending();
}

bool LocalPlayer::ToggleRun() {
    if (Now() - _lastToggleMs < RunToggleMs) return false;
    // Stamped before the checks, so a refused try starts the wait as well.
    _lastToggleMs = Now();
    SyncNoRun();
    // NoAction bars the toggle; NoMove lets it through.
    if (SyncRestriction() && _block == MoveBlock::NoAction) {
        ++RestrictRefusals;
        if (Say) Say(TextModeUnavailable);
        return false;
    }
    if (Mode == MoveType::Run) {
        SetMode(MoveType::Walk);
        return true;
    }
    if (_noRunOn) {
        ++NoRunRefusals;
        if (Say) Say(TextRunRestricted);
        return false;
    }
    const int sp = Sp ? Sp() : -1;
    // -1 stands for an unknown Sp and allows running. 0 refuses even when RunSpMin is 0, which the
    // comparison alone would let through.
    if (sp < 0 || (sp > 0 && sp >= RunSpMin)) {
        SetMode(MoveType::Run);
        return true;
    }
    ++RunSpRefusals;
    if (Say) Say(TextRunSp);
    return false;
}

bool LocalPlayer::SyncNoRun() {
    const bool on = NoRun && NoRun();
    if (on == _noRunOn) return false;
    // Stored before SetMode, which can come back here through SendMove; the unchanged value then
    // ends the recursion.
    _noRunOn = on;
    if (on) {
        if (Mode != MoveType::Run && Mode != MoveType::Fly) return false;
        _walkForced = true;
        ++NoRunWalks;
        SetMode(MoveType::Walk);
        return true;
    }
    // Run comes back only if the ban took it away. An avatar that was flying at the time also
    // returns to Run, not to Fly.
    if (!_walkForced) return false;
    _walkForced = false;
    const int sp = Sp ? Sp() : -1;
    const bool enoughSp = sp < 0 || (sp > 0 && sp >= RunSpMin);
    if (Mode == MoveType::Run || !enoughSp) return false;
    ++NoRunRestores;
    SetMode(MoveType::Run);
    return true;
}

void LocalPlayer::SyncRunSp() {
    if (Mode != MoveType::Run && Mode != MoveType::Fly) return;
    const int sp = Sp ? Sp() : -1;
    if (sp >= 0 && (sp == 0 || sp < RunSpMin)) {
        ++RunSpWalks;
        SetMode(MoveType::Walk);
    }
}

void LocalPlayer::SyncFly() {
    const uint64_t flags = StateFlag ? StateFlag() : 0;
    const bool fly = (flags & StateFlagFly) != 0;
    if (fly == _flyBit) return;
    _flyBit = fly;
    if (fly && Mode != MoveType::Fly)
        ++FlyStarts;
    else if (!fly && Mode == MoveType::Fly)
        ++FlyEnds;
    else
        return;
    // Assigned without SetMode, so MoveTypeChange is not called and the toggle wait is not
    // restarted.
    Mode = fly ? MoveType::Fly : (flags & StateFlagRun) != 0 ? MoveType::Run : MoveType::Walk;
    if (_moving) SendMove(true);
}

bool LocalPlayer::SyncRestriction() {
    if (!Restriction) {
        _block = MoveBlock::None;
        return false;
    }
    const MoveBlock block = Restriction();
    if (block == _block) return block != MoveBlock::None;
    _block = block;
    if (block == MoveBlock::None) return false;
    // Taken before the searches are dropped, since a running search alone makes the avatar not
    // idle.
    const bool idle = Idle();
    Steering._wasd = false;
    Steering._runOn = false;
    Planner.DropSearches();
    if (!idle) {
        ++RestrictStops;
        StopHere();
    }
    return true;
}

bool LocalPlayer::RefuseRestricted() {
    if (!SyncRestriction()) return false;
    ++RestrictRefusals;
    if (_block == MoveBlock::NoMove && Now() - _lastRestrictSayMs >= RestrictSayMs) {
        _lastRestrictSayMs = Now();
        if (Say) Say(TextMoveRestricted);
    }
    return true;
}

}  // namespace zq
