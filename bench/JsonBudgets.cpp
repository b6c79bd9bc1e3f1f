/*
 * Builds one large item table and gives the same text to the project's parser and to nlohmann, so
 * that time and peak memory are judged as ratios on one input.
 */
#include <nlohmann/json.hpp>

#include "Base/Format.h"
#include "Base/Json.h"
#include "Base/Random.h"
#include "Budget.h"

namespace zq {
namespace {

// Each item ends in a comma, and the last comma becomes the closing bracket, so `size` must be
// above 1 for there to be one. The text ends at `size` or up to one item past it.
std::string ItemTable(size_t size) {
    Random random(1);
    std::string text = "[";
    for (int index = 0; text.size() < size; ++index) {
        text +=
            Format(R"({{"index":{0},"code":"iw{0:x5}","name":"Tempered blade of the {0}th guard","level":{1},)"
                   R"("price":{2},"stackable":false,"range":{3:0.0##},"icon":[3,{1},{0}],)"
                   R"("effects":[{{"code":{1},"value":{3:0.00}}}],"text":"Forged in haste.\nSharp all the same."}},)",
                   index, random.Range(1, 70), random.Range(10, 9'000'000), random.Range(0.f, 200.f));
    }
    text.back() = ']';
    return text;
}

}  // namespace

ZQ_BUDGET("json") {
    constexpr double Megabyte = 1 << 20;
    const std::string text = ItemTable(20 << 20);
    const auto ours = [&] { KeepAlive(MiniJson::Parse(text)); };
    const auto reference = [&] { KeepAlive(nlohmann::json::parse(text)); };

    // The factor is two thirds: against 90 ms for nlohmann, the limit is 60 ms.
    report.AtMostTimes("json: parse a 20 MB table, against nlohmann", BestCpuMs(ours), BestCpuMs(reference), 1 / 1.5,
                       "ms");
    report.AtMostTimes("json: peak memory of that", PeakAllocatedBytes(ours) / Megabyte,
                       PeakAllocatedBytes(reference) / Megabyte, 1, "MB");
}

}  // namespace zq
