/*
 * Builds the requests for class changes, hand mining, towers, traps, the personal miner and the
 * mining machine. Each function is independent and stateless: it fills one request record from its
 * arguments, or names a bare opcode, and returns the bytes from ZqWire. Most arguments are passed
 * on unchanged. Only MakeTower and MachineGetOut do more, the first fitting lists of varying
 * length into fixed arrays, the second splitting a bag slot into page and slot.
 */
#include <algorithm>

#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/Records/WorldRequestRecords.h"

namespace zq::ZqFieldFeed {

Bytes CanSelectClass() {
    return ZqWire::Build(_can_select_class_request_clzo{});
}

Bytes SelectClass(int classIndex, uint8_t reward) {
    // The index is narrowed to 16 bits without a check, so the caller must pass a value from 0 to
    // 65535; -1 would go out as 65535.
    return ZqWire::Build(
        _select_class_request_clzo{.wSelClassIndex = static_cast<uint16_t>(classIndex), .bySelectRewardItem = reward});
}

Bytes InitClass(uint8_t type) {
    return ZqWire::Build(_init_class_request_clzo{.byType = type});
}

Bytes MineStart(uint8_t mine, uint8_t ore, uint16_t battery) {
    return ZqWire::Build(_mine_start_request_clzo{.byMineIndex = mine, .byOreIndex = ore, .wBatterySerial = battery});
}

Bytes MineCancel() {
    return ZqWire::Build(_mine_cancle_request_clzo{});
}

Bytes MakeTower(uint16_t skill, int16_t x, int16_t y, int16_t z, uint16_t tower, std::span<const uint16_t> consume,
                std::span<const Material> materials) {
    _make_tower_request_clzo request{.wSkillIndex = skill, .zPos = {x, y, z}, .wTowerItemSerial = tower};
    // Walks over the places of the request, not over the given serials, so that every place is
    // written. With one serial given, place 0 carries it and the later places carry NoItemSerial;
    // serials beyond the last place are dropped.
    for (size_t place = 0; place < request.wConsumeSerial.size(); ++place)
        request.wConsumeSerial[place] = place < consume.size() ? consume[place] : NoItemSerial;

    // One tower never needs more materials than the request has room for.
    const auto used = materials.first(std::min(materials.size(), request.Material.size()));
    // The count comes from the cut list, not from materials, so it agrees with the entries filled
    // in below. With no materials it is 0.
    request.byMaterialNum = static_cast<uint8_t>(used.size());
    std::ranges::transform(used, request.Material.begin(), [](const Material& material) {
        return _make_tower_request_clzo_list{
            .wItemSerial = material.Serial, .byMaterSlotIndex = material.Slot, .byAmount = material.Amount};
    });
    // Gets the same count as byMaterialNum. The two must stay equal, or the announced number of
    // materials would not match the entries sent.
    return ZqWire::BuildCounted(request, &_make_tower_request_clzo::Material, used.size());
}

Bytes BackTower(uint32_t serial) {
    return ZqWire::Build(_back_tower_request_clzo{.dwTowerObjSerial = serial});
}

Bytes BackTrap(uint32_t serial, uint16_t add) {
    return ZqWire::Build(_back_trap_request_clzo{.dwTrapObjSerial = serial, .wAddSerial = add});
}

Bytes AmpMakeStorage(uint32_t avatar) {
    return ZqWire::Build(personal_amine_make_storage_clzo{.dwAvatorSerial = avatar});
}

Bytes AmpInstall(uint8_t mine, uint16_t item) {
    return ZqWire::Build(personal_automine_install_clzo{.byMineIndex = mine, .wItemSerial = item});
}

Bytes AmpUninstall(uint32_t obj, uint16_t item) {
    return ZqWire::Build(personal_automine_uninstall_clzo{.dwObjSerial = obj, .wItemSerial = item});
}

Bytes AmpSelectOre(uint32_t obj, uint8_t ore) {
    return ZqWire::Build(_personal_automine_selore_clzo{.dwObjSerial = obj, .byOreIndex = ore});
}

Bytes AmpBatteryInsert(uint32_t obj, uint8_t pos, uint16_t item) {
    return ZqWire::Build(
        _personal_automine_battery_insert_clzo{.dwObjSerial = obj, .bySlot = pos, .wItemSerial = item});
}

// Unlike AmpBatteryInsert, which names the battery by its item serial, this names a place in the
// miner and a bag slot. Both are bytes, so swapping them still compiles.
Bytes AmpBatteryExtract(uint32_t obj, uint8_t pos, uint8_t bagSlot) {
    return ZqWire::Build(
        _personal_automine_battery_extract_clzo{.dwObjSerial = obj, .bySlot = pos, .byBagSlot = bagSlot});
}

Bytes AmpPopOre(uint16_t item, uint8_t num, uint8_t left, uint8_t right) {
    // Despite their names, left is the storage slot and right the bag slot.
    return ZqWire::Build(
        _personal_automine_popore_clzo{.wItemSerial = item, .byNum = num, .byStorageSlot = left, .byBagSlot = right});
}

Bytes AmpStorageUi(bool open) {
    // Opening and closing share one message, told apart by this byte, while the mining machine has
    // a separate opcode for each.
    return ZqWire::Build(personal_amine_storageui_open_clzo{.bOpen = open ? uint8_t{1} : uint8_t{0}});
}

Bytes AmpControlUi(bool open) {
    return ZqWire::Build(_personal_amine_infoui_open_clzo{.bOpen = open ? uint8_t{1} : uint8_t{0}});
}

Bytes MachineOpen() {
    return ZqWire::Build(Op::open_ui);
}

Bytes MachineClose() {
    return ZqWire::Build(Op::close_ui);
}

Bytes MachineStart() {
    return ZqWire::Build(Op::start_work_machine);
}

Bytes MachineStop() {
    return ZqWire::Build(Op::stop_work_machine);
}

Bytes MachineOre(uint8_t ore) {
    return ZqWire::Build(select_ore_type{.byOre = ore});
}

Bytes MachineCharge(uint32_t seconds, uint32_t gold) {
    return ZqWire::Build(battery_charge{.dwSeconds = seconds, .dwGold = gold});
}

// The source page and slot are sent as given, but dstSlot counts through the whole bag in pages of
// 20. A dstSlot of 47 becomes page 2 (47 / 20), slot 7 (47 % 20).
Bytes MachineGetOut(uint8_t page, uint8_t slot, ServerItemTable table, uint16_t index, uint8_t dstSlot, uint8_t num) {
    constexpr int BagSlots = 20;
    // Together with ServerItemTable::None this describes the destination as a place where no item
    // lies. It is an item index, so NoItemSerial, which stands for a missing serial, is not used
    // for it.
    constexpr uint16_t NoItemIndex = 0xFFFF;

    // The source and the destination have one form: a page, a slot and the item that lies there.
    const _pt_automine_getoutore_clzo request{
        .From = {.byPage = page, .bySlot = slot, .byTableCode = static_cast<uint8_t>(table), .wItemIndex = index},
        .To = {.byPage = static_cast<uint8_t>(dstSlot / BagSlots),
               .bySlot = static_cast<uint8_t>(dstSlot % BagSlots),
               .byTableCode = static_cast<uint8_t>(ServerItemTable::None),
               .wItemIndex = NoItemIndex},
        .byNum = num};
    return ZqWire::Build(request);
}

}  // namespace zq::ZqFieldFeed
