/*
 * Turns mastery and force points into levels from 1 to 99, progress towards the next level and
 * display texts. Progress calls Level and then runs the same curve backwards to find where that
 * level starts and ends, so a change to one formula needs the matching change in the other. The
 * limits come from a table built from the data file: TypeOf finds the type of a class, LevelEntry
 * picks the values for a character level, and Limit and SfLimit read one of them.
 */
#include "Game/Character/ZqCharInfo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Text/ZqLang.h"

namespace zq::ZqCharInfo {
namespace {

constexpr float SlowK = 1.1f;
constexpr float LowOffset = 0.9f;

struct Data {
    struct ClassEntry {
        int Type = -1;
        std::string Name;
    };
    std::map<std::string, ClassEntry, std::less<>> Classes;
    // Indexed by class type, then character level minus one, then the position that Limit and
    // SfLimit work out.
    std::vector<std::vector<std::vector<double>>> Limits;
};

Data Read() {
    Data data;
    ReadDataFile("charinfo.json", [&](const Json& root) {
        for (const auto& [code, entry] : root["classes"].Members()) {
            data.Classes[code] = {entry.Int("type", -1), entry.Str("name")};
        }
        for (const Json& type : root["mastery_limits"].Items()) {
            std::vector<std::vector<double>>& levels = data.Limits.emplace_back();
            for (const Json& level : type.Items()) {
                std::vector<double>& values = levels.emplace_back();
                for (const Json& value : level.Items())
                    values.push_back(value.ToNum());
            }
        }
    });
    return data;
}

LazyTable Table(Read);

// The finite check comes first because converting NaN to int is undefined. Fractions are cut off,
// so 2.99 is level 2.
int Clamp99(double x) {
    if (!std::isfinite(x)) return 1;
    return static_cast<int>(std::clamp(std::floor(x), 1.0, 99.0));
}

// Inverts the default curve of Level: it solves r + r * r / k = n * n for r and returns r squared.
// B(2, 1000) is about 15.87, and Level reaches 2 at 15 points because it adds 1 to them first.
double B(double n, double k) {
    const double r = (std::sqrt(k * k + 4 * k * n * n) - k) / 2;
    return r * r;
}

const std::vector<double>* LevelEntry(int type, int level) {
    const auto& limits = Table->Limits;
    if (type < 0 || type >= static_cast<int>(limits.size())) return nullptr;
    if (level <= 0 || level > static_cast<int>(limits[type].size())) return nullptr;
    return &limits[type][level - 1];
}

}  // namespace

// Row 3 has no entry and gives 0, as does a span too short for the entry.
uint32_t PointsOfRow(std::span<const uint32_t> m, int row) {
    constexpr int Entries[] = {0, 1, 7, -1, 3, 2, 4, 5, 6};
    if (row < 0 || row > 8 || Entries[row] < 0 || static_cast<size_t>(Entries[row]) >= m.size()) return 0;
    return m[Entries[row]];
}

int Level(int row, uint32_t p, bool unitMode) {
    const double pd = p;
    double x = 0;
    if (row == 2 && unitMode) {
        x = std::sqrt(pd / 15000) + 1;
    } else if (row == 8) {
        x = std::sqrt(static_cast<float>(pd / 10 * 3 + 1));
    } else if (row == 6 || row == 7) {
        x = std::sqrt(static_cast<float>(pd / static_cast<double>(SlowK) * 3 + 1));
    } else if (row == 4) {
        x = std::sqrt(std::sqrt(pd + 1) + (pd + 1) / 100);
    } else {
        x = std::sqrt(std::sqrt(pd + 1) + (pd + 1) / 1000);
    }
    return Clamp99(x);
}

float Progress(int row, uint32_t p, bool unitMode) {
    const int lv = Level(row, p, unitMode);
    if (lv >= 99) return 1;
    const double pd = p;
    double span = 0;
    double done = 0;
    if (row == 2 && unitMode) {
        const double low = static_cast<double>(lv - 1) * (lv - 1) * 15000;
        span = static_cast<double>(lv) * lv * 15000 - low;
        done = pd - low;
    } else if (row >= 6 && row <= 8) {
        const double k = row == 8 ? 10 : static_cast<double>(SlowK);
        const double off = static_cast<double>(LowOffset);
        // The offset with the truncation lifts a fractional threshold to a whole point: for row 8,
        // level 3 starts at 26.67, and 27.57 is cut to 27.
        const double low = k * (static_cast<double>(lv) * lv - 1) / 3 + off;
        const double high = k * (static_cast<double>(lv + 1) * (lv + 1) - 1) / 3 + off;
        span = std::trunc(high) - std::trunc(low);
        done = lv >= 2 ? pd - std::trunc(low) : pd;
    } else {
        const double k = row == 4 ? 100 : 1000;
        if (lv >= 2) {
            span = std::trunc(B(lv + 1, k) - B(lv, k));
            // The first point of a level can lie just below B, as with 15 against 15.87, and the
            // clamp at the end makes that 0.
            done = pd - B(lv, k);
        } else {
            span = std::trunc(B(2, k));
            done = pd;
        }
    }
    if (!std::isfinite(span)) return 1;
    const auto whole = static_cast<uint32_t>(std::clamp(span, 0.0, 4294967295.0));
    if (whole == 0) return 1;
    return static_cast<float>(std::clamp(done / whole, 0.0, 1.0));
}

// Entries are taken in groups of four, up to 24, and the position within the group picks the
// weight. A lone 80 at position 1 weighs 100, and the root of 10 + 0.1 gives level 3.
int ForceLevel(std::span<const uint32_t> forceCum) {
    double sum = 0;
    for (int e = 0; e < 4; ++e) {
        double total = 0;
        for (size_t i = e; i < forceCum.size() && i < 24; i += 4)
            total += forceCum[i];
        sum += total * static_cast<double>(ForceWeights[e]);
    }
    return Clamp99(std::sqrt(std::sqrt(sum) + sum / 1000));
}

std::string ProgressText(float f) {
    const double percent = std::min(99.99, static_cast<double>(std::clamp(f, 0.0f, 1.0f)) * 100);
    return ToText(percent, "0.00") + "%";
}

std::string RowText(int level, int limit) {
    if (level >= 99 && limit == 99) return "G M";
    return Format("{0,2}/{1,2} Pt", level, limit);
}

std::optional<std::string> ClassName(std::string_view code) {
    const std::string key(Trim(code.substr(0, code.find('\0'))));
    const auto found = Table->Classes.find(key);
    if (found == Table->Classes.end()) return std::nullopt;
    return ZqLang::Data(found->second.Name);
}

int TypeOf(std::string_view classCode) {
    const auto found = Table->Classes.find(std::string(Trim(classCode)));
    return found != Table->Classes.end() ? found->second.Type : -1;
}

int Limit(std::string_view classCode, int level, int row) {
    if (row < 0 || row > 8 || classCode.empty()) return 99;
    const std::vector<double>* entry = LevelEntry(TypeOf(classCode), level);
    if (entry == nullptr || static_cast<size_t>(row) >= entry->size()) return 99;
    return std::min(99, static_cast<int>((*entry)[row]));
}

// Positions 0 to 8 belong to Limit's rows, 9 to 32 to kind 2 and 33 to 44 to kind 1; another kind
// or code gives 99. Unlike in Limit, the stored value is not capped.
int SfLimit(int type, int level, int kind, int code) {
    const std::vector<double>* entry = LevelEntry(type, level);
    if (entry == nullptr) return 99;
    int at = -1;
    if (kind == 1 && code >= 0 && code <= 11) at = 33 + code;
    if (kind == 2 && code >= 0 && code <= 23) at = 9 + code;
    if (at < 0 || static_cast<size_t>(at) >= entry->size()) return 99;
    return static_cast<int>((*entry)[at]);
}

}  // namespace zq::ZqCharInfo
