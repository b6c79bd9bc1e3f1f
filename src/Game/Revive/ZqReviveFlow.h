#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Base/Hook.h"
#include "Game/Extension/SelfToken.h"
#include "Game/Presentation/ZqEventQueue.h"

namespace zq {

/// Follows the character's death and return to life: the revive event in the HUD's list, the request with its
/// time-out, the automatic request after five minutes, the server's results and the killer line. The controller
/// keeps one per session and ticks it with the combat model's dead flag.
class ZqReviveFlow {
public:
    enum class Phase : uint8_t { Alive = 0, Dead = 1, Requested = 2 };

    static constexpr EventKind KindResurrection = EventKind::Revive;
    static constexpr EventKind KindKillerInfo = EventKind::Death;
    static constexpr int32_t AutoRebirthDefaultMs = 300000;
    static constexpr int32_t GuildBattleSeconds = 15;
    static constexpr int64_t RequestTimeoutMs = 10000;

    struct KillerInfo {
        std::string Name;
        int Race = 0;
    };

    /// Throws std::invalid_argument naming "queue" or "send" for a missing one.
    ZqReviveFlow(ZqEventQueue* queue, std::function<bool()> send);
    ZqReviveFlow(const ZqReviveFlow&) = delete;
    ZqReviveFlow& operator=(const ZqReviveFlow&) = delete;

    bool Dead() const { return State != Phase::Alive; }
    GameEventPtr Event() const { return _q->Find(KindResurrection); }

    void Tick(bool dead, int64_t nowMs);
    bool Request(bool dead, int64_t nowMs, bool automatic);
    void OnRevivalResult(uint8_t code, int64_t nowMs);
    void OnResurrectResult(uint8_t code);
    void Reset() { SetAlive(); }
    void SetAlive();
    void Sync(bool dead, int64_t nowMs);
    void Died(int64_t nowMs);
    void ShowEvent(int64_t nowMs);
    std::string EventText() const;
    void OnOk();

    Phase State = Phase::Alive;
    bool AutoRebirth = true;
    int32_t AutoRebirthTimeMs = AutoRebirthDefaultMs;
    bool InGuildBattle = false;
    std::optional<int64_t> DeathMs;
    int64_t RequestedMs = 0;
    Hook<std::optional<KillerInfo>()> Killer{"ZqReviveFlow.Killer"};
    Hook<void(const std::string&)> Message{"ZqReviveFlow.Message"};
    Hook<int64_t()> Now{"ZqReviveFlow.Now"};
    Hook<bool()> IsDead{"ZqReviveFlow.IsDead"};

private:
    void Say(const std::string& text) const {
        if (Message) Message(text);
    }

    ZqEventQueue* _q;
    std::function<bool()> _send;
    SelfToken<ZqReviveFlow> _token{this};  ///< the listed event's actions may outlive the flow
};

}  // namespace zq
