/*
 * Converts between UTF-8, UTF-16 and code points, and classifies characters and changes their
 * case. All reading of UTF-8 goes through NextCodePoint and all writing through AppendUtf8. Both
 * put ReplacementCharacter in place of what is not a valid character, so neither surrogates nor
 * values above LastCodePoint get through. Case rests on one table of capitals, which ToLower reads
 * forwards and ToUpper backwards.
 */
#include "Base/Text.h"

namespace zq {
namespace {

constexpr char32_t LastCodePoint = 0x10FFFF;
constexpr char32_t FirstSupplementary = 0x10000;
constexpr char32_t FirstHighSurrogate = 0xD800;
constexpr char32_t FirstLowSurrogate = 0xDC00;

constexpr bool IsSurrogate(char32_t character) {
    return character >= FirstHighSurrogate && character <= 0xDFFF;
}

/// Every `Step`th character from First to Last is a capital, whose small letter lies `Offset` further on.
struct CaseRange {
    char32_t First;
    char32_t Last;
    int Offset;
    int Step;

    constexpr bool HasCapital(char32_t character) const {
        // The lower bound is tested first, so the unsigned difference cannot wrap.
        return character >= First && character <= Last && (character - First) % Step == 0;
    }
};

// Where capitals and small letters alternate, the offset is 1 and the step 2: 0x100 pairs with
// 0x101. The gaps matter: 0xD7, between two Latin ranges, is the multiplication sign. 0x178 has
// its small letter before it, at 0xFF, hence the negative offset.
constexpr CaseRange CaseRanges[] = {
    {0x410, 0x42F, 32, 1}, {0x400, 0x40F, 80, 1}, {0x460, 0x480, 1, 2},    {0x48A, 0x4BE, 1, 2},  // Cyrillic
    {0x4C1, 0x4CD, 1, 2},  {0x4D0, 0x52E, 1, 2},                                                  //
    {0xC0, 0xD6, 32, 1},   {0xD8, 0xDE, 32, 1},   {0x100, 0x12E, 1, 2},    {0x132, 0x136, 1, 2},  // Latin
    {0x139, 0x147, 1, 2},  {0x14A, 0x176, 1, 2},  {0x178, 0x178, -121, 1}, {0x179, 0x17D, 1, 2},  //
    {0x391, 0x3A1, 32, 1}, {0x3A3, 0x3AB, 32, 1},                                                 // Greek
};

std::string MapCharacters(std::string_view text, char32_t (*map)(char32_t)) {
    std::string mapped;
    mapped.reserve(text.size());
    for (size_t position = 0; position < text.size();) {
        // A malformed byte comes out as the three bytes of ReplacementCharacter, so the result can
        // outgrow the reserved size.
        AppendUtf8(mapped, map(NextCodePoint(text, position)));
    }
    return mapped;
}

size_t Utf16Units(char32_t character) {
    return character >= FirstSupplementary ? 2 : 1;
}

}  // namespace

char32_t NextCodePoint(std::string_view text, size_t& position) {
    // Moves by one byte for now. The failing returns leave it there, so decoding resumes at the
    // very next byte and a damaged character does not swallow a good one behind it.
    const auto lead = static_cast<uint8_t>(text[position++]);
    if (lead < 0x80) return lead;
    // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin an overlong form, and
    // anything above 0xF4 would exceed LastCodePoint.
    if (lead < 0xC2 || lead > 0xF4) return ReplacementCharacter;

    const size_t following = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    if (text.size() - position < following) return ReplacementCharacter;
    // The more bytes follow, the fewer bits the lead holds: five, four or three. For E2 82 AC the
    // mask is 0x0F, which leaves 2; the loop then makes 0x82 and 0x20AC.
    char32_t character = lead & (0x3F >> following);
    for (const char byte : text.substr(position, following)) {
        if ((byte & 0xC0) != 0x80) return ReplacementCharacter;
        character = (character << 6) | (byte & 0x3F);
    }

    // The smallest character that needs each number of following bytes. Anything less is an
    // overlong form, such as E0 80 80 for zero.
    constexpr char32_t Least[] = {0, 0x80, 0x800, FirstSupplementary};
    if (character < Least[following] || character > LastCodePoint || IsSurrogate(character)) {
        return ReplacementCharacter;
    }
    position += following;
    return character;
}

void AppendUtf8(std::string& text, char32_t character) {
    if (character > LastCodePoint || IsSurrogate(character)) character = ReplacementCharacter;
    constexpr uint8_t Leads[] = {0x00, 0xC0, 0xE0, 0xF0};
    const int following = character < 0x80 ? 0 : character < 0x800 ? 1 : character < FirstSupplementary ? 2 : 3;
    text += static_cast<char>(Leads[following] | (character >> (6 * following)));
    // Writes six bits a byte, highest first: 0x20AC has the lead E2, then 82 and AC. For ASCII the
    // shift starts at -6 and the loop does not run.
    for (int shift = 6 * (following - 1); shift >= 0; shift -= 6) {
        text += static_cast<char>(0x80 | ((character >> shift) & 0x3F));
    }
}

std::u32string ToUtf32(std::string_view text) {
    std::u32string characters;
    for (size_t position = 0; position < text.size();) {
        characters += NextCodePoint(text, position);
    }
    return characters;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string units;
    for (const char32_t character : ToUtf32(text)) {
        if (character < FirstSupplementary) {
            units += static_cast<char16_t>(character);
        } else {
            units += static_cast<char16_t>(FirstHighSurrogate + ((character - FirstSupplementary) >> 10));
            // The low ten bits are the same with or without FirstSupplementary, so it is not
            // subtracted here. 0x1F600 gives 0xD83D and 0xDE00.
            units += static_cast<char16_t>(FirstLowSurrogate + (character & 0x3FF));
        }
    }
    return units;
}

std::string ToUtf8(std::u32string_view text) {
    std::string encoded;
    for (const char32_t character : text) {
        AppendUtf8(encoded, character);
    }
    return encoded;
}

std::string ToUtf8(std::u16string_view text) {
    std::string encoded;
    for (size_t index = 0; index < text.size(); ++index) {
        char32_t character = text[index];
        const bool startsPair = (character & 0xFC00) == FirstHighSurrogate && index + 1 < text.size() &&
                                (text[index + 1] & 0xFC00) == FirstLowSurrogate;
        // Steps over the second half as it reads it. A surrogate without its partner goes on as it
        // is, and AppendUtf8 replaces it.
        if (startsPair) character = FirstSupplementary + ((character & 0x3FF) << 10) + (text[++index] & 0x3FF);
        AppendUtf8(encoded, character);
    }
    return encoded;
}

size_t Utf16Length(std::string_view text) {
    size_t units = 0;
    for (size_t position = 0; position < text.size();) {
        units += Utf16Units(NextCodePoint(text, position));
    }
    return units;
}

std::string_view CutUtf16(std::string_view text, size_t units) {
    for (size_t position = 0; position < text.size();) {
        const size_t start = position;
        const size_t needed = Utf16Units(NextCodePoint(text, position));
        // A character that needs a pair is left out whole if only one unit remains, so the result
        // may be one unit short of the limit.
        if (needed > units) return text.substr(0, start);
        units -= needed;
    }
    return text;
}

bool IsWhiteSpace(char32_t character) {
    if (character < 0x80) return character == ' ' || (character >= '\t' && character <= '\r');
    constexpr std::u32string_view Others = U"\x85\u00A0\u1680\u2028\u2029\u202F\u205F\u3000";
    return (character >= 0x2000 && character <= 0x200A) || Others.find(character) != Others.npos;
}

bool IsControl(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

bool IsLetter(char32_t character) {
    // A letter is known by having two cases. The sharp s has no capital in the table and is named
    // for that reason.
    return ToLower(character) != ToUpper(character) || character == U'ß';
}

char32_t ToLower(char32_t character) {
    // The two cases of an ASCII letter differ only in bit 0x20.
    if (character < 0x80) return IsAsciiLetter(character) ? character | 0x20 : character;
    for (const CaseRange& range : CaseRanges) {
        if (range.HasCapital(character)) return character + range.Offset;
    }
    return character;
}

char32_t ToUpper(char32_t character) {
    if (character < 0x80) return IsAsciiLetter(character) ? character & ~0x20 : character;
    for (const CaseRange& range : CaseRanges) {
        // Tries the character as the small letter of each range: 0x451 less 80 is 0x401, a capital
        // of the second range. A character that fits none is returned unchanged.
        if (range.HasCapital(character - range.Offset)) return character - range.Offset;
    }
    return character;
}

std::string ToLower(std::string_view text) {
    return MapCharacters(text, ToLower);
}

std::string ToUpper(std::string_view text) {
    return MapCharacters(text, ToUpper);
}

}  // namespace zq
