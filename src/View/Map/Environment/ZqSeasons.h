#pragma once

#include <chrono>
#include <optional>

#include "Base/Signal.h"
#include "Platform/Files.h"
#include "View/Map/Environment/ZqEnvironment.h"

/// Which of the four seasons is current: the player's choice, a season announced for the server, the operator's
/// "season.json" or the calendar. Process-wide, main thread.
namespace zq::ZqSeasons {

std::optional<Season>& ServerSeason();
void SetServerSeason(std::optional<Season> season);
Signal<>& Changed();
/// Replaces today's date in the calendar rule.
inline std::optional<std::chrono::year_month_day> DateOverride;
/// Where "season.json" is; the game data folder when empty.
inline Path Dir;

Season FromDate(std::chrono::year_month_day date);
/// Today's date on this machine's clock and time zone.
std::chrono::year_month_day LocalToday();
std::optional<Season> OperatorSeason();
/// Forgets the operator's file, so that it is read again: a client starts with it, since one before it in the process
/// may have read another game folder's.
void ResetOperatorSeason();
Season Current();
/// Snow particles a second for the snowfall option in a look.
float SnowRate(int setting, EnvMode mode);

}  // namespace zq::ZqSeasons
