#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Input/Keys.h"

union SDL_Event;

namespace zq {

class Engine;
struct Image;

inline constexpr int MouseButtonCount = 5;

struct MouseState {
    /// Screen pixels from the bottom left.
    Vec2 Position{0};
    Vec2 Delta{0};
    /// Steps this frame, positive up and right.
    Vec2 Wheel{0};
    std::array<bool, MouseButtonCount> Held{};
    std::array<bool, MouseButtonCount> Pressed{};
    std::array<bool, MouseButtonCount> Released{};
    /// Where each button last went down: for a button pressed this frame, the point of the press, although the pointer
    /// may have moved on before the frame read it.
    std::array<Vec2, MouseButtonCount> PressedAt{};
    /// Whether a mouse has said anything yet; a phone has none.
    bool Present = false;
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct TouchState {
    int Finger = 0;
    Vec2 Position{0};
    Vec2 Delta{0};
    TouchPhase Phase = TouchPhase::Began;
    /// Set when it began in this frame, also for one that ended in it too.
    bool BeganNow = false;
    /// Where it went down, while `BeganNow`, as the input system saw it: a finger that went down and moved on within
    /// one frame is at `Position` by then. None for a touch that tells no more than its position.
    std::optional<Vec2> From;
};

enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    Up,
    Down,
    Left,
    Right,
    Count
};
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

struct PadState {
    bool Connected = false;
    std::array<bool, size_t(PadButton::Count)> Held{};
    std::array<bool, size_t(PadButton::Count)> Pressed{};
    /// -1 to 1; triggers 0 to 1. Y grows downwards, as the pads report it.
    std::array<float, size_t(PadAxis::Count)> Axes{};
};

/// One thing a device said, in the order it was said. Real devices and the virtual ones of tests and tours both
/// speak in these, so the frame sees them the same way.
struct InputEvent {
    enum Kind : uint8_t {
        KeyDown,
        KeyUp,
        Text,
        MouseMove,
        MouseDown,
        MouseUp,
        MouseWheel,
        TouchDown,
        TouchMove,
        TouchUp,
        PadDown,
        PadUp,
        PadMove,
        PadAdded,
        PadRemoved,
        /// The system took the touch away (a call, a gesture of its own): it ends without acting.
        TouchCancel
    };
    Kind Type = KeyDown;
    Key Code = Key::None;
    int Index = 0;  ///< mouse button, finger, pad button or axis
    Vec2 Position{0};
    float Value = 0;
    std::string Typed;
};

/// A device that the input system hears: the system's keyboard, its pointer (the mouse and the touches), its pad
/// while one is plugged in, or a virtual keyboard or mouse that a tool added under a name of its own.
struct InputDevice {
    enum class Family : uint8_t { Keyboard, Pointer, Pad };
    int Id = 0;
    std::string Name;
    Family Kind = Family::Keyboard;
    bool Virtual = false;
    bool Enabled = true;
};

/// The keyboard, mouse, touches and pad as the frame sees them. The engine feeds the system's events in; tests and
/// tours queue their own with the `Virtual` calls. State settles once a frame, in the input phase.
class InputSystem {
public:
    /// Seen in this frame after it settled.
    Signal<const InputEvent&> Happened;

    /// Only virtual devices.
    InputSystem();
    /// Also the engine's window and its system events.
    explicit InputSystem(Engine& engine);
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    ~InputSystem();

