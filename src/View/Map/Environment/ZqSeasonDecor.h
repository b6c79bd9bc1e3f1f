#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Files.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {

class Json;

/// Where one decoration of a set stands on a map.
struct SeasonDecorPlace {
    std::string map;
    std::string name;
    std::string portal;
    std::string side;
    /// Server x, y, z; a place with fewer than three numbers is skipped.
    std::vector<float> pos;
    float yaw = 0;
    /// 0 or less: the set's scale.
    float scale = 0;
};

/// One set of decorations: a model, when it shows and where it stands.
struct SeasonDecorSet {
    std::string id;
    bool enabled = true;
    /// A season's name, "any", or blank for every season.
    std::string season;
    std::string from;
    std::string until;
    std::string model;
    /// "xmas" hangs the winter dress on the model.
    std::string dress;
    float scale = 1;
    std::vector<std::optional<SeasonDecorPlace>> places;
};

/// The operator's "season_decor.json".
struct SeasonDecorFile {
    int version = 1;
    std::string note;
    std::vector<std::optional<SeasonDecorSet>> sets;
};

void ReadJson(const Json& json, SeasonDecorPlace& place);
void ReadJson(const Json& json, SeasonDecorSet& set);
void ReadJson(const Json& json, SeasonDecorFile& file);

/// Which decorations of the operator's file stand on a map on a day. Process-wide, main thread.
namespace ZqSeasonDecor {

using Date = std::chrono::year_month_day;

inline constexpr std::string_view FileName = "season_decor.json";

/// A parsed date bound: a day of every year, or one exact date.
struct Bound {
    bool Yearly = false;
    /// Month times 100 plus day, for a yearly bound.
    int Md = 0;
    Date Date;
};

/// A pair of a set and one of its places that is active.
using Pair = std::pair<const SeasonDecorSet*, const SeasonDecorPlace*>;

/// The game data folder joined with the file name.
Path FilePath();
/// Replaces the date that decides the windows.
inline std::optional<Date> DateOverride;
/// The override, else the seasons' date override, else today's local date.
Date Today();
/// The parsed file, read on first use; none when it is missing or broken.
const SeasonDecorFile* Data();
void SetData(std::optional<SeasonDecorFile> file);
/// Forgets the file, so that the next `Data` reads it again.
void Reload();
std::optional<SeasonDecorFile> Parse(std::string_view json);

bool TryBound(std::string_view text, Bound& bound);
bool InWindow(std::string_view from, std::string_view until, Date d);
bool SeasonMatches(std::string_view setSeason, Season season);
bool SetActive(const SeasonDecorSet* set, Season season, Date d);
std::vector<Pair> Active(const SeasonDecorFile* file, std::string_view mapCode, Season season, Date d);
std::string Key(const SeasonDecorSet& set, const SeasonDecorPlace& place);
float ScaleOf(const SeasonDecorSet& set, const SeasonDecorPlace& place);
/// A 31-bit hash of the text's UTF-16 units, the same on every client.
int32_t Seed(std::string_view text);

}  // namespace ZqSeasonDecor
}  // namespace zq
