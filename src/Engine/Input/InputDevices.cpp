/*
 * Lists, switches and drives input devices: the system's keyboard, pointer and pad, plus virtual
 * ones kept in `_virtual`. Switching a system device sets a flag that `OnEvent` checks before it
 * queues anything. A virtual device is sent its whole state each time; the difference from its
 * last state goes through the same press, release and move calls as other input, so it shows in
 * the polled state only after the next `Settle`.
 */
#include <algorithm>

#include "Engine/Input/InputSystem.h"

namespace zq {

std::vector<InputDevice> InputSystem::Devices() const {
    using Family = InputDevice::Family;
    std::vector<InputDevice> devices{
        {.Id = SystemKeyboard, .Name = "system keyboard", .Kind = Family::Keyboard, .Enabled = RealKeyboard},
        {.Id = SystemPointer, .Name = "system pointer", .Kind = Family::Pointer, .Enabled = RealPointer}};
    if (_padHandle)
        devices.push_back({.Id = SystemPad, .Name = "system pad", .Kind = Family::Pad, .Enabled = !_padOff});
    for (const Virtual& device : _virtual)
        devices.push_back(device.Device);
    return devices;
}

bool InputSystem::HasDevice(int id) const {
    return id == SystemKeyboard || id == SystemPointer || (id == SystemPad && _padHandle) ||
           std::ranges::any_of(_virtual, [id](const Virtual& device) { return device.Device.Id == id; });
}

bool InputSystem::EnableDevice(int id, bool on) {
    if (!HasDevice(id)) return false;
    if (id == SystemKeyboard) {
        RealKeyboard = on;
    } else if (id == SystemPointer) {
        RealPointer = on;
    } else if (id == SystemPad) {
        // The flag is kept apart from the pad's handle, so it outlasts unplugging and also holds
        // for the next pad opened.
        _padOff = !on;
    } else {
        // `HasDevice` has passed and the system ids are handled above, so the lookup finds a
        // device here.
        VirtualOf(id)->Device.Enabled = on;
    }
    return true;
}

int InputSystem::AddVirtualKeyboard(std::string name) {
    const int id = _nextDevice++;
    _virtual.push_back(
        {.Device = {.Id = id, .Name = std::move(name), .Kind = InputDevice::Family::Keyboard, .Virtual = true}});
    return id;
}

int InputSystem::AddVirtualMouse(std::string name) {
    const int id = _nextDevice++;
    _virtual.push_back(
        {.Device = {.Id = id, .Name = std::move(name), .Kind = InputDevice::Family::Pointer, .Virtual = true}});
    return id;
}

bool InputSystem::RemoveDevice(int id) {
    const auto found = std::ranges::find_if(_virtual, [id](const Virtual& device) { return device.Device.Id == id; });
    if (found == _virtual.end()) return false;
    // Whatever the device still holds is let go before its record is erased; otherwise those keys
    // and buttons would stay held with nothing left to release them.
    for (const Key key : found->Keys)
        ReleaseKey(key);
    for (int button = 0; button < MouseButtonCount; ++button) {
        if (found->Buttons[size_t(button)]) ReleaseMouse(button);
    }
    _virtual.erase(found);
    return true;
}

void InputSystem::SendKeyboard(int id, const std::vector<Key>& down) {
    Virtual* device = VirtualOf(id);
    if (!device || !device->Device.Enabled || device->Device.Kind != InputDevice::Family::Keyboard) return;
    // With A and B held, a call with B and C releases A, presses C and queues nothing for B.
    for (const Key key : device->Keys) {
        if (std::ranges::find(down, key) == down.end()) ReleaseKey(key);
    }
    for (const Key key : down) {
        if (std::ranges::find(device->Keys, key) == device->Keys.end()) PressKey(key);
    }
    device->Keys = down;
}

void InputSystem::SendMouse(int id, Vec2 position, const std::array<bool, MouseButtonCount>& down, Vec2 wheel) {
    Virtual* device = VirtualOf(id);
    if (!device || !device->Device.Enabled || device->Device.Kind != InputDevice::Family::Pointer) return;
    // The move is queued before the buttons, since `Apply` records a press at the mouse position
    // of that moment.
    MoveMouse(position);
    for (int button = 0; button < MouseButtonCount; ++button) {
        const size_t at = size_t(button);
        if (down[at] == device->Buttons[at]) continue;
        if (down[at]) {
            PressMouse(button);
        } else {
            ReleaseMouse(button);
        }
    }
    device->Buttons = down;
    if (wheel != Vec2(0)) Wheel(wheel);
}

// Null for system ids and unknown ones. The pointer leads into `_virtual`, so don't keep it across
// adding or removing a device.
InputSystem::Virtual* InputSystem::VirtualOf(int id) {
    const auto found = std::ranges::find_if(_virtual, [id](const Virtual& device) { return device.Device.Id == id; });
    return found == _virtual.end() ? nullptr : &*found;
}

}  // namespace zq
