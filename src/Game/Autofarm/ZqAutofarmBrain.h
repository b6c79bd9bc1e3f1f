#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "Game/Autofarm/SkillKinds.h"
#include "Game/Autofarm/ZqAutofarm.h"

namespace zq {

struct SfDef;
struct InvItem;
struct WorldEntity;
class ZqAutofarmSettings;

/// What a decision needs to know of a world object, taken from the world model once per decision.
struct ZqFarmEntity {
    static ZqFarmEntity Of(const WorldEntity& e);

    int32_t Kind = 0;  ///< 1 for a monster
    uint32_t Serial = 0;
    uint16_t Index = 0;
    glm::vec3 Pos{};
    bool Dead = false;
    uint16_t HpRate = 0;
    bool Holy = false;  ///< a holy stone or its keeper
    const WorldEntity* Entity = nullptr;
};

/// What a decision needs to know of a bag item.
struct ZqFarmItem {
    static ZqFarmItem Of(const InvItem& item);

    uint16_t Serial = 0xFFFF;
    int32_t Slot = -1;
    int64_t Amount = 1;
    const InvItem* Item = nullptr;
};

/// The rules of the automatic play during an autofarm: targets, potions, stops, the way back into the zone, which
/// skills the character may use, the attack series and buffs. Stateless but for one cache.
namespace ZqAutofarmBrain {

constexpr float SearchRange = 400.0f;
constexpr float EdgeMargin = 0.0f;
constexpr double BuffRecastShare = 0.1;
constexpr double BuffFailHold = 5.0;
constexpr double SiegeIdleRelease = 3.0;

using EntityTest = std::function<bool(const ZqFarmEntity&)>;
using ItemTest = std::function<bool(const ZqFarmItem&)>;
using ItemKind = std::function<int(const ZqFarmItem&)>;
using KindCount = std::function<int(int kind)>;
using StepTest = std::function<bool(int step)>;
using WeaponFlags = std::array<bool, 16>;

bool Valid(const ZqFarmEntity* e, const ZqAutofarm::Zone* zone, const EntityTest& untouchable,
           const EntityTest& unreachable);
/// A monster that attacked the player beats one that did not; then the nearer; then the first met.
const ZqFarmEntity* PickTarget(std::span<const ZqFarmEntity> all, glm::vec3 self, const ZqAutofarm::Zone* zone,
                               const EntityTest& untouchable, const EntityTest& attackedMe, bool onlyAttackers,
                               const EntityTest& unreachable);

bool NeedsPotion(int64_t cur, int64_t max, int pct);
/// `usable` is the item-use rule for automatic potions; on the hot bar first, then the larger stack, then the
/// lower slot.
const ZqFarmItem* ChoosePotion(int kind, std::span<const ZqFarmItem> bag, const ItemTest& usable,
                               const ItemKind& kindOf, const ItemTest& sendsNow, const ItemTest& onBar);
int PotionCount(int kind, std::span<const ZqFarmItem> bag, const ItemTest& usable, const ItemKind& kindOf);
/// The same with the item-use rule for automatic potions.
const ZqFarmItem* ChoosePotion(int kind, std::span<const ZqFarmItem> bag, const ItemKind& kindOf,
                               const ItemTest& sendsNow, const ItemTest& onBar);
int PotionCount(int kind, std::span<const ZqFarmItem> bag, const ItemKind& kindOf);

ZqAutofarm::LocalStop CheckStop(const ZqAutofarmSettings& s, const KindCount& countOf, bool bagFull, bool pickupActive,
                                bool riding, bool unitNoRounds);

bool MustReturn(const ZqAutofarm::Zone* z, glm::vec3 self);
glm::vec3 ReturnPoint(const ZqAutofarm::Zone& z, glm::vec3 self);

bool ClassRule(int type, int sfCls, int grade, int curKind, bool hasHist, int histKind);
bool CheckSfClass(int kind, int type, int sfCls, int grade);

/// The weapon types that a character of these classes may wield, from the weapon table; cached per race-sex and
/// class set for the life of the program. `raceOk` tests an item code's race field and `limit` gives a class's
/// mastery limit of an ability row at a character level.
WeaponFlags WeaponTypes(uint8_t raceSex, std::span<const std::string> classCodes,
                        const std::function<bool(uint32_t code, uint8_t raceSex)>& raceOk,
                        const std::function<int(const std::string& classCode, int level, int row)>& limit);
/// The same with the item-use race rule and the class data's mastery limits.
WeaponFlags WeaponTypes(uint8_t raceSex, std::span<const std::string> classCodes);
bool WeaponFits(const SfDef* sf, const WeaponFlags* types);

int NextStep(int count, int last, const StepTest& ready);
bool BuffDue(bool on, double left, double total, bool inFight, double now, double heldUntil);
bool SiegeRelease(double idleSince, double now, bool elsewhere, bool mustReturn);

}  // namespace ZqAutofarmBrain
}  // namespace zq
