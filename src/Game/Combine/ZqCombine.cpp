/*
 * Reads combine.json into one process-wide table of recipes and link lists, matches sets of
 * materials against it, and turns the combine messages into bytes and back. Load fills the table
 * through ReadDataText and Parse; Recipes calls it at first use, and Recipe, LinkList and Find go
 * through Recipes, so callers need no set-up call. Parse leaves the recipes sorted by Index, which
 * Recipe's binary search relies on. References, pointers and spans handed out point into the
 * table, so Load, Reset or another Parse can invalidate them. The message functions do not touch
 * the table.
 */
#include "Game/Combine/ZqCombine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

#include "Base/Numbers.h"
#include "Base/Text.h"
#include "Game/Extension/StableSort.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Records/ExchangeRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqCombine {
namespace {

using Value = std::variant<double, std::string>;
using Row = std::vector<Value>;

// Only Load sets Loaded. Recipes added by calling Parse directly are therefore cleared when
// Recipes next finds Loaded unset and loads the file.
struct Data {
    bool Loaded = false;
    std::vector<CombineRecipe> Recipes;
    std::map<int32_t, std::vector<std::pair<uint8_t, uint32_t>>> Links;
};

Data& TheData() {
    static Data data;
    return data;
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// The rows of the list after `"key"`; `broken` tells that the text ended inside a quoted value.
std::vector<Row> Rows(std::string_view text, std::string_view key, bool& broken) {
    std::vector<Row> rows;
    // The first place where the quoted key occurs is taken, at whatever depth, and the next '['
    // opens the list.
    const size_t found = text.find("\"" + std::string(key) + "\"");
    if (found == std::string_view::npos) return rows;
    size_t at = text.find('[', found);
    if (at == std::string_view::npos) return rows;
    ++at;
    while (true) {
        // Commas and blanks are skipped alike, so a doubled or trailing comma adds no row; the
        // same holds for cells below.
        while (at < text.size() && (text[at] == ',' || Blank(text[at])))
            ++at;
        if (at >= text.size() || text[at] != '[') break;
        ++at;
        Row row;
        while (true) {
            while (at < text.size() && (text[at] == ',' || Blank(text[at])))
                ++at;
            // Text that ends between cells drops the unfinished row but leaves `broken` unset;
            // only an open quote sets it.
            if (at >= text.size()) return rows;
            if (text[at] == ']') {
                ++at;
                break;
            }
            if (text[at] == '"') {
                // A backslash has no meaning here: the value ends at the very next quote.
                const size_t end = text.find('"', at + 1);
                if (end == std::string_view::npos) {
                    broken = true;
                    return rows;
                }
                row.emplace_back(std::string(text.substr(at + 1, end - at - 1)));
                at = end + 1;
            } else {
                size_t end = at;
                while (end < text.size() && text[end] != ',' && text[end] != ']')
                    ++end;
                // A bare value that ParseDouble refuses still takes its place as 0, so the cells
                // after it keep their positions.
                row.emplace_back(ParseDouble(Trim(text.substr(at, end - at))).value_or(0.0));
                at = end;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

double Num(const Value& value) {
    const double* number = std::get_if<double>(&value);
    // A text cell, an infinity or a NaN counts as 0, so the integer conversions only see finite
    // numbers.
    return number != nullptr && std::isfinite(*number) ? *number : 0.0;
}

int32_t Int(const Value& value) {
    return Saturate<int32_t>(Num(value));
}

/// A negative value wraps, so -1 is 0xFFFFFFFF.
uint32_t U32(const Value& value) {
    // The step through int64_t keeps 4294967295 whole and gives negative values a defined wrap; a
    // direct cast of a negative double would be undefined.
    return static_cast<uint32_t>(Saturate<int64_t>(Num(value)));
}

}  // namespace

// Recipes are appended to those already held, while a links row replaces an earlier list with the
// same index.
void Parse(std::string_view text) {
    Data& data = TheData();
    bool broken = false;
    // What was read before an error stays, as the rows are taken one by one.
    for (const Row& row : Rows(text, "recipes", broken)) {
        if (row.size() < 4) continue;
        const int32_t count = Int(row[3]);
        // A row is index, fee, civil text and count, then five cells for each material: count 2
        // needs 4 + 5 * 2 = 14 cells. Shorter rows are skipped silently, and surplus cells are
        // ignored.
        if (count < 1 || count > Slots || row.size() < 4 + 5 * static_cast<size_t>(count)) continue;
        CombineRecipe r{.Index = Int(row[0]), .Fee = U32(row[1]), .Count = count};
        // One character for each raceSex code: "10100" admits codes 0 and 2. A numeric cell admits
        // none, so Find passes over that recipe.
        if (const auto* civil = std::get_if<std::string>(&row[2])) {
            for (size_t code = 0; code < r.Civil.size() && code < civil->size(); ++code)
                r.Civil[code] = (*civil)[code] == '1';
        }
        for (int k = 0; k < count; ++k) {
            const size_t at = 4 + 5 * static_cast<size_t>(k);
            r.Section[k] = static_cast<uint8_t>(Int(row[at]));
            r.Link[k] = Int(row[at + 1]);
            r.Key[k] = U32(row[at + 2]);
            r.Amount[k] = Int(row[at + 3]);
            r.Upt[k] = U32(row[at + 4]);
        }
        data.Recipes.push_back(r);
    }
    for (const Row& row : Rows(text, "links", broken)) {
        if (row.empty()) continue;
        std::vector<std::pair<uint8_t, uint32_t>> list;
        // The first cell is the list's index and pairs follow; a last cell without a partner is
        // dropped.
        for (size_t at = 1; at + 1 < row.size(); at += 2)
            list.emplace_back(static_cast<uint8_t>(Int(row[at])), U32(row[at + 1]));
        data.Links[Int(row[0])] = std::move(list);
    }
    // Sorting comes before the throw, so that the recipes kept from a broken file can still be
    // searched.
    StableSortBy(data.Recipes, &CombineRecipe::Index);
    if (broken) throw DataError("a text value has no closing quote");
}

void Load() {
    Data& data = TheData();
    data = {};
    // Set before the read, so a file that fails is not tried again at each call of Recipes.
    data.Loaded = true;
    // Read once; a broken file keeps the recipes read so far, without a word.
    ReadDataText("combine.json", [](const std::string& text) { Parse(text); },
                 {.Folder = DirOverride ? *DirOverride : Path{}, .Quiet = true});
}

void Reset() {
    // This clears Loaded too, so the next use reads the file again, from the DirOverride in force
    // by then.
    TheData() = {};
}

const std::vector<CombineRecipe>& Recipes() {
    if (!TheData().Loaded) Load();
    return TheData().Recipes;
}

const CombineRecipe* Recipe(int32_t index) {
    const std::vector<CombineRecipe>& recipes = Recipes();
    const auto found = std::ranges::lower_bound(recipes, index, {}, &CombineRecipe::Index);
    return found != recipes.end() && found->Index == index ? &*found : nullptr;
}

std::span<const std::pair<uint8_t, uint32_t>> LinkList(int32_t index) {
    // Called only for its side effect of loading the table.
    Recipes();
    const auto& links = TheData().Links;
    const auto found = links.find(index);
    if (found == links.end()) return {};
    return found->second;
}

// First settles which section and key each recipe position wants, then compares the positions with
// the materials, whose order need not be the recipe's.
bool Fits(const CombineRecipe& r, std::span<const CombineMat> slots) {
    if (static_cast<int>(slots.size()) != r.Count) return false;
    std::array<std::pair<uint8_t, uint32_t>, Slots> wanted{};
    const auto matches = [&] {
        std::array<bool, Slots> taken{};
        // Each material takes the first free position that suits it. As the counts are equal,
        // placing every material also fills every position.
        for (const CombineMat& mat : slots) {
            bool placed = false;
            for (int k = 0; k < r.Count && !placed; ++k) {
                if (taken[k] || wanted[k].first != mat.Section || wanted[k].second != mat.Key) continue;
                // Amounts must be equal, not just sufficient; an Upt of 0xFFFFFFFF in the recipe
                // accepts any value.
                if (r.Amount[k] != mat.Amount || (r.Upt[k] != 0xFFFFFFFF && r.Upt[k] != mat.Upt)) continue;
                taken[k] = placed = true;
            }
            if (!placed) return false;
        }
        return true;
    };
    // Choice positions are tried depth first, each through its link list in order.
    const auto assign = [&](const auto& self, int k) -> bool {
        if (k == r.Count) return matches();
        // This pair marks a choice position; a key of -1 in the file becomes 0xFFFFFFFF through
        // U32. With lists of 3 and 4 entries, up to 12 combinations are tried. An empty or unknown
        // list makes the recipe fail.
        if (r.Section[k] == 255 && r.Key[k] == 0xFFFFFFFF) {
            for (const auto& choice : LinkList(r.Link[k])) {
                wanted[k] = choice;
                if (self(self, k + 1)) return true;
            }
            return false;
        }
        wanted[k] = {r.Section[k], r.Key[k]};
        return self(self, k + 1);
    };
    return assign(assign, 0);
}

int32_t Find(std::span<const CombineMat> slots, int raceSex) {
    // raceSex indexes the five Civil flags, hence the limit of 4.
    if (slots.empty() || slots.size() > Slots || raceSex < 0 || raceSex > 4) return -1;
    // Recipes run in rising Index, so when several fit, the lowest Index wins.
    for (const CombineRecipe& r : Recipes()) {
        if (r.Civil[raceSex] && r.Count == static_cast<int>(slots.size()) && Fits(r, slots)) return r.Index;
    }
    return -1;
}

Bytes BuildRequest(int32_t recipe, std::span<const std::pair<uint16_t, uint8_t>> mats) {
    _combine_ex_item_request_clzo request{.nCombineIndex = recipe};
    const size_t n = std::min({mats.size(), size_t{Slots}, request.iCombineSlot.size()});
    request.byMaterialNum = static_cast<uint8_t>(n);
    for (size_t k = 0; k < n; ++k)
        request.iCombineSlot[k] = {.wItemSerial = mats[k].first, .byNum = mats[k].second};
    return ZqWire::Build(request);
}

Bytes BuildAccept(uint32_t key, uint8_t dlg, std::span<const uint8_t> select) {
    _combine_ex_item_accept_request_clzo request{.byDlgType = dlg, .dwResultKey = key};
    // Selections past the 24th are dropped silently, and the count sent is that of the selections
    // copied.
    const size_t n = std::min({select.size(), size_t{MaxResults}, request.bySelect.size()});
    request.bySelectNum = static_cast<uint8_t>(n);
    std::copy_n(select.begin(), n, request.bySelect.begin());
    return ZqWire::Build(request);
}

std::optional<CombineResult> ParseResult(ByteView body) {
    using Result = _combine_ex_item_result_zocl;
    using Item = _combine_ex_item_result_zocl____item;
    if (!Holds(body, &Result::byItemNum)) return std::nullopt;
    const auto result = ZqWire::Read<Result>(body);
    CombineResult r{.Err = result.Err,
                    .Dlg = result.Dlg,
                    .SelectCount = result.SelectCount,
                    .Rizazi = result.Rizazi,
                    .Key = result.Key};
    // Of the items counted, those that the body holds whole are read.
    const size_t whole = (body.size() - WireEnd(&Result::byItemNum)) / WireSize<Item>;
    for (const Item& item : EntriesOf(result.RewardItemList, std::min<size_t>({result.byItemNum, MaxResults, whole})))
        r.Items.push_back({item.byReward, item.byTableCode, item.wItemIndex, item.dwDur, item.dwUpt});
    return r;
}

ErrorInfo ErrorText(uint8_t err) {
    switch (err) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9: return {2291, true};
        case 3: return {2290, true};
        case 12: return {2292, true};
        case 17: return {2701, true};
        case 18: return {364, true};
        case 19: return {3164, true};
        // Codes without a case, 0 among them, share this answer, the one with Box unset.
        default: return {635, false};
    }
}

int32_t PutRefusal(uint8_t storage) {
    // Only storage 0 gives 0; values other than 0, 1 and 6 share 2250.
    if (storage == 0) return 0;
    if (storage == 1) return 2248;
    return storage == 6 ? 2249 : 2250;
}

}  // namespace zq::ZqCombine
