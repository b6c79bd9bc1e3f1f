#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "App/Features/FarmPlay.h"
#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Autofarm/SkillKinds.h"
#include "Game/Training/ZqTraining.h"
#include "Game/Training/ZqTrainingBrain.h"
#include "Game/Training/ZqTrainingSettings.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class AutofarmFeature;
class CastEntry;
class ItemUseFeature;
class LoginContext;
class MutantFeature;
class ScenarioFeature;
struct SfDef;

/// Training at a dummy for one login: the server's service model, the player's saved choices, the start and stop
/// requests with their refusals, the server's messages, the dummies' names, and the loop that casts the chosen
/// self-buffs, debuffs and attacks on the dummy ten times a second while the server reports the training active,
/// oldest first, minding the server's answers about effects still on. It shares the autofarm's pacing, settings key,
/// potion step and machine identity, and excludes the autofarm. A feature of the login.
class TrainingFeature {
public:
    static constexpr double DecisionStep = 0.1;
    static constexpr double CastSpacing = 0.1;
    static constexpr double CastSpread = 0.2;
    static constexpr double RefusedHold = 3.0;
    static constexpr double InFlightWindow = 5.0;
    static constexpr int32_t TextDummy = 902205;

    TrainingFeature(LoginContext& context, AutofarmFeature& autofarm, CastEntry& cast, ItemUseFeature& items,
                    MutantFeature& mutant, ScenarioFeature& scenarios);
    ~TrainingFeature();
    TrainingFeature(const TrainingFeature&) = delete;
    TrainingFeature& operator=(const TrainingFeature&) = delete;

    ZqTraining& Training() { return _tr; }
    const ZqTraining& Training() const { return _tr; }
    ZqTrainingSettings& TrainingSettings();
    void SaveTrainingSettings();
    bool OnTrainingPacket(ZqOp op, ByteView body);
    void OnTrainingState(const ZqTraining::StateMsg& msg);
    bool RequestTrainingStart(bool retry = false);
    void RequestTrainingStop(ZqTraining::LocalStop why);
    bool QueryTraining(int what);
    bool TrCanSend() const;
    std::optional<std::string> TrainingStartBlock(const ZqTraining::Dummy*& dummy);
    std::vector<const SfDef*> TrainingChosen();
    std::vector<std::pair<const SfDef*, ZqTrainingBrain::Kind>> TrainingSfs();
    bool TrainingCapped(const SfDef* sf) const;
    int TrainingRace() const;

    bool TrainingPlaying() const { return _trPlaying; }
    const ZqTrainingRecast& TrainingRecast() const { return _trRecast; }
    void TickTraining();
    void BeginTrainingPlay();
    void EndTrainingPlay();
    void TrainingOnEnterMap();
    void TrainingManualMove();
    EntityRef TrainingDummyEntity() const;
    bool TrainingEffectOn(uint16_t code) const;
    bool TrainingReady(const SfDef& sf, const WorldEntity* dummy, double now);
    void TrainingCast(const SfDef& sf, const EntityRef& dummy, double now);

    void NameTrainingDummies();
    std::optional<std::string> TrainingDummyName(uint16_t index, uint32_t serial) const;

    /// The way to the zone server.
    FarmLink Link;
    /// Said when the server menu is to repaint.
    Signal<> MenuRefresh;

    int32_t Decisions = 0, Casts = 0, Refusals = 0, PotionsUsed = 0, StartsSent = 0, StopsSent = 0;
    ZqTraining::LocalStop LastLocalStop = ZqTraining::LocalStop::None;
    /// When each of the latest casts went out, for the tours' spacing checks.
    std::vector<double> CastTimes;

private:
    double Now() const;
    void Say(const std::string& text) const;
    void Refresh() const;
    void HookTraining();
    ZqTrainingBrain::Kind KindOf(const SfDef* sf) const;

    LoginContext& _context;
    AutofarmFeature& _autofarm;
    CastEntry& _cast;
    ItemUseFeature& _items;
    MutantFeature& _mutant;
    ScenarioFeature& _scenarios;
    ZqTraining _tr;
    std::optional<ZqTrainingSettings> _trSettings;
    std::string _trSettingsKey;
    FarmSettingsOwner _trSettingsOwner;
    bool _trPlaying = false;
    ZqTraining::LocalStop _trLocalStop = ZqTraining::LocalStop::None;
    FarmPacing _pacing;
    double _trNextDecision = 0;
    double _trPotionUntil = 0;
    double _trCastUntil = 0;
    const SfDef* _trInFlight = nullptr;
    double _trInFlightAt = 0;
    ZqTrainingRecast _trRecast;
    bool _trHooked = false;
    std::minstd_rand _trRandom{std::random_device{}()};
    FarmBag _bag;
};

}  // namespace zq
