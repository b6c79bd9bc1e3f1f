/*
 * Feeds a frame's mouse and touch input through one small state machine per pointer and calls the
 * element handlers that result. `Process` drives it: `Move` finds the hovered element, and `Press`
 * and `Release` build on that result, so a `Move` to the right place has to come first. `Press`
 * remembers which elements will get the release, click and drag, and the later steps read those
 * handles back. Handlers run in the middle of all this and may destroy elements, so what must
 * survive a call is kept as an `ElementHandle` and looked up again. Keyboard focus is tied in,
 * since a press outside the focused element can take the focus away.
 */
#include "Engine/Canvas/EventSystem.h"

#include "Base/Console.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Input/InputSystem.h"

namespace zq {

// The table is indexed by the enum's value, so its order must match `PointerEventKind`: `Click` is
// 4 and picks the fifth entry. A new kind needs its entry at the same position, or the lookup
// returns a wrong member or reads past the end. `Tick` and `Blur` have no kind and are not reached
// this way.
PointerHandler ElementHandlers::* HandlerOf(PointerEventKind kind) {
    static constexpr PointerHandler ElementHandlers::* Members[] = {
        &ElementHandlers::Enter,      &ElementHandlers::Exit,      &ElementHandlers::Press,
        &ElementHandlers::Release,    &ElementHandlers::Click,     &ElementHandlers::DoubleClick,
        &ElementHandlers::RightClick, &ElementHandlers::BeginDrag, &ElementHandlers::Drag,
        &ElementHandlers::EndDrag,    &ElementHandlers::Drop,      &ElementHandlers::Wheel};
    return Members[size_t(kind)];
}

namespace {

bool Handles(const Element& element, PointerEventKind kind) {
    const ElementHandlers* handlers = element.Handlers();
    return handlers && bool(handlers->*HandlerOf(kind));
}

bool HandlesAny(const Element& element, std::initializer_list<PointerEventKind> kinds) {
    return std::ranges::any_of(kinds, [&](PointerEventKind kind) { return Handles(element, kind); });
}

// Walks up once for the whole set of kinds and stops at the first element that has one of them. If
// a child handles `DoubleClick` and its parent `Click`, the child is found and the parent's
// `Click` is not reached.
Element* NearestOf(Element* from, std::initializer_list<PointerEventKind> kinds) {
    for (Element* at = from; at; at = at->Parent()) {
        if (HandlesAny(*at, kinds)) return at;
    }
    return nullptr;
}

}  // namespace

Element* EventSystem::Nearest(Element* from, PointerEventKind kind) {
    return NearestOf(from, {kind});
}

// Depth-first search that returns the topmost hit. An element that is inactive, does not block
// hits or is the ignored one takes its whole subtree out of the search. Children are tried even
// where the point lies outside their parent's rect, as `Contains` is asked last and for the
// element alone.
Element* EventSystem::HitIn(const Element& element, Vec2 pixels, const Element* ignore, bool isTop) {
    if (!element.ActiveSelf() || !element.BlocksHits || &element == ignore) return nullptr;
    // An element with a sort override counts only when the walk starts at it as a layer, not when
    // it is met as a child. Otherwise it would be hit at its parent's depth.
    if (!isTop && element.SortOverride()) return nullptr;
    // Children are drawn over their parent, the last one on top.
    for (size_t i = element.ChildCount(); i-- > 0;) {
        if (Element* hit = HitIn(element.Child(i), pixels, ignore, false)) return hit;
    }
    if (element.HitTarget && element.Contains(pixels)) return const_cast<Element*>(&element);
    return nullptr;
}

// Goes through the layers from the last to the first, so a hit in a later layer hides everything
// in the earlier ones.
Element* EventSystem::Raycast(Vec2 pixels, const Element* ignore) {
    const auto& layers = _canvases.Layers();
    for (size_t i = layers.size(); i-- > 0;) {
        if (!layers[i]->IsActive()) continue;
        if (Element* hit = HitIn(*layers[i], pixels, ignore, true)) return hit;
    }
    return nullptr;
}

// Applies the same pruning rules as `HitIn`, so the two must change together. Children are added
// before their parent, which makes the first entry the element that `Raycast` would return without
// an ignored one.
std::vector<ElementHandle> EventSystem::RaycastAll(Vec2 pixels) {
    std::vector<ElementHandle> hits;
    const auto collect = [&](auto& self, const Element& element, bool isTop) -> void {
        if (!element.ActiveSelf() || !element.BlocksHits || (!isTop && element.SortOverride())) return;
        for (size_t i = element.ChildCount(); i-- > 0;)
            self(self, element.Child(i), false);
        if (element.HitTarget && element.Contains(pixels)) hits.emplace_back(const_cast<Element*>(&element));
    };
    const auto& layers = _canvases.Layers();
    for (size_t i = layers.size(); i-- > 0;) {
        if (layers[i]->IsActive()) collect(collect, *layers[i], true);
    }
    return hits;
}

void EventSystem::Process(InputSystem& input, double now) {
    const MouseState& mouse = input.Mouse();
    // Starts from a press still held from an earlier frame, and `Press` raises the flag for a new
    // one. `Release` does not clear it, so it holds through the frame of the release and drops at
    // the next `Process`.
    _mouseCaptured = _mouse.Pressing && _mouse.PressOnUi;
    if (mouse.Present) {
        // In the order the devices said it: a press lands where the pointer was at that moment, and keys typed
        // before a press that moves the focus belong to the field that had it. Moves between presses are taken
        // together, as only the last one before a press decides what it hits. A press without a move before it
        // hits what lies under the pointer now, which may have changed since the last frame.
        const std::span<const InputEvent> events = input.FrameEvents();
        std::optional<Vec2> moved = _mouse.Position;
        for (size_t i = 0; i < events.size(); ++i) {
            const InputEvent& event = events[i];
            if (event.Type == InputEvent::MouseMove) {
                moved = event.Position;
                continue;
            }
            const bool down = event.Type == InputEvent::MouseDown;
            // Indices 0 to 2 become `Left`, `Right` and `Middle` by the cast below; other buttons
            // send no pointer events.
            if ((!down && event.Type != InputEvent::MouseUp) || event.Index < 0 || event.Index >= 3) continue;
            // Taking the value empties `moved`, so the hit test runs once per stretch of movement.
            // For move A, move B, down, up there is one `Move` to B, then the press and the
            // release.
            if (moved) Move(_mouse, *std::exchange(moved, std::nullopt));
            if (down) {
                HandOverKeys(input, i);
                Press(_mouse, PointerButton(event.Index), now);
            } else {
                Release(_mouse, PointerButton(event.Index), now);
            }
        }
        // Runs in every frame with a mouse, even without events, so that hover follows elements
        // that shift under a resting pointer. The wheel below relies on the fresh `Hovered`.
        Move(_mouse, mouse.Position);
        if (mouse.Wheel != Vec2(0)) {
            if (Element* handler = Nearest(_mouse.Hovered.Get(), PointerEventKind::Wheel)) {
                PointerEvent event = EventOf(_mouse);
                event.Wheel = mouse.Wheel;
                Send(handler, PointerEventKind::Wheel, event);
            }
        }
    }
    for (const TouchState& touch : input.Touches()) {
        if (!TouchPointers) break;
        auto found = std::ranges::find(_touches, touch.Finger, &Pointer::Id);
        if (found == _touches.end()) {
            // A finger is taken up only in the frame its touch begins; one first met later stays
            // ignored until it is lifted.
            if (!touch.BeganNow) continue;
            // The pointer starts at the touch's position, so the first `Move` has a zero delta.
            // The iterator is taken anew afterwards because `push_back` may reallocate.
            _touches.push_back({.Id = touch.Finger, .Position = touch.Position});
            found = _touches.end() - 1;
        }
        Pointer& pointer = *found;
        Move(pointer, touch.Position);
        if (touch.BeganNow) Press(pointer, PointerButton::Left, now);
        // This follows the press above, so a touch that begins and ends within one frame still
        // gets both.
        if (touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled) {
            Release(pointer, PointerButton::Left, now, touch.Phase == TouchPhase::Canceled);
            Leave(pointer);
        }
    }
    // Removal waits until the loop is done, since the loop works on references into `_touches`. It
    // also drops pointers whose finger is no longer in the touch list at all.
    std::erase_if(_touches, [&](const Pointer& pointer) {
        return std::ranges::none_of(input.Touches(), [&](const TouchState& touch) {
            return touch.Finger == pointer.Id && touch.Phase != TouchPhase::Ended &&
                   touch.Phase != TouchPhase::Canceled;
        });
    });
}

PointerEvent EventSystem::EventOf(const Pointer& pointer) const {
    PointerEvent event;
    event.PointerId = pointer.Id;
    event.Button = pointer.Button;
    event.Position = pointer.Position;
    event.PressPosition = pointer.PressPosition;
    event.Target = pointer.Hovered;
    event.ClickCount = pointer.ClickCount;
    return event;
}

// Accepts null and elements without a handler of the kind, so callers can pass a handle's `Get()`
// unchecked. The event goes by reference: what one handler changes in it is seen by the next one
// sent the same event, except `Current`, which is set for each call.
void EventSystem::Send(Element* handler, PointerEventKind kind, PointerEvent& event) {
    if (!handler || !handler->Handlers()) return;
    // A copy, so that the handler may replace or destroy what holds it.
    const PointerHandler call = handler->Handlers()->*HandlerOf(kind);
    if (!call) return;
    event.Current = handler;
    RunGuarded("canvas event", [&] { call(event); });
}

void EventSystem::Move(Pointer& pointer, Vec2 position) {
    const Vec2 delta = position - pointer.Position;
    pointer.Position = position;
    // While dragging, the dragged element and its subtree are left out, so `Hovered` is what lies
    // beneath it and not the thing that follows the pointer.
    pointer.Hovered = Raycast(position, pointer.Dragging ? pointer.DragHandler.Get() : nullptr);
    Element* hoverHandler = NearestOf(pointer.Hovered.Get(), {PointerEventKind::Enter, PointerEventKind::Exit});
    // Compares the handling elements, not the hit ones: moving between two children of one hover
    // handler sends neither `Exit` nor `Enter`.
    if (ElementHandle(hoverHandler) != pointer.HoverHandler) {
        PointerEvent event = EventOf(pointer);
        Send(pointer.HoverHandler.Get(), PointerEventKind::Exit, event);
        pointer.HoverHandler = hoverHandler;
        Send(hoverHandler, PointerEventKind::Enter, event);
    }
    if (!pointer.Pressing || pointer.Button != PointerButton::Left) return;
    // The first `Drag` carries the whole way since the press, so that the deltas add up to the
    // full movement. With a threshold of 5 and a press at (10, 10), a move to (13, 10) sends
    // nothing, a move to (16, 10) sends `BeginDrag` and `Drag` with (6, 0), and a further move to
    // (18, 10) sends (2, 0).
    if (!pointer.Dragging && pointer.DragHandler && glm::distance(position, pointer.PressPosition) >= DragThreshold) {
        pointer.Dragging = true;
        PointerEvent event = EventOf(pointer);
        event.Delta = position - pointer.PressPosition;
        Send(pointer.DragHandler.Get(), PointerEventKind::BeginDrag, event);
        Send(pointer.DragHandler.Get(), PointerEventKind::Drag, event);
    } else if (pointer.Dragging && delta != Vec2(0)) {
        PointerEvent event = EventOf(pointer);
        event.Delta = delta;
        Send(pointer.DragHandler.Get(), PointerEventKind::Drag, event);
    }
}

// Uses `Hovered` as the last `Move` left it and makes no hit test of its own.
void EventSystem::Press(Pointer& pointer, PointerButton button, double now) {
    (void)now;
    pointer.Pressing = true;
    pointer.Dragging = false;
    pointer.Button = button;
    pointer.PressPosition = pointer.Position;
    Element* hit = pointer.Hovered.Get();
    pointer.PressHit = hit;
    pointer.PressOnUi = hit != nullptr;
    if (&pointer == &_mouse && hit) _mouseCaptured = true;
    // A press on the focused element or inside it keeps the focus; one elsewhere, or on nothing,
    // clears it. The exception is an active, focused input field with `HoldsFocus`. Clearing comes
    // before the `Press` handler is sent, so that handler can set a new focus without losing it
    // here.
    if (Element* focused = _focused.Get(); focused && !(hit && (hit == focused || hit->IsDescendantOf(*focused)))) {
        // Another field that the press lands on takes the keyboard through its own press.
        const InputField* field = focused->Get<InputField>();
        if (!field || !field->HoldsFocus || !field->IsFocused() || !focused->IsActive()) Focus(nullptr);
    }
    const bool left = button == PointerButton::Left;
    // All receivers are settled before the `Press` handler runs, as it may change the tree. The
    // middle button gets neither a click nor a drag handler, so it yields just press and release.
    pointer.PressHandler = Nearest(hit, PointerEventKind::Press);
    pointer.ClickHandler = left ? NearestOf(hit, {PointerEventKind::Click, PointerEventKind::DoubleClick})
                           : button == PointerButton::Right ? Nearest(hit, PointerEventKind::RightClick)
                                                            : nullptr;
    pointer.DragHandler =
        left ? NearestOf(hit, {PointerEventKind::BeginDrag, PointerEventKind::Drag, PointerEventKind::EndDrag})
             : nullptr;
    PointerEvent event = EventOf(pointer);
    Send(pointer.PressHandler.Get(), PointerEventKind::Press, event);
}

void EventSystem::Release(Pointer& pointer, PointerButton button, double now, bool cancelled) {
    // Ignores a release without a press, and one of another button than the one the pointer
    // currently holds.
    if (!pointer.Pressing || pointer.Button != button) return;
    pointer.Pressing = false;
    PointerEvent event = EventOf(pointer);
    // The element that took the press also gets the release, wherever the pointer is by then.
    // Without such an element, or when it is gone, the search starts from what the press hit.
    Element* releaseHandler =
        pointer.PressHandler ? pointer.PressHandler.Get() : Nearest(pointer.PressHit.Get(), PointerEventKind::Release);
    Send(releaseHandler, PointerEventKind::Release, event);
    if (pointer.Dragging) {
        pointer.Dragging = false;
        const ElementHandle dragged = pointer.DragHandler;
        Send(dragged.Get(), PointerEventKind::EndDrag, event);
        if (cancelled) return;
        // Hit-tests again after `EndDrag`, whose handler may have moved things, and leaves out the
        // dragged element so that it cannot receive its own drop.
        if (Element* drop = Nearest(Raycast(pointer.Position, dragged.Get()), PointerEventKind::Drop)) {
            event.Dragged = dragged;
            Send(drop, PointerEventKind::Drop, event);
        }
        // A press that became a drag ends here and never counts as a click.
        return;
    }
    Element* clicked = pointer.ClickHandler.Get();
    if (!clicked || cancelled) return;
    const bool left = button == PointerButton::Left;
    // A click needs the pointer to be over the same handler as at the press. Sliding off a button
    // cancels it, while sliding to another child of that button does not.
    const Element* under =
        left ? NearestOf(pointer.Hovered.Get(), {PointerEventKind::Click, PointerEventKind::DoubleClick})
             : Nearest(pointer.Hovered.Get(), PointerEventKind::RightClick);
    if (under != clicked) return;
    if (!left) return Send(clicked, PointerEventKind::RightClick, event);
    // The time runs from the previous click, not from the first of the series. With the default
    // 0.35 s, clicks on one element at 1.00, 1.30 and 1.60 s count 1, 2 and 3, and `DoubleClick`
    // follows the second alone.
    const bool again = pointer.LastClicked == ElementHandle(clicked) && now - pointer.LastClickAt <= DoubleClickTime;
    pointer.ClickCount = again ? pointer.ClickCount + 1 : 1;
    pointer.LastClickAt = now;
    pointer.LastClicked = clicked;
    event.ClickCount = pointer.ClickCount;
    // The `Click` handler may destroy its element, so the double click is sent through a handle
    // that is checked again.
    const ElementHandle keep(clicked);
    Send(clicked, PointerEventKind::Click, event);
    if (pointer.ClickCount == 2 && keep) Send(keep.Get(), PointerEventKind::DoubleClick, event);
}

// `until` is an index into the frame's events. With a key at index 0 and a press at index 1, the
// old field handles the key before the press moves the focus. `KeysTaken` advances even when no
// field is focused, so a field focused later does not receive keys typed before it.
void EventSystem::HandOverKeys(InputSystem& input, size_t until) {
    if (until <= input.KeysTaken) return;
    if (Element* focused = _focused.Get()) {
        if (InputField* field = focused->Get<InputField>(); field && field->IsFocused())
            field->HandleKeys(input, until);
    }
    input.KeysTaken = until;
}

// Used for a lifted finger, which no longer hovers over anything; without the `Exit` its last
// element would stay in its hover state.
void EventSystem::Leave(Pointer& pointer) {
    PointerEvent event = EventOf(pointer);
    Send(pointer.HoverHandler.Get(), PointerEventKind::Exit, event);
    pointer.HoverHandler = {};
    pointer.Hovered = {};
}

// A position of exactly (0, 0) counts as not given and becomes the centre of the target. `Target`
// is always overwritten, and the result says that a handler was found, not what it did.
bool EventSystem::Play(Element& target, PointerEventKind kind, PointerEvent event) {
    Element* handler = Nearest(&target, kind);
    if (!handler) return false;
    event.Target = &target;
    if (event.Position == Vec2(0)) event.Position = target.ScreenRect().Center();
    Send(handler, kind, event);
    return true;
}

// Touches no pointer state, so it neither hit-tests nor counts towards a double click. Each step
// searches upward by itself, and the sequence stops once a handler has destroyed the target.
void EventSystem::Click(Element& target) {
    const ElementHandle keep(target);
    for (const PointerEventKind kind : {PointerEventKind::Press, PointerEventKind::Release, PointerEventKind::Click}) {
        if (!keep) return;
        PointerEvent event;
        event.ClickCount = 1;
        Play(*keep, kind, event);
    }
}

// Null clears the focus, and focusing the element that already has it does nothing. The new focus
// is stored before `Blur` runs, so that handler sees it in `Focused()` and may call `Focus`
// itself. The handler is copied first, as it may destroy its own element.
void EventSystem::Focus(Element* element) {
    if (ElementHandle(element) == _focused) return;
    const ElementHandle old = std::exchange(_focused, ElementHandle(element));
    if (Element* blurred = old.Get(); blurred && blurred->Handlers() && blurred->Handlers()->Blur) {
        const auto blur = blurred->Handlers()->Blur;
        RunGuarded("canvas blur", blur);
    }
}

}  // namespace zq
