#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Task.h"
#include "Engine/Render/Image.h"
#include "Platform/Files.h"

namespace zq {

/// What the environment bench and the runs that take its place share: their options, the screenshot paths, the
/// capture at the end of a rendered frame and the run's log. Main thread.
namespace EnvShared {

/// The value of an option: on a phone the launcher's developer argument, elsewhere the argument after the first
/// one equal to `name`; none when there is none or that one is the last.
std::optional<std::string> Arg(std::span<const std::string> arguments, std::string_view name);
/// The same from the process's own arguments.
std::optional<std::string> Arg(std::string_view name);
/// Whether an option has a value, whatever it is.
inline bool Given(std::string_view name) {
    return Arg(name).has_value();
}

/// A screenshot path as the engine's screenshot writer takes it: on a phone, a path inside the persistent folder
/// loses that folder and its "/"; any other path stays as it is.
std::string ShotPath(std::string_view path, bool mobile, std::string_view persistentFolder);
std::string ShotPath(std::string_view path);

/// The pieces of an option's list between commas; empty pieces stay.
std::vector<std::string> SplitAtCommas(std::string_view text);
/// A decimal number with a point, the value of `option`; throws for anything else.
double Seconds(const std::string& text, std::string_view option);

/// A mode string as it goes into file names: every ":" becomes "_", the rest lower case.
std::string ModeFileName(std::string_view mode);

/// The picture of the current frame, taken once it is drawn. Black when there is no device.
Task<Image> CaptureEndOfFrame();

/// Writes a PNG file, making its folder first.
void WritePng(const Path& file, const Image& image);

}  // namespace EnvShared

/// The log of one bench run: its lines in memory, all written again at every flush. A write that fails is told to
/// `Warn` and tried again at the next flush.
class BenchLog {
public:
    explicit BenchLog(Path file, std::function<void(std::string_view)> warn = {});

    std::vector<std::string> Lines;
    const Path File;

    void Add(std::string line) { Lines.push_back(std::move(line)); }
    /// True when the file holds every line now.
    bool Flush();
    /// Whether the last line holds `text`.
    bool LastHas(std::string_view text) const { return !Lines.empty() && Lines.back().find(text) != std::string::npos; }

private:
    std::function<void(std::string_view)> _warn;
};

}  // namespace zq
