/*
 * Runs the main loop: a step advances the clocks, polls events, goes through the frame phases in a
 * fixed order, draws, presents and records timings. A pointer in this namespace holds the one
 * engine, set and cleared by its presence member. Subscribers hang on signals for start, phases,
 * events and quitting, with a guard around each callback. `Run` repeats steps until there is an
 * exit code, whether from a caller, a quit event or a signal, and waits between them when the
 * display does not set the pace.
 */
#include "Engine/Core/Engine.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <SDL.h>

#include "Base/Clock.h"
#include "Base/Console.h"
#include "Base/Scheduler.h"
#include "Engine/Render/Graphics.h"
#include "Platform/Launch.h"

namespace zq {
namespace {

constexpr int BatchFrameRate = 60;
constexpr double FixedStepSeconds = 1.0 / 60;
constexpr std::string_view PhaseNames[] = {
    "frame start", "input", "update", "animation", "late update", "simulation", "canvas", "end of frame",
};

Engine* current = nullptr;
std::atomic<bool> quitSignalled = false;

/// While it lives, the first signal asks the loop to quit. A second one ends a program that hangs.
class QuitSignal {
public:
    // The handler only sets an atomic flag, as very little is allowed inside a signal handler; the
    // loop looks at it after each frame. `SA_RESETHAND` brings back the default action after the
    // first signal, separately for each signal number.
    explicit QuitSignal(int number) : _number(number) {
        struct sigaction action{};
        action.sa_handler = [](int) { quitSignalled = true; };
        action.sa_flags = int(SA_RESTART | SA_RESETHAND);
        sigaction(number, &action, &_previous);
    }
    ~QuitSignal() { sigaction(_number, &_previous, nullptr); }

private:
    int _number;
    struct sigaction _previous{};
};

EngineOptions WithClock(EngineOptions options) {
    // Filled in up front, since the engine calls both functions without checking them.
    if (!options.Clock) options.Clock = SteadyNowSeconds;
    if (!options.Sleep) {
        options.Sleep = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
    }
    return options;
}

// `what` is kept as a view, so its text must outlive the subscription; string literals and the
// phase names do.
template <class... Args>
Subscription ConnectGuarded(Signal<Args...>& signal, std::string_view what, std::function<void(Args...)> callback) {
    return signal.Connect(
        [what, callback = std::move(callback)](Args... args) { RunGuarded(what, [&] { callback(args...); }); });
}

}  // namespace

EngineOptions EngineOptions::From(const Launch& launch) {
    EngineOptions options;
    options.Headless = launch.Options.Headless;
    options.FixedStep = launch.Options.FixedStep;
    options.ProgramCache = launch.CacheFolder() / "programs";
    if (launch.Options.Width > 0) options.Size = {launch.Options.Width, launch.Options.Height};
    return options;
}

Engine::Presence::Presence(Engine& engine) {
    if (current) throw std::logic_error("there is an engine already");
    // SDL would otherwise install its own handlers and turn interrupt and terminate signals into
    // quit events. The hint has to be set before SDL starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Touches are heard as touches with their fingers and phases; a mouse made of them would be a second pointer.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) throw std::runtime_error(SDL_GetError());
    // Comes last: when something above throws, the destructor does not run, and no pointer to a
    // half-made engine may stay behind.
    current = &engine;
}

Engine::Presence::~Presence() {
    current = nullptr;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

uint64_t Engine::NextSerial() {
    static uint64_t made = 0;  // engines are made on the main thread only
    return ++made;
}

// Members are made in the order the class declares them, which must keep `_options` ahead of those
// that read the clock, title or size from it.
Engine::Engine(EngineOptions options)
    : _options(WithClock(std::move(options))),
      _presence(*this),
      _window(_options.Title, _options.Size, _options.Headless),
      _graphics(std::make_unique<Graphics>(_scene, _window, _options.ProgramCache)),
      _madeAt(_options.Clock()),
      _frameBeganAt(_madeAt) {}

Engine::~Engine() {
    // Components may use any part of the engine as they go.
    _scene.Clear();
    _scene.EndFrame();
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("there is no engine");
    return *current;
}

bool Engine::Exists() {
    return current != nullptr;
}

double Engine::RealTime() const {
    // With a fixed step, time follows the frames instead of the clock, however long they really
    // take.
    return _options.FixedStep ? _scene.Time.Unscaled : _options.Clock() - _madeAt;
}

Subscription Engine::OnStart(std::function<void()> callback) {
    return ConnectGuarded(_starting, "start", std::move(callback));
}

Subscription Engine::On(FramePhase phase, std::function<void()> callback) {
    return ConnectGuarded(_phases[size_t(phase)], PhaseNames[size_t(phase)], std::move(callback));
}

Subscription Engine::OnEvent(std::function<void(const SDL_Event&)> callback) {
    return ConnectGuarded(_events, "event", std::move(callback));
}

Subscription Engine::OnQuit(std::function<void()> callback) {
    return ConnectGuarded(_quitting, "quit", std::move(callback));
}

int Engine::Run() {
    // Cleared before the handlers go in; the other way round, a signal arriving in between would
    // be lost.
    quitSignalled = false;
    const QuitSignal interrupt(SIGINT);
    const QuitSignal terminate(SIGTERM);
    while (!IsQuitting()) {
        Step();
        // Looked at between frames, so the frame in progress is finished first. A signal during
        // the wait below takes effect after one more frame.
        if (quitSignalled) Quit();
        if (!IsQuitting()) WaitForFrameCap();
    }
    _quitting.Emit();
    return *_exitCode;
}

void Engine::Step() {
    // Start callbacks run before the clocks advance for the first time.
    if (Time().Frame == 0) _starting.Emit();
    AdvanceClocks();
    RunPhase(FramePhase::Begin);
    // Polled ahead of the input phase, so that its subscribers work with this frame's events.
    PumpEvents();
    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::Update, SceneCall::Update);
    Scheduler::Main().RunFrame(Time().Delta, Time().UnscaledDelta);
    RunPhase(FramePhase::Animate, SceneCall::Animate);
    RunPhase(FramePhase::LateUpdate, SceneCall::LateUpdate);
    RunPhase(FramePhase::Simulate, SceneCall::Simulate);
    RunPhase(FramePhase::Canvas);
    RunGuarded("drawing", [this] { _graphics->DrawFrame(); });
    RunPhase(FramePhase::EndOfFrame);
    Scheduler::Main().RunEndOfFrame();
    _scene.EndFrame();

    const double workDoneAt = _options.Clock();
    _graphics->Present();
    // A ring that overwrites its oldest entry. `Total` runs from the previous frame's start to
    // this one's, so it includes the previous frame's waiting and is not the sum of the other two.
    _timings[_timingsKept++ % KeptTimings] = {.Frame = Time().Frame,
                                              .Total = _elapsedMs,
                                              .Work = (workDoneAt - _frameBeganAt) * 1000,
                                              .PresentWait = (_options.Clock() - workDoneAt) * 1000};
}

void Engine::Quit(int exitCode) {
    // The first code stays: a signal that arrives after `Quit(3)` still leaves 3.
    if (!_exitCode) _exitCode = exitCode;
}

void Engine::AdvanceClocks() {
    const double now = _options.Clock();
    // Swaps in the new start and measures from the old one. This stays real time even with a fixed
    // step, so that timings show what frames cost.
    _elapsedMs = (now - std::exchange(_frameBeganAt, now)) * 1000;
    Time().Advance(_options.FixedStep ? FixedStepSeconds : _elapsedMs / 1000);
}

std::vector<FrameTiming> Engine::RecentFrames() const {
    std::vector<FrameTiming> recent;
    // Newest first. With 4 slots and 5 frames recorded, the slots are read in the order 0, 3, 2,
    // 1.
    for (size_t back = 1; back <= std::min(_timingsKept, KeptTimings); ++back) {
        recent.push_back(_timings[(_timingsKept - back) % KeptTimings]);
    }
    return recent;
}

void Engine::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Only marks the loop to end; the remaining events and the rest of the frame still run.
        if (event.type == SDL_QUIT) Quit();
        _window.OnEvent(event);
        _events.Emit(event);
    }
}

