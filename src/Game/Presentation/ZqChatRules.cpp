/*
 * Maps a chat line's type to its colour, marker and filter bit, and tests that bit against the
 * mask of a tab. The look functions all go through LookOf, so a type is described in one table
 * row. The rest turns the masks into saved text and back, makes message text harmless to tags and
 * fades the system lines.
 */
#include "Game/Presentation/ZqChatRules.h"

#include <algorithm>
#include <charconv>

#include "Base/Text.h"
#include "Game/Text/ZqLang.h"

namespace zq::ZqChatRules {
namespace {

struct TypeLook {
    std::string_view Color;
    int Marker;
    int Bit;
    std::string_view English = {};
};

// The index is the line type, so rows may not be reordered, and a new type belongs at the end.
constexpr std::array<TypeLook, 20> Looks{{
    {"#FFA670", 0, 3},
    {"#FFFFFF", 0, 0},
    {"#10DD10", 0, 5},
    {"#E7FC01", 900019, 1, "[Party]"},
    {"#02FCF9", 900022, 4, "[Race]"},
    {"#FF54C6", 0, 0},
    {"#FFFFFF", 0, 0},
    {"#99FF99", 900020, 2, "[Guild]"},
    {"#99FF99", 900020, 2, "[Guild]"},
    {"#FF9833", 900021, 7, "[Map]"},
    {"#FFFFFF", 0, 4},
    {"#FFFFFF", 0, 2},
    {"#10DD10", 0, 5},
    {"#FFFFFF", 0, 0},
    {"#02FCF9", 900022, 11, "[Race]"},
    {"#FFFFFF", 0, 3},
    {"#FFFFFF", 0, 3},
    {"#FFFFFF", 0, 3},
    {"#FFFFFF", 0, 4},
    {"#FFFFFF", 0, 13},
}};
constexpr TypeLook NoticeLook{"#FF6464", 0, 3};
constexpr TypeLook OtherLook{"#FFFFFF", 0, 0};

const TypeLook& LookOf(uint8_t type) {
    if (type < Looks.size()) return Looks[type];
    // Types past the table share one plain look, except the notice, whose number lies far beyond
    // the last row.
    return type == TypeNotice ? NoticeLook : OtherLook;
}

}  // namespace

std::string_view LineColor(uint8_t type) {
    return LookOf(type).Color;
}

int MarkerText(uint8_t type) {
    return LookOf(type).Marker;
}

std::string Marker(uint8_t type) {
    const TypeLook& look = LookOf(type);
    // A text table without the marker still marks the line, in English.
    return look.Marker ? ZqLang::T(look.Marker, look.English) : std::string();
}

int ChatBit(uint8_t type) {
    return LookOf(type).Bit;
}

bool VisibleInTab(uint8_t type, int tab, const Masks& masks) {
    if (tab == 0 && (type == TypeClient || type == TypeNotice)) return true;
    const int32_t mask = masks[static_cast<size_t>(std::clamp(tab, 0, Tabs - 1))];
    // A mask of 34 has bits 1 and 5 set, so that tab shows types 3, 2 and 12.
    return (mask >> ChatBit(type) & 1) != 0;
}

void ReadMasks(std::string_view saved, Masks& masks) {
    const std::vector<std::string_view> parts = Split(saved, ",");
    // The count is checked before the first write, so a text with too few or too many parts
    // changes nothing.
    if (parts.size() != masks.size()) return;
    for (size_t tab = 0; tab < masks.size(); ++tab) {
        int32_t value = 0;
        const std::string_view part = parts[tab];
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must fill its whole part: "16383,34x,36,40" gives 16383, 0, 36 and 40. A
        // value too large for 32 bits also gives 0.
        masks[tab] = error == std::errc() && end == part.data() + part.size() ? value : 0;
    }
}

std::string WriteMasks(const Masks& masks) {
    std::string text;
    for (size_t tab = 0; tab < masks.size(); ++tab) {
        if (tab > 0) text += ',';
        text += std::to_string(masks[tab]);
    }
    return text;
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Going byte by byte is enough, since UTF-8 never uses these two ASCII values inside a longer
    // character.
    for (const char c : text) {
        if (c == '<') {
            out += "\u2039";
        } else if (c == '>') {
            out += "\u203A";
        } else {
            out += c;
        }
    }
    return out;
}

bool HasCyrillic(std::string_view text) {
    // U+0400 to U+04FF are the two-byte sequences D0 80 to D3 BF.
    for (size_t at = 0; at + 1 < text.size(); ++at) {
        const auto lead = static_cast<uint8_t>(text[at]);
        if (lead >= 0xD0 && lead <= 0xD3 && (static_cast<uint8_t>(text[at + 1]) & 0xC0) == 0x80) return true;
    }
    return false;
}

int SystemAlpha(float age, int i, int m) {
    const float f = std::clamp(1.0f - (age - SystemHold) / SystemFade, 0.0f, 1.0f);
    // The newest line has full strength and each older one loses a third, so of four lines the
    // oldest is at 0; the clamp below catches longer lists, where this turns negative.
    const float g = 1.0f - static_cast<float>(m - 1 - i) / 3.0f;
    return std::clamp(static_cast<int>(255.0f * f * g), 0, 255);
}

}  // namespace zq::ZqChatRules
