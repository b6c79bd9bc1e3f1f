/*
 * Sums the time of named scopes per frame and over the whole run, and reports slow frames at a
 * limited rate. A Scope measures from its construction to its destruction and passes the time to
 * Add, which books it under the current frame. EndFrame has to be called once a frame: it writes
 * the report from those sums, then moves them into the totals.
 */
#include "Game/Services/ZqProf.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "Base/Clock.h"
#include "Base/Format.h"
#include "Base/Text.h"

namespace zq::ZqProf {
namespace {

constexpr int ScopesInReport = 8;

struct Acc {
    double Ms = 0;
    int N = 0;
    double Max = 0;

    void Add(const Acc& other) {
        Ms += other.Ms;
        N += other.N;
        Max = std::max(Max, other.Max);
    }
};

/// A name keeps its entry from frame to frame, so that closing a scope allocates nothing.
struct Sums {
    Acc Frame;
    Acc Total;
};

TextMap<Sums> Scopes;
// The default id means that no main thread has been named yet; Recording then accepts every
// thread.
std::atomic<std::thread::id> MainThread;

/// The slow frames since the last report, which the next one stands for.
struct Unreported {
    int Count = 0;
    float WorstMs = 0;
    std::string Report;
};

Unreported Waiting;
// Minus infinity makes the first slow frame due at once. It is then the only one waiting, so the
// infinite span never gets into the text.
double LastReportAt = -std::numeric_limits<double>::infinity();

// The scope table has no lock, so once the main thread is named, scopes on other threads are not
// recorded.
bool Recording() {
    const std::thread::id main = MainThread;
    return (main == std::thread::id() || main == std::this_thread::get_id()) && Enabled;
}

// The member pointer selects the frame or the total sums. Entries stay in the table when idle,
// hence the test for a count above zero. A negative top gives no rows.
std::vector<std::pair<std::string_view, Acc>> Largest(Acc Sums::* period, int top) {
    std::vector<std::pair<std::string_view, Acc>> rows;
    for (const auto& [name, sums] : Scopes) {
        if ((sums.*period).N > 0) rows.emplace_back(name, sums.*period);
    }
    std::ranges::sort(rows, std::greater{}, [](const auto& row) { return row.second.Ms; });
    rows.resize(std::min<size_t>(rows.size(), std::max(top, 0)));
    return rows;
}

std::string SlowFrameReport(float frameMs, std::string_view context) {
    std::string report = Format("slow frame {0:0} ms", frameMs);
    if (!context.empty()) report += Format(" ({0})", context);
    report += ':';

    const auto rows = Largest(&Sums::Frame, ScopesInReport);
    for (const auto& [name, acc] : rows) {
        // Milliseconds, then the number of scopes: "draw 40.5/3" is three scopes that took 40.5 ms
        // together.
        report += Format(" {0} {1:0.0}/{2}", name, acc.Ms, acc.N);
    }
    if (rows.empty()) report += " (no scope: engine / GPU / shader compile)";
    return report;
}

}  // namespace

Scope::Scope(std::string_view name) {
    // The name stays empty when nothing is recorded, which tells the destructor to do nothing. The
    // choice is made at the opening, so switching recording off does not drop a scope already
    // open.
    if (!Recording()) return;
    _name = name;
    _t0 = NowMs();
}

Scope::~Scope() {
    if (!_name.empty()) Add(_name, NowMs() - _t0);
}

double NowMs() {
    return SteadyNowSeconds() * 1000;
}

void SetMainThread() {
    MainThread = std::this_thread::get_id();
}

void Add(std::string_view name, double ms) {
    auto entry = Scopes.find(name);
    if (entry == Scopes.end()) entry = Scopes.emplace(name, Sums{}).first;
    entry->second.Frame.Add({ms, 1, ms});
}

void EndFrame(float frameMs, std::string_view context) {
    EndFrame(frameMs, context, NowMs());
}

void EndFrame(float frameMs, std::string_view context, double nowMs) {
    if (frameMs >= SlowFrameMs && Log) {
        // The text is built only for a frame slower than the others waiting, since only the slowest is reported.
        if (++Waiting.Count == 1 || frameMs > Waiting.WorstMs) {
            Waiting.WorstMs = frameMs;
            Waiting.Report = SlowFrameReport(frameMs, context);
        }
    }
    // Tested on fast frames too, so slow frames held back by the interval are still reported after
    // the game has recovered. Of waiting frames of 50, 80 and 60 ms, the one of 80 is shown and
    // the count is 3.
    if (Waiting.Count > 0 && Log && nowMs - LastReportAt >= ReportEveryMs) {
        std::string report = std::move(Waiting.Report);
        if (Waiting.Count > 1) {
            report += Format("; {0} slow frames in {1:0.0} s, the slowest shown", Waiting.Count,
                             (nowMs - LastReportAt) / 1000);
        }
        // Cleared before Log is called, so a Log that throws does not get the same report again.
        Waiting = {};
        LastReportAt = nowMs;
        Log(report);
    }
    for (auto& [name, sums] : Scopes) {
        // Empties the frame's sums while adding them to the total. It must come after the report,
        // which reads them.
        sums.Total.Add(std::exchange(sums.Frame, {}));
    }
}

std::string Totals(int top) {
    std::string text;
    for (const auto& [name, acc] : Largest(&Sums::Total, top)) {
        text += Format("{0} {1:0} ms/{2} (max {3:0}); ", name, acc.Ms, acc.N, acc.Max);
    }
    return text;
}

void ResetReports() {
    Waiting = {};
    LastReportAt = -std::numeric_limits<double>::infinity();
}

void ResetTotals() {
    // The frame in progress goes too: what it has gathered so far would otherwise land in the fresh totals.
    for (auto& [name, sums] : Scopes) {
        sums.Total = {};
        sums.Frame = {};
    }
}

}  // namespace zq::ZqProf
