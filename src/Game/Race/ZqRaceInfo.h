#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "Base/Bytes.h"
#include "Protocol/Records/Record.h"

namespace zq {

/// The information panel of the player's race: leader and officers, the two leading guilds and their settlement
/// texts, the tax rate and the war win rates, read from (13,101) and (13,123) into ready display lines. A new one
/// per session; the quest tracker's race tab draws the lines.
class ZqRaceInfo {
public:
    static constexpr int LineCount = 12;
    static constexpr int Slots = 9;
    static constexpr std::array<int32_t, 4> OfficerTitle = {2456, 3043, 3044, 3045};
    static constexpr uint32_t Yellow = 0xFFF4F575;
    static constexpr uint32_t Green = 0xFF57CD5B;
    static constexpr uint32_t White = 0xFFEEEEEE;
    static constexpr uint32_t Settle = 0xFFF7C58E;
    static constexpr uint32_t CurRate = 0xFFFFA63D;
    static constexpr uint32_t AccRate = 0xFFFF6464;

    struct Line {
        std::string Label;
        std::string Count;
        uint32_t LabelColor = 0;
        uint32_t CountColor = 0;

        bool Shown() const { return !Label.empty(); }
    };

    /// The game text of an id.
    using TextLookup = std::function<std::string(int32_t id)>;

    bool OnLeaders(ByteView body, uint8_t raceSex, const TextLookup& text);
    bool OnWinRate(ByteView body, const TextLookup& text);

    static std::string Name(const TextField<17>& field);
    static void Set(std::array<Line, LineCount>& lines, int i, std::string label, std::string count, uint32_t lc,
                    uint32_t cc);
    /// The truncated percentage; 0 without wars.
    static int Rate(uint32_t wins, uint32_t wars);

    std::array<Line, LineCount> Lines;
    std::array<std::string, Slots> Leaders;
    std::string Guild1;
    std::string Master1;
    std::string Guild2;
    std::string Master2;
    uint8_t TaxRate = 0;
    uint8_t WinTotal = 0;
    uint8_t WinCur = 0;
    uint32_t AccTotal = 0;
    uint32_t AccWin = 0;
    int Version = 0;
};

}  // namespace zq
