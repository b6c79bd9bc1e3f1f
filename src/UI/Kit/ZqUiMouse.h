#pragma once

#include <any>
#include <functional>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"

namespace zq {

using ZqPointerAction = std::function<void(PointerEvent&)>;

/// Adds a handler to an element after the one it has, so that several behaviours can share a rect.
void ChainHandler(PointerHandler& slot, PointerHandler added);

/// Relays a rect's clicks, double clicks, presses and hover to actions.
class ZqUiMouse final : public Behaviour {
public:
    ZqPointerAction Left;
    ZqPointerAction Right;
    ZqPointerAction Double;
    ZqPointerAction Down;
    ZqPointerAction Enter;
    ZqPointerAction Exit;
    ZqPointerAction RightDown;
    std::any Tag;
    /// The left action fires on the press instead of the click.
    bool PressActs = false;
    /// A held item may be dropped here: the game's drag and drop presses it from code.
    bool DropTarget = false;
    /// Set by `ZqUiKit::SetEnabled`: a kit button that is off neither lights up nor acts, whatever sprite or alpha
    /// it is drawn with, since a skin may show the disabled look at full alpha.
    bool Off = false;

    static constexpr double DoubleTime = 0.35;

    explicit ZqUiMouse(Element& element);
    /// The relay of the rect, added when it has none.
    static ZqUiMouse& Of(Element& element);
    /// A press from code.
    void Press(PointerEvent& event);
    Element& Owner() const { return _element; }
    /// Whether a left press already ran `Left`, so that its click runs nothing more.
    bool Pressed() const { return _pressed; }
    /// A press that acted is forgotten once the rect is switched off.
    void OnDisable() override { _pressed = false; }

private:
    void OnPress(PointerEvent& event);
    void OnClick(PointerEvent& event);

    Element& _element;
    double _lastLeft = -10;
    bool _pressed = false;
};

/// Moves a window by a handle, kept inside its parent and snapped to its edges, or hands the place to its owner.
class ZqUiDrag final : public Behaviour {
public:
    static constexpr float Snap = 20;
    /// While set, no drag that starts moves anything.
    static inline bool Locked = false;
    /// A drag refused while locked. Optional: only the touch buttons lock the windows, and they set it meanwhile.
    static inline OptionalHook<void()> LockedDragTried;

    ElementHandle Window;
    std::function<void()> Moved;
    std::function<void()> Focused;
    /// Takes the wanted top-left place, y down; the window is then not moved here.
    std::function<void(Vec2)> DragTo;

    ZqUiDrag(Element& handle, Element& window);

private:
    Vec2 PointerPoint(const Element& window, Vec2 pixels) const;

    Vec2 _grab{0};
    bool _refused = false;
};

/// Reports how far a point was dragged from where the drag began, y up.
class ZqDragPoint final : public Behaviour {
public:
    std::function<void(Vec2)> Begin;
    std::function<void(Vec2)> Moved;

    explicit ZqDragPoint(Element& element);

private:
    Vec2 Point(Vec2 pixels) const;

    Element& _element;
    Vec2 _start{0};
};

/// Relays the wheel over a rect.
class ZqUiWheel final : public Behaviour {
public:
    std::function<void(float)> Scrolled;
    explicit ZqUiWheel(Element& element);
};

/// Calls an action every frame while its rect is active: timers and live values.
class ZqUiTicker final : public Behaviour {
public:
    std::function<void()> Tick;
    explicit ZqUiTicker(Element& element);
};

}  // namespace zq
