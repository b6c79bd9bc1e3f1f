#pragma once

#include "Protocol/Records/Record.h"

namespace zq {

/// The kind and grade of an item fanfare, packed into one byte.
struct _item_fanfare_zocl___SubType {
    uint8_t bits_bitParmaType_bitGrade = 0;

    constexpr uint8_t bitParmaType() const { return bits_bitParmaType_bitGrade & TypeMask; }
    constexpr uint8_t bitGrade() const { return bits_bitParmaType_bitGrade >> GradeShift; }
    constexpr void SetParmaType(uint8_t type) { Set(type, bitGrade()); }
    constexpr void SetGrade(uint8_t grade) { Set(bitParmaType(), grade); }

    static constexpr auto Fields(auto& r) { return std::tie(r.bits_bitParmaType_bitGrade); }

private:
    static constexpr uint8_t TypeMask = 0b11;
    static constexpr int GradeShift = 2;

    constexpr void Set(uint8_t type, uint8_t grade) {
        bits_bitParmaType_bitGrade = static_cast<uint8_t>((type & TypeMask) | grade << GradeShift);
    }
};

}  // namespace zq
