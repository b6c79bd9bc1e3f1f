/*
 * Builds the request frames for using items, turns answer codes into texts and reads the per-item
 * data file. The builders keep no state and only return bytes; sending is left to the caller. The
 * lookups in Data all go through Get to Root, which loads the file on first use and keeps it in
 * Loaded. A missing or malformed entry gives a neutral default instead of an error. PathOverride
 * therefore has to be set before the first lookup, or be followed by ResetForTests.
 */
#include "Base/Text.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqItemResults.h"
#include "Game/Text/ZqLang.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/CombatRequestRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/UnitRequestRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqItemUse {

namespace {

/// An item in the bag, as the requests that name one place it.
_STORAGE_POS_INDIV InBag(uint16_t serial) {
    return {.byStorageCode = StorageCode::Bag, .wItemSerial = serial};
}

}  // namespace

Bytes BuildAddBag(uint16_t serial) {
    return ZqWire::Build(_add_bag_request_clzo{.wBagItemSerial = serial});
}

Bytes BuildForceInvenChange(uint16_t serial) {
    return ZqWire::Build(_force_inven_change_request_clzo{.byStorageCode = StorageCode::Bag, .wItemSerial = serial});
}

Bytes BuildAnimusInvenChange(uint16_t serial) {
    return ZqWire::Build(_animus_inven_change_request_clzo{.byStorageCode = StorageCode::Bag, .wItemSerial = serial});
}

Bytes BuildUnitDelivery(uint8_t slot, uint8_t store, int16_t x, int16_t y, int16_t z) {
    return ZqWire::Build(_unit_delivery_request_clzo{.bySlotIndex = slot, .byStoreIndex = store, .zPos = {x, y, z}});
}

Bytes BuildTown(uint16_t serial) {
    return ZqWire::Build(_goto_baseportal_request_clzo{.wItemSerial = serial});
}

// All three consumable serials are filled with NoItemSerial, so the request names no item besides
// the trap itself.
Bytes BuildTrap(uint16_t skill, int16_t x, int16_t y, int16_t z, uint16_t serial) {
    return ZqWire::Build(_make_trap_request_clzo{.wSkillIndex = skill,
                                                 .zPos = {x, y, z},
                                                 .wTrapItemSerial = serial,
                                                 .wConsumeSerial = {NoItemSerial, NoItemSerial, NoItemSerial}});
}

Bytes BuildSiege(uint16_t serial) {
    return ZqWire::Build(_transform_siege_mode_request_clzo{.wItemSerial = serial});
}

Bytes BuildSiegeRelease() {
    return ZqWire::Build(_release_siege_mode_request_clzo{});
}

Bytes BuildRecover(uint16_t serial) {
    return ZqWire::Build(_use_recover_lossexp_item_request_clzo{.wItemSerial = serial});
}

Bytes BuildExchange(uint16_t boxIndex, uint16_t serial) {
    return ZqWire::Build(_exchange_item_request_clzo{.wItemIndex = boxIndex, .wItemSerial = serial});
}

Bytes BuildFirecracker(uint16_t serial) {
    return ZqWire::Build(_use_fire_cracker_item_request_clzo{.wItemSerial = serial});
}

Bytes BuildRadar(uint16_t serial) {
    return ZqWire::Build(_use_radar_item_request_clzo{.byStorageCode = StorageCode::Bag, .wItemSerial = serial});
}

// The record is a bare storage position shared by requests, so the opcode is passed explicitly
// here.
Bytes BuildNpcLink(uint16_t serial) {
    return ZqWire::Build(Op::npc_link_check_item_request_clzo, InBag(serial));
}

Bytes BuildEmbellish(uint16_t serial, uint16_t change) {
    return ZqWire::Build(
        _embellish_request_clzo{.byStorageCode = StorageCode::Bag, .wItemSerial = serial, .wChangeSerial = change});
}

// A frame that yields no view and one whose reading throws end alike in the zero opcode, so
// callers need no handler of their own.
ZqOp OpOf(ByteView frame) {
    try {
        const std::optional<FrameView> view = ZqWire::TryRead(frame);
        return view ? view->Op : ZqOp{};
    } catch (const std::exception&) {
        return {};
    }
}

// Codes count from 1, so code 7 reads entry 6, text 1565. Codes 5 and 6 share a text, and anything
// outside 1 to 11, 0 included, gets the text of code 2.
int32_t SiegeText(int code) {
    constexpr int32_t Texts[] = {1561, 1570, 1562, 1563, 1564, 1564, 1565, 1566, 1567, 1568, 1569};
    return code >= 1 && code <= 11 ? Texts[code - 1] : 1570;
}

