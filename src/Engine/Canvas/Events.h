#pragma once

#include <cstdint>
#include <functional>

#include "Base/Handle.h"
#include "Engine/Core/Math.h"

namespace zq {

class Element;
using ElementHandle = Handle<Element>;

enum class PointerButton : uint8_t { Left, Right, Middle, Back, Forward };

/// What a pointer handler is told. Positions are screen pixels from the bottom left.
struct PointerEvent {
    /// -1 for the mouse, else the touch's finger.
    int PointerId = -1;
    PointerButton Button = PointerButton::Left;
    Vec2 Position{0};
    Vec2 PressPosition{0};
    /// Since the last event of this pointer.
    Vec2 Delta{0};
    /// Wheel steps, positive up and right.
    Vec2 Wheel{0};
    /// 1 for a click, 2 for the second within the double-click time, and so on.
    int ClickCount = 0;
    /// The element under the pointer that the event began at; the handler may be on one of its parents.
    ElementHandle Target;
    /// The element whose handler runs.
    ElementHandle Current;
    /// For a drop: what was dragged.
    ElementHandle Dragged;
};

using PointerHandler = std::function<void(PointerEvent&)>;

/// The handlers of one element. An event goes to the nearest element, from the one hit up to its canvas, that has a
/// handler for it. A handler may destroy or replace anything, its own element too.
struct ElementHandlers {
    PointerHandler Enter;
    PointerHandler Exit;
    PointerHandler Press;
    PointerHandler Release;
    PointerHandler Click;
    PointerHandler DoubleClick;
    PointerHandler RightClick;
    PointerHandler BeginDrag;
    PointerHandler Drag;
    PointerHandler EndDrag;
    PointerHandler Drop;
    PointerHandler Wheel;
    /// Every frame while the element is active, after the events.
    std::function<void()> Tick;
    /// When the element loses the keyboard focus that a press gave it.
    std::function<void()> Blur;
};

/// The handler member that an event kind calls, so that events can be played from code.
enum class PointerEventKind : uint8_t {
    Enter,
    Exit,
    Press,
    Release,
    Click,
    DoubleClick,
    RightClick,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
    Wheel
};

PointerHandler ElementHandlers::* HandlerOf(PointerEventKind kind);

}  // namespace zq
