#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Game/Macros/ZqMacroLink.h"

namespace zq {

struct MacroBook;

/// The ten lines of the two chat macros; bytes 144 to 953 of the macro record.
class ZqMacroChat {
public:
    std::string Line(int set, int line) const;
    void SetLine(int set, int line, std::string_view text);
    /// Control characters go, and the line is cut to 80 characters.
    static std::string Clean(std::string_view text);
    bool AnyLine(int set) const;

    void ReadWire(const MacroBook& record);
    void WriteWire(MacroBook& record) const;

private:
    static bool Valid(int set, int line) {
        return set >= 0 && set < ZqMacroLink::ChatSets && line >= 0 && line < ZqMacroLink::ChatLines;
    }

    std::array<std::string, ZqMacroLink::ChatSets * ZqMacroLink::ChatLines> _lines;
};
}  // namespace zq
