/*
 * Every lookup starts from the one table that F() fills on first use, and the pointers handed out
 * point into it. Of picks the kind; LevelOf and ByLevel then find a row by experience or by level
 * number, and the experience, grade and model answers build on those. An unknown kind gives null,
 * 0 or "?" instead of an error.
 */
#include "Game/Animus/ZqAnimusData.h"

#include <algorithm>

#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/ZqTables.h"

namespace zq {

static void ReadJson(const Json& json, ZqAnimusData::Level& level) {
    json.Read("lv", level.lv);
    json.Read("exp", level.exp);
    json.Read("hp", level.hp);
    json.Read("fp", level.fp);
    json.Read("hp_rec", level.hp_rec);
    json.Read("hp_rec_ms", level.hp_rec_ms);
    json.Read("fp_rec", level.fp_rec);
    json.Read("fp_rec_ms", level.fp_rec_ms);
    json.Read("scale", level.scale);
}

static void ReadJson(const Json& json, ZqAnimusData::Kind& kind) {
    json.Read("kind", kind.kind);
    json.Read("name", kind.name);
    json.Read("model_id", kind.model_id);
    json.Read("models", kind.models);
    json.Read("levels", kind.levels);
}

static void ReadJson(const Json& json, ZqAnimusData::File& file) {
    json.Read("grade_levels", file.grade_levels);
    json.Read("kinds", file.kinds);
}

// A failed read gives a fresh File: no kinds, but still the default grade thresholds.
const ZqAnimusData::File& ZqAnimusData::F() {
    static LazyTable<File> file([] {
        // A file that breaks part way is not taken in part.
        File read;
        if (!ReadDataFile("animus.json", [&](const Json& root) { root.ReadInto(read); },
                          {.Folder = ZqTables::DataDir(), .Label = "animus.json", .ExactCase = true}))
            return File{};
        return read;
    });
    return *file;
}

const ZqAnimusData::Kind* ZqAnimusData::Of(int kind) {
    const std::vector<Kind>& kinds = F().kinds;
    return kind >= 0 && static_cast<size_t>(kind) < kinds.size() ? &kinds[static_cast<size_t>(kind)] : nullptr;
}

// Takes the first row whose end lies above the experience, so rows must stand in rising order.
// With ends 100 and 300, experience 100 is already in the second row; 300 and more stay in the
// last.
const ZqAnimusData::Level* ZqAnimusData::LevelOf(int kind, uint32_t exp) {
    const Kind* k = Of(kind);
    if (k == nullptr || k->levels.empty()) return nullptr;
    const auto found = std::ranges::find_if(k->levels, [&](const Level& row) { return row.exp > int64_t{exp}; });
    return found != k->levels.end() ? &*found : &k->levels.back();
}

const ZqAnimusData::Level* ZqAnimusData::ByLevel(int kind, int level) {
    const Kind* k = Of(kind);
    if (k == nullptr) return nullptr;
    const auto found = std::ranges::find(k->levels, level, &Level::lv);
    return found != k->levels.end() ? &*found : nullptr;
}

// A row stores where its level ends, so a level starts at the end of the one before, or at 0
// without such a row.
int64_t ZqAnimusData::LevelStartExp(int kind, int level) {
    const Level* before = ByLevel(kind, level - 1);
    return before ? before->exp : 0;
}

float ZqAnimusData::ExpRatio(int kind, uint32_t exp) {
    const Level* row = LevelOf(kind, exp);
    if (row == nullptr) return 0;
    const double start = static_cast<double>(LevelStartExp(kind, row->lv));
    const double end = static_cast<double>(row->exp);
    // Also keeps the division below from a zero span. With ends 100 and 300, experience 150 gives
    // 50 / 200 = 0.25.
    if (start >= end) return 1;
    return static_cast<float>(std::clamp((exp - start) / (end - start), 0.0, 1.0));
}

int ZqAnimusData::Grade(int level) {
    int grade = 0;
    const std::vector<int32_t>& thresholds = F().grade_levels;
    for (size_t at = 0; at < thresholds.size(); ++at) {
        // The last threshold reached wins: with 21, 41 and 50, level 45 gives 2.
        if (level >= thresholds[at]) grade = static_cast<int>(std::min<size_t>(at + 1, 3));
    }
    return grade;
}

const std::string* ZqAnimusData::Model(int kind, int level) {
    const Kind* k = Of(kind);
    if (k == nullptr || k->models.empty()) return nullptr;
    // Starts no higher than the last entry and walks down past empty ones.
    for (int g = std::min(Grade(level), static_cast<int>(k->models.size()) - 1); g >= 0; --g) {
        if (!k->models[static_cast<size_t>(g)].empty()) return &k->models[static_cast<size_t>(g)];
    }
    return nullptr;
}

std::string ZqAnimusData::Name(int kind) {
    const Kind* k = Of(kind);
    return k == nullptr || k->name.empty() ? "?" : k->name;
}

}  // namespace zq
