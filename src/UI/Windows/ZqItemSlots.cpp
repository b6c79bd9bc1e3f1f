/*
 * Builds item slots as plain elements and reaches their parts again by child name: Make names the
 * children "icon" and "count", and Draw finds them by those names. Tip chains its hover handlers
 * onto the same mouse object that Make sets up. Nothing here watches an item, so a slot shows a
 * change once Draw runs for it again.
 */
#include "UI/Windows/ZqItemSlots.h"

#include <string>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "UI/Common/HudIcons.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq::ZqItemSlots {

Element& Make(ZqUi& ui, Element& parent, float x, float y, float w, std::function<void()> click) {
    Element& slot = ZqUi::NewRect("slot", parent, x, y, w, w);
    slot.Show<CanvasImage>(nullptr, Color{0, 0, 0, 0.004f});
    slot.HitTarget = true;
    Element& icon = ui.Sprite(slot, ZqSpriteRef::Invalid(), 0, 0, w, w);
    icon.Name = "icon";
    ui.Label(slot, "", 0, w - 12, w - 1, 12, TextAnchor::LowerRight, Color::White, 12).Owner()->Name = "count";
    ZqUiMouse& mouse = ZqUiMouse::Of(slot);
    mouse.PressActs = true;
    mouse.DropTarget = true;
    if (click) mouse.Left = [click = std::move(click)](PointerEvent&) { click(); };
    return slot;
}

void Tip(Element& slot, std::string key, std::function<std::string()> text, const Tips& tips) {
    ZqUiMouse& mouse = ZqUiMouse::Of(slot);
    Element* near = &slot;
    ChainHandler(mouse.Enter, [key, text = std::move(text), show = tips.Show, near](PointerEvent&) {
        if (!text) return;
        if (const std::string shown = text(); !shown.empty()) show(key, shown, *near);
    });
    ChainHandler(mouse.Exit, [key, hide = tips.Hide](PointerEvent&) { hide(key); });
}

void Draw(ZqUi& ui, Element& slot, const HeldItem& item, int64_t amount) {
    Element* icon = slot.Find("icon");
    Element* count = slot.Find("count");
    // An element without both named children is left as it is, so Draw does nothing on one that
    // Make did not build.
    if (!icon || !count) return;
    CanvasImage& image = *icon->As<CanvasImage>();
    const SpritePtr sprite = item ? HudIcons::Item(ui.Skin, item->Def()) : nullptr;
    if (image.GetSprite() != sprite) image.SetSprite(sprite);
    if (image.Enabled() != (item != nullptr)) image.SetEnabled(item != nullptr);
    // An item without an icon still shows that the slot holds something.
    const Color tint = item ? (sprite ? Color::White : Color{0.6f, 0.6f, 0.7f, 0.9f}) : Color::Clear;
    if (image.Tint() != tint) image.SetTint(tint);
    // With a stack of 5, amount -1 shows "5" and amount 3 shows "3". Amounts 0 and 1 leave the
    // count blank, as does an empty slot.
    const int64_t shown = !item ? 0 : amount >= 0 ? amount : item->Amount();
    const std::string text = shown >= 2 ? std::to_string(shown) : std::string();
    zq::Label& label = *count->As<zq::Label>();
    if (label.Text() != text) label.SetText(text);
}

}  // namespace zq::ZqItemSlots
