/*
 * Lists the guild messages that the client accepts for the guild feature, one receive rule for
 * each op. The table covers joining and leaving, suggestions and votes, member changes and money,
 * and `Rules` hands it out as a whole. It does not hold every guild op:
 * `guild_join_apply_result_zocl`, `guild_query_info_result_zocl` and `guild_establish_fail_zocl`
 * stand in the table of `ZqNpcStubRules`.
 */
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqGuildRules {
namespace {

constexpr RecvRule Table[] = {
    Handles(Op::guild_applier_download_zocl),
    Handles(Op::guild_add_join_applier_inform),
    Handles(Op::guild_del_join_applier_inform),
    Handles(Op::guild_join_apply_cancel_result_zocl),
    Handles(Op::guild_join_accept_fail_zocl),
    Handles(Op::guild_join_accept_inform_zocl),
    Handles(Op::guild_self_leave_result_zocl),
    Handles(Op::guild_leave_inform),
    Handles(Op::guild_offer_suggest_result_zocl),
    Handles(Op::guild_cancel_suggest_result_zocl),
    Handles(Op::guild_cancel_suggest_inform_zocl),
    Handles(Op::guild_vote_process_inform),
    Handles(Op::guild_vote_result),
    Handles(Op::guild_vote_state),
    Handles(Op::guild_vote_stop_zocl),
    Handles(Op::guild_vote_complete),
    Handles(Op::guild_alter_member_state_inform_zocl),
    Handles(Op::guild_alter_member_grade_inform_zocl),
    Handles(Op::guild_push_money_result_zocl),
    Handles(Op::guild_io_money_inform),
    Handles(Op::guild_pop_money_fail_zocl),
    Handles(Op::guild_info_update_inform_zocl),
    Handles(Op::guild_money_io_download_zocl),
    Handles(Op::guild_disjoint_inform_zocl),
    Handles(Op::guild_member_buddy_download_zocl),
    Handles(Op::guild_member_login_inform),
    Handles(Op::guild_member_logoff_inform_zocl),
    Handles(Op::guild_member_pos_inform_zocl),
    Handles(Op::guild_force_leave_boradori),
};

}  // namespace

RecvRuleList Rules() {
    // The table has static storage, so a list that merely refers to it stays valid for the whole
    // run.
    return Table;
}

}  // namespace zq::ZqGuildRules
