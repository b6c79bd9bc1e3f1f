#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zq {

/// The animus companions' table from "animus.json": per kind its name, its model by grade and its level rows, and
/// the levels at which an animus changes grade. Read once per process on first use; a missing or broken file
/// leaves it empty.
class ZqAnimusData {
public:
    struct Level {
        int32_t lv = 0;
        int64_t exp = 0;  ///< the level lasts while the experience is below this
        int32_t hp = 0;
        int32_t fp = 0;
        int32_t hp_rec = 0;
        int32_t hp_rec_ms = 2000;
        int32_t fp_rec = 0;
        int32_t fp_rec_ms = 2000;
        float scale = 1;
    };

    struct Kind {
        int32_t kind = 0;
        std::string name;
        int32_t model_id = 0;
        std::vector<std::string> models;  ///< by grade; an entry may be empty
        std::vector<Level> levels;
    };

    struct File {
        static constexpr int32_t DefaultGrades[] = {21, 41, 50};

        std::vector<int32_t> grade_levels{std::begin(DefaultGrades), std::end(DefaultGrades)};
        std::vector<Kind> kinds;
    };

    static const File& F();
    /// The kind is its place in the file's list, which is also the animus item's index.
    static const Kind* Of(int kind);
    static const Level* LevelOf(int kind, uint32_t exp);
    static const Level* ByLevel(int kind, int level);
    static int64_t LevelStartExp(int kind, int level);
    /// How far the experience has come within its level, 0 to 1.
    static float ExpRatio(int kind, uint32_t exp);
    static int Grade(int level);
    /// The model of the kind's grade at that level, or of the nearest grade below that has one; null for none.
    static const std::string* Model(int kind, int level);
    static std::string Name(int kind);
};

}  // namespace zq
