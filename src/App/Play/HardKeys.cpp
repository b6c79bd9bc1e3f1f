#include <algorithm>
#include <array>

#include "App/Core/SessionScope.h"
#include "App/Play/KeyActions.h"
#include "App/Play/KeyLog.h"
#include "Engine/Input/InputSystem.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"

// The keys that work outside the key map: the kept targets on the digits and the hot-bar pages on Tab and Alt with a
// digit.
namespace zq {

namespace {

constexpr int32_t VkTab = 9, VkReturn = 13, VkDigit1 = '1';

/// The first of the digits 1 to `last` that went down this frame (1 based), or 0.
int DigitDown(const ZqInput& keys, int last) {
    for (int digit = 1; digit <= last; ++digit) {
        if (keys.VkDown(VkDigit1 + digit - 1)) return digit;
    }
    return 0;
}

}  // namespace

void KeyActions::QuickSlotKeys() {
    ZqInput* keys = _app.Input;
    SessionScope* login = _scopes.Login();
    if (!keys || !login || keys->Shift() || keys->Ctrl() || keys->Alt()) return;
    if (NumberKeysUseSlots && keys->TextFocus) return;
    const int64_t now = login->Session.NowMs();
    std::array<int64_t, 10>& guards = login->Keys.Slots;
    for (int slot = 0; slot < int(guards.size()); ++slot) {
        // The tenth slot sits on the digit 0.
        const int32_t digit = slot == 9 ? '0' : VkDigit1 + slot;
        const bool down = NumberKeysUseSlots ? keys->VkHeld(digit)
                                             : keys->Pressed(static_cast<ZqAction>(int(ZqAction::Slot1) + slot));
        if (!down || now - guards[size_t(slot)] <= SlotGapMs) continue;
        guards[size_t(slot)] = now;
        _keys.KeyNote(Format("Slot{0}", slot + 1));
        const int page = login->Step3.HotBar.LinkPage;
        _app.Commands.Run(Command::UseLinkSlot, slot + Step3HotBar::LinkPerPage * page);
        return;
    }
}

bool KeyActions::EnterThenTyping() {
    ZqInput* keys = _app.Input;
    ZqHud* hud = _scopes.Hud();
    if (!keys || !hud || !_app.Devices || keys->TextFocus || keys->Ctrl() || keys->Alt()) return false;
    const std::optional<size_t> enter = _app.Devices->FirstPress(Key::Return, Key::PadEnter);
    if (!enter) return false;
    const std::span<const InputEvent> after = _app.Devices->FrameEvents().subspan(*enter + 1);
    if (std::ranges::none_of(after, [](const InputEvent& event) { return event.Type == InputEvent::Text; }))
        return false;
    hud->FocusChatByEnter();
    _keys.KeyNote("Enter");
    // The rest of the frame reads as typing, so that the letters of the line neither walk nor open windows.
    keys->TextFocus = true;
    return true;
}

void KeyActions::HardKeys() {
    const ZqInput* keys = _app.Input;
    SessionScope* login = _scopes.Login();
    if (!keys || !login) return;
    const bool chat = keys->TextFocus;
    CombatModel& combat = login->Combat;
    Step3Model* character = &login->Step3;
    if (!keys->Shift() && !keys->Alt()) {
        if (keys->Ctrl()) {
            const int digit = chat || !combat.Target ? 0 : DigitDown(*keys, 9);
            if (digit > 0) {
                _app.Commands.Run(Command::RememberTarget, digit - 1);
                _keys.KeyNote(Format("Ctrl+{0}", digit));
            } else if (keys->VkDown(VkTab) && character) {
                character->HotBar.NextPage(1);
                _keys.KeyNote("Ctrl+Tab");
            }
            return;
        }
        if (const int digit = chat ? 0 : DigitDown(*keys, 9); digit > 0) {
            // Also while the digits use the quick slots: the slot was used first, in this frame's slot step.
            if (_app.Commands.Run(Command::RecallTarget, digit - 1)) _keys.KeyNote(Format("Target{0}", digit));
            return;
        }
        // Enter, the main one or the keypad's, belongs to the chat line of the interface.
        const bool enter = keys->VkDown(VkReturn) || (_app.Devices && _app.Devices->WasPressed(Key::PadEnter));
        if (ZqHud* hud = _scopes.Hud(); !chat && enter && hud) {
            hud->FocusChatByEnter();
            _keys.KeyNote("Enter");
            return;
        }
        if (!chat && keys->VkDown(VkTab) && character) {
            character->HotBar.NextPage(1);
            _keys.KeyNote("Tab");
        }
        return;
    }
    if (keys->Alt() && !keys->Shift()) {
        const int64_t now = login->Session.NowMs();
        if (now - login->Keys.Page < AltPageGapMs || !character) return;
        for (int digit = 1; digit <= 5; ++digit) {
            const int32_t vk = VkDigit1 + digit - 1;
            if (!keys->VkHeld(vk) && !keys->VkDown(vk)) continue;
            character->HotBar.SetPage(digit - 1);
            login->Keys.Page = now;
            _keys.KeyNote(Format("Alt+{0}", digit));
            return;
        }
        return;
    }
    if (keys->Shift() && !chat && keys->VkDown(VkTab)) {
        _app.Commands.Run(Command::CycleTargets, -1);
        _keys.KeyNote("Shift+Tab");
    }
}

}  // namespace zq
