#include "Game/Feedback/ZqLogMask.h"

#include <algorithm>

#include "Base/Text.h"
#include "Platform/Pattern.h"

namespace zq::ZqLogMask {
namespace {

constexpr size_t MinSecretLength = 6;
constexpr size_t MinWordLength = 2;
constexpr size_t MinTailBytes = 65536;

/// Tells a random token from a long name made of words.
bool Random(const Pattern::Match& match) {
    const std::string_view token = match.Text();
    const auto digits = std::ranges::count_if(token, IsAsciiDigit);
    if (token.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos && digits > 0) return true;
    return digits >= 2 && ToLower(token) != token && ToUpper(token) != token;
}

/// Version numbers and addresses of the machine itself stay.
bool MaskV4(const Pattern::Match& match) {
    bool allSingleDigits = true;
    bool allZero = true;
    for (size_t group = 1; group <= 4; ++group) {
        const auto number = ParseInt<uint8_t>(match[group]);
        if (!number) return false;
        allSingleDigits &= match[group].size() == 1;
        allZero &= *number == 0;
    }
    return !allSingleDigits && !allZero && ParseInt(match[1]) != 127;
}

/// Times of day stay.
bool LooksLikeIpv6(const Pattern::Match& match) {
    return Contains(match.Text(), "::") || std::ranges::count(match.Text(), ':') >= 4;
}

struct Rule {
    Pattern Finds;
    std::string_view Marker;
    /// The groups before the marker that stay.
    size_t KeptGroups = 0;
    bool (*Applies)(const Pattern::Match&) = nullptr;
    std::string_view Separator{};

    std::string Apply(std::string_view text) const {
        return Finds.Replace(text, [this](const Pattern::Match& match) {
            if (Applies && !Applies(match)) return std::string(match.Text());
            std::string masked;
            for (size_t group = 1; group <= KeptGroups; ++group) {
                masked += match[group];
            }
            return masked.append(Separator).append(Marker);
        });
    }
};

const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = {
        // Before the keys: in "Authorization: Bearer x" their rule takes the word for the value and leaves the x.
        {Pattern(R"((?i)\b(bearer|basic)\s+[A-Za-z0-9._~+/=-]{8,})"), Secret, 1, nullptr, " "},
        {Pattern(R"((?i)\b(password|passwd|pwd|token|ticket|secret|apikey|api_key|access_key|private_?key)"
                 R"(|authorization|cookie|session_?id|sid|sig|signature)("?\s*[:=]\s*))"
                 R"(("[^"]*"|'[^']*'|(?:(?:bearer|basic)[ \t]+(?!\[hidden\]))?[^\s,;&"']+))"),
         Secret, 2},
        {Pattern(R"(\beyJ[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}(\.[A-Za-z0-9_-]+)?)"), Secret},
        // Skipping a run that no "@" follows keeps the search linear.
        {Pattern(R"([A-Za-z0-9._%+-]++(*SKIP)@[A-Za-z0-9.-]+\.[A-Za-z]{2,})"), Email},
        {Pattern(R"((?i)([A-Z]:[\\/](?:Users|Documents and Settings)[\\/])([^\\/\r\n"']+))"), User, 1},
        {Pattern(R"((/(?:home|Users)/)([^/\s"']+))"), User, 1},
        {Pattern(R"((?<![A-Za-z0-9_-])[A-Za-z0-9_-]{32,}(?![A-Za-z0-9_-]))"), Secret, 0, Random},
        {Pattern(R"((?<![\w.])(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})(?![\w]|\.\d))"), Ip, 0, MaskV4},
        {Pattern(R"((?<![\w:])(?:[0-9A-Fa-f]{1,4}:){2,7}(?::|[0-9A-Fa-f]{1,4})(?![\w:]))"
                 R"(|(?<![\w:])(?:[0-9A-Fa-f]{1,4}:){1,6}:(?:[0-9A-Fa-f]{1,4}:?){0,6}(?![\w:]))"),
         Ip, 0, LooksLikeIpv6},
    };
    return rules;
}

std::string MaskWord(std::string_view text, std::string_view word) {
    const std::string whole = R"((?<![\p{L}\p{N}_]))" + Pattern::Escape(word) + R"((?![\p{L}\p{N}_]))";
    return Pattern(whole, Pattern::Case::Ignore).Replace(text, Login);
}

/// The last bytes of a file, without the line that they begin in the middle of.
std::string ReadEnd(const Path& path, size_t wanted) {
    File file(path, File::Mode::Read);
    const uint64_t size = file.Size();
    Bytes bytes(std::min<uint64_t>(size, wanted));
    const bool cut = bytes.size() < size;
    file.Seek(size - bytes.size());
    bytes.resize(file.Read(bytes));

    const std::string_view text = AsText(bytes);
    if (!cut) return std::string(text);
    const size_t lineEnd = text.find('\n');
    return lineEnd == std::string_view::npos ? "" : std::string(text.substr(lineEnd + 1));
}

std::string LastLines(std::string_view text, size_t maxLines) {
    std::vector<std::string_view> lines = Split(text, "\n");
    if (text.ends_with('\n')) lines.pop_back();
    return Join(std::span(lines).last(std::min(maxLines, lines.size())), "\n");
}

}  // namespace

std::string Mask(std::string_view text, const Texts& words, const Texts& secrets) {
    // Malformed bytes become replacement characters, as the patterns and the report need valid text.
    std::string masked = ToUtf8(ToUtf32(text));
    try {
        for (const std::string& secret : secrets) {
            if (Utf16Length(secret) >= MinSecretLength) masked = ReplaceAll(masked, secret, Secret);
        }
        for (const Rule& rule : Rules()) {
            masked = rule.Apply(masked);
        }
        for (const std::string& word : words) {
            const std::string name = ToUtf8(ToUtf32(Trim(word)));
            if (Utf16Length(name) >= MinWordLength) masked = MaskWord(masked, name);
        }
    } catch (const DataError&) {
        // A text that is too much for the matcher cannot be vouched for.
        return std::string(Secret);
    }
    return masked;
}

std::optional<LogTail> Tail(const Path& path, size_t maxLines, size_t maxBytes, const Texts& words,
                            const Texts& secrets) {
    if (!Files::IsFile(path)) return std::nullopt;
    try {
        // More than the budget is read, since masking may shorten the lines.
        return TailOf(ReadEnd(path, std::max(3 * maxBytes, MinTailBytes)), maxLines, maxBytes, words, secrets);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

LogTail TailOf(std::string_view text, size_t maxLines, size_t maxBytes, const Texts& words, const Texts& secrets) {
    if (text.empty() || maxLines == 0) return {};
    std::string plain = ReplaceAll(text, "\r\n", "\n");
    std::ranges::replace(plain, '\0', ' ');

    // Masked in one piece, because a value may stand on the line after its key.
    const std::string masked = Mask(LastLines(plain, maxLines), words, secrets) + '\n';
    std::string_view kept = masked;
    while (kept.size() > maxBytes) {
        kept.remove_prefix(kept.find('\n') + 1);
    }
    return {std::string(kept), static_cast<int>(std::ranges::count(kept, '\n'))};
}

}  // namespace zq::ZqLogMask
