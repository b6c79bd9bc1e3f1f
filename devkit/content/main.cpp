/*
 * Runs the content tool from the command line, either generating the game's files into a folder or
 * publishing a generated tree to a site. main picks the command, checks the option names and hands
 * over to Generate or Publish. Anything it does not recognise prints the usage text, and a
 * standard exception becomes one line on stderr and a failure status.
 */
#include <filesystem>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "content/Generate.h"
#include "content/Publish/Publish.h"

namespace {

constexpr int Failed = 1;
constexpr int Misused = 2;

constexpr std::string_view Usage =
    "usage: zqcontent generate OUT [--source FOLDER]\n"
    "       zqcontent publish GAME SITE [--version TEXT] [--min-apk TEXT]\n";

/// The value after the option `name`, or `fallback`.
std::string_view Option(const std::vector<std::string_view>& options, std::string_view name,
                        std::string_view fallback) {
    // Options come as name and value pairs, hence the step of 2. The first match wins, so a
    // repeated option keeps its first value.
    for (std::size_t at = 0; at + 1 < options.size(); at += 2) {
        if (options[at] == name) return options[at + 1];
    }
    return fallback;
}

bool OptionsKnown(const std::vector<std::string_view>& options, std::initializer_list<std::string_view> names) {
    // An odd count means a name without its value, such as a lone "--source".
    if (options.size() % 2 != 0) return false;
    for (std::size_t at = 0; at < options.size(); at += 2) {
        if (std::ranges::find(names, options[at]) == names.end()) return false;
    }
    return true;
}

int Generate(std::string_view out, const std::vector<std::string_view>& options) {
    // A file that an earlier version wrote and this one no longer does would outlive it and mislead the client.
    for (const char* folder : {"ZqData", "Assets", "ServerData"})
        std::filesystem::remove_all(std::filesystem::path(out) / folder);
    // The default source is a relative path, so it depends on the folder the tool is started from.
    zq::content::Workshop shop(Option(options, "--source", "devkit/content/game"), out);
    zq::content::GenerateGame(shop);
    // Shifting by 20 bits gives whole megabytes rounded down: 1,500,000 bytes print as 1.
    fmt::print("{} files, {} MB\n", shop.FilesWritten(), shop.BytesWritten() >> 20);
    return 0;
}

int Publish(std::string_view game, std::string_view site, const std::vector<std::string_view>& options) {
    const zq::content::PublishOptions settings{.Version = std::string(Option(options, "--version", "1")),
                                               .MinApk = std::string(Option(options, "--min-apk", ""))};
    // The lowest tenth not yet reported. With 50 files, a report at 1 sets it to 1, files 2 to 4
    // are silent, and file 5 reaches tenth 1 and prints.
    std::size_t shownTenth = 0;
    const auto progress = [&](std::size_t done, std::size_t total, std::uint64_t bytes) {
        const std::size_t tenth = done * 10 / total;
        // The last file is reported even if its tenth was already shown.
        if (tenth < shownTenth && done != total) return;
        shownTenth = tenth + 1;
        fmt::print("publish: {}/{} files, {} MB\n", done, total, bytes >> 20);
    };
    const zq::Json manifest = zq::content::PublishTree(game, site, settings, progress);
    fmt::print("published version {}: {} files\n", settings.Version, manifest["files"].Size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    try {
        if (arguments.size() >= 2 && arguments[0] == "generate") {
            const std::vector<std::string_view> options(arguments.begin() + 2, arguments.end());
            if (OptionsKnown(options, {"--source"})) return Generate(arguments[1], options);
        } else if (arguments.size() >= 3 && arguments[0] == "publish") {
            const std::vector<std::string_view> options(arguments.begin() + 3, arguments.end());
            if (OptionsKnown(options, {"--version", "--min-apk"})) return Publish(arguments[1], arguments[2], options);
        }
        // Reached for an unknown command, too few arguments or a wrong option, since those
        // branches fall through without returning.
        fmt::print(stderr, "{}", Usage);
        return Misused;
    } catch (const std::exception& error) {
        fmt::print(stderr, "zqcontent: {}\n", error.what());
        return Failed;
    }
}
