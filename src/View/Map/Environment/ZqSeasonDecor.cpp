/*
 * Turns the operator's decoration file into the list of set and place pairs to show on a map for a
 * season and a date. Data parses the file once and keeps the outcome, good or bad, until SetData
 * or Reload replaces it. Active then walks the sets, asks SetActive about each, which joins the
 * season test with the date window, and keeps the places on the wanted map. The pairs point into
 * the file they came from, so they are valid only as long as that file is.
 */
#include "View/Map/Environment/ZqSeasonDecor.h"

#include "Base/Console.h"
#include "Base/Json.h"
#include "Base/Text.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "View/Map/Environment/ZqSeasons.h"

namespace zq {

void ReadJson(const Json& json, SeasonDecorPlace& place) {
    json.Read("map", place.map);
    json.Read("name", place.name);
    json.Read("portal", place.portal);
    json.Read("side", place.side);
    json.Read("pos", place.pos);
    json.Read("yaw", place.yaw);
    json.Read("scale", place.scale);
}

void ReadJson(const Json& json, SeasonDecorSet& set) {
    json.Read("id", set.id);
    json.Read("enabled", set.enabled);
    json.Read("season", set.season);
    json.Read("from", set.from);
    json.Read("until", set.until);
    json.Read("model", set.model);
    json.Read("dress", set.dress);
    json.Read("scale", set.scale);
    if (const Json* places = json.Arr("places")) {
        for (const Json& place : places->Items()) {
            if (place.IsObject()) {
                place.ReadInto(set.places.emplace_back().emplace());
            } else {
                // An entry that is no object stays as an empty slot, so later entries keep their
                // index; Active passes over it.
                set.places.emplace_back();
            }
        }
    }
}

void ReadJson(const Json& json, SeasonDecorFile& file) {
    json.Read("version", file.version);
    json.Read("note", file.note);
    if (const Json* sets = json.Arr("sets")) {
        for (const Json& set : sets->Items()) {
            if (set.IsObject()) {
                set.ReadInto(file.sets.emplace_back().emplace());
            } else {
                file.sets.emplace_back();
            }
        }
    }
}

namespace ZqSeasonDecor {
namespace {

struct Cache {
    bool Read = false;
    std::optional<SeasonDecorFile> File;
};

Cache& Cached() {
    static Cache cache;
    return cache;
}

bool Digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits only. At most six are added up, so the int cannot overflow; longer text gives
// 1000000, which is out of range as a month or a day.
int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits.substr(0, 6))
        value = value * 10 + (c - '0');
    return digits.size() > 6 ? 1000000 : value;
}

// 5 December becomes 1205, so plain integer comparison follows the order of the calendar.
int MonthDay(Date d) {
    return int(unsigned(d.month())) * 100 + int(unsigned(d.day()));
}

}  // namespace

Path FilePath() {
    return ZqPlatformPaths::DataDir() / std::string(FileName);
}

Date Today() {
    if (DateOverride) return *DateOverride;
    if (ZqSeasons::DateOverride) return *ZqSeasons::DateOverride;
    return ZqSeasons::LocalToday();
}

const SeasonDecorFile* Data() {
    Cache& cache = Cached();
    if (!cache.Read) {
        // Set before the attempt, so that a missing or broken file is not read and warned about
        // again on every call.
        cache.Read = true;
        try {
            const Path path = FilePath();
            if (Files::IsFile(path)) cache.File = Parse(Files::ReadText(path));
        } catch (const std::exception& error) {
            Console::Warning("[zq] season decor: {0}", error.what());
            cache.File.reset();
        }
    }
    return cache.File ? &*cache.File : nullptr;
}

// Counts as read, so Data does not go to the disk; with nullopt it returns null until Reload.
void SetData(std::optional<SeasonDecorFile> file) {
    Cached() = {.Read = true, .File = std::move(file)};
}

void Reload() {
    Cached() = {};
}

// Blank text gives none without a warning. Only a JsonError is handled here; other exceptions
// reach the caller.
std::optional<SeasonDecorFile> Parse(std::string_view json) {
    if (Trim(json).empty()) return std::nullopt;
    SeasonDecorFile file;
    try {
        MiniJson::Parse(json).ReadInto(file);
    } catch (const JsonError& error) {
        Console::Warning("[zq] season decor: bad json: {0}", error.what());
        return std::nullopt;
    }
    return file;
}

