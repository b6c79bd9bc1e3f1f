#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Base/Hook.h"
#include "Game/Character/ItemBag.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

/// The item slots of the trade and storage windows: a nearly clear rect that takes the pointer, with the item's
/// icon and its stack count drawn inside.
namespace ZqItemSlots {

/// A w x w slot at (x, y) under the parent; a left press runs `click`.
Element& Make(ZqUi& ui, Element& parent, float x, float y, float w, std::function<void()> click);
/// Where a slot's tip goes: the window's feature gives both where it builds the window.
struct Tips {
    Hook<void(std::string_view key, std::string_view text, const Element& near)> Show;
    Hook<void(std::string_view key)> Hide;
};
/// The slot's tip under `key`: `text` is asked each time the pointer comes over it, and an empty one shows none.
void Tip(Element& slot, std::string key, std::function<std::string()> text, const Tips& tips);
/// Shows the item with `amount` as its count: for a negative amount, the item's own amount.
void Draw(ZqUi& ui, Element& slot, const HeldItem& item, int64_t amount);

}  // namespace ZqItemSlots
}  // namespace zq
