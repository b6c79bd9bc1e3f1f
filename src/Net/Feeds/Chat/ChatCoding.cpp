/*
 * Converts between UTF-8 and the game's single-byte code page 1251 by way of code points. ASCII
 * passes through, the Russian run is computed, and the rest comes from Extra, which serves both
 * directions and so keeps them in agreement. Control characters are dropped both ways, and what
 * has no counterpart becomes a question mark.
 */
#include <algorithm>
#include <array>

#include "Base/Text.h"
#include "Net/Feeds/Chat/ZqChat.h"

namespace zq::ZqChat {
namespace {

constexpr uint8_t Unknown = '?';
constexpr uint8_t FirstHighByte = 0x80;

// The Russian alphabet, but for Ё and ё, is one run in both codings.
constexpr char32_t FirstRussian = U'А';
constexpr char32_t LastRussian = U'я';
constexpr uint8_t FirstRussianByte = 0xC0;

struct ExtraCharacter {
    uint8_t Byte;
    char32_t Character;
};

/// What else of code page 1251 the game's texts may hold.
constexpr ExtraCharacter Extra[] = {
    {0x84, U'„'}, {0x85, U'…'},      {0x88, U'€'},      {0x91, U'‘'}, {0x92, U'’'}, {0x93, U'“'},      {0x94, U'”'},
    {0x96, U'–'}, {0x97, U'—'},      {0xA0, U'\u00A0'}, {0xA1, U'Ў'}, {0xA2, U'ў'}, {0xA5, U'Ґ'},      {0xA7, U'§'},
    {0xA8, U'Ё'}, {0xA9, U'©'},      {0xAA, U'Є'},      {0xAB, U'«'}, {0xAE, U'®'}, {0xAF, U'\u0407'}, {0xB0, U'°'},
    {0xB1, U'±'}, {0xB2, U'\u0406'}, {0xB3, U'\u0456'}, {0xB4, U'ґ'}, {0xB7, U'·'}, {0xB8, U'ё'},      {0xB9, U'№'},
    {0xBA, U'є'}, {0xBB, U'»'},      {0xBF, U'\u0457'},
};

// The fill comes first, so that a byte which neither loop sets still decodes to Unknown. The run
// ends exactly at the table's end: я is 63 places after А, and 64 + 63 = 127.
constexpr auto BuildHigh() {
    std::array<char32_t, 128> high;
    high.fill(Unknown);
    for (char32_t letter = FirstRussian; letter <= LastRussian; ++letter) {
        high[FirstRussianByte - FirstHighByte + (letter - FirstRussian)] = letter;
    }
    for (const ExtraCharacter& extra : Extra) {
        high[extra.Byte - FirstHighByte] = extra.Character;
    }
    return high;
}

/// The character of each byte from `FirstHighByte` on.
constexpr auto High = BuildHigh();

constexpr bool IsAsciiControl(char32_t character) {
    return character < ' ' || character == 0x7F;
}

// An empty result means that the character has no byte; Encode then writes Unknown, and Encodable
// says no.
std::optional<uint8_t> ByteOf(char32_t character) {
    if (character < FirstHighByte) return static_cast<uint8_t>(character);
    if (character >= FirstRussian && character <= LastRussian) {
        return static_cast<uint8_t>(FirstRussianByte + (character - FirstRussian));
    }
    const auto extra = std::ranges::find(Extra, character, &ExtraCharacter::Character);
    if (extra == std::end(Extra)) return std::nullopt;
    return extra->Byte;
}

}  // namespace

Bytes Encode(std::string_view text, size_t max) {
    Bytes bytes;
    bytes.reserve(std::min(text.size(), max));
    // The limit counts bytes written, not bytes read. A character gives one byte at most, so the
    // limit cannot split one.
    for (size_t position = 0; position < text.size() && bytes.size() < max;) {
        const char32_t character = NextCodePoint(text, position);
        if (!IsAsciiControl(character)) bytes.push_back(ByteOf(character).value_or(Unknown));
    }
    return bytes;
}

bool Encodable(std::string_view text) {
    for (size_t position = 0; position < text.size();) {
        // Control characters pass this test although Encode leaves them out.
        if (!ByteOf(NextCodePoint(text, position))) return false;
    }
    return true;
}

std::string Decode(ByteView bytes) {
    // The text ends at the first zero byte; without one, all the bytes are used.
    const ByteView used(bytes.begin(), std::ranges::find(bytes, 0));
    std::string text;
    text.reserve(used.size());
    for (const uint8_t byte : used) {
        if (byte >= FirstHighByte) {
            AppendUtf8(text, High[byte - FirstHighByte]);
        } else if (!IsAsciiControl(byte)) {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

}  // namespace zq::ZqChat
