#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "View/World/FxPort.h"

namespace zq {

/// One looping effect that an aura keeps on a character: the id it stands for, the effect running for it, the
/// real-time second before which a missing effect is not started again, and whether the id plays nothing.
struct ZqAuraSlot {
    uint32_t Id = 0;
    FxRunPtr M;
    double Retry = 0;
    bool NoScript = false;
};

/// The entries of one aura manager, by character view, and the frame's pass that drops the entries of views that
/// are gone or that the frame's wishes no longer name. `Entry` has a `View` handle. Main thread only.
template <class Entry>
class ZqAuraBook {
public:
    std::unordered_map<uint64_t, Entry> On;

    void BeginFrame() { _seen.clear(); }
    void Saw(uint64_t key) { _seen.push_back(key); }

    /// Stops what runs for every entry that was not seen this frame, or whose view is gone, and drops it.
    template <class Halt>
    void Sweep(Halt halt) {
        _scratch.clear();
        std::ranges::sort(_seen);
        for (const auto& [key, entry] : On) {
            if (!entry.View || !std::ranges::binary_search(_seen, key)) _scratch.push_back(key);
        }
        // The keys are gathered first, since stopping an effect must not meet a map that changes under it.
        for (const uint64_t key : _scratch) {
            halt(On.at(key));
            On.erase(key);
        }
    }

    template <class Halt>
    void Clear(Halt halt) {
        for (auto& [key, entry] : On)
            halt(entry);
        On.clear();
    }

private:
    // Lists that keep their room from frame to frame, so that a steady frame allocates nothing.
    std::vector<uint64_t> _seen;
    std::vector<uint64_t> _scratch;
};

}  // namespace zq
