/*
 * Holds the session's combat state in public fields, which the server message handlers, the
 * selection methods and the attack loop all read and write. Messages come in through the IGameSink
 * overrides, and changes go out through the signals. Requests to the server leave through Send,
 * which is injected together with the other callbacks and may be empty. The attack loop is a
 * member driven by Tick: it works on Target and Attacking, and returns a point when the avatar has
 * to walk closer.
 */
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Clock.h"
#include "Base/Signal.h"
#include "Game/Combat/DamagePopups.h"
#include "Game/Combat/ZqAttackLoop.h"
#include "Game/Combat/ZqBattleMode.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/World/GameSink.h"
#include "Net/Session/SessionTypes.h"

namespace zq {

class ZqMover;

/// Texts of the server's attack refusals.
namespace AttackErrorText {
constexpr int8_t WeaponCannotAttack = -9;
constexpr int TextNormalAttackFailure = 714;
// This code and NoBullet both give the ammunition text and end the attack.
constexpr int8_t BulletRefused = -17;
constexpr int8_t NoBullet = -26;
std::string Describe(int8_t code);
}  // namespace AttackErrorText

/// The own character's fighting state: points, death, target, combat mode, battle mode, damage numbers, system and
/// chat lines, the map's merchants and the worn parts. One per session, created right after the world model.
class CombatModel final : public IGameSink {
public:
    // The reach used when no weapon range can be found in the tables.
    static constexpr float DefaultRange = 40;
    static constexpr int TextHolyStoneRefused = 2506;
    // Ends the attack without a message and raises EngagedRefused instead, so a listener can
    // choose another target.
    static constexpr int8_t EngagedCode = -71;
    static constexpr int8_t DummyCode = -72;
    static constexpr int WordMax = 65535;
    static constexpr size_t MaxChat = 200;
    static constexpr size_t MaxSystem = 50;
    // The check refuses a gap of up to 999 ms, so the next switch can come after 1000 ms.
    static constexpr int64_t ToggleIntervalMs = 999;
    // Marks an empty entry in SelfEquip and the absence of a pending equip request.
    static constexpr uint16_t NoItem = 0xFFFF;

    CombatModel(WorldModel& world, const GameClock& clock, MsClock now);

    // IGameSink
    void OnTargetResult(uint8_t ret, CombatKind kind, uint32_t serial, uint16_t hpRate, uint8_t grade) override;
    void OnTargetHp(CombatKind kind, uint32_t serial, uint16_t hpRate) override;
    void OnAttack(const AttackResult& r) override;
    void OnAttackError(int8_t code) override;
    void OnPlayerDie(uint16_t index, uint32_t serial) override;
    void OnSelfPoints(int hp, int fp, int sp, int dp) override;
    void OnSelfMax(int maxHp, int maxFp, int maxSp) override;
    void OnSelfPointsExt(int hp, int fp, int sp, int maxHp, int maxFp, int maxSp) override;
    void OnSelfExp(uint16_t expRate) override { ExpRate = expRate; }
    void OnLevel(uint32_t serial, uint8_t level) override;
    void OnRevival(uint8_t ret, uint16_t map, float x, float y, float z, uint8_t level, uint16_t hp, uint16_t fp,
                   uint16_t sp) override;
    void OnResurrect(uint8_t ret, uint8_t level, uint16_t hp, uint16_t fp, uint16_t sp) override;
    void OnResurrectInform(uint32_t serial) override;
    void OnShape(const ShapeInfo& shape) override;
    void OnState(uint32_t serial, uint64_t flags) override;
    void OnChat(const ChatLine& line) override;
    void OnWhisperFailed(bool blocked) override;
    void OnStoreList(const std::vector<StorePos>& stores) override;
    void OnItemInsert(uint8_t storage, ServerItemTable table, uint16_t index, uint16_t serial) override;
    void OnEquipResult(uint8_t err) override;

    // Resets points, maxima and worn parts, but leaves Level, the target and the counters alone.
    void InitSelf(const BaseInfo& base, uint32_t serial);
    /// `fresh` is false for a map change within the session; `listLevel` comes from the character list.
    void OnWorldEntry(const BaseInfo& base, uint32_t serial, bool fresh, int listLevel);
    /// Shows a line in the system log.
    void Message(std::string text);

    // Selection
    void Select(const EntityRef& entity);
    void CancelTarget() { Select(nullptr); }
    // Picks the last selected object again; false when it is gone or the selection was refused.
    bool SelectLatest();
    // True just when this click started the attack; selecting and entering combat mode return
    // false.
    bool ClickMonster(const EntityRef& entity, bool ctrl);
    bool IsTarget(CombatKind kind, uint32_t serial) const;
    EntityRef Find(CombatKind kind, uint32_t serial) const { return _world.FindCombat(kind, serial); }
    void Heard(CombatKind kind, uint32_t serial);

    void SetCombatMode(bool on, bool message);
    bool ToggleCombatMode();
    void StartAttack();
    void StopAttack() { Attacking = false; }
    bool Equip(uint16_t bagSerial);
    void OnSetDp(int dp) { Dp = dp; }
    void OnMaxDp(int max, bool riding);

