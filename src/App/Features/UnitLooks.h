#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "Base/Bytes.h"
#include "Game/Units/ZqUnitState.h"
#include "Game/Units/ZqUnitWire.h"
#include "UI/Windows/Units/ZqUnitBoard.h"

namespace zq {

class LoginContext;

/// How battle units look in the world and on the HUD: parked units as they appear and go, other players riding
/// them, the boarding and getting-off clips of the avatar, of riders and of parked units, and the control board of
/// the ridden unit. The unit feature owns it, hands it its messages and frames, and fills the board's weapon and
/// leave requests; it reads and marks the feature's unit state, which outlives it.
class UnitLooks {
public:
    static constexpr double RidingClipCapSeconds = 8;
    static constexpr double GetOffWindowSeconds = 5;
    static constexpr double RiderClipWaitSeconds = 10;

    /// What the board asks of the unit feature; where it was moved to the looks keep themselves.
    struct BoardAsks {
        Hook<void(int part)> SelectWeapon;
        Hook<void()> Leave;
    };

    UnitLooks(LoginContext& context, ZqUnitState& units, BoardAsks board);
    UnitLooks(const UnitLooks&) = delete;
    UnitLooks& operator=(const UnitLooks&) = delete;

    /// A parked unit comes into sight or is fixed in place; the own one is remembered as parked and, when no slot is
    /// out yet, as the slot of the same frame and parts.
    void UnitAppear(const ZqUnitWire::Parked& parked, bool create);
    /// A parked unit is gone from the world.
    void OnUnitGone(ByteView body);
    /// A player boarded or left a unit.
    void OnRide(ByteView body);
    /// A rider's attack result: the rider's arm weapon comes back and the blows go to the combat model. False when
    /// the message could not be read.
    bool OnAttackResult(ByteView body);

    /// Dresses the avatar in the ridden unit and plays its boarding clip; the avatar cannot move or shoot until the
    /// clip has ended.
    void StartRidingClip(const ZqUnitSlot& ridden);
    void StopRidingClip() { _ridingClip = false; }
    /// Ends the clips that are over and starts those of units and riders whose models have come.
    void TickClips();
    /// The avatar's boarding clip or the own unit's getting-off clip is playing.
    bool MoveLocked() const { return _ridingClip || _getOffPlaying != 0; }
    bool RidingClip() const { return _ridingClip; }

    /// Shows the control board, made on first showing, or hides it.
    void ShowBoard(bool on);
    void RefreshBoard();
    ZqUnitBoard* Board() const { return _board.get(); }

private:
    Vec2 BoardOffset();
    double Now() const;

    LoginContext& _context;
    ZqUnitState& _units;
    BoardAsks _boardAsks;
    std::shared_ptr<UnitLooks*> _self;
    bool _ridingClip = false;
    double _ridingSince = 0;
    std::unordered_map<uint32_t, double> _unitGetOff;
    std::unordered_map<uint32_t, double> _riderClip;
    uint32_t _getOffPlaying = 0;
    uint32_t _getOffSerial = 0;
    std::unique_ptr<ZqUnitBoard> _board;
    std::optional<Vec2> _boardOffset;
};

}  // namespace zq
