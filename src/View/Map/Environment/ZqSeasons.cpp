/*
 * Decides the current season by asking its sources in a fixed order, and gives the snow rate that
 * goes with a look. The operator's file is read once and remembered until ResetOperatorSeason,
 * while the other sources are looked at on every call of Current.
 */
#include "View/Map/Environment/ZqSeasons.h"

#include <ctime>

#include "Base/Json.h"
#include "Base/Text.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqPlatformPaths.h"

namespace zq::ZqSeasons {
namespace {

struct OperatorFile {
    bool Read = false;
    std::optional<Season> Season;
};

OperatorFile& Operator() {
    static OperatorFile file;
    return file;
}

std::optional<Season> ParseSeason(std::string_view text) {
    constexpr std::string_view Names[] = {"spring", "summer", "autumn", "winter"};
    const std::string lowered = ToLower(Trim(text));
    for (int i = 0; i < 4; ++i) {
        // Takes the name or its number, so "Winter" and "3" mean the same.
        if (lowered == Names[i] || lowered == std::to_string(i)) return zq::Season(i);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Season>& ServerSeason() {
    static std::optional<Season> season;
    return season;
}

Signal<>& Changed() {
    static Signal<> changed;
    return changed;
}

void SetServerSeason(std::optional<Season> season) {
    ServerSeason() = season;
    // Emitted after the new value is stored, so listeners that call Current see it, and also when
    // the season is the same as before.
    Changed().Emit();
}

Season FromDate(std::chrono::year_month_day date) {
    const unsigned month = unsigned(date.month());
    if (month == 12 || month <= 2) return Season::Winter;
    if (month <= 5) return Season::Spring;
    if (month <= 8) return Season::Summer;
    return Season::Autumn;
}

std::optional<Season> OperatorSeason() {
    OperatorFile& file = Operator();
    if (file.Read) return file.Season;
    // Set first, so a missing or broken file is not tried again.
    file.Read = true;
    try {
        const Path path = (Dir.empty() ? ZqPlatformPaths::DataDir() : Dir) / "season.json";
        if (ZqFs::Exists(path)) file.Season = ParseSeason(MiniJson::Parse(ZqFs::ReadAllText(path)).Str("auto"));
    } catch (const std::exception&) {
        // A broken file names no season, and the calendar decides.
        file.Season.reset();
    }
    return file.Season;
}

void ResetOperatorSeason() {
    Operator() = {};
}

Season Current() {
    // Values outside 0 to 3 fall through to the next source.
    if (const int chosen = ZqEnvironment::Options().season; chosen >= 0 && chosen <= 3) return Season(chosen);
    if (ServerSeason()) return *ServerSeason();
    // Comes before the operator's file, so a replaced date is not hidden by it.
    if (DateOverride) return FromDate(*DateOverride);
    if (const std::optional<Season> season = OperatorSeason()) return *season;
    return FromDate(LocalToday());
}

std::chrono::year_month_day LocalToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900 and months from 0: 125 and 11 mean December 2025.
    return std::chrono::year(local.tm_year + 1900) / std::chrono::month(unsigned(local.tm_mon + 1)) /
           std::chrono::day(unsigned(local.tm_mday));
}

float SnowRate(int setting, EnvMode mode) {
    if (setting <= 0) return 0;
    switch (mode) {
        case EnvMode::Low: return 300;
        case EnvMode::Original: return 0;
        // A setting of 3 or more gives the highest rate.
        case EnvMode::Improved: return setting == 1 ? 350.0f : setting == 2 ? 900.0f : 1800.0f;
    }
    return 0;
}

}  // namespace zq::ZqSeasons
