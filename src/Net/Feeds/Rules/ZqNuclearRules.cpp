#include "Net/Feeds/Rules/FeatureRules.h"

namespace zq::ZqNuclearRules {
namespace {

constexpr RecvRule Table[] = {
    Exact({60, 0}, "nuclear_result_code", 1),
    Exact({60, 3}, "nuclear_position_result", 17),
    Exact({60, 4}, "nuclear_find_rader_result", 2),
    Exact({60, 5}, "nuclear_bomb_drop_result", 17),
    Exact({60, 6}, "nuclear_bomb_explosion_result", 2),
    Exact({60, 7}, "nuclear_bomb_position_inform", 14),
    Exact({60, 8}, "nuclear_explosion_success", 2),
    Exact({60, 9}, "nuclear_bomb_destruction", 2),
    Range({60, 10}, "nuclear_bomb_current_state", 1, 127, CountedList<0, 1, 14, 9>),
};

}  // namespace

RecvRuleList Rules() {
    return Table;
}

}  // namespace zq::ZqNuclearRules
