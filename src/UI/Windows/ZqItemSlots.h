#pragma once

#include <functional>

#include "Game/Character/ItemBag.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

/// The item slots of the trade and storage windows: a nearly clear rect that takes the pointer, with the item's
/// icon and its stack count drawn inside.
namespace ZqItemSlots {

/// A w x w slot at (x, y) under the parent; a left press runs `click`.
Element& Make(ZqUi& ui, Element& parent, float x, float y, float w, std::function<void()> click);
/// Shows the item with `amount` as its count: for a negative amount, the item's own amount.
void Draw(ZqUi& ui, Element& slot, const HeldItem& item, int64_t amount);

}  // namespace ZqItemSlots
}  // namespace zq