void Engine::RunPhase(FramePhase phase, std::optional<SceneCall> hook) {
    // The scene's hooks go first, so a phase's subscribers see what the components did in it.
    if (hook) _scene.Run(*hook);
    _phases[size_t(phase)].Emit();
}

void Engine::WaitForFrameCap() {
    // A display does not hold back a window that it does not show.
    if (_options.FixedStep || (_window.WaitsForDisplay() && !_window.IsMinimised())) return;
    int rate = TargetFrameRate;
    // Here the cap only lowers the rate: a target of 30 stays, while 144 or none becomes 60.
    // Elsewhere a target below 1 means no cap.
    if ((IsHeadless() || _window.VSync()) && (rate < 1 || rate > BatchFrameRate)) rate = BatchFrameRate;
    if (rate < 1) return;

    // Counting from the last deadline keeps late wake-ups from adding up; after a slow frame it counts afresh.
    const double period = 1.0 / rate;
    // At a rate of 50 the period is 20 ms. A frame due at 100 that began at 102 is on time, and
    // the next is due at 120, not 122; one that began at 115 is late, and the next is due at 135.
    const bool onTime = std::abs(_frameBeganAt - _nextFrameAt) < period / 2;
    _nextFrameAt = (onTime ? _nextFrameAt : _frameBeganAt) + period;
    const double wait = _nextFrameAt - _options.Clock();
    if (wait > 0) _options.Sleep(wait);
}

}  // namespace zq
