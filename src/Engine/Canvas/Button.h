#pragma once

#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"

namespace zq {

enum class ButtonState : uint8_t { Normal, Hover, Pressed, Disabled };

/// Makes its element a button: it takes hits, tells `Clicked` on a left click and `StateChanged` when the pointer
/// moves over it or presses it, so that a look can swap sprites or tints.
class Button final : public Behaviour {
public:
    Signal<> Clicked;
    Signal<ButtonState> StateChanged;

    explicit Button(Element& element);

    Element& GetElement() const { return _element; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on);
    ButtonState State() const;
    /// As if clicked: nothing when it cannot be used.
    void Click();

private:
    void Update();

    Element& _element;
    ButtonState _shown = ButtonState::Normal;
    bool _inside = false;
    bool _down = false;
    bool _interactable = true;
};

/// A pair or a row of toggles of which at most one is on.
struct ToggleGroup {
    bool AllowAllOff = false;
};

/// Flips its state on a click and shows its check mark while on.
class Toggle final : public Behaviour {
public:
    Signal<bool> Changed;

    /// The check mark is shown while the toggle is on; it may be null.
    Toggle(Element& element, Element* checkMark = nullptr, std::shared_ptr<ToggleGroup> group = nullptr);
    ~Toggle() override;

    bool IsOn() const { return _on; }
    /// With `notify` off, `Changed` stays quiet: for showing a saved value.
    void SetIsOn(bool on, bool notify = true);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    const std::shared_ptr<ToggleGroup>& Group() const { return _group; }

private:
    Element& _element;
    ElementHandle _checkMark;
    std::shared_ptr<ToggleGroup> _group;
    bool _on = false;
    bool _interactable = true;
};

}  // namespace zq
