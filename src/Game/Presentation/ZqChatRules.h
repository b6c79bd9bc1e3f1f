#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// How chat lines and system lines look and which tab shows them. Rules only; the HUD draws.
namespace zq::ZqChatRules {

constexpr int Tabs = 4;
constexpr int FilterBits = 14;
constexpr size_t WindowLines = 40;
constexpr size_t StripLines = 6;
constexpr uint8_t TypeWhisper = 2;
constexpr uint8_t TypeClient = 0;
constexpr uint8_t TypeNotice = 240;
constexpr std::string_view ModeKey = "zq.chatmode";

using Masks = std::array<int32_t, Tabs>;
constexpr Masks StartMasks{16383, 34, 36, 40};
constexpr std::array<int, Tabs> TabText{1128, 304, 305, 2026};
/// The one filter bit of each tab that the player cannot switch off.
constexpr std::array<int, Tabs> TabLocked{11, 1, 2, 3};
/// Each filter bit's label; bit 8 has no check box.
constexpr std::array<int, FilterBits> FilterText{1130, 1132, 1133, 1135, 1134, 1131, 2136,
                                                 2053, -1,   2437, 2680, 3003, 3364, 3365};
constexpr int FilterTitleText = 1136;

/// "#RRGGBB" of a line type.
std::string_view LineColor(uint8_t type);
/// The text id of the marker in front of the sender, 0 for none.
int MarkerText(uint8_t type);
/// The marker in the current language ("[Party]" and the like), empty for none.
std::string Marker(uint8_t type);
int ChatBit(uint8_t type);
bool VisibleInTab(uint8_t type, int tab, const Masks& masks);
/// The saved form: four decimal masks joined by ",". Anything else leaves `masks` as it is; a part that is not a
/// number gives 0.
void ReadMasks(std::string_view saved, Masks& masks);
std::string WriteMasks(const Masks& masks);

/// "<" and ">" become "‹" and "›", so that a text cannot open a tag.
std::string Escape(std::string_view text);
bool HasCyrillic(std::string_view text);

/// The alpha byte of system line `i` (0 the oldest) of `m` on show, `age` seconds after it arrived.
int SystemAlpha(float age, int i, int m);
constexpr float SystemHold = 3, SystemFade = 0.6f;
constexpr size_t SystemShown = 4;

}  // namespace zq::ZqChatRules
