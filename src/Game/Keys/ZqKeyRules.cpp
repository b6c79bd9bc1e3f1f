#include "Game/Keys/ZqKeyRules.h"

#include <algorithm>
#include <array>

namespace zq::ZqKeyRules {
namespace {

using enum ZqAction;

constexpr int64_t AltRepeatMs = 501;

// clang-format off
constexpr ZqAction MainGameOrder[] = {
    CancelTarget, Inventory, ForceWindow, SkillWindow, MacroWindow, PostWindow, AvatarInfoWindow, PartyWindow,
    AnimusWindow, RadarWindow, Minimap, JournalWindow, GuildWindow, BuddyWindow, CombatMode, MoveMode,
    AutoAttackMode, ItemLooting, Attack, ChangeTargetToLatest, PrevSendMsg, PrevWhisperChar, Quit, Logout,
    ChatingMode, AutoMouseMode, AutoTargetMode, RenderShadow, OptionWindow, HideUi, ChangeToObserver,
    ChangeObserverMode, SkyCameraMode, AnimusTarget, KeyboardMoveMethod, ChangeBeltKey, HideCharName, Shout1,
    Shout2, Shout3, Shout4, Shout5, Shout6, Shout7, Shout8, Shout9, Shout10, ShoutAdmin,
};

constexpr ZqAction TutorialOrder[] = {
    CancelTarget, Inventory, ForceWindow, SkillWindow, AvatarInfoWindow, PartyWindow, AnimusWindow, RadarWindow,
    Minimap, JournalWindow, GuildWindow, BuddyWindow, CombatMode, MoveMode, AutoAttackMode, ItemLooting, Attack,
    ChangeTargetToLatest, PrevSendMsg, PrevWhisperChar, Logout, AutoMouseMode, AutoTargetMode, RenderShadow,
    OptionWindow, HideUi, ChangeToObserver, ChangeObserverMode, SkyCameraMode, AnimusTarget, KeyboardMoveMethod,
    ChangeBeltKey,
};
// clang-format on

constexpr std::array WindowsThatIgnoreEsc = {3,  4,  8,  11, 17, 18, 21, 22, 23, 24,  26,  28, 30,
                                             31, 33, 39, 42, 43, 44, 50, 55, 56, 122, 123, 130};

bool ModifierSatisfied(ZqKeyBinding binding, bool chatFocus, const IZqKeys& keys) {
    return binding.Modifier == ZqKeyBinding::NoKey || ModifierHeld(binding.Modifier, chatFocus, keys);
}

// A key that writes a character: a letter, a digit, the space bar or a sign.
bool TypesText(int32_t vk) {
    return vk == 32 || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= 186 && vk <= 192) ||
           (vk >= 219 && vk <= 222);
}

// Shift held over a key that writes a character into a focused field is a capital being typed, not a chord: the
// key stays with the field. Ctrl and Alt chords still reach their actions while a field has the keys.
bool TypedCapital(ZqKeyBinding binding, bool chatFocus, const IZqKeys& keys) {
    return chatFocus && binding.Modifier == ZqKeyBinding::NoKey && TypesText(binding.Key) && keys.Held(VkShift) &&
           !keys.Held(VkCtrl) && !keys.Held(VkAlt);
}

// Keys a focused field takes as its own edits: Ctrl with A, C, V or X selects, copies, pastes or cuts, and Shift
// over a caret key extends the selection. Those chords stay with the field, whatever they are bound to.
bool FieldEdit(ZqKeyBinding binding, bool chatFocus, const IZqKeys& keys) {
    if (!chatFocus || keys.Held(VkAlt)) return false;
    const int32_t vk = binding.Key;
    if (keys.Held(VkCtrl) && (vk == 'A' || vk == 'C' || vk == 'V' || vk == 'X')) return true;
    return keys.Held(VkShift) && !keys.Held(VkCtrl) && vk >= 35 && vk <= 40;
}

// Whether an action yields its key to another one: a Ctrl binding pressed without Ctrl gives way to the bare key,
// and a bare key pressed with a modifier gives way to the chord of that modifier.
bool Yields(const ZqKeyMap& map, ZqKeyBinding binding, bool chatFocus, const IZqKeys& keys) {
    return ImplicitCtrlYields(map, binding, chatFocus, keys) || ChordYields(map, binding, keys);
}

}  // namespace

std::span<const ZqAction> MainGameChain() {
    return MainGameOrder;
}

std::span<const ZqAction> TutorialChain() {
    return TutorialOrder;
}

bool EscExcluded(int32_t windowId) {
    return std::ranges::binary_search(WindowsThatIgnoreEsc, windowId);
}

bool ModifierHeld(int32_t modifier, bool chatFocus, const IZqKeys& keys) {
    if (modifier == VkCtrl) return !chatFocus || keys.Held(VkCtrl);
    return (modifier == VkShift || modifier == VkAlt) && keys.Held(modifier);
}

bool Pressed(ZqKeyBinding binding, bool chatFocus, const IZqKeys& keys, int64_t& altLastMs, int64_t nowMs) {
    if (!binding.Bound() || !ModifierSatisfied(binding, chatFocus, keys) || TypedCapital(binding, chatFocus, keys) ||
        FieldEdit(binding, chatFocus, keys))
        return false;
    if (binding.Modifier != VkAlt) return keys.Down(binding.Key);

    // A chord tapped inside one frame has its key up again by the end of it, and still counts.
    if (altLastMs > nowMs - AltRepeatMs || !(keys.Held(binding.Key) || keys.Down(binding.Key))) return false;
    altLastMs = nowMs;
    return true;
}

bool Pressed(const ZqKeyMap& map, ZqAction action, bool chatFocus, const IZqKeys& keys, int64_t& altLastMs,
             int64_t nowMs) {
    const ZqKeyBinding binding = map.Item(action);
    return !Yields(map, binding, chatFocus, keys) && Pressed(binding, chatFocus, keys, altLastMs, nowMs);
}

bool ImplicitCtrlYields(const ZqKeyMap& map, ZqKeyBinding binding, bool chatFocus, const IZqKeys& keys) {
    const bool ctrlIsImplied = binding.Modifier == VkCtrl && !chatFocus && !keys.Held(VkCtrl);
    return ctrlIsImplied && binding.Bound() && map.Uses({.Key = binding.Key});
}

bool ChordYields(const ZqKeyMap& map, ZqKeyBinding binding, const IZqKeys& keys) {
    if (!binding.Bound() || binding.Modifier != ZqKeyBinding::NoKey) return false;
    return std::ranges::any_of(std::array{VkShift, VkCtrl, VkAlt}, [&](int32_t modifier) {
        return keys.Held(modifier) && map.Uses({.Modifier = modifier, .Key = binding.Key});
    });
}

bool HeldForRepeat(const ZqKeyMap& map, ZqAction action, bool chatFocus, const IZqKeys& keys) {
    const ZqKeyBinding binding = map.Item(action);
    if (!binding.Bound() || binding.Modifier == VkAlt || !keys.Held(binding.Key)) return false;
    return ModifierSatisfied(binding, chatFocus, keys) && !Yields(map, binding, chatFocus, keys) &&
           !TypedCapital(binding, chatFocus, keys) && !FieldEdit(binding, chatFocus, keys);
}

bool ChainGate(bool keyDownThisFrame, bool shift, bool ctrl, bool alt, bool chatFocus) {
    return (keyDownThisFrame || alt) && (shift || ctrl || alt || !chatFocus);
}

bool SlotsAllowed(bool shift, bool ctrl, bool alt) {
    return !shift && !ctrl && !alt;
}

}  // namespace zq::ZqKeyRules
