/*
 * Decides whether a character's name is drawn, in which colour, and where the name, the honour and
 * guild line, the bars and the two icons go. For a plate, Bars runs first, because Plate hangs the
 * texts from the rectangle it returns; Overhead places the texts without bars. No state is kept
 * between calls, so each result follows from the arguments alone.
 */
#include "Game/Presentation/ZqCharPlate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zq {
namespace ZqCharNames {

// The order of the tests is the rule: an NPC keeps its name even as the target, other kinds lose
// it then, and hovering counts only for kinds that no earlier line has settled.
bool Shows(ObjKind kind, bool drawn, bool isTarget, bool isHover, bool showPlayers) {
    if (!drawn) return false;
    if (kind == ObjKind::Npc) return true;
    if (isTarget) return false;
    if (kind == ObjKind::Player || kind == ObjKind::Animus) return showPlayers;
    if (kind == ObjKind::Unit) return false;
    return isHover;
}

int ChaosState(uint64_t flags) {
    if ((flags >> FlagChaos & 1) != 0) return FlagChaos;
    return (flags >> FlagChaos2 & 1) != 0 ? FlagChaos2 : 0;
}

uint32_t PlayerColor(uint64_t flags, uint8_t raceSex, uint64_t selfFlags, uint8_t selfRaceSex) {
    const bool marked = (flags >> FlagMarked & 1) != 0;
    // Race-sex values pair up as 0 and 1, 2 and 3, so two of one race differ at most in the lowest
    // bit: 2 ^ 3 is 1, but 1 ^ 2 is 3.
    const bool sameRace = (raceSex ^ selfRaceSex) <= 1;
    uint32_t colour = 0;
    if ((flags >> FlagChaos & 1) != 0) {
        colour = ChaosRgb;
    } else if ((flags >> FlagChaos2 & 1) != 0) {
        colour = Chaos2Rgb;
    } else {
        // The friend colour needs both sides free of a chaos flag, besides the same race and no
        // mark.
        if (!marked && ChaosState(selfFlags) == 0 && sameRace) return FriendRgb;
        colour = raceSex <= 1 ? ZivororRgb : raceSex <= 3 ? RivoRgb : raceSex == 4 ? DavadeziRgb : PlayerDefaultRgb;
    }
    // The mark overrides even the chaos colours, but only when both are of one race.
    return marked && sameRace ? MarkedRgb : colour;
}

uint32_t KindColor(ObjKind kind) {
    if (kind == ObjKind::Npc) return NpcRgb;
    return kind == ObjKind::Animus ? AnimusRgb : MonsterRgb;
}

}  // namespace ZqCharNames

