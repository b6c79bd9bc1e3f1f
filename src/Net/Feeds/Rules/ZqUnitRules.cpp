#include "Net/Feeds/Rules/FeatureRules.h"

namespace zq::ZqUnitRules {
namespace {

constexpr RecvRule Table[] = {
    Exact({3, 21}, "unit_create", 25),
    Exact({4, 16}, "unit_fixpositon", 23),
    Exact({3, 29}, "unit_destroy", 7),
    Exact({3, 35}, "unit_take_inform", 19),
    // The count byte at 10 says how many 10-byte targets follow; the unit topic checks the sum.
    Range({5, 10}, "attack_unit_result", 11, 11 + 10 * 32),
    Exact({5, 22}, "unit_bullet_inform", 3),
    Exact({5, 23}, "unit_hp_inform", 5),
    Range({17, 103}, "throw_unit_result", 1, 64),
    Range({17, 104}, "throw_unit_inform", 1, 64),
    Exact({23, 2}, "unit_frame_buy_result", 22),
    Exact({23, 4}, "unit_sell_result", 24),
    Range({23, 6}, "unit_part_tuning_result", 32, 64),
    Exact({23, 8}, "unit_frame_repair_result", 14),
    Exact({23, 10}, "unit_bullet_fill_result", 20),
    Range({23, 12}, "unit_pack_fill_result", 19, 64),
    Exact({23, 16}, "unit_return_result", 9),
    Exact({23, 18}, "unit_take_result", 1),
    Exact({23, 20}, "unit_leave_result", 1),
    Exact({23, 21}, "unit_alter_fee_inform", 5),
    Exact({23, 24}, "unit_booster_result", 1),
    Exact({23, 25}, "unit_booster_charge_inform", 3),
    Exact({23, 26}, "unit_destroy_inform", 1),
    Exact({23, 27}, "unit_keeping_inform", 5),
};

}  // namespace

RecvRuleList Rules() {
    return Table;
}

}  // namespace zq::ZqUnitRules
