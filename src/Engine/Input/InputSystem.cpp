#include "Engine/Input/InputSystem.h"

#include <algorithm>
#include <iterator>

#include <SDL2/SDL.h>

#include "Engine/Core/Engine.h"
#include "Engine/Render/Image.h"
#include "Platform/Device.h"

namespace zq {
namespace {

int MouseIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        case SDL_BUTTON_X2: return 4;
        default: return -1;
    }
}

Key KeyOf(const SDL_Keysym& symbol) {
    if (symbol.sym == SDLK_AC_BACK) return Key::Back;
    return symbol.scancode < KeyCount ? Key(symbol.scancode) : Key::None;
}

}  // namespace

InputSystem::InputSystem() = default;

InputSystem::InputSystem(Engine& engine) : _engine(&engine) {
    // Pads already plugged in are announced as added once this is up.
    _padSystem = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    _subscriptions.push_back(engine.OnEvent([this](const SDL_Event& event) { OnEvent(event); }));
    _subscriptions.push_back(engine.On(FramePhase::Input, [this] { Settle(); }));
    if (engine.GetWindow().Native() && !SDL_HasScreenKeyboardSupport()) SDL_StartTextInput();
}

InputSystem::~InputSystem() {
    _subscriptions.clear();
    if (_cursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(_cursor));
    if (_padHandle) SDL_GameControllerClose(static_cast<SDL_GameController*>(_padHandle));
    if (_padSystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string InputSystem::DisplayName(Key key) const {
    if (key != Key::None && _engine && _engine->GetWindow().Native()) {
        const char* shown = SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(key)));
        if (shown && *shown) return shown;
    }
    return std::string(KeyName(key));
}

void InputSystem::SetTextInput(bool on) {
    if (_textInput == on) return;
    _textInput = on;
    if (!_engine || !_engine->GetWindow().Native()) return;
    // Without a keyboard on the screen the system's text stays on. The keys of a quick hand that clicks into a field
    // and types at once come in the frame of the click, read from the system before the field had the focus: had
    // the text been off until then, the system would have dropped what they typed. Only a focused field reads it.
    if (!SDL_HasScreenKeyboardSupport()) return;
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

bool InputSystem::SetCursor(const Image& picture, Vec2i hotSpot) {
    if (!_engine || !_engine->GetWindow().Native() || picture.IsEmpty()) return false;
    // The image keeps its bottom row first; the system wants the top row first.
    Image rows = picture;
    rows.FlipRows();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rows.Pixels.data(), rows.Width, rows.Height, 32,
                                                              rows.Width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, std::clamp(hotSpot.x, 0, rows.Width - 1),
                                               std::clamp(hotSpot.y, 0, rows.Height - 1));
    SDL_FreeSurface(surface);
    if (!cursor) return false;
    SDL_SetCursor(cursor);
    if (_cursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(_cursor));
    _cursor = cursor;
    return true;
}

void InputSystem::ResetCursor() {
    if (!_cursor) return;
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(static_cast<SDL_Cursor*>(_cursor));
    _cursor = nullptr;
}

std::string InputSystem::Clipboard() const {
    if (!_engine || !_engine->GetWindow().Native()) return _virtualClipboard;
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void InputSystem::SetClipboard(const std::string& text) {
    _virtualClipboard = text;
    if (_engine && _engine->GetWindow().Native()) SDL_SetClipboardText(text.c_str());
}

float InputSystem::Dpi() const {
    // A figure that the platform layer has from the system comes first.
    if (Device::Current().ScreenDpi > 0) return Device::Current().ScreenDpi;
    float dpi = 0;
    if (_engine && _engine->GetWindow().Native() &&
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(_engine->GetWindow().Native()), &dpi, nullptr, nullptr) == 0 &&
        dpi > 0) {
        return dpi;
    }
    // None reported. A window on a desktop's own screen, also one that tries the phone's road, is seen at a desktop's
    // density, never at a phone's, which would make a large window a tiny phone that its buttons do not fit on.
    // Without a screen (drawn off screen, or no window) the caller knows which default fits the device.
    if (_engine && _engine->GetWindow().Native()) {
        const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "x11" || driver == "wayland") return DesktopDpi;
    }
    return 0;
}

Rect InputSystem::SafeArea() const {
    const Vec2i size = _engine ? _engine->GetWindow().Size() : Vec2i(0);
    return {0, 0, float(size.x), float(size.y)};
}

