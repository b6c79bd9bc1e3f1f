/*
 * Runs a text field on top of a label: it holds the characters, a caret and an anchor, and turns
 * pointer and key events into edits of them. The text is kept as UTF-32, so that caret positions
 * are plain indexes, with a UTF-8 copy for the label and the signals. The selection is whatever
 * lies between anchor and caret, in either order. Pointer handlers and the tick set up in the
 * constructor lead to `SetCaret` and `HandleKeys`, and `Refresh` then brings label, placeholder,
 * caret and selection marks in line with the state. Code that edits the characters must renew the
 * UTF-8 copy before `Refresh` or a signal uses it.
 */
#include "Engine/Canvas/InputField.h"

#include <cmath>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"

namespace zq {
namespace {

// Places a child of `parent` with its bottom-left corner at a point of the parent's own space.
void PlaceIn(Element& child, const Element& parent, Vec2 bottomLeft, Vec2 size) {
    // With anchors and pivot at the bottom left, the position counts from the parent's corner, not
    // from its origin. In a parent whose corner is at (-50, -10), the point (-30, -10) becomes the
    // position (20, 0).
    child.SetLayout({.AnchorMin = {0, 0},
                     .AnchorMax = {0, 0},
                     .Pivot = {0, 0},
                     .Position = bottomLeft - parent.LocalRect().Min(),
                     .SizeDelta = size});
}

}  // namespace

// Remembers where the text element stands at this moment; sideways scrolling is later added to
// that position, so the layout should be set before the field is made.
InputField::InputField(Element& element, Element& text, Element* placeholder)
    : _element(element), _text(text), _placeholder(placeholder), _textPosition(text.Layout().Position) {
    if (!text.As<Label>()) text.Show<Label>();
    element.HitTarget = true;
    element.SetClips(true);
    Element& caret = text.Add("Caret");
    caret.Show<CanvasImage>(nullptr, CaretTint);
    caret.SetActive(false);
    _caretMark = caret;
    ElementHandlers& on = element.On();
    on.Press = [this](PointerEvent& event) {
        // Taking the focus puts the caret at the end, so this has to come before the caret is set
        // from the pointer.
        if (!_focused) Activate();
        if (SelectsWhole) return SelectAll();
        const InputSystem* input = CanvasSystem::Current().Input();
        SetCaret(IndexAt(event.Position), input && input->Shift());
    };
    // The anchor stays where the press left it, and the selection grows from there.
    on.Drag = [this](PointerEvent& event) { SetCaret(IndexAt(event.Position), true); };
    on.DoubleClick = [this](PointerEvent&) { SelectAll(); };
    on.Blur = [this] { Deactivate(); };
    on.Tick = [this] {
        // Keys are read by the focused field alone; the others leave them in the frame for whoever
        // reads next.
        if (!_focused) return;
        if (InputSystem* input = CanvasSystem::Current().Input()) HandleKeys(*input);
        // Also for the caret's blink.
        Refresh();
    };
    Refresh();
}

// Null once the text element is gone or shows no label; the callers check for that and fall back.
Label* InputField::TextLabel() const {
    const Element* text = _text.Get();
    return text ? text->As<Label>() : nullptr;
}

bool InputField::Allows(char32_t character, size_t at) const {
    // Line breaks are decided here alone: neither the filter nor `Accept` is asked about them.
    if (character == '\n') return MultiLine;
    if (IsControl(character)) return false;
    switch (Filter) {
        case InputFilter::None: break;
        case InputFilter::Digits:
            if (!IsAsciiDigit(character)) return false;
            break;
        case InputFilter::Integer:
            if (!IsAsciiDigit(character) && !(character == '-' && at == 0)) return false;
            break;
        case InputFilter::Decimal:
            if (character == '.' || character == ',') {
                // Point and comma count as the same separator, so "1.5" takes no further comma.
                if (_characters.find_first_of(U".,") != std::u32string::npos) return false;
            } else if (!IsAsciiDigit(character) && !(character == '-' && at == 0)) {
                return false;
            }
            break;
        case InputFilter::Alphanumeric:
            if (!IsAsciiDigit(character) && !IsLetter(character)) return false;
            break;
    }
    return !Accept || Accept(character, _characters, at);
}

void InputField::SetText(std::string_view text, bool notify) {
    const std::u32string old = _characters;
    _characters.clear();
    // `Insert` starts by erasing the selection, so the old indexes must not outlive the text that
    // they pointed into.
    _caret = _anchor = 0;
    Insert(ToUtf32(text));
    _caret = _anchor = _characters.size();
    // Compared after filtering and cutting, so a text that comes out the same tells nobody, though
    // the caret still moves to the end.
    if (_characters == old) return Refresh();
    _utf8 = ToUtf8(_characters);
    Refresh();
    if (notify) Changed.Emit(_utf8);
}

void InputField::Insert(std::u32string_view characters) {
    // The selection goes first, even if none of the new characters gets through; it also frees
    // room under the limit.
    EraseSelection();
    for (const char32_t character : characters) {
        // Replaced before the check, so a carriage return is judged as a line break and a tab as a
        // space rather than as control characters.
        const char32_t shown = character == '\r' ? U'\n' : character == '\t' ? U' ' : character;
        if (!Allows(shown, _caret)) continue;
        if (Limit > 0) {
            // Characters above 0xFFFF take two UTF-16 units. With a limit of 5 and 4 units used,
            // such a character would make 6 and ends the insertion; what follows is dropped too,
            // whereas a filtered character is just skipped.
            const size_t units = Utf16Length(ToUtf8(_characters)) + (shown > 0xFFFF ? 2 : 1);
            if (units > Limit) break;
        }
        _characters.insert(_caret++, 1, shown);
    }
    _anchor = _caret;
    _utf8 = ToUtf8(_characters);
}

// Tells whether there was a selection, so that Backspace and Delete know whether a single
// character is still to be removed.
bool InputField::EraseSelection() {
    if (!HasSelection()) return false;
    const size_t from = std::min(_caret, _anchor);
    _characters.erase(from, std::max(_caret, _anchor) - from);
    _caret = _anchor = from;
    _utf8 = ToUtf8(_characters);
    return true;
}

void InputField::Activate() {
    if (_focused) return;
    // Set before the focus moves, so that a call coming back in from there returns at once.
    _focused = true;
    _cancelled = false;
    _atFocus = _utf8;
    CanvasSystem& canvases = CanvasSystem::Current();
    // Starts the blink anew, with the caret visible.
    _focusedAt = canvases.Now();
    canvases.Events().Focus(&_element);
    if (InputSystem* input = canvases.Input()) input->SetTextInput(true);
    _caret = _anchor = _characters.size();
    if (SelectsWhole) _anchor = 0;
    Refresh();
}

void InputField::ActivateAfter(InputSystem& input, size_t cause) {
    if (_focused) return;
    Activate();
    // What came before the key was the game's; what was read already is not read twice.
    input.KeysTaken = std::max(input.KeysTaken, cause + 1);
    HandleKeys(input);
}

void InputField::Deactivate() {
    if (!_focused) return;
    // Cleared before the focus is given up: should that raise `Blur`, the nested call returns at
    // the top and `EditEnded` is told once.
    _focused = false;
    CanvasSystem& canvases = CanvasSystem::Current();
    // When another element has taken the focus already, it must keep it.
    if (canvases.Events().Focused() == &_element) canvases.Events().Focus(nullptr);
    if (InputSystem* input = canvases.Input()) input->SetTextInput(false);
    _anchor = _caret;
    Refresh();
    EditEnded.Emit(_utf8);
}

void InputField::SetCaret(size_t index, bool extendSelection) {
    // Callers may pass an index past the end, as the Right key does.
    _caret = std::min(index, _characters.size());
    if (!extendSelection) _anchor = _caret;
    // Restarts the blink, so that the caret is visible right after each move.
    _focusedAt = CanvasSystem::Current().Now();
    Refresh();
}

void InputField::SelectAll() {
    _anchor = 0;
    _caret = _characters.size();
    Refresh();
}

std::string InputField::SelectedText() const {
    if (Mask != 0 || !HasSelection()) return {};
    const size_t from = std::min(_caret, _anchor);
    return ToUtf8(std::u32string_view(_characters).substr(from, std::max(_caret, _anchor) - from));
}

// Applies the events in order and notes what they lead to; signals for the edits and the end of
// editing wait until the loop is done. Listeners therefore hear `Changed` first, then `Submitted`,
// then `EditEnded`.
void InputField::HandleKeys(InputSystem& input, size_t until) {
    const std::u32string before = _characters;
    bool ended = false;
    bool submitted = false;
    bool cancelled = false;
    const std::span<const InputEvent> all = input.FrameEvents();
    const size_t end = std::min(until, all.size());
    const size_t from = std::min(input.KeysTaken, end);
    // Moved on before any event is handled, so that nothing called from here reads the same keys
    // again. With 2 of 6 events taken and `until` at 4, this call reads events 2 and 3 and leaves
    // 4 and 5.
    input.KeysTaken = end;
    for (size_t at = from; at < end; ++at) {
        const InputEvent& event = all[at];
        // The modifiers as they were at this key: a chord tapped within one frame is up again by the time it is read.
        const bool shift = input.ShiftAt(at);
        const bool ctrl = input.CtrlAt(at);
        if (event.Type == InputEvent::Text) {
            // Text that arrives with Ctrl held belongs to a shortcut and is not typed.
            if (!ReadOnly && !ctrl) Insert(ToUtf32(event.Typed));
            continue;
        }
        if (event.Type != InputEvent::KeyDown) continue;
        const Key key = event.Code;
        switch (key) {
            case Key::Left:
                // Without Shift, an arrow first collapses the selection to the end on its side
                // instead of stepping from the caret.
                if (HasSelection() && !shift) {
                    SetCaret(std::min(_caret, _anchor));
                } else if (_caret > 0) {
                    SetCaret(_caret - 1, shift);
                }
                break;
            case Key::Right:
                if (HasSelection() && !shift) {
                    SetCaret(std::max(_caret, _anchor));
                } else {
                    SetCaret(_caret + 1, shift);
                }
                break;
            case Key::Up:
            case Key::Down:
                if (MultiLine) SetCaret(LineStep(key == Key::Up ? -1 : 1), shift);
                break;
            case Key::Home: SetCaret(0, shift); break;
            case Key::End: SetCaret(_characters.size(), shift); break;
            case Key::Backspace:
                if (ReadOnly) break;
                if (!EraseSelection() && _caret > 0) {
                    _characters.erase(--_caret, 1);
                    _anchor = _caret;
                }
                break;
            case Key::Delete:
                if (ReadOnly) break;
                if (!EraseSelection() && _caret < _characters.size()) _characters.erase(_caret, 1);
                break;
            case Key::A:
                if (ctrl) SelectAll();
                break;
            case Key::C:
            case Key::X:
                if (!ctrl || Mask != 0 || !HasSelection()) break;
                input.SetClipboard(SelectedText());
                // In a read-only field, cutting comes down to copying.
                if (key == Key::X && !ReadOnly) EraseSelection();
                break;
            case Key::V:
                // Pasted text passes the same filter and limit as typed text.
                if (ctrl && !ReadOnly) Insert(ToUtf32(input.Clipboard()));
                break;
            case Key::Return:
            case Key::PadEnter:
                if (MultiLine && !ReadOnly) {
                    Insert(U"\n");
                } else {
                    // A read-only field of several lines ends editing here without being
                    // submitted.
                    submitted = !MultiLine;
                    ended = true;
                }
                break;
            case Key::Escape: ended = cancelled = true; break;
            default: break;
        }
    }
    // Backspace and Delete change the characters alone, so the UTF-8 copy is renewed before it is
    // shown or sent.
    _utf8 = ToUtf8(_characters);
    // One signal for the whole batch; a character typed and erased again within it gives none.
    if (_characters != before) {
        Refresh();
        Changed.Emit(_utf8);
    }
    if (submitted) Submitted.Emit(_utf8);
    if (ended) {
        // Set before `Deactivate`, whose `EditEnded` listeners may ask whether the editing was
        // cancelled.
        _cancelled = cancelled;
        Deactivate();
    }
}

size_t InputField::LineStep(int lines) const {
    const Label* label = TextLabel();
    if (!label) return _caret;
    const TextLayoutResult layout = label->Fit();
    // A negative line marks a stop without a place in the layout; there is no x to start from
    // then.
    if (_caret >= layout.Carets.size() || layout.Carets[_caret].Line < 0) return _caret;
    const TextCaret& from = layout.Carets[_caret];
    const int wanted = from.Line + lines;
    // The stop on the wanted line nearest to the caret's x; none above the first or below the last line.
    size_t best = _caret;
    float bestDistance = INFINITY;
    for (size_t i = 0; i < layout.Carets.size(); ++i) {
        if (layout.Carets[i].Line != wanted) continue;
        const float distance = std::abs(layout.Carets[i].Bottom.x - from.Bottom.x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return std::min(best, _characters.size());
}

size_t InputField::IndexAt(Vec2 pixels) const {
    const Label* label = TextLabel();
    if (!label) return _characters.size();
    const Element& text = *label->Owner();
    const Vec2 local = text.ScreenToLocal(pixels);
    const TextLayoutResult layout = label->Fit();
    size_t best = _characters.size();
    float bestScore = INFINITY;
    for (size_t i = 0; i < layout.Carets.size(); ++i) {
        const TextCaret& caret = layout.Carets[i];
        if (caret.Line < 0) continue;
        // Zero while the point is within the height of the caret's line, otherwise the gap to its
        // nearer edge.
        const float dy = local.y < caret.Bottom.y                  ? caret.Bottom.y - local.y
                         : local.y > caret.Bottom.y + caret.Height ? local.y - caret.Bottom.y - caret.Height
                                                                   : 0;
        // The weight makes the line count before the place in it: a stop 300 units aside on the
        // pointer's own line scores 300, one straight above but 2 units off scores 2000.
        const float score = dy * 1000 + std::abs(local.x - caret.Bottom.x);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return std::min(best, _characters.size());
}

void InputField::Refresh() {
    Label* label = TextLabel();
    if (!label) return;
    Element& text = *label->Owner();
    // The mask is repeated once for each character, so that caret indexes fit the masked text as
    // well.
    label->SetText(Mask != 0 ? ToUtf8(std::u32string(_characters.size(), Mask)) : _utf8);
    if (Element* placeholder = _placeholder.Get()) placeholder->SetActive(_characters.empty());
    Element* caret = _caretMark.Get();
    // The marks are kept and reused: all are hidden here, and those needed are shown again below.
    for (const ElementHandle& mark : _selectionMarks) {
        if (Element* shown = mark.Get()) shown->SetActive(false);
    }
    if (!_focused || !caret) {
        if (caret) caret->SetActive(false);
        return;
    }
    const TextLayoutResult layout = label->Fit();
    if (_caret >= layout.Carets.size()) return;
    const TextCaret at = layout.Carets[_caret];
    // A one-line text longer than the field moves sideways to keep the caret in sight. A field that has not been
    // laid out yet has no width to measure against: it waits for the layout, or every text would scroll away.
    if (const Rect field = _element.LocalRect(); !MultiLine && field.Width > 0) {
        const Vec2 caretOnField = _element.ScreenToLocal(text.ToScreen().Apply(at.Bottom));
        // Keeps two units of margin. In a field that ends at 100, a caret at 130 moves the text by
        // -32 and lands on 98.
        if (caretOnField.x > field.Max().x - 2) _scroll -= caretOnField.x - (field.Max().x - 2);
        // Moves back to the right until the caret is two units inside, but not past the text's own
        // position: at a scroll of -50, a caret 10 units left of the field gives -38.
        if (caretOnField.x < field.X + 2 && _scroll < 0)
            _scroll = std::min(0.0f, _scroll + field.X + 2 - caretOnField.x);
        text.SetPosition(_textPosition + Vec2(_scroll, 0));
    }
    // Visible in the first half of each second: 3.2 seconds after the last move gives 0.2 and
    // shows it, 3.7 gives 0.7 and hides it.
    const double blink = std::fmod(CanvasSystem::Current().Now() - _focusedAt, 1.0);
    caret->SetActive(blink < 0.5);
    // The tint can be changed at any time without a call, so it is applied anew on each refresh.
    caret->As<CanvasImage>()->SetTint(CaretTint);
    // A twelfth of the font size but at least one unit, so a size of 24 gives a caret 2 wide.
    PlaceIn(*caret, text, at.Bottom, {std::max(1.0f, label->Style().Size / 12), at.Height});
    if (!HasSelection()) return;
    // One mark a line of the selection.
    const size_t from = std::min(_caret, _anchor);
    const size_t to = std::max(_caret, _anchor);
    size_t used = 0;
    for (size_t begin = from; begin < to && begin < layout.Carets.size();) {
        size_t end = begin;
        // Goes on to the last stop that is on the same line and within the selection. For a
        // selection from 2 to 9 with a new line starting at stop 6, the marks span 2 to 5 and 6 to
        // 9.
        while (end + 1 <= to && end + 1 < layout.Carets.size() &&
               layout.Carets[end + 1].Line == layout.Carets[begin].Line) {
            ++end;
        }
        const TextCaret& first = layout.Carets[begin];
        const TextCaret& last = layout.Carets[end];
        if (used == _selectionMarks.size()) {
            Element& mark = text.Add("Selection");
            mark.Show<CanvasImage>(nullptr, SelectionTint);
            _selectionMarks.emplace_back(mark);
        }
        if (Element* mark = _selectionMarks[used++].Get()) {
            mark->SetActive(true);
            mark->As<CanvasImage>()->SetTint(SelectionTint);
            PlaceIn(*mark, text, first.Bottom, {std::max(0.0f, last.Bottom.x - first.Bottom.x), first.Height});
        }
        begin = end + 1;
    }
}

}  // namespace zq
