/*
 * Draws a slot's icon, count and cool-down sweep as named children of a rect that others made, and
 * runs its tooltip. The static helpers find a child by name before making one, so a cell built
 * again on the same rect takes over the old children. `Set` compares its arguments with the values
 * of the last call and touches just the parts that differ, while the tip handlers read the key,
 * text and icon at the moment they run. Those handlers point back to the cell, so the destructor
 * must clear them if the rect is still there.
 */
#include "UI/Common/ZqIconCell.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Items.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {

namespace {

Element* ChildNamed(Element& slot, std::string_view name) {
    for (size_t i = 0; i < slot.ChildCount(); ++i)
        if (slot.Child(i).Name == name) return &slot.Child(i);
    return nullptr;
}

}  // namespace

ZqIconCell::~ZqIconCell() {
    // The rect may outlive the cell, as a bag slot outlives the inventory of a test: nothing may call it after.
    if (Element* slot = _slot.Get())
        if (ZqUiMouse* relay = slot->Get<ZqUiMouse>()) {
            relay->Left = relay->Right = relay->Down = relay->RightDown = nullptr;
            relay->Enter = relay->Exit = nullptr;
        }
}

ZqIconCell::ZqIconCell(ZqUi& ui, Element& slot) : _ui(ui), _slot(slot) {
    // Made before the count, so that the digits lie in front of the icon.
    _iconImage = &IconImage(slot, "icon");
    _iconImage->SetEnabled(false);
    _countText = &CountText(ui, slot);
}

CanvasImage& ZqIconCell::IconImage(Element& slot, std::string_view name) {
    // A child with the right name but no image is passed over, and a new rect is made.
    if (Element* child = ChildNamed(slot, name))
        if (auto* image = child->As<CanvasImage>()) return *image;
    const Vec2 size = slot.Layout().SizeDelta;
    Element& rect = ZqUi::NewRect(std::string(name), slot, 0, 0, size.x, size.y);
    rect.HitTarget = false;
    return rect.Show<CanvasImage>();
}

void ZqIconCell::CooldownSweep(Element& slot, const SpritePtr& icon, float fraction) {
    const bool on = fraction > 0 && icon != nullptr;
    // Switching off a sweep that was never made must not create it.
    if (!on && !ChildNamed(slot, "cd")) return;
    CanvasImage& sweep = IconImage(slot, "cd");
    sweep.SetSprite(icon);
    sweep.SetTint(Color(0, 0, 0, SweepAlpha));
    sweep.SetKind(ImageKind::Filled);
    sweep.SetFill({.Method = FillMethod::Radial, .Amount = std::clamp(fraction, 0.0f, 1.0f), .Reversed = false});
    sweep.SetEnabled(on);
}

Label& ZqIconCell::CountText(ZqUi& ui, Element& slot) {
    if (Element* child = ChildNamed(slot, "count"))
        if (auto* text = child->As<Label>()) return *text;
    const Vec2 size = slot.Layout().SizeDelta;
    Label& text =
        ui.Label(slot, "", 0, size.y - CountHeight, size.x, CountHeight, TextAnchor::LowerRight, std::nullopt, CountPx);
    Element& rect = *text.Owner();
    rect.Name = "count";
    rect.HitTarget = false;
    text.SetEffects({{.Type = GraphicEffect::Outline, .Tint = Color(0, 0, 0, 0.9f), .Distance = {1, 1}}});
    return text;
}

void ZqIconCell::SetCount(Label& text, int64_t amount, float slotWidth) {
    const std::string shown = ZqStackRules::CountText(amount);
    if (text.Text() != shown) text.SetText(shown);
    // Back to full size before measuring; otherwise a count that was shrunk once would be fitted
    // from its small width and could not grow again.
    if (text.Style().Size != CountPx) text.SetSize(CountPx);
    if (shown.empty()) return;
    const float preferred = text.Measure().x;
    if (preferred <= 0) return;
    const int digits = static_cast<int>(shown.size());
    // The fit works on the average width of a character: "1234" measured 28 wide gives 7 each, to
    // go into 30 of a slot 32 wide.
    const float px = ZqStackRules::FitPx(CountPx, digits, preferred / static_cast<float>(digits), slotWidth - 2);
    if (px != text.Style().Size) text.SetSize(px);
}

void ZqIconCell::Set(const SpritePtr& icon, int64_t count, float cooldown, bool disabled, float alpha) {
    Element* slot = _slot.Get();
    if (!slot) return;
    // The stored alpha starts at -1, so the first call with an ordinary alpha writes the look even
    // for an empty slot.
    if (icon != _icon || disabled != _disabled || alpha != _alpha) {
        _iconImage->SetSprite(icon);
        const float shade = disabled ? DisabledShade : 1.0f;
        _iconImage->SetTint(Color(shade, shade, shade, alpha));
        _iconImage->SetEnabled(icon != nullptr);
        _countText->SetTint(Color(1, 1, 1, alpha));
    }
    const float sweep = icon ? std::clamp(cooldown, 0.0f, 1.0f) : 0.0f;
    // The sweep is drawn with the icon's own sprite, so a new icon needs it redone even at the
    // same fraction.
    if (icon != _icon || sweep != _cooldown) CooldownSweep(*slot, icon, sweep);
    const int64_t shownCount = icon ? count : 0;
    if (shownCount != _count) {
        SetCount(*_countText, shownCount, slot->Layout().SizeDelta.x);
        // In front of the sweep that may have been made after it.
        _countText->Owner()->SetAsLastSibling();
    }
    // Stored last, because the tests above need the values of the previous call.
    _icon = icon;
    _count = shownCount;
    _cooldown = sweep;
    _disabled = disabled;
    _alpha = alpha;
}

ZqUiMouse& ZqIconCell::Mouse() {
    ZqUiMouse& relay = ZqUiMouse::Of(*_slot);
    relay.PressActs = true;
    relay.DropTarget = true;
    return relay;
}

void ZqIconCell::SetTip(const ZqTips* tips, std::string key, std::function<std::string()> text) {
    // The handlers are set when tips go from none to some. Later calls just replace the key and
    // the text, which the handlers read from the members.
    const bool first = !_tips && tips;
    _tips = tips;
    _tipKey = std::move(key);
    _tipText = std::move(text);
    if (!first || !_slot) return;
    // The cell owns the hover of its rect.
    ZqUiMouse& relay = ZqUiMouse::Of(*_slot);
    relay.Enter = [this](PointerEvent&) {
        _hovered = true;
        ShowTip();
    };
    relay.Exit = [this](PointerEvent&) {
        _hovered = false;
        if (_tipUp && _tips && _tips->Hide) _tips->Hide(_tipKey);
        _tipUp = false;
    };
}

void ZqIconCell::ShowTip() {
    if (!_tips) return;
    const std::string text = _tipText ? _tipText() : std::string();
    // A tip that is up is taken down when its text has become empty or something suppresses it, so
    // a refresh can hide as well as show.
    if (text.empty() || (_tips->Suppressed && _tips->Suppressed())) {
        if (_tipUp && _tips->Hide) _tips->Hide(_tipKey);
        _tipUp = false;
        return;
    }
    if (_tips->Show && _slot) _tips->Show(_tipKey, text, *_slot, _icon);
    _tipUp = true;
}

void ZqIconCell::RefreshTip() {
    if (_hovered) ShowTip();
}

}  // namespace zq
