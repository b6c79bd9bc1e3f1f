/*
 * Collects the launcher's arguments from the command line, the Android intent and an ini file into
 * one list, and answers questions about it. The list is built on first use under a lock and then
 * kept, so later changes to the sources have no effect until `Reset`. Its first element is the
 * program folder, as in an ordinary argv.
 */
#include "Game/Launcher/ZqBootstrapArgs.h"

#include <mutex>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Net/Delivery/ZqDistServers.h"
#include "Platform/Device.h"
#include "Platform/Launch.h"
#include "Platform/WebAddress.h"

namespace zq::ZqBootstrapArgs {
namespace {

std::mutex lock;
// Empty means not gathered yet, which differs from a gathered list without elements.
std::optional<std::vector<std::string>> gathered;

std::optional<std::string> AllowedAddress(std::optional<std::string> address, std::string_view option) {
    if (!address) return std::nullopt;
    // With the closing slash, relative names resolve below the last folder of the address instead
    // of replacing it.
    if (!address->ends_with('/')) *address += '/';
    if (ZqDistServers::Allowed(*address)) return address;
    // The log may leave the device with a bug report: the address goes there without its user and password.
    Console::Warning("[zq boot] {0} not allowed: {1}", option, WebAddress::WithoutCredentials(*address));
    return std::nullopt;
}

}  // namespace

std::vector<std::string> Gather(const std::vector<std::string>& commandLine, std::optional<std::string> intentExtra,
                                const Path& iniFile) {
    std::vector<std::string> arguments = commandLine;
    if (intentExtra) {
        // Splits at each blank, so a value containing spaces cannot come this way; the ini file
        // can carry one.
        for (const std::string_view piece : Split(*intentExtra, " \t\r\n", EmptyParts::Skip)) {
            arguments.emplace_back(piece);
        }
    }
    try {
        if (Files::IsFile(iniFile)) {
            const std::string text = Files::ReadText(iniFile);
            for (const std::string_view raw : SplitLines(text)) {
                const std::string_view line = Trim(raw);
                if (line.empty() || line.front() == '#' || line.front() == ';') continue;
                const size_t blank = line.find_first_of(" \t");
                // Only the first blank separates: "-zqContentDir /data/my files" becomes the
                // option and the single value "/data/my files".
                if (blank != std::string_view::npos && blank >= 1) {
                    arguments.emplace_back(line.substr(0, blank));
                    arguments.emplace_back(Trim(line.substr(blank)));
                } else {
                    arguments.emplace_back(line);
                }
            }
        }
    } catch (const std::exception&) {
        // An unreadable file adds nothing more; what it gave so far stays.
    }
    return arguments;
}

const std::vector<std::string>& DevArgs() {
    // The mutex is not recursive, so nothing called while gathering may ask for `DevArgs` again.
    const std::lock_guard guard(lock);
    if (!gathered) {
        const Launch& launch = Launch::Current();
        std::vector<std::string> commandLine{Launch::ProgramFolder().string()};
        commandLine.insert(commandLine.end(), launch.Arguments.begin(), launch.Arguments.end());
        std::optional<std::string> extra;
        // A failing intent lookup costs only its extras; the other sources are still read.
        try {
            if (const auto& intent = Device::Current().IntentExtra) extra = intent("zqArgs");
        } catch (const std::exception& error) {
            Console::Warning("[zq boot] intent extras: {0}", error.what());
        }
        const Path folder = launch.Options.Phone ? ZqPlatformPaths::AppFilesDir() : launch.PersistentFolder();
        gathered = Gather(commandLine, extra, folder / "zqboot.ini");
    }
    // The reference outlives the lock, so it must not be kept across a `Reset`.
    return *gathered;
}

std::vector<std::string> GameArguments() {
    const std::vector<std::string>& arguments = DevArgs();
    // Drops the program folder. The check matters after `Reset` with an empty list, where `begin()
    // + 1` would be invalid.
    return arguments.empty() ? arguments : std::vector<std::string>(arguments.begin() + 1, arguments.end());
}

bool HasArg(std::string_view name) {
    for (const std::string& argument : DevArgs()) {
        if (argument == name) return true;
    }
    return false;
}

std::optional<std::string> ArgValue(std::string_view name) {
    const std::vector<std::string>& arguments = DevArgs();
    std::optional<std::string> value;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != name) continue;
        // The last occurrence wins, so the ini file, gathered last, overrides the command line. A
        // last occurrence with nothing after it clears an earlier value.
        value = i + 1 < arguments.size() ? std::optional(arguments[i + 1]) : std::nullopt;
    }
    return value;
}

// Without a list the next `DevArgs` gathers afresh; a given list is used as it is, its first
// element counting as the program folder.
void Reset(std::optional<std::vector<std::string>> arguments) {
    const std::lock_guard guard(lock);
    gathered = std::move(arguments);
}

LauncherOptions ReadLauncherOptions() {
    LauncherOptions options;
    options.DevDist = AllowedAddress(ArgValue("-zqDistUrl"), "-zqDistUrl");
    options.DevPortal = AllowedAddress(ArgValue("-zqPortalUrl"), "-zqPortalUrl");
    // Takes effect only together with an accepted content address; if that was refused, the player
    // must sign in as usual.
    options.NoSignIn = options.DevDist && HasArg("-zqNoSignIn");
    return options;
}

Path RootDir() {
    const Launch& launch = Launch::Current();
    if (launch.Options.Phone) return ZqPlatformPaths::ContentRoot();
    const std::optional<std::string> folder = ArgValue("-zqContentDir");
    if (!folder || folder->empty()) return launch.PersistentFolder() / "zq-bootstrap-test";
    // A relative folder is taken from the current working directory. On a phone the option is not
    // consulted.
    return std::filesystem::absolute(*folder);
}

}  // namespace zq::ZqBootstrapArgs
