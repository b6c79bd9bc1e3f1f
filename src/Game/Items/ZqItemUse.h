#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Json.h"
#include "Game/Items/UseDecision.h"
#include "Game/Tables/ItemDef.h"
#include "Platform/Files.h"
#include "Protocol/ZqOp.h"

/// The rules of using a held item, shared by every place that can use one, and the requests that they send.
/// Stateless: deciding changes no model and sends nothing.
namespace zq {
class Step3Model;
}

namespace zq::ZqItemUse {

UseKind Classify(ServerItemTable table);
/// A fresh decision for one use of `item`; Kind only without a context, None without an item.
UseDecision Decide(const ItemRef& item, const UseContext* context);

/// The race field of an item code (bits 20 to 27) names the race-sex codes that may use the item: 0 to 4 that code
/// alone, 7 and 8 both sexes of the first and of the second race, 9 every code below 4, any other value everyone.
/// The server holds an equip request to the same rule.
bool RaceOk(uint32_t itemCode, uint8_t raceSex);
/// Item levels bind the pieces that are worn: armour, shield, weapon, cloak, ring and amulet, not ammunition.
/// `level` is the wearer's with its bonus; the server holds an equip request to the same rule.
bool LevelTooLow(const ItemDef& def, int level);

/// An item in the bag, as the effects of merely carrying it see it.
struct CarriedItem {
    const ItemDef* Def = nullptr;
    int Slot = 0;
    uint16_t Serial = 0;
    uint32_t Amount = 1;
};
/// The effect of merely carrying items whose definitions add to `code`: each adds its units times its amount, in
/// bag order, and the sum is capped by each item's own maximum as it is reached.
float CarriedEffect(std::vector<CarriedItem> carried, int code);
/// The carried effect that lowers the level that worn items ask for.
constexpr int EquipLevelEffect = 4;
bool TwoHanded(const ItemDef* def);
/// The first embellishment slot of a table: rings from 0, amulets from 2, ammunition from 4.
int EmbBase(ServerItemTable table);
bool Effective(int potionKind, const UseContext& context);

// The rules of one kind each, called by `Decide`; they fill and return `decision`.
UseDecision& Equip(const ItemRef& item, const UseContext& context, UseDecision& decision);
UseDecision& Unequip(const ItemRef& item, const UseContext& context, UseDecision& decision);
UseDecision& Embellish(const ItemRef& item, const UseContext& context, UseDecision& decision);
UseDecision& Potion(const ItemRef& item, const UseContext& context, UseDecision& decision);

/// A potion in the bag, which automatic use may take.
bool AutoPotionUsable(const InvItem* item);
/// Automatic use sends only when the decision is a plain potion request.
bool AutoPotionSends(const ItemRef& item, const UseContext* context);

/// The bag item that a hot-bar slot links to, or null.
ItemRef LinkedItem(const Step3Model* step3, int slot);

/// Lets each silent use of an item show in the log once.
class LogGate {
public:
    bool ShouldLog(const InvItem* item, const UseDecision* decision);
    int Suppressed = 0;

private:
    std::unordered_set<uint32_t> _seen;
};

// Requests. Serials and indexes are 16 bits, positions signed server units.
Bytes BuildAddBag(uint16_t serial);
/// A force item moved from the bag into the force storage.
Bytes BuildForceInvenChange(uint16_t serial);
/// An animus stone moved from the bag into the animus storage.
Bytes BuildAnimusInvenChange(uint16_t serial);
Bytes BuildUnitDelivery(uint8_t slot, uint8_t store, int16_t x, int16_t y, int16_t z);
Bytes BuildTown(uint16_t serial);
Bytes BuildTrap(uint16_t skill, int16_t x, int16_t y, int16_t z, uint16_t serial);
Bytes BuildSiege(uint16_t serial);
Bytes BuildSiegeRelease();
Bytes BuildRecover(uint16_t serial);
Bytes BuildExchange(uint16_t boxIndex, uint16_t serial);
Bytes BuildFirecracker(uint16_t serial);
Bytes BuildRadar(uint16_t serial);
Bytes BuildNpcLink(uint16_t serial);
/// `change` is the serial of the embellishment that comes off, or `NoItemSerial`.
Bytes BuildEmbellish(uint16_t serial, uint16_t change);
/// The opcode of a finished frame; the zero opcode when it cannot be read.
ZqOp OpOf(ByteView frame);

// Texts of the answers
int32_t SiegeText(int code);
int32_t UnitDeliveryText(int code);
int32_t InvenChangeText(int err);
std::string NpcLinkText(int err);
std::string ResultText(int type, int sub, int code);
std::string BoxResultText(int err, int needSlots);

/// The per-item data of "ui/item_use.json", read once.
namespace Data {

struct PotionEntry {
    int Kind = 0;
    std::array<int, 4> Targets{1, 0, 0, 0};  ///< Self, own race, other race, monster.
    int CooldownMs = 0;

    bool operator==(const PotionEntry&) const = default;
};

/// When set before the first use, the file is read from here.
inline std::optional<Path> PathOverride;

const Json& Root();
/// Forgets the file so that the next use reads it again; for tests.
void ResetForTests();
const Json* Get(std::string_view section, int index);
PotionEntry Potion(int index);
std::array<int, 2> Recovery(int index);
bool NpcLinkReusable(int index);
std::optional<std::string> NpcLinkService(int index);
int TrapType(int index);
/// Section 21 reads "map", any other "town".
std::optional<std::string> MapCode(int section, int index);

}  // namespace Data

}  // namespace zq::ZqItemUse
