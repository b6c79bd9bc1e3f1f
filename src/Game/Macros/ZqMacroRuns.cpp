/*
 * Plays action and chat macros and keeps the cooldowns of their launcher items. Activate starts a
 * run or ends the one in progress, and Tick carries a run on until it sets Done. A finished run
 * stays in its pointer, and so keeps its items disabled, until EndAction or EndChat hands it over.
 * Neither run blocks: when it has to wait, Tick returns and a later call goes on from the same
 * place.
 */
#include "Game/Macros/ZqMacroRuns.h"

#include <algorithm>
#include <cmath>

#include "Base/Text.h"
#include "Game/Macros/ZqMacroChat.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"

namespace zq {

// Without a name in the game texts, item 4 becomes the chat text with number 2, as sets are
// counted from 1 here.
std::string MacroItemTip(int item) {
    if (item < 0 || item >= ZqMacroLink::Items) return {};
    std::string name = ZqStep3Data::Text(ZqMacroLink::NameText + item);
    if (!name.empty()) return name;
    const bool chat = ZqMacroLink::IsChatItem(item);
    return ZqLang::Printf(ZqStep3Data::Text(chat ? ZqMacroLink::TextChatItem : ZqMacroLink::TextActionItem),
                          ZqMacroLink::SetOf(item) + 1);
}

// The first reason stays; a later call changes nothing.
void ZqMacroActionRun::Stop(std::string_view reason) {
    if (Done) return;
    Done = true;
    End = reason;
}

void ZqMacroActionRun::Tick(IMacroActionHost* host) {
    if (Done || host == nullptr) return;
    if (host->Dead()) return Stop("dead");
    const double now = host->Now();
    if (_pace.Waits(now, host->ActionIdle(), IdleTimeout)) return;
    while (_current < ZqMacroLink::StepsPerSet) {
        const int step = Set * ZqMacroLink::StepsPerSet + _current;
        if (const SfDef* sf = host->StepSf(step)) {
            if (!host->CanAct()) return;
            const double left = host->CooldownLeft(*sf);
            // A skill that is ready within a second is waited for. With more left, say 4 seconds,
            // the cast is tried at once, so that a long cooldown does not stall the set.
            if (left > 0 && left <= CooldownWait) return;
            const MacroCast answer = host->Cast(*sf);
            // The step is passed before the answer is looked at, so no answer makes the run repeat
            // it.
            ++_current;
            // No step delay is due here, so the next step is tried in the same tick.
            if (answer == MacroCast::NoTarget) {
                ++Skips;
                continue;
            }
            ++Casts;
            _pace.Cast(now, StepDelay);
            return;
        }
        if (const InvItem* item = host->StepItem(step)) {
            if (!host->CanAct()) return;
            host->Use(*item);
            ++_current;
            ++Uses;
            _pace.WaitUntil = now + std::max(0.0, host->ItemDelay(*item));
            return;
        }
        ++_current;
    }
    Stop("end");
}

void ZqMacroChatRun::Tick(double now, bool dead, const ZqMacroChat& chat,
                          const std::function<void(const std::string&)>& send) {
    if (Done) return;
    if (dead) {
        Done = true;
        return;
    }
    // The first line goes out at once, because _nextAt starts at the lowest double.
    if (now < _nextAt) return;
    for (int tries = 0; tries < ZqMacroLink::ChatLines; ++tries) {
        const int line = (_next + tries) % ZqMacroLink::ChatLines;
        const std::string text = chat.Line(Set, line);
        if (Trim(text).empty()) continue;
        if (send) send(text);
        ++Sent;
        _next = (line + 1) % ZqMacroLink::ChatLines;
        _nextAt = now + Interval;
        return;
    }
    Done = true;
}

ZqMacroRuns::Use ZqMacroRuns::Activate(int item, double now, bool hasChat) {
    if (item < 0 || item >= ZqMacroLink::Items) return Use::Bad;
    // Checked before the stop below, so a chat item started at 100 cannot be stopped by using it
    // again before 105.
    if (CooldownLeft(item, now) > 0) return Use::Cooling;
    if (!ZqMacroLink::IsChatItem(item)) {
        // Whichever action item is used, it ends the running set and does not switch to its own.
        if (Action) {
            EndAction();
            return Use::Stopped;
        }
        Action = std::make_unique<ZqMacroActionRun>(item);
        return Use::Started;
    }
    if (Chat) {
        EndChat(now);
        return Use::Stopped;
    }
    if (!hasChat) return Use::Empty;
    Cool(item, now, ChatStartLock);
    Chat = std::make_unique<ZqMacroChatRun>(ZqMacroLink::SetOf(item));
    return Use::Started;
}

std::unique_ptr<ZqMacroChatRun> ZqMacroRuns::EndChat(double now) {
    if (!Chat) return nullptr;
    Chat->Done = true;
    // The item of the set that ran cools down, which need not be the one just used; this replaces
    // what is left of its start lock.
    Cool(ZqMacroLink::ItemOf(true, Chat->Set), now, ChatEndCooldown);
    return std::move(Chat);
}

std::unique_ptr<ZqMacroActionRun> ZqMacroRuns::EndAction() {
    if (!Action) return nullptr;
    if (!Action->Done) Action->Stop(Action->End.empty() ? "stopped" : Action->End);
    for (int item = 0; item < ZqMacroLink::ActionSets; ++item)
        _end[item] = _length[item] = 0;
    return std::move(Action);
}

bool ZqMacroRuns::Disabled(int item) const {
    return ZqMacroLink::IsChatItem(item) ? Chat != nullptr : item >= 0 && item < 3 && Action != nullptr;
}

double ZqMacroRuns::CooldownLeft(int item, double now) const {
    if (item < 0 || item >= ZqMacroLink::Items) return 0;
    return std::max(0.0, _end[item] - now);
}

// The share still to run: 6 of 30 seconds left gives 0.2. A length of 0 means no cooldown and must
// not be divided by.
double ZqMacroRuns::CooldownFraction(int item, double now) const {
    if (item < 0 || item >= ZqMacroLink::Items || _length[item] <= 0) return 0;
    return std::min(1.0, CooldownLeft(item, now) / _length[item]);
}

// Rounded up, so 0.2 seconds left still shows 1, and 0 appears only when the item is ready.
int ZqMacroRuns::SecsLeft(int item, double now) const {
    return static_cast<int>(std::ceil(CooldownLeft(item, now)));
}

void ZqMacroRuns::Cool(int item, double now, double seconds) {
    if (item < 0 || item >= ZqMacroLink::Items) return;
    _end[item] = now + seconds;
    _length[item] = seconds;
}

}  // namespace zq
