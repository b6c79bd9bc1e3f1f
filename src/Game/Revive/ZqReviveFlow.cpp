/*
 * Moves between alive, dead and requested, and keeps the revive event in the queue in line with
 * that phase. Tick and Request first call Sync, which compares the phase with the caller's dead
 * flag, so a death or return to life is noticed even without a server result. Times come in as
 * milliseconds from the caller and must share one clock.
 */
#include "Game/Revive/ZqReviveFlow.h"

#include <stdexcept>

#include "Game/Text/ZqLang.h"

namespace zq {

ZqReviveFlow::ZqReviveFlow(ZqEventQueue* queue, std::function<bool()> send) : _q(queue), _send(std::move(send)) {
    if (_q == nullptr) throw std::invalid_argument("queue");
    if (!_send) throw std::invalid_argument("send");
}

void ZqReviveFlow::Sync(bool dead, int64_t nowMs) {
    // A dead character in the Requested phase matches neither branch, so a pending request isn't
    // restarted.
    if (dead && State == Phase::Alive) {
        Died(nowMs);
    } else if (!dead && State != Phase::Alive) {
        SetAlive();
    }
}

void ZqReviveFlow::Died(int64_t nowMs) {
    State = Phase::Dead;
    DeathMs = nowMs;
    ShowEvent(nowMs);
    const std::optional<KillerInfo> killer = Killer ? Killer() : std::nullopt;
    // Without a known killer only the extra line is left out; the revive event is already listed.
    if (!killer || killer->Name.empty()) return;
    const int race = killer->Race >= 0 && killer->Race <= 2 ? killer->Race : 0;
    const std::string line =
        ZqLang::F(2633, "You got PKed by %s of %s.", killer->Name, ZqLang::Text(race).value_or(std::string()));
    _q->Add(KindKillerInfo, false, [line] { return line; }, {}, {}, nowMs);
}

void ZqReviveFlow::ShowEvent(int64_t nowMs) {
    // Several paths call this, so the check keeps the list to one revive event.
    if (_q->Has(KindResurrection)) return;
    const auto weak = _token.Weak();
    _q->Add(
        KindResurrection, false,
        [weak] {
            // The text is built when asked for, so it follows later changes to the settings; it is
            // empty once the flow is gone.
            const ZqReviveFlow* flow = SelfToken<ZqReviveFlow>::Get(weak);
            return flow != nullptr ? flow->EventText() : std::string();
        },
        [weak] {
            if (ZqReviveFlow* flow = SelfToken<ZqReviveFlow>::Get(weak)) flow->OnOk();
        },
        {}, nowMs);
}

std::string ZqReviveFlow::EventText() const {
    if (InGuildBattle) {
        return ZqLang::F(2466, "You will be revived automatically after %d seconds.", GuildBattleSeconds);
    }
    if (!AutoRebirth || AutoRebirthTimeMs < 1) return ZqLang::T(419, "Revive?");
    return ZqLang::F(1674, "Want to Revive? Click here or you will be revived automatically after %d minutes.",
                     AutoRebirthTimeMs / 60000);
}

void ZqReviveFlow::OnOk() {
    if (InGuildBattle) return;
    // Unset hooks fall back to dead and to the last request time.
    Request(IsDead ? IsDead() : true, Now ? Now() : RequestedMs, false);
}

bool ZqReviveFlow::Request(bool dead, int64_t nowMs, bool /*automatic*/) {
    Sync(dead, nowMs);
    if (State != Phase::Dead) return false;
    // A failed send keeps the Dead phase and makes sure the event is listed, so the player can try
    // again.
    if (!_send()) {
        ShowEvent(nowMs);
        return false;
    }
    State = Phase::Requested;
    RequestedMs = nowMs;
    _q->RemoveKind(KindResurrection);
    return true;
}

void ZqReviveFlow::Tick(bool dead, int64_t nowMs) {
    Sync(dead, nowMs);
    // No answer within 10 seconds returns to Dead and lists the event again.
    if (State == Phase::Requested && nowMs - RequestedMs >= RequestTimeoutMs) {
        State = Phase::Dead;
        ShowEvent(nowMs);
    }
    if (State == Phase::Dead && AutoRebirth && DeathMs && nowMs - *DeathMs >= AutoRebirthTimeMs) {
        // Clearing the death time makes the automatic request happen once per death; otherwise
        // each later tick in the Dead phase would send again.
        DeathMs.reset();
        Request(dead, nowMs, true);
    }
}

void ZqReviveFlow::OnRevivalResult(uint8_t code, int64_t nowMs) {
    if (code == 0) return SetAlive();
    Say(ZqLang::F(823, "Error with revive ( %d )", code));
    // A late error after the return to life is reported but doesn't bring the event back.
    if (State != Phase::Alive) {
        State = Phase::Dead;
        ShowEvent(nowMs);
    }
}

void ZqReviveFlow::OnResurrectResult(uint8_t code) {
    if (code == 0) {
        SetAlive();
        Say(ZqLang::T(824, "Revived successfully"));
    } else {
        Say(ZqLang::T(825, "Revive failed"));
    }
}

void ZqReviveFlow::SetAlive() {
    State = Phase::Alive;
    DeathMs.reset();
    _q->RemoveKind(KindResurrection);
}

}  // namespace zq
