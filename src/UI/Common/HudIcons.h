#pragma once

#include "Engine/Canvas/Sprite.h"

namespace zq {

struct ItemDef;
struct SfDef;
class ZqUiSkin;

/// The 64 x 64 icon cells of the icon pages (pack 8, group 0, one frame a page), for skills, forces and items.
/// Shared by the HUD and the play windows.
namespace HudIcons {

constexpr int ItemPack = 8;
/// None without a definition or when its page is missing.
SpritePtr Sf(ZqUiSkin& skin, const SfDef* sf);
SpritePtr Item(ZqUiSkin& skin, const ItemDef* item);
SpritePtr Cell(ZqUiSkin& skin, int page, int icon);
/// The same cell on the icon pages of another pack, which keeps its pages in group 0 as well.
SpritePtr PackCell(ZqUiSkin& skin, int pack, int page, int icon);

}  // namespace HudIcons
}  // namespace zq
