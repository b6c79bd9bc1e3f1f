#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The two data files of the battle units as they are read. The fields are spelled like the files' keys.
namespace zq {

/// The six part categories of a battle unit, which index its part bytes.
namespace UnitPart {
constexpr int Head = 0;
constexpr int Upper = 1;
constexpr int Lower = 2;
constexpr int Arms = 3;
constexpr int Shoulder = 4;
constexpr int Back = 5;
constexpr int Parts = 6;
constexpr uint8_t NoPart = 255;
}  // namespace UnitPart

constexpr uint8_t NoFrame = 255;
using UnitPartBytes = std::array<uint8_t, UnitPart::Parts>;

/// One part category, as parallel lists indexed by part.
struct UnitPartTable {
    std::vector<std::string> name;
    std::vector<std::string> glb;
    std::vector<std::string> skeleton;
    std::vector<int32_t> no;     ///< Model number.
    std::vector<int32_t> clip;   ///< Weapon clip; 255 or negative for none.
    std::vector<int32_t> delay;  ///< Attack delay in milliseconds.
    std::vector<int32_t> eff;    ///< Hit effect kind.
    std::vector<int32_t> bst;    ///< Booster speed.
    std::vector<float> range;
    std::vector<int32_t> fr;  ///< Bit f is set when the part fits frame f.
    std::vector<int32_t> lv;
    std::vector<int32_t> ms;  ///< Packed mastery requirements.
    std::vector<int32_t> def;
    std::vector<int32_t> atk0;
    std::vector<int32_t> atk1;
    std::vector<int32_t> wpt;  ///< The bullet type that the weapon fires.
    std::vector<int32_t> mag;
    std::vector<int32_t> spare;
};

/// Parallel lists indexed by bullet.
struct UnitBulletTable {
    std::vector<int32_t> fr;
    std::vector<int32_t> lv;
    std::vector<int32_t> ms;
    std::vector<int32_t> wpt;
    std::vector<int32_t> dur;  ///< Rounds of one fill.
    std::vector<int32_t> price;
};

/// A frame of either file; each file gives its own share of the fields.
struct UnitFrameEntry {
    int32_t i = 0;
    std::string name;
    float seed = 0;
    int32_t hp = 0;
    std::vector<int32_t> df;  ///< Default parts.
};

/// The event frames of an animation clip.
struct UnitClipEvents {
    std::string c;
    std::vector<int32_t> f;
};

/// "units.json".
struct UnitsFile {
    std::vector<UnitPartTable> parts;
    std::vector<std::string> bullets;
    UnitBulletTable bul;
    std::vector<UnitFrameEntry> frames;
    std::vector<UnitClipEvents> events;
};

/// "unit_speed.json".
struct UnitSpeedFile {
    struct Booster {
        int32_t i = 0;
        int32_t bstcha = 0;  ///< Full charge.
    };

    std::vector<UnitFrameEntry> frames;
    std::vector<Booster> back;
};

/// Each file is read on first use and is empty when missing or broken. Main thread only. The workshop's records
/// (`ZqUnitRecords`) read "units.json" on their own, so that a broken file is named once for each reader.
const UnitsFile& Units();
const UnitsFile& UnitTuningRecords();
const UnitSpeedFile& UnitSpeeds();
/// The lists of a category; all empty for an unknown one.
const UnitPartTable& UnitPartsOf(int category);
const UnitPartTable& UnitPartsOf(const UnitsFile& file, int category);

}  // namespace zq
