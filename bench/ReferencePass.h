#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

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

/// One run of some drawing, as `BestDrawCost` saw it: wall and processor time, the kernel's share of the latter,
/// the pages first touched and how often another program took a core from it.
struct DrawSample {
    double WallMs = 0;
    double CpuMs = 0;
    double SystemMs = 0;
    long Faults = 0;
    long Preempted = 0;
};

/// Whether ZQ_BENCH_DETAIL is set: then the drawn rows print each run that they measured and what their threads did.
bool DetailWanted();
/// Prints a line when the detail is wanted.
void PrintDetail(const std::string& line);

/// The best of a row's runs of one kind, with each run and the processor time of each thread of the process kept for
/// the detail.
class DrawDetail {
public:
    explicit DrawDetail(std::string name) : _name(std::move(name)) {}

    /// Measures `cost` once more, and keeps the best on each clock. `unit` is what one run of `cost` counts.
    void Add(const std::function<DrawCost()>& cost, int unit);
    void Print() const;

    DrawCost Best{1e18, 1e18};

private:
    std::string _name;
    int _unit = 1;
    std::vector<DrawSample> _samples;
    std::map<std::string, double> _threadMs;
};

/// The best of several runs of `work`, each on both clocks.
DrawCost BestDrawCost(const std::function<void()>& work, int runs);

/// One reference pass at `size`, drawn with the current OpenGL ES context.
DrawCost ReferencePass(Vec2i size);

/// The reference that the drawn rows divide by: the wall time of one reference pass at `size`, measured now in a
/// context of its own, whatever engine lives, so that a row can measure it just before and after itself and meet the
/// machine as it was then. The first call prints what the figure is.
double ReferenceMs(Vec2i size);

}  // namespace zq
