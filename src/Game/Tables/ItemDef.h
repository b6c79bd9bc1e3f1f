#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Game/Tables/ItemTable.h"

namespace zq {

/// One item of one table. Owned by `ZqStep3Data`, never changed after loading; a list that the data lacks is empty.
struct ItemDef {
    ClientItemTable Table{};
    int32_t Index = 0;
    int32_t IconIndex = -1;
    int32_t IconPage = -1;
    int32_t ForceRecord = -1;  ///< For a force item: the `Key` of the force it holds.
    int32_t Price = 0;
    int32_t StoragePrice = 0;
    int32_t Durability = 0;
    int32_t Grade = 0;
    int32_t Level = 0;
    int32_t Currency = 0;
    int32_t Defence = 0;
    int32_t DurUnit = 0;
    int32_t WeaponType = -1;
    float Range = -1;  ///< Below 0: none.
    int32_t Speed = 0;
    float SkillLvBonus = 0;
    std::vector<int32_t> EffectCodes;
    std::vector<float> EffectValues;    ///< Parallel to `EffectCodes`.
    std::vector<int32_t> ExpertLimits;  ///< Flattened pairs of code and limit.
    std::optional<std::array<int32_t, 4>> Resist;
    float DefRange = 0;
    float DefSuccess = 0;
    int32_t Element = -1;
    std::vector<int32_t> HaveCodes;  ///< Effects of merely holding the item; parallel to the next two.
    std::vector<float> HaveUnits;
    std::vector<float> HaveMax;
    std::vector<uint8_t> BulletTypes;
    uint32_t Key = 0;  ///< With the table, names the item in shop goods, rewards and recipes.
    uint32_t Code = 0;
    bool Tradable = false;
    int32_t MoveFlags = 0;
    bool PveOnly = false;
    int32_t Sockets = -1;
    std::vector<int32_t> TowerMats;  ///< Flattened triples of table, index and count.
    bool UpgMaterial = false;
    int32_t UpgSlot = 0;
    std::vector<uint8_t> UpgAllow;
    std::string NameEn;
    std::string DescEn;
    std::optional<std::array<int32_t, 2>> Attack;       ///< Minimum and maximum.
    std::optional<std::array<int32_t, 2>> ForceAttack;  ///< Minimum and maximum.

    /// The name and the description in the current language.
    std::string Name() const;
    std::string Desc() const;

    bool Sellable() const { return (MoveFlags & NoSale) == 0; }
    bool Groundable() const { return (MoveFlags & NoGround) == 0; }
    bool Storable() const { return (MoveFlags & NoStorage) == 0; }

    /// The item carries an amount.
    bool Stackable() const;
    /// Amounts of the item merge into one stack.
    bool Overlap() const { return IsOverlapSection(Table); }
    static bool IsOverlapSection(ClientItemTable table);

    /// The sum of the item's effect values with this code.
    float EffectSum(int32_t code) const;

private:
    enum MoveFlag { NoSale = 1, NoGround = 2, NoStorage = 4 };
};

}  // namespace zq
