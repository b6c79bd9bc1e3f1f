/*
 * Turns the three skill lists of the data file into definitions. The plain fields of an entry are
 * read first, then its blocks are folded in one after another: each may set a kind bit, add states
 * or bonuses per level, and supply the attack types or the temporary effect if no earlier block
 * did.
 */
#include "Game/Tables/SkillFile.h"

#include <cmath>

#include "Game/Tables/DataFile.h"

namespace zq {
namespace {

// The position of a key becomes the type of its definitions and the index in SkillLists, so the
// order must match the type constants of SfDef.
constexpr std::array<std::string_view, 3> SfKeys = {"skill", "force", "class"};

constexpr int TempEffectBlock = 1;
constexpr int FirstLastingBlock = 2;
constexpr int LastLastingBlock = 3;
/// What the numbers of a lasting block are.
constexpr int BonusParameter = 1;
constexpr int StateParameter = 2;
constexpr int MaxStateOrBonus = 63;

// The loop follows the size of the field, not of the list, so surplus list elements are ignored.
template <class T, size_t Size, class Convert>
void ReadFirst(const Json& list, std::array<T, Size>& field, Convert convert) {
    for (size_t index = 0; index < Size; ++index) {
        field[index] = convert(list[index]);
    }
}

// For each level, "lv" names the state or bonus and "v" gives the amount. With p 1, a third "lv"
// of 5 and a third "v" of 0.5, Plus[2] gains {5, 0.5}, which PlusAt finds at level 3.
void ReadLastingBlock(const Json& block, SfDef& sf) {
    const int parameter = block.Int("p", -1);
    const Json& levels = block["lv"];
    for (size_t level = 0; level < SfDef::Levels && level < levels.Items().size(); ++level) {
        const int subject = levels[level].ToInt();
        if (subject < 0 || subject > MaxStateOrBonus) continue;

        const float value = block["v"][level].ToFloat();
        if (parameter == StateParameter) {
            sf.States[level].push_back(subject);
        } else if (parameter == BonusParameter && value != 0 && std::isfinite(value)) {
            sf.Plus[level].push_back({subject, value});
        }
    }
}

void ReadBlock(const Json& block, SfDef& sf) {
    const int kind = block.Int("kind", -1);
    // The upper limit of 30 keeps the shifted bit below the sign bit.
    if (kind >= 0 && kind <= SfDef::MaxBlockKind) sf.BlockKinds |= 1 << kind;

    const Json* levels = block.Arr("lv");
    if (!levels) return;
    // The first block with levels wins, whatever its kind, so the order of the blocks matters.
    if (!sf.AttackTypes) ReadFirst(*levels, sf.AttackTypes.emplace(), ToByte);
    if (kind == TempEffectBlock && !sf.TempEffect && levels->Size() > 0) sf.TempEffect = (*levels)[0].ToInt();
    if (kind >= FirstLastingBlock && kind <= LastLastingBlock) ReadLastingBlock(block, sf);
}

SfDef ReadSkill(const Json& entry, int32_t type) {
    SfDef sf;
    sf.Type = type;
    entry.Read("i", sf.Index);
    entry.Read("icon", sf.Icon);
    entry.Read("tab", sf.Tab);
    entry.Read("mastery", sf.Mastery);
    entry.Read("grade", sf.Grade);
    entry.Read("hp", sf.Hp);
    entry.Read("fp", sf.Fp);
    entry.Read("sp", sf.Sp);
    entry.Read("buff", sf.BuffClass);
    entry.Read("council", sf.Council);
    entry.Read("special", sf.Special);
    entry.Read("deliv", sf.Delivery);
    entry.Read("cls", sf.Cls);
    entry.Read("active", sf.Active);
    entry.Read("attack", sf.Attack);
    entry.Read("delay", sf.DelayMs);
    entry.Read("range", sf.Range);
    entry.Read("name", sf.NameEn);
    entry.Read("mname", sf.MasteryNameEn);
    entry.Read("desc", sf.DescEn);
    sf.NeedShield = entry.Num("shield") > 0;
    sf.Key = ToUInt32(entry["key"]);
    ReadFirst(entry["race"], sf.Race, ToByte);
    ReadFirst(entry["dst"], sf.Dst, ToByte);
    ReadFirst(entry["weapon"], sf.Weapon, ToByte);
    ReadFirst(entry["dur"], sf.DurationMs, [](const Json& number) { return ToUInt32(number); });
    for (const Json& block : entry["blocks"].Items()) {
        ReadBlock(block, sf);
    }
    return sf;
}

}  // namespace

SkillLists ReadSkillFile() {
    SkillLists lists;
    ReadDataFile("skills.json", [&](const Json& root) {
        for (int32_t type = 0; type < std::ssize(SfKeys); ++type) {
            for (const Json& entry : root[SfKeys[type]].Items()) {
                lists[type].push_back(ReadSkill(entry, type));
            }
        }
    });
    return lists;
}

}  // namespace zq
