#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "Game/Extension/StepPacer.h"
#include "Game/Macros/MacroCast.h"
#include "Game/Macros/ZqMacroLink.h"

namespace zq {

struct InvItem;
struct SfDef;
class ZqMacroChat;

/// What an action macro needs of the play controller.
class IMacroActionHost {
public:
    virtual ~IMacroActionHost() = default;
    virtual double Now() = 0;
    virtual bool Dead() = 0;
    virtual bool CanAct() = 0;
    virtual bool ActionIdle() = 0;
    virtual const SfDef* StepSf(int step) = 0;
    virtual const InvItem* StepItem(int step) = 0;
    virtual double CooldownLeft(const SfDef& sf) = 0;
    virtual MacroCast Cast(const SfDef& sf) = 0;
    virtual void Use(const InvItem& item) = 0;
    virtual double ItemDelay(const InvItem& item) = 0;
};

/// One action set played step by step.
class ZqMacroActionRun {
public:
    static constexpr double StepDelay = 0.5;
    static constexpr double CooldownWait = 1.0;
    static constexpr double IdleTimeout = 5.0;

    explicit ZqMacroActionRun(int set) : Set(set) {}
    void Tick(IMacroActionHost* host);
    void Stop(std::string_view reason);
    int Current() const { return _current; }

    int Set = 0;
    bool Done = false;
    std::string End;
    int32_t Casts = 0;
    int32_t Uses = 0;
    int32_t Skips = 0;

private:
    int _current = 0;
    StepPacer _pace;
};

/// One chat set said line by line, every ten seconds.
class ZqMacroChatRun {
public:
    static constexpr double Interval = 10.0;

    explicit ZqMacroChatRun(int set) : Set(set) {}
    void Tick(double now, bool dead, const ZqMacroChat& chat, const std::function<void(const std::string&)>& send);
    void Stop() { Done = true; }

    int Set = 0;
    bool Done = false;
    int32_t Sent = 0;

private:
    int _next = 0;
    double _nextAt = -std::numeric_limits<double>::max();
};

/// The tooltip of launcher item 0..4: its name of the game texts, else its kind and set number; empty for any other.
std::string MacroItemTip(int item);

/// The two runs that may go at once and the cooldowns of the five launcher items.
class ZqMacroRuns {
public:
    static constexpr double ChatStartLock = 5.0;
    static constexpr double ChatEndCooldown = 30.0;

    enum class Use : uint8_t { Started, Stopped, Cooling, Empty, Bad };

    Use Activate(int item, double now, bool hasChat);
    std::unique_ptr<ZqMacroChatRun> EndChat(double now);
    std::unique_ptr<ZqMacroActionRun> EndAction();
    bool Disabled(int item) const;
    double CooldownLeft(int item, double now) const;
    double CooldownFraction(int item, double now) const;
    int SecsLeft(int item, double now) const;
    void Cool(int item, double now, double seconds);

    std::unique_ptr<ZqMacroActionRun> Action;
    std::unique_ptr<ZqMacroChatRun> Chat;

private:
    std::array<double, ZqMacroLink::Items> _end{};
    std::array<double, ZqMacroLink::Items> _length{};
};

}  // namespace zq
