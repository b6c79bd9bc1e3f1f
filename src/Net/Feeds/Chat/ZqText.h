#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "Base/Bytes.h"
#include "Protocol/Records/Record.h"

/// The fixed-size text fields of messages, and the rule for character names.
namespace zq::ZqText {

/// The size of a field that holds the name of a character or guild.
constexpr size_t NameField = 17;

/// The text of a field, which ends at its first zero byte or with the field.
std::string CStr(ByteView field);
/// The bytes for a field of `size` bytes, cut so that a terminating zero still fits. Not padded.
Bytes Cp1251(std::string_view text, size_t size);
/// A record's field of `Width` bytes holding the text, cut as `Cp1251` cuts it and padded with zeros.
template <size_t Width>
TextField<Width> Field(std::string_view text) {
    TextField<Width> field{};
    const Bytes bytes = Cp1251(text, Width);
    std::copy(bytes.begin(), bytes.end(), field.begin());
    return field;
}
/// One byte per character, '?' for any beyond ASCII.
Bytes Ascii(std::string_view text);

/// What keeps a text from being a character name, so that the player can be told why.
enum class NameFault {
    None,
    Empty,
    /// Fewer than 2 or more than 16 characters.
    Length,
    /// A space, a sign or a letter of neither alphabet.
    Sign,
    /// Latin and Cyrillic letters together.
    Mixed,
    /// Digits alone.
    NoLetter,
};
/// The first fault of a name, in the order above; `None` for a name that may be used.
NameFault CharNameFault(std::string_view name);
/// 2 to 16 letters and digits, with at least one letter, and letters either all Latin or all Cyrillic.
bool IsValidCharName(std::string_view name);
/// The letters of the Russian, Ukrainian and Belarusian alphabets.
bool IsCyrillicLetter(char32_t character);

}  // namespace zq::ZqText