// Texts follow the codes in order, from 659 for code 1 to 685 for code 27. Codes 10 and 11 are
// exceptions that borrow the text of code 7, and the check for them must come first. Other codes
// give 0.
int32_t UnitDeliveryText(int code) {
    if (code == 7 || code == 10 || code == 11) return 665;
    return code >= 1 && code <= 27 ? 658 + code : 0;
}

int32_t InvenChangeText(int err) {
    return err == 23 ? 2831 : 637;
}

// Codes 1 to 3 have fixed lines; the rest come from the result table, or are empty when it has no
// text.
std::string NpcLinkText(int err) {
    switch (err) {
        case 1: return "Network Data Type Error";
        case 2: return "Not Npclink Item.";
        case 3: return "Server Data Error.";
        default: return ZqItemResults::Text(Op::npclink_check_item_result_zocl, err).value_or("");
    }
}

// The NPC link answer is picked out first, so that its fixed lines win over the table.
std::string ResultText(int type, int sub, int code) {
    constexpr ZqOp NpcLink = Op::npclink_check_item_result_zocl;
    if (type == NpcLink.Type && sub == NpcLink.Sub) return NpcLinkText(code);
    return ZqItemResults::Text(type, sub, code).value_or("");
}

// The slot count is shown only when it is known; error 3 with needSlots 0 falls back to the
// table's text.
std::string BoxResultText(int err, int needSlots) {
    if (err == 3 && needSlots > 0) {
        return ZqLang::F(901940, "Not enough space in the inventory. Free slots needed: %d", needSlots);
    }
    return ZqItemResults::Text(Op::exchange_item_result_zocl, err).value_or("");
}

namespace Data {
namespace {

// Pointers returned by Get lead into this object, so they must not be kept across ResetForTests.
std::optional<Json> Loaded;

Json Read() {
    // Starts as an empty object, so that with no usable file every lookup simply finds nothing.
    // Root keeps that result too and does not try again.
    Json root = Json::Object();
    const Path path = PathOverride.value_or(DataFolder() / "ui" / "item_use.json");
    ReadDataFile(path.filename().string(),
                 [&](const Json& file) {
                     if (file.IsObject()) root = file;
                 },
                 {.Folder = path.parent_path(), .Label = "item_use.json", .Quiet = true});
    return root;
}

int Number(const Json& value) {
    return value.ToInt(0);
}

}  // namespace

const Json& Root() {
    if (!Loaded) Loaded = Read();
    return *Loaded;
}

void ResetForTests() {
    Loaded.reset();
}

// Entries are keyed by the index written as text, so index 12 looks up "12". An entry that is null
// counts as missing.
const Json* Get(std::string_view section, int index) {
    const Json* entries = Root().Obj(section);
    if (entries == nullptr) return nullptr;
    const Json& entry = (*entries)[ToText(index)];
    return entry.IsNull() ? nullptr : &entry;
}

// An entry is an array of kind, four target flags and cooldown, such as [3, [1, 0, 0, 0], 5000].
// Further elements are ignored. With a wrong shape the default comes back whole: kind 0, self as
// the only target and no cooldown.
PotionEntry Potion(int index) {
    const Json* entry = Get("potion", index);
    if (entry == nullptr || !entry->IsArray() || entry->Size() <= 2) return {};
    const Json& targets = (*entry)[1];
    if (!targets.IsArray() || targets.Size() != 4) return {};
    PotionEntry potion{.Kind = Number((*entry)[0]), .CooldownMs = Number((*entry)[2])};
    for (size_t i = 0; i < 4; ++i)
        potion.Targets[i] = Number(targets[i]);
    return potion;
}

// Needs exactly two elements, unlike a potion entry, which may be longer.
std::array<int, 2> Recovery(int index) {
    const Json* entry = Get("recovery", index);
    if (entry == nullptr || !entry->IsArray() || entry->Size() != 2) return {0, 0};
    return {Number((*entry)[0]), Number((*entry)[1])};
}

// Only the value 1 means reusable; a missing entry means it is not.
bool NpcLinkReusable(int index) {
    const Json* entry = Get("npclink", index);
    return entry != nullptr && Number(*entry) == 1;
}

std::optional<std::string> NpcLinkService(int index) {
    const Json* entry = Get("npclink_svc", index);
    if (entry == nullptr || !entry->IsString()) return std::nullopt;
    return entry->ToStr();
}

// A missing entry and a stored 0 look the same to the caller.
int TrapType(int index) {
    const Json* entry = Get("trap", index);
    return entry == nullptr ? 0 : Number(*entry);
}

std::optional<std::string> MapCode(int section, int index) {
    const Json* entry = Get(section == 21 ? "map" : "town", index);
    if (entry == nullptr || !entry->IsString()) return std::nullopt;
    return entry->ToStr();
}

}  // namespace Data
}  // namespace zq::ZqItemUse