    bool InBattle() const { return Battle.Active(_now()); }
    int64_t BattleLeftMs() const { return Battle.LeftMs(_now()); }

    /// The attack loop's frame; the point to approach, if the avatar must.
    std::optional<glm::vec3> Tick(glm::vec3 self) { return Loop.Tick(self); }

    WorldModel& World() const { return _world; }
    const GameClock& Clock() const { return _clock; }
    int64_t NowMs() const { return _now(); }

    uint32_t SelfSerial = 0;
    // The maxima of Hp, Fp and Sp never drop below 1. MaxDp may be 0, so check it before dividing
    // by it.
    int Hp = 0, MaxHp = 1, Fp = 0, MaxFp = 1, Sp = 0, MaxSp = 1, Dp = 0, MaxDp = 0;
    uint16_t ExpRate = 0;
    int Level = 1;
    bool Dead = false;
    float Range = DefaultRange;
    // The object may leave the world while it is still selected, so the attack loop asks the world
    // before it strikes.
    EntityRef Target;
    // Goes back to 10000 with each change of selection, until the server sends the target's real
    // figure.
    uint16_t TargetHpRate = 10000;
    // Set when the server accepts the current target, and cleared by each change of selection.
    bool TargetConfirmed = false;
    uint8_t TargetResultError = 0;
    // While false, the loop clears Attacking after a single blow.
    bool AutoAttack = false;
    bool CombatMode = false;
    // The attack loop's switch. CombatMode is the stance told to the server and can be on without
    // any blows.
    bool Attacking = false;
    ZqBattleMode Battle;
    int AttackResults = 0, AttackErrors = 0, Hits = 0, Misses = 0, Crits = 0;
    int DamageDealt = 0, DamageTaken = 0;
    int8_t LastError = 0;
    int ShapePackets = 0, StatePackets = 0, ChatLines = 0, Revivals = 0;
    DamagePopups Popups;
    std::deque<ChatLine> Chat;
    std::deque<std::string> System;
    std::vector<StorePos> Stores;
    struct BagEntry {
        ServerItemTable Table{};
        uint16_t Index = 0;
    };
    // Keyed by item serial. A second insert with the same serial replaces the entry.
    std::unordered_map<uint16_t, BagEntry> Bag;
    // Indexed by item table number, 0 to 7; the attack loop reads the weapon from entry 6.
    std::array<uint16_t, 8> SelfEquip{NoItem, NoItem, NoItem, NoItem, NoItem, NoItem, NoItem, NoItem};
    int EquipResults = 0;
    // Starts at 255, because 0 stands for success.
    uint8_t LastEquipError = 255;
    int SystemSeq = 0;
    int FlySelectRefusals = 0;
    // Outlives CancelTarget, which is what lets SelectLatest bring the object back.
    EntityRef LatestTarget;
    // The maximum received while riding is kept here, so it does not overwrite MaxDp; -1 until one
    // arrives.
    int FootMaxDp = -1;
    // Copied into each new popup. Held numbers wait for a release or for the popup timeout.
    bool HoldPopups = false;
    int ModeChanges = 0;
    int RaceSex = -1;
    int HolyRefusals = 0, EngagedRefusals = 0, DummyRefusals = 0;
    int PointsExt = 0;

    Signal<CombatKind, uint32_t, const AttackResult&> Attacked;
    // Raised after Send accepts a general attack. Siege attacks do not raise it.
    Signal<const EntityRef&, uint8_t> AttackSent;
    Signal<const ShapeInfo&> ShapeReceived;
    Signal<uint32_t, uint64_t> StateReceived;
    Signal<> SelfEquipChanged;
    Signal<bool> SelfDeath;
    Signal<const ChatLine&> ChatReceived;
    Signal<> StoresReceived;
    Signal<const EntityRef&> EngagedRefused;

    // Callers test it first: without it Equip returns false, while a mode change still takes
    // effect locally.
    std::function<bool(const Bytes&)> Send;
    ZqMover* Mover = nullptr;
    std::function<bool()> Sitting;
    std::function<bool()> MotionBusy;
    std::function<std::string(const WorldEntity&)> HolyRefusalReason;

    /// The attack loop, with the reach and delay rules; its injected functions live there.
    ZqAttackLoop Loop{*this};

private:
    void Revive(uint8_t level, uint16_t hp, uint16_t fp, uint16_t sp);
    // A callback that is not set counts as no.
    bool Answers(const std::function<bool()>& query) const { return query && query(); }

    // Declared after Loop and therefore initialised after it: Loop's constructor may keep the
    // model reference but must not use these members. World and clock are not owned and must
    // outlive the model.
    WorldModel& _world;
    const GameClock& _clock;
    MsClock _now;
    uint16_t _pendingEquip = NoItem;
    // Starts far in the past, so the first switch is not held back by the interval.
    int64_t _lastToggleMs = LongAgoMs;
};

}  // namespace zq
