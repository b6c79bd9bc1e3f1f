/*
 * Collects the receive rules for two related groups of messages, those of the party and those of
 * the darkhole, and gives them out as one list through Rules. Nothing is parsed here: the table
 * tells which opcodes belong to the feature, and no entry adds a check of the body.
 */
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqPartyDungeonRules {
namespace {

// The array's size is deduced from its entries, so a message is added or dropped by its line alone
// and no count has to follow.
constexpr RecvRule Table[] = {
    Handles(Op::party_lock_result_zocl),
    Handles(Op::party_member_pos_upd),
    Handles(Op::party_member_effect_upd),
    Handles(Op::alter_party_loot_share_result_zocl),
    Handles(Op::take_loot_item_inform),
    Handles(Op::party_join_fail_level_inform),
    Handles(Op::party_mode_monsterkillexp_inform_zocl),
    Handles(Op::darkhole_new_member_inform_zocl),
    Handles(Op::darkhole_outof_member_inform_zocl),
    Handles(Op::darkhole_leader_change_inform_zocl),
    Handles(Op::darkhole_quest_info_inform),
    Handles(Op::darkhole_member_info_inform_zocl),
    Handles(Op::darkhole_job_count_inform_zocl),
    Handles(Op::darkhole_open_portal_by_react_inform_zocl),
    Handles(Op::darkhole_open_all_portal_by_result_inform_zocl),
    Handles(Op::darkhole_job_pass_inform),
    Handles(Op::darkhole_mission_pass_inform),
    Handles(Op::darkhole_mission_quest_inform),
    Handles(Op::darkhole_new_mission_inform),
    Handles(Op::darkhole_timeout_inform),
    Handles(Op::darkhole_mission_info_inform),
    Handles(Op::darkhole_real_msg_inform),
    Handles(Op::darkhole_real_add_time_inform_zocl),
    Handles(Op::darkhole_create),
    Handles(Op::darkhole_destroy),
    Handles(Op::darkhole_state_change),
    Handles(Op::darkhole_fixpositon),
    Handles(Op::darkhole_giveup_out_result_zocl),
    Handles(Op::darkhole_clear_out_result_zocl),
    Handles(Op::darkhole_ask_reenter_inform_zocl),
    Handles(Op::darkhole_answer_reenter_result_zocl),
    Handles(Op::darkhole_reward_message_inform),
};

}  // namespace

// Table has static storage, so what is returned here may refer to it for as long as the program
// runs.
RecvRuleList Rules() {
    return Table;
}

}  // namespace zq::ZqPartyDungeonRules
