#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Core/Color.h"

namespace zq {

class InputSystem;
class Label;

enum class InputFilter : uint8_t {
    None,
    Digits,        ///< 0 to 9
    Integer,       ///< digits and a leading minus
    Decimal,       ///< digits, a leading minus and one point
    Alphanumeric,  ///< letters and digits of any script
};

/// Makes an element a text field over a label of its own: caret, selection with the pointer and the keys,
/// clipboard, placeholder, a limit in UTF-16 units, a mask, filters and read-only. It takes the keyboard while
/// focused; editing ends within the frame in which Enter reads as pressed.
class InputField final : public Behaviour {
public:
    /// After each change by the user, or by `SetText` with notification.
    Signal<const std::string&> Changed;
    /// When it loses the focus, or Enter or Esc ends editing; `Cancelled` tells Esc apart.
    Signal<const std::string&> EditEnded;
    /// Enter in a one-line field.
    Signal<const std::string&> Submitted;
    /// Asked for each character that the filter let through, with the text and the place it would go.
    std::function<bool(char32_t character, const std::u32string& text, size_t at)> Accept;
    /// In UTF-16 units, as the server counts; 0 for none.
    size_t Limit = 0;
    bool MultiLine = false;
    bool ReadOnly = false;
    /// Shown for every character when not 0; such a text cannot be copied.
    char32_t Mask = 0;
    /// A press into the field, and its taking the keyboard, select all of its text rather than place the caret, so
    /// that what is typed replaces it: for a box that offers an amount to be changed.
    bool SelectsWhole = false;
    /// While shown, the field keeps the keyboard when a press lands anywhere but on another field: for a box that
    /// waits for its answer, whose keys must not become the game's because the pointer clicked beside it.
    bool HoldsFocus = false;
    InputFilter Filter = InputFilter::None;
    Color CaretTint = Color::White;
    Color SelectionTint{0.35f, 0.55f, 1, 0.45f};

    /// The text element needs a label; the placeholder is shown while the text is empty.
    InputField(Element& element, Element& text, Element* placeholder = nullptr);

    Element& GetElement() const { return _element; }
    const std::string& Text() const { return _utf8; }
    /// Filtered and cut to the limit like typing. `Changed` is told only with `notify`.
    void SetText(std::string_view text, bool notify = true);
    bool IsFocused() const { return _focused; }
    /// The last editing ended with Esc. The field keeps what was typed; its owner decides what a cancel undoes.
    bool Cancelled() const { return _cancelled; }
    /// The text as it was when the field last took the keyboard.
    const std::string& TextAtFocus() const { return _atFocus; }
    /// Takes the keyboard, asks for the soft keyboard, and puts the caret at the end.
    void Activate();
    /// Takes the keyboard for this frame's event at `cause`, a key that opens the field, and reads at once what was
    /// typed after it in the same frame. Fields read their keys before the game looks at the frame, so a field that
    /// the game opens would otherwise never see what followed the key.
    void ActivateAfter(InputSystem& input, size_t cause);
    void Deactivate();

    /// In characters.
    size_t Caret() const { return _caret; }
    void SetCaret(size_t index, bool extendSelection = false);
    void SelectAll();
    std::string SelectedText() const;
    bool HasSelection() const { return _caret != _anchor; }

    /// Reads this frame's keys that no field has read yet, up to the event at `until`. From the canvas's ticks, and
    /// from its events when a press is about to move the focus; public for tests that drive a field without a frame.
    void HandleKeys(InputSystem& input, size_t until = SIZE_MAX);

private:
    bool Allows(char32_t character, size_t at) const;
    void Insert(std::u32string_view characters);
    bool EraseSelection();
    void Commit();
    void Refresh();
    size_t IndexAt(Vec2 pixels) const;
    /// The character on a line above (negative) or below, under the caret.
    size_t LineStep(int lines) const;
    Label* TextLabel() const;

    Element& _element;
    ElementHandle _text;
    ElementHandle _placeholder;
    ElementHandle _caretMark;
    std::vector<ElementHandle> _selectionMarks;
    Vec2 _textPosition{0};
    float _scroll = 0;
    std::u32string _characters;
    std::string _utf8;
    size_t _caret = 0;
    size_t _anchor = 0;
    bool _focused = false;
    bool _cancelled = false;
    std::string _atFocus;
    double _focusedAt = 0;
};

}  // namespace zq
