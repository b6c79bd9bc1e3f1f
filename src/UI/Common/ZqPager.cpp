/*
 * Draws a page counter between two arrow buttons and turns clicks into page requests. A click does
 * not change Page itself: it calls Go with the neighbouring page, and the board changes only when
 * Set is called with the result. Set also switches the arrows, through the static Enable that
 * other buttons can use too.
 */
#include "UI/Common/ZqPager.h"

#include <algorithm>
#include <string>

#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {

std::unique_ptr<ZqPager> ZqPager::Board(ZqUi& ui, Element& parent, float x, float y, std::function<void(int)> go) {
    std::unique_ptr<ZqPager> pager(new ZqPager(ui));
    pager->Go = std::move(go);
    // The click handlers hold the pager's raw address, which stays the same when the unique_ptr is
    // moved; the pager must live as long as its buttons can be clicked.
    ZqPager* self = pager.get();
    pager->Prev = &ZqUiKit::Button(ui, parent, {Pack, Group, PrevNormal}, ZqSpriteRef::Invalid(),
                                   {Pack, Group, PrevDown}, x, y, 56, 18, ZqStep3Data::Text(964), ButtonText, [self] {
                                       if (self->Page >= 1 && self->Go) self->Go(self->Page - 1);
                                   });
    // The three parts join up: 56 + 75 + 56 = 187.
    if (ui.Skin.Get({Pack, Group, CounterBack})) ui.Sprite(parent, {Pack, Group, CounterBack}, x + 56, y, 75, 18);
    pager->Counter = &ui.Label(parent, "1 / 1", x + 56, y, 75, 18, TextAnchor::MiddleCenter, ButtonText);
    pager->Next =
        &ZqUiKit::Button(ui, parent, {Pack, Group, NextNormal}, ZqSpriteRef::Invalid(), {Pack, Group, NextDown},
                         x + 131, y, 56, 18, ZqStep3Data::Text(965), ButtonText, [self] {
                             if (self->Page < self->Count - 1 && self->Go) self->Go(self->Page + 1);
                         });
    return pager;
}

void ZqPager::Set(int page, int count) {
    Page = page;
    // An empty list still counts as one page: Set(0, 0) shows "1 / 1" with both arrows off. Set(2,
    // 5) shows "3 / 5" with both on.
    Count = std::max(1, count);
    Counter->SetText(std::to_string(page + 1) + " / " + std::to_string(Count));
    Enable(_ui, Prev, page > 0, Pack, Group, PrevNormal, PrevOff);
    Enable(_ui, Next, page < Count - 1, Pack, Group, NextNormal, NextOff);
}

void ZqPager::Enable(ZqUi& ui, Element* button, bool on, int pack, int group, int normal, int disabled) {
    ZqUiKit::SetEnabled(button, on);
    CanvasImage* image = button ? button->As<CanvasImage>() : nullptr;
    if (!image) return;
    // If the skin lacks the wanted sprite, the button keeps its present picture, though its
    // enabled state has already changed.
    if (SpritePtr sprite = ui.Skin.Get({pack, group, on ? normal : disabled})) {
        image->SetSprite(std::move(sprite));
        ZqUiKit::ShowWhole(button);
    }
}

}  // namespace zq
