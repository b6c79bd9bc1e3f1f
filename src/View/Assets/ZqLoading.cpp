/*
 * Measures loading work on a millisecond clock against a budget per frame and tells loaders when
 * to wait for the next one. Touch opens a new window when the frame or the engine changes;
 * ShouldDefer adds the expected time to what that window has used, and both BreakPoint and the
 * default glTF deferral rest on its answer.
 */
#include "View/Assets/ZqLoading.h"

#include <chrono>
#include <cstdlib>

#include "Engine/Core/Engine.h"
#include "Engine/Gltf/GltfImport.h"

namespace zq::ZqLoading {
namespace {

using Stopwatch = std::chrono::steady_clock;

struct Window {
    Stopwatch::time_point Start = Stopwatch::now();
    // Which engine's frame the window measures: each engine numbers its frames from the start again.
    uint64_t EngineSerial = 0;
    // Differs from the 0 that Touch uses outside an engine, so the first call there opens a
    // window.
    int64_t Frame = -1;
    double FrameStart = 0;
    bool Installed = false;
};

Window& State() {
    static Window window;
    return window;
}

}  // namespace

float BudgetMs() {
    return Holding ? HoldBudgetMs : PlayBudgetMs;
}

double Now() {
    if (Clock) return Clock();
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - State().Start).count();
}

void Touch() {
    Window& window = State();
    const uint64_t engine = Engine::Exists() ? Engine::Current().Serial : 0;
    const int64_t frame = Engine::Exists() ? Engine::Current().Time().Frame : 0;
    if (engine != window.EngineSerial || frame != window.Frame) {
        window.EngineSerial = engine;
        window.Frame = frame;
        window.FrameStart = Now();
    }
}

double UsedMs() {
    Touch();
    return Now() - State().FrameStart;
}

bool ShouldDefer(float durationMs) {
    if (!Engine::Exists() || Legacy) return false;
    Touch();
    // With a budget of 2 ms, 1.5 used and 0.6 expected make 2.1 and defer; exactly 2 still passes.
    if (Now() - State().FrameStart + double(durationMs) > double(BudgetMs())) {
        ++Deferred;
        return true;
    }
    return false;
}

FrameWait BreakPoint(float durationMs) {
    // The question is asked once, so a 5 ms job under a 2 ms budget waits a single frame and then
    // runs.
    if (ShouldDefer(durationMs)) return NextFrame();
    return WaitUntil([] { return true; });
}

FrameWait Next() {
    return NextFrame();
}

void Install() {
    if (Legacy || State().Installed || !Engine::Exists()) return;
    State().Installed = true;
    // Every model load without a hook of its own now follows the budget.
    GltfImport::SetDefaultDeferral([](float expectedMs) { return ShouldDefer(expectedMs); });
}

bool Installed() {
    // Legacy loading switched on after Install makes this false, in line with ShouldDefer, which
    // then no longer defers.
    return State().Installed && !Legacy;
}

void ReadArgs(std::span<const std::string_view> args) {
    for (const std::string_view arg : args) {
        if (arg == "-zqLoadLegacy") Legacy = true;
    }
    if (const char* value = std::getenv("ZQ_LOAD_LEGACY"); value && std::string_view(value) == "1") Legacy = true;
}

}  // namespace zq::ZqLoading