    bool IsHeld(Key key) const { return Valid(key) && _held[size_t(key)]; }
    bool WasPressed(Key key) const { return Valid(key) && _pressed[size_t(key)]; }
    bool WasReleased(Key key) const { return Valid(key) && _released[size_t(key)]; }
    bool AnyPressed() const { return _pressed.any(); }
    bool Ctrl() const { return IsHeld(Key::LeftCtrl) || IsHeld(Key::RightCtrl); }
    bool Shift() const { return IsHeld(Key::LeftShift) || IsHeld(Key::RightShift); }
    bool Alt() const { return IsHeld(Key::LeftAlt) || IsHeld(Key::RightAlt); }
    /// What was typed this frame, UTF-8.
    const std::string& Typed() const { return _typed; }
    /// The keys pressed this frame, in order, for text fields that must see repeats.
    std::span<const Key> PressedKeys() const { return _pressedOrder; }
    /// Everything the devices said for this frame, in order: keys and typed text interleave as typed.
    std::span<const InputEvent> FrameEvents() const { return _settling; }
    /// Where among this frame's events the first press of `first` or `second` is; none without one.
    std::optional<size_t> FirstPress(Key first, Key second) const;
    /// How many of this frame's events a text field has already read. A press that moves the keyboard's focus first
    /// hands the keys typed before it to the field that had it, so that the field focused by the press reads only
    /// what came after.
    size_t KeysTaken = 0;
    /// Whether the key was held when another key went down in this frame, though it may be up by now: a chord
    /// tapped within one frame keeps its modifier.
    bool HeldAtPress(Key key) const { return Valid(key) && _heldAtPress[size_t(key)]; }
    /// Whether Ctrl, or Shift, was held when this frame's event at `index` came, though it may be up by now: a
    /// field that reads the events one by one sees a chord tapped within one frame as the chord. For an index past
    /// the frame's events, the state now.
    bool CtrlAt(size_t index) const { return index < _modsAt.size() ? (_modsAt[index] & CtrlBit) != 0 : Ctrl(); }
    bool ShiftAt(size_t index) const { return index < _modsAt.size() ? (_modsAt[index] & ShiftBit) != 0 : Shift(); }

    const MouseState& Mouse() const { return _mouse; }
    std::span<const TouchState> Touches() const { return _touches; }
    const PadState& Pad() const { return _pad; }

    /// The name that the keyboard's layout prints on the key ("Й" on a Russian one); its own name without one.
    std::string DisplayName(Key key) const;
    /// Asks for typed text and, on a phone, the soft keyboard.
    void SetTextInput(bool on);
    bool TextInputOn() const { return _textInput; }
    /// A cursor of RGBA pixels with its hot spot from the top left; false when the system has no mouse cursor.
    bool SetCursor(const Image& picture, Vec2i hotSpot);
    void ResetCursor();
    std::string Clipboard() const;
    void SetClipboard(const std::string& text);
    /// Dots per inch of the window's display; a desktop's `DesktopDpi` for a desktop screen that reports none, and 0
    /// without a screen that says any.
    float Dpi() const;
    static constexpr float DesktopDpi = 96;
    /// The part of the screen that nothing of the system covers, in pixels from the bottom left.
    Rect SafeArea() const;

    /// Whether the system's keyboard, and its mouse and touches, are heard. A tool that drives the client with the
    /// virtual devices switches them off, so that a hand on the desk changes nothing.
    bool RealKeyboard = true;
    bool RealPointer = true;
    /// The system's mouse acts as one finger: a press of its left button is a touch that follows the pointer until
    /// the button goes up, and the mouse itself says nothing, so that what reads the mouse hears only virtual ones.
    /// The phone's road tried on a desktop turns it on while the touch controls stand. A press keeps the meaning it
    /// began with when this changes under it.
    bool MouseAsTouch = false;
    /// The finger that the mouse is while `MouseAsTouch` holds; the system numbers its own fingers from 0.
    static constexpr int MouseFinger = -2;

    // The devices by name. The system's keyboard and pointer are `RealKeyboard` and `RealPointer`. Input is heard
    // whether or not the window has the focus, so a tool behind other windows still drives the client.

