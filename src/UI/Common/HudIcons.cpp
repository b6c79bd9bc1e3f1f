/*
 * Turns an icon page and index into a 64 by 64 sprite: Sf and Item pass through Cell to PackCell,
 * which checks the page and gives null when the cell cannot be cut.
 */
#include "UI/Common/HudIcons.h"

#include "Game/Tables/ItemDef.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq::HudIcons {

SpritePtr Cell(ZqUiSkin& skin, int page, int icon) {
    return PackCell(skin, ItemPack, page, icon);
}

SpritePtr PackCell(ZqUiSkin& skin, int pack, int page, int icon) {
    if (page < 0 || icon < 0) return nullptr;
    const Vec2 size = skin.Size(pack, 0, page);
    if (size.x < 64 || size.y < 64) return nullptr;
    const glm::ivec2 cell = ZqStep3Data::IconCell(icon, static_cast<int>(size.x));
    // Row 3 needs a page at least 256 high; a lower page gives no icon.
    if ((cell.y + 1) * 64 > size.y) return nullptr;
    return skin.Sub(pack, 0, page, static_cast<float>(cell.x * 64), static_cast<float>(cell.y * 64), 64, 64);
}

SpritePtr Sf(ZqUiSkin& skin, const SfDef* sf) {
    return sf ? Cell(skin, ZqStep3Data::SfIconPage(sf->Type), sf->Icon) : nullptr;
}

SpritePtr Item(ZqUiSkin& skin, const ItemDef* item) {
    return item ? Cell(skin, item->IconPage, item->IconIndex) : nullptr;
}

}  // namespace zq::HudIcons
