#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "Base/Scheduler.h"

/// The load budget of the main thread: how much loading work a frame may take, measured from the first question
/// of each frame. Process-wide, main thread only.
namespace zq::ZqLoading {

/// Plain loading without budgets, templates, caches or warm-up. Once on it stays on.
inline bool Legacy = false;
/// The loading screen holds the scene, so a frame may take the large budget.
inline bool Holding = true;
/// The loading screen hides the scene, so fade-ins may be skipped.
inline bool Covered = true;
inline float HoldBudgetMs = 100;
inline float PlayBudgetMs = 2;
/// How many times work was put off to the next frame.
inline int Deferred = 0;

/// Replaces the stopwatch, in milliseconds; for tests.
inline std::function<double()> Clock;

float BudgetMs();
/// Milliseconds on the loading stopwatch.
double Now();
/// Starts the measuring window of this frame, if it has not begun yet.
void Touch();
double UsedMs();

/// Whether work expected to take that long should wait for the next frame. Never outside a running engine.
bool ShouldDefer(float durationMs);
/// Continues at once, or in the next frame when the work would overrun the budget.
FrameWait BreakPoint(float durationMs);
FrameWait Next();

/// Makes the budget the default deferral of every model load. Does nothing twice, under legacy loading, or outside
/// a running engine.
void Install();
bool Installed();
/// Switches legacy loading on for "-zqLoadLegacy" or ZQ_LOAD_LEGACY=1.
void ReadArgs(std::span<const std::string_view> args);

}  // namespace zq::ZqLoading
