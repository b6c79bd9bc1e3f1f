#pragma once

#include <cstdint>

namespace zq {

/// The 32-bit links that the macro record stores: a skill or force by board, type and index, or a bag slot.
namespace ZqMacroLink {

constexpr uint32_t None = 0xFFFFFFFF;
constexpr uint8_t BoardBag = 0;
constexpr uint8_t BoardForce = 3;
constexpr uint8_t BoardSkill = 7;
constexpr int ActionSets = 3;
constexpr int StepsPerSet = 10;
constexpr int Steps = 30;
constexpr int ChatSets = 2;
constexpr int ChatLines = 5;
constexpr size_t ChatMax = 80;
constexpr int Items = 5;
constexpr uint32_t Bags = 5;
constexpr uint32_t BagSlots = 20;
constexpr int LinkCode = 6;
constexpr int32_t IconPage = 32;
constexpr int32_t NameText = 2284;
constexpr int32_t TextActionItem = 2438;
constexpr int32_t TextChatItem = 2439;
constexpr int32_t TextPassive = 130;
constexpr int32_t TextNoMacroItem = 2309;
constexpr int32_t TextNotRecovery = 2569;
constexpr int32_t TextSecsLeft = 2470;
constexpr int32_t TextAuction = 1885;

struct SfCode {
    int32_t Type = -1;
    int32_t Index = -1;

    bool operator==(const SfCode&) const = default;
};

/// The skill or force that a link names; both -1 when it names none.
constexpr SfCode SfOf(uint32_t link) {
    if (link >= 0x10000000) return {};
    const uint32_t board = link & 0xFF;
    const uint32_t type = link >> 8 & 0xFF;
    const bool valid = (board == BoardForce && type == 1) || (board == BoardSkill && (type == 0 || type == 2));
    if (!valid) return {};
    return {static_cast<int32_t>(type), static_cast<int32_t>(link >> 16)};
}

constexpr uint32_t OfSf(int32_t type, int32_t index) {
    if (type < 0 || type > 2 || index < 0 || index > 4095) return None;
    const uint32_t board = type == 1 ? BoardForce : BoardSkill;
    return board | static_cast<uint32_t>(type) << 8 | static_cast<uint32_t>(index) << 16;
}

/// The link of a bag slot counted over all bags, 20 slots each; none for a slot below 0.
constexpr uint32_t BagLink(int32_t slot) {
    if (slot < 0) return None;
    return static_cast<uint32_t>(slot / 20) << 8 | static_cast<uint32_t>(slot % 20) << 16;
}

/// A well-formed bag link: bag 0..4, slot 0..19 and a top byte of 0 or 0xFF (the server writes either). A slot of
/// 20 or more would otherwise be read as a slot of the next bag.
constexpr bool IsBagLink(uint32_t link) {
    const uint32_t bag = link >> 8 & 0xFF, slot = link >> 16 & 0xFF, top = link >> 24;
    return (link & 0xFF) == BoardBag && bag < Bags && slot < BagSlots && (top == 0 || top == 0xFF);
}

/// The bag slot of a bag link, -1 for any other.
constexpr int32_t BagSlotOf(uint32_t link) {
    if (!IsBagLink(link)) return -1;
    return static_cast<int32_t>((link >> 8 & 0xFF) * 20 + (link >> 16 & 0xFF));
}

/// What a record may hold: none, a bag link, a force link, and a skill link except in a potion row.
constexpr uint32_t Sanitize(uint32_t link, bool potionRow) {
    if (link == None || IsBagLink(link)) return link;
    if (link >= 0x10000000) return None;
    const SfCode sf = SfOf(link);
    if (sf.Type == 1) return link;
    if ((sf.Type == 0 || sf.Type == 2) && !potionRow) return link;
    return None;
}

constexpr bool IsChatItem(int item) {
    return item == 3 || item == 4;
}

constexpr int SetOf(int item) {
    return IsChatItem(item) ? item - 3 : item;
}

constexpr int ItemOf(bool chat, int set) {
    return chat ? set + 3 : set;
}

}  // namespace ZqMacroLink
}  // namespace zq
