#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Net/Feeds/Common/AttackResult.h"
#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// A held item as a message reports it.
struct NetItem {
    uint8_t Storage = StorageCode::Bag;
    ServerItemTable Table{};
    uint16_t Index = 0;
    uint16_t Serial = 0;  ///< 0 in downloads, whose items the receiver numbers itself.
    uint32_t Dur = 0;     ///< Durability or amount; for a force, its use count.
    uint32_t Upt = 0;     ///< The upgrade word.
    int Slot = 0;         ///< The client's slot, or -1.
    uint8_t CsMethod = 0;
    uint32_t LendT = 0;  ///< The rental time.

    bool operator==(const NetItem&) const = default;
};

/// An item lying on the ground.
struct GroundBox {
    uint16_t BoxIndex = 0;
    ServerItemTable Table{};
    uint8_t Amount = 0;
    uint8_t State = 0;
    uint8_t ThrowerRace = 0;
    uint16_t ItemIndex = 0;
    uint32_t Owner = 0;  ///< Who may pick it up.
    int16_t X = 0;
    int16_t Y = 0;
    int16_t Z = 0;
    bool HasY = false;

    bool operator==(const GroundBox&) const = default;
};

/// A cooldown that is still running, of one ability or of a whole mastery.
struct SfDelay {
    uint8_t Code = 0;
    uint16_t Index = 0;
    uint8_t Mastery = 0;
    uint32_t RemainMs = 0;
    bool IsMastery = false;

    bool operator==(const SfDelay&) const = default;
};

/// The kinds of ability, as results name them.
namespace SfTypeCode {
constexpr uint8_t Skill = 0;
constexpr uint8_t Force = 1;
constexpr uint8_t ClassSkill = 2;
}  // namespace SfTypeCode

/// The outcome of a skill or force that some player used.
struct SfOtherResult {
    uint8_t Type = SfTypeCode::Skill;
    uint8_t Ret = 0;
    uint16_t Index = 0;
    uint8_t Level = 0;
    CombatKind PerformerKind = CombatKind::Player;
    uint16_t PerformerIndex = 0;
    uint32_t PerformerSerial = 0;
    CombatKind TargetKind = CombatKind::Player;
    uint16_t TargetIndex = 0;
    uint32_t TargetSerial = 0;

    bool operator==(const SfOtherResult&) const = default;
};

/// An attack by a skill or force, and the damage that it did.
struct SfAttackResult {
    bool Force = false;
    CombatKind AttackerKind = CombatKind::Player;
    uint32_t AttackerSerial = 0;
    uint8_t EffectCode = 0;
    uint16_t Index = 0;
    uint8_t Level = 0;
    uint8_t Part = 0;
    bool Critical = false;
    int16_t AreaX = 0;
    int16_t AreaZ = 0;
    std::vector<DamageEntry> Targets;

    bool operator==(const SfAttackResult&) const = default;
};

/// One member of the own party.
struct PartyMember {
    uint16_t Index = 0;
    uint32_t Serial = 0;
    std::string Name;

    bool operator==(const PartyMember&) const = default;
};

/// Takes what the server says of the own character. Error and result bytes are the server's own codes.
class IStep3Sink {
public:
    virtual ~IStep3Sink() = default;

    // Downloads and counters
    virtual void OnInventory(uint8_t bagNum, const std::vector<NetItem>& items) = 0;
    /// The 48 skill use counts, the 24 force use counts, and the stats 0 to 3 and 76 to 79.
    virtual void OnCum(const std::vector<uint32_t>& skillCum, const std::vector<uint32_t>& forceCum,
                       const std::vector<uint32_t>& masteries) = 0;
    /// Stats 0 and 1 are weapons, 2 defence, 3 shield, 4 to 51 skills, 52 to 75 forces, 76 to 78 making, 79 special.
    virtual void OnStat(uint8_t statIndex, uint32_t value) = 0;
    virtual void OnForces(const std::vector<NetItem>& forces, const std::vector<uint32_t>& cum) = 0;
    virtual void OnLinkBoard(const std::vector<uint16_t>& links, uint8_t lockByte, bool uiSaved) = 0;

