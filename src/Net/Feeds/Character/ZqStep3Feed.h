#pragma once

#include <optional>
#include <span>

#include "Base/Bytes.h"
#include "Net/Feeds/Character/Step3Sink.h"
#include "Protocol/ZqOp.h"

/// The wire side of the own character: items, loot, shops, skills, effects, party and guild.
namespace zq::ZqStep3Feed {

/// Lists in requests are cut to these lengths.
constexpr size_t MaxItemLines = 100;
constexpr size_t MaxLinkChanges = 49;

/// The slot in which the client shows an item.
struct ItemSlot {
    uint8_t Storage = 0;
    uint32_t Serial = 0;
    uint8_t Slot = 0;
};

struct BuyLine {
    uint8_t Storage = 0;
    uint32_t GoodSerial = 0;
    uint8_t Amount = 0;
};

struct SellLine {
    uint8_t Storage = 0;
    uint16_t Serial = 0;
    uint8_t Amount = 0;
};

/// The new content of one slot of the hot bar.
struct LinkChange {
    uint8_t Slot = 0;
    uint8_t Code = 0;
    uint16_t Index = 0;
};

/// The serials of up to three items that a cast uses up.
using Consumed = std::span<const uint16_t>;

/// True when the message is this feed's, even if it leads to no call. Throws on a body that is too short.
bool Dispatch(ZqOp op, ByteView body, IStep3Sink& sink);

/// Reads a skill or force attack; nothing when the body is too short for the targets that it announces.
std::optional<SfAttackResult> TrySfAttack(bool force, ByteView body);
/// The guild's name, then "name|level|class" for each member that the data holds whole.
std::vector<std::string> GuildNames(ByteView data);

// Items and shops
Bytes BuildUsePotion(CombatKind kind, uint16_t index, uint32_t serial, uint8_t storage, uint16_t itemSerial);
Bytes BuildUnequip(uint8_t storage, uint16_t itemSerial);
/// `addSerial` is the bag stack that the content joins, or `NoItemSerial`.
Bytes BuildTake(uint16_t box, uint16_t addSerial);
Bytes BuildThrow(uint8_t storage, uint16_t itemSerial, uint8_t num);
Bytes BuildItemSlots(std::span<const ItemSlot> list);
/// This request and `BuildBuy` have room for the low byte of `store` only.
Bytes BuildNpcTalk(uint16_t store);
Bytes BuildShopOpen(uint16_t store);
Bytes BuildBuy(uint16_t store, std::span<const BuyLine> list);
Bytes BuildSell(uint16_t store, std::span<const SellLine> list);
Bytes BuildPortal(uint8_t portal);

// Skills and forces
Bytes BuildForce(uint16_t forceSerial, CombatKind kind, uint16_t index, uint32_t serial, uint8_t attackSerial,
                 Consumed consume = {});
Bytes BuildSkill(uint8_t skillIndex, CombatKind kind, uint16_t index, uint32_t serial, uint8_t attackSerial,
                 Consumed consume = {});
Bytes BuildClassSkill(uint16_t skillIndex, CombatKind kind, uint16_t index, uint32_t serial, uint8_t attackSerial,
                      Consumed consume = {});
Bytes BuildAttackSkill(uint32_t count, CombatKind kind, uint16_t skillIndex, int16_t ax, int16_t az, uint8_t effectCode,
                       uint16_t index, uint16_t bullet, Consumed consume = {});
Bytes BuildAttackForce(uint32_t count, CombatKind kind, int16_t ax, int16_t az, uint16_t forceSerial, uint16_t index,
                       Consumed consume = {});
Bytes BuildLinkSlots(uint8_t lockByte, std::span<const LinkChange> changes);

// Party and guild
Bytes BuildPartyInvite(uint16_t dstIndex);
Bytes BuildPartyApply(uint16_t bossIndex);
Bytes BuildPartyAnswer(bool application, uint16_t index, uint32_t serial);
Bytes BuildPartyLeave();
Bytes BuildPartyKick(uint32_t serial);
Bytes BuildGuildDownload();

/// The level, 1 to 7, that a skill or force has after `cum` uses.
int SfLevel(uint32_t cum);
/// The progress towards the next level, at most 99.99.
float SfLevelPercent(uint32_t cum);
std::string SfLevelPercentText(float percent);
/// How much of a gauge to fill, 0 to 1, in whole segments.
float SfLevelBarFill(float percent, float gaugeWidth);

}  // namespace zq::ZqStep3Feed
