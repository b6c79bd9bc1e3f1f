#pragma once

#include <functional>
#include <string>
#include <string_view>

/// The always-on profiler of the main thread: named scopes add up per frame and per run, and a slow frame is
/// reported with the scopes that took longest.
namespace zq::ZqProf {

inline bool Enabled = true;
inline float SlowFrameMs = 50;
/// Slow frames are reported at most once in this many milliseconds: the slowest of them, with their count. A device
/// that cannot draw in `SlowFrameMs` would otherwise write a report every frame. 0 reports each slow frame.
inline double ReportEveryMs = 1000;
/// Takes the reports of slow frames.
inline std::function<void(const std::string&)> Log;

/// Measures its own lifetime. The name must outlive it.
class [[nodiscard]] Scope {
public:
    explicit Scope(std::string_view name);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

private:
    std::string_view _name;  ///< Empty when the scope records nothing.
    double _t0 = 0;
};

/// Opens a scope. It records nothing on another thread than the main one.
inline Scope S(std::string_view name) {
    return Scope(name);
}

/// Milliseconds on a monotonic clock; any thread may ask.
double NowMs();
void SetMainThread();
void Add(std::string_view name, double ms);
/// Reports the frame when it was slow, or keeps it for the next report, and moves its sums into the totals.
void EndFrame(float frameMs, std::string_view context);
/// The same at a given time of `NowMs`.
void EndFrame(float frameMs, std::string_view context, double nowMs);
/// Forgets the slow frames not reported yet, so that the next one is reported at once; for a new log.
void ResetReports();
/// The `top` largest totals as one line.
std::string Totals(int top);
/// Forgets the totals and what the frame in progress has gathered so far.
void ResetTotals();

}  // namespace zq::ZqProf
