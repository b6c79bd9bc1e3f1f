#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Budget.h"

namespace zq {
namespace {

/// Runs one budget by its whole name, in the process that the whole run starts for it.
constexpr std::string_view OwnOption = "--own";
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

/// Runs the budgets of exactly this name here, and says by the exit code whether every row held.
int RunOwn(std::string_view name) {
    BudgetReport report;
    bool failed = false;
    const auto [first, end] = Budgets().equal_range(std::string(name));
    if (first == end) Console::Error("No budget has such a name.");
    for (auto at = first; at != end; ++at) {
        if (!RunGuarded(at->first, [&] { at->second(report); })) failed = true;
    }
    return first != end && !failed && !report.AnyMissed() ? EXIT_SUCCESS : EXIT_FAILURE;
}

/// Each budget runs in a process of its own, which this one starts and waits for: what one leaves behind (the heap
/// and how the allocator hands it out, threads, caches, statics) would otherwise change what the next one measures,
/// so that a row alone and the same row after the others need not measure the same.
bool RunApart(const std::string& name) {
    std::fflush(stdout);
    // By its own path, so that the process goes by the bench's name.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string own = std::string(OwnOption);
    std::string budget = name;
    char* arguments[] = {self.data(), own.data(), budget.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        Console::Error("{0}: cannot start its process", name);
        return false;
    }
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited != child) {
        Console::Error("{0}: lost its process", name);
        return false;
    }
    if (WIFSIGNALED(status)) Console::Error("{0}: its process ended on signal {1}", name, WTERMSIG(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
}

int RunBudgets(std::span<char*> filters) {
    fmt::print("{}", Format(RowLayout, "name", "figure", "reference", "budget", ""));
    bool anyRan = false;
    bool anyFailed = false;
    for (auto at = Budgets().begin(); at != Budgets().end(); at = Budgets().upper_bound(at->first)) {
        const std::string& name = at->first;
        const auto picks = [&](const char* filter) { return ContainsIgnoreCase(name, filter); };
        if (!filters.empty() && std::ranges::none_of(filters, picks)) continue;
        anyRan = true;
        if (!RunApart(name)) anyFailed = true;
    }
    if (!anyRan) Console::Error("No budget has such a name.");
    return anyRan && !anyFailed ? EXIT_SUCCESS : EXIT_FAILURE;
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

MeasuredRound MedianRound(std::vector<MeasuredRound> rounds) {
    if (rounds.empty()) throw std::logic_error("a median of no rounds");
    std::ranges::sort(rounds, {}, [](const MeasuredRound& round) { return round.Figure / round.Reference; });
    return rounds[rounds.size() / 2];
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
    if (argc == 3 && argv[1] == zq::OwnOption) return zq::RunOwn(argv[2]);
    return zq::RunBudgets({argv + 1, argv + argc});
}
