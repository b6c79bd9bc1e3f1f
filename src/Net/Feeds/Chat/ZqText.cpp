/*
 * Converts text to and from the byte fields of messages and judges character names. The field
 * functions pass their work to `ZqChat`, while the name check counts letters and digits over whole
 * UTF-32 characters, so a Cyrillic letter counts once despite its two UTF-8 bytes.
 */
#include "Net/Feeds/Chat/ZqText.h"

#include <algorithm>

#include "Base/Text.h"
#include "Net/Feeds/Chat/ZqChat.h"

namespace zq::ZqText {

std::string CStr(ByteView field) {
    return ZqChat::Decode(field);
}

Bytes Cp1251(std::string_view text, size_t size) {
    // One byte stays free for the zero, so a field of 17 takes 16. The test keeps a size of 0 from
    // wrapping.
    return ZqChat::Encode(text, size > 0 ? size - 1 : 0);
}

Bytes Ascii(std::string_view text) {
    Bytes bytes;
    for (const char32_t character : ToUtf32(text)) {
        bytes.push_back(static_cast<uint8_t>(character < 0x80 ? character : U'?'));
    }
    return bytes;
}

NameFault CharNameFault(std::string_view name) {
    constexpr size_t MinLength = 2;
    constexpr size_t MaxLength = NameField - 1;

    const std::u32string characters = ToUtf32(name);
    if (characters.empty()) return NameFault::Empty;
    if (characters.size() < MinLength || characters.size() > MaxLength) return NameFault::Length;
    const auto latin = std::ranges::count_if(characters, IsAsciiLetter);
    const auto cyrillic = std::ranges::count_if(characters, IsCyrillicLetter);
    const auto digits = std::ranges::count_if(characters, IsAsciiDigit);
    // Anything left uncounted is a foreign sign.
    if (latin + cyrillic + digits != std::ssize(characters)) return NameFault::Sign;
    if (latin > 0 && cyrillic > 0) return NameFault::Mixed;
    if (latin + cyrillic == 0) return NameFault::NoLetter;
    return NameFault::None;
}

bool IsValidCharName(std::string_view name) {
    return CharNameFault(name) == NameFault::None;
}

bool IsCyrillicLetter(char32_t character) {
    // These letters lie outside the unbroken code range from А to я.
    constexpr std::u32string_view OutsideTheRun = U"ЁёЄє\u0406\u0456\u0407\u0457ЎўҐґ";
    return (character >= U'А' && character <= U'я') || OutsideTheRun.find(character) != std::u32string_view::npos;
}

}  // namespace zq::ZqText
