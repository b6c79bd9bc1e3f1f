/*
 * Turns raw keyboard and gamepad state into game input. On the keyboard side, an action is looked
 * up in the key map as Windows virtual-key codes, and `ZqKeyRules` decides on it by calling back
 * into this object for key state, so keys pass through `ToKey` or the modifier check. The gamepad
 * side keeps no map: it reads one pad snapshot per update and calls the app's touch hooks,
 * skipping those that are unset. The phone back key has its own small filter, which needs its
 * visibility update and its query to use the same clock.
 */
#include "UI/Input/ZqInput.h"

#include <cmath>

namespace zq {
namespace {

constexpr int32_t VkEscape = 27;

struct VirtualKey {
    int32_t Vk;
    Key Code;
};

// Codes outside the consecutive runs that `ToKey` computes; a code in neither gives no key, so it
// reads as not pressed.
constexpr VirtualKey Named[] = {
    {9, Key::Tab},           {13, Key::Return},   {27, Key::Escape},      {32, Key::Space},       {33, Key::PageUp},
    {34, Key::PageDown},     {35, Key::End},      {36, Key::Home},        {37, Key::Left},        {38, Key::Up},
    {39, Key::Right},        {40, Key::Down},     {44, Key::PrintScreen}, {45, Key::Insert},      {46, Key::Delete},
    {106, Key::PadMultiply}, {107, Key::PadPlus}, {109, Key::PadMinus},   {110, Key::PadPeriod},  {111, Key::PadDivide},
    {186, Key::Semicolon},   {187, Key::Equals},  {188, Key::Comma},      {189, Key::Minus},      {190, Key::Period},
    {191, Key::Slash},       {192, Key::Grave},   {220, Key::Backslash},  {222, Key::Apostrophe},
};

// A modifier released in this frame counts only when a key went down while it was still held: letting go of Ctrl
// and tapping a digit straight after is a plain digit, while a chord tapped within one frame keeps its modifier.
bool DownInFrame(const InputSystem& keys, Key left, Key right) {
    return keys.IsHeld(left) || keys.IsHeld(right) || keys.WasPressed(left) || keys.WasPressed(right) ||
           keys.HeldAtPress(left) || keys.HeldAtPress(right);
}

}  // namespace

// The keyboard is kept as a plain pointer and must outlive this object. It may be null, which
// reads as no key down, and an empty clock reads as time 0.
ZqInput::ZqInput(const InputSystem* keyboard, ZqKeyMap map, std::function<double()> realSeconds)
    : Map(std::move(map)), _keys(keyboard), _realSeconds(std::move(realSeconds)) {}

// The remembered time in `_altLast` belongs to the old bindings, so it is reset with them.
void ZqInput::SetMap(ZqKeyMap map) {
    Map = std::move(map);
    _altLast = Never;
}

// Each range relies on the `Key` enumerators being consecutive: 67 gives `Key::A` + 2, the third
// letter. Zero is handled apart from 1 to 9 in both digit sets, so nothing depends on where its
// enumerator stands.
std::optional<Key> ZqInput::ToKey(int32_t vk) {
    if (vk == 48) return Key::Digit0;
    if (vk >= 49 && vk <= 57) return Key(int(Key::Digit1) + vk - 49);
    if (vk >= 65 && vk <= 90) return Key(int(Key::A) + vk - 65);
    if (vk == 96) return Key::Pad0;
    if (vk >= 97 && vk <= 105) return Key(int(Key::Pad1) + vk - 97);
    if (vk >= 112 && vk <= 123) return Key(int(Key::F1) + vk - 112);
    for (const VirtualKey& key : Named) {
        if (key.Vk == vk) return key.Code;
    }
    return std::nullopt;
}

bool ZqInput::VkHeld(int32_t vk) const {
    if (!_keys) return false;
    // The modifier codes cover a left and a right key, which a single `Key` cannot express, so
    // they are answered before `ToKey`.
    if (vk == VkShift) return DownInFrame(*_keys, Key::LeftShift, Key::RightShift);
    if (vk == VkCtrl) return DownInFrame(*_keys, Key::LeftCtrl, Key::RightCtrl);
    if (vk == VkAlt) return DownInFrame(*_keys, Key::LeftAlt, Key::RightAlt);
    const std::optional<Key> key = ToKey(vk);
    return key && _keys->IsHeld(*key);
}

bool ZqInput::VkDown(int32_t vk) const {
    // A phone's back key is its Esc.
    if (vk == VkEscape && _keys && _keys->WasPressed(Key::Back)) return true;
    const std::optional<Key> key = _keys ? ToKey(vk) : std::nullopt;
    return key && _keys->WasPressed(*key);
}

int64_t ZqInput::NowMs() const {
    return _realSeconds ? int64_t(_realSeconds() * 1000) : 0;
}

bool ZqInput::Pressed(ZqAction action) {
    return ZqKeyRules::Pressed(Map, action, TextFocus, *this, _altLast, NowMs());
}

bool ZqInput::HeldForRepeat(ZqAction action) const {
    return ZqKeyRules::HeldForRepeat(Map, action, TextFocus, *this);
}

// Looks at the main key alone and ignores the binding's modifier, unlike `Held`; text focus
// silences it altogether.
bool ZqInput::KeyHeld(ZqAction action) const {
    if (TextFocus) return false;
    const ZqKeyBinding binding = Map.Item(action);
    return binding.Bound() && VkHeld(binding.Key);
}

bool ZqInput::Held(ZqAction action) const {
    const ZqKeyBinding binding = Map.Item(action);
    if (!binding.Bound() || !VkHeld(binding.Key)) return false;
    if (binding.Modifier == ZqKeyBinding::NoKey) return true;
    return ZqKeyRules::ModifierHeld(binding.Modifier, TextFocus, *this);
}

void ZqMobileBack::Update(bool keyboardVisible, double now) {
    if (keyboardVisible) _keyboardSeen = now;
}

// On a phone, a press within `Grace` of the on-screen keyboard last being visible is not taken as
// Esc. While the keyboard is up the difference stays near 0, so such presses are dropped too.
bool ZqMobileBack::Esc(const InputSystem* keyboard, bool phone, double now) {
    if (!keyboard || !(keyboard->WasPressed(Key::Escape) || keyboard->WasPressed(Key::Back))) return false;
    return !phone || now - _keyboardSeen >= Grace;
}

// Gives -1 where a combination has no slot, including both shoulders at once. RB with X picks row
// 2, column 2, which is slot 7.
int ZqGamepadControls::SlotOf(bool lb, bool rb, char face) {
    if (lb && rb) return -1;
    const int row = lb ? 1 : rb ? 2 : 0;
    // A, B, X, Y by row: none, LB only, RB only.
    static constexpr int Slots[3][4] = {{-1, 2, 0, 1}, {6, 5, 3, 4}, {-1, 9, 7, 8}};
    const int column = face == 'A' ? 0 : face == 'B' ? 1 : face == 'X' ? 2 : face == 'Y' ? 3 : -1;
    return column < 0 ? -1 : Slots[row][column];
}

void ZqGamepadControls::Slot(bool lb, bool rb, char face) {
    const int slot = SlotOf(lb, rb, face);
    if (slot >= 0 && _app.TouchSlot) _app.TouchSlot(slot);
}

void ZqGamepadControls::Disable() {
    if (_app.StickPad) _app.StickPad(Vec2(0));
}

void ZqGamepadControls::Update(const PadState* pad, float dt) {
    if (!pad || !pad->Connected) {
        // A zero vector releases the stick; without it the last direction would stay in force
        // after the pad is gone.
        if (_app.StickPad) _app.StickPad(Vec2(0));
        return;
    }
    const auto axis = [&](PadAxis which) { return pad->Axes[size_t(which)]; };
    const auto held = [&](PadButton button) { return pad->Held[size_t(button)]; };
    const auto down = [&](PadButton button) { return pad->Pressed[size_t(button)]; };
    // Pads report y growing downwards; the stick input and the camera count it upwards, as the touch stick does.
    const Vec2 left(axis(PadAxis::LeftX), -axis(PadAxis::LeftY));
    // Sent before the world check, so the stick is reported outside the world too. Past the dead
    // zone the raw value goes through without rescaling.
    if (_app.StickPad) _app.StickPad(glm::length(left) > StickDead ? left : Vec2(0));
    if (!_app.TouchInWorld || !_app.TouchInWorld()) return;

    const Vec2 right(axis(PadAxis::RightX), -axis(PadAxis::RightY));
    if (glm::length(right) > StickDead && _app.DragCamera) {
        // Scaling by `dt` keeps the camera speed independent of the frame rate. The second
        // negation turns y downwards again for the drag.
        _app.DragCamera({right.x * CamPxPerSec * dt, -(right.y * CamPxPerSec * dt)});
    }
    const bool lb = held(PadButton::LeftShoulder);
    const bool rb = held(PadButton::RightShoulder);
    if (down(PadButton::A)) {
        // Cleared first, so that an A press begun with a shoulder button does not become an attack
        // when the shoulder is let go while A stays down.
        _attackHeld = false;
        if (rb && !lb) {
            if (_app.TouchLoot) _app.TouchLoot();
        } else if (lb && !rb) {
            if (_app.TouchSlot) _app.TouchSlot(6);
        } else if (!lb && !rb) {
            if (_app.TouchAttack) _app.TouchAttack(true);
            _attackHeld = true;
        }
    } else if (held(PadButton::A) && !lb && !rb && _attackHeld) {
        // Repeats every frame after the press, with false marking a continued hold. Pressing a
        // shoulder suspends it, and releasing the shoulder resumes it.
        if (_app.TouchAttack) _app.TouchAttack(false);
    }
    if (!held(PadButton::A)) _attackHeld = false;
    if (down(PadButton::X)) Slot(lb, rb, 'X');
    if (down(PadButton::Y)) Slot(lb, rb, 'Y');
    if (down(PadButton::B)) Slot(lb, rb, 'B');
    if (down(PadButton::Up) && _app.TouchUsePotion) _app.TouchUsePotion(0);
    if (down(PadButton::Left) && _app.TouchUsePotion) _app.TouchUsePotion(1);
    if (down(PadButton::Right) && _app.TouchUsePotion) _app.TouchUsePotion(2);
    // The triggers have no buttons of their own: a trigger goes down when it crosses half way.
    const bool rightTrigger = axis(PadAxis::RightTrigger) > 0.5f;
    const bool leftTrigger = axis(PadAxis::LeftTrigger) > 0.5f;
    if ((down(PadButton::Down) || (rightTrigger && !_rightTrigger)) && _app.TouchNextTarget) _app.TouchNextTarget();
    if (leftTrigger && !_leftTrigger && _app.TouchEnemyPlayer) _app.TouchEnemyPlayer();
    // Stored after the comparisons above, so a pull from 0.4 to 0.6 fires once and a further pull
    // to 0.9 does not.
    _rightTrigger = rightTrigger;
    _leftTrigger = leftTrigger;
}

}  // namespace zq
