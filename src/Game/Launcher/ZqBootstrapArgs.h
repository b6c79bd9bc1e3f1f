#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Files.h"

namespace zq {

/// Developer and tour options gathered from the command line, the launch intent's "zqArgs" and the lines of
/// "zqboot.ini", in that order, so that the last source's value wins. Gathered once per process.
namespace ZqBootstrapArgs {

/// The gathered list; the first call gathers it.
const std::vector<std::string>& DevArgs();
bool HasArg(std::string_view name);
/// What follows the last item equal to `name`; nothing when that item ends the list.
std::optional<std::string> ArgValue(std::string_view name);
inline std::optional<std::string> DevArg(std::string_view name) {
    return ArgValue(name);
}

/// The gathering itself, from the three sources; warnings go to `warn`.
std::vector<std::string> Gather(const std::vector<std::string>& commandLine, std::optional<std::string> intentExtra,
                                const Path& iniFile);

/// The gathered list without the program itself: on the phone, where there is no command line to speak of, the game
/// takes its own options from here as well.
std::vector<std::string> GameArguments();

/// Replaces the gathered list; for tests and for a process that starts over.
void Reset(std::optional<std::vector<std::string>> arguments = std::nullopt);

/// The launcher's own options.
struct LauncherOptions {
    std::optional<std::string> DevDist;    ///< ends in "/"
    std::optional<std::string> DevPortal;  ///< ends in "/"
    bool NoSignIn = false;
};
LauncherOptions ReadLauncherOptions();

/// The content folder: the phone's content root, else "-zqContentDir" made absolute, else "zq-bootstrap-test" in
/// the persistent folder.
Path RootDir();

}  // namespace ZqBootstrapArgs

}  // namespace zq