    // Skills and forces; `type` is a `SfTypeCode`
    virtual void OnSfDelays(const std::vector<SfDelay>& delays) = 0;
    virtual void OnSfOne(uint8_t type, uint8_t err) = 0;
    virtual void OnSfOther(const SfOtherResult& result) = 0;
    virtual void OnSfAttack(const SfAttackResult& result) = 0;
    virtual void OnForceCum(uint16_t serial, uint32_t cum) = 0;

    // Effects and points; -1 stands for a figure that the message does not carry
    virtual void OnEffectAdd(uint8_t lv, uint16_t code, uint16_t durSec, bool restore) = 0;
    virtual void OnEffectRemove(uint16_t code, uint32_t serial) = 0;
    virtual void OnEffectTimes(const std::vector<uint16_t>& codes, const std::vector<int16_t>& leftSec) = 0;
    virtual void OnLastEffect(uint8_t objId, uint32_t serial, uint16_t code) = 0;
    virtual void OnRaceBuff(uint8_t lv, uint16_t code, uint32_t serial) = 0;
    virtual void OnPotionOther(uint8_t err, uint16_t potionIndex, uint32_t dstSerial, uint16_t hp, uint16_t fp,
                               uint16_t sp) = 0;
    virtual void OnRaceBuffRelease() = 0;
    virtual void OnPoints(int hp, int fp, int sp) = 0;
    virtual void OnPotion(uint8_t err, uint16_t serial, uint16_t hp, uint16_t fp, uint16_t sp, uint8_t left) = 0;

    // Items, held and on the ground
    virtual void OnItemDelete(uint8_t storage, uint16_t serial) = 0;
    virtual void OnItemAmount(uint8_t storage, uint16_t serial, uint32_t dur) = 0;
    virtual void OnItemLimits(int maxOverlap) = 0;
    virtual void OnBox(const GroundBox& box, bool created) = 0;
    virtual void OnBoxState(uint16_t box, uint32_t owner, uint8_t state) = 0;
    virtual void OnBoxDestroy(uint16_t box) = 0;
    virtual void OnTake(int8_t err, const NetItem& item) = 0;
    virtual void OnTakeMerge(int8_t err, uint16_t serial, uint8_t amount) = 0;
    virtual void OnUnequip(uint8_t err) = 0;
    virtual void OnThrow(uint8_t err) = 0;

    // Shops
    virtual void OnBuy(bool ok, uint32_t rizazi, uint32_t gold, const std::vector<uint16_t>& serials, uint8_t err) = 0;
    virtual void OnSell(bool ok, uint32_t rizazi, uint32_t gold, uint8_t err) = 0;
    virtual void OnShopOpen(uint16_t store, int limited) = 0;

    // The party; -1 stands for a figure that the message does not carry
    virtual void OnPartyQuestion(bool application, uint16_t index, uint32_t serial) = 0;
    virtual void OnPartyList(uint8_t lootMode, const std::vector<PartyMember>& members) = 0;
    virtual void OnPartyJoined(const PartyMember& member) = 0;
    virtual void OnPartyLeave(uint32_t serial, bool kicked) = 0;
    virtual void OnPartyBoss(uint32_t serial) = 0;
    virtual void OnPartyDisjoint() = 0;
    virtual void OnPartyMember(uint32_t serial, int hp, int fp, int sp, int lv) = 0;

    virtual void OnPortal(uint8_t ret, uint8_t map, float x, float y, float z) = 0;
    /// `members` is as `ZqStep3Feed::GuildNames` gives it.
    virtual void OnGuild(uint32_t guildSerial, uint8_t grade, const std::vector<std::string>& members) = 0;
    /// Gold comes first here, unlike in `OnBuy` and `OnSell`.
    virtual void OnMoney(uint32_t gold, uint32_t rizazi) = 0;
    virtual void OnForceInven(uint8_t err) = 0;
};

}  // namespace zq
