/*
 * Turns presses, drags and arrow clicks into a whole number and keeps a thumb placed to match.
 * Create builds the track, thumb and arrows under one root. All input ends in SetValue, which
 * clamps, moves the thumb and notifies; pointer input first goes through ValueAt, the inverse of
 * the thumb's placement.
 */
#include "UI/Options/ZqSlider.h"

#include <algorithm>
#include <cmath>

#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

constexpr ZqSpriteRef TrackSprite{1, 8, 0};
constexpr ZqSpriteRef ThumbSprite{1, 8, 1};
constexpr ZqSpriteRef LeftArrow{1, 8, 2};
constexpr ZqSpriteRef LeftArrowDown{1, 8, 3};
constexpr ZqSpriteRef RightArrow{1, 8, 4};
constexpr ZqSpriteRef RightArrowDown{1, 8, 5};

}  // namespace

ZqSlider::ZqSlider(Element& track, float arrowW, float thumbW) : _track(track), _arrowW(arrowW), _thumbW(thumbW) {
    track.HitTarget = true;
    ElementHandlers& on = track.On();
    ChainHandler(on.Press, [this](PointerEvent& event) { FromPointer(event); });
    ChainHandler(on.BeginDrag, [this](PointerEvent& event) { FromPointer(event); });
    ChainHandler(on.Drag, [this](PointerEvent& event) { FromPointer(event); });
}

ZqSlider& ZqSlider::Create(ZqUi& ui, Element& parent, float x, float y, float w, int max,
                           std::function<void(int)> changed) {
    // A sprite without a width falls back to a fixed size. With 11-unit arrows, a slider 120 wide
    // leaves 98 for the track.
    const float a = ui.SpriteSize(LeftArrow).x > 0 ? ui.SpriteSize(LeftArrow).x : FallbackArrow;
    const float t = ui.SpriteSize(ThumbSprite).x > 0 ? ui.SpriteSize(ThumbSprite).x : FallbackThumb;
    Element& root = ZqUi::NewRect("Slider", parent, x, y, w, Height);
    Element& track = ui.Sprite(root, TrackSprite, a, 0, w - 2 * a, Height);
    ZqSlider& slider = track.Attach<ZqSlider>(a, t);
    slider.Changed = std::move(changed);
    slider.Max = max;
    Element& thumb = ui.Sprite(track, ThumbSprite, 0, 0, t, Height);
    // Presses on the thumb must fall through to the track, which holds the pointer handlers.
    thumb.HitTarget = false;
    slider._thumb = thumb;
    ZqSlider* self = &slider;
    ZqUiKit::Button(ui, root, LeftArrow, ZqSpriteRef::Invalid(), LeftArrowDown, 0, 0, a, Height, {}, Color::White,
                    [self] { self->SetValue(self->Value - 1, true); });
    ZqUiKit::Button(ui, root, RightArrow, ZqSpriteRef::Invalid(), RightArrowDown, w - a, 0, a, Height, {}, Color::White,
                    [self] { self->SetValue(self->Value + 1, true); });
    slider.SetValue(0, false);
    return slider;
}

void ZqSlider::SetValue(int v, bool notify) {
    const int old = Value;
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow.
    Value = std::clamp(v, 0, std::max(Max, 0));
    const float travel = _track.Layout().SizeDelta.x - _thumbW;
    // The Max test avoids a division by zero. With a track of 98, a thumb of 9 and Max 10, value 4
    // gives 89 * 4 / 10 = 35.6 before rounding.
    const float x = Max < 1 ? 0 : ZqUi::Round(travel * static_cast<float>(Value) / static_cast<float>(Max));
    if (Element* thumb = _thumb.Get()) ZqUi::Place(*thumb, x, 0);
    if (Value != old && notify && Changed) Changed(Value);
}

int ZqSlider::ValueAt(float x) const {
    const float width = _track.Layout().SizeDelta.x;
    // Taking off half the thumb puts its centre under the pointer: with the same sizes, x = 49
    // gives 44.5 / 89 = 0.5, so 5 of 10. The lower bound of 1 keeps a track no wider than its
    // thumb from dividing by zero.
    const float f = std::clamp((x - _thumbW / 2) / std::max(width - _thumbW, 1.0f), 0.0f, 1.0f);
    return static_cast<int>(std::nearbyint(f * static_cast<float>(Max)));
}

void ZqSlider::FromPointer(const PointerEvent& event) {
    const Vec2 local = _track.ScreenToLocal(event.Position);
    // The local origin need not be the track's left edge, so the rectangle's X is taken off first.
    SetValue(ValueAt(local.x - _track.LocalRect().X), true);
}

}  // namespace zq
