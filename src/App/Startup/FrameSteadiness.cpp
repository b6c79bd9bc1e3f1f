/*
 * Keeps the newest frame times in a ring and derives the steady limit from their median.
 */
#include "App/Startup/FrameSteadiness.h"

#include <algorithm>

namespace zq {

void FrameSteadiness::Note(double frameMs) {
    _frames[_next] = frameMs;
    _next = (_next + 1) % Kept;
    _count = std::min(_count + 1, Kept);
}

void FrameSteadiness::Clear() {
    _count = 0;
    _next = 0;
}

double FrameSteadiness::MedianMs() const {
    if (_count == 0) return 0;
    std::array<double, Kept> sorted = _frames;
    const auto end = sorted.begin() + std::ptrdiff_t(_count);
    const auto middle = sorted.begin() + std::ptrdiff_t(_count / 2);
    // Works on a copy, so the ring keeps its order. For 40, 60, 80, 100 the middle is 80, the
    // largest before it 60, and the median 70.
    std::nth_element(sorted.begin(), middle, end);
    if (_count % 2 == 1) return *middle;
    return (*middle + *std::max_element(sorted.begin(), middle)) / 2;
}

double FrameSteadiness::LimitMs() const {
    const double median = MedianMs();
    // A median of 80 ms gives a limit of 100.
    return median < FastFrameMs ? FastFrameMs : median * (1 + MedianMargin);
}

}  // namespace zq
