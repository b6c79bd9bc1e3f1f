/*
 * Turns a fixed-size text field into clean UTF-8: cut at the first zero byte, stripped of
 * undecodable characters, and trimmed.
 */
#include "Game/Extension/WireText.h"

#include "Base/Text.h"

namespace zq {

std::string FixedUtf8(ByteView field) {
    std::string_view raw = AsText(field);
    // A field filled to its end has no zero byte and is kept whole.
    raw = raw.substr(0, raw.find('\0'));
    std::string text;
    for (size_t position = 0; position < raw.size();) {
        const char32_t character = NextCodePoint(raw, position);
        if (character != ReplacementCharacter) AppendUtf8(text, character);
    }
    size_t begin = 0;
    size_t end = text.size();
    // Trim by whole characters, so that a multi-byte blank goes too.
    while (begin < end) {
        size_t next = begin;
        if (!IsWhiteSpace(NextCodePoint(text, next))) break;
        begin = next;
    }
    while (end > begin) {
        size_t start = end - 1;
        // Steps back over continuation bytes (10xxxxxx) to the character's first byte.
        while (start > begin && (static_cast<uint8_t>(text[start]) & 0xC0) == 0x80)
            --start;
        size_t next = start;
        if (!IsWhiteSpace(NextCodePoint(text, next))) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

}  // namespace zq
