#pragma once

#include <optional>
#include <vector>

#include "Engine/Canvas/Element.h"

namespace zq {

class CanvasSystem;
class InputSystem;

/// Turns pointers into element events: the hit element is found again every frame by rect and flag, and each event
/// goes to the nearest element up from it that handles it. Also keeps the keyboard focus.
class EventSystem {
public:
    /// Pixels that a press must move before it becomes a drag.
    float DragThreshold = 5;
    /// Seconds within which a second click counts as a double click.
    double DoubleClickTime = 0.35;
    /// Whether touches are pointers of their own. A touch scheme that turns touches into a virtual mouse switches
    /// this off, so that the UI hears each finger once.
    bool TouchPointers = true;

    explicit EventSystem(CanvasSystem& canvases) : _canvases(canvases) {}

    /// Runs this frame's pointer events in the order they came.
    void Process(InputSystem& input, double now);

    /// The top element that pointers hit at the point; null when none.
    Element* Raycast(Vec2 pixels, const Element* ignore = nullptr);
    /// Every element hit there, top first.
    std::vector<ElementHandle> RaycastAll(Vec2 pixels);
    /// Whether a pointer at the point is over anything of the UI, so that the world should not take it.
    bool IsOverUi(Vec2 pixels) { return Raycast(pixels) != nullptr; }
    /// Under the mouse, as of this frame.
    Element* Hovered() const { return _mouse.Hovered.Get(); }
    /// Whether the mouse belongs to the UI in this frame: a press of this frame, or one still held, began on an
    /// element. It stays so until the frame of the release, whatever the element does meanwhile (hides, closes,
    /// moves away from under the pointer), so that the world never takes a click that began on a window.
    bool MouseCaptured() const { return _mouseCaptured; }

    /// Sends an event up from the element, as a pointer would. Answers whether a handler took it.
    bool Play(Element& target, PointerEventKind kind, PointerEvent event = {});
    /// A press, release and click on the element's centre.
    void Click(Element& target);

    Element* Focused() const { return _focused.Get(); }
    /// Gives the keyboard to the element; the last one is told by its `Blur` handler.
    void Focus(Element* element);

    /// The nearest element from `from` up that has a handler of the kind.
    static Element* Nearest(Element* from, PointerEventKind kind);

private:
    struct Pointer {
        int Id = -1;
        Vec2 Position{0};
        Vec2 PressPosition{0};
        ElementHandle Hovered;
        ElementHandle HoverHandler;
        ElementHandle PressHit;
        ElementHandle PressHandler;
        ElementHandle ClickHandler;
        ElementHandle DragHandler;
        PointerButton Button = PointerButton::Left;
        bool Pressing = false;
        /// The press began on an element.
        bool PressOnUi = false;
        bool Dragging = false;
        double LastClickAt = -1e9;
        ElementHandle LastClicked;
        int ClickCount = 0;
    };

    void Move(Pointer& pointer, Vec2 position);
    void Press(Pointer& pointer, PointerButton button, double now);
    /// A cancelled press ends its drag without a drop and clicks nothing.
    void Release(Pointer& pointer, PointerButton button, double now, bool cancelled = false);
    /// Gives the focused field what was typed before the event at `until`; what comes after is the next focus's.
    void HandOverKeys(InputSystem& input, size_t until);
    void Leave(Pointer& pointer);
    void Send(Element* handler, PointerEventKind kind, PointerEvent& event);
    PointerEvent EventOf(const Pointer& pointer) const;
    Element* HitIn(const Element& element, Vec2 pixels, const Element* ignore, bool isTop);

    CanvasSystem& _canvases;
    Pointer _mouse;
    std::vector<Pointer> _touches;
    ElementHandle _focused;
    bool _mouseCaptured = false;
};

}  // namespace zq
