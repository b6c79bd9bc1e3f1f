/*
 * Works out a character's combat figures from the worn items, set effects and potions, and formats
 * them for display. WornOf collects the items, and Compute goes over that list several times: it
 * first sums the bonus factors, then uses them for attack and defence, then fills empty armour
 * places with default parts, and last derives attack speed and resistances. The factors must be
 * complete before the second pass, since an item late in the list can raise what an earlier one
 * gives. RideUnit overwrites some of the figures for a unit, so it has to follow Compute.
 */
#include "Game/Character/ZqCharStats.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Game/Exchange/Step4Upgrade.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Units/ZqUnitRecords.h"

namespace zq {
namespace {

constexpr int WeaponTable = 6;

// Rate, Hit and Avoid start at 1 and bonuses are added, not multiplied, so two of 0.1 give 1.2.
// Rate[3] scales the force attack, and positions 4 to 6 follow WeaponIndex.
struct Factors {
    std::array<float, 7> Rate{1, 1, 1, 1, 1, 1, 1};
    std::array<float, 7> Hit{1, 1, 1, 1, 1, 1, 1};
    std::array<float, 7> Avoid{1, 1, 1, 1, 1, 1, 1};
    float DefRate = 1;
    int S9 = 0, S11 = 0, S13 = 0, S15 = 0;

    void AddAll(std::array<float, 7>& list, float v) {
        for (float& entry : list)
            entry += v;
    }

    void Apply(int code, float v) {
        if (v == 0) return;
        switch (code) {
            case 3:
                for (int i = 4; i <= 6; ++i)
                    Hit[i] += v;
                break;
            case 4:
                for (int i = 4; i <= 6; ++i)
                    Avoid[i] += v;
                break;
            case 6: AddAll(Rate, v); break;
            case 7:
            case 21: DefRate += v; break;
            case 15: Rate[3] += v; break;
            case 24: AddAll(Avoid, v); break;
            case 25: S15 = static_cast<int>(static_cast<float>(S15) + v); break;
            case 33: S13 = static_cast<int>(static_cast<float>(S13) + v); break;
            default: break;
        }
    }

