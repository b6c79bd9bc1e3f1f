/*
 * Plans and plays one pass of a skill scenario. UseScenario picks the target, builds a plan of the
 * steps that can go now and starts a run; TickScenario then drives that run once a frame through
 * Host, which answers its questions and makes its casts. The target is fixed when the pass starts,
 * and debuffs sent are remembered so that later plans can leave them out. Scenarios are loaded on
 * first use under a key of server and character, and saved under the key they were loaded with.
 */
#include "App/Features/ScenarioFeature.h"

#include <limits>

#include "App/Core/LoginContext.h"
#include "App/Features/CastEntry.h"
#include "Base/Text.h"
#include "Game/Autofarm/ZqAutofarmBrain.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Settings.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

constexpr int Levels = 7;

/// The duration of a skill at the level learned, in seconds; 0 when the table has none for it.
double DurationAt(const SfDef& sf, int level) {
    // Levels count from 1 and the table from 0: level 3 reads entry 2, and 30000 ms there give 30
    // seconds.
    return level >= 1 && level <= Levels ? sf.DurationMs[static_cast<size_t>(level - 1)] / 1000.0 : 0;
}

}  // namespace

/// What a pass asks of the controller: the clock, the avatar's state, the target, the cooldowns, and the casts
/// through the cast entry.
class ScenarioFeature::Host final : public IScenarioHost {
public:
    explicit Host(ScenarioFeature& owner) : _owner(owner) {}

    double Now() override { return _owner._context.App.Clock.Real; }
    bool Dead() override { return _owner._context.Combat.Dead; }
    bool CanAct() override { return !_owner._cast.AvatarCannotAct(); }
    bool ActionIdle() override { return _owner._cast.MacroActionIdle(); }
    // Two tests are needed, because an entity that has left the world can still be held here with
    // its Dead flag unset.
    bool TargetAlive() override {
        const EntityRef& target = _owner._scTarget;
        return target && !target->Dead && _owner._context.Model.Contains(target.get());
    }
    // The longer of the skill's own wait and the general hold counts, in seconds: 400 ms and 1500
    // ms give 1.5.
    double CooldownLeft(const SfDef& sf) override {
        const Step3Model& step3 = _owner._context.Step3;
        const int64_t now = step3.NowMs();
        return double(std::max(step3.Cooldowns.Remaining(&sf, now), step3.Cooldowns.GeneralHold(now))) / 1000.0;
    }
    // Leaves the general hold out, so a run can tell a short shared pause from a skill that is
    // itself still cooling down.
    double OwnCooldownLeft(const SfDef& sf) override {
        const Step3Model& step3 = _owner._context.Step3;
        return double(step3.Cooldowns.RemainingOwn(&sf, step3.NowMs())) / 1000.0;
    }
    MacroCast Cast(const ScenarioStep& step) override {
        CastEntry& cast = _owner._cast;
        // A step on the own character goes without a target and leaves combat mode as it is.
        if (step.Self) return cast.CastSf(step.Sf, false, nullptr, true) ? MacroCast::Sent : MacroCast::Refused;
        CombatModel& combat = _owner._context.Combat;
        // A step on the target needs combat mode, so it is switched on before the cast if it is
        // off.
        if (!combat.CombatMode) combat.SetCombatMode(true, false);
        return cast.CastSf(step.Sf, false, _owner._scTarget, false) ? MacroCast::Sent : MacroCast::Refused;
    }

private:
    ScenarioFeature& _owner;
};

// The skill checks read the application's clock by reference, so that clock has to outlive this
// feature.
ScenarioFeature::ScenarioFeature(LoginContext& context, CastEntry& cast)
    : _context(context), _cast(cast), _farmSfs([&clock = context.App.Clock] { return double(clock.Real); }) {
    AppContext& app = context.App;
    context.Wiring += app.Frame.Add(TickRank::Scenario, "scenario", [this] { TickScenario(); });
    _cast.UseScenario = [this](int i) { UseScenario(i); };
}

ScenarioFeature::~ScenarioFeature() {
    // The hook captures this object, so it has to be taken out before the object goes.
    _cast.UseScenario = nullptr;
}

// The selected character's serial comes first; the session's avatar serial stands in when nothing
// is selected or the selected serial is 0.
std::string ScenarioFeature::Key() const {
    const ZqSession& session = _context.Session;
    const uint32_t serial =
        session.Selected && session.Selected->Serial != 0 ? session.Selected->Serial : session.AvatarSerial;
    return ZqScenarios::PrefKey(_context.App.Config.Host, serial);
}

