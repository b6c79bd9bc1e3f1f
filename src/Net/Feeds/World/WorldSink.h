#pragma once

#include <cstdint>

#include "Net/Feeds/Common/ObjectKinds.h"

namespace zq {

/// An object that comes into view, or whose whole state is refreshed. Positions are in server units.
struct ObjAppear {
    static constexpr int16_t SpeedUnchanged = 255;
    static constexpr uint16_t NoEffect = 0xFFFF;

    ObjKind Kind = ObjKind::Player;
    uint16_t Index = 0;   ///< How requests address the object.
    uint32_t Serial = 0;  ///< Identifies the object, together with `Kind`.
    float X = 0;
    float Y = 0;
    float Z = 0;
    bool Moving = false;  ///< On its way to `TargetX`, `TargetZ`.
    float TargetX = 0;
    float TargetZ = 0;
    uint8_t RaceSex = 0;
    uint16_t EquipVer = 0;  ///< When it changes, the player's looks must be fetched again.
    uint64_t StateFlag = 0;
    bool HasState = false;  ///< `StateFlag` and `EquipVer` are valid.
    uint16_t MonState = 0;
    uint16_t RecIndex = 0;      ///< A monster's record in the monster table.
    uint8_t YawByte = 0;        ///< A monster's facing, a full turn in 255 steps.
    bool Arriving = false;      ///< Just created or come into view, as opposed to refreshed.
    uint8_t Direct = 0;         ///< A player's move direction class.
    int16_t AddSpeed = 0;       ///< A player's speed addition in hundredths, or `SpeedUnchanged`.
    bool HasMoveExtra = false;  ///< `Direct` and `AddSpeed` are valid.
    uint8_t Holy = 0;           ///< 5 for a holy stone, 6 for a holy keeper, otherwise 0.
    uint16_t LastEffect = 0;    ///< The last continuous effect, or `NoEffect`.
    bool HasLastEffect = false;

    bool operator==(const ObjAppear&) const = default;
};

/// An object on its way from where it is to a target at the same height.
struct ObjMove {
    ObjKind Kind = ObjKind::Player;
    uint32_t Serial = 0;
    float X = 0;
    float Y = 0;
    float Z = 0;
    float TargetX = 0;
    float TargetZ = 0;
    int16_t AddSpeed = 0;
    uint8_t Direct = 0;

    bool operator==(const ObjMove&) const = default;
};

/// An object that stops.
struct ObjStop {
    ObjKind Kind = ObjKind::Player;
    uint32_t Serial = 0;
    float X = 0;
    float Y = 0;
    float Z = 0;
    bool Snap = false;  ///< Put it there at once instead of letting it walk.

    bool operator==(const ObjStop&) const = default;
};

/// An object that leaves.
struct ObjRemove {
    static constexpr uint16_t NoIndex = 0xFFFF;

    ObjKind Kind = ObjKind::Player;
    uint16_t Index = 0;
    uint32_t Serial = 0;
    uint8_t Code = 0;  ///< The server's reason, which tells a death from a departure.
    uint8_t Holy = 0;

    bool operator==(const ObjRemove&) const = default;
};

/// Takes what the server says of visible players and monsters.
class IWorldSink {
public:
    virtual ~IWorldSink() = default;

    virtual void OnAppear(const ObjAppear& appear) = 0;
    /// A move of the own avatar is the server's echo of the own request.
    virtual void OnMove(const ObjMove& move) = 0;
    virtual void OnStop(const ObjStop& stop) = 0;
    virtual void OnRemove(const ObjRemove& remove) = 0;
    /// The server refused the own move and puts the avatar here.
    virtual void OnSelfMoveError(uint8_t code, float x, float y, float z) = 0;
    /// The object is still there and must not be dropped as silent.
    virtual void OnHeard(ObjKind kind, uint32_t serial) = 0;
    virtual void OnMonsterState(uint32_t serial, uint16_t state) = 0;
};

}  // namespace zq
