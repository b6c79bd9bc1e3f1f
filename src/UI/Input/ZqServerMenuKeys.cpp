#include "UI/Input/ZqServerMenuKeys.h"

#include <algorithm>

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Tables/ZqTables.h"
#include "Platform/Settings.h"
#include "UI/Input/ZqInput.h"

namespace zq {

Key ZqServerMenuKeys::Current() {
    if (!_current) _current = Load(Pref, Default);
    return *_current;
}

Key ZqServerMenuKeys::BugCurrent() {
    if (!_bug) {
        Key bug = Load(BugPref, BugDefault);
        // The two keys never share one: the bug-report key gives way, to Insert or, when that is taken, to none.
        if (bug == Current()) bug = Current() == BugDefault ? Key::None : BugDefault;
        _bug = bug;
    }
    return *_bug;
}

bool ZqServerMenuKeys::Set(Key key) {
    return Store(key, BugCurrent(), Pref, _current);
}

bool ZqServerMenuKeys::SetBug(Key key) {
    return Store(key, Current(), BugPref, _bug);
}

std::string ZqServerMenuKeys::Name(Key key) {
    try {
        if (CanvasSystem::Exists()) {
            if (const InputSystem* keyboard = CanvasSystem::Current().Input()) {
                std::string shown = keyboard->DisplayName(key);
                if (!shown.empty()) return shown;
            }
        }
    } catch (const std::exception&) {
        // The key's own name follows.
    }
    return std::string(KeyName(key));
}

std::optional<std::string> ZqServerMenuKeys::Taken(Key key, const KeyMaps& maps, Key other) {
    if (key == Key::None) return "none";
    if (key == other) return "port key";
    if (std::ranges::find(HardCoded, key) != HardCoded.end()) return "hard-coded";
    for (const ZqKeyMap& map : maps) {
        for (const auto& [action, binding] : map.All()) {
            // The modifier plays no part: a key bound only with Ctrl still belongs to the game.
            if (binding.Bound() && ZqInput::ToKey(binding.Key) == key) return std::string(ZqKeyMap::ActionName(action));
        }
    }
    return std::nullopt;
}

Key ZqServerMenuKeys::Load(std::string_view pref, Key fallback) {
    try {
        const std::optional<Key> key = ParseKeyName(Settings::Current().GetString(pref, ""));
        if (key && !Taken(*key, Maps(), Key::None)) return *key;
    } catch (const std::exception&) {
        // An unreadable choice counts as none.
    }
    return fallback;
}

bool ZqServerMenuKeys::Store(Key key, Key other, std::string_view pref, std::optional<Key>& field) {
    if (Taken(key, Maps(), other)) return false;
    field = key;
    try {
        Settings& store = Settings::Current();
        store.SetString(pref, KeyName(key));
        store.Flush();
    } catch (const std::exception&) {
        // The key holds for this run all the same.
    }
    return true;
}

const ZqServerMenuKeys::KeyMaps& ZqServerMenuKeys::Maps() {
    if (!_maps) _maps = KeyMaps{ZqKeyMap::Load(ZqTables::DataDir(), 0), ZqKeyMap::Load(ZqTables::DataDir(), 1)};
    return *_maps;
}

void ZqServerMenuKeys::Reset(std::optional<KeyMaps> maps) {
    _current.reset();
    _bug.reset();
    _maps = std::move(maps);
}

}  // namespace zq
