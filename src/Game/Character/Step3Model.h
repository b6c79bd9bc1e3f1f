#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Clock.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"
#include "Game/Character/ItemLocks.h"
#include "Game/Character/SfCooldowns.h"
#include "Game/Character/Step3Abilities.h"
#include "Game/Character/Step3Casting.h"
#include "Game/Character/Step3Effects.h"
#include "Game/Character/Step3Group.h"
#include "Game/Character/Step3HotBar.h"
#include "Game/Character/Step3Items.h"
#include "Game/Character/Step3Loot.h"
#include "Game/Character/Step3Store.h"
#include "Game/Items/ZqItemCooldown.h"
#include "Net/Feeds/Character/Step3Sink.h"
#include "Net/Session/SessionTypes.h"

namespace zq {

/// The own character's possessions and abilities as the zone server reports them: held items, money, ground boxes,
/// the store, the hot bar, the party and the guild. One per session. It implements the character sink and owns one
/// class per topic, whose members keep their names there; what several topics share lives here.
class Step3Model final : public IStep3Sink {
public:
    static constexpr int BagSlots = 20;
    static constexpr int MaxBags = 5;
    static constexpr int PotionTable = 13;
    using CastTarget = zq::CastTarget;

    explicit Step3Model(MsClock now);

    // IStep3Sink
    void OnInventory(uint8_t bagNum, const std::vector<NetItem>& items) override {
        Inventory.OnInventory(bagNum, items);
    }
    void OnCum(const std::vector<uint32_t>& skillCum, const std::vector<uint32_t>& forceCum,
               const std::vector<uint32_t>& masteries) override;
    void OnStat(uint8_t statIndex, uint32_t value) override;
    void OnForces(const std::vector<NetItem>& forces, const std::vector<uint32_t>& cum) override {
        Inventory.OnForces(forces, cum);
    }
    void OnLinkBoard(const std::vector<uint16_t>& links, uint8_t lockByte, bool uiSaved) override {
        HotBar.OnLinkBoard(links, lockByte, uiSaved);
    }
    void OnSfDelays(const std::vector<SfDelay>& delays) override;
    void OnSfOne(uint8_t type, uint8_t err) override;
    void OnSfOther(const SfOtherResult& result) override;
    void OnSfAttack(const SfAttackResult& result) override;
    void OnForceCum(uint16_t serial, uint32_t cum) override;
    void OnEffectAdd(uint8_t lv, uint16_t code, uint16_t durSec, bool restore) override;
    void OnEffectRemove(uint16_t code, uint32_t serial) override;
    void OnEffectTimes(const std::vector<uint16_t>& codes, const std::vector<int16_t>& leftSec) override;
    void OnLastEffect(uint8_t objId, uint32_t serial, uint16_t code) override;
    void OnRaceBuff(uint8_t lv, uint16_t code, uint32_t serial) override;
    void OnPotionOther(uint8_t err, uint16_t potionIndex, uint32_t dstSerial, uint16_t hp, uint16_t fp,
                       uint16_t sp) override {
        Inventory.OnPotionOther(err, potionIndex, dstSerial, hp, fp, sp);
    }
    void OnRaceBuffRelease() override;
    void OnPoints(int hp, int fp, int sp) override {
        if (Points) Points(hp, fp, sp);
    }
    void OnPotion(uint8_t err, uint16_t serial, uint16_t hp, uint16_t fp, uint16_t sp, uint8_t left) override {
        Inventory.OnPotion(err, serial, hp, fp, sp, left);
    }
    void OnItemDelete(uint8_t storage, uint16_t serial) override { Inventory.OnItemDelete(storage, serial); }
    void OnItemAmount(uint8_t storage, uint16_t serial, uint32_t dur) override {
        Inventory.OnItemAmount(storage, serial, dur);
    }
    void OnItemLimits(int maxOverlap) override { Inventory.OnItemLimits(maxOverlap); }
    void OnBox(const GroundBox& box, bool created) override { Loot.OnBox(box, created); }
    void OnBoxState(uint16_t box, uint32_t owner, uint8_t state) override { Loot.OnBoxState(box, owner, state); }
    void OnBoxDestroy(uint16_t box) override { Loot.OnBoxDestroy(box); }
    void OnTake(int8_t err, const NetItem& item) override { Loot.OnTake(err, item); }
    void OnTakeMerge(int8_t err, uint16_t serial, uint8_t amount) override { Loot.OnTakeMerge(err, serial, amount); }
    void OnUnequip(uint8_t err) override { Inventory.OnUnequip(err); }
    void OnThrow(uint8_t err) override { Loot.OnThrow(err); }
    void OnBuy(bool ok, uint32_t rizazi, uint32_t gold, const std::vector<uint16_t>& serials, uint8_t err) override {
        Store.OnBuy(ok, rizazi, gold, serials, err);
    }
    void OnSell(bool ok, uint32_t rizazi, uint32_t gold, uint8_t err) override { Store.OnSell(ok, rizazi, gold, err); }
    void OnShopOpen(uint16_t store, int limited) override { Store.OnShopOpen(store, limited); }
    void OnPartyQuestion(bool application, uint16_t index, uint32_t serial) override {
        Group.OnPartyQuestion(application, index, serial);
    }
    void OnPartyList(uint8_t lootMode, const std::vector<PartyMember>& members) override {
        Group.OnPartyList(lootMode, members);
    }
    void OnPartyJoined(const PartyMember& member) override { Group.OnPartyJoined(member); }
    void OnPartyLeave(uint32_t serial, bool kicked) override { Group.OnPartyLeave(serial, kicked); }
    void OnPartyBoss(uint32_t serial) override { Group.OnPartyBoss(serial); }
    void OnPartyDisjoint() override { Group.OnPartyDisjoint(); }
    void OnPartyMember(uint32_t serial, int hp, int fp, int sp, int lv) override {
        Group.OnPartyMember(serial, hp, fp, sp, lv);
    }
    void OnPortal(uint8_t ret, uint8_t map, float x, float y, float z) override { Portal.Emit(ret, map, x, y, z); }
    void OnGuild(uint32_t guildSerial, uint8_t grade, const std::vector<std::string>& members) override {
        Group.OnGuild(guildSerial, grade, members);
    }
    void OnMoney(uint32_t gold, uint32_t rizazi) override;
    void OnForceInven(uint8_t err) override { Inventory.OnForceInven(err); }

