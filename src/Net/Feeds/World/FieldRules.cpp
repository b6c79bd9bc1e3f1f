#include "Net/Feeds/World/ZqFieldFeed.h"

namespace zq::ZqFieldFeed {
namespace {

bool HoldsWholeMachineSlots(ByteView body) {
    constexpr size_t HeadSize = 17;
    constexpr size_t SlotSize = 12;
    return (body.size() - HeadSize) % SlotSize == 0;
}

/// The first rules of the table, which hold whatever the switch says.
constexpr size_t ClassChangeRules = 7;

constexpr RecvRule Table[] = {
    // Class change
    Exact({11, 5}, "change_class_command", 2),
    Exact({11, 7}, "select_class_result", 1),
    Exact({11, 8}, "class_change_other", 6),
    Exact({11, 9}, "reward_add_item", 14),
    Exact({11, 25}, "init_class_result", 1),
    Exact({11, 27}, "init_class_cost_result", 4),
    Exact({11, 29}, "can_select_class_result", 2),
    // Mining by hand
    Exact({14, 2}, "mine_start_result", 1),
    Exact({14, 4}, "mine_cancle_result", 1),
    Exact({14, 6}, "mine_complete_result", 9),
    Exact({14, 7}, "mine_start_result_other", 6),
    Exact({14, 8}, "mine_end_result_other", 6),
    // Towers
    Exact({3, 19}, "tower_create", 18),
    Exact({3, 27}, "tower_destroy", 11),
    Exact({4, 14}, "tower_fixposition", 20),
    Exact({5, 15}, "attack_tower_inform", 13),
    Exact({17, 19}, "make_tower_result", 7),
    Exact({17, 21}, "back_tower_result", 5),
    Exact({17, 22}, "alter_tower_hp", 4),
    Exact({17, 23}, "tower_complete_inform", 8),
    Exact({17, 30}, "continue_tower_inform", 10),
    // Traps
    Exact({3, 213}, "trap_create", 19),
    Exact({3, 208}, "trap_destroy", 5),
    Exact({4, 168}, "trap_fixposition", 22),
    Exact({4, 35}, "trap_alter_transpar_inform", 5),
    Range({5, 152}, "attack_trap_inform", 6, 326, CountedList<5, 6, 10, 32>),
    Exact({17, 28}, "make_trap_result", 7),
    Exact({17, 29}, "made_trap_num_inform", 1),
    Exact({17, 39}, "back_trap_result", 1),
    Exact({17, 231}, "trap_complete_inform", 4),
    // The personal miner
    Exact({14, 43}, "personal_amine_make_storage", 8),
    Exact({14, 45}, "personal_automine_install", 27),
    Range({14, 47}, "personal_automine_uninstall", 12, 24, CountedList<11, 12, 6, 2>),
    Exact({14, 49}, "personal_automine_selore", 5),
    Exact({14, 51}, "personal_automine_battery_insert", 10),
    Exact({14, 53}, "personal_automine_battery_extract", 11),
    Exact({14, 54}, "personal_automine_delbattery", 5),
    Range({14, 55}, "personal_amine_mineore", 10, 330, CountedList<9, 10, 8, 40>),
    Exact({14, 57}, "personal_automine_popore", 3),
    Exact({14, 58}, "personal_automine_stop", 11),
    Exact({14, 59}, "personal_amine_fixpos", 27),
    Exact({14, 60}, "personal_automine_alter_dur", 6),
    Exact({14, 62}, "personal_amine_errmsg", 1),
    Exact({14, 64}, "personal_amine_infoui_open", 12),
    Exact({14, 65}, "personal_automine_uninstall_circle", 5),
    Exact({14, 66}, "personal_automine_attacked", 2),
    Exact({14, 67}, "personal_automine_current_state", 7),
    // The mining machine
    Range({14, 16}, "pt_automine_info", 17, 977, HoldsWholeMachineSlots),
    Exact({14, 22}, "pt_automine_getoutore", 3),
    Exact({14, 25}, "pt_automine_state", 10),
    Exact({14, 27}, "pt_automine_result", 2),
    Exact({14, 28}, "pt_automine_charge_money_db_update_fail", 4),
};

}  // namespace

RecvRuleList Rules() {
    return RecvRuleList(Table).first(Enabled() ? std::size(Table) : ClassChangeRules);
}

}  // namespace zq::ZqFieldFeed