// Compares the key on each call, so a change of character is noticed without any signal. The
// reference stays the same but a reload replaces what it refers to, and changes not yet saved go
// with it.
ZqScenarios& ScenarioFeature::Scenarios() {
    const std::string key = Key();
    if (!_loaded || key != _scenariosKey) {
        const Settings& store = Settings::Current();
        _scenarios = ZqScenarios::Load(
            [&store](std::string_view name) -> std::optional<std::string> {
                // A missing name is told apart from a stored empty text.
                if (!store.HasKey(name)) return std::nullopt;
                return store.GetString(name);
            },
            key);
        _scenariosKey = key;
        _loaded = true;
    }
    return _scenarios;
}

void ScenarioFeature::SaveScenarios() {
    // Nothing loaded means nothing to write; otherwise blank scenarios could replace the stored
    // ones.
    if (!_loaded || _scenariosKey.empty()) return;
    // Writes under the key of the load, not the present one, so that one character's scenarios
    // cannot land under another's after a switch.
    _scenarios.Save(
        [](std::string_view name, std::string_view value) {
            Settings& store = Settings::Current();
            store.SetString(name, value);
            store.Flush();
        },
        _scenariosKey);
}

SpritePtr ScenarioFeature::ScenarioIcon(int i) {
    const uint16_t code = Scenarios().FirstCode(i);
    ZqHud* hud = _context.Hud();
    if (code == ZqFarmBars::Empty || !hud) return nullptr;
    // A code packs two numbers, the top 4 bits and the low 12: 0x3015 splits into 3 and 21.
    return HudIcons::Sf(hud->Ui.Skin, ZqStep3Data::Sf(code >> 12, code & 0xFFF));
}

// Falls from 1 to 0 as the pass goes on: a progress of 0.25 gives 0.75. A progress above 1 is held
// at 1, so the sweep does not turn negative, and other slots get 0.
float ScenarioFeature::ScenarioSweep(int i) const {
    const ZqScenarioRun* run = ScenarioRun();
    return run && run->Index == i ? float(1.0 - std::min(1.0, run->Progress())) : 0.0f;
}

std::string ScenarioFeature::ScenarioTip(int i) {
    return ZqLang::F(TextName, "Scenario %d", i + 1) + "\n" +
           ZqLang::T(TextTip, "Press: one pass of the scenario. Again while it runs: stop");
}

EntityRef ScenarioFeature::ScenarioTarget() const {
    const EntityRef& target = _context.Combat.Target;
    if (!target || target->Dead) return nullptr;
    if (target->Kind == ObjKind::Monster) return target;
    const bool self = target->Serial == _context.Session.AvatarSerial;
    // The lowest bit is left out of the comparison: 4 and 5 differ by 1 and count as the same
    // race, while 4 and 2 give 6 and count as different.
    const bool otherRace = (target->RaceSex ^ _context.Step3.RaceSex) >= 2;
    return target->Kind == ObjKind::Player && !self && otherRace ? target : nullptr;
}

void ScenarioFeature::Say(const std::string& text) const {
    _context.Combat.Message(text);
}

// Finds the buff on the character by its code and asks the autofarm's rule whether it is time to
// cast it again, so both renew buffs alike.
bool ScenarioFeature::ScenarioBuffDue(const SfDef& sf) const {
    const Step3Model& step3 = _context.Step3;
    const double now = _context.App.Clock.Real;
    const Buff* buff = nullptr;
    for (const Buff& own : step3.Effects.Buffs)
        if (own.Code == sf.Code()) buff = &own;
    double left = 0;
    // A duration of 0 or less is taken as a buff without end. Otherwise a start of 100, a duration
    // of 60 and a clock of 130 leave 30 seconds.
    if (buff) left = buff->Duration <= 0 ? std::numeric_limits<double>::max() : buff->Duration + buff->Start - now;
    const int level = step3.Abilities.LevelOf(&sf);
    double total = DurationAt(sf, level);
    // When the table has no duration for the learned level, the running buff's own duration serves
    // as the total.
    if (total == 0 && buff) total = buff->Duration;
    return ZqAutofarmBrain::BuffDue(buff && left > 0, left, total, false, now, 0);
}