namespace ZqCharPlate {
namespace {

// NaN is unequal even to itself, so a reader must test with std::isnan and not with ==.
constexpr float None = std::numeric_limits<float>::quiet_NaN();

/// The honour title and the guild name side by side, centred on `c`.
void PlacePair(Layout& layout, float c, float honorW, float guildW) {
    if (honorW > 0 && guildW > 0) {
        // Widths 40 and 57 with the gap of 3 make 100, so around c = 0 the title starts at -50 and
        // the guild name at -7.
        layout.HonorX = c - (honorW + guildW + 3) / 2;
        layout.GuildX = layout.HonorX + honorW + 3;
    } else if (honorW > 0) {
        layout.HonorX = c - honorW / 2;
    } else {
        layout.GuildX = c - guildW / 2;
    }
}

// Layout gives these four fields no default, so a layout must start from here to have them
// defined.
Layout Empty() {
    return {.IconX = None, .IconY = None, .EmblemX = None, .EmblemY = None};
}

}  // namespace

int HonorText(int rank) {
    return rank >= 0 && rank < static_cast<int>(HonorTexts.size()) ? HonorTexts[rank] : -1;
}

BarRects Bars(int mode, bool dp, bool hp, bool fp, bool sp) {
    BarRects b;
    if (mode == ModeSelected) {
        b.W = 100;
        b.H = 8;
        b.Bar[0] = {0, 0, 100, 8};
        b.Top = -20;
    } else {
        b.W = 102;
        float y = 0;
        if (dp) {
            b.Dp = true;
            b.DpBox = {0, 0, 102, 6};
            b.DpBg = {1, 1, 100, 4};
            y = 8;
        }
        const bool shown[] = {hp, fp, sp};
        const int n = static_cast<int>(std::ranges::count(shown, true));
        if (n > 0) {
            b.Group = true;
            b.GroupBox = {0, y, 102, static_cast<float>(4 * n + 1)};
            for (int bar = 0, k = 0; bar < 3; ++bar) {
                // k counts only the bars shown, so a hidden one leaves no gap, and its own
                // rectangle stays empty.
                if (shown[bar]) b.Bar[bar] = {1, y + 1 + static_cast<float>(4 * k++), 100, 3};
            }
            y += static_cast<float>(4 * n + 1);
        }
        b.H = y;
        // The bottom edge stays at -15 and more bars grow upwards: dp with two others is 8 + 9 =
        // 17 high, so Top is -32.
        b.Top = -15 - b.H;
    }
    // Both divisions truncate: 100 gives 16 and then 8, 102 gives 17 and then 8, so Left is -48
    // for either width.
    b.Left = static_cast<float>(-6 * (static_cast<int>(b.W / 6) / 2));
    return b;
}

float LineW(float honorW, float guildW) {
    return honorW > 0 && guildW > 0 ? honorW + guildW + 3 : honorW + guildW;
}

Layout Overhead(float nameW, float honorW, float guildW, bool line) {
    Layout layout = Empty();
    layout.NameX = -nameW / 2;
    if (!line) return layout;
    PlacePair(layout, 0, honorW, guildW);
    layout.NameY = -12;
    layout.LineY = -27;
    layout.Line = true;
    if (guildW > 0) {
        // The emblem goes left of whichever row is wider; 27 is its size of 24 plus a gap of 3.
        const float left = nameW >= honorW + guildW ? layout.NameX : honorW > 0 ? layout.HonorX : layout.GuildX;
        layout.EmblemX = left - 27;
        layout.EmblemY = -25;
    }
    return layout;
}

Layout Plate(const BarRects& bars, float nameW, float honorW, float guildW, bool line) {
    Layout layout = Empty();
    const float a = bars.Left + bars.W / 2;
    const float b = a - nameW / 2;
    const float c = bars.Top + bars.H;
    layout.NameX = b;
    if (!line) {
        layout.NameY = c + 6;
        layout.IconX = b - 27;
        layout.IconY = c + 1;
        return layout;
    }
    PlacePair(layout, a, honorW, guildW);
    layout.LineY = c + 3;
    layout.NameY = c + 18;
    layout.Line = true;
    const float d = honorW + guildW;
    // Half the width of the pair as PlacePair lays it out. With a = 2, a guild name of 80, no
    // title and a name of 60, the icon lands at 2 - 40 - 27 = -65 and the emblem at 2 + 40 + 3 =
    // 45.
    const float g = (honorW > 0 && guildW > 0 ? d + 3 : d) / 2;
    layout.IconY = c + 3;
    layout.IconX = (nameW >= d ? b : a - g) - 27;
    if (guildW > 0) {
        layout.EmblemY = c + 3;
        layout.EmblemX = (nameW >= d ? b + nameW : a + g) + 3;
    }
    return layout;
}

std::array<uint8_t, 4> DpColor(float ratio) {
    // Truncated to whole percent, so 19.9 still counts as 19 and is below the first limit.
    const int pct = static_cast<int>(std::clamp(ratio, 0.0f, 1.0f) * 100);
    if (pct < 20) return {255, 55, 55, 255};
    if (pct >= 70) return {191, 233, 255, 255};
    return {255, 153, 55, 255};
}

}  // namespace ZqCharPlate
}  // namespace zq
