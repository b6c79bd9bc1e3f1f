/*
 * Plays a cast's scheduled actions. Each Step advances T, runs the event-keyed actions that are
 * due and then the timed ones, and destroys the node once both lists are empty or the time limit
 * has passed. OnClipEvent merely raises a counter, so what it releases runs in the next Step.
 */
#include "View/World/ZqFxSequence.h"

#include <algorithm>

#include "Base/Console.h"

namespace zq {

void ZqFxSequence::At(float t, Action action) {
    _todo.push_back({std::max(t, 0.0f), std::move(action)});
}

void ZqFxSequence::AtEvent(int event, float t, Action action) {
    _onEvent.push_back({event, std::max(t, 0.0f), std::move(action)});
}

void ZqFxSequence::OnClipEvent(int event) {
    // Holds the highest event index plus one, so event 2 gives 3 and also releases events 0 and 1
    // if they were skipped.
    EventsFired = std::max(EventsFired, event + 1);
}

void ZqFxSequence::Run(const Action& action, const std::string& what) {
    try {
        if (action) action();
    } catch (const std::exception& error) {
        Console::Warning("[zq fx] sequence {0}: {1}", what, std::string(error.what()));
    }
}

void ZqFxSequence::Step(float dt) {
    T += dt;
    // An action may append to either list, so each pass walks by index and takes what is due out first.
    for (size_t i = 0; i < _onEvent.size();) {
        const Keyed& keyed = _onEvent[i];
        // With ClipPlays set, a missing event delays its action by at most a second: planned at
        // 0.8, it runs once T exceeds 1.8.
        const bool due = ClipPlays ? keyed.Event < EventsFired || T > keyed.Time + 1 : T >= keyed.Time;
        if (!due) {
            ++i;
            continue;
        }
        const Action action = std::move(_onEvent[i].Do);
        _onEvent.erase(_onEvent.begin() + ptrdiff_t(i));
        Run(action, What);
    }
    for (size_t i = 0; i < _todo.size();) {
        if (T < _todo[i].Time) {
            ++i;
            continue;
        }
        const Action action = std::move(_todo[i].Do);
        _todo.erase(_todo.begin() + ptrdiff_t(i));
        Run(action, What);
    }
    if (GetNode().IsAlive() && ((_todo.empty() && _onEvent.empty()) || T > MaxSeconds)) GetNode().Destroy();
}

}  // namespace zq
