#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Game/Autofarm/ZqFarmBars.h"
#include "Game/Extension/SettingsText.h"
#include "Game/Extension/StepPacer.h"
#include "Game/Macros/MacroCast.h"

namespace zq {

struct SfDef;

/// The five skill scenarios of one character on one server: each three farm bars, saved as one short text.
class ZqScenarios {
public:
    static constexpr int Count = 5;
    static constexpr int LinkCode = 7;  ///< the hot-bar link kind of a scenario
    static constexpr std::array<char, 3> BarKey = {'a', 'b', 'd'};

    static bool Valid(int i) { return i >= 0 && i < Count; }
    ZqFarmBars* Item(int i) { return Valid(i) ? &_items[i] : nullptr; }
    const ZqFarmBars* Item(int i) const { return Valid(i) ? &_items[i] : nullptr; }
    bool IsEmpty(int i) const;
    /// The scenario's icon: the first attack, else buff, else debuff; 0xFFFF when empty.
    uint16_t FirstCode(int i) const;
    int Version() const;

    static std::string PrefKey(std::string_view server, uint32_t serial) {
        return SettingsText::Key("scenario", server, serial);
    }
    std::string Serialize() const;
    static ZqScenarios Parse(std::string_view text);
    static ZqScenarios Load(const SettingsText::Getter& get, std::string_view key);
    void Save(const SettingsText::Setter& set, std::string_view key) const;

private:
    std::array<ZqFarmBars, Count> _items;
};

/// One cast of a scenario's plan.
struct ScenarioStep {
    const SfDef* Sf = nullptr;
    bool Self = false;
    int32_t Bar = 0;  ///< 1 self-buff, 2 debuff, 0 attack

    std::string ToString() const;
};

/// The casts of a scenario that make sense now.
namespace ZqScenarioPlan {

using SfTest = std::function<bool(const SfDef&)>;

/// Missing tests pass.
std::vector<ScenarioStep> Build(const ZqFarmBars* bars, bool hasTarget,
                                const std::function<const SfDef*(uint16_t code)>& sfOf, const SfTest& usable,
                                const SfTest& buffDue, const SfTest& debuffNeeded);

}  // namespace ZqScenarioPlan

/// Which debuffs still run on the current target.
class ZqScenarioDebuffs {
public:
    static constexpr double UnknownDuration = 15.0;

    bool Needed(uint32_t target, uint16_t code, double now) const;
    /// Another target forgets everything remembered of the earlier one.
    void Cast(uint32_t target, uint16_t code, double now, double duration);

private:
    uint32_t _target = 0;
    bool _hasTarget = false;
    std::unordered_map<uint16_t, double> _until;
};

/// What a scenario run needs of the play controller.
class IScenarioHost {
public:
    virtual ~IScenarioHost() = default;
    virtual double Now() = 0;
    virtual bool Dead() = 0;
    virtual bool CanAct() = 0;
    virtual bool ActionIdle() = 0;
    virtual bool TargetAlive() = 0;
    /// The longest of the definition's own, its mastery group's and the global delay.
    virtual double CooldownLeft(const SfDef& sf) = 0;
    virtual double OwnCooldownLeft(const SfDef& sf) = 0;
    virtual MacroCast Cast(const ScenarioStep& step) = 0;
};

/// One press of a scenario: its plan played step by step, waiting for each cast to go out.
class ZqScenarioRun {
public:
    static constexpr double StepDelay = 0.5;
    static constexpr double CooldownWait = 1.0;
    static constexpr double SharedWait = 6.0;
    static constexpr double IdleTimeout = 5.0;

    ZqScenarioRun(int index, std::vector<ScenarioStep> plan) : Index(index), _plan(std::move(plan)) {}

    void Tick(IScenarioHost* host);
    void Stop(std::string_view reason);

    const std::vector<ScenarioStep>& Plan() const { return _plan; }
    int Current() const { return _current; }
    double Progress() const;

    int Index = 0;
    bool Done = false;
    std::string End;
    int32_t Casts = 0;
    int32_t Skips = 0;
    std::function<void(const ScenarioStep&)> Sent;

private:
    std::vector<ScenarioStep> _plan;
    int _current = 0;
    StepPacer _pace;
};

}  // namespace zq