void InputSystem::PressKey(Key key) {
    Queue({.Type = InputEvent::KeyDown, .Code = key});
}
void InputSystem::ReleaseKey(Key key) {
    Queue({.Type = InputEvent::KeyUp, .Code = key});
}
void InputSystem::TapKey(Key key) {
    PressKey(key);
    ReleaseKey(key);
}
void InputSystem::Type(std::string_view text) {
    Queue({.Type = InputEvent::Text, .Typed = std::string(text)});
}
void InputSystem::MoveMouse(Vec2 position) {
    Queue({.Type = InputEvent::MouseMove, .Position = position});
}
void InputSystem::PressMouse(int button) {
    Queue({.Type = InputEvent::MouseDown, .Index = button});
}
void InputSystem::ReleaseMouse(int button) {
    Queue({.Type = InputEvent::MouseUp, .Index = button});
}
void InputSystem::Wheel(Vec2 steps) {
    Queue({.Type = InputEvent::MouseWheel, .Position = steps});
}
void InputSystem::TouchDown(int finger, Vec2 at) {
    Queue({.Type = InputEvent::TouchDown, .Index = finger, .Position = at});
}
void InputSystem::TouchMove(int finger, Vec2 at) {
    Queue({.Type = InputEvent::TouchMove, .Index = finger, .Position = at});
}
void InputSystem::TouchUp(int finger, Vec2 at) {
    Queue({.Type = InputEvent::TouchUp, .Index = finger, .Position = at});
}
void InputSystem::TouchCancel(int finger, Vec2 at) {
    Queue({.Type = InputEvent::TouchCancel, .Index = finger, .Position = at});
}
void InputSystem::PadButtonDown(PadButton button) {
    Queue({.Type = InputEvent::PadDown, .Index = int(button)});
}
void InputSystem::PadButtonUp(PadButton button) {
    Queue({.Type = InputEvent::PadUp, .Index = int(button)});
}
void InputSystem::PadAxisMove(PadAxis axis, float value) {
    Queue({.Type = InputEvent::PadMove, .Index = int(axis), .Value = value});
}

void InputSystem::Settle() {
    _pressed.reset();
    _released.reset();
    _heldAtPress.reset();
    KeysTaken = 0;
    _pressedOrder.clear();
    _typed.clear();
    _mouse.Delta = Vec2(0);
    _mouse.Wheel = Vec2(0);
    _mouse.Pressed.fill(false);
    _mouse.Released.fill(false);
    _pad.Pressed.fill(false);
    std::erase_if(_touches, [](const TouchState& touch) {
        return touch.Phase == TouchPhase::Ended || touch.Phase == TouchPhase::Canceled;
    });
    for (TouchState& touch : _touches) {
        touch.Phase = TouchPhase::Stationary;
        touch.Delta = Vec2(0);
        touch.BeganNow = false;
        touch.From.reset();
    }
    // The last frame's events go; this frame's stay readable until the next settle. Each press of Esc (or the back
    // key) undoes one thing, and a frame sees a key pressed or not: on a slow machine the second of two taps between
    // frames, such as the one that is to close a window after the first dropped the target, would be lost. An Esc
    // that went down and up within the frame and is pressed once more therefore starts the next frame, with what
    // came after it. A held Esc's repeats, which never let it go, stay in the frame; text fields read the frame's
    // events one by one and see every other key as often as it came.
    const size_t next = NextFrameStart();
    _settling.assign(std::make_move_iterator(_queue.begin()), std::make_move_iterator(_queue.begin() + next));
    _queue.erase(_queue.begin(), _queue.begin() + next);
    _modsAt.clear();
    for (const InputEvent& event : _settling) {
        _modsAt.push_back(uint8_t((Ctrl() ? CtrlBit : 0) | (Shift() ? ShiftBit : 0)));
        Apply(event);
    }
    for (const InputEvent& event : _settling)
        Happened.Emit(event);
}

size_t InputSystem::NextFrameStart() const {
    std::bitset<KeyCount> down, tapped;
    for (size_t i = 0; i < _queue.size(); ++i) {
        const InputEvent& event = _queue[i];
        if ((event.Type != InputEvent::KeyDown && event.Type != InputEvent::KeyUp) ||
            (event.Code != Key::Escape && event.Code != Key::Back))
            continue;
        const size_t key = size_t(event.Code);
        if (event.Type == InputEvent::KeyDown) {
            if (tapped[key]) return i;
            down[key] = true;
        } else if (down[key]) {
            tapped[key] = true;
        }
    }
    return _queue.size();
}

