/*
 * Maps a whole amount to a knob position and back. Presses and drags on the track are turned into
 * a value, the end buttons step by one, and both go through `Set`, which clamps, moves the knob
 * and then tells the owner. The range must be set first, since with a maximum of 0 the value stays
 * at 0. The behaviour sits on the track, while the two buttons are the track's siblings under a
 * common root.
 */
#include "UI/Common/ZqMoneySlider.h"

#include <algorithm>
#include <cmath>

#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

constexpr ZqSpriteRef TrackSprite{1, 8, 6};
constexpr ZqSpriteRef KnobSprite{1, 8, 7};
constexpr ZqSpriteRef LeftNormal{1, 8, 8}, LeftDown{1, 8, 9};
constexpr ZqSpriteRef RightNormal{1, 8, 10}, RightDown{1, 8, 11};
constexpr Color TrackFallback = {0.1f, 0.1f, 0.1f, 0.8f};
constexpr Color KnobFallback = {0.7f, 0.7f, 0.7f, 1};

/// Shows the image even without its sprite, as a plain fill.
void AlwaysShown(Element& rect, Color fallback) {
    CanvasImage& image = *rect.As<CanvasImage>();
    if (!image.GetSprite()) image.SetTint(fallback);
    image.SetEnabled(true);
}

int64_t RoundToEven(double value) {
    // In the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int64_t>(std::nearbyint(value));
}

}  // namespace

ZqMoneySlider::ZqMoneySlider(Element& track, float thumbW) : _track(track), _thumbW(thumbW) {
    track.HitTarget = true;
    ElementHandlers& on = track.On();
    ChainHandler(on.Press, [this](PointerEvent& event) { FromPointer(event); });
    ChainHandler(on.BeginDrag, [this](PointerEvent& event) { FromPointer(event); });
    ChainHandler(on.Drag, [this](PointerEvent& event) { FromPointer(event); });
}

ZqMoneySlider& ZqMoneySlider::Create(ZqUi& ui, Element& parent, float x, float y, float w,
                                     std::function<void(int64_t)> changed) {
    const Vec2 knob = ui.SpriteSize(KnobSprite);
    const float thumbW = knob.x > 0 ? knob.x : FallbackKnobW;
    const float thumbH = knob.y > 0 ? knob.y : Height;
    Element& root = ZqUi::NewRect("slider", parent, x, y, w, Height);
    // The track lies between the buttons: a width of 100 leaves 76, starting at 12.
    Element& track = ui.Sprite(root, TrackSprite, ButtonW, 0, w - 2 * ButtonW, Height);
    AlwaysShown(track, TrackFallback);
    ZqMoneySlider& slider = track.Attach<ZqMoneySlider>(thumbW);
    slider.Changed = std::move(changed);
    Element& thumb = ui.Sprite(track, KnobSprite, 0, 0, thumbW, thumbH);
    AlwaysShown(thumb, KnobFallback);
    slider._thumb = thumb;
    ZqMoneySlider* self = &slider;
    // A step past either end is clamped back to the old value, so the owner hears nothing.
    ZqUiKit::Button(ui, root, LeftNormal, ZqSpriteRef::Invalid(), LeftDown, 0, 0, ButtonW, Height, {}, Color::White,
                    [self] { self->Set(self->Value - 1, true); })
        .Name = "left";
    ZqUiKit::Button(ui, root, RightNormal, ZqSpriteRef::Invalid(), RightDown, w - ButtonW, 0, ButtonW, Height, {},
                    Color::White, [self] { self->Set(self->Value + 1, true); })
        .Name = "right";
    return slider;
}

void ZqMoneySlider::Setup(int64_t max, int64_t value) {
    // The maximum comes first because `Set` clamps to it; a negative one becomes 0.
    Max = std::max<int64_t>(0, max);
    Set(value, false);
}

void ZqMoneySlider::Set(int64_t value, bool notify) {
    const int64_t old = Value;
    Value = std::clamp<int64_t>(value, 0, Max);
    const double travel = static_cast<double>(_track.Layout().SizeDelta.x - _thumbW);
    // The knob's left edge runs over the track less the knob. With a track of 76, a knob of 11 and
    // a maximum of 1000, the value 200 lands at 13. A maximum of 0 would divide by zero, so the
    // knob then rests at 0.
    const float x = Max < 1 ? 0 : ZqUi::Round(static_cast<float>(static_cast<double>(Value) * travel / double(Max)));
    if (Element* thumb = _thumb.Get()) ZqUi::Place(*thumb, x, 0);
    if (Value != old && notify && Changed) Changed(Value);
}

int64_t ZqMoneySlider::ValueAt(float p) const {
    const float width = _track.Layout().SizeDelta.x;
    // The inverse of the placing in `Set`, with the point taken as the knob's middle: 18.5 less
    // 5.5 is 13, and 13 of 65 gives 0.2, or 200 of 1000. The lower bound of 1 keeps a track no
    // wider than its knob from dividing by zero.
    const float t = std::clamp((p - _thumbW / 2) / std::max(1.0f, width - _thumbW), 0.0f, 1.0f);
    return RoundToEven(static_cast<double>(Max) * static_cast<double>(t));
}

void ZqMoneySlider::FromPointer(const PointerEvent& event) {
    const Vec2 local = _track.ScreenToLocal(event.Position);
    // Subtracting the rect's left edge makes the point count from the track's left end, wherever
    // its local origin lies.
    Set(ValueAt(local.x - _track.LocalRect().X), true);
}

}  // namespace zq
