#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Math.h"

struct SDL_Window;
union SDL_Event;

namespace zq {

enum class ScreenMode : uint8_t { ExclusiveFullScreen, FullScreenWindow, Windowed };

struct Resolution {
    int Width = 0;
    int Height = 0;
    /// In hertz; 0 when unknown, or when any will do.
    int RefreshRate = 0;

    bool operator==(const Resolution&) const = default;
};

/// The program's window with its graphics context. Headless, it only remembers what it is told.
/// Alt+Enter switches between the windowed mode and the last full-screen one.
class Window {
public:
    /// Throws std::runtime_error with a message for the user when there is no OpenGL ES 3.0.
    Window(const std::string& title, Vec2i size, bool headless);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    /// The pixels of the picture that the game draws. A full-screen window stretches it over the desktop.
    Vec2i Size() const { return _size; }
    ScreenMode Mode() const { return _mode; }
    void SetResolution(Resolution resolution, ScreenMode mode);

    Resolution Desktop() const;
    /// What the window's display offers; may be empty.
    std::vector<Resolution> Resolutions() const;

    /// From the top left of its display.
    std::optional<Vec2i> Position() const;
    void MoveTo(Vec2i position);

    bool HasFocus() const { return _hasFocus; }
    bool IsMinimised() const;
    void SetTitle(const std::string& title);

    bool VSync() const { return _vSync; }
    void SetVSync(bool on);

    /// Keeps the display from going to sleep while `on`; off gives it back to what it was before.
    void KeepAwake(bool on);
    bool KeptAwake() const { return _keptAwake; }

    /// Turns the coordinates of a pointer event into picture pixels from the bottom left, through the size that the
    /// window really has, whatever mode was asked for.
    Vec2 ToPixels(Vec2 pointer) const;
    /// A pointer's place in a window of `window` points as a pixel of a picture of `picture` pixels stretched over it,
    /// from the bottom left.
    static Vec2 MapPointer(Vec2 pointer, Vec2i picture, Vec2i window);

    // For the loop and the input layer.

    /// Null when headless.
    SDL_Window* Native() const { return _native; }
    /// The pixels that the system gives the window.
    Vec2i SurfaceSize() const;
    /// Whether nobody can see it, so that presenting a picture would be wasted work.
    bool IsOffscreen() const { return _isOffscreen; }
    /// Whether `Swap` waits for the display, and so paces the loop by itself.
    bool WaitsForDisplay() const { return _waitsForDisplay; }
    void OnEvent(const SDL_Event& event);
    void Swap();

private:
    void Open(const std::string& title);
    void Close();
    int Display() const;
    void ToggleFullScreen();
    /// Asks the system for the window's real size, after it was made and at each change.
    void ReadSystemSize();

    SDL_Window* _native = nullptr;
    void* _context = nullptr;
    Vec2i _size;
    Vec2i _windowedSize;
    ScreenMode _mode = ScreenMode::Windowed;
    ScreenMode _fullScreenMode = ScreenMode::FullScreenWindow;
    std::optional<Resolution> _fullScreenResolution;
    /// What the system says the window measures, where it can be asked.
    std::optional<Vec2i> _systemSize;
    bool _isOffscreen = true;
    bool _hasFocus = true;
    bool _vSync = true;
    bool _waitsForDisplay = false;
    bool _keptAwake = false;
    bool _saverWasOn = false;
};

}  // namespace zq
