#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Game/Character/ItemBag.h"
#include "Game/Items/UseDecision.h"

namespace zq {

class Step3Model;

/// What dropping a worn item on a bag slot does, and dropping a bag ring, amulet or ammunition on an embellishment
/// slot. Rules only; the inventory window acts on the answer.
namespace ZqUnequipDrop {

constexpr int TextCasting = 346;
constexpr int TextTwoHandedShield = 348;
constexpr int TextShieldTwoHanded = 349;
constexpr int TextTrading = 369;
constexpr int TextNotSame = 370;
constexpr std::array<std::string_view, 6> EmbIds{"slot_ring1",   "slot_ring2",   "slot_amulet1",
                                                 "slot_amulet2", "slot_bullet1", "slot_bullet2"};

enum class Act : uint8_t { None = 0, Unequip = 1, Swap = 2, Refuse = 3 };

struct Result {
    zq::ZqUnequipDrop::Act Act = Act::None;
    int32_t Slot = -1;
    HeldItem Target;
    int32_t Text = 0;

    std::string ToString() const;
};

Result Decide(const Step3Model* s, const HeldItem& worn, int clientSlot, bool casting, bool trading);
Result Refuse(Result r, int32_t text);
int EmbPosOf(std::string_view id);
int EmbTableOf(int pos);
HeldItem EmbAt(std::span<const HeldItem> embellish, int pos);
std::optional<UseDecision> EmbellishDrop(const HeldItem& bagItem, int pos, const HeldItem& worn, bool trading);

}  // namespace ZqUnequipDrop
}  // namespace zq