// Runs for each step the run reports as sent. Just the debuffs on a target are noted, with serial,
// code, time and duration, and the next plan asks for them through Needed.
void ScenarioFeature::Remember(const ScenarioStep& step) {
    if (step.Bar != ZqFarmBars::Debuff || !_scTarget || !step.Sf) return;
    const double duration = DurationAt(*step.Sf, _context.Step3.Abilities.LevelOf(step.Sf));
    _scDebuffs.Cast(_scTarget->Serial, step.Sf->Code(), _context.App.Clock.Real, duration);
}

void ScenarioFeature::UseScenario(int i) {
    if (!ZqScenarios::Valid(i)) return;
    // Stopping comes before the other checks, so a press can end a pass even while dead or
    // farming. A press on a different scenario ends the old pass and goes on to start the new one.
    if (_scRun) {
        const int running = _scRun->Index;
        const bool wasRunning = !_scRun->Done;
        _scRun->Stop("pressed");
        _scRun.reset();
        // A second press on the running scenario only stops it.
        if (wasRunning && running == i) return;
    }
    if (IsFarming()) return Say(ZqLang::T(TextFarming, "Scenarios do not run during the autofarm or the training"));
    if (_context.Combat.Dead) return;
    ZqScenarios& scenarios = Scenarios();
    if (scenarios.IsEmpty(i))
        return Say(ZqLang::T(TextEmpty, "This scenario is empty: set it up in the server menu, Scenarios tab"));
    const EntityRef target = ScenarioTarget();
    const double now = _context.App.Clock.Real;
    const Step3Model* step3 = &_context.Step3;
    const ZqFarmBars* bars = scenarios.Item(i);
    // The callbacks decide which steps enter the plan: the skill behind a code, whether it can be
    // used now, whether a buff is due, and whether the target still needs a debuff. They borrow
    // local variables, so they must not be kept after the build.
    std::vector<ScenarioStep> plan = ZqScenarioPlan::Build(
        bars, target != nullptr, [](uint16_t code) { return ZqStep3Data::Sf(code >> 12, code & 0xFFF); },
        [this, step3](const SfDef& sf) { return _farmSfs.FarmSfRefusal(step3, &sf) == 0; },
        [this](const SfDef& sf) { return ScenarioBuffDue(sf); },
        [this, &target, now](const SfDef& sf) { return target && _scDebuffs.Needed(target->Serial, sf.Code(), now); });
    if (plan.empty()) {
        const bool attacksOrDebuffs =
            !bars->Codes(ZqFarmBars::Attack).empty() || !bars->Codes(ZqFarmBars::Debuff).empty();
        // The missing target is named as the cause only if the scenario holds attacks or debuffs.
        // With buffs alone, an empty plan means that there is nothing to cast now.
        if (target || !attacksOrDebuffs) return Say(ZqLang::F(TextNothing, "Scenario %d: nothing to cast now", i + 1));
        return Say(ZqLang::T(TextNoTarget, "No target for the scenario"));
    }
    // The pass keeps this target even if the player picks another one meanwhile. It has to be set
    // before the first tick, as Host and Remember read it.
    _scTarget = target;
    std::string steps;
    for (const ScenarioStep& step : plan)
        steps += (steps.empty() ? "" : ", ") + step.ToString();
    // The count and the step list are taken before the plan is moved into the run, which leaves it
    // unusable here.
    const size_t count = plan.size();
    _scRun = std::make_unique<ZqScenarioRun>(i, std::move(plan));
    _scRun->Sent = [this](const ScenarioStep& step) { Remember(step); };
    ++Passes;
    _context.App.Log.Info("scenario", "scenario {0}: {1} steps ({2}), target {3}", i + 1, count, steps,
                          target ? target->Name : std::string("-"));
    // The first step is tried at once instead of waiting for the next frame.
    TickScenario();
}

// A run that ends by itself is logged and dropped in the same tick. One stopped by farming is
// dropped without the closing log line.
void ScenarioFeature::TickScenario() {
    if (!_scRun) return;
    if (!_scRun->Done) {
        if (IsFarming()) {
            _scRun->Stop("autofarm");
        } else {
            // The host is made for the first run and reused later; it reads the target afresh
            // through its owner.
            if (!_scHost) _scHost = std::make_unique<Host>(*this);
            _scRun->Tick(_scHost.get());
            if (!_scRun->Done) return;
            _context.App.Log.Info("scenario", "scenario {0} ended: {1}, {2} casts, {3} passed", _scRun->Index + 1,
                                  _scRun->End, _scRun->Casts, _scRun->Skips);
        }
    }
    _scRun.reset();
}

}  // namespace zq
