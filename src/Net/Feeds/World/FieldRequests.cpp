#include "Net/Feeds/Common/RequestWriter.h"
#include "Net/Feeds/World/ZqFieldFeed.h"

namespace zq::ZqFieldFeed {

Bytes CanSelectClass() {
    return RequestWriter({11, 28}).Zeros(1).Frame();
}

Bytes SelectClass(int classIndex, uint8_t reward) {
    return RequestWriter({11, 6}).U16(static_cast<uint16_t>(classIndex)).U8(reward).Frame();
}

Bytes InitClass(uint8_t type) {
    return RequestWriter({11, 24}).U8(type).Frame();
}

Bytes MineStart(uint8_t mine, uint8_t ore, uint16_t battery) {
    return RequestWriter({14, 1}).U8(mine).U8(ore).U16(battery).Frame();
}

Bytes MineCancel() {
    return RequestWriter({14, 3}).Zeros(1).Frame();
}

Bytes MakeTower(uint16_t skill, int16_t x, int16_t y, int16_t z, uint16_t tower, std::span<const uint16_t> consume,
                std::span<const Material> materials) {
    RequestWriter request({17, 18});
    request.U16(skill).I16(x).I16(y).I16(z).U16(tower).Consume(consume).Count(materials.size());
    for (const Material& material : materials) {
        request.U16(material.Serial).U8(material.Slot).U8(material.Amount);
    }
    return request.Frame();
}

Bytes BackTower(uint32_t serial) {
    return RequestWriter({17, 20}).U32(serial).Frame();
}

Bytes BackTrap(uint32_t serial, uint16_t add) {
    return RequestWriter({17, 38}).U32(serial).U16(add).Frame();
}

Bytes AmpMakeStorage(uint32_t avatar) {
    return RequestWriter({14, 42}).U32(avatar).Frame();
}

Bytes AmpInstall(uint8_t mine, uint16_t item) {
    return RequestWriter({14, 44}).U8(mine).U16(item).Frame();
}

Bytes AmpUninstall(uint32_t obj, uint16_t item) {
    return RequestWriter({14, 46}).U32(obj).U16(item).Frame();
}

Bytes AmpSelectOre(uint32_t obj, uint8_t ore) {
    return RequestWriter({14, 48}).U32(obj).U8(ore).Frame();
}

Bytes AmpBatteryInsert(uint32_t obj, uint8_t pos, uint16_t item) {
    return RequestWriter({14, 50}).U32(obj).U8(pos).U16(item).Frame();
}

Bytes AmpBatteryExtract(uint32_t obj, uint8_t pos, uint8_t bagSlot) {
    return RequestWriter({14, 52}).U32(obj).U8(pos).U8(bagSlot).Zeros(5).Frame();
}

Bytes AmpPopOre(uint16_t item, uint8_t num, uint8_t left, uint8_t right) {
    return RequestWriter({14, 56}).U16(item).U8(num).U8(left).U8(right).Frame();
}

Bytes AmpStorageUi(bool open) {
    return RequestWriter({14, 61}).Bool(open).Frame();
}

Bytes AmpControlUi(bool open) {
    return RequestWriter({14, 63}).Bool(open).Frame();
}

Bytes MachineOpen() {
    return RequestWriter({14, 15}).Frame();
}

Bytes MachineClose() {
    return RequestWriter({14, 17}).Frame();
}

Bytes MachineStart() {
    return RequestWriter({14, 18}).Frame();
}

Bytes MachineStop() {
    return RequestWriter({14, 19}).Frame();
}

Bytes MachineOre(uint8_t ore) {
    return RequestWriter({14, 20}).U8(ore).Frame();
}

Bytes MachineCharge(uint32_t seconds, uint32_t gold) {
    return RequestWriter({14, 24}).U32(seconds).U32(gold).Frame();
}

Bytes MachineGetOut(uint8_t page, uint8_t slot, ServerItemTable table, uint16_t index, uint8_t dstSlot, uint8_t num) {
    constexpr int BagSlots = 20;
    constexpr uint16_t NoItemIndex = 0xFFFF;

    // The source and the destination have one form: a page, a slot and the item that lies there.
    RequestWriter request({14, 21});
    request.U8(page).U8(slot).Table(table).U16(index);
    request.U8(dstSlot / BagSlots).U8(dstSlot % BagSlots).Table(ServerItemTable::None).U16(NoItemIndex);
    return request.U8(num).Frame();
}

}  // namespace zq::ZqFieldFeed
