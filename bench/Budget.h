#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A budget is a function that measures and reports one or more rows:
//
//     ZQ_BUDGET("json") {
//         const double ours = BestCpuMs([&] { KeepAlive(MiniJson::Parse(text)); });
//         report.AtMost("json: parse 20 MB", ours, 150, "ms");
//     }

namespace zq {

class BudgetReport {
public:
    void AtMost(std::string_view name, double figure, double limit, std::string_view unit);
    void AtLeast(std::string_view name, double figure, double limit, std::string_view unit);

    /// The figure may be `factor` times a reference that was measured in the same run.
    void AtMostTimes(std::string_view name, double figure, double reference, double factor, std::string_view unit);

    bool AnyMissed() const { return _anyMissed; }

private:
    void Row(std::string_view name, std::string_view figure, std::string_view reference, std::string_view budget,
             bool met);

    bool _anyMissed = false;
};

/// The least time that one of several runs took: on this thread's processor clock, or on the wall clock.
double BestCpuMs(const std::function<void()>& work, int runs = 5);
double BestWallMs(const std::function<void()>& work, int runs = 5);

/// A figure and the reference it counts against, measured a few seconds apart.
struct MeasuredRound {
    double Figure = 0;
    double Reference = 0;
};

/// Of rounds that each measure a figure beside its reference, the one whose share of its reference is the median.
/// The processors of a shared host can run up to 1.7 times slower in spells of 10 to 50 seconds, on both clocks and
/// whatever else runs: a round lies within one spell or outside it far more often than two figures taken apart do,
/// and a round that a spell cut in two lies at one end.
MeasuredRound MedianRound(std::vector<MeasuredRound> rounds);

/// Processor time used so far.
double ThreadCpuMs();
double ProcessCpuMs();

/// How often `work` calls operator new on this thread.
int64_t CountAllocations(const std::function<void()>& work);

/// The most memory that `work` held at once through operator new on this thread.
int64_t PeakAllocatedBytes(const std::function<void()>& work);

/// Stops the optimiser from dropping the work that made `value`.
template <class T>
void KeepAlive(const T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

bool RegisterBudget(std::string name, void (*measure)(BudgetReport&));

}  // namespace zq

#define ZQ_BUDGET_JOIN(left, right) left##right
#define ZQ_BUDGET_AT(name, line)                                                                                    \
    static void ZQ_BUDGET_JOIN(Measure, line)(::zq::BudgetReport&);                                                 \
    static const bool ZQ_BUDGET_JOIN(Registered, line) = ::zq::RegisterBudget(name, ZQ_BUDGET_JOIN(Measure, line)); \
    static void ZQ_BUDGET_JOIN(Measure, line)(::zq::BudgetReport & report)
#define ZQ_BUDGET(name) ZQ_BUDGET_AT(name, __LINE__)
