/*
 * Stores several farm bar sets as text, turns one into an ordered plan and runs that plan step by
 * step against a host. Build filters the skills once, and ZqScenarioRun then checks target,
 * readiness and cooldowns again at each tick, since these change while it runs. ZqScenarioDebuffs
 * remembers how long debuffs last on one target and can serve as the test for which are due.
 */
#include "Game/Scenarios/ZqScenarios.h"

#include <algorithm>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Tables/SfDef.h"

namespace zq {

bool ZqScenarios::IsEmpty(int i) const {
    if (!Valid(i)) return true;
    for (int bar = 0; bar < ZqFarmBars::Count; ++bar) {
        if (!_items[i].Codes(bar).empty()) return false;
    }
    return true;
}

// Takes the first code of the first bar that has any, in bar order. Empty stands for both a bad
// index and a scenario without codes.
uint16_t ZqScenarios::FirstCode(int i) const {
    if (!Valid(i)) return ZqFarmBars::Empty;
    for (int bar = 0; bar < ZqFarmBars::Count; ++bar) {
        if (const auto& codes = _items[i].Codes(bar); !codes.empty()) return codes.front();
    }
    return ZqFarmBars::Empty;
}

// The sum lets a caller watch one number: a change in a single set's version changes it too.
int ZqScenarios::Version() const {
    int sum = 0;
    for (const ZqFarmBars& bars : _items)
        sum += bars.Version();
    return sum;
}

// Writes one item per filled bar after the version mark: 's', the scenario digit, the bar's key
// letter, '=' and the codes. The single digit limits the format to ten scenarios.
std::string ZqScenarios::Serialize() const {
    std::string text = "v=1;";
    for (int i = 0; i < Count; ++i) {
        for (int bar = 0; bar < ZqFarmBars::Count; ++bar) {
            const std::string bars = _items[i].BarText(bar);
            // Empty bars are left out, and Parse leaves a bar it finds no item for in its initial
            // state.
            if (bars.empty()) continue;
            text += 's';
            text += static_cast<char>('0' + i);
            text += BarKey[bar];
            text += "=" + bars + ";";
        }
    }
    return text;
}

ZqScenarios ZqScenarios::Parse(std::string_view text) {
    ZqScenarios scenarios;
    for (const auto& [key, value] : SettingsText::Items(text)) {
        // Keys of another shape are skipped rather than refused. This also passes over the version
        // mark, whose key has one character.
        if (key.size() != 3 || key[0] != 's' || key[1] < '0' || key[1] >= '0' + Count) continue;
        const auto bar = std::ranges::find(BarKey, key[2]);
        if (bar == BarKey.end()) continue;
        scenarios._items[key[1] - '0'].ParseBar(static_cast<int>(bar - BarKey.begin()), value);
    }
    return scenarios;
}

ZqScenarios ZqScenarios::Load(const SettingsText::Getter& get, std::string_view key) {
    if (!get) return {};
    return Parse(get(key).value_or(std::string()));
}

void ZqScenarios::Save(const SettingsText::Setter& set, std::string_view key) const {
    if (set) set(key, Serialize());
}

std::string ScenarioStep::ToString() const {
    return Format("{0} ({1}, bar {2})", Sf != nullptr ? Sf->Name() : std::string("?"), Self ? "self" : "target", Bar);
}

// Orders the steps as buffs, debuffs, attacks, keeping the bar order within each. A missing test
// lets every skill pass, and a code without a definition is skipped. The steps hold plain
// pointers, so the definitions must outlive the plan.
std::vector<ScenarioStep> ZqScenarioPlan::Build(const ZqFarmBars* bars, bool hasTarget,
                                                const std::function<const SfDef*(uint16_t code)>& sfOf,
                                                const SfTest& usable, const SfTest& buffDue,
                                                const SfTest& debuffNeeded) {
    std::vector<ScenarioStep> plan;
    if (bars == nullptr || !sfOf) return plan;
    const auto passes = [](const SfTest& test, const SfDef& sf) { return !test || test(sf); };
    for (const uint16_t code : bars->Codes(ZqFarmBars::Buff)) {
        const SfDef* sf = sfOf(code);
        if (sf != nullptr && passes(usable, *sf) && passes(buffDue, *sf)) plan.push_back({sf, true, ZqFarmBars::Buff});
    }
    // Buffs go to the character itself, so they are planned even without a target.
    if (!hasTarget) return plan;
    for (const uint16_t code : bars->Codes(ZqFarmBars::Debuff)) {
        const SfDef* sf = sfOf(code);
        if (sf != nullptr && passes(usable, *sf) && passes(debuffNeeded, *sf)) {
            plan.push_back({sf, false, ZqFarmBars::Debuff});
        }
    }
    for (const uint16_t code : bars->Codes(ZqFarmBars::Attack)) {
        const SfDef* sf = sfOf(code);
        if (sf != nullptr && passes(usable, *sf)) plan.push_back({sf, false, ZqFarmBars::Attack});
    }
    return plan;
}

bool ZqScenarioDebuffs::Needed(uint32_t target, uint16_t code, double now) const {
    // Times are kept for one target only, so a debuff on any other target counts as needed.
    if (!_hasTarget || target != _target) return true;
    const auto found = _until.find(code);
    return found == _until.end() || now >= found->second;
}

void ZqScenarioDebuffs::Cast(uint32_t target, uint16_t code, double now, double duration) {
    if (!_hasTarget || target != _target) {
        // A new target makes the old times meaningless, so they are dropped before the first entry
        // for it.
        _until.clear();
        _target = target;
        _hasTarget = true;
    }
    // A tenth of the duration is cut off so the debuff is renewed before it ends: cast at 100 for
    // 20 seconds, it is due again at 118. Without a known duration a fixed time is used.
    _until[code] = duration > 0 ? now + duration * 0.9 : now + UnknownDuration;
}

double ZqScenarioRun::Progress() const {
    // An empty plan counts as complete, which also avoids dividing by zero. Skipped steps count as
    // progress too.
    if (_plan.empty()) return 1;
    return std::min(1.0, static_cast<double>(_current) / static_cast<double>(_plan.size()));
}

void ZqScenarioRun::Stop(std::string_view reason) {
    // The first reason stays; later calls can't overwrite it.
    if (Done) return;
    Done = true;
    End = reason;
}

void ZqScenarioRun::Tick(IScenarioHost* host) {
    if (Done || host == nullptr) return;
    if (host->Dead()) return Stop("dead");
    const double now = host->Now();
    if (_pace.Waits(now, host->ActionIdle(), IdleTimeout)) return;
    while (true) {
        if (_current >= static_cast<int>(_plan.size())) return Stop("end");
        const ScenarioStep& step = _plan[_current];
        // Checked per step, so a lost target ends the run only when a step needs it.
        if (!step.Self && !host->TargetAlive()) return Stop("target");
        if (!host->CanAct()) return;
        const double whole = host->CooldownLeft(*step.Sf);
        // A long cooldown gives up the step and tries the next one in the same tick, so one slow
        // skill doesn't hold up the plan.
        if (whole > SharedWait || host->OwnCooldownLeft(*step.Sf) > CooldownWait) {
            ++Skips;
            ++_current;
            continue;
        }
        // A short remaining cooldown is waited out: the step stays current for the next tick.
        if (whole > 0) return;
        const MacroCast answer = host->Cast(step);
        // The step is used up whatever the answer, so a refused cast is counted as a skip and not
        // repeated.
        ++_current;
        if (answer == MacroCast::Sent) {
            ++Casts;
            if (Sent) Sent(step);
            // Only a sent cast starts the step delay.
            _pace.Cast(now, StepDelay);
        } else {
            ++Skips;
        }
        // At most one cast is tried per tick.
        return;
    }
}

}  // namespace zq
