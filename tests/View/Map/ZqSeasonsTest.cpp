/*
 * Checks which season is in force and how much snow falls. The season comes from several sources
 * in order of rank: the player's option, the server, a given date, the operator's season.json and
 * last the calendar. The sources are static and the operator's file is cached after its first
 * read, so the fixture clears them around each test and points Dir at a temporary folder.
 */
#include <gtest/gtest.h>

#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "View/Map/Environment/ZqSeasons.h"

namespace zq {
namespace {

using namespace std::chrono;

class ZqSeasonsTest : public testing::Test {
protected:
    // The members are built before this body, so _folder already exists. Dropping the cached
    // operator season makes the next query read from the new Dir.
    ZqSeasonsTest() {
        ZqSeasons::Dir = _folder.Root();
        ZqSeasons::ResetOperatorSeason();
        ZqEnvironment::Set(EnvOptions{}, false);
    }
    ~ZqSeasonsTest() override {
        ZqSeasons::Dir.clear();
        ZqSeasons::ResetOperatorSeason();
        ZqSeasons::ServerSeason().reset();
        ZqSeasons::DateOverride.reset();
        ZqEnvironment::Set(EnvOptions{}, false);
    }

    ScopedPlatform _platform;
    TempDir _folder;
};

TEST_F(ZqSeasonsTest, TakesTheSeasonOfTheCalendar) {
    // The dates sit on the edges of the seasons: 1 December opens winter and 28 February, the last
    // of that month in 2027, still belongs to it.
    const struct {
        year_month_day Date;
        Season Expected;
    } days[] = {{2026y / December / 1, Season::Winter},  {2027y / February / 28, Season::Winter},
                {2026y / March / 1, Season::Spring},     {2026y / June / 1, Season::Summer},
                {2026y / September / 1, Season::Autumn}, {2026y / November / 30, Season::Autumn}};
    for (const auto& [date, expected] : days)
        EXPECT_EQ(ZqSeasons::FromDate(date), expected) << unsigned(date.month());
}

TEST_F(ZqSeasonsTest, PrefersThePlayerThenTheServerThenTheOperatorOverTheCalendar) {
    // Written before the first query, since the file is read just once. From the server's season
    // on, each lower source stays set while a higher one is added, so a pass shows rank and not
    // absence.
    _folder.Write("season.json", R"({"auto": "winter"})");
    ZqSeasons::DateOverride = 2026y / July / 10;
    EXPECT_EQ(ZqSeasons::Current(), Season::Summer) << "a date given wins over the operator";
    ZqSeasons::DateOverride.reset();
    EXPECT_EQ(ZqSeasons::Current(), Season::Winter) << "the operator's file names the season";
    ZqSeasons::SetServerSeason(Season::Spring);
    EXPECT_EQ(ZqSeasons::Current(), Season::Spring);
    EnvOptions autumn;
    autumn.season = int(Season::Autumn);
    ZqEnvironment::Set(autumn, false);
    EXPECT_EQ(ZqSeasons::Current(), Season::Autumn);

    ZqEnvironment::MapSeasonal = true;
    ZqEnvironment::ApplyModeString("Original:Winter");
    EXPECT_EQ(ZqEnvironment::EffectiveSeason(), Season::Summer) << "the Original look stays in summer";
    ZqEnvironment::ApplyModeString("Low:Winter");
    EXPECT_EQ(ZqEnvironment::EffectiveSeason(), Season::Winter);
    // Winter is still the chosen option here; a map that is not seasonal shows summer regardless.
    ZqEnvironment::MapSeasonal = false;
    EXPECT_EQ(ZqEnvironment::EffectiveSeason(), Season::Summer);
}

TEST_F(ZqSeasonsTest, IgnoresAnOperatorFileThatNamesNoSeason) {
    _folder.Write("season.json", R"({"auto": "monsoon"})");
    EXPECT_EQ(ZqSeasons::OperatorSeason(), std::nullopt);
    // The failed read is cached as well, so this valid file goes unseen until the reset. Its "3"
    // is a number in a string and is taken as Winter.
    _folder.Write("season.json", R"({"auto": "3"})");
    EXPECT_EQ(ZqSeasons::OperatorSeason(), std::nullopt) << "read once a process";
    ZqSeasons::ResetOperatorSeason();
    EXPECT_EQ(ZqSeasons::OperatorSeason(), Season::Winter);
}

TEST_F(ZqSeasonsTest, LetsSnowFallByTheOptionAndTheLook) {
    // Settings outside 0 to 3 act as the nearest end: 9 gives the rates of 3, and -1 those of 0.
    // Low has a single rate for any setting above 0, and Original has no snow at all.
    const struct {
        int Setting;
        float Low, Original, Improved;
    } rows[] = {{0, 0, 0, 0}, {1, 300, 0, 350}, {2, 300, 0, 900}, {3, 300, 0, 1800}, {9, 300, 0, 1800}, {-1, 0, 0, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(ZqSeasons::SnowRate(row.Setting, EnvMode::Low), row.Low) << row.Setting;
        EXPECT_EQ(ZqSeasons::SnowRate(row.Setting, EnvMode::Original), row.Original) << row.Setting;
        EXPECT_EQ(ZqSeasons::SnowRate(row.Setting, EnvMode::Improved), row.Improved) << row.Setting;
    }
}

}  // namespace
}  // namespace zq
