#include "App/Registry/ZoneRouter.h"

#include <array>

namespace zq {

std::string_view ZoneRankName(ZoneRank rank) {
    static constexpr std::array<std::string_view, 35> Names = {
        "voice",   "premium",  "autofarm", "training",      "daily",   "pass",       "chain",
        "mutant",  "streamer", "badge",    "group target",  "notice",  "money loot", "cash shop",
        "mail",    "auction",  "npc stub", "party",         "dungeon", "social",     "revive",
        "ship",    "quest",    "animus",   "unit workshop", "unit",    "field",      "step4",
        "nuclear", "item use", "npc",      "step3",         "war",     "race info",  "siege",
    };
    const auto at = static_cast<size_t>(rank);
    return at < Names.size() ? Names[at] : "?";
}

}  // namespace zq
