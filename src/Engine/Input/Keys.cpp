/*
 * Gives keys stable text names and turns such names back into keys. Both directions read one array
 * of strings, indexed by the key's number and filled on first use. An empty string there marks a
 * key without a name, which reads as "None". Matching is exact, case included.
 */
#include "Engine/Input/Keys.h"

#include <array>
#include <string>

namespace zq {
namespace {

struct NamedKey {
    Key Code;
    std::string_view Name;
};

// The names that no counting loop in `Names` can make. A new key of that sort needs a row here, or
// `KeyName` gives "None" for it and `ParseKeyName` can't find it.
constexpr NamedKey Named[] = {
    {Key::Space, "Space"},
    {Key::Return, "Enter"},
    {Key::Tab, "Tab"},
    {Key::Grave, "Backquote"},
    {Key::Apostrophe, "Quote"},
    {Key::Semicolon, "Semicolon"},
    {Key::Comma, "Comma"},
    {Key::Period, "Period"},
    {Key::Slash, "Slash"},
    {Key::Backslash, "Backslash"},
    {Key::LeftBracket, "LeftBracket"},
    {Key::RightBracket, "RightBracket"},
    {Key::Minus, "Minus"},
    {Key::Equals, "Equals"},
    {Key::LeftShift, "LeftShift"},
    {Key::RightShift, "RightShift"},
    {Key::LeftAlt, "LeftAlt"},
    {Key::RightAlt, "RightAlt"},
    {Key::LeftCtrl, "LeftCtrl"},
    {Key::RightCtrl, "RightCtrl"},
    {Key::LeftMeta, "LeftMeta"},
    {Key::RightMeta, "RightMeta"},
    {Key::ContextMenu, "ContextMenu"},
    {Key::Escape, "Escape"},
    {Key::Left, "LeftArrow"},
    {Key::Right, "RightArrow"},
    {Key::Up, "UpArrow"},
    {Key::Down, "DownArrow"},
    {Key::Backspace, "Backspace"},
    {Key::PageDown, "PageDown"},
    {Key::PageUp, "PageUp"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::Insert, "Insert"},
    {Key::Delete, "Delete"},
    {Key::CapsLock, "CapsLock"},
    {Key::NumLock, "NumLock"},
    {Key::PrintScreen, "PrintScreen"},
    {Key::ScrollLock, "ScrollLock"},
    {Key::Pause, "Pause"},
    {Key::PadEnter, "NumpadEnter"},
    {Key::PadDivide, "NumpadDivide"},
    {Key::PadMultiply, "NumpadMultiply"},
    {Key::PadPlus, "NumpadPlus"},
    {Key::PadMinus, "NumpadMinus"},
    {Key::PadPeriod, "NumpadPeriod"},
    {Key::PadEquals, "NumpadEquals"},
    {Key::MediaPlayPause, "MediaPlayPause"},
    {Key::MediaRewind, "MediaRewind"},
    {Key::MediaForward, "MediaForward"},
    {Key::Back, "Back"},
};

// Built once: the letters, digits, keypad digits and function keys, then the table above.
const std::array<std::string, KeyCount>& Names() {
    // A static local is initialised once, on the first call, even when several threads make it.
    // The strings are not changed afterwards, so views into them stay valid.
    static const std::array<std::string, KeyCount> names = [] {
        std::array<std::string, KeyCount> all;
        // Counts on A to Z being consecutive in `Key`, as the loops below count on their own runs.
        for (int i = 0; i < 26; ++i)
            all[size_t(Key::A) + size_t(i)] = std::string(1, char('A' + i));
        for (int i = 0; i < 9; ++i)
            all[size_t(Key::Digit1) + size_t(i)] = "Digit" + std::to_string(i + 1);
        // Set apart because the loop above covers 1 to 9 only; the keypad's 0 is handled the same
        // way.
        all[size_t(Key::Digit0)] = "Digit0";
        for (int i = 0; i < 9; ++i)
            all[size_t(Key::Pad1) + size_t(i)] = "Numpad" + std::to_string(i + 1);
        all[size_t(Key::Pad0)] = "Numpad0";
        for (int i = 0; i < 12; ++i)
            all[size_t(Key::F1) + size_t(i)] = "F" + std::to_string(i + 1);
        // F13 starts a run of its own: i = 0 gives "F13" and i = 11 gives "F24".
        for (int i = 0; i < 12; ++i)
            all[size_t(Key::F13) + size_t(i)] = "F" + std::to_string(i + 13);
        for (const NamedKey& key : Named)
            all[size_t(key.Code)] = std::string(key.Name);
        return all;
    }();
    return names;
}

}  // namespace

std::string_view KeyName(Key key) {
    const size_t index = size_t(key);
    // The range check comes first, so a number outside the enum never indexes the array.
    if (index >= KeyCount || Names()[index].empty()) return "None";
    return Names()[index];
}

std::optional<Key> ParseKeyName(std::string_view name) {
    // Needs its own branch, as the search below passes over keys without a name.
    if (name == "None") return Key::None;
    for (size_t index = 0; index < KeyCount; ++index) {
        // Without the check for empty, an empty `name` would match the first unnamed key instead
        // of giving none.
        if (!Names()[index].empty() && Names()[index] == name) return Key(index);
    }
    return std::nullopt;
}

}  // namespace zq
