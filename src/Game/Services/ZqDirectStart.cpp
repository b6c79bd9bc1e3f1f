/*
 * Settles at the start of the process whether this run goes on as the game or makes way for the
 * launcher in the game folder. OnStart looks for the launcher, Decide weighs that against how the
 * run was started, and LauncherArgs prepares what the started program is given. The result is left
 * in Leaving. A failed login later goes through the same two tests, StartedByLauncher and
 * DeveloperRun, to choose its text.
 */
#include "Game/Services/ZqDirectStart.h"

#include <algorithm>
#include <array>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Device.h"

namespace zq::ZqDirectStart {
namespace {

// "--headless" is this platform's batch mode, the windowless run that "-batchmode" and "-nographics" ask of other
// engines: a run without a window must never hand itself to a launcher that needs one.
constexpr std::array DevArgs = {
    "-zqHost", "-zqPort",       "-zqAccount", "-zqAuto",     "-zqLobbyShots", "-zqQuitAfter",
    "-zqShot", "-zqNoLauncher", "-batchmode", "-nographics", "--headless",
};
// A variable that is set but empty does not count, see DeveloperRun.
constexpr std::array DevEnv = {"ZQ_PORT", "ZQ_HOST", "ZQ_ACCOUNT", "ZQ_AUTO"};

// Makes one argument survive the splitting of a Windows command line. An empty argument becomes a
// pair of quotes, as it would vanish otherwise; one without blanks or quotes is returned
// unchanged, backslashes included.
std::string Quoted(std::string_view arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) return std::string(arg);

    // Backslashes are special only before a quote, where they must be doubled.
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char character : arg) {
        // The run of backslashes is already copied, so adding as many again plus one doubles it
        // and escapes the quote: one backslash and a quote come out as three backslashes and a
        // quote.
        if (character == '"') quoted.append(backslashes + 1, '\\');
        backslashes = character == '\\' ? backslashes + 1 : 0;
        quoted += character;
    }
    // A run at the end stands before the closing quote and is doubled too, or "C:\my dir\" would
    // escape that quote.
    return quoted.append(backslashes, '\\') + '"';
}

}  // namespace

bool OnStart() {
    const Launch& launch = Launch::Current();
    const Path launcher = launch.GameFolder() / LauncherExe;
    Leaving = false;
    if (Decide(launch, Files::IsFile(launcher)) == Decision::Run) return false;

    const std::vector<std::string> args = LauncherArgs(launch.Arguments);
    try {
        Device::Current().StartProgram(launcher, args, launch.GameFolder());
        Leaving = true;
        Console::Info("[zq] started directly: handed over to the launcher {0} ({1}), quitting", launcher, AutoplayFlag);
    } catch (const std::exception& error) {
        // A launcher that cannot be started must not cost the player the game, so the exception
        // ends here and the caller is told to go on.
        Leaving = false;
        Console::Warning("[zq] launcher hand-off failed, running as before: {0}", error.what());
    }
    return Leaving;
}

// Any one reason is enough to run. Without StartedByLauncher among them, a game that the launcher
// started would hand itself back to the launcher.
Decision Decide(const Launch& launch, bool launcherExists) {
    const bool run = !launcherExists || launch.Options.Developer || StartedByLauncher(launch) || DeveloperRun(launch);
    return run ? Decision::Run : Decision::StartLauncher;
}

bool StartedByLauncher(const Launch& launch) {
    return std::ranges::count(launch.Arguments, std::string("-zqLauncher")) > 0 || launch.Variable(GameEnv) == "1";
}

bool DeveloperRun(const Launch& launch) {
    const auto given = [&](std::string_view name) { return launch.HasArgument(name); };
    const auto set = [&](std::string_view name) { return !launch.Variable(name).value_or("").empty(); };
    return std::ranges::any_of(DevArgs, given) || std::ranges::any_of(DevEnv, set);
}

// Puts the autoplay flag first and exactly once, and keeps the order of the rest: "-a
// --zqv-autoplay -b" becomes "--zqv-autoplay -a -b".
std::vector<std::string> LauncherArgs(std::span<const std::string> args) {
    std::vector<std::string> passed = {std::string(AutoplayFlag)};
    std::ranges::copy_if(args, std::back_inserter(passed), [](const std::string& arg) { return arg != AutoplayFlag; });
    return passed;
}

std::string Join(std::span<const std::string> args) {
    std::vector<std::string> quoted;
    std::ranges::transform(args, std::back_inserter(quoted), Quoted);
    // The qualifier is needed: a plain Join would find only the function of this namespace.
    return zq::Join(quoted, " ");
}

// Depends on the wording of the error: only a text that begins with "login server" brings up the
// advice.
bool AskForLauncher(const Launch& launch, std::string_view sessionError) {
    return sessionError.starts_with("login server") && !StartedByLauncher(launch) && !DeveloperRun(launch);
}

std::string LoginErrorText(std::string_view sessionError) {
    if (!AskForLauncher(Launch::Current(), sessionError)) return std::string(sessionError);
    return ZqLang::T(901065,
                     "Start the game through the ZQ Vantor launcher (ZQVantor.exe): it keeps the game up to date and "
                     "connects it to the server.");
}

}  // namespace zq::ZqDirectStart
