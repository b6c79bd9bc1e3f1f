/*
 * Declares a plain value that holds the figures, and the functions that make and format them.
 * WornOf builds the list that Compute takes, and RideUnit changes a computed value in place; the
 * other functions are static and need no existing value.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace zq {

class Step3Model;
struct ItemDef;

/// The character window's equipment figures: attack and defence ranges, speed, accuracy, dodge and resistances,
/// derived fresh from the worn items on every refresh.
struct ZqCharStats {
    // Indexed by item table; 0 is a filler, and the weights of tables 1 to 5 add up to 1, so with
    // all five parts present the sums in Compute are weighted averages.
    static constexpr std::array<float, 6> PartWeight{0.0f, 0.23f, 0.22f, 0.18f, 0.17f, 0.20f};

    struct Worn {
        // Borrowed, and null is allowed: Compute skips such an entry.
        const ItemDef* Def = nullptr;
        uint32_t Upt = 0;
        bool Works = false;
    };
    using DefaultPart = std::function<const ItemDef*(int table)>;
    using PotionParam = std::tuple<int32_t, int32_t, float>;
    using SetEffect = std::pair<int32_t, float>;

    int32_t GenMin = 0, GenMax = 0, ForceMin = 0, ForceMax = 0, Defence = 0, DefRate = 0;
    float DefRange = 0, AttackSpeed = 0, Accuracy = 1, Dodge = 1;
    std::array<int32_t, 4> Resist{};

    static std::vector<Worn> WornOf(const Step3Model& step3, int level);
    static ZqCharStats Compute(std::span<const Worn> worn, int raceSex, uint32_t baseShape,
                               const DefaultPart& defaultPart, std::span<const PotionParam> cont,
                               std::span<const SetEffect> setEffects);
    void RideUnit(std::span<const uint8_t> parts);
    static std::array<int, 16> TalicCounts(uint32_t upt);
    static float TalicOf(const std::array<int, 16>& counts, int kind);
    static int Kind(const ItemDef* def);
    // Table 6 is left out because it holds the weapon.
    static bool IsArmour(int table) { return (table >= 1 && table <= 5) || table == 7 || table == 8; }

    static std::string Pair(int cur, int max, bool dashWithoutMax);
    static std::string F2(float v);
    static std::string Speed(std::string_view format, float v);
    static std::string ResistText(int v);
    static float ResistBar(int v);
    static std::string GaugeText(float f);
};

}  // namespace zq
