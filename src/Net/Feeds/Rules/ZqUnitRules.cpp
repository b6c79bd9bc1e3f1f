/*
 * Declares which unit messages are received, from a unit's creation and destruction to its combat,
 * repair and fees. Rules is the way to the table, which is private to this source file.
 */
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqUnitRules {
namespace {

// Each entry is an opcode without a body check, so whoever reads such a message has to deal with a
// body that does not fit.
constexpr RecvRule Table[] = {
    Handles(Op::unit_create),
    Handles(Op::unit_fixpositon),
    Handles(Op::unit_destroy),
    Handles(Op::unit_take_inform),
    Handles(Op::attack_unit_result),
    Handles(Op::alter_unit_bullet_inform_zocl),
    Handles(Op::alter_unit_hp_inform_zocl),
    Handles(Op::throw_unit_result_one_zocl),
    Handles(Op::throw_unit_inform),
    Handles(Op::unit_frame_buy_result_zocl),
    Handles(Op::unit_sell_result_zocl),
    Handles(Op::unit_part_tuning_result_zocl),
    Handles(Op::unit_frame_repair_result_zocl),
    Handles(Op::unit_bullet_fill_result_zocl),
    Handles(Op::unit_pack_fill_result_zocl),
    Handles(Op::unit_return_result_zocl),
    Handles(Op::unit_take_result_zocl),
    Handles(Op::unit_leave_result_zocl),
    Handles(Op::unit_alter_fee_inform_zocl),
    Handles(Op::unit_bullet_replace_result_zocl),
    Handles(Op::unit_booster_charge_inform),
    Handles(Op::unit_destroy_inform_zocl),
    Handles(Op::unit_force_return_inform_zocl),
};

}  // namespace

RecvRuleList Rules() {
    return Table;
}

}  // namespace zq::ZqUnitRules
