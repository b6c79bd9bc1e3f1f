#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq {

/// One skill, force or class skill. Owned by `ZqStep3Data`, never changed after loading.
struct SfDef {
    /// Values of `Type`, which are also the top four bits of a code.
    static constexpr int32_t SkillType = 0;
    static constexpr int32_t ForceType = 1;
    static constexpr int32_t ClassSkillType = 2;
    static constexpr int Levels = 7;
    static constexpr int MaxBlockKind = 30;

    struct Bonus {
        int32_t Index = 0;
        float Value = 0;
    };

    int32_t Type = SkillType;
    int32_t Index = 0;
    int32_t Icon = 0;
    int32_t Tab = 0;
    int32_t Mastery = 0;
    int32_t Grade = 0;
    int32_t Hp = 0;
    int32_t Fp = 0;
    int32_t Sp = 0;
    int32_t BuffClass = -1;
    int32_t Council = -1;
    int32_t Special = 255;
    int32_t Delivery = -1;
    int32_t Cls = 255;
    bool Active = false;
    bool Attack = false;
    bool NeedShield = false;
    float DelayMs = 0;
    float Range = 0;
    std::string NameEn;
    std::string MasteryNameEn;
    std::string DescEn;
    std::array<uint8_t, 5> Race{};     ///< One flag per race-sex code.
    std::array<uint8_t, 5> Dst{};      ///< Target flags: self, own race, other race, enemy, area.
    std::array<uint8_t, 16> Weapon{};  ///< One flag per weapon type.
    std::array<uint32_t, Levels> DurationMs{};
    std::array<std::vector<int32_t>, Levels> States;
    std::array<std::vector<Bonus>, Levels> Plus;
    int32_t BlockKinds = 0;  ///< Bit k is set when the definition has a block of kind k.
    std::optional<std::array<uint8_t, Levels>> AttackTypes;
    uint32_t Key = 0;                   ///< Names the skill in class definitions and force items.
    std::optional<int32_t> TempEffect;  ///< The temporary effect, by which a class skill places a structure.

    /// The texts in the current language.
    std::string Name() const;
    std::string MasteryName() const;
    std::string Desc() const;

    /// The code by which the hot bar, delays, effects and the server name this definition.
    uint16_t Code() const { return static_cast<uint16_t>(Type << 12 | (Index & 0xFFF)); }

    bool UsableBy(int raceSex) const;
    bool OnSelf() const { return Dst[0] != 0; }
    bool OnOwnRace() const { return Dst[1] != 0; }
    bool OnOtherRace() const { return Dst[2] != 0; }
    bool OnEnemy() const { return Dst[3] != 0; }
    bool OnArea() const { return Dst[4] != 0; }

    /// A level outside 1 to 7 reads as level 1.
    bool HasState(int level, int32_t state) const;
    float PlusAt(int level, int32_t index) const;
    /// The level is clamped to 1 to 7; -1 without attack types.
    int AttackTypeAt(int level) const;
    bool HasBlockKind(int kind) const;
};

}  // namespace zq
