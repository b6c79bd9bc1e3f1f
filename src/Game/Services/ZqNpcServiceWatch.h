#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

namespace zq {

/// The mark of an NPC-service request that waits for its answer: raised when the request goes out, lowered by the
/// answer, and by the tick once it has waited `TimeoutMs` on the real clock, so that a lost answer never locks the
/// window. While it is raised, presses send nothing. Each service keeps its own.
struct ZqPendingMark {
    static constexpr int64_t TimeoutMs = 10000;

    bool Raised = false;
    int64_t SinceMs = 0;

    void Raise(int64_t nowMs) {
        Raised = true;
        SinceMs = nowMs;
    }
    void Lower() { Raised = false; }
    /// Whether a mark raised at `sinceMs` has waited too long at `nowMs`.
    static bool Stale(int64_t sinceMs, int64_t nowMs) { return nowMs - sinceMs > TimeoutMs; }
    /// Lowers a stale mark; true once, when it did.
    bool Tick(int64_t nowMs) {
        if (!Raised || !Stale(SinceMs, nowMs)) return false;
        Raised = false;
        return true;
    }
};

/// How far a window opened at an NPC stays open, and whether it stays when the NPC leaves the world.
struct ZqRangeRule {
    /// The window closes at this horizontal distance or more.
    float Range = 30;
    bool CloseWhenGone = false;

    /// The exchange and ore processing: 30 units, and they close with their NPC.
    static constexpr ZqRangeRule Service() { return {.Range = 30, .CloseWhenGone = true}; }
    /// The auction's windows opened at a broker: 30 units; a broker that leaves the world leaves them open.
    static constexpr ZqRangeRule Auction() { return {.Range = 30, .CloseWhenGone = false}; }
    /// The shop: at least 30 units, and more for a merchant that stands in a wide block.
    static ZqRangeRule Shop(float blockRadius);
};

/// Watches the distance between the avatar and the NPC at which a window was opened. Armed at the opening (a
/// window opened from afar is not watched), it answers once that the window must close, then disarms. One per
/// watched window.
class ZqRangeWatch {
public:
    void Arm(uint32_t npcSerial, ZqRangeRule rule) {
        Armed = true;
        Npc = npcSerial;
        Rule = rule;
    }
    void Disarm() { Armed = false; }
    static bool Beyond(glm::vec3 player, glm::vec3 npc, const ZqRangeRule& rule);
    /// `npc` is the NPC's place, none when it has left the world; `player` none while there is no avatar.
    bool Tick(std::optional<glm::vec3> player, std::optional<glm::vec3> npc);

    bool Armed = false;
    uint32_t Npc = 0;
    ZqRangeRule Rule;
};

}  // namespace zq
