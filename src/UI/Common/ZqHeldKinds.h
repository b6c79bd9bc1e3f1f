#pragma once

#include <functional>
#include <string>

#include "UI/Common/ZqHeldObject.h"

namespace zq {

struct ItemDef;
struct SfDef;

/// A held item of the own character, named by its storage and serial. It ends the hold once the item has left that
/// storage, so that a drop never acts on whatever took its place.
class ZqHeldItem final : public ZqHeldObject {
public:
    using Finder = std::function<HeldItem(uint16_t serial)>;

    ZqHeldItem(uint8_t storage, uint16_t serial, Finder find, std::function<bool()> open = {})
        : Storage(storage), Serial(serial), _find(std::move(find)), _open(std::move(open)) {}

    DragSource Source() const override;
    SpritePtr Icon(ZqUiSkin& skin) const override;
    bool SourceOpen() const override;
    HeldItem Item() const override;
    std::string Text() const override;

    const uint8_t Storage;
    const uint16_t Serial;

private:
    Finder _find;
    std::function<bool()> _open;
};

/// A skill or force definition from its list (the table owns it).
class ZqHeldSf final : public ZqHeldObject {
public:
    explicit ZqHeldSf(const SfDef* sf, std::function<bool()> open = {}) : Sf(sf), _open(std::move(open)) {}

    DragSource Source() const override;
    SpritePtr Icon(ZqUiSkin& skin) const override;
    bool SourceOpen() const override { return !_open || _open(); }
    HeldObject Model() const override { return Sf; }
    std::string Text() const override;

    const SfDef* const Sf;

private:
    std::function<bool()> _open;
};

/// Any other value the models read (a hot-bar link, a macro or farm slot, a scenario), with the icon and the open
/// test of the widget it came from.
class ZqHeldValue final : public ZqHeldObject {
public:
    ZqHeldValue(HeldObject value, DragSource source, std::function<SpritePtr(ZqUiSkin&)> icon,
                std::function<bool()> open = {})
        : Value(std::move(value)), _source(source), _icon(std::move(icon)), _open(std::move(open)) {}

    DragSource Source() const override { return _source; }
    SpritePtr Icon(ZqUiSkin& skin) const override { return _icon ? _icon(skin) : nullptr; }
    bool SourceOpen() const override { return !_open || _open(); }
    HeldObject Model() const override { return Value; }
    std::string Text() const override;

    const HeldObject Value;

private:
    DragSource _source;
    std::function<SpritePtr(ZqUiSkin&)> _icon;
    std::function<bool()> _open;
};

/// A good of the open shop on its way to a bag slot: its number in the store's lists and its item (the table owns
/// it), with the amount that goes with it. It ends the hold once the shop closes.
class ZqHeldGood final : public ZqHeldObject {
public:
    ZqHeldGood(uint32_t good, const ItemDef* def, int amount, std::function<bool()> open = {})
        : Good(good), Def(def), Amount(amount), _open(std::move(open)) {}

    DragSource Source() const override { return DragSource::Shop; }
    SpritePtr Icon(ZqUiSkin& skin) const override;
    bool SourceOpen() const override { return !_open || _open(); }
    std::string Text() const override;

    const uint32_t Good;
    const ItemDef* const Def;
    const int Amount;

private:
    std::function<bool()> _open;
};

}  // namespace zq
