/*
 * Decides which incoming messages the field feed accepts. All rules sit in one table, ordered so
 * that those for class changes come first, and Rules() returns either the whole table or only that
 * leading part, depending on Enabled(). The grouping is therefore more than tidiness: a rule's
 * position settles whether it still holds when the switch is off.
 */
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqFieldFeed {
namespace {

/// The first rules of the table, which hold whatever the switch says.
constexpr size_t ClassChangeRules = 7;

// The class change group must stay in front and match ClassChangeRules. A new rule for that group
// needs the constant raised with it, or the group's last rule would be lost while the switch is
// off. Rules of the other groups can be added behind it without touching the constant.
constexpr RecvRule Table[] = {
    // Class change
    Handles(Op::change_class_command_zocl),
    Handles(Op::select_class_result_zocl),
    Handles(Op::class_change_other),
    Handles(Op::reward_add_item_zocl),
    Handles(Op::init_class_result_zocl),
    Handles(Op::init_class_cost_result_zocl),
    Handles(Op::can_select_class_result),
    // Mining by hand
    Handles(Op::mine_start_result_zocl),
    Handles(Op::mine_cancle_result),
    Handles(Op::mine_complete_result_zocl),
    Handles(Op::mine_start_result_other),
    Handles(Op::mine_end_result_other),
    // Towers
    Handles(Op::tower_create),
    Handles(Op::tower_destroy),
    Handles(Op::tower_fixposition),
    Handles(Op::attack_tower_inform),
    Handles(Op::make_tower_result),
    Handles(Op::back_tower_result_zocl),
    Handles(Op::alter_tower_hp_zocl),
    Handles(Op::tower_complete_inform),
    Handles(Op::continue_tower_inform),
    // Traps
    Handles(Op::trap_create),
    Handles(Op::trap_destroy),
    Handles(Op::trap_fixposition),
    Handles(Op::trap_alter_transpar_inform),
    Handles(Op::attack_trap_inform),
    Handles(Op::make_trap_result),
    Handles(Op::made_trap_num_inform_zocl),
    Handles(Op::back_trap_result_zocl),
    Handles(Op::trap_complete_inform),
    // The personal miner
    Handles(Op::personal_amine_make_storage_zocl),
    Handles(Op::personal_automine_install_zocl),
    Handles(Op::personal_automine_uninstall_zocl),
    Handles(Op::personal_automine_selore_zocl),
    Handles(Op::personal_automine_battery_insert_zocl),
    Handles(Op::personal_automine_battery_extract_zocl),
    Handles(Op::personal_automine_delbattery_zocl),
    Handles(Op::personal_amine_mineore_zocl),
    Handles(Op::personal_automine_popore_zocl),
    Handles(Op::personal_automine_stop_zocl),
    Handles(Op::personal_amine_fixpos_zocl),
    Handles(Op::personal_automine_alter_dur),
    Handles(Op::personal_amine_errmsg_zocl),
    Handles(Op::personal_amine_infoui_open_zocl),
    Handles(Op::personal_automine_uninstall_circle),
    Handles(Op::personal_automine_attacked_zocl),
    Handles(Op::personal_automine_current_state_zocl),
    // The mining machine
    Handles(Op::pt_automine_info_zocl),
    Handles(Op::pt_automine_getoutore_zocl),
    Handles(Op::pt_automine_state_zocl),
    Handles(Op::pt_automine_result_zocl),
    Handles(Op::pt_automine_charge_money_db_update_fail_zocl),
};

}  // namespace

RecvRuleList Rules() {
    // The switch is read on each call, so a list taken earlier does not follow a later change.
    // When it is off, the seven rules up to can_select_class_result remain, and everything from
    // mine_start_result_zocl on is left out.
    return RecvRuleList(Table).first(Enabled() ? std::size(Table) : ClassChangeRules);
}

}  // namespace zq::ZqFieldFeed
