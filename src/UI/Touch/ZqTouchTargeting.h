#pragma once

#include <cstdint>
#include <span>

namespace zq {

/// Chooses a touch target among candidates that the controller gathered: the order of the cycle, its tie-breaks and
/// who counts as an enemy. Stateless.
struct ZqTouchTargeting {
    struct Candidate {
        int64_t Key = 0;
        /// Horizontal distance from the player in server units.
        float Dist = 0;
    };

    /// The candidate after `currentKey` from the nearest on, wrapping; the nearest when the current one is not among
    /// them; -1 without candidates.
    static int64_t Next(std::span<const Candidate> cands, int64_t currentKey);
    /// The nearest, the smaller key on a tie; -1 without candidates.
    static int64_t Nearest(std::span<const Candidate> cands);
    /// Whether two race-sex codes belong to hostile races: the two sexes of one race are 2k and 2k + 1.
    static bool Hostile(uint8_t ownRaceSex, uint8_t otherRaceSex) {
        return ownRaceSex != otherRaceSex && (ownRaceSex ^ otherRaceSex) != 1;
    }
};

}  // namespace zq
