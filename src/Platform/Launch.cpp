/*
 * Turns the command line and environment into platform options, and works out the folders for
 * settings, files and caches. The constructor stores the arguments first and then derives the
 * options from them, so a malformed option throws before a Launch exists. The folder methods
 * calculate their paths anew on each call from the options and the stored copy of the environment.
 */
#include "Platform/Launch.h"

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

#include "Base/Format.h"
#include "Base/Text.h"

namespace zq {
namespace {

constexpr std::string_view ProgramName = "zqclient";
constexpr int LargestWindowSide = 16384;

auto FindArgument(const std::vector<std::string>& arguments, std::string_view name) {
    return std::ranges::find_if(arguments, [name](const std::string& given) { return EqualsIgnoreCase(given, name); });
}

/// The value of an option that cannot do without one; nothing if the option is absent.
std::optional<std::string> OptionValue(const Launch& launch, std::string_view name) {
    // "--home" as the last argument and "--home --phone" both throw, since a leading dash is taken
    // for the next option. A folder whose name starts with a dash can be given as "./-name".
    auto value = launch.ArgumentValue(name);
    if (launch.HasArgument(name) && (!value || value->empty() || value->starts_with('-'))) {
        throw DataError(Format("{0} needs a value", name));
    }
    return value;
}

void ReadSize(std::string_view size, PlatformOptions& options) {
    const auto sides = Split(size, "xX");
    const auto side = [&](size_t index) {
        // Any number of parts other than two becomes 0 and fails the range check, so no missing
        // part is ever indexed. "1280x720" passes, "1280" does not.
        const int length = sides.size() == 2 ? ParseInt(sides[index]).value_or(0) : 0;
        if (length < 1 || length > LargestWindowSide) {
            throw DataError(Format("--size needs a width and a height such as 1280x720, not '{0}'", size));
        }
        return length;
    };
    options.Width = side(0);
    options.Height = side(1);
}

}  // namespace

Launch::Launch(std::vector<std::string> arguments, Variables environment)
    : Arguments(std::move(arguments)), Environment(std::move(environment)) {
    Options.Headless = HasArgument("--headless");
    Options.Phone = HasArgument("--phone");
    Options.Developer = HasArgument("--developer");
    Options.FixedStep = HasArgument("--fixed-step");
    // Made absolute at once, so that a later change of the working directory does not move the
    // folders.
    if (const auto home = OptionValue(*this, "--home")) Options.Home = std::filesystem::absolute(*home);
    if (const auto data = OptionValue(*this, "--data")) Options.Data = std::filesystem::absolute(*data);
    if (const auto size = OptionValue(*this, "--size")) ReadSize(*size, Options);
}

Launch Launch::FromProcess(int argc, const char* const* argv) {
    Variables environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view line = *entry;
        // Splits at the first equals sign, so "A=b=c" gives the name "A" and the value "b=c".
        const size_t equals = line.find('=');
        if (equals != line.npos) environment.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    // The program's name is skipped, if there is one: with argc 0 both ends are the same and the
    // list is empty.
    return Launch({argv + std::min(argc, 1), argv + argc}, std::move(environment));
}

Launch& Launch::Current() {
    // Created empty on first use. Callers get a mutable reference without a lock, so it has to be
    // set before other threads read it.
    static Launch launch;
    return launch;
}

bool Launch::HasArgument(std::string_view name) const {
    return FindArgument(Arguments, name) != Arguments.end();
}

std::optional<std::string> Launch::ArgumentValue(std::string_view name) const {
    const auto found = FindArgument(Arguments, name);
    // The distance is 0 if the name is absent and 1 if it comes last; in both cases nothing
    // follows it.
    if (Arguments.end() - found < 2) return std::nullopt;
    return found[1];
}

std::optional<std::string> Launch::Variable(std::string_view name) const {
    const auto found = Environment.find(name);
    if (found == Environment.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> Launch::TakeVariable(const std::string& name) {
    std::optional<std::string> value = Variable(name);
    Environment.erase(name);
    // The stored copy and the process's own environment are separate, so both must forget the
    // variable. unsetenv must not run while another thread reads the environment.
    unsetenv(name.c_str());
    return value;
}

Path Launch::ProgramFolder() {
    // Linux links this path to the running executable, so the result depends neither on the
    // working directory nor on how the program was called.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

Path Launch::GameFolder() const {
    return Options.Data.empty() ? ProgramFolder() : Options.Data;
}

Path Launch::SettingsFolder() const {
    return UserFolder("config", "XDG_CONFIG_HOME", ".config");
}

Path Launch::PersistentFolder() const {
    return UserFolder("files", "XDG_DATA_HOME", ".local/share");
}

Path Launch::CacheFolder() const {
    return UserFolder("cache", "XDG_CACHE_HOME", ".cache");
}

// The first match wins. For the settings, --home /a gives /a/config, XDG_CONFIG_HOME=/x gives
// /x/zqclient, and HOME=/h gives /h/.config/zqclient. Unset, empty and relative variables are
// passed over.
Path Launch::UserFolder(std::string_view belowHome, std::string_view xdgVariable, std::string_view xdgDefault) const {
    if (!Options.Home.empty()) return Options.Home / belowHome;
    if (const Path xdg = Variable(xdgVariable).value_or(""); xdg.is_absolute()) return xdg / ProgramName;
    if (const Path home = Variable("HOME").value_or(""); home.is_absolute()) return home / xdgDefault / ProgramName;
    // The user's number keeps the folders of different users apart in the shared temporary folder.
    return std::filesystem::temp_directory_path() / Format("{0}-{1}", ProgramName, getuid()) / belowHome;
}

}  // namespace zq
