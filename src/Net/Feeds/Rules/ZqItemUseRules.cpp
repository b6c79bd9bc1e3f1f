/*
 * Lists the receive rules for the answers to item actions, one for each op, and hands them out
 * through `Rules`.
 */
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqItemUseRules {
namespace {

// The answers for entering and leaving siege mode stand here, although siege kits have a rule list
// of their own in `ZqSiegeRules`.
constexpr RecvRule Table[] = {
    Handles(Op::embellish_result_zocl),           Handles(Op::add_bag_result_zocl),
    Handles(Op::use_recover_lossexp_item_result), Handles(Op::exchange_item_result_zocl),
    Handles(Op::use_fire_cracker_item_result),    Handles(Op::use_radar_result_zocl),
    Handles(Op::set_item_check_result_zocl),      Handles(Op::npclink_check_item_result_zocl),
    Handles(Op::animus_inven_change_result_zocl), Handles(Op::transform_siege_mode_result_zocl),
    Handles(Op::release_siege_mode_result_zocl),  Handles(Op::unit_delivery_result_zocl),
    Handles(Op::regist_bind_result_zocl),         Handles(Op::combine_item_result_zocl),
    Handles(Op::combine_ex_item_result_zocl),     Handles(Op::combine_ex_item_accept_result_zocl),
    Handles(Op::exchange_money_result_zocl),
};

}  // namespace

RecvRuleList Rules() {
    // Static storage keeps the table alive after the call.
    return Table;
}

}  // namespace zq::ZqItemUseRules
