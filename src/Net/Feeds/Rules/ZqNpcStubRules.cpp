/*
 * Lists the receive rules for a mixed group of messages: economy and ore, rankings and elections,
 * guild rooms and battles, buddies, and chat or party invitations over a distance. Each row names
 * one op, and `Rules` hands out the whole table. Some ops sit here although their names suggest
 * another list, so look here too before adding a guild or dark hole rule elsewhere.
 */
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqNpcStubRules {
namespace {

// One question may have several answers, each with an op and a row of its own. The reserved guild
// battle schedule, for one, has three: a result, an unchanged result and no data. A new answer
// therefore needs its own row beside the others.
constexpr RecvRule Table[] = {
    Handles(Op::economy_history_inform_zocl),
    Handles(Op::economy_rate_inform_zocl),
    Handles(Op::ore_cutting_result_zocl),
    Handles(Op::ore_into_bag_result_zocl),
    Handles(Op::cutting_complete_result_zocl),
    Handles(Op::alter_pvp_point_zocl),
    Handles(Op::alter_pvp_cash),
    Handles(Op::alter_grade_inform),
    Handles(Op::alter_ranking_inform),
    Handles(Op::pvp_rank_list_result_nodata),
    Handles(Op::pvp_rank_list_result_data_zocl),
    Handles(Op::pvp_rank_list_version_up_zocl),
    Handles(Op::pt_result_fcandidacy_list),
    Handles(Op::pt_trans_votepaper_zocl),
    Handles(Op::pt_notify_vote_score_zocl),
    Handles(Op::pt_notify_final_decision),
    Handles(Op::pt_result_code_zocl),
    Handles(Op::guild_establish_fail_zocl),
    Handles(Op::guildroom_rent_result_zocl),
    Handles(Op::guildroom_enter_result_zocl),
    Handles(Op::guildroom_out_result_zocl),
    Handles(Op::guildroom_rented_inform_zocl),
    Handles(Op::total_guild_rank_result_zocl),
    Handles(Op::weekly_guild_rank_result_zocl),
    Handles(Op::weekly_guild_rank_result_no_data),
    Handles(Op::guild_battle_rank_list_result),
    Handles(Op::guild_battle_rank_list_no_data),
    Handles(Op::guild_battle_reserved_schedule_same_result_zocl),
    Handles(Op::guild_battle_reserved_schedule_no_data),
    Handles(Op::guild_battle_reserved_schedule_result_zocl),
    Handles(Op::guild_battle_current_battle_info_error),
    Handles(Op::guild_battle_current_battle_info_result),
    Handles(Op::darkhole_open_result_zocl),
    Handles(Op::darkhole_enter_result_zocl),
    Handles(Op::darkhole_channel_close_inform),
    Handles(Op::guild_join_apply_result_zocl),
    Handles(Op::guild_join_apply_reject_inform_zocl),
    Handles(Op::guild_query_info_result_zocl),
    Handles(Op::set_group_target_object_result_zocl),
    Handles(Op::release_group_target_object_request_zocl),
    Handles(Op::refesh_group_target_position),
    Handles(Op::buddy_download_result_zocl),
    Handles(Op::buddy_add_fail_zocl),
    Handles(Op::buddy_add_ask_zocl),
    Handles(Op::buddy_add_result),
    Handles(Op::buddy_login_inform),
    Handles(Op::buddy_off_reged_player_inform_zocl),
    Handles(Op::buddy_pos_inform_zocl),
    Handles(Op::buddy_del_result),
    Handles(Op::chat_multi_far_trans_zocl),
    Handles(Op::chat_multi_far_failure),
    Handles(Op::away_party_invitation_result_zocl),
    Handles(Op::away_party_join_invitation_question),
};

}  // namespace

RecvRuleList Rules() {
    // The table lives as long as the program, so the caller may keep the list.
    return Table;
}

}  // namespace zq::ZqNpcStubRules
