#include "Net/Feeds/Rules/FeatureRules.h"

namespace zq::ZqItemUseRules {
namespace {

constexpr RecvRule Table[] = {
    Exact({7, 12}, "embellish_result", 1),
    Exact({7, 22}, "add_bag_result", 1),
    Exact({7, 27}, "use_recover_lossexp_item_result", 1),
    Exact({7, 31}, "exchange_item_result", 14),
    Exact({7, 38}, "use_fire_cracker_item_result", 3),
    Exact({7, 50}, "use_radar_result", 7),
    Exact({7, 46}, "set_item_check_result", 6),
    Exact({7, 60}, "npclink_check_item_result", 5),
    Exact({13, 5}, "animus_inven_change_result", 1),
    Exact({28, 2}, "transform_siege_mode_result", 1),
    Exact({28, 5}, "release_siege_mode_result", 1),
    Exact({23, 14}, "unit_delivery_result", 15),
    Exact({8, 4}, "regist_bind_result", 1),
    Exact({7, 29}, "combine_item_result", 22),
    Exact({7, 33}, "combine_ex_item_result", 300),
    Exact({7, 36}, "combine_ex_item_accept_result", 1),
    Exact({12, 13}, "exchange_money_result", 9),
};

}  // namespace

RecvRuleList Rules() {
    return Table;
}

}  // namespace zq::ZqItemUseRules