    static constexpr int SystemKeyboard = 1, SystemPointer = 2, SystemPad = 3;
    /// The system's keyboard and pointer, its pad while one is plugged in, then the virtual devices in the order
    /// they were added.
    std::vector<InputDevice> Devices() const;
    bool HasDevice(int id) const;
    /// Switches a device on or off; false for one that is not there. A device that is off is not heard.
    bool EnableDevice(int id, bool on);
    /// A virtual keyboard or mouse of that name; its id.
    int AddVirtualKeyboard(std::string name);
    int AddVirtualMouse(std::string name);
    /// Takes a virtual device away, letting go of what it holds; false for any other.
    bool RemoveDevice(int id);
    /// The whole state of a virtual keyboard: exactly these keys of it are down, so that letting one go never lets go
    /// of another.
    void SendKeyboard(int id, const std::vector<Key>& down);
    /// The whole state of a virtual mouse: the pointer at `position`, exactly these buttons of it down, the wheel
    /// turned by `wheel`.
    void SendMouse(int id, Vec2 position, const std::array<bool, MouseButtonCount>& down, Vec2 wheel = Vec2(0));

    // Virtual devices without a name: queued now, seen after the next settle.

    void PressKey(Key key);
    void ReleaseKey(Key key);
    /// Presses and releases.
    void TapKey(Key key);
    void Type(std::string_view text);
    void MoveMouse(Vec2 position);
    void PressMouse(int button = 0);
    void ReleaseMouse(int button = 0);
    void Wheel(Vec2 steps);
    void TouchDown(int finger, Vec2 position);
    void TouchMove(int finger, Vec2 position);
    void TouchUp(int finger, Vec2 position);
    /// SDL 2 reports no cancelled touch; a phone's layer and tests queue one here.
    void TouchCancel(int finger, Vec2 position);
    void PadButtonDown(PadButton button);
    void PadButtonUp(PadButton button);
    void PadAxisMove(PadAxis axis, float value);
    void Queue(InputEvent event) { _queue.push_back(std::move(event)); }

    /// Turns what was queued since the last frame into this frame's state.
    void Settle();
    /// From the engine: a system event.
    void OnEvent(const SDL_Event& event);

private:
    static bool Valid(Key key) { return size_t(key) < KeyCount; }
    /// How many of the queued events belong to the frame that settles now.
    size_t NextFrameStart() const;
    void Apply(const InputEvent& event);
    /// A press or release of the system's mouse at a pixel, taken as the finger's or dropped; false leaves it to the
    /// mouse.
    bool OnMouseFinger(bool down, int button, Vec2 at);

    std::bitset<KeyCount> _held;
    std::bitset<KeyCount> _pressed;
    std::bitset<KeyCount> _released;
    std::bitset<KeyCount> _heldAtPress;
    static constexpr uint8_t CtrlBit = 1, ShiftBit = 2;
    /// For each of this frame's events, the modifiers held as it came.
    std::vector<uint8_t> _modsAt;
    std::vector<Key> _pressedOrder;
    std::string _typed;
    MouseState _mouse;
    std::vector<TouchState> _touches;
    PadState _pad;
    std::vector<InputEvent> _queue;
    std::vector<InputEvent> _settling;
    Engine* _engine = nullptr;
    void* _cursor = nullptr;     // SDL_Cursor
    void* _padHandle = nullptr;  // SDL_GameController
    bool _padSystem = false;
    bool _textInput = false;
    /// The system's left button went down as `MouseFinger` and has not come up yet.
    bool _mouseFingerDown = false;
    /// The system's other buttons whose presses were dropped while the mouse was a finger, a bit each.
    uint8_t _droppedButtons = 0;
    std::string _virtualClipboard;
    /// A virtual device with what it holds now.
    struct Virtual {
        InputDevice Device;
        std::vector<Key> Keys;
        std::array<bool, MouseButtonCount> Buttons{};
    };
    std::vector<Virtual> _virtual;
    int _nextDevice = SystemPad + 1;
    bool _padOff = false;
    Virtual* VirtualOf(int id);
    std::vector<Subscription> _subscriptions;
};

}  // namespace zq
