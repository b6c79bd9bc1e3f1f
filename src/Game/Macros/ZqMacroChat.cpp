/*
 * Keeps the chat lines in one flat array, set after set, and carries them between plain text and
 * the fixed fields of the macro record. Typed text and wire text pass through the same cleaning,
 * so a stored line has no control characters and at most 80 characters.
 */
#include "Game/Macros/ZqMacroChat.h"

#include <algorithm>
#include <cstring>

#include "Base/Text.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Protocol/Records/HotBarRecords.h"

namespace zq {

std::string ZqMacroChat::Line(int set, int line) const {
    return Valid(set, line) ? _lines[set * ZqMacroLink::ChatLines + line] : std::string();
}

void ZqMacroChat::SetLine(int set, int line, std::string_view text) {
    if (Valid(set, line)) _lines[set * ZqMacroLink::ChatLines + line] = Clean(text);
}

// The cut counts code points and not bytes, so it never splits a character; WriteWire limits the
// encoded bytes separately.
std::string ZqMacroChat::Clean(std::string_view text) {
    std::u32string kept;
    for (const char32_t character : ToUtf32(text)) {
        if (character >= 32 && character != 127) kept += character;
    }
    if (kept.size() > ZqMacroLink::ChatMax) kept.resize(ZqMacroLink::ChatMax);
    return ToUtf8(kept);
}

// A line of blanks counts as empty, just as the chat run skips it.
bool ZqMacroChat::AnyLine(int set) const {
    for (int line = 0; line < ZqMacroLink::ChatLines; ++line) {
        if (!Trim(Line(set, line)).empty()) return true;
    }
    return false;
}

void ZqMacroChat::ReadWire(const MacroBook& record) {
    for (size_t i = 0; i < _lines.size(); ++i) {
        // The last byte of a line is its terminator, whatever it holds.
        const ByteView field = ByteView(record.szChat[i]).first(ZqMacroLink::ChatMax);
        const auto end = std::ranges::find(field, uint8_t{0});
        _lines[i] = Clean(ZqChat::Decode(ByteView(field.begin(), end)));
    }
}

void ZqMacroChat::WriteWire(MacroBook& record) const {
    for (size_t i = 0; i < _lines.size(); ++i) {
        auto& field = record.szChat[i];
        // Zeroing first leaves the rest of a short line and its terminator at 0.
        field.fill(0);
        const Bytes encoded = ZqChat::Encode(_lines[i], ZqMacroLink::ChatMax);
        std::copy_n(encoded.begin(), std::min(encoded.size(), ZqMacroLink::ChatMax), field.begin());
    }
}

}  // namespace zq
