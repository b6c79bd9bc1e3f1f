/*
 * Builds small pop-up panels and the action menu made of them. ZqPopupMenu creates one PopupRow
 * for each entry, and a click on a live row leads to Choose, as does a call to Press. Choose
 * closes the menu through the owner's callback before running the entry's action, so it may touch
 * no member once that callback has run.
 */
#include "UI/Common/ZqPopupMenu.h"

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {

Element& PopupRow(ZqUi& ui, Element& parent, std::string name, ZqSpriteRef normal, int hoverFrame, float x, float y,
                  float w, float h, std::string_view text, Color textColour, Color hoverText,
                  std::function<void()> click) {
    Element& row = ui.Sprite(parent, normal, x, y, w, h);
    row.Name = std::move(name);
    zq::Label& label = ui.Label(row, text, 0, 0, w, h, TextAnchor::MiddleCenter, textColour, 12);
    // Without a click the row returns here, with no hit target and no hover handlers.
    if (!click) return row;
    row.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(row);
    Element* image = &row;
    zq::Label* shown = &label;
    const ZqSpriteRef hover = normal.WithFrame(hoverFrame);
    // The handlers run long after this call, so the sprites and colours are captured by value;
    // only the ui is held by reference and must outlive the row.
    mouse.Enter = [&ui, image, shown, hover, hoverText](PointerEvent&) {
        ZqUiKit::Set(ui, image, hover);
        shown->SetTint(hoverText);
    };
    mouse.Exit = [&ui, image, shown, normal, textColour](PointerEvent&) {
        ZqUiKit::Set(ui, image, normal);
        shown->SetTint(textColour);
    };
    mouse.Left = [click = std::move(click)](PointerEvent&) { click(); };
    return row;
}

Element& PopupPanel(Element& parent, std::string name, float x, float y, float w, float h, Color fill) {
    Element& rect = ZqUi::NewRect(std::move(name), parent, x, y, w, h);
    CanvasImage& back = rect.Show<CanvasImage>(nullptr, fill);
    back.SetEffects({{GraphicEffect::Outline, ZqPopupLook::Outline, {1, 1}}});
    // The panel keeps clicks between its rows from reaching the world behind it.
    rect.HitTarget = true;
    return rect;
}

Vec2 ZqPopupMenu::Place(Vec2 anchor, size_t entries, float sw, float sh) {
    // Three entries make a height of 3 * 24 + 26 = 98. On an 800 x 600 screen the anchor (780,
    // 590) is then pulled back to (694, 502).
    const float h = Height(entries);
    return {ZqUi::Round(std::clamp(anchor.x, 0.0f, std::max(0.0f, sw - Width))),
            ZqUi::Round(std::clamp(anchor.y, 0.0f, std::max(0.0f, sh - h)))};
}

ZqPopupMenu::ZqPopupMenu(ZqUi& ui, Element& parent, std::string_view title, std::vector<Entry> entries, Vec2 topLeft,
                         std::function<void()> close)
    : _entries(std::move(entries)), _close(std::move(close)) {
    using namespace ZqPopupLook;
    // The height comes from the member, because the parameter has already been moved from.
    Element& root = PopupPanel(parent, "CharMenu", topLeft.x, topLeft.y, Width, Height(_entries.size()), MenuFill);
    _root = root;
    ui.Box(root, 6, 4, 94, 14, TitleFill);
    ui.Label(root, title, 0, 4, Width, 14, TextAnchor::MiddleCenter, Color::White, 12);
    for (size_t i = 0; i < _entries.size(); ++i) {
        const float y = RowTop + RowStep * static_cast<float>(i);
        const bool live = static_cast<bool>(_entries[i].Action);
        // The row captures this menu's address, which holds because the menu cannot be copied and
        // its destructor destroys the rows' root.
        PopupRow(ui, root, "entry" + std::to_string(i), MenuRow, 1, 6, y, 94, 22, _entries[i].Text,
                 live ? EntryText : DimmedText, Color::White,
                 live ? std::function<void()>([this, i] { Choose(i); }) : std::function<void()>());
    }
    root.SetAsLastSibling();
}

ZqPopupMenu::~ZqPopupMenu() {
    // The handle is asked first, since the root may already be gone with its parent.
    if (Element* root = _root.Get()) root->Destroy();
}

bool ZqPopupMenu::Press(size_t i) {
    if (i >= _entries.size()) return false;
    Choose(i);
    return true;
}

void ZqPopupMenu::Choose(size_t i) {
    // Closing drops this menu, so what the entry does is taken out first.
    std::function<void()> action = _entries[i].Action;
    // The callback is copied too: if it deletes this menu, the member would be destroyed while it
    // was still running.
    std::function<void()> close = _close;
    if (close) close();
    if (action) action();
}

}  // namespace zq