// Writes the bound only on success. "12-5" and "12-05" both become the yearly 1205, "2024-12-05"
// one exact date, and "2024-02-30" fails because no such day exists.
bool TryBound(std::string_view text, Bound& bound) {
    text = Trim(text);
    // An exact date is written in full: four digits of year, two of month, two of day.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-' && Digits(text.substr(0, 4)) &&
        Digits(text.substr(5, 2)) && Digits(text.substr(8, 2))) {
        const Date date = std::chrono::year(Number(text.substr(0, 4))) /
                          std::chrono::month(unsigned(Number(text.substr(5, 2)))) /
                          std::chrono::day(unsigned(Number(text.substr(8, 2))));
        if (!date.ok()) return false;
        bound = {.Yearly = false, .Md = 0, .Date = date};
        return true;
    }
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) return false;
    const std::string_view month = text.substr(0, dash);
    const std::string_view day = text.substr(dash + 1);
    if (!Digits(month) || !Digits(day)) return false;
    const int m = Number(month);
    const int d = Number(day);
    // Counted in a leap year, so that the 29th of February is a day of every year's window.
    if (m < 1 || m > 12 || d < 1) return false;
    // The cap keeps a large number an invalid day: std::chrono::day holds only small values, and
    // 257 could otherwise turn into 1.
    if (!(std::chrono::year(2024) / std::chrono::month(unsigned(m)) / std::chrono::day(unsigned(std::min(d, 99))))
             .ok()) {
        return false;
    }
    bound = {.Yearly = true, .Md = m * 100 + d, .Date = {}};
    return true;
}

// Both ends belong to the window and a blank end is open. A bound that cannot be parsed closes the
// window, so a typing error hides the set instead of showing it all year.
bool InWindow(std::string_view from, std::string_view until, Date d) {
    const bool noFrom = Trim(from).empty();
    const bool noUntil = Trim(until).empty();
    if (noFrom && noUntil) return true;
    Bound f;
    Bound u;
    if (!noFrom && !TryBound(from, f)) return false;
    if (!noUntil && !TryBound(until, u)) return false;
    const int c = MonthDay(d);
    if (!noFrom && !noUntil && f.Yearly && u.Yearly) {
        // A yearly window may run over the new year: from "12-01" until "01-06" is 1201 to 106, so
        // 1224 and 103 are inside and 701 is not.
        return f.Md <= u.Md ? f.Md <= c && c <= u.Md : c >= f.Md || c <= u.Md;
    }
    // With an exact date or a single bound each end is tested on its own and nothing wraps:
    // "12-01" with no end holds from 1 to 31 December.
    const bool fromHolds = noFrom || (f.Yearly ? c >= f.Md : std::chrono::sys_days(d) >= std::chrono::sys_days(f.Date));
    const bool untilHolds =
        noUntil || (u.Yearly ? c <= u.Md : std::chrono::sys_days(d) <= std::chrono::sys_days(u.Date));
    return fromHolds && untilHolds;
}

bool SeasonMatches(std::string_view setSeason, Season season) {
    const std::string text = ToLower(Trim(setSeason));
    if (text.empty() || text == "any") return true;
    constexpr std::string_view Names[] = {"spring", "summer", "autumn", "winter"};
    // The names stand in the order of the Season values, and the mask keeps the index inside the
    // table. An unknown name matches no season.
    return text == Names[int(season) & 3];
}

bool SetActive(const SeasonDecorSet* set, Season season, Date d) {
    return set && set->enabled && !set->model.empty() && SeasonMatches(set->season, season) &&
           InWindow(set->from, set->until, d);
}

std::vector<Pair> Active(const SeasonDecorFile* file, std::string_view mapCode, Season season, Date d) {
    std::vector<Pair> active;
    if (!file || mapCode.empty()) return active;
    for (const std::optional<SeasonDecorSet>& set : file->sets) {
        if (!set || !SetActive(&*set, season, d)) continue;
        for (const std::optional<SeasonDecorPlace>& place : set->places) {
            // Three numbers are the least that make a position; further ones do no harm.
            if (place && place->pos.size() >= 3 && EqualsIgnoreCase(place->map, mapCode))
                active.emplace_back(&*set, &*place);
        }
    }
    return active;
}

// Places of one set that share a name also share a key.
std::string Key(const SeasonDecorSet& set, const SeasonDecorPlace& place) {
    return set.id + "/" + place.name;
}

// The scales replace each other and are not multiplied: a place with 2 in a set with 3 gives 2,
// and 0 in both gives 1.
float ScaleOf(const SeasonDecorSet& set, const SeasonDecorPlace& place) {
    if (place.scale > 0) return place.scale;
    return set.scale > 0 ? set.scale : 1.0f;
}

int32_t Seed(std::string_view text) {
    // Unsigned, so that the multiplication wraps in a defined way; the mask at the end keeps the
    // result from being negative.
    uint32_t hash = 2166136261u;
    for (const char16_t unit : ToUtf16(text)) {
        hash ^= uint32_t(unit);
        hash *= 16777619u;
    }
    return int32_t(hash & 0x7FFFFFFFu);
}

}  // namespace ZqSeasonDecor
}  // namespace zq
