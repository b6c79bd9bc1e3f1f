#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "App/Features/FarmPlay.h"
#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Autofarm/ZqAutofarmSettings.h"
#include "Game/Autofarm/ZqFarmSfs.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class CastEntry;
class ItemUseFeature;
class LocalPlayer;
class LootFeature;
class LoginContext;
class PremiumFeature;
class ZqSiegeState;
struct GroundItem;
struct InvItem;
struct SfDef;

/// The server's autofarm of one login as the player drives it: the model of the service and the player's saved
/// choices, the start and stop requests with their refusals, the server's messages, and the driver that plays the
/// character inside the zone while the server reports the farm active: potions, buffs, loot, targets, the way back
/// into the zone, debuffs, the attack series and the siege kit. Everything it does goes through the player's own
/// entries (casts, item use, box takes, moves). A feature of the login, so a new session is a new one.
class AutofarmFeature {
public:
    static constexpr double DecisionStep = 0.2;
    static constexpr double NoProgressS = 8.0;
    static constexpr double UnreachableHold = 30.0;
    static constexpr double AttackerMemory = 10.0;
    static constexpr double SfFailHold = 3.0;
    static constexpr double PotionPause = 1.0;
    static constexpr double CastPause = 0.6;
    static constexpr double BuffSentHold = 2.0;
    static constexpr double BuffRefusedHold = 5.0;
    static constexpr double InFlightWindow = 5.0;
    static constexpr double FightLookBack = 3.0;
    static constexpr double WalkPause = 1.5;
    static constexpr float WalkSame = 30.0f;
    static constexpr float BoxRadius = 200.0f;
    static constexpr float ProgressMargin = 5.0f;
    static constexpr double RefusedNoticeEvery = 10.0;
    static constexpr int32_t TextRefused = 902178;
    // The siege kit.
    static constexpr int SiegeKitTable = 27;
    static constexpr double SiegeFailHold = 60.0;
    static constexpr float SiegeReachBonus = 50.0f;

    AutofarmFeature(LoginContext& context, CastEntry& cast, ItemUseFeature& items, LootFeature& loot,
                    PremiumFeature& premium);
    ~AutofarmFeature();
    AutofarmFeature(const AutofarmFeature&) = delete;
    AutofarmFeature& operator=(const AutofarmFeature&) = delete;

    // Messages, requests and settings.
    ZqAutofarm& Autofarm() { return _af; }
    const ZqAutofarm& Autofarm() const { return _af; }
    ZqAutofarmSettings& AutofarmSettings();
    void SaveAutofarmSettings();
    bool OnAutofarmPacket(ZqOp op, ByteView body);
    void OnAutofarmState(const ZqAutofarm::StateMsg& msg);
    bool RequestAutofarmStart(bool retry = false);
    void RequestAutofarmStop(ZqAutofarm::LocalStop why);
    bool QueryAutofarm(int what);
    void SendMachineId();
    /// The server has spoken of the autofarm and the session is in the world.
    bool AfCanSend() const;
    /// Why a start cannot go now, or none with the zone to start in.
    std::optional<std::string> AutofarmStartBlock(const ZqAutofarm::Zone*& zone);
    void AutofarmHotkeyToggle();

    // The driver.
    bool AutofarmPlaying() const { return _afPlaying; }
    EntityRef AutofarmTarget() const;
    void TickAutofarm();
    void BeginAutofarmPlay();
    void EndAutofarmPlay();
    void DropAutofarmTarget();
    void AutofarmOnEnterMap();
    void AutofarmManualMove();
    bool CastPending() const;

    // The farm skill lists.
    const std::vector<const SfDef*>& UsableSfs();
    const SfDef* AfUsable(uint16_t code);
    std::vector<const SfDef*> AutofarmAttackSfs();
    std::vector<const SfDef*> AutofarmBuffSfs();
    std::vector<const SfDef*> AutofarmDebuffSfs();
    int FarmSfRefusal(const SfDef* sf);
    std::vector<uint16_t> AutofarmBarCodes() const;

    // The siege kit.
    bool AutofarmSiegeOffered() const;

    /// The machine identity has gone out in this map entry; the training shares it.
    bool MachineSent = false;
    /// The training's side of the start rules and of the machine identity; set by the training topic.
    Hook<bool()> TrainingBusy{"AutofarmFeature.TrainingBusy"};
    Hook<bool()> TrainingCanSend{"AutofarmFeature.TrainingCanSend"};
    /// The vehicle's side: riding a battle unit, out of rounds while riding, and the own siege kit's state machine;
    /// set by the vehicle rules.
    Hook<bool()> Riding{"AutofarmFeature.Riding"};
    Hook<bool()> UnitNoRounds{"AutofarmFeature.UnitNoRounds"};
    Hook<ZqSiegeState*()> SiegeState{"AutofarmFeature.SiegeState"};
    /// The way to the zone server.
    FarmLink Link;
    /// Said when the server menu is to repaint after a message or a request.
    Signal<> MenuRefresh;

