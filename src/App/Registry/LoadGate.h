#pragma once

#include <functional>
#include <string>
#include <vector>

#include "App/Registry/RankedChain.h"

namespace zq {

/// The checks that must pass before the loading screen lifts after a world load, in the order in which the gate's
/// report lists them.
enum class GateRank : int { ServerObjects, MapCells, Characters, GroundItems, Warmup, Hud, Stability };

/// One check's answer for a frame: the share of the progress bar that it has earned, and what it still waits for
/// (empty when it is satisfied).
struct GateAnswer {
    float Progress = 0;
    std::string Missing;
};

/// What the gate waits for. Features sign their checks in; a check that nobody signs in does not hold the gate.
class LoadGateRegistry {
public:
    using Check = std::function<GateAnswer()>;

    Subscription Add(GateRank rank, Check check) { return _chain.Add(rank, std::move(check)); }

    /// Asks every check: the summed progress, and the missing texts in order.
    float Ask(std::vector<std::string>& missing) const {
        float progress = 0;
        _chain.Walk([&](GateRank, const Check& check) {
            GateAnswer answer = check();
            progress += answer.Progress;
            if (!answer.Missing.empty()) missing.push_back(std::move(answer.Missing));
            return false;
        });
        return progress;
    }

    int Count() const { return _chain.Count(); }

private:
    RankedChain<GateRank, Check> _chain;
};

}  // namespace zq
