/*
 * Declares stateless rules and the plain structs that carry their results to the code that draws.
 * BarRects passes from Bars into Plate, and both Plate and Overhead answer with a Layout. A caller
 * has to check the flags and the NaN positions before it draws a part.
 */
#pragma once

#include <array>
#include <cstdint>

#include "Net/Feeds/Common/ObjectKinds.h"

// What the names and plates above characters show, in which colour and where, in screen pixels relative to the
// point above the head. Rules only; the HUD draws.
namespace zq {

namespace ZqCharNames {
constexpr uint32_t MonsterRgb = 0xFFB050, AnimusRgb = 0xFF10A0, NpcRgb = 0xFFFFCC, PlayerDefaultRgb = 0xEDC650;
constexpr uint32_t ChaosRgb = 0xFB0606, Chaos2Rgb = 0xF57B7B, FriendRgb = 0x30FFA0, ZivororRgb = 0xF090B0;
constexpr uint32_t RivoRgb = 0xA0A0E0, DavadeziRgb = 0xC0C0C0, MarkedRgb = 0xC600FF;
// Bit positions, not masks. FlagMarked lies above bit 31, so the flags must stay 64 bits wide.
constexpr int FlagChaos = 27, FlagChaos2 = 28, FlagMarked = 32;

bool Shows(ObjKind kind, bool drawn, bool isTarget, bool isHover, bool showPlayers);
int ChaosState(uint64_t flags);
uint32_t PlayerColor(uint64_t flags, uint8_t raceSex, uint64_t selfFlags, uint8_t selfRaceSex);
uint32_t KindColor(ObjKind kind);
}  // namespace ZqCharNames

namespace ZqCharPlate {
constexpr int ModeNone = -1, ModeOwn = 0, ModeSelected = 1;
constexpr float LineH = 13, IconSize = 24, EmblemSize = 24;
constexpr std::array<int, 5> HonorTexts{3089, 3090, 2643, 2642, 3091};
constexpr std::array<uint8_t, 4> GuildColor{191, 159, 112, 255};
constexpr std::array<uint8_t, 4> HonorColor{76, 174, 199, 255};

struct Rect {
    float X = 0, Y = 0, W = 0, H = 0;
    bool Empty() const { return W <= 0 || H <= 0; }
    bool operator==(const Rect&) const = default;
};

struct BarRects {
    // Left and Top are relative to the point above the head, while the rectangles below are
    // relative to that corner.
    float W = 0, H = 0, Left = 0, Top = 0;
    bool Dp = false;
    bool Group = false;
    Rect DpBox, DpBg, GroupBox;
    // In the order hp, fp, sp; ModeSelected fills only the first.
    std::array<Rect, 3> Bar{};
};

struct Layout {
    float NameX = 0, NameY = 0, LineY = 0, HonorX = 0, GuildX = 0;
    // These have no default value, so code that builds a Layout must set all four.
    float IconX, IconY, EmblemX, EmblemY;  ///< NaN: not drawn.
    bool Line = false;
};

int HonorText(int rank);
BarRects Bars(int mode, bool dp, bool hp, bool fp, bool sp);
Layout Overhead(float nameW, float honorW, float guildW, bool line);
Layout Plate(const BarRects& bars, float nameW, float honorW, float guildW, bool line);
float LineW(float honorW, float guildW);
std::array<uint8_t, 4> DpColor(float ratio);
}  // namespace ZqCharPlate

}  // namespace zq
