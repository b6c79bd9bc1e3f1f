#pragma once

#include <string>
#include <string_view>

#include "Engine/Core/Math.h"
#include "Engine/Render/Image.h"

namespace zq {

/// The mouse and the keyboard of an X display, driven through the display server as a player's hands drive them: the
/// server hands each press to the window under the pointer, and the client reads it from the system as it reads a
/// real device's. Nothing reaches the client until `Send`, which hands everything given since, in order, so that a
/// client that reads its events once a frame reads all of it in one frame.
class RealDesk {
public:
    explicit RealDesk(const std::string& display);
    ~RealDesk();
    RealDesk(const RealDesk&) = delete;
    RealDesk& operator=(const RealDesk&) = delete;

    bool Open() const { return _display != nullptr; }

    /// To a point of the screen, in pixels from its top left.
    void MoveTo(Vec2i point);
    /// Buttons 1 (left), 2 (middle) and 3 (right).
    void Press(int button);
    void Release(int button);
    /// A press and release on the spot.
    void Click(int button = 1);
    /// Letters, digits and spaces, a key each; a capital under Shift.
    void Type(std::string_view text);
    /// A key by its X name, such as "Return" or "Escape".
    void Tap(const std::string& key);
    /// A key held down, and let go, by its X name.
    void Hold(const std::string& key);
    void Let(const std::string& key);
    /// What the display shows, as a player sees it: the whole screen, its bottom row first as in every picture of the
    /// engine. Empty when the display is not open.
    Image Picture() const;
    /// Waits until the display server has taken everything given so far.
    void Send();

private:
    void Key(unsigned long symbol);

    void* _display = nullptr;
};

}  // namespace zq
