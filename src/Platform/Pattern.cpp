/*
 * Compiles an expression with PCRE2 once and searches texts with it. The compiled code is only
 * read afterwards and each search has its own match data, which is what allows sharing between
 * threads. `FindAll` repeats `Find`, and both forms of `Replace` build on `FindAll`, so the rule
 * for stepping past empty matches stands in one place. Matches hold views, so the searched text
 * must outlive them.
 */
#include "Platform/Pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Base/Text.h"

namespace zq {
namespace {

std::string ErrorText(int code) {
    std::array<uint8_t, 256> message{};
    pcre2_get_error_message(code, message.data(), message.size());
    return std::string(ByteReader(message).FixedText(message.size()));
}

/// PCRE2 takes no null pointer, not even for an empty text.
PCRE2_SPTR Units(std::string_view text) {
    return AsBytes(text.data() ? text : "").data();
}

// Takes one digit only: "$12" is group 1 followed by "2". A number beyond the pattern's groups
// stays as written, and so does a lone "$" at the end.
std::string Expand(std::string_view replacement, const Pattern::Match& match) {
    std::string text;
    for (size_t index = 0; index < replacement.size(); ++index) {
        const char next = replacement[index] == '$' && index + 1 < replacement.size() ? replacement[index + 1] : '\0';
        if (IsAsciiDigit(next) && next - '0' < std::ssize(match.Groups)) {
            text += match[next - '0'];
            ++index;
        } else {
            text += replacement[index];
            // The first "$" has just been copied, so skipping the second makes "$$" a single one.
            if (next == '$') ++index;
        }
    }
    return text;
}

}  // namespace

Pattern::Pattern(std::string_view expression, Case letterCase) {
    // Invalid UTF-8 in a searched text does not fail the search; a match just cannot include those
    // bytes.
    const uint32_t options =
        PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | (letterCase == Case::Ignore ? PCRE2_CASELESS : 0);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(Units(expression), expression.size(), options, &error, &offset, nullptr);
    if (!code) throw std::invalid_argument(Format("pattern '{0}': {1} at {2}", expression, ErrorText(error), offset));
    // Copies of a pattern share this code, and the stored deleter frees it with the last of them.
    _code = std::shared_ptr<pcre2_code>(code, pcre2_code_free);

    // Without machine code every search would check the encoding of all the remaining text again.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
}

std::string Pattern::Escape(std::string_view literal) {
    std::string escaped;
    for (const char character : literal) {
        const bool isAscii = character >= 0;
        // A backslash makes ASCII punctuation literal, but before a letter or digit it could start
        // a class or a back reference. "a.b" becomes "a\.b".
        if (isAscii && !IsAsciiLetter(character) && !IsAsciiDigit(character)) escaped += '\\';
        escaped += character;
    }
    return escaped;
}

std::optional<Pattern::Match> Pattern::Find(std::string_view text, size_t from) const {
    // A start equal to the size is allowed, because an empty match can lie at the very end.
    if (from > text.size()) return std::nullopt;
    const auto* code = static_cast<const pcre2_code*>(_code.get());
    const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(code, nullptr), pcre2_match_data_free);

    const auto search = [&](uint32_t options) {
        // Passes the whole text with an offset, not a cut one, so that "^" and look-behind still
        // see what comes before `from`.
        return pcre2_match(code, Units(text), text.size(), from, options, data.get(), nullptr);
    };
    int result = search(0);
    // The machine code has a small fixed stack; the interpreter takes its memory from the heap and
    // may still finish.
    if (result == PCRE2_ERROR_JIT_STACKLIMIT) result = search(PCRE2_NO_JIT);
    if (result == PCRE2_ERROR_NOMATCH) return std::nullopt;
    if (result < 0) throw DataError("pattern: " + ErrorText(result));

    const PCRE2_SIZE* bounds = pcre2_get_ovector_pointer(data.get());
    Match match{.Position = bounds[0]};
    // Sized by the pattern's groups, while `result` reaches only to the last group that matched.
    // For "(a)|(b)" on "a" there are 3 entries and `result` is 2, so the last stays empty.
    match.Groups.resize(pcre2_get_ovector_count(data.get()));
    for (int group = 0; group < result; ++group) {
        const PCRE2_SIZE begin = bounds[2 * group];
        // A group before the last matched one can be unset as well: "(a)|(b)" on "b" leaves group
        // 1 so.
        if (begin != PCRE2_UNSET) match.Groups[group] = text.substr(begin, bounds[2 * group + 1] - begin);
    }
    return match;
}

std::vector<Pattern::Match> Pattern::FindAll(std::string_view text) const {
    std::vector<Match> matches;
    size_t position = 0;
    while (auto match = Find(text, position)) {
        position = match->End();
        const bool wasEmpty = matches.emplace_back(std::move(*match)).Text().empty();
        if (wasEmpty && position == text.size()) break;
        // Without this step an empty match would be found at the same place for ever. "x*" on "ab"
        // matches emptily at 0, 1 and 2, where the check above ends the loop. A whole code point
        // is skipped so that no search starts inside a character.
        if (wasEmpty) NextCodePoint(text, position);
    }
    return matches;
}

std::string Pattern::Replace(std::string_view text, std::string_view replacement) const {
    return Replace(text, [replacement](const Match& match) { return Expand(replacement, match); });
}

std::string Pattern::Replace(std::string_view text, const std::function<std::string(const Match&)>& replacement) const {
    std::string replaced;
    size_t position = 0;
    for (const Match& match : FindAll(text)) {
        // For "a1b2" with each digit replaced by "#", the rounds append "a#" and "b#".
        replaced.append(text.substr(position, match.Position - position)).append(replacement(match));
        position = match.End();
    }
    return replaced.append(text.substr(position));
}

}  // namespace zq
