/*
 * Turns pointer events on an element into button states and toggle flips. Both classes put their
 * handlers on the element with a captured `this`. A button derives its state from three flags and
 * signals when the result differs from the one last shown. Grouped toggles find one another
 * through one list shared by the whole program, which they join when built and leave when
 * destroyed.
 */
#include "Engine/Canvas/Button.h"

#include <algorithm>

#include "Engine/Canvas/Canvas.h"

namespace zq {
namespace {

// The toggles of each group, so that turning one on turns the others off.
std::vector<std::pair<const ToggleGroup*, Toggle*>>& Members() {
    static std::vector<std::pair<const ToggleGroup*, Toggle*>> members;
    return members;
}

}  // namespace

Button::Button(Element& element) : _element(element) {
    element.HitTarget = true;
    ElementHandlers& on = element.On();
    on.Enter = [this](PointerEvent&) {
        _inside = true;
        Update();
    };
    on.Exit = [this](PointerEvent&) {
        _inside = false;
        Update();
    };
    on.Press = [this](PointerEvent& event) {
        if (event.Button != PointerButton::Left) return;
        _down = true;
        Update();
    };
    on.Release = [this](PointerEvent&) {
        _down = false;
        Update();
    };
    on.Click = [this](PointerEvent&) { Click(); };
}

// Disabled wins over the pointer. A press dragged off the button shows `Normal`, and shows
// `Pressed` again when the pointer returns with the button still down.
ButtonState Button::State() const {
    if (!_interactable) return ButtonState::Disabled;
    if (_down && _inside) return ButtonState::Pressed;
    return _inside ? ButtonState::Hover : ButtonState::Normal;
}

// The pointer flags are kept up even while disabled, so enabling a button under the pointer goes
// straight to `Hover`.
void Button::SetInteractable(bool on) {
    _interactable = on;
    Update();
}

void Button::Click() {
    if (!_interactable) return;
    // A handler may destroy the button; the signal is built to outlive that, and nothing here is touched after.
    Clicked.Emit();
}

void Button::Update() {
    const ButtonState state = State();
    if (state == _shown) return;
    _shown = state;
    StateChanged.Emit(state);
}

Toggle::Toggle(Element& element, Element* checkMark, std::shared_ptr<ToggleGroup> group)
    : _element(element), _checkMark(checkMark), _group(std::move(group)) {
    element.HitTarget = true;
    element.On().Click = [this](PointerEvent&) {
        if (!_interactable) return;
        // In a group that must keep one on, clicking the toggle that is on does nothing.
        // `SetIsOn(false)` from code is not held to this.
        if (_on && _group && !_group->AllowAllOff) return;
        SetIsOn(!_on);
    };
    if (checkMark) checkMark->SetActive(false);
    if (_group) Members().emplace_back(_group.get(), this);
}

// The entry goes before `_group` is released, so the list never keeps a group's address that a new
// group could reuse, nor a toggle that `SetIsOn` would still follow.
Toggle::~Toggle() {
    std::erase_if(Members(), [&](const auto& member) { return member.second == this; });
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (_on == on) return;
    _on = on;
    if (Element* mark = _checkMark.Get()) mark->SetActive(on);
    // All states and check marks are settled before the first signal, so a handler never sees two
    // toggles of the group on through this change. With `notify` off the others still go off, just
    // as quietly.
    std::vector<Toggle*> turnedOff;
    if (on && _group) {
        for (const auto& [group, other] : Members()) {
            if (group != _group.get() || other == this || !other->_on) continue;
            other->_on = false;
            if (Element* mark = other->_checkMark.Get()) mark->SetActive(false);
            turnedOff.push_back(other);
        }
    }
    if (!notify) return;
    // Handlers may destroy toggles, so each is looked up again before it is told.
    for (Toggle* other : turnedOff) {
        if (std::ranges::any_of(Members(), [&](const auto& member) { return member.second == other; })) {
            other->Changed.Emit(false);
        }
    }
    if (std::ranges::any_of(Members(), [&](const auto& member) { return member.second == this; }) || !_group) {
        Changed.Emit(on);
    }
}

}  // namespace zq
