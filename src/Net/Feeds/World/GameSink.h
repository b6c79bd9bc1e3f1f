#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Net/Feeds/Chat/ChatLine.h"
#include "Net/Feeds/Common/AttackResult.h"
#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// Where a merchant stands, in server units.
struct StorePos {
    uint16_t StoreIndex = 0;
    float X = 0;
    float Y = 0;
    float Z = 0;

    bool operator==(const StorePos&) const = default;
};

/// One worn part of a player's looks.
struct ShapePart {
    uint16_t Index = 0;
    uint8_t Level = 0;  ///< The item's upgrade level.

    bool operator==(const ShapePart&) const = default;
};

/// Another player's looks, whole or in part.
struct ShapeInfo {
    static constexpr size_t PartCount = 8;
    static constexpr int AllParts = -1;
    static constexpr uint8_t Absent = 255;

    uint16_t Index = 0;
    uint32_t Serial = 0;
    uint16_t EquipVer = 0;
    uint8_t RaceSex = 0;  ///< `Absent` when the message carries no race, face, hair and name.
    uint8_t Face = 0;
    uint8_t Hair = 0;
    std::string Name;
    std::array<ShapePart, PartCount> Parts{};
    int PartIndex = AllParts;  ///< The one entry of `Parts` that changed, or `AllParts`.
    bool HasSpecial = false;   ///< The fields below are valid.
    uint8_t SpecialPart = 0;   ///< 0 riding a battle unit, 1 wearing a siege kit, or `Absent`.
    uint8_t UnitFrame = 0;     ///< The battle unit's frame, or the siege kit's kind.
    std::optional<std::array<uint8_t, 6>> UnitParts;

    bool operator==(const ShapeInfo&) const = default;
};

/// Takes the fighting, the own vital figures, other players' looks and the chat.
class IGameSink {
public:
    virtual ~IGameSink() = default;

    /// The answer to the own target request; `ret` 0 accepts.
    virtual void OnTargetResult(uint8_t ret, CombatKind kind, uint32_t serial, uint16_t hpRate, uint8_t grade) = 0;
    virtual void OnTargetHp(CombatKind kind, uint32_t serial, uint16_t hpRate) = 0;
    virtual void OnAttack(const AttackResult& attack) = 0;
    virtual void OnAttackError(int8_t code) = 0;
    virtual void OnPlayerDie(uint16_t index, uint32_t serial) = 0;
    /// -1 stands for a value that the message does not carry.
    virtual void OnSelfPoints(int hp, int fp, int sp, int dp) = 0;
    virtual void OnSelfMax(int maxHp, int maxFp, int maxSp) = 0;
    /// The points and maxima of a server whose figures outgrow 16 bits.
    virtual void OnSelfPointsExt(int hp, int fp, int sp, int maxHp, int maxFp, int maxSp) = 0;
    virtual void OnSelfExp(uint16_t expRate) = 0;
    virtual void OnLevel(uint32_t serial, uint8_t level) = 0;
    /// The result of reviving elsewhere; `ret` 0 revives.
    virtual void OnRevival(uint8_t ret, uint16_t map, float x, float y, float z, uint8_t level, uint16_t hp,
                           uint16_t fp, uint16_t sp) = 0;
    /// The result of being raised on the spot; `ret` 0 revives.
    virtual void OnResurrect(uint8_t ret, uint8_t level, uint16_t hp, uint16_t fp, uint16_t sp) = 0;
    virtual void OnResurrectInform(uint32_t serial) = 0;
    virtual void OnShape(const ShapeInfo& shape) = 0;
    virtual void OnState(uint32_t serial, uint64_t flags) = 0;
    virtual void OnChat(const ChatLine& line) = 0;
    /// Either the receiver blocks whispers, or there is no such player.
    virtual void OnWhisperFailed(bool blocked) = 0;
    /// The merchants of the map, in place of any earlier list.
    virtual void OnStoreList(const std::vector<StorePos>& stores) = 0;
    virtual void OnItemInsert(uint8_t storage, ServerItemTable table, uint16_t index, uint16_t serial) = 0;
    virtual void OnEquipResult(uint8_t err) = 0;
};

}  // namespace zq
