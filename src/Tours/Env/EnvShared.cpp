/*
 * Turns option text into paths, lists, numbers and file names, captures finished frames as images
 * and keeps a run's log. An option is looked up by name through Arg and comes back as plain text;
 * of the helpers that convert text, only Seconds refuses bad input, by throwing. The helpers keep
 * no state between calls, while BenchLog holds its lines and rebuilds the whole file from them at
 * each flush.
 */
#include "Tours/Env/EnvShared.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Launcher/ZqBootstrapArgs.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Platform/Launch.h"

namespace zq {
namespace EnvShared {

std::optional<std::string> Arg(std::span<const std::string> arguments, std::string_view name) {
    // Adding to the index instead of subtracting from the unsigned size keeps an empty list from
    // wrapping round. The next argument is returned whatever it looks like: in "-a -b 3", "-a" has
    // the value "-b".
    for (size_t at = 0; at + 1 < arguments.size(); ++at) {
        if (arguments[at] == name) return arguments[at + 1];
    }
    return std::nullopt;
}

std::optional<std::string> Arg(std::string_view name) {
    if (ZqPlatformPaths::IsMobile()) return ZqBootstrapArgs::DevArg(name);
    return Arg(Launch::Current().Arguments, name);
}

std::string ShotPath(std::string_view path, bool mobile, std::string_view persistentFolder) {
    if (!mobile) return std::string(path);
    std::string prefix(persistentFolder);
    // Stripping every trailing slash and adding one back makes "/data/app" and "/data/app//"
    // equal, and keeps "/data/application/x.png" from matching.
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    prefix += '/';
    return path.starts_with(prefix) ? std::string(path.substr(prefix.size())) : std::string(path);
}

std::string ShotPath(std::string_view path) {
    return ShotPath(path, ZqPlatformPaths::IsMobile(), Launch::Current().PersistentFolder().string());
}

std::vector<std::string> SplitAtCommas(std::string_view text) {
    std::vector<std::string> parts;
    size_t from = 0;
    // "a,,b" gives "a", "" and "b". Empty text gives one empty piece, so the result always has an
    // element.
    while (true) {
        const size_t comma = text.find(',', from);
        parts.emplace_back(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos) return parts;
        from = comma + 1;
    }
}

double Seconds(const std::string& text, std::string_view option) {
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        // stod throws for text without a number and for one out of range; both end in the same
        // error below.
        used = 0;
    }
    // stod stops at the first character it can't use and accepts "inf" and "nan", hence the length
    // and finiteness tests: "2.5s" uses 3 of 4 characters and is refused. The comma test matters
    // under a locale whose decimal sign is a comma.
    if (used == 0 || used != text.size() || text.find(',') != std::string::npos || !std::isfinite(value))
        throw std::runtime_error(Format("{0} is not a number: {1}", option, text));
    return value;
}

std::string ModeFileName(std::string_view mode) {
    std::string name(mode);
    for (char& c : name) {
        if (c == ':') c = '_';
        // Only ASCII letters change, whatever the locale: "A:Day" becomes "a_day".
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return name;
}

Task<Image> CaptureEndOfFrame() {
    co_await EndOfFrame();
    co_return Engine::Current().GetGraphics().CaptureScreen();
}

void WritePng(const Path& file, const Image& image) {
    if (file.has_parent_path()) Files::CreateFolders(file.parent_path());
    Files::Write(file, image.EncodePng());
}

}  // namespace EnvShared

BenchLog::BenchLog(Path file, std::function<void(std::string_view)> warn)
    : File(std::move(file)), _warn(std::move(warn)) {}

bool BenchLog::Flush() {
    std::string text;
    for (const std::string& line : Lines) {
        text += line;
        text += '\n';
    }
    // The folder is the caller's: a log in a folder that is missing is a warning, not a folder made.
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), std::streamsize(text.size()));
    // Closing before the last test brings out an error that shows only when buffered bytes reach
    // the disk.
    if (out) out.close();
    if (out) return true;
    if (_warn) _warn(Format("cannot write {0}: {1}", File.string(), std::strerror(errno)));
    return false;
}

}  // namespace zq