    // What the tours and tests read.
    int32_t Decisions = 0, PotionsUsed = 0, BuffsCast = 0, DebuffsCast = 0, SeriesCast = 0, BoxesTried = 0, Walks = 0,
            TargetsTaken = 0, Unreachables = 0, StartsSent = 0, StopsSent = 0, QueriesSent = 0;
    ZqAutofarm::LocalStop LastLocalStop = ZqAutofarm::LocalStop::None;

private:
    struct BoxTry {
        int Tries = 0;
        double Until = 0;
    };

    double Now() const;
    void Say(const std::string& text) const;
    void Refresh() const;
    bool Alive() const;
    ZqSiegeState* Siege() const { return SiegeState ? SiegeState() : nullptr; }
    bool IsRiding() const { return Riding && Riding(); }
    bool NoRounds() const { return UnitNoRounds && UnitNoRounds(); }
    bool MotionBusy() const;
    std::vector<const SfDef*> UsableWhere(bool (*fits)(const SfDef*));

    // Decision steps.
    void Decide(double now);
    void TakeWorld();
    const ZqFarmEntity* Snapshot(const WorldEntity* entity) const;
    bool AfUntouchable(const ZqFarmEntity& e) const { return _af.Untouchable(e.Index, e.Serial); }
    bool AfAttackedMe(const ZqFarmEntity& e, double now) const;
    bool AfUnreachable(const ZqFarmEntity& e, double now) const;
    bool AfAttackedLately(double now, double within) const;
    bool AfHeld(uint16_t code, double now) const;
    double AfHoldUntil(uint16_t code) const;
    void AfTake(const EntityRef& t, double now);
    void AfWalk(glm::vec3 to, double now);
    bool AfBuffStep(const ZqAutofarmSettings& s, bool inFight, double now);
    bool AfLoot(const ZqAutofarm::Zone& zone, double now);
    bool AfAnyBox(const ZqAutofarm::Zone& zone, double now) const;
    std::shared_ptr<GroundItem> AfNearestBox(const ZqAutofarm::Zone& zone, double now) const;
    void AfAttack(ZqAutofarmSettings& s, float d, bool deployed, double now);
    bool AfAttackReady(const SfDef* sf, const WorldEntity& t, float d, bool deployed, double now);
    std::vector<const SfDef*>& AfSeries(ZqAutofarmSettings& s);
    void HookAutofarmCombat();
    void HookAutofarmStep3();
    float GroundDist(glm::vec3 a, glm::vec3 b) const;

    // The siege kit.
    ItemRef AfSiegeKit() const;
    bool AfSiegeWanted(const ZqAutofarmSettings& s, double now) const;
    float AfSiegeReach(const WorldEntity& t) const;
    bool AfInSiegeReach(const WorldEntity& t) const;
    bool AfUseKit(const ItemRef& kit);
    void AfSiegeOn(double now);
    void AfSiegeWatch(double now);
    void AfSiegeIdle(const ZqAutofarm::Zone& zone, const ZqAutofarmSettings& s, bool pickup, double now);
    void AfSiegeOff(const char* why);
    void ResetSiege();

    LoginContext& _context;
    CastEntry& _cast;
    ItemUseFeature& _items;
    LootFeature& _loot;
    PremiumFeature& _premium;
    ZqAutofarm _af;
    std::optional<ZqAutofarmSettings> _afSettings;
    std::string _afSettingsKey;
    FarmSettingsOwner _afSettingsOwner;
    ZqAutofarm::LocalStop _afLocalStop = ZqAutofarm::LocalStop::None;
    FarmPacing _pacing;
    std::unordered_map<uint32_t, double> _afRefusedSaid;

    bool _afPlaying = false;
    // The target and the series' target are kept by serial, so that an entity that left is never reached again.
    uint32_t _afTarget = 0;
    uint32_t _afSeriesOf = 0;
    double _afNextDecision = 0;
    double _afPotionUntil = 0;
    double _afCastUntil = 0;
    double _afMoveAt = -10;
    double _afProgressAt = 0;
    float _afBestDist = std::numeric_limits<float>::max();
    uint16_t _afBestHp = 10000;
    std::unordered_map<uint32_t, double> _afAttackers;
    std::unordered_map<uint32_t, double> _afUnreachable;
    std::unordered_map<uint16_t, BoxTry> _afBoxes;
    int _afLastCode = -1;
    std::unordered_set<uint16_t> _afDebuffed;
    std::unordered_map<uint16_t, double> _afHold;
    const SfDef* _afInFlight = nullptr;
    double _afInFlightAt = 0;
    bool _afHookedCombat = false;
    bool _afHookedStep3 = false;

    double _afSiegeIdleSince = -1;
    double _afSiegeHoldUntil = 0;
    double _afSiegeSentAt = -10;
    bool _afSiegeWaiting = false;
    bool _afSiegeByAf = false;

    ZqFarmSfs _farmSfs;
    FarmBag _bag;
    std::vector<ZqFarmEntity> _world;
    std::vector<const SfDef*> _series;
};

}  // namespace zq
