#pragma once

#include <functional>

#include "Engine/Core/Math.h"

// The unit that the drawing budgets count in: one pass over the whole picture that fetches one texel a pixel, which
// is about the most that this machine's renderer can fill. Counted in it, a budget says how much work a frame or a
// step is, whatever the speed of the machine, as long as both are measured in the same run.

namespace zq {

/// What some drawing took until the device had finished it: on the wall clock, and in processor time over all the
/// process's threads, which a busy machine stretches far less.
struct DrawCost {
    double WallMs = 0;
    double CpuMs = 0;

    DrawCost operator-(const DrawCost& other) const { return {WallMs - other.WallMs, CpuMs - other.CpuMs}; }
    DrawCost operator/(double count) const { return {WallMs / count, CpuMs / count}; }
};

/// The best of several runs of `work`, each on both clocks.
DrawCost BestDrawCost(const std::function<void()>& work, int runs);

/// One reference pass at `size`, drawn with the current OpenGL ES context.
DrawCost ReferencePass(Vec2i size);

/// The reference that every drawn row of a bench run divides by: the wall time of one reference pass at `size`, in a
/// context of its own. Each call measures again and gives the best so far, so that a row measured over a long run can
/// ask before and after it; the first call prints what the figure is.
double RunReferenceMs(Vec2i size);

}  // namespace zq
