#pragma once

#include <memory>
#include <string>

#include "Base/Hook.h"
#include "Engine/Canvas/Sprite.h"
#include "Game/Autofarm/ZqFarmSfs.h"
#include "Game/Scenarios/ZqScenarios.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class CastEntry;
class LoginContext;

/// The player's skill scenarios: five cast sequences of three bars each (attacks on the target, buffs on the own
/// character, debuffs on the target), kept in the preferences per server and character. A press on a scenario's
/// quick slot plans what can go now and plays it a step at a time through the cast entry; a second press stops it.
/// The link bar asks here for each scenario slot's icon, sweep and tip. A feature of the login.
class ScenarioFeature {
public:
    static constexpr int TextName = 906531, TextEmpty = 906535, TextNoTarget = 906536, TextFarming = 906537,
                         TextNothing = 906538, TextTip = 906539;

    ScenarioFeature(LoginContext& context, CastEntry& cast);
    ~ScenarioFeature();
    ScenarioFeature(const ScenarioFeature&) = delete;
    ScenarioFeature& operator=(const ScenarioFeature&) = delete;

    /// The scenarios of the current server and character, loaded again whenever that key changes.
    ZqScenarios& Scenarios();
    void SaveScenarios();
    /// The running pass while it is not done.
    const ZqScenarioRun* ScenarioRun() const { return _scRun && !_scRun->Done ? _scRun.get() : nullptr; }
    SpritePtr ScenarioIcon(int i);
    float ScenarioSweep(int i) const;
    static std::string ScenarioTip(int i);
    /// A live monster, or a live player of another race: the target that a scenario works on.
    EntityRef ScenarioTarget() const;
    void UseScenario(int i);
    void TickScenario();
    bool ScenarioBuffDue(const SfDef& sf) const;

    /// Whether the autofarm or the training plays; set by the training topic, which comes later.
    Hook<bool()> Farming{"ScenarioFeature.Farming"};
    int Passes = 0;

private:
    class Host;

    std::string Key() const;
    bool IsFarming() const { return Farming && Farming(); }
    void Say(const std::string& text) const;
    void Remember(const ScenarioStep& step);

    LoginContext& _context;
    CastEntry& _cast;
    ZqScenarios _scenarios;
    std::string _scenariosKey;
    bool _loaded = false;
    std::unique_ptr<ZqScenarioRun> _scRun;
    EntityRef _scTarget;
    ZqScenarioDebuffs _scDebuffs;
    std::unique_ptr<Host> _scHost;
    ZqFarmSfs _farmSfs;
};

}  // namespace zq
