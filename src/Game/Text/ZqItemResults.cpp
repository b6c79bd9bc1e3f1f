#include "Game/Text/ZqItemResults.h"

#include "Base/Text.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq::ZqItemResults {
namespace {

constexpr int UpgradeType = 7;
constexpr int UpgradeResultSub = 18;
/// Upgrade results from here on are outcomes, not refusals, so the general refusal would be wrong for them.
constexpr int FirstUpgradeCodeWithoutDefault = 103;
/// This text is about a fixed number, not about the code.
constexpr int32_t TextWithFixedNumber = 2794;
constexpr int FixedNumber = 10;

Json ReadResults() {
    Json results;
    ReadDataFile("ui/item_results.json", [&](const Json& root) { results = root["simple"]; });
    return results;
}

LazyTable Results(ReadResults);

}  // namespace

int32_t TextId(int type, int sub, int code) {
    const std::span<const JsonMember> entries = (*Results)[Format("({0},{1})", type, sub)].Members();
    const auto own = std::ranges::find(entries, ToText(code), &JsonMember::Key);
    if (own != entries.end()) return own->Value.ToInt(-1);
    if (type == UpgradeType && sub == UpgradeResultSub && code >= FirstUpgradeCodeWithoutDefault) return -1;

    for (const auto& [key, id] : entries) {
        if (key.starts_with("default")) return id.ToInt(-1);
    }
    return -1;
}

std::optional<std::string> Text(int type, int sub, int code) {
    const int32_t id = TextId(type, sub, code);
    const std::string text = id == -1 ? "" : ZqStep3Data::Text(id);
    if (text.empty()) return std::nullopt;
    return Fmt(text, id == TextWithFixedNumber ? FixedNumber : code);
}

std::string Fmt(std::string_view text, int value) {
    return ReplaceAll(ReplaceAll(text, "%d", ToText(value)), "%%", "%");
}

}  // namespace zq::ZqItemResults