    void InitBase(const BaseInfo& base, uint32_t rizazi, uint32_t gold) {
        ActiveSets.clear();
        ++SetChanges;
        Inventory.InitBase(base, rizazi, gold);
    }
    /// The item-set message: which sets are in force and with how many effects.
    void OnSetResult(uint8_t result, uint32_t set, uint8_t effects);
    std::vector<std::pair<int32_t, float>> SetEffects() const;

    // Shared helpers
    int64_t NowMs() const { return _now(); }
    void Note(const std::string& text) const {
        if (Message) Message(text);
    }
    void Say(const std::string& text) const { Note(text); }
    void Alert(const std::string& text) const {
        if (Box)
            Box(text);
        else
            Note(text);
    }
    void Bump() {
        ++InventoryVersion;
        Changed.Emit();
    }
    void Touch() { Bump(); }
    bool SendFrame(const Bytes& frame) const { return Send && Send(frame); }

    // Shared state
    int32_t BagNum = 0;
    ItemBag Items;
    uint32_t Rizazi = 0;
    uint32_t Gold = 0;
    int32_t InventoryVersion = 0;
    std::array<uint32_t, 48> SkillCum{};
    std::array<uint32_t, 24> ForceMastery{};
    std::array<uint32_t, 8> Masteries{};
    bool CumLoaded = false;
    int32_t StatVersion = 0;
    uint32_t SelfSerial = 0;
    uint16_t SelfIndex = 0;
    uint8_t RaceSex = 0;
    int MoneyPouches = 0;
    std::map<int32_t, int32_t> ActiveSets;
    int SetChanges = 0;

    /// What the character topic of the login binds as it starts: the zone connection, the combat window's lines and
    /// boxes, and the points that an item's use changes.
    Hook<bool(const Bytes&)> Send{"Step3Model.Send"};
    Hook<void(const std::string&)> Message{"Step3Model.Message"};
    Hook<void(const std::string&)> Box{"Step3Model.Box"};
    Hook<void(int hp, int fp, int sp)> Points{"Step3Model.Points"};
    /// The bag that the inventory window shows; the windows topic binds it.
    Hook<int()> CurrentBag{"Step3Model.CurrentBag"};
    /// What holds items of the bag in place, besides a sale in the shop's cart.
    ItemLocks Locks;
    /// Whether the item stays where it is: up for sale in the shop's cart, or held by a rule of `Locks`. Taking,
    /// merging and stacking leave it alone, and the bag windows show it locked.
    bool ItemLocked(const InvItem& item) const;
    Hook<bool()> Trading{"Step3Model.Trading"};
    /// The item topic's cooldown of an item.
    Hook<ZqItemCooldown(const InvItem&)> ItemCooldown{"Step3Model.ItemCooldown"};
    Hook<int64_t()> CooldownNowMs{"Step3Model.CooldownNowMs"};
    Hook<int()> LevelOfAvatar{"Step3Model.LevelOfAvatar"};
    /// Unix seconds, for rental times; the system clock unless replaced.
    Seam<int64_t()> UnixNow{[] { return UnixNowMs() / 1000; }};
    /// Unscaled seconds since start-up, for effects and potions; the steady clock unless replaced.
    Seam<float()> RealNow{[] { return static_cast<float>(SteadyNowSeconds()); }};

    Signal<> Changed;
    Signal<uint8_t, uint8_t, float, float, float> Portal;
    Signal<uint8_t, uint8_t> SfOneResult;
    Signal<const SfOtherResult&> SfOther;
    Signal<const SfAttackResult&> SfAttacked;
    Signal<CombatKind, uint32_t> ObjectHeard;
    Signal<uint8_t, uint32_t, uint16_t> LastEffectChanged;

    // The topics
    Step3Items Inventory{*this};
    Step3Effects Effects{*this};
    Step3Abilities Abilities{*this};
    Step3Casting Casting{*this};
    SfCooldowns Cooldowns;
    Step3Loot Loot{*this};
    Step3Store Store{*this};
    Step3HotBar HotBar{*this};
    Step3Group Group{*this};

private:
    MsClock _now;
};

}  // namespace zq
