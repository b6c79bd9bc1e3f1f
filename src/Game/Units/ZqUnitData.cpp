/*
 * Answers play's questions about unit parts, boosters and frames with single lookups in the loaded
 * tables. Part values come from a category's lists by index, while booster charge, frame HP and
 * default parts come from UnitSpeeds() by matching an entry's `i`. HasWeapon and Speed combine
 * several of these lookups. Nothing is stored here, and whatever the data lacks turns into a
 * fallback value.
 */
#include "Game/Units/ZqUnitData.h"

#include <algorithm>

#include "Game/Tables/Lookup.h"
#include "Game/Tables/ZqTables.h"

namespace zq::ZqUnitData {
namespace {

// ClipNo passes 255 through unchanged, so HasWeapon has to test for it as well as for the -1 of a
// missing entry.
constexpr int32_t NoClip = 255;

/// The seed of the last entry for the frame; negative without one.
float SeedIn(const std::vector<UnitFrameEntry>& frames, uint8_t frame) {
    // Starting at -1 keeps a frame with seed 0 apart from a frame without an entry.
    float seed = -1;
    for (const UnitFrameEntry& entry : frames) {
        if (entry.i == frame) seed = entry.seed;
    }
    return seed;
}

}  // namespace

std::string_view PartName(int category, int index) {
    return TextAt(UnitPartsOf(category).name, index);
}

std::string_view BulletName(int index) {
    return TextAt(Units().bullets, index);
}

std::string_view PartTag(int category) {
    constexpr std::array<std::string_view, UnitPart::Parts> Tags = {"HELMET", "UPPER",    "LOWER",
                                                                    "ARMS",   "SHOULDER", "BACK"};
    return ValueAt(Tags, category);
}

int32_t PartNo(int category, int index) {
    return ValueAt(UnitPartsOf(category).no, index, -1);
}

int32_t ClipNo(int category, int index) {
    return ValueAt(UnitPartsOf(category).clip, index, -1);
}

int32_t WeaponEffect(int category, int index) {
    return ValueAt(UnitPartsOf(category).eff, index, -1);
}

float WeaponRange(int category, int index) {
    return ValueAt(UnitPartsOf(category).range, index);
}

int32_t WeaponDelayMs(int category, int index) {
    return ValueAt(UnitPartsOf(category).delay, index);
}

int32_t BoosterSpeed(int backIndex) {
    return ValueAt(UnitPartsOf(UnitPart::Back).bst, backIndex);
}

int32_t BoosterMax(uint8_t backIndex) {
    // The entry is found by its `i` and not by its position, so the order of the file's list is
    // free.
    const auto* booster = FirstWith(UnitSpeeds().back, &UnitSpeedFile::Booster::i, int32_t{backIndex});
    return booster ? booster->bstcha : 0;
}

int32_t FrameHp(uint8_t frame) {
    const UnitFrameEntry* entry = FirstWith(UnitSpeeds().frames, &UnitFrameEntry::i, int32_t{frame});
    return entry ? entry->hp : 0;
}

bool HasWeapon(int category, int index) {
    const int32_t clip = ClipNo(category, index);
    // All conditions must hold: a part with clip 12 but range 0 is no weapon, and neither is one
    // with a range but clip 255.
    return index != UnitPart::NoPart && clip >= 0 && clip < NoClip && WeaponRange(category, index) > 0;
}

float Speed(uint8_t frame, std::span<const uint8_t> parts, bool running) {
    float seed = SeedIn(Units().frames, frame);
    // Only a negative seed leads to the second file; a seed of 0 in units.json stands.
    if (seed < 0) seed = SeedIn(UnitSpeeds().frames, frame);
    if (seed < 0) return 0;

    const uint8_t back = ValueAt(parts, UnitPart::Back, UnitPart::NoPart);
    // The booster is added before scaling: seed 2.5 with booster speed 2 gives 4.5 times
    // SpeedUnit. A list too short to hold a back part counts as having none.
    if (running && back != UnitPart::NoPart) seed += static_cast<float>(BoosterSpeed(back));
    return std::max(seed, 0.0f) * ZqTables::SpeedUnit;
}

std::optional<UnitPartBytes> DefaultParts(uint8_t frame) {
    for (const UnitFrameEntry& entry : UnitSpeeds().frames) {
        // An entry with the wrong number of parts is passed over, so a later one for the same
        // frame can still serve. The size test also keeps the copy within the six bytes.
        if (entry.i != frame || entry.df.size() != UnitPart::Parts) continue;
        UnitPartBytes parts;
        // The cast keeps the low byte, so a -1 in the data becomes 255, which is NoPart.
        std::ranges::transform(entry.df, parts.begin(), [](int32_t part) { return static_cast<uint8_t>(part); });
        return parts;
    }
    return std::nullopt;
}

}  // namespace zq::ZqUnitData
