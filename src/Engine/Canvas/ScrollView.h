#pragma once

#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"

namespace zq {

/// Moves a content rect inside a viewport that clips it, by dragging and by the wheel, in one or both directions.
/// The content is placed from the viewport's top-left corner; it never moves past its own edges.
class ScrollView final : public Behaviour {
public:
    /// The normalised position after it changed.
    Signal<Vec2> Scrolled;
    bool Horizontal = false;
    bool Vertical = true;
    /// Units a wheel step moves.
    float WheelStep = 30;

    /// Makes the viewport clip and take hits, and anchors the content at its top-left corner.
    ScrollView(Element& viewport, Element& content);

    Element& Viewport() const { return _viewport; }
    Element& Content() const { return *_content; }
    /// 0 to 1 in each direction: x from the left, y from the top (0 shows the top).
    Vec2 Normalized() const;
    void SetNormalized(Vec2 position);
    /// Moves the least needed to show the child, which lies somewhere below the content.
    void ScrollTo(const Element& child);
    /// How far the content can move, in units.
    Vec2 Range() const;

private:
    void MoveTo(Vec2 offset);

    Element& _viewport;
    ElementHandle _content;
};

}  // namespace zq
