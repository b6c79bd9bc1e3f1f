#include "Engine/Input/Keys.h"

#include <array>
#include <string>

namespace zq {
namespace {

struct NamedKey {
    Key Code;
    std::string_view Name;
};

constexpr NamedKey Named[] = {
    {Key::Return, "Enter"},
    {Key::Escape, "Esc"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Space, "Space"},
    {Key::Minus, "-"},
    {Key::Equals, "="},
    {Key::LeftBracket, "["},
    {Key::RightBracket, "]"},
    {Key::Backslash, "\\"},
    {Key::Semicolon, ";"},
    {Key::Apostrophe, "'"},
    {Key::Grave, "`"},
    {Key::Comma, ","},
    {Key::Period, "."},
    {Key::Slash, "/"},
    {Key::CapsLock, "Caps Lock"},
    {Key::PrintScreen, "Print Screen"},
    {Key::ScrollLock, "Scroll Lock"},
    {Key::Pause, "Pause"},
    {Key::Insert, "Insert"},
    {Key::Home, "Home"},
    {Key::PageUp, "Page Up"},
    {Key::Delete, "Delete"},
    {Key::End, "End"},
    {Key::PageDown, "Page Down"},
    {Key::Right, "Right"},
    {Key::Left, "Left"},
    {Key::Down, "Down"},
    {Key::Up, "Up"},
    {Key::NumLock, "Num Lock"},
    {Key::PadDivide, "Num /"},
    {Key::PadMultiply, "Num *"},
    {Key::PadMinus, "Num -"},
    {Key::PadPlus, "Num +"},
    {Key::PadEnter, "Num Enter"},
    {Key::PadPeriod, "Num ."},
    {Key::LeftCtrl, "Left Ctrl"},
    {Key::LeftShift, "Left Shift"},
    {Key::LeftAlt, "Left Alt"},
    {Key::LeftMeta, "Left Win"},
    {Key::RightCtrl, "Right Ctrl"},
    {Key::RightShift, "Right Shift"},
    {Key::RightAlt, "Right Alt"},
    {Key::RightMeta, "Right Win"},
    {Key::Back, "Back"},
};

// Built once: "A".."Z", "0".."9", "F1".."F12", "Num 0".."Num 9" and the table above.
const std::array<std::string, KeyCount>& Names() {
    static const std::array<std::string, KeyCount> names = [] {
        std::array<std::string, KeyCount> all;
        for (int i = 0; i < 26; ++i)
            all[size_t(Key::A) + size_t(i)] = std::string(1, char('A' + i));
        for (int i = 0; i < 9; ++i)
            all[size_t(Key::Digit1) + size_t(i)] = std::string(1, char('1' + i));
        all[size_t(Key::Digit0)] = "0";
        for (int i = 0; i < 12; ++i)
            all[size_t(Key::F1) + size_t(i)] = "F" + std::to_string(i + 1);
        for (int i = 0; i < 9; ++i)
            all[size_t(Key::Pad1) + size_t(i)] = "Num " + std::to_string(i + 1);
        all[size_t(Key::Pad0)] = "Num 0";
        for (const NamedKey& key : Named)
            all[size_t(key.Code)] = std::string(key.Name);
        return all;
    }();
    return names;
}

}  // namespace

std::string_view KeyName(Key key) {
    return size_t(key) < KeyCount ? std::string_view(Names()[size_t(key)]) : "";
}

}  // namespace zq
