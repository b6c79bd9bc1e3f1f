/*
 * Answers for the drag source, icon and text of held things: an item, an Sf, a good or a plain
 * value. An item is kept as storage and serial and looked up again for its icon and for
 * SourceOpen, while an Sf or good reads its definition pointer.
 */
#include "UI/Common/ZqHeldKinds.h"

#include "Base/Format.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/SfDef.h"
#include "UI/Common/HudIcons.h"

namespace zq {

DragSource ZqHeldItem::Source() const {
    switch (Storage) {
        case StorageCode::Bag: return DragSource::Bag;
        case StorageCode::Worn:
        case StorageCode::Embellishment: return DragSource::Equip;
        case StorageCode::Trunk: return DragSource::Trunk;
        default: return DragSource::Other;
    }
}

HeldItem ZqHeldItem::Item() const {
    HeldItem item = _find ? _find(Serial) : nullptr;
    // An item that has moved to another storage counts as gone, just like one that is not found,
    // so its icon and its open source vanish together.
    return item && item->Storage == Storage ? item : nullptr;
}

SpritePtr ZqHeldItem::Icon(ZqUiSkin& skin) const {
    const HeldItem item = Item();
    return item ? HudIcons::Item(skin, item->Def()) : nullptr;
}

bool ZqHeldItem::SourceOpen() const {
    // Without an _open callback only the item's presence decides.
    return (!_open || _open()) && Item() != nullptr;
}

std::string ZqHeldItem::Text() const {
    return Format("item {0}/{1}", Storage, Serial);
}

DragSource ZqHeldSf::Source() const {
    // A null Sf counts as a skill.
    return Sf && Sf->Type == SfDef::ForceType ? DragSource::Force : DragSource::Skill;
}

SpritePtr ZqHeldSf::Icon(ZqUiSkin& skin) const {
    return HudIcons::Sf(skin, Sf);
}

std::string ZqHeldSf::Text() const {
    return Sf ? Format("sf {0}_{1}", Sf->Type, Sf->Index) : std::string("sf none");
}

SpritePtr ZqHeldGood::Icon(ZqUiSkin& skin) const {
    return HudIcons::Item(skin, Def);
}

std::string ZqHeldGood::Text() const {
    return Format("good {0} x{1}", Good, Amount);
}

std::string ZqHeldValue::Text() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // A null SfDef pointer has its own text; types beyond these two must offer ToString.
            if constexpr (std::is_same_v<T, std::monostate>)
                return "nothing";
            else if constexpr (std::is_same_v<T, const SfDef*>)
                return v ? Format("sf {0}_{1}", v->Type, v->Index) : std::string("sf none");
            else
                return v.ToString();
        },
        Value);
}

}  // namespace zq