std::optional<size_t> InputSystem::FirstPress(Key first, Key second) const {
    for (size_t i = 0; i < _settling.size(); ++i) {
        const InputEvent& event = _settling[i];
        if (event.Type == InputEvent::KeyDown && (event.Code == first || event.Code == second)) return i;
    }
    return std::nullopt;
}

void InputSystem::Apply(const InputEvent& event) {
    const auto touch = [&](int finger) -> TouchState* {
        const auto found = std::ranges::find(_touches, finger, &TouchState::Finger);
        return found == _touches.end() ? nullptr : &*found;
    };
    const bool buttonInRange = event.Index >= 0 && event.Index < MouseButtonCount;
    switch (event.Type) {
        case InputEvent::KeyDown:
            if (!Valid(event.Code)) break;
            // A held key's repeats count as presses, for text fields, but do not release it.
            _heldAtPress |= std::bitset<KeyCount>(_held).reset(size_t(event.Code));
            _held[size_t(event.Code)] = true;
            _pressed[size_t(event.Code)] = true;
            _pressedOrder.push_back(event.Code);
            break;
        case InputEvent::KeyUp:
            if (!Valid(event.Code)) break;
            _held[size_t(event.Code)] = false;
            _released[size_t(event.Code)] = true;
            break;
        case InputEvent::Text: _typed += event.Typed; break;
        case InputEvent::MouseMove:
            _mouse.Delta += event.Position - _mouse.Position;
            _mouse.Position = event.Position;
            _mouse.Present = true;
            break;
        case InputEvent::MouseDown:
            if (!buttonInRange) break;
            _mouse.Held[size_t(event.Index)] = true;
            _mouse.Pressed[size_t(event.Index)] = true;
            _mouse.PressedAt[size_t(event.Index)] = _mouse.Position;
            _mouse.Present = true;
            break;
        case InputEvent::MouseUp:
            if (!buttonInRange) break;
            _mouse.Held[size_t(event.Index)] = false;
            _mouse.Released[size_t(event.Index)] = true;
            break;
        case InputEvent::MouseWheel: _mouse.Wheel += event.Position; break;
        case InputEvent::TouchDown:
            if (TouchState* held = touch(event.Index)) {
                held->Position = event.Position;
                break;
            }
            _touches.push_back({.Finger = event.Index,
                                .Position = event.Position,
                                .Phase = TouchPhase::Began,
                                .BeganNow = true,
                                .From = event.Position});
            break;
        case InputEvent::TouchMove:
            if (TouchState* held = touch(event.Index)) {
                held->Delta += event.Position - held->Position;
                held->Position = event.Position;
                if (held->Phase != TouchPhase::Began) held->Phase = TouchPhase::Moved;
            }
            break;
        case InputEvent::TouchUp:
        case InputEvent::TouchCancel:
            if (TouchState* held = touch(event.Index)) {
                held->Delta += event.Position - held->Position;
                held->Position = event.Position;
                held->Phase = event.Type == InputEvent::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            break;
        case InputEvent::PadDown:
        case InputEvent::PadUp:
            if (event.Index < 0 || event.Index >= int(PadButton::Count)) break;
            _pad.Held[size_t(event.Index)] = event.Type == InputEvent::PadDown;
            if (event.Type == InputEvent::PadDown) _pad.Pressed[size_t(event.Index)] = true;
            break;
        case InputEvent::PadMove:
            if (event.Index >= 0 && event.Index < int(PadAxis::Count)) {
                _pad.Axes[size_t(event.Index)] = std::clamp(event.Value, -1.0f, 1.0f);
            }
            break;
        case InputEvent::PadAdded: _pad.Connected = true; break;
        case InputEvent::PadRemoved: _pad = {}; break;
    }
}

bool InputSystem::OnMouseFinger(bool down, int button, Vec2 at) {
    if (down && button == 0 && MouseAsTouch && !_mouseFingerDown) {
        _mouseFingerDown = true;
        TouchDown(MouseFinger, at);
        return true;
    }
    if (!down && button == 0 && _mouseFingerDown) {
        _mouseFingerDown = false;
        TouchUp(MouseFinger, at);
        return true;
    }
    // A finger has no other buttons: their presses are dropped, and so are the releases of those, while a press that
    // began as the mouse's still ends as the mouse's.
    if (button == 0) return false;
    const uint8_t bit = uint8_t(1u << button);
    if (down && MouseAsTouch) {
        _droppedButtons |= bit;
        return true;
    }
    if (!down && (_droppedButtons & bit)) {
        _droppedButtons &= uint8_t(~bit);
        return true;
    }
    return false;
}

void InputSystem::OnEvent(const SDL_Event& event) {
    const auto pixels = [&](float x, float y) { return _engine ? _engine->GetWindow().ToPixels({x, y}) : Vec2(x, y); };
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            if (!RealKeyboard) return;
            break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (!RealPointer) return;
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            if (_padOff) return;
            break;
        default: break;
    }
    switch (event.type) {
        case SDL_KEYDOWN: Queue({.Type = InputEvent::KeyDown, .Code = KeyOf(event.key.keysym)}); break;
        case SDL_KEYUP: Queue({.Type = InputEvent::KeyUp, .Code = KeyOf(event.key.keysym)}); break;
        case SDL_TEXTINPUT: Queue({.Type = InputEvent::Text, .Typed = event.text.text}); break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            if (_mouseFingerDown) {
                TouchMove(MouseFinger, pixels(float(event.motion.x), float(event.motion.y)));
            } else if (!MouseAsTouch) {
                MoveMouse(pixels(float(event.motion.x), float(event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || MouseIndex(event.button.button) < 0) break;
            if (OnMouseFinger(event.type == SDL_MOUSEBUTTONDOWN, MouseIndex(event.button.button),
                              pixels(float(event.button.x), float(event.button.y))))
                break;
            MoveMouse(pixels(float(event.button.x), float(event.button.y)));
            Queue({.Type = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown : InputEvent::MouseUp,
                   .Index = MouseIndex(event.button.button)});
            break;
        case SDL_MOUSEWHEEL: Wheel({float(event.wheel.x), float(event.wheel.y)}); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2i size = _engine ? _engine->GetWindow().Size() : Vec2i(1);
            const Vec2 at(event.tfinger.x * float(size.x), (1 - event.tfinger.y) * float(size.y));
            const auto kind = event.type == SDL_FINGERDOWN     ? InputEvent::TouchDown
                              : event.type == SDL_FINGERMOTION ? InputEvent::TouchMove
                                                               : InputEvent::TouchUp;
            Queue({.Type = kind, .Index = int(event.tfinger.fingerId & 0x7FFFFFFF), .Position = at});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!_padHandle) {
                _padHandle = SDL_GameControllerOpen(event.cdevice.which);
                if (_padHandle) Queue({.Type = InputEvent::PadAdded});
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Only the pad in use: unplugging another one leaves the player's pad working.
            if (_padHandle && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                                  static_cast<SDL_GameController*>(_padHandle))) == event.cdevice.which) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(_padHandle));
                _padHandle = nullptr;
                Queue({.Type = InputEvent::PadRemoved});
                // Another pad that is still plugged in takes over.
                for (int i = 0; i < SDL_NumJoysticks() && !_padHandle; ++i) {
                    if (SDL_IsGameController(i)) _padHandle = SDL_GameControllerOpen(i);
                }
                if (_padHandle) Queue({.Type = InputEvent::PadAdded});
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            static constexpr PadButton Buttons[] = {PadButton::A,
                                                    PadButton::B,
                                                    PadButton::X,
                                                    PadButton::Y,
                                                    PadButton::Back,
                                                    PadButton::Guide,
                                                    PadButton::Start,
                                                    PadButton::LeftStick,
                                                    PadButton::RightStick,
                                                    PadButton::LeftShoulder,
                                                    PadButton::RightShoulder,
                                                    PadButton::Up,
                                                    PadButton::Down,
                                                    PadButton::Left,
                                                    PadButton::Right};
            if (event.cbutton.button < std::size(Buttons)) {
                Queue({.Type = event.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::PadDown : InputEvent::PadUp,
                       .Index = int(Buttons[event.cbutton.button])});
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis < int(PadAxis::Count)) {
                PadAxisMove(PadAxis(event.caxis.axis), float(event.caxis.value) / 32767);
            }
            break;
        default: break;
    }
}

}  // namespace zq
