#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Core/Window.h"
#include "Engine/Scene/Scene.h"

namespace zq {

class Graphics;
class Launch;

/// The steps of a frame, in order. In a phase that components have a hook for, the callbacks run after them.
enum class FramePhase : uint8_t {
    Begin,       ///< The clocks have moved on; the system's events come right after.
    Input,       ///< Devices settle their state for the frame.
    Update,      ///< Component::Update. Waiting tasks resume after it.
    Animate,     ///< Component::Animate: clips pose the bones.
    LateUpdate,  ///< Component::LateUpdate: what follows or adds to the pose, and the cameras.
    Simulate,    ///< Component::Simulate: particles and sound, which need everything in place.
    Canvas,      ///< The 2D layer lays itself out. The frame is drawn after it.
    EndOfFrame,  ///< The picture is complete and can be captured. What was destroyed is freed after it.
};

struct EngineOptions {
    std::string Title;
    Vec2i Size{1280, 720};
    /// No window and no graphics device, and at most 60 frames a second. Everything else runs.
    bool Headless = false;
    /// Every clock moves 1/60 s a frame, and frames are not held back.
    bool FixedStep = false;
    /// Where linked shader programs are kept between runs; nowhere when empty.
    std::filesystem::path ProgramCache;
    /// The real clock in seconds and the wait for it, for a test to replace.
    std::function<double()> Clock;
    std::function<void(double seconds)> Sleep;

    /// Follows --headless, --fixed-step, --size and the cache folder.
    static EngineOptions From(const Launch& launch);
};

/// Where a frame's time went, in milliseconds. Drawing runs on the main thread, so its time is part of `Work`.
struct FrameTiming {
    /// The frame's number, as `FrameTime::Frame` counts.
    int64_t Frame = 0;
    /// From the start of the frame before to the start of this one.
    double Total = 0;
    double Work = 0;
    double PresentWait = 0;
};

/// The window, the scene and the renderer, and the loop that runs them and the task scheduler. One at a time, on the
/// main thread. An exception from any callback is logged, and the loop goes on.
class Engine {
public:
    /// Frames a second; none below 1. Vertical sync, where it works, overrides it.
    int TargetFrameRate = 0;
    /// Numbers the engines of the process from 1 and is never reused. Frame numbers start over with each engine, so
    /// what is kept per frame across engines is told apart by this.
    const uint64_t Serial = NextSerial();

    /// Throws std::runtime_error with a message for the user when there is no graphics device.
    explicit Engine(EngineOptions options);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    /// Throws when there is none.
    static Engine& Current();
    static bool Exists();

    Scene& GetScene() { return _scene; }
    Window& GetWindow() { return _window; }
    Graphics& GetGraphics() { return *_graphics; }
    bool IsHeadless() const { return _options.Headless; }
    /// Every clock moves 1/60 s a frame: `RealTime` too.
    bool FixedStep() const { return _options.FixedStep; }

    FrameTime& Time() { return _scene.Time; }
    /// Seconds since the engine was made. It moves within a frame too, except with a fixed step.
    double RealTime() const;
    /// The frame's timing is complete once it has been presented, so this is the frame before the current one.
    const FrameTiming& LastFrame() const { return _timings[(_timingsKept + KeptTimings - 1) % KeptTimings]; }
    /// The timings of up to `KeptTimings` whole frames, newest first, for finding out where a slow frame's time went.
    std::vector<FrameTiming> RecentFrames() const;
    static constexpr size_t KeptTimings = 16;

    // Callbacks of one kind run in the order in which they were added.

    /// Once, before the first frame.
    Subscription OnStart(std::function<void()> callback);
    Subscription On(FramePhase phase, std::function<void()> callback);
    /// Every event of the system, between the phases Begin and Input.
    Subscription OnEvent(std::function<void(const SDL_Event&)> callback);
    /// Once, after the last frame, while the scene still stands.
    Subscription OnQuit(std::function<void()> callback);

    /// Runs frames until `Quit`, a closed window, SIGINT or SIGTERM, and answers the exit code.
    int Run();
    /// Runs one frame, without waiting for the frame cap.
    void Step();
    /// The current frame is the last. The first code given holds.
    void Quit(int exitCode = 0);
    bool IsQuitting() const { return _exitCode.has_value(); }

private:
    static uint64_t NextSerial();

    /// Makes sure of there being one engine, and keeps the system's event queue open while it lives.
    struct Presence {
        explicit Presence(Engine& engine);
        ~Presence();
    };

    void AdvanceClocks();
    void PumpEvents();
    void RunPhase(FramePhase phase, std::optional<SceneCall> hook = {});
    void WaitForFrameCap();

    EngineOptions _options;
    Presence _presence;
    Window _window;
    Scene _scene;
    std::unique_ptr<Graphics> _graphics;
    Signal<> _starting;
    std::array<Signal<>, size_t(FramePhase::EndOfFrame) + 1> _phases;
    Signal<const SDL_Event&> _events;
    Signal<> _quitting;
    double _madeAt;
    double _frameBeganAt;
    double _nextFrameAt = 0;
    double _elapsedMs = 0;
    /// A ring, of which `_timingsKept` have been written.
    std::array<FrameTiming, KeptTimings> _timings{};
    size_t _timingsKept = 0;
    std::optional<int> _exitCode;
};

}  // namespace zq
