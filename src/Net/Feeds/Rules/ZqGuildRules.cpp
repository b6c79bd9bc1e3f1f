#include "Net/Feeds/Rules/FeatureRules.h"

namespace zq::ZqGuildRules {
namespace {

constexpr RecvRule Table[] = {
    Range({27, 4}, "guild_applier_download", 3, 10002, CountedList16<0, 2, 1>),
    Exact({27, 8}, "guild_add_join_applier_inform", 30),
    Exact({27, 9}, "guild_del_join_applier_inform", 5),
    Exact({27, 11}, "guild_join_apply_cancel_result", 1),
    Exact({27, 14}, "guild_join_accept_fail", 5),
    Exact({27, 15}, "guild_join_accept_inform", 32),
    Exact({27, 17}, "guild_self_leave_result", 1),
    Exact({27, 18}, "guild_leave_inform", 6),
    Exact({27, 20}, "guild_offer_suggest_result", 1),
    Exact({27, 22}, "guild_cancel_suggest_result", 1),
    Exact({27, 23}, "guild_cancel_suggest_inform", 4),
    Range({27, 24}, "guild_vote_process_inform", 51, 116, CountedList<50, 51, 1, 64>),
    Exact({27, 26}, "guild_vote_result", 5),
    Exact({27, 27}, "guild_vote_state", 8),
    Exact({27, 28}, "guild_vote_stop", 4),
    Exact({27, 29}, "guild_vote_complete", 7),
    Range({27, 31}, "guild_alter_member_state_inform", 1, 451, CountedList<0, 1, 9, 50>),
    Range({27, 32}, "guild_alter_member_grade_inform", 1, 301, CountedList<0, 1, 6, 50>),
    Exact({27, 36}, "guild_push_money_result", 9),
    Exact({27, 37}, "guild_io_money_inform", 42),
    Exact({27, 38}, "guild_pop_money_fail", 4),
    Exact({27, 40}, "guild_info_update_inform", 25),
    Range({27, 41}, "guild_money_io_download", 3, 10002, CountedList16<0, 2, 1>),
    Exact({27, 42}, "guild_disjoint_inform", 4),
    Range({27, 43}, "guild_member_buddy_download", 3, 902, AllOf<CountedList<2, 3, 7, 50>, CountedList16<0, 2, 1>>),
    Exact({27, 44}, "guild_member_login_inform", 7),
    Exact({27, 45}, "guild_member_logoff_inform", 4),
    Exact({27, 46}, "guild_member_pos_inform", 7),
    Exact({27, 121}, "guild_force_leave_boradori", 1),
};

}  // namespace

RecvRuleList Rules() {
    return Table;
}

}  // namespace zq::ZqGuildRules
