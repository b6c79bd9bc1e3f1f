/*
 * Maps a whole number to a thumb position on a track and back. Pointer events go through
 * FromPointer and ValueAt into Set, and the step buttons call Set directly, so clamping, moving
 * the thumb and notifying happen in one place. Create and Setup use the same path without
 * notifying.
 */
#include "UI/Common/ZqSlider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

/// Shows the image even without its sprite, as a plain fill, when the look has one.
void Shown(Element& rect, const std::optional<Color>& fill) {
    CanvasImage& image = *rect.As<CanvasImage>();
    if (!fill || image.GetSprite()) return;
    image.SetTint(*fill);
    image.SetEnabled(true);
}

}  // namespace

// No arrow width is given here, so Create takes it from the left button's sprite, or 11 when there
// is none.
const ZqSlider::Look ZqSlider::Stepped = {
    .Name = "Slider",
    .Track = {1, 8, 0},
    .Thumb = {1, 8, 1},
    .LeftNormal = {1, 8, 2},
    .LeftDown = {1, 8, 3},
    .RightNormal = {1, 8, 4},
    .RightDown = {1, 8, 5},
};

const ZqSlider::Look ZqSlider::Money = {
    .Name = "slider",
    .Track = {1, 8, 6},
    .Thumb = {1, 8, 7},
    .LeftNormal = {1, 8, 8},
    .LeftDown = {1, 8, 9},
    .RightNormal = {1, 8, 10},
    .RightDown = {1, 8, 11},
    .Height = 15,
    .ArrowW = 12,
    .FallbackThumbW = 11,
    .FallbackThumbH = 15,
    .TrackFill = Color{0.1f, 0.1f, 0.1f, 0.8f},
    .ThumbFill = Color{0.7f, 0.7f, 0.7f, 1},
};

ZqSlider::ZqSlider(Element& track, float arrowW, float thumbW) : _track(track), _arrowW(arrowW), _thumbW(thumbW) {
    track.HitTarget = true;
    ElementHandlers& on = track.On();
    // A press already moves the thumb to the pointer, and the drag events then keep it there.
    ChainHandler(on.Press, [this](PointerEvent& event) { FromPointer(event); });
    ChainHandler(on.BeginDrag, [this](PointerEvent& event) { FromPointer(event); });
    ChainHandler(on.Drag, [this](PointerEvent& event) { FromPointer(event); });
}

ZqSlider& ZqSlider::Create(ZqUi& ui, Element& parent, float x, float y, float w, int64_t max,
                           std::function<void(int64_t)> changed, const Look& look) {
    const float spriteArrow = ui.SpriteSize(look.LeftNormal).x;
    const float a = look.ArrowW > 0 ? look.ArrowW : spriteArrow > 0 ? spriteArrow : look.FallbackArrow;
    const Vec2 thumbSize = ui.SpriteSize(look.Thumb);
    const float t = thumbSize.x > 0 ? thumbSize.x : look.FallbackThumbW;
    // Without a fallback height the thumb is as high as the slider, whatever its sprite's height;
    // otherwise the sprite's height comes first.
    const float th = !look.FallbackThumbH ? look.Height : thumbSize.y > 0 ? thumbSize.y : *look.FallbackThumbH;
    Element& root = ZqUi::NewRect(std::string(look.Name), parent, x, y, w, look.Height);
    // The arrows take their width from both ends: with w = 200 and arrows of 12 the track is 176
    // wide and starts at 12.
    Element& track = ui.Sprite(root, look.Track, a, 0, w - 2 * a, look.Height);
    Shown(track, look.TrackFill);
    ZqSlider& slider = track.Attach<ZqSlider>(a, t);
    slider.Changed = std::move(changed);
    slider.Max = std::max<int64_t>(0, max);
    Element& thumb = ui.Sprite(track, look.Thumb, 0, 0, t, th);
    Shown(thumb, look.ThumbFill);
    // The thumb lets the pointer through, so a press on it is handled by the track beneath.
    thumb.HitTarget = false;
    slider._thumb = thumb;
    ZqSlider* self = &slider;
    ZqUiKit::Button(ui, root, look.LeftNormal, ZqSpriteRef::Invalid(), look.LeftDown, 0, 0, a, look.Height, {},
                    Color::White, [self] { self->Set(self->Value - 1, true); })
        .Name = "left";
    ZqUiKit::Button(ui, root, look.RightNormal, ZqSpriteRef::Invalid(), look.RightDown, w - a, 0, a, look.Height, {},
                    Color::White, [self] { self->Set(self->Value + 1, true); })
        .Name = "right";
    // Must follow the assignment of the thumb's handle, or the thumb would not be placed.
    slider.Set(0, false);
    return slider;
}

void ZqSlider::Setup(int64_t max, int64_t value) {
    // The range is set first, because Set clamps against it.
    Max = std::max<int64_t>(0, max);
    Set(value, false);
}

void ZqSlider::Set(int64_t v, bool notify) {
    const int64_t old = Value;
    Value = std::clamp<int64_t>(v, 0, std::max<int64_t>(Max, 0));
    // In double precision, so that a large amount of money still finds its place on the track.
    const double travel = static_cast<double>(_track.Layout().SizeDelta.x - _thumbW);
    // A track of 176 with a thumb of 11 leaves 165 to travel, so 200 out of 1000 puts the thumb at
    // x = 33. A range below 1 skips the division by zero.
    const float x = Max < 1 ? 0 : ZqUi::Round(static_cast<float>(static_cast<double>(Value) * travel / double(Max)));
    if (Element* thumb = _thumb.Get()) ZqUi::Place(*thumb, x, 0);
    // Runs last, so the callback sees the new value and the moved thumb.
    if (Value != old && notify && Changed) Changed(Value);
}

int64_t ZqSlider::ValueAt(float x) const {
    const float width = _track.Layout().SizeDelta.x;
    // The inverse of Set's formula, measured at the thumb's centre: on that same track x = 38.5
    // gives (38.5 - 5.5) / 165 = 0.2, hence 200 of 1000. The divisor is at least 1, for a track no
    // wider than its thumb.
    const float f = std::clamp((x - _thumbW / 2) / std::max(width - _thumbW, 1.0f), 0.0f, 1.0f);
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(Max) * static_cast<double>(f)));
}

void ZqSlider::FromPointer(const PointerEvent& event) {
    const Vec2 local = _track.ScreenToLocal(event.Position);
    // Local coordinates need not start at the track's left edge, so the edge is subtracted.
    Set(ValueAt(local.x - _track.LocalRect().X), true);
}

}  // namespace zq
