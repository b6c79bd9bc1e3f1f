#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Launch.h"

/// A player who starts the game itself is handed over to the launcher beside it, which updates the game first.
namespace zq::ZqDirectStart {

constexpr std::string_view LauncherExe = "ZQVantor.exe";
constexpr std::string_view AutoplayFlag = "--zqv-autoplay";
/// The launcher sets this variable to "1" for the game that it starts.
constexpr std::string_view GameEnv = "ZQV_GAME";

enum class Decision { Run, StartLauncher };

/// The launcher has taken over, and this process should only quit.
inline bool Leaving = false;

/// Makes the hand-over if one is due; the program then ends with exit code 0. Returns `Leaving`.
bool OnStart();

Decision Decide(const Launch& launch, bool launcherExists);
bool StartedByLauncher(const Launch& launch);
bool DeveloperRun(const Launch& launch);
std::vector<std::string> LauncherArgs(std::span<const std::string> args);
/// The arguments as one Windows command line.
std::string Join(std::span<const std::string> args);

/// Whether a failed login is likely due to the game not having been started by the launcher.
bool AskForLauncher(const Launch& launch, std::string_view sessionError);
/// What to show for a failed login: that advice, or the failure itself.
std::string LoginErrorText(std::string_view sessionError);

}  // namespace zq::ZqDirectStart
