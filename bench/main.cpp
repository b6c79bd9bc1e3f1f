#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <span>

#include <fmt/format.h>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Budget.h"

namespace zq {
namespace {

constexpr std::string_view RowLayout = "{0,-66} {1,16} {2,16} {3,20}  {4}\n";

auto& Budgets() {
    static std::multimap<std::string, void (*)(BudgetReport&)> budgets;
    return budgets;
}

std::string Amount(double figure, std::string_view unit) {
    return Format(figure < 100 ? "{0:0.###} {1}" : "{0:#,0} {1}", figure, unit);
}

double ClockMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double BestMs(clockid_t clock, const std::function<void()>& work, int runs) {
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run) {
        const double start = ClockMs(clock);
        work();
        best = std::min(best, ClockMs(clock) - start);
    }
    return best;
}

int RunBudgets(std::span<char*> filters) {
    fmt::print("{}", Format(RowLayout, "name", "figure", "reference", "budget", ""));
    BudgetReport report;
    bool anyRan = false;
    bool anyFailed = false;
    for (const auto& [name, measure] : Budgets()) {
        const auto picks = [&](const char* filter) { return ContainsIgnoreCase(name, filter); };
        if (!filters.empty() && std::ranges::none_of(filters, picks)) continue;
        anyRan = true;
        if (!RunGuarded(name, [&] { measure(report); })) anyFailed = true;
    }
    if (!anyRan) Console::Error("No budget has such a name.");
    return anyRan && !anyFailed && !report.AnyMissed() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

void BudgetReport::AtMost(std::string_view name, double figure, double limit, std::string_view unit) {
    Row(name, Amount(figure, unit), "", "<= " + Amount(limit, unit), figure <= limit);
}

void BudgetReport::AtLeast(std::string_view name, double figure, double limit, std::string_view unit) {
    Row(name, Amount(figure, unit), "", ">= " + Amount(limit, unit), figure >= limit);
}

void BudgetReport::AtMostTimes(std::string_view name, double figure, double reference, double factor,
                               std::string_view unit) {
    Row(name, Amount(figure, unit), Amount(reference, unit), Format("<= {0:0.##} x reference", factor),
        figure <= reference * factor);
}

void BudgetReport::Row(std::string_view name, std::string_view figure, std::string_view reference,
                       std::string_view budget, bool met) {
    fmt::print("{}", Format(RowLayout, name, figure, reference, budget, met ? "ok" : "MISSED"));
    std::fflush(stdout);
    if (!met) _anyMissed = true;
}

double BestCpuMs(const std::function<void()>& work, int runs) {
    return BestMs(CLOCK_THREAD_CPUTIME_ID, work, runs);
}

double BestWallMs(const std::function<void()>& work, int runs) {
    return BestMs(CLOCK_MONOTONIC, work, runs);
}

double ThreadCpuMs() {
    return ClockMs(CLOCK_THREAD_CPUTIME_ID);
}

double ProcessCpuMs() {
    return ClockMs(CLOCK_PROCESS_CPUTIME_ID);
}

bool RegisterBudget(std::string name, void (*measure)(BudgetReport&)) {
    Budgets().emplace(std::move(name), measure);
    return true;
}

}  // namespace zq

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The software renderer would take every core, and how fast it draws would depend on the machine's size and on
    // what else runs. Four threads are what the drawing budgets are set for.
    setenv("LP_NUM_THREADS", "4", 0);
    zq::Console::SetEchoLevel(zq::Severity::Warning);
    return zq::RunBudgets({argv + 1, argv + argc});
}
