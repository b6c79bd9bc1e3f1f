#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Base/Hook.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Keys/ZqKeyRules.h"

namespace zq {

/// The keyboard as the key map sees it: Windows virtual-key codes over the engine's keys, and the actions' states
/// under the key rules. The controller owns it, replaces the map when the key mode changes, and says every frame
/// whether a text field has the keyboard.
class ZqInput final : public IZqKeys {
public:
    static constexpr int64_t Never = -(int64_t(1) << 62);

    ZqKeyMap Map;
    bool TextFocus = false;

    /// Without a keyboard every question answers false.
    ZqInput(const InputSystem* keyboard, ZqKeyMap map, std::function<double()> realSeconds);

    void SetMap(ZqKeyMap map);

    bool Held(int32_t vk) const override { return VkHeld(vk); }
    bool Down(int32_t vk) const override { return VkDown(vk); }
    /// 16, 17 and 18 are either Shift, Ctrl and Alt key, and count as held when they are down or went down in this
    /// frame: a chord tapped faster than a frame has its modifier up again by the time the frame asks.
    bool VkHeld(int32_t vk) const;
    bool VkDown(int32_t vk) const;
    bool Ctrl() const { return VkHeld(VkCtrl); }
    bool Alt() const { return VkHeld(VkAlt); }
    bool Shift() const { return VkHeld(VkShift); }
    bool AnyKeyDown() const { return _keys && _keys->AnyPressed(); }
    int64_t NowMs() const;

    bool Pressed(ZqAction action);
    bool HeldForRepeat(ZqAction action) const;
    /// The action's key, whatever its modifier; never while a text field has the keyboard.
    bool KeyHeld(ZqAction action) const;
    /// The action's key with its modifier.
    bool Held(ZqAction action) const;

    /// The engine's key of a virtual-key code; none for the codes the classic key map never binds here.
    static std::optional<Key> ToKey(int32_t vk);

private:
    const InputSystem* _keys;
    std::function<double()> _realSeconds;
    int64_t _altLast = Never;
};

/// Keeps the phone's back key, which arrives as Escape, from also closing a window when it closed the on-screen
/// keyboard.
class ZqMobileBack {
public:
    static constexpr double Grace = 0.35;

    /// Every frame, with whether the on-screen keyboard shows.
    static void Update(bool keyboardVisible, double now);
    /// Escape went down in this frame and was not the back key that hid the keyboard.
    static bool Esc(const InputSystem* keyboard, bool phone, double now);
    static void Reset() { _keyboardSeen = -10; }

private:
    static inline double _keyboardSeen = -10;
};

/// What a gamepad drives: the controller's touch commands, each bound by the touch topic of the login.
struct ZqPadCommands {
    Hook<void(Vec2)> StickPad{"ZqPadCommands.StickPad"};
    Hook<bool()> TouchInWorld{"ZqPadCommands.TouchInWorld"};
    /// Drags the third-person camera by screen pixels; false when there is no camera.
    Hook<bool(Vec2)> DragCamera{"ZqPadCommands.DragCamera"};
    Hook<void()> TouchLoot{"ZqPadCommands.TouchLoot"};
    Hook<void(int)> TouchSlot{"ZqPadCommands.TouchSlot"};
    Hook<void(bool)> TouchAttack{"ZqPadCommands.TouchAttack"};
    Hook<void(int)> TouchUsePotion{"ZqPadCommands.TouchUsePotion"};
    Hook<void()> TouchNextTarget{"ZqPadCommands.TouchNextTarget"};
    Hook<void()> TouchEnemyPlayer{"ZqPadCommands.TouchEnemyPlayer"};
};

/// Plays with a gamepad as with the touch buttons: sticks walk and turn, faces attack and fire slots, the d-pad
/// uses potions and targets.
class ZqGamepadControls {
public:
    static constexpr float StickDead = 0.18f;
    static constexpr float CamPxPerSec = 520;

    explicit ZqGamepadControls(ZqPadCommands commands) : _app(std::move(commands)) {}
    ~ZqGamepadControls() { Disable(); }

    /// Every frame, with the unscaled frame time.
    void Update(const PadState* pad, float dt);
    /// Clears the stick input.
    void Disable();
    /// The slot of the hot-bar page for a face button, or -1.
    static int SlotOf(bool lb, bool rb, char face);
    void Slot(bool lb, bool rb, char face);

private:
    ZqPadCommands _app;
    bool _attackHeld = false;
    bool _rightTrigger = false;
    bool _leftTrigger = false;
};

}  // namespace zq
