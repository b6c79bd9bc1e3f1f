/*
 * Turns a zone rank into a short readable name by using the rank's number as an index into a fixed
 * table.
 */
#include "App/Registry/ZoneRouter.h"

#include <array>

namespace zq {

std::string_view ZoneRankName(ZoneRank rank) {
    // The names stand in the order of the enumerators. The assert below compares only the count,
    // so moving a rank in the enum means moving its name here too.
    static constexpr std::array<std::string_view, 40> Names = {
        "voice",    "premium",     "autofarm",      "training", "daily",      "pass",      "chain",     "mutant",
        "streamer", "badge",       "group target",  "notice",   "money loot", "cash shop", "mail",      "auction",
        "npc stub", "guild board", "guild npc",     "party",    "dungeon",    "social",    "revive",    "ship",
        "quest",    "animus",      "unit workshop", "unit",     "field",      "macro",     "gesture",   "char info",
        "step4",    "nuclear",     "item use",      "npc",      "step3",      "war",       "race info", "siege",
    };
    static_assert(Names.size() == static_cast<size_t>(ZoneRank::Siege) + 1, "a name for every rank");
    const auto at = static_cast<size_t>(rank);
    // A negative rank turns into a huge size_t, so this one test catches values on both sides.
    return at < Names.size() ? Names[at] : "?";
}

}  // namespace zq
