#pragma once

#include <array>
#include <optional>
#include <string>

#include "Engine/Input/Keys.h"
#include "Game/Keys/ZqKeyMap.h"

namespace zq {

/// The two hot keys that live outside the game's key map: the one that opens the server menu and the one that
/// opens the bug report. Each is a single key without a modifier, kept in the saved settings and accepted only when
/// the game does not use it already. Process-wide and main thread only: each key is read once and then kept.
class ZqServerMenuKeys {
public:
    static constexpr Key Default = Key::Home;
    static constexpr Key BugDefault = Key::Insert;
    static constexpr std::string_view Pref = "zq.servermenu.key";
    static constexpr std::string_view BugPref = "zq.bugreport.key";

    /// The keys that can never be chosen.
    static constexpr std::array<Key, 40> HardCoded = {
        Key::Escape,   Key::Return,   Key::PadEnter,  Key::Tab,        Key::Space,    Key::PrintScreen, Key::Apostrophe,
        Key::Grave,    Key::Digit0,   Key::Digit1,    Key::Digit2,     Key::Digit3,   Key::Digit4,      Key::Digit5,
        Key::Digit6,   Key::Digit7,   Key::Digit8,    Key::Digit9,     Key::F1,       Key::F2,          Key::F3,
        Key::F4,       Key::F5,       Key::F6,        Key::F7,         Key::F8,       Key::F9,          Key::F10,
        Key::F11,      Key::F12,      Key::LeftShift, Key::RightShift, Key::LeftCtrl, Key::RightCtrl,   Key::LeftAlt,
        Key::RightAlt, Key::LeftMeta, Key::RightMeta, Key::CapsLock,   Key::NumLock,
    };

    using KeyMaps = std::array<ZqKeyMap, 2>;

    static Key Current();
    /// None when there is no bug-report key.
    static Key BugCurrent();
    /// Makes the key the server-menu key; false, with nothing changed, when the game uses it.
    static bool Set(Key key);
    static bool SetBug(Key key);

    /// The layout's name of the key when the keyboard gives one, else the key's own name.
    static std::string Name(Key key);
    /// Why the key cannot be chosen, or none when it is free.
    static std::optional<std::string> Taken(Key key, const KeyMaps& maps, Key other);

    static Key Load(std::string_view pref, Key fallback);
    static bool Store(Key key, Key other, std::string_view pref, std::optional<Key>& field);
    /// The key maps of both key modes, read from the data folder on first use.
    static const KeyMaps& Maps();

    /// Forgets the kept keys, and uses these maps instead of the data folder's; for tests.
    static void Reset(std::optional<KeyMaps> maps = std::nullopt);

private:
    static inline std::optional<Key> _current;
    static inline std::optional<Key> _bug;
    static inline std::optional<KeyMaps> _maps;
};

}  // namespace zq
