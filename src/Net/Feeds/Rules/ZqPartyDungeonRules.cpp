#include "Net/Feeds/Rules/FeatureRules.h"

namespace zq::ZqPartyDungeonRules {
namespace {

constexpr RecvRule Table[] = {
    Exact({16, 18}, "party_lock_result", 1),
    Exact({16, 24}, "party_member_pos_upd", 9),
    Exact({16, 26}, "party_member_effect_upd", 8),
    Exact({16, 29}, "alter_party_loot_share_result", 1),
    Exact({16, 30}, "take_loot_item_inform", 8),
    Exact({16, 66}, "party_join_fail_level_inform", 1),
    Exact({11, 30}, "party_mode_monsterkillexp_inform", 4),
    Exact({35, 1}, "darkhole_new_member_inform", 22),
    Exact({35, 2}, "darkhole_outof_member_inform", 5),
    Exact({35, 3}, "darkhole_leader_change_inform", 4),
    Exact({35, 4}, "darkhole_quest_info_inform", 41),
    Range({35, 5}, "darkhole_member_info_inform", 6, 678, CountedList16<4, 6, 21, 32>),
    Exact({35, 6}, "darkhole_job_count_inform", 3),
    Exact({35, 7}, "darkhole_open_portal_by_react_inform", 2),
    Range({35, 8}, "darkhole_open_all_portal_by_result_inform", 1, 129, CountedList<0, 1, 1>),
    Exact({35, 9}, "darkhole_job_pass_inform", 1),
    Exact({35, 10}, "darkhole_mission_pass_inform", 17),
    Exact({35, 11}, "darkhole_mission_quest_inform", 1),
    Range({35, 13}, "darkhole_new_mission_inform", 23, 3095, CountedList<22, 23, 24, 128>),
    Exact({35, 16}, "darkhole_timeout_inform", 1),
    Range({35, 17}, "darkhole_mission_info_inform", 27, 3483, CountedList<26, 27, 27, 128>),
    Exact({35, 18}, "darkhole_real_msg_inform", 17),
    Exact({35, 19}, "darkhole_real_add_time_inform", 25),
    Exact({35, 101}, "darkhole_create", 36),
    Exact({35, 102}, "darkhole_destroy", 6),
    Exact({35, 103}, "darkhole_state_change", 7),
    Exact({35, 104}, "darkhole_fixpositon", 36),
    Exact({35, 206}, "darkhole_giveup_out_result", 9),
    Exact({35, 208}, "darkhole_clear_out_result", 9),
    Exact({35, 209}, "darkhole_ask_reenter_inform", 6),
    Exact({35, 211}, "darkhole_answer_reenter_result", 1),
    Exact({35, 212}, "darkhole_reward_message_inform", 11),
};

}  // namespace

RecvRuleList Rules() {
    return Table;
}

}  // namespace zq::ZqPartyDungeonRules