    // The codes have their own meaning per type and are not those of Apply: code 4 raises Rate[3]
    // here for type 0, but Avoid in Apply.
    void Potion(int type, int code, float v) {
        if (type == 0) {
            switch (code) {
                case 0: Rate[4] += v; break;
                case 1: Rate[5] += v; break;
                case 4: Rate[3] += v; break;
                case 6:
                case 33: DefRate += v; break;
                case 29: Rate[6] += v; break;
                case 32: AddAll(Rate, v); break;
                default: break;
            }
        } else if (type == 1) {
            if (code >= 0 && code <= 2)
                Hit[4 + code] += v;
            else if (code == 3)
                for (int i = 4; i <= 6; ++i)
                    Avoid[i] += v;
            else if (code == 40)
                for (int i = 4; i <= 6; ++i)
                    Hit[i] += v;
            else if (code == 9)
                S9 += static_cast<int>(v);
            else if (code == 10)
                S13 += static_cast<int>(v);
            else if (code == 11)
                S11 += static_cast<int>(v);
        }
    }
};

// Type 11 shares position 5 with types 5, 6 and 8 here, while Compute takes its speed bonus from
// the group of type 7.
int WeaponIndex(int type) {
    if (type == 5 || type == 6 || type == 8 || type == 11) return 5;
    return type == 7 ? 6 : 4;
}

}  // namespace

// The -1 for null falls outside the table ranges that Compute checks before it reads an item.
int ZqCharStats::Kind(const ItemDef* def) {
    return def != nullptr ? static_cast<int>(def->Table) : -1;
}

// Each socket takes four bits, lowest first. With rank 3 and low digits 0x5C5, the result has 2 at
// position 5 and 1 at position 12. A rank below 1 or above the socket limit counts nothing.
std::array<int, 16> ZqCharStats::TalicCounts(uint32_t upt) {
    std::array<int, 16> counts{};
    const int rank = Step4Upgrade::Rank(upt);
    if (rank < 1 || rank > Step4Upgrade::SocketLimit(upt)) return counts;
    for (int level = 0; level < rank; ++level)
        ++counts[upt >> (4 * level) & 0xF];
    return counts;
}

// The value is looked up for the whole count rather than multiplied by it.
float ZqCharStats::TalicOf(const std::array<int, 16>& counts, int kind) {
    if (kind < 0 || kind > 12 || counts[kind] <= 0) return 0;
    return ZqStep3Data::TalicValue(kind, counts[kind]);
}

// Items that do not work stay in the list, because Compute still uses their defence, speed and
// base resistances.
std::vector<ZqCharStats::Worn> ZqCharStats::WornOf(const Step3Model& step3, int level) {
    std::vector<Worn> worn;
    step3.Items.ForEach([&](const HeldItem& item) {
        if (item->Storage != StorageCode::Worn && item->Storage != StorageCode::Embellishment) return;
        const ItemDef* def = item->Def();
        if (def != nullptr) worn.push_back({def, item->Upt, step3.Abilities.ItemWorks(def, level)});
    });
    return worn;
}

ZqCharStats ZqCharStats::Compute(std::span<const Worn> worn, int raceSex, uint32_t baseShape,
                                 const DefaultPart& defaultPart, std::span<const PotionParam> cont,
                                 std::span<const SetEffect> setEffects) {
    ZqCharStats s;
    Factors f;
    for (const Worn& w : worn) {
        const int table = Kind(w.Def);
        if (table < 1 || table > 10 || !w.Works) continue;
        for (size_t i = 0; i < w.Def->EffectCodes.size() && i < w.Def->EffectValues.size(); ++i) {
            f.Apply(w.Def->EffectCodes[i], w.Def->EffectValues[i]);
        }
        const std::array<int, 16> counts = TalicCounts(w.Upt);
        if (table == WeaponTable) f.AddAll(f.Rate, TalicOf(counts, 0));
        f.AddAll(f.Avoid, TalicOf(counts, 12));
        f.AddAll(f.Hit, TalicOf(counts, 11));
    }
    for (const auto& [code, v] : setEffects)
        f.Apply(code, v);
    for (const auto& [type, code, v] : cont)
        f.Potion(type, code, v);
    // Stands for bare hands; a worn weapon replaces it below.
    s.Accuracy = f.Hit[4];

    float sumDef = 0, defFactor = 1, speedSum = 0;
    const ItemDef* weapon = nullptr;
    for (const Worn& w : worn) {
        const int table = Kind(w.Def);
        if (table < 0 || table > 8) continue;
        if (IsArmour(table)) {
            // Tables 7 and 8 count in full, as PartWeight ends at 5.
            const float weight = table <= 5 ? PartWeight[table] : 1.0f;
            sumDef += static_cast<float>(std::max(0, w.Def->Defence)) * f.DefRate * weight;
            if (w.Works) defFactor += TalicOf(TalicCounts(w.Upt), 5);
            speedSum += static_cast<float>(w.Def->Speed);
        }
        if (table == WeaponTable) {
            const int i = WeaponIndex(w.Def->WeaponType);
            if (const auto& attack = w.Def->Attack) {
                s.GenMin = static_cast<int32_t>(f.Rate[i] * static_cast<float>(std::max(0, (*attack)[0])));
                s.GenMax = static_cast<int32_t>(f.Rate[i] * static_cast<float>(std::max(0, (*attack)[1])));
            }
            if (const auto& force = w.Def->ForceAttack) {
                s.ForceMin = static_cast<int32_t>(static_cast<float>(std::max(0, (*force)[0])) * f.Rate[3]);
                s.ForceMax = static_cast<int32_t>(static_cast<float>(std::max(0, (*force)[1])) * f.Rate[3]);
            }
            s.Accuracy = f.Hit[i];
            weapon = w.Def;
        }
    }
    // A sum of 200 with a factor of 1.5 gives 150.
    s.Defence = static_cast<int32_t>(defFactor * sumDef * 0.5f);
    s.Dodge = f.Avoid[4];

    float sumSuccess = 0, sumRange = 0;
    for (int table = 1; table <= 5; ++table) {
        const ItemDef* part = nullptr;
        for (const Worn& w : worn) {
            if (Kind(w.Def) == table) {
                part = w.Def;
                break;
            }
        }
        if (part == nullptr) {
            if (defaultPart) {
                part = defaultPart(table);
            } else {
                // Each armour table has four bits of the shape: with raceSex 2, baseShape 0x321
                // and table 2, the digit is 2 and the index 34.
                const int index = raceSex * 16 + static_cast<int>(baseShape >> (4 * (table - 1)) & 0xF);
                part = ZqStep3Data::Item(ClientItemTable{table}, index);
            }
        }
        if (part == nullptr) continue;
        sumSuccess += PartWeight[table] * part->DefSuccess;
        sumRange += PartWeight[table] * part->DefRange;
    }
    s.DefRange = sumRange * 10;
    // A lower sum gives a higher rate, rounded to the nearest whole number: 50 gives 1.70 and so
    // 2. Zero is caught first, as the division would give infinity, which has no int value.
    s.DefRate = sumSuccess == 0
                    ? 0
                    : static_cast<int32_t>(static_cast<float>(std::pow(100 / sumSuccess, 0.7692307829856873)) + 0.5f);

    const int type = weapon != nullptr ? weapon->WeaponType : -1;
    const float base = weapon != nullptr ? static_cast<float>(weapon->Speed) + 1000 : 1000;
    const int extra = type == 5 || type == 6 || type == 8 ? f.S13 : type == 7 || type == 11 ? f.S15 + f.S11 : f.S9;
    const float total = base + speedSum + static_cast<float>(extra);
    // With no weapon and no bonuses, 1000 gives a speed of 1; a weapon speed of 1000 doubles the
    // total and halves the speed to 0.5.
    s.AttackSpeed = total < 1 ? 0 : 1000 / total;

    std::array<float, 4> baseResist{};
    std::array<float, 4> bonus{};
    for (const Worn& w : worn) {
        const int table = Kind(w.Def);
        if ((table >= 1 && table <= 5) || (table >= 7 && table <= 10)) {
            if (const auto& resist = w.Def->Resist) {
                // The fraction is dropped after each item, whereas the bonuses keep theirs until
                // the final sum.
                for (int j = 0; j < 4; ++j)
                    baseResist[j] = static_cast<float>(static_cast<int>(baseResist[j] + (*resist)[j]));
            }
        }
        if (w.Works && table >= 1 && table <= 10) {
            const std::array<int, 16> counts = TalicCounts(w.Upt);
            for (int j = 0; j < 4; ++j) {
                // Effect 29 counts for all four resistances, from a weapon too, but talics 7 to 10
                // do not count on a weapon.
                bonus[j] += w.Def->EffectSum(29);
                if (table != WeaponTable) bonus[j] += TalicOf(counts, 7 + j);
            }
        }
    }
    for (int j = 0; j < 4; ++j)
        s.Resist[j] = std::clamp(static_cast<int>(baseResist[j] + bonus[j]), -100, 100);
    return s;
}

// Attack speed, resistances, DefRate and DefRange keep the values from Compute. Too few parts
// change nothing, and a weapon byte of 255 gives an attack of 0.
void ZqCharStats::RideUnit(std::span<const uint8_t> parts) {
    if (parts.size() < 6) return;
    const uint8_t weapon = parts[3];
    GenMin = weapon == 255 ? 0 : ZqUnitRecords::AttackMin(3, weapon);
    GenMax = weapon == 255 ? 0 : ZqUnitRecords::AttackMax(3, weapon);
    ForceMin = ForceMax = 0;
    Defence = static_cast<int32_t>(ZqUnitRecords::UnitDefense(parts));
    Accuracy = Dodge = 1;
}

std::string ZqCharStats::Pair(int cur, int max, bool dashWithoutMax) {
    if (max == 0 && dashWithoutMax) return "-";
    return Format("{0} / {1}", cur, max);
}

std::string ZqCharStats::F2(float v) {
    return ToText(v, "0.00");
}

// Only the first %.2f is replaced; a format without one gets the number after a space.
std::string ZqCharStats::Speed(std::string_view format, float v) {
    if (format.empty()) return F2(v);
    std::string text(format);
    const size_t at = text.find("%.2f");
    if (at == std::string::npos) return text + " " + F2(v);
    return text.replace(at, 4, F2(v));
}

std::string ZqCharStats::ResistText(int v) {
    return v >= 1 ? "+" + ToText(v) : ToText(v);
}

float ZqCharStats::ResistBar(int v) {
    // Half the bar is 100, the largest size that Compute produces.
    return std::min(1.0f, static_cast<float>(std::abs(v)) / 200);
}

// The leading space keeps values under 10 as wide as those above.
std::string ZqCharStats::GaugeText(float f) {
    const double percent = std::min(99.99, static_cast<double>(std::clamp(f, 0.0f, 1.0f)) * 100);
    return (percent < 10 ? " " : "") + ToText(percent, "0.00") + "%";
}

}  // namespace zq
