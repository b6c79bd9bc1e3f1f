/*
 * Shapes the texts of a report so that they fit the limits in the header. Line and Multi both go
 * through Clean, which removes control characters, trims and then cuts; AutoTitle, ComposeText and
 * ClientVersion build on these two. Duration and Size word numbers for display.
 */
#include "Game/Feedback/ZqBugReport.h"

#include <algorithm>

#include "Base/Text.h"
#include "Game/Tables/DataFile.h"
#include "Game/Text/ZqLang.h"

namespace zq::ZqBugReport {
namespace {

constexpr std::string_view Gap = "\n\n";
constexpr size_t MinAutoBlock = 40;
constexpr uint64_t MaxManifestBytes = 4 << 20;

std::string Clean(std::string_view text, size_t max, std::u32string_view keptControls) {
    // Whole characters are compared here, so a control character that takes several bytes in UTF-8
    // is removed in one piece.
    std::u32string characters = ToUtf32(text);
    std::erase_if(characters, [&](char32_t character) {
        return IsControl(character) && keptControls.find(character) == std::u32string_view::npos;
    });
    return Cut(Trim(ToUtf8(characters)), max);
}

}  // namespace

std::string Cut(std::string_view text, size_t max) {
    // A cut can expose a blank, so the end is trimmed again: "ab cd" cut to 3 is "ab " and becomes
    // "ab".
    return std::string(Utf16Length(text) <= max ? text : TrimEnd(CutUtf16(text, max)));
}

std::string Line(std::string_view text, size_t max) {
    return Clean(text, max, U"");
}

std::string Multi(std::string_view text, size_t max) {
    // The lines are split and rejoined first, because Clean deletes a carriage return instead of
    // turning it into a line feed.
    return Clean(Join(SplitLines(text), "\n"), max, U"\t\n");
}

std::string AutoTitle(std::string_view typed, std::string_view categoryLabel, std::string_view targetName,
                      std::string_view mapName) {
    if (std::string title = Line(typed, TitleMax); !title.empty()) return title;
    // A blank target name gives way to the map; if that is blank too, the category label stands
    // alone.
    const std::string_view subject = Trim(IsBlank(targetName) ? mapName : targetName);
    return Line(subject.empty() ? std::string(categoryLabel) : Format("{0}: {1}", categoryLabel, subject), TitleMax);
}

std::string ComposeText(std::string_view description, std::string_view autoBlock) {
    static_assert(TextMax - DescriptionMax - Gap.size() >= MinAutoBlock, "a description always leaves room");
    std::string text = Multi(description, DescriptionMax);
    // The description holds at most 3,000 units, so the subtraction cannot wrap. At that length
    // 4,000 - 2 - 3,000 = 998 units remain for the facts.
    const std::string facts = Multi(autoBlock, TextMax - Gap.size() - Utf16Length(text));
    return facts.empty() ? text : text.append(Gap).append(facts);
}

std::string Duration(int seconds, std::string_view hoursFormat) {
    seconds = std::max(seconds, 0);
    if (seconds < 3600) return Format("{0}:{1:00}", seconds / 60, seconds % 60);
    // Rounded up to whole minutes, so the wait is not understated: 3,601 seconds give 61 minutes,
    // shown as 1 h 1 min. The 64-bit sum cannot overflow near the largest int.
    const int64_t minutes = (int64_t{seconds} + 59) / 60;
    return ZqLang::Printf(hoursFormat, minutes / 60, minutes % 60);
}

std::string Size(int64_t bytes) {
    constexpr int64_t Kibibyte = 1 << 10;
    constexpr int64_t Mebibyte = 1 << 20;
    if (bytes >= Mebibyte) return Format("{0:0.0} MB", static_cast<double>(bytes) / Mebibyte);
    // Part of a kibibyte counts as a whole one: 1,025 bytes show as 2 KB, and 0 bytes as 1 KB.
    return Format("{0} KB", std::max<int64_t>(1, (bytes + Kibibyte - 1) / Kibibyte));
}

std::string ClientVersion(const Path& gameDir, std::string_view fallback) {
    constexpr std::string_view Manifest = "manifest.json";
    const Path folder = gameDir.empty() ? "." : gameDir;
    const auto info = Files::Stat(folder / Manifest);
    std::string version;
    // A missing manifest, or one of 4 MiB and more, is not read; the version stays empty and the
    // fallback is used.
    if (info && info->Size < MaxManifestBytes) {
        ReadDataFile(Manifest, [&](const Json& root) { root.Read("version", version); }, {.Folder = folder});
    }
    return Line(version.empty() ? fallback : version, VersionMax);
}

}  // namespace zq::ZqBugReport
