#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Files.h"

/// The limits of a bug report, and the rules that shape its texts. Text limits count UTF-16 units.
namespace zq::ZqBugReport {

constexpr size_t TitleMax = 120;
constexpr size_t TextMax = 4000;  ///< The description and the automatic block together.
constexpr size_t DescriptionMax = 3000;
constexpr size_t TextMin = 10;
constexpr size_t WhereMax = 200;
constexpr size_t VersionMax = 40;

constexpr int MaxScreenshots = 3;
constexpr size_t MaxScreenshotBytes = 5 << 20;
constexpr size_t MaxLogBytes = 512 << 10;
constexpr size_t MaxBodyBytes = 20 << 20;
constexpr size_t TargetShotBytes = 600 << 10;  ///< Pictures are encoded more coarsely until they are no larger.
constexpr int JpegQuality = 80;                ///< The first one tried.
constexpr int MaxShotWidth = 1920;
constexpr size_t LogLines = 2000;
constexpr int TimeoutSeconds = 45;
constexpr int CooldownSeconds = 0;  ///< The portal sets the waits.

constexpr std::array<std::string_view, 4> CategoryCodes = {"balance", "bug", "idea", "other"};

/// At most `max` long, ending on a whole character that is no blank.
std::string Cut(std::string_view text, size_t max);
/// One trimmed line without control characters.
std::string Line(std::string_view text, size_t max);
/// The same, keeping tabs and line ends, the latter as line feeds.
std::string Multi(std::string_view text, size_t max);

/// The typed title; without one, the category with the target or else the map.
std::string AutoTitle(std::string_view typed, std::string_view categoryLabel, std::string_view targetName,
                      std::string_view mapName);
/// The description, followed by as much of the automatic block as fits.
std::string ComposeText(std::string_view description, std::string_view autoBlock);

/// A wait as "m:ss", and from one hour on by `hoursFormat`, which takes hours and minutes.
std::string Duration(int seconds, std::string_view hoursFormat = "%d h %d min");
std::string Size(int64_t bytes);
/// The version in the game folder's "manifest.json", else the fallback.
std::string ClientVersion(const Path& gameDir, std::string_view fallback);

}  // namespace zq::ZqBugReport
