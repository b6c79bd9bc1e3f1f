#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "Net/Feeds/Common/ObjectKinds.h"

namespace zq {

class ZqContLists;

/// How a stealthed player is drawn.
enum class StealthLook : uint8_t { Normal = 0, Translucent = 1, Hidden = 2 };

/// One visible object of the world other than the own avatar. Owned by `WorldModel`; views and dialogs keep the
/// `shared_ptr` after its removal and ask `WorldModel::Contains` whether it is still the live one.
struct alignas(64) WorldEntity {
    static constexpr uint8_t HolyStoneWire = 5;
    static constexpr uint8_t HolyKeeperWire = 6;
    static constexpr uint8_t NoWire = 255;
    static constexpr uint8_t HolyKeyBit = 0x40;
    static constexpr uint16_t EmptyPart = 0xFFFF;

    ObjKind Kind = ObjKind::Player;
    uint32_t Serial = 0;
    // What the world's tick reads of every entity each frame, from `Pos` to `NetTarget`, fills the rest of the
    // entity's first cache line, which is its own: the tick reads one line of each, and a crowd of thousands stays in
    // the processor's cache as a few hundred do.
    glm::vec3 Pos{};  ///< Drawn position, in server units.
    glm::vec3 Target{};
    bool Moving = false;
    bool Dead = false;
    bool HasNet = false;
    uint8_t MoveDir = 0;  ///< 0 forward, 1 backward, 2 and 3 sideways, 4 other.
    float Speed = 0;      ///< Server units a second, for both walks.
    glm::vec3 NetPos{};   ///< Where the server last had it, walked on towards `NetTarget`.
    glm::vec3 NetTarget{};
    uint16_t Index = 0;
    uint16_t RecIndex = 0;
    uint8_t RaceSex = 0;
    float AddSpeed = 0;
    float Yaw = 0;
    float LastUpdate = 0;  ///< Frame clock.
    std::string Name;
    bool Running = false;
    float DeathTime = 0;  ///< Real clock.
    float VanishEnd = 0;  ///< Real clock; 0 until the corpse starts to vanish.
    uint16_t HpRate = 10000;
    uint8_t PvpClass = 255;
    float LastHitTime = -100;  ///< Real clock.
    uint16_t EquipVer = 0xFFFF;
    uint64_t StateFlag = 0;
    float StunUntil = 0;  ///< Real clock.
    zq::StealthLook StealthLook = zq::StealthLook::Normal;
    /// Hidden from this client whatever its sight, as a stealthed trap of another race is; the view's stealth pass,
    /// which sets `StealthLook` each frame, keeps it hidden, also when its view is built after the record came.
    bool Concealed = false;
    std::shared_ptr<ZqContLists> Cont;
    uint16_t MonState = 0;
    uint16_t StoreIndex = 0;
    uint8_t WireKind = NoWire;
    std::optional<std::array<uint16_t, 8>> Parts;
    std::optional<std::array<uint8_t, 8>> PartLevels;
    uint8_t Face = 0;
    uint8_t Hair = 0;
    int SiegeKit = -1;
    int AnimusLevel = 1;
    uint32_t MasterSerial = 0;
    float FeedSpeed = 0;
    float ArrivedAt = 0;  ///< Real clock.
    std::optional<std::array<uint8_t, 6>> UnitParts;
    uint8_t UnitFrame = 255;
    bool RidingUnit = false;
    int ShapeVersion = 0;
    uint8_t HolyLook = 2;

    static constexpr uint64_t Keyof(ObjKind kind, uint32_t serial) {
        return static_cast<uint64_t>(kind) << 32 | serial;
    }
    /// Holy stones arrive as monsters, so their keys carry a bit that no object kind has.
    static constexpr uint64_t HolyKey(uint8_t wire, uint32_t serial) {
        return static_cast<uint64_t>(wire | HolyKeyBit) << 32 | serial;
    }

    uint64_t Key() const { return IsHoly() ? HolyKey(WireKind, Serial) : Keyof(Kind, Serial); }
    bool IsHoly() const { return WireKind == HolyStoneWire || WireKind == HolyKeeperWire; }
    /// How a cast, a talk or a pick-up names this object as its target: the kind it came with, else 1 for a
    /// monster, 2 for an NPC and 0 for anything else.
    uint8_t TargetWire() const {
        if (WireKind != NoWire) return WireKind;
        return Kind == ObjKind::Monster ? 1 : Kind == ObjKind::Npc ? 2 : 0;
    }
    float Width() const;
    float Radius() const { return Width() / 2; }
    float CollisionRadius() const;
    bool Stunned(float realNow) const { return StunUntil > 0 && realNow < StunUntil; }
};

using EntityRef = std::shared_ptr<WorldEntity>;

}  // namespace zq
