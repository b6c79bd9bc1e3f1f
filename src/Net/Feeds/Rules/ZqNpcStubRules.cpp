#include "Net/Feeds/Rules/FeatureRules.h"

namespace zq::ZqNpcStubRules {
namespace {

constexpr RecvRule Table[] = {
    Exact({12, 14}, "economy_history_inform", 72),
    Exact({12, 15}, "economy_rate_inform", 21),
    Range({14, 10}, "ore_cutting_result", 11, 776, CountedList<10, 11, 3>),
    Exact({14, 12}, "ore_into_bag_result", 3),
    Exact({14, 14}, "cutting_complete_result", 5),
    Exact({11, 10}, "alter_pvp_point", 8),
    Exact({11, 11}, "alter_pvp_cash", 9),
    Exact({11, 17}, "alter_grade_inform", 1),
    Exact({11, 18}, "alter_ranking_inform", 6),
    Exact({13, 19}, "pvp_rank_list_result_nodata", 3),
    Range({13, 20}, "pvp_rank_list_result_data", 5, 4005, CountedList16<3, 5, 1>),
    Exact({13, 24}, "pvp_rank_list_version_up", 1),
    Range({56, 2}, "pt_result_fcandidacy_list", 1, 11986, CountedList<0, 1, 47>),
    Range({56, 5}, "pt_trans_votepaper", 1, 9946, CountedList<0, 1, 39>),
    Range({56, 6}, "pt_notify_vote_score", 4, 4849, CountedList<3, 4, 19>),
    Exact({56, 7}, "pt_notify_final_decision", 85),
    Exact({56, 255}, "pt_result_code", 1),
    Exact({27, 2}, "guild_establish_fail", 1),
    Exact({27, 103}, "guildroom_rent_result", 3),
    Exact({27, 105}, "guildroom_enter_result", 15),
    Exact({27, 107}, "guildroom_out_result", 10),
    Exact({27, 110}, "guildroom_rented_inform", 1),
    Exact({13, 38}, "total_guild_rank_result", 403),
    Exact({13, 40}, "weekly_guild_rank_result", 260),
    Exact({13, 41}, "weekly_guild_rank_result_no_data", 5),
    Exact({27, 52}, "guild_battle_rank_list_result", 427),
    Exact({27, 90}, "guild_battle_rank_list_no_data", 5),
    Exact({27, 59}, "guild_battle_reserved_schedule_unchanged", 4),
    Exact({27, 60}, "guild_battle_reserved_schedule_no_data", 3),
    Exact({27, 61}, "guild_battle_reserved_schedule_result", 211),
    Exact({27, 63}, "guild_battle_current_battle_info_error", 1),
    Exact({27, 64}, "guild_battle_current_battle_info_result", 53),
    Exact({35, 202}, "darkhole_open_result", 7),
    Exact({35, 204}, "darkhole_enter_result", 12),
    Exact({35, 12}, "darkhole_channel_close_inform", 1),
    Exact({27, 7}, "guild_join_apply_result", 22),
    Exact({27, 12}, "guild_join_apply_reject_inform", 1),
    Exact({27, 34}, "guild_query_info_result", 43),
    Exact({13, 107}, "set_group_target_object_result", 20),
    Exact({13, 109}, "release_group_target_object", 1),
    Exact({13, 110}, "refesh_group_target_position", 19),
    Range({31, 4}, "buddy_download_result", 3, 10002, CountedList16<0, 2, 1>),
    Exact({31, 10}, "buddy_add_fail", 18),
    Exact({31, 11}, "buddy_add_ask", 23),
    Exact({31, 13}, "buddy_add_result", 29),
    Exact({31, 1}, "buddy_login_inform", 6),
    Exact({31, 2}, "buddy_logoff_inform", 4),
    Exact({31, 5}, "buddy_position_inform", 6),
    Exact({31, 16}, "buddy_del_result", 5),
    Range({2, 102}, "chat_multi_far_trans", 5, 502, CountedList16<0, 2, 1>),
    Exact({2, 103}, "chat_multi_far_failure", 18),
    Exact({16, 32}, "away_party_invitation_result", 1),
    Exact({16, 33}, "away_party_join_invitation_question", 23),
};

}  // namespace

RecvRuleList Rules() {
    return Table;
}

}  // namespace zq::ZqNpcStubRules
