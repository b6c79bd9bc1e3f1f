/*
 * Opens a window with an OpenGL ES context and keeps apart three sizes: the picture the game
 * draws, the window as SDL believes it to be, and the window as the system reports it. Headless,
 * the constructor opens nothing, so `_native` stays null and `_isOffscreen` stays true, and the
 * methods answer from what they remember. SetResolution changes the mode and then reads the
 * system's size again; OnEvent does the same when the window moves, appears or changes size.
 * Pointer mapping and SurfaceSize rely on that last reading.
 */
#include "Engine/Core/Window.h"

#include <stdexcept>
#include <string_view>

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "Base/Console.h"

namespace zq {
namespace {

constexpr Resolution HeadlessDesktop{1920, 1080, 60};
constexpr int LargestSide = 8192;

// Holds each side within 1 and LargestSide: 0 x 9000 becomes 1 x 8192. The lower bound also keeps
// MapPointer from dividing by zero.
Vec2i Sensible(Vec2i size) {
    return glm::clamp(size, 1, LargestSide);
}

// Repeats are ignored, or holding the keys down would switch back and forth.
bool IsFullScreenKey(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
           (event.key.keysym.mod & KMOD_ALT);
}

// The size that the system really gave the window. SDL keeps the size it asked for: a full-screen window that no
// window manager resized stays smaller than SDL believes, and pointer positions come from the real one. Only the X11
// display can be asked; the library is the one SDL already loaded, so the client links nothing more.
std::optional<Vec2i> SystemSize(SDL_Window* native) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of `info` the caller was built with, so it must
    // be set before the call.
    SDL_VERSION(&info.version);
    if (!native || !SDL_GetWindowWMInfo(native, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    // Looked up once and kept for the life of the process. RTLD_NOLOAD yields a handle only if the
    // library is already loaded; otherwise the pointer stays null and the function answers nothing
    // from then on.
    static const auto attributesOf = [] {
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        return library ? reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(library, "XGetWindowAttributes"))
                       : nullptr;
    }();
    XWindowAttributes attributes{};
    if (!attributesOf || !attributesOf(info.info.x11.display, info.info.x11.window, &attributes)) return std::nullopt;
    if (attributes.width < 1 || attributes.height < 1) return std::nullopt;
    return Vec2i(attributes.width, attributes.height);
#else
    (void)native;
    return std::nullopt;
#endif
}

}  // namespace

// `_windowedSize` copies `_size`, which works because `_size` is declared first in the class.
Window::Window(const std::string& title, Vec2i size, bool headless) : _size(Sensible(size)), _windowedSize(_size) {
    if (headless) return;
    // The destructor does not run for a constructor that throws, so whatever Open had already made
    // is released here.
    try {
        Open(title);
    } catch (...) {
        Close();
        throw;
    }
}

Window::~Window() {
    // Without a window the video subsystem was never started here, so there is nothing to shut
    // down.
    if (_native) Close();
}

void Window::Open(const std::string& title) {
    const auto require = [](bool done, std::string_view step) {
        if (done) return;
        throw std::runtime_error(
            Format("Cannot {0}: {1}. The game needs a display and a graphics driver with "
                   "OpenGL ES 3.0; --headless runs it without either.",
                   step, SDL_GetError()));
    };
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    require(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0, "reach the display");
    _isOffscreen = std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen";

    // The attributes shape the window's pixel format as well as the context, so they are set
    // before either is made.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE}) {
        SDL_GL_SetAttribute(channel, 8);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    _native = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, _size.x, _size.y,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    require(_native != nullptr, "open a window");
    _context = SDL_GL_CreateContext(_native);
    require(_context != nullptr, "create a graphics context");
    // The swap interval belongs to the current context, so this has to follow its creation.
    SetVSync(_vSync);
    ReadSystemSize();
}

void Window::ReadSystemSize() {
    if (!_native || _isOffscreen) return;
    _systemSize = SystemSize(_native);
    Vec2i believed(0);
    SDL_GetWindowSize(_native, &believed.x, &believed.y);
    // A full screen that the system has not granted leaves the window as it was: the picture takes the window's size,
    // as a window's does, rather than one that would be cut at its top. Granted later, it takes the asked size again.
    if (_mode == ScreenMode::Windowed || !_systemSize || !_fullScreenResolution) return;
    const Vec2i asked(_fullScreenResolution->Width, _fullScreenResolution->Height);
    // Asked for 1280 x 720 on a 1920 x 1080 desktop, both SDL and the system say 1920 x 1080, and
    // the picture stays 1280 x 720. If the system says 1600 x 900 instead, the picture becomes
    // 1600 x 900.
    _size = Sensible(*_systemSize != believed ? *_systemSize : asked);
}

// Releases in reverse order of creation. The null checks let it tidy up after an Open that stopped
// halfway.
void Window::Close() {
    if (_context) SDL_GL_DeleteContext(_context);
    if (_native) SDL_DestroyWindow(_native);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::KeepAwake(bool on) {
    // A second `on` must not reach the query below: it would find the screen saver already
    // disabled by the first and forget to bring it back.
    if (on == _keptAwake) return;
    _keptAwake = on;
    if (!_native) return;
    if (on) {
        _saverWasOn = SDL_IsScreenSaverEnabled() == SDL_TRUE;
        SDL_DisableScreenSaver();
    } else if (_saverWasOn) {
        SDL_EnableScreenSaver();
    }
}

void Window::SetResolution(Resolution resolution, ScreenMode mode) {
    _size = Sensible({resolution.Width, resolution.Height});
    _mode = mode;
    if (mode == ScreenMode::Windowed) {
        // Only windowed sizes are kept here, so leaving full screen returns to the size from
        // before it.
        _windowedSize = _size;
    } else {
        _fullScreenMode = mode;
        _fullScreenResolution = resolution;
    }
    if (_isOffscreen) return;

    if (mode == ScreenMode::Windowed) {
        SDL_SetWindowFullscreen(_native, 0);
        SDL_SetWindowSize(_native, _size.x, _size.y);
        return ReadSystemSize();
    }
    // A refresh rate of 0 lets SDL take the desktop's. If no mode fits or the window refuses it,
    // the full-screen window over the desktop is used instead of an exclusive mode.
    const SDL_DisplayMode wanted{0, _size.x, _size.y, resolution.RefreshRate, nullptr};
    SDL_DisplayMode nearest{};
    const bool exclusive = mode == ScreenMode::ExclusiveFullScreen &&
                           SDL_GetClosestDisplayMode(Display(), &wanted, &nearest) &&
                           SDL_SetWindowDisplayMode(_native, &nearest) == 0;
    if (SDL_SetWindowFullscreen(_native, exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Console::Warning("full screen refused: {0}", SDL_GetError());
        // Recurses only once, since the windowed branch returns before it can get here.
        return SetResolution({_windowedSize.x, _windowedSize.y}, ScreenMode::Windowed);
    }
    ReadSystemSize();
}

Resolution Window::Desktop() const {
    SDL_DisplayMode mode{};
    if (_isOffscreen || SDL_GetDesktopDisplayMode(Display(), &mode) != 0) return HeadlessDesktop;
    return {mode.w, mode.h, mode.refresh_rate};
}

std::vector<Resolution> Window::Resolutions() const {
    std::vector<Resolution> all;
    for (int i = 0; !_isOffscreen && i < SDL_GetNumDisplayModes(Display()); ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(Display(), i, &mode) == 0) all.push_back({mode.w, mode.h, mode.refresh_rate});
    }
    return all;
}

std::optional<Vec2i> Window::Position() const {
    SDL_Rect display{};
    if (!_native || SDL_GetDisplayBounds(Display(), &display) != 0) return std::nullopt;
    Vec2i position(0);
    SDL_GetWindowPosition(_native, &position.x, &position.y);
    // SDL counts from the origin of the whole desktop: on a display that begins at x 1920, a
    // window at 2000 is at 80. MoveTo adds the origin back.
    return position - Vec2i(display.x, display.y);
}

void Window::MoveTo(Vec2i position) {
    SDL_Rect display{};
    if (!_native || SDL_GetDisplayBounds(Display(), &display) != 0) return;
    // A place remembered on a larger display must not put the window out of reach.
    constexpr int LeastVisible = 64;
    // On a 1920 x 1080 display the corner stays within 0..1856 and 0..1016. The inner `max` keeps
    // the upper bound from falling below 0 on a tiny display.
    position = glm::clamp(position, Vec2i(0), glm::max(Vec2i(display.w, display.h) - LeastVisible, 0));
    SDL_SetWindowPosition(_native, display.x + position.x, display.y + position.y);
}

bool Window::IsMinimised() const {
    return _native && (SDL_GetWindowFlags(_native) & SDL_WINDOW_MINIMIZED);
}

void Window::SetTitle(const std::string& title) {
    if (_native) SDL_SetWindowTitle(_native, title.c_str());
}

void Window::SetVSync(bool on) {
    _vSync = on;
    // True only if the driver accepted the interval and it was switched on, since a refused
    // request leaves Swap without a wait to rely on.
    _waitsForDisplay = !_isOffscreen && SDL_GL_SetSwapInterval(on ? 1 : 0) == 0 && on;
}

Vec2 Window::ToPixels(Vec2 pointer) const {
    // Offscreen, the picture's own size stays, so the mapping only flips y.
    Vec2i extent = _size;
    if (_systemSize) {
        extent = *_systemSize;
    } else if (!_isOffscreen) {
        SDL_GetWindowSize(_native, &extent.x, &extent.y);
    }
    return MapPointer(pointer, _size, extent);
}

Vec2 Window::MapPointer(Vec2 pointer, Vec2i picture, Vec2i window) {
    // With a picture of 1280 x 720 in a window of 1920 x 1080, the pointer (960, 270) scales to
    // (640, 180) and, counted from the bottom, gives (640, 540).
    const Vec2 scaled = pointer * Vec2(picture) / Vec2(Sensible(window));
    return {scaled.x, float(picture.y) - scaled.y};
}

Vec2i Window::SurfaceSize() const {
    // Where the system has told the window's real size, its pixels are the drawable's.
    if (_systemSize) return *_systemSize;
    Vec2i size = _size;
    if (_native) SDL_GL_GetDrawableSize(_native, &size.x, &size.y);
    return size;
}

void Window::OnEvent(const SDL_Event& event) {
    if (IsFullScreenKey(event)) ToggleFullScreen();
    if (event.type != SDL_WINDOWEVENT) return;
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) _hasFocus = true;
    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) _hasFocus = false;
    const bool changed = event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                         event.window.event == SDL_WINDOWEVENT_MOVED || event.window.event == SDL_WINDOWEVENT_SHOWN;
    // Must come before the resize below, which takes the new size from SurfaceSize and so from
    // `_systemSize`.
    if (changed) ReadSystemSize();
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && _mode == ScreenMode::Windowed && !_isOffscreen) {
        // Only in windowed mode does the picture follow the window; in full screen ReadSystemSize
        // decides.
        _size = Sensible(SurfaceSize());
        _windowedSize = _size;
    }
}

void Window::Swap() {
    if (!_isOffscreen) SDL_GL_SwapWindow(_native);
}

int Window::Display() const {
    // SDL answers a negative index on failure, which becomes the first display.
    return std::max(SDL_GetWindowDisplayIndex(_native), 0);
}

void Window::ToggleFullScreen() {
    if (_mode == ScreenMode::Windowed) {
        // Before any full screen was chosen, this takes the desktop's resolution.
        SetResolution(_fullScreenResolution.value_or(Desktop()), _fullScreenMode);
    } else {
        SetResolution({_windowedSize.x, _windowedSize.y}, ScreenMode::Windowed);
    }
}

}  // namespace zq
