#include "Engine/Canvas/ScrollView.h"

#include <algorithm>

namespace zq {

ScrollView::ScrollView(Element& viewport, Element& content) : _viewport(viewport), _content(content) {
    viewport.SetClips(true);
    viewport.HitTarget = true;
    RectLayout layout = content.Layout();
    layout.AnchorMin = layout.AnchorMax = layout.Pivot = {0, 1};
    layout.Position = Vec2(0);
    content.SetLayout(layout);
    ElementHandlers& on = viewport.On();
    on.Drag = [this](PointerEvent& event) {
        const float scale = _viewport.ToScreen().MeanScale();
        const Vec2 delta = event.Delta / (scale > 0 ? scale : 1);
        MoveTo(Content().Layout().Position + Vec2(Horizontal ? delta.x : 0, Vertical ? delta.y : 0));
    };
    on.Wheel = [this](PointerEvent& event) {
        // Up scrolls towards the top; a view that only goes sideways takes the wheel sideways.
        Vec2 move(event.Wheel.x, -event.Wheel.y);
        if (!Vertical && move.x == 0) move.x = move.y;
        MoveTo(Content().Layout().Position + Vec2(Horizontal ? -move.x : 0, Vertical ? move.y : 0) * WheelStep);
    };
    on.Tick = [this] {
        // Content that shrank must not leave a gap.
        MoveTo(Content().Layout().Position);
    };
}

Vec2 ScrollView::Range() const {
    return glm::max(Content().RectSize() - _viewport.RectSize(), Vec2(0));
}

Vec2 ScrollView::Normalized() const {
    const Vec2 range = Range();
    const Vec2 at = Content().Layout().Position;
    return {range.x > 0 ? -at.x / range.x : 0, range.y > 0 ? at.y / range.y : 0};
}

void ScrollView::SetNormalized(Vec2 position) {
    // Also right after the content was made, before any frame placed it.
    _viewport.UpdateLayout();
    const Vec2 range = Range();
    position = glm::clamp(position, Vec2(0), Vec2(1));
    MoveTo({-position.x * range.x, position.y * range.y});
}

void ScrollView::ScrollTo(const Element& child) {
    if (!child.IsDescendantOf(Content())) return;
    _viewport.UpdateLayout();
    const Rect view = _viewport.ScreenRect();
    const Rect shown = child.ScreenRect();
    const float scale = _viewport.ToScreen().MeanScale();
    Vec2 shift(0);
    if (shown.Max().y > view.Max().y) shift.y = shown.Max().y - view.Max().y;
    if (shown.Y < view.Y) shift.y = shown.Y - view.Y;
    if (shown.X < view.X) shift.x = view.X - shown.X;
    if (shown.Max().x > view.Max().x) shift.x = view.Max().x - shown.Max().x;
    // Content moves opposite to what the child must do: down to bring a lower child up.
    MoveTo(Content().Layout().Position + Vec2(shift.x, -shift.y) / (scale > 0 ? scale : 1));
}

void ScrollView::MoveTo(Vec2 offset) {
    const Vec2 range = Range();
    offset.x = Horizontal ? std::clamp(offset.x, -range.x, 0.0f) : 0;
    offset.y = Vertical ? std::clamp(offset.y, 0.0f, range.y) : 0;
    if (offset == Content().Layout().Position) return;
    Content().SetPosition(offset);
    Scrolled.Emit(Normalized());
}

}  // namespace zq
