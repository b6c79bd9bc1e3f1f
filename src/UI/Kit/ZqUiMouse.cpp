#include "UI/Kit/ZqUiMouse.h"

#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

void ChainHandler(PointerHandler& slot, PointerHandler added) {
    if (!slot) {
        slot = std::move(added);
        return;
    }
    slot = [first = std::move(slot), second = std::move(added)](PointerEvent& event) {
        first(event);
        second(event);
    };
}

namespace {

// Runs a copy, so that an action may put another in its own place, as a window that rebinds its buttons does.
void Run(const ZqPointerAction& action, PointerEvent& event) {
    if (!action) return;
    const ZqPointerAction copy = action;
    copy(event);
}

}  // namespace

ZqUiMouse::ZqUiMouse(Element& element) : _element(element) {
    element.HitTarget = true;
    ElementHandlers& on = element.On();
    ChainHandler(on.Press, [this](PointerEvent& event) { OnPress(event); });
    ChainHandler(on.Click, [this](PointerEvent& event) { OnClick(event); });
    ChainHandler(on.RightClick, [this](PointerEvent& event) { Run(Right, event); });
    ChainHandler(on.Release, [this](PointerEvent& event) {
        // A release away from the rect forgets that the press already acted.
        const Element* hit = CanvasSystem::Current().Events().Raycast(event.Position);
        if (!hit || !(hit == &_element || hit->IsDescendantOf(_element))) _pressed = false;
    });
    ChainHandler(on.Enter, [this](PointerEvent& event) { Run(Enter, event); });
    ChainHandler(on.Exit, [this](PointerEvent& event) { Run(Exit, event); });
}

ZqUiMouse& ZqUiMouse::Of(Element& element) {
    if (ZqUiMouse* mouse = element.Get<ZqUiMouse>()) return *mouse;
    return element.Attach<ZqUiMouse>();
}

void ZqUiMouse::OnPress(PointerEvent& event) {
    if (event.Button == PointerButton::Right) {
        Run(RightDown, event);
        return;
    }
    if (event.Button != PointerButton::Left) return;
    Run(Down, event);
    if (PressActs && Left) {
        _pressed = true;
        Run(Left, event);
    }
}

void ZqUiMouse::OnClick(PointerEvent& event) {
    // A rect that acts on the press may still know a double click, as the mail's item does: its second click runs
    // the double's action, whatever the presses ran.
    const double now = CanvasSystem::Current().Now();
    if (Double && now - _lastLeft < DoubleTime) {
        _lastLeft = -10;
        _pressed = false;
        Run(Double, event);
        return;
    }
    _lastLeft = now;
    if (PressActs) {
        if (std::exchange(_pressed, false)) return;
        Run(Left, event);
        return;
    }
    Run(Left, event);
}

void ZqUiMouse::Press(PointerEvent& event) {
    Run(PressActs ? Left : Down, event);
}

ZqUiDrag::ZqUiDrag(Element& handle, Element& window) : Window(window) {
    handle.HitTarget = true;
    ElementHandlers& on = handle.On();
    ChainHandler(on.Press, [this](PointerEvent&) {
        if (Focused) Focused();
    });
    ChainHandler(on.BeginDrag, [this](PointerEvent& event) {
        _refused = Locked;
        if (_refused) {
            if (LockedDragTried) LockedDragTried();
            return;
        }
        // From where the press was, so that the window stays under the pointer after the drag threshold.
        if (Element* window = Window.Get()) {
            _grab = window->Layout().Position - PointerPoint(*window, event.PressPosition);
        }
    });
    ChainHandler(on.Drag, [this](PointerEvent& event) {
        Element* window = Window.Get();
        if (_refused || !window) return;
        const Vec2 p = PointerPoint(*window, event.Position) + _grab;
        if (DragTo) {
            DragTo({ZqUi::Round(p.x), ZqUi::Round(-p.y)});
        } else {
            const Vec2 size = window->RectSize();
            const Vec2 parent = window->Parent() ? window->Parent()->RectSize() : size;
            const Vec2 room = glm::max(parent - size, Vec2(0));
            float x = std::clamp(p.x, 0.0f, room.x);
            float y = std::clamp(-p.y, 0.0f, room.y);
            // The near edge first: with less room than the snap distance the window keeps to the top left.
            if (x < Snap) {
                x = 0;
            } else if (room.x - x < Snap) {
                x = room.x;
            }
            if (y < Snap) {
                y = 0;
            } else if (room.y - y < Snap) {
                y = room.y;
            }
            ZqUi::Place(*window, ZqUi::Round(x), ZqUi::Round(y));
        }
        if (Moved) Moved();
    });
}

Vec2 ZqUiDrag::PointerPoint(const Element& window, Vec2 pixels) const {
    // From the parent's top-left corner, x right and y up.
    const Element* parent = window.Parent();
    if (!parent) return pixels;
    const Vec2 local = parent->ScreenToLocal(pixels);
    const Rect rect = parent->LocalRect();
    return {local.x - rect.X, local.y - rect.Max().y};
}

ZqDragPoint::ZqDragPoint(Element& element) : _element(element) {
    element.HitTarget = true;
    ElementHandlers& on = element.On();
    // Claims the press, so that a drag can begin here.
    ChainHandler(on.Press, [](PointerEvent&) {});
    ChainHandler(on.BeginDrag, [this](PointerEvent& event) {
        _start = Point(event.Position);
        if (Begin) Begin(_start);
    });
    ChainHandler(on.Drag, [this](PointerEvent& event) {
        if (Moved) Moved(Point(event.Position) - _start);
    });
}

Vec2 ZqDragPoint::Point(Vec2 pixels) const {
    return _element.GetCanvas().Root().ScreenToLocal(pixels);
}

ZqUiWheel::ZqUiWheel(Element& element) {
    element.HitTarget = true;
    ChainHandler(element.On().Wheel, [this](PointerEvent& event) {
        if (Scrolled) Scrolled(event.Wheel.y);
    });
}

ZqUiTicker::ZqUiTicker(Element& element) {
    std::function<void()>& slot = element.On().Tick;
    std::function<void()> before = std::move(slot);
    slot = [this, before = std::move(before)] {
        if (before) before();
        // A copy, so that a timer may stop itself by clearing its own action.
        if (!Tick) return;
        const std::function<void()> tick = Tick;
        tick();
    };
}

}  // namespace zq
