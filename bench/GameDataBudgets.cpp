/*
 * Measures wall traces, path searches and item loading on input generated on the spot, so no map
 * or large table has to ship with the benchmark. The walls and path budgets share one generator of
 * scattered segments, spread over a small square for the traces and a much larger one for the
 * search. The item budget writes generated text as the game data's item file, then holds a full
 * load against a bare parse of that same text.
 */
#include <algorithm>

#include "Base/Random.h"
#include "Base/Text.h"
#include "Budget.h"
#include "Game/Navigation/ZqPathFinder.h"
#include "Support/Game/GameData.h"
#include "Support/Game/MapFiles.h"

namespace zq {
namespace {

/// Short walls strewn over a square from the origin.
std::vector<ZqWalls::Segment> Rubble(int count, float side) {
    // The fixed seed strews the same walls on every run, so figures from different runs compare.
    Random random(1);
    std::vector<ZqWalls::Segment> segments;
    for (int piece = 0; piece < count; ++piece) {
        const glm::vec2 at(random.Range(0.0f, side), random.Range(0.0f, side));
        const glm::vec2 run(random.Range(10.0f, 60.0f), random.Range(-60.0f, 60.0f));
        std::ranges::copy(Fence({at, at + run}), std::back_inserter(segments));
    }
    return segments;
}

/// The longest that the construction or a step of one search kept this thread busy.
double LongestSliceMs(const ZqWalls& walls, glm::vec3 goal) {
    // Construction counts as the first slice, since a caller pays for it on the same thread.
    double start = ThreadCpuMs();
    ZqPathFinder::Search search(&walls, {}, goal, {}, nullptr);
    double longest = ThreadCpuMs() - start;
    while (!search.Done()) {
        start = ThreadCpuMs();
        search.Step(ZqPathFinder::FrameBudgetMs);
        longest = std::max(longest, ThreadCpuMs() - start);
    }
    // A search that expands no cell would yield a tiny figure that says nothing about slices on
    // the grid.
    if (search.Result.Expanded == 0) throw std::logic_error("the search did not use its grid");
    return longest;
}

// Doubled braces are literal ones to Format. Item numbers restart in each table, while the second
// argument runs on across them: with 2,000 items each, item 5 of table 2 gets 1004005.
std::string ItemFileOf(int tables, int itemsEach) {
    std::vector<std::string> lists;
    for (int table = 0; table < tables; ++table) {
        std::vector<std::string> items;
        for (int item = 0; item < itemsEach; ++item) {
            items.push_back(Format(
                R"({{"i":{0},"ic":{0},"pg":3,"p":{1},"sp":40,"dur":100,"g":2,"lv":35,"def":120,"k":{1},"c":{1},"tr":1,)"
                R"("nf":0,"us":3,"ef":[[3,0.15],[7,2]],"xl":[[1,20]],"tol":[1,2,3,4],"atk":[120,180],)"
                R"("n":"Tempered Blade of the Watch {0}","d":"Issued to those who hold the northern wall."}})",
                item, 1000000 + table * itemsEach + item));
        }
        lists.push_back(Format(R"({{"table":{0},"items":[{1}]}})", table, Join(items, ",")));
    }
    return Format(R"({{"tables":[{0}]}})", Join(lists, ","));
}

}  // namespace

ZQ_BUDGET("walls") {
    const ZqWalls walls = ZqWalls::FromSegments(Rubble(5000, 8000));
    const auto walk = [&] {
        for (float step = 0; step < 8000; step += 2) {
            KeepAlive(walls.Trace({step, 0, step}, {step + 2, 0, step + 2}));
        }
    };
    report.AtMost("walls: allocations in 4,000 traces", static_cast<double>(CountAllocations(walk)), 0, "");
}

ZQ_BUDGET("path") {
    // With its margin the grid has 1,996 cells a side.
    const glm::vec3 goal(15000, 0, 15000);
    const ZqWalls walls = ZqWalls::FromSegments(Rubble(5000, goal.x));
    // Each run answers its longest slice, and the least of three runs is kept, so one interruption
    // does not decide the figure.
    double best = LongestSliceMs(walls, goal);
    for (int run = 0; run < 2; ++run) {
        best = std::min(best, LongestSliceMs(walls, goal));
    }
    report.AtMost("path: longest 6 ms slice on 4 million cells", best, ZqPathFinder::FrameBudgetMs + 1, "ms");
}

ZQ_BUDGET("items") {
    const GameData data;
    const std::string text = ItemFileOf(20, 2000);
    data.Write("itemdb.json", text);
    const double parseMs = BestCpuMs([&] { KeepAlive(MiniJson::Parse(text)); });

    double loadMs = std::numeric_limits<double>::max();
    double mainThreadMs = loadMs;
    for (int run = 0; run < 5; ++run) {
        // Without the reset, later runs would find the tables already loaded and the minimum would
        // measure nothing.
        ZqStep3Data::ResetForTests();
        // The process clock counts the work of all threads and the thread clock only this one's,
        // so the two budgets below separate the total cost from the main thread's share.
        const double processStart = ProcessCpuMs();
        const double threadStart = ThreadCpuMs();
        ZqStep3Data::Preload();
        // Reading an item inside the timed part ensures that the tables are really there before
        // the clocks are read.
        KeepAlive(ZqStep3Data::Item(ClientItemTable::Weapon, 0)->Price);
        loadMs = std::min(loadMs, ProcessCpuMs() - processStart);
        mainThreadMs = std::min(mainThreadMs, ThreadCpuMs() - threadStart);
    }
    report.AtMostTimes("items: load 40,000, against parsing", loadMs, parseMs, 2, "ms");
    report.AtMost("items: of that on the main thread", mainThreadMs, 2, "ms");
}

}  // namespace zq
