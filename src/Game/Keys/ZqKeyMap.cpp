/*
 * Turns the text of a key file into one binding per action, and codes back into names. Load reads
 * the file and hands it to Parse, which finds the action by name and leaves the part after the "="
 * to ParseValue. The two name tables, one for modifiers and one for keys, serve both directions,
 * and both are built on first use and then kept.
 */
#include "Game/Keys/ZqKeyMap.h"

#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Services/ZqFs.h"
#include "Game/Tables/Lookup.h"

namespace zq {
namespace {

// clang-format off
constexpr std::array<std::string_view, ActionCount> ActionNames = {
    "INVENTORY", "FORCE_WINDOW", "PARTY_WINDOW", "ANIMUS_WINDOW", "MINIMAP", "OPTION_WINDOW", "GMREQUEST_WINDOW",
    "MACRO_WINDOW", "AVATAR_INFO_WINDOW", "SKILL_WINDOW", "RADAR_WINDOW", "JOURNAL_WINDOW", "GUILD_WINDOW",
    "BUDDY_WINDOW", "POST_WINDOW", "COMBAT_MODE", "MOVE_MODE", "AUTO_ATTACK_MODE", "ATTACK", "FREE_TARGET_MODE",
    "ANIMUS_TARGET", "ANIMUS_ATTACK", "ANIMUS_MOVE", "ITEM_LOOTING", "CHANGE_TARGET_TO_LASTEST", "CANCEL_TARGET",
    "KEYBOARD_MOVE_METHOD", "CAMERA_ROT_LEFT", "CAMERA_ROT_RIGHT", "MOVE_LEFT", "MOVE_UP", "MOVE_RIGHT",
    "MOVE_DOWN", "MOVE_JUMP", "PREV_SEND_MSG", "PREV_WHISPER_CHAR", "QUIT", "LOGOUT", "CHATING_MODE", "SCREENSHOT",
    "AUTO_MOUSE_MODE", "AUTO_TARGET_MODE", "RENDER_SHADOW", "HIDE_UI", "CHANGE_TO_OBSERVER", "CHANGE_OBSERVER_MODE",
    "PLAY_MOVIE", "MOVIE_WIDE_MODE", "MOVIE_CAMERA_MODE", "SKY_CAMERA_MODE", "ZOOM_IN", "ZOOM_OUT",
    "ALL_WINDOW_CLOSE", "HIDE_CHAR_NAME", "SLOT_1", "SLOT_2", "SLOT_3", "SLOT_4", "SLOT_5", "SLOT_6", "SLOT_7",
    "SLOT_8", "SLOT_9", "SLOT_10", "CHANGE_BELT_KEY", "SHOUT_1", "SHOUT_2", "SHOUT_3", "SHOUT_4", "SHOUT_5",
    "SHOUT_6", "SHOUT_7", "SHOUT_8", "SHOUT_9", "SHOUT_10", "SHOUT_ADMIN",
};
// clang-format on

struct NamedKey {
    std::string Name;
    int32_t Code;
};
using KeyNames = std::vector<NamedKey>;

const KeyNames& Modifiers() {
    static const KeyNames modifiers = {{"SHIFT", VkShift}, {"CTRL", VkCtrl}, {"ALT", VkAlt}};
    return modifiers;
}

// Digits and letters can use their character codes because the Windows codes for those keys are
// the same: "7" is 55, while "NUM7" is 96 + 7 = 103.
KeyNames ListKeys() {
    constexpr int32_t VkNumpad0 = 96;
    constexpr int32_t VkF1 = 112;
    KeyNames keys = {
        {"ESC", 27},     {"TAB", 9},       {"LEFT", 37},    {"UP", 38},      {"RIGHT", 39}, {"DOWN", 40},
        {"SPACE", 32},   {"SNAPSHOT", 44}, {"`", 192},      {"-", 189},      {"=", 187},    {"\\", 220},
        {";", 186},      {"'", 222},       {",", 188},      {".", 190},      {"/", 191},    {"INSERT", 45},
        {"DELETE", 46},  {"HOME", 36},     {"END", 35},     {"PGUP", 33},    {"PGDN", 34},  {"NUM(*)", 106},
        {"NUM(+)", 107}, {"NUM(-)", 109},  {"NUM(.)", 110}, {"NUM(/)", 111},
    };
    for (int digit = 0; digit <= 9; ++digit) {
        keys.push_back({ToText(digit), '0' + digit});
        keys.push_back({Format("NUM{0}", digit), VkNumpad0 + digit});
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        keys.push_back({ToText(letter), letter});
    }
    for (int number = 1; number <= 12; ++number) {
        keys.push_back({Format("F{0}", number), VkF1 + number - 1});
    }
    return keys;
}

const KeyNames& Keys() {
    static const KeyNames keys = ListKeys();
    return keys;
}

// The name is trimmed and put in capitals before the search, so names in the tables must be in
// capitals to be found.
int32_t CodeOf(const KeyNames& names, std::string_view name) {
    const NamedKey* key = FirstWith(names, &NamedKey::Name, ToUpper(Trim(name)));
    return key ? key->Code : ZqKeyBinding::NoKey;
}

}  // namespace

std::string ZqKeyBinding::ToString() const {
    if (!Bound()) return "-";
    if (Modifier == NoKey) return ZqKeyMap::KeyName(Key);
    return ZqKeyMap::ModifierName(Modifier) + "+" + ZqKeyMap::KeyName(Key);
}

// Source names the expected file even if it does not exist.
ZqKeyMap ZqKeyMap::Load(const Path& dir, int mode) {
    const Path file = dir / FileName(mode);
    return Parse(ZqFs::Exists(file) ? ZqFs::ReadAllText(file) : "", mode, file);
}

ZqKeyMap ZqKeyMap::Parse(std::string_view text, int mode, const Path& source) {
    ZqKeyMap map;
    map.Mode = mode;
    map.Source = source;
    // Comments and section heads need no rule of their own: what stands before their "=" is no action's name.
    for (const std::string_view line : Split(text, "\n")) {
        // Only the first "=" splits the line, so "ATTACK==" binds the "=" key.
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const auto action = std::ranges::find(ActionNames, ToUpper(Trim(line.substr(0, equals))));
        if (action == ActionNames.end()) continue;
        // The position in ActionNames is also the index of the binding and the number of the
        // ZqAction, so the names must stay in the order of the enum. If an action appears twice,
        // the later line wins, even when its key is unknown.
        map._bindings[action - ActionNames.begin()] = ParseValue(line.substr(equals + 1));
    }
    return map;
}

ZqKeyBinding ZqKeyMap::ParseValue(std::string_view value) {
    value = Trim(value);
    const size_t plus = value.find('+');
    // A plus at either end does not split the value. In "CTRL+F1" it stands at 4, which gives
    // modifier 17 and key 112.
    const bool combined = plus != std::string_view::npos && plus > 0 && plus + 1 < value.size();
    const int32_t key = CodeOf(Keys(), combined ? value.substr(plus + 1) : value);
    if (key == ZqKeyBinding::NoKey) return {};
    return {combined ? CodeOf(Modifiers(), value.substr(0, plus)) : ZqKeyBinding::NoKey, key};
}

std::string_view ZqKeyMap::FileName(int mode) {
    return mode == 1 ? "KeyMap_NKM.dat" : "KeyMap.dat";
}

// Unbound actions are included, in the order of the enum.
std::vector<std::pair<ZqAction, ZqKeyBinding>> ZqKeyMap::All() const {
    std::vector<std::pair<ZqAction, ZqKeyBinding>> pairs;
    for (int action = 0; action < ActionCount; ++action) {
        pairs.emplace_back(ZqAction{action}, _bindings[action]);
    }
    return pairs;
}

// Modifier and key must both match, so a bare key does not find its chord. An unbound binding
// would match any unbound action, which is why ZqKeyRules tests Bound before asking.
bool ZqKeyMap::Uses(ZqKeyBinding binding) const {
    return std::ranges::find(_bindings, binding) != _bindings.end();
}

// An action outside the list throws std::out_of_range.
std::string_view ZqKeyMap::ActionName(ZqAction action) {
    return ActionNames.at(static_cast<size_t>(action));
}

std::string ZqKeyMap::ModifierName(int32_t code) {
    const NamedKey* modifier = FirstWith(Modifiers(), &NamedKey::Code, code);
    return modifier ? modifier->Name : "?";
}

// A code without a name is shown in hexadecimal: 200 becomes "VKC8".
std::string ZqKeyMap::KeyName(int32_t code) {
    const NamedKey* key = FirstWith(Keys(), &NamedKey::Code, code);
    return key ? key->Name : Format("VK{0:X2}", code);
}

int ZqKeyMap::KeyNameCount() {
    return static_cast<int>(Keys().size());
}

}  // namespace zq
