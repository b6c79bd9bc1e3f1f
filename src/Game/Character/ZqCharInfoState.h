#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Base/Bytes.h"
#include "Game/Units/UnitTables.h"

namespace zq {

/// The four resistances that the server sends for the own character, which replace the computed ones until the
/// next world entry. Each change counts the version up, so that a shown window redraws.
struct ZqServerResist {
    std::array<int32_t, 4> Values{};
    bool Set = false;
    int32_t Version = 0;

    /// The body of (11,20): four signed 16-bit little-endian numbers; a shorter body changes nothing.
    bool Read(ByteView body);
    void Clear();
};

/// Everything the character window's numbers are made of. The window compares the whole record with the one it
/// showed, so that two changes can never cancel each other out as they would in a weighted sum.
struct ZqCharInfoInputs {
    int32_t Hp = 0, MaxHp = 0, Fp = 0, MaxFp = 0, Sp = 0, MaxSp = 0, Dp = 0, MaxDp = 0, Level = 0;
    uint16_t ExpRate = 0;
    int32_t PotionEffectsStarted = 0, PotionEffectsEnded = 0, SetChanges = 0, StatVersion = 0, InventoryVersion = 0;
    bool CumLoaded = false;
    std::string Guild;
    int32_t ClassIndex = 0, ResistVersion = 0;
    double PvpPoint = 0;
    int32_t PvpClass = 0;
    /// The part bytes of the ridden battle unit, whose numbers replace the character's.
    std::optional<UnitPartBytes> Ridden;
    bool Present = false;

    bool operator==(const ZqCharInfoInputs&) const = default;
};

}  // namespace zq
