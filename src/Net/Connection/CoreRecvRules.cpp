#include "Net/Connection/RuleLists.h"
#include "Net/Connection/ZqRecvRules.h"

namespace zq {
namespace {

/// The whole answer, or an error code alone.
template <size_t WholeSize>
bool WholeOrRefusal(ByteView body) {
    return body.size() == WholeSize || (body.size() == 1 && body[0] != 0);
}

/// The world list may be padded behind its data.
bool HoldsWorldData(ByteView body) {
    constexpr size_t Head = 3;
    const size_t dataSize = body[1] | body[2] << 8;
    return body.size() >= Head + dataSize;
}

bool IsTrunkDownload(ByteView body) {
    return body.size() == 1 || CountedList<17, 19, 20>(body);
}

bool IsDailyState(ByteView body) {
    return (HasVersion<3>(body) && body.size() == 124) || (HasVersion<2>(body) && body.size() == 85);
}

bool NamesExistingPart(ByteView body) {
    const uint8_t part = body[9];
    const uint8_t partCount = body[10];
    return part < partCount;
}

constexpr RecvRule Rules[] = {
    // Character lobby
    Exact({1, 2}, "enter_world_result", 2),
    Range({1, 7}, "moveout_user_result", 1, 11),
    Range({1, 9}, "reged_char_result", 2, 209, CountedList<1, 2, 69, 3>),
    Exact({1, 11}, "add_char_result", 2),
    Exact({1, 13}, "del_char_result", 2),
    Exact({1, 15}, "sel_char_result", 6),
    Exact({1, 16}, "server_notify_inform_zone", 6),

    // Chat
    Exact({2, 4}, "chat_far_failure", 1),
    Range({2, 10}, "chat_message_receipt", 26, 281, CountedList<24, 26, 1>),
    Range({2, 11}, "announ_message_receipt", 25, 280, CountedList<23, 25, 1>),

    // Downloads and object life cycle
    Exact({3, 2}, "new_pos_start_result", 1),
    Exact({3, 4}, "base_download_result", 237),
    Range({3, 6}, "inven_download_result", 3, 1703, CountedList<2, 3, 17, 100>),
    Range({3, 8}, "cum_download_result", 322, 402, CountedList<321, 322, 2, 40>),
    Range({3, 10}, "force_download_result", 2, 970, CountedList<1, 2, 11, 88>),
    Range({3, 12}, "quest_download_result", 1, 212),
    Range({3, 14}, "unit_download_result", 1, 253),
    Range({3, 15}, "animus_download_result", 1, 57),
    Exact({3, 16}, "monster_create", 17),
    Exact({3, 20}, "itembox_create", 25),
    Exact({3, 22}, "player_destroy", 7),
    Exact({3, 23}, "player_die", 6),
    Range({3, 24}, "monster_destroy", 7, 202, LengthIsOneOf<7, 202>),
    Exact({3, 28}, "itembox_destroy", 2),
    Range({3, 31}, "other_shape_all", 61, 67, LengthIsOneOf<61, 67>),
    Range({3, 32}, "other_shape_part", 35, 41, LengthIsOneOf<35, 41>),
    Exact({3, 33}, "other_shape_failure", 3),
    Exact({3, 34}, "other_shape_change", 12),
    Exact({3, 36}, "other_new_view", 27),
    Exact({3, 38}, "player_revival", 17),
    Exact({3, 39}, "other_map_out", 6),
    Exact({3, 40}, "player_resurrect", 8),
    Exact({3, 42}, "exit_world_result", 1),
    Exact({3, 43}, "stat_inform", 6),
    Exact({3, 44}, "fcitem_inform", 6),
    Exact({3, 45}, "linkboard_download_result", 157),
    Exact({3, 48}, "player_resurrect_inform", 4),
    Range({3, 50}, "macro_result", 0, 8192),
    Range({3, 55}, "automine_download", 1, 202),
    Exact({3, 56}, "sf_delay_download_result", 130),

    // Movement
    Exact({4, 3}, "move_error", 13),
    Exact({4, 4}, "player_move", 17),
    Exact({4, 5}, "monster_move", 14),
    Exact({4, 9}, "player_fixposition", 26),
    Exact({4, 10}, "object_real_fixposition", 8),
    Exact({4, 11}, "monster_fixposition", 19),
    Exact({4, 15}, "itembox_fixposition", 18),
    Exact({4, 20}, "player_stop", 10),
    Exact({4, 21}, "player_real_move", 33),
    Exact({4, 22}, "monster_real_move", 22),
    Exact({4, 25}, "state_inform", 12),
    Exact({4, 27}, "goto_base_portal_result", 8),
    Exact({4, 30}, "break_stop", 11),

    // Attacks
    Exact({5, 6}, "attack_error_result", 1),
    Range({5, 7}, "attack_gen_result", 10, 330, CountedList<9, 10, 10, 32>),
    Range({5, 8}, "attack_skill_result", 17, 337, CountedList<16, 17, 10, 32>),
    Range({5, 9}, "attack_force_result", 15, 335, CountedList<14, 15, 10, 32>),
    Exact({5, 21}, "alter_weapon_bullet_inform", 4),
    Range({5, 151}, "attack_keeper_inform", 6, 326, CountedList<5, 6, 10, 32>),

    // Items
    Exact({7, 1}, "itembox_state_change", 7),
    Range({7, 3}, "itembox_take_new_result", 1, 19, WholeOrRefusal<19>),
    Range({7, 4}, "itembox_take_add_result", 1, 4, WholeOrRefusal<4>),
    Exact({7, 6}, "throw_storage_result", 1),
    Exact({7, 8}, "use_potion_result", 10),
    Exact({7, 10}, "equip_part_result", 1),
    Exact({7, 14}, "off_part_result", 1),
    Exact({7, 16}, "make_item_result", 1),
    Exact({7, 18}, "upgrade_item_result", 1),
    Exact({7, 20}, "downgrade_item_result", 1),
    Exact({7, 23}, "delete_storage_inform", 3),
    Exact({7, 25}, "alter_dur_inform", 7),
    Exact({7, 108}, "use_potion_result_other", 23),

    // Portals and regions
    Exact({8, 2}, "move_portal_result", 16),
    Exact({8, 5}, "map_env_code_inform", 9),

    // Points, levels and classes
    Exact({11, 1}, "level_up", 5),
    Exact({11, 2}, "recover", 8),
    Exact({11, 3}, "max_hfsp", 6),
    Exact({11, 4}, "exp_alter", 2),
    Exact({11, 12}, "alter_sp_inform", 2),
    Exact({11, 14}, "alter_hp_inform", 2),
    Exact({11, 19}, "alter_money_inform", 9),
    Exact({11, 20}, "alter_tol_inform", 8),
    Exact({11, 151}, "monster_change_state", 6),
    Exact({11, 152}, "monster_change_rotate", 5),
    Exact({11, 153}, "monster_change_target", 8),
    Exact({11, 154}, "monster_emotion", 9),

    // Stores and economy
    Range({12, 2}, "buy_store_success", 18, 218, CountedList<17, 18, 2, 100>),
    Exact({12, 3}, "buy_store_failure", 9),
    Exact({12, 5}, "sell_store_result", 19),
    Range({12, 9}, "store_list_result", 1, 1401, CountedList<0, 1, 14, 100>),
    Range({12, 18}, "limit_item_num_info", 3, 99, CountedList<2, 3, 6, 16>),

    // Targets, options and rankings
    Exact({13, 3}, "force_inven_change_result", 1),
    Exact({13, 23}, "gesture_inform", 5),
    Exact({13, 27}, "set_target_object_result", 11),
    Exact({13, 29}, "target_object_hp_inform", 8),
    Exact({13, 101}, "notify_race_leader_s_owner_u_taxrate", 222),
    Exact({13, 123}, "notify_race_boss_winrate", 10),

    // Party
    Exact({16, 2}, "party_join_invitation_question", 6),
    Exact({16, 5}, "party_join_application_question", 6),
    Range({16, 7}, "party_join_joiner_result", 2, 186, CountedList<1, 2, 23, 8>),
    Exact({16, 8}, "party_join_member_result", 24),
    Exact({16, 10}, "party_leave_self_result", 5),
    Exact({16, 12}, "party_leave_compulsion_result", 4),
    Exact({16, 14}, "party_disjoint_result", 1),
    Exact({16, 16}, "party_succession_result", 4),
    Range({16, 19}, "party_member_info_upd", 17, 65, CountedList<16, 17, 3, 16>),
    Exact({16, 20}, "party_member_hp_upd", 6),
    Exact({16, 21}, "party_member_fp_upd", 6),
    Exact({16, 22}, "party_member_sp_upd", 6),
    Exact({16, 23}, "party_member_lv_upd", 5),

    // Skills, forces and effects
    Exact({17, 2}, "force_result_one", 6),
    Exact({17, 3}, "force_result_other", 18),
    Exact({17, 5}, "skill_result_one", 2),
    Exact({17, 6}, "skill_result_other", 18),
    Range({17, 8}, "class_skill_result_one", 1, 2),
    Exact({17, 9}, "class_skill_result_other", 18),
    Exact({17, 10}, "effect_add_inform", 5),
    Exact({17, 11}, "effect_remove_inform", 6),
    Exact({17, 12}, "set_fp_inform", 2),
    Exact({17, 13}, "set_hp_inform", 2),
    Exact({17, 14}, "set_sp_inform", 2),
    Exact({17, 15}, "insert_item_inform", 14),
    Exact({17, 16}, "stun_inform", 7),
    Range({17, 17}, "last_effect_change_inform", 1, 7, LengthIsOneOf<1, 7>),
    Range({17, 24}, "alter_cont_effect_time", 1, 33, CountedList<0, 1, 4, 8>),
    Exact({17, 25}, "effect_start_inform", 5),
    Exact({17, 36}, "race_buff_set_inform", 7),
    Exact({17, 37}, "race_buff_release_inform", 0),

    // Trade
    Exact({18, 2}, "d_trade_ask_result", 1),
    Exact({18, 3}, "d_trade_ask_inform", 6),
    Exact({18, 5}, "d_trade_answer_result", 1),
    Exact({18, 6}, "d_trade_start_inform", 30),
    Exact({18, 8}, "d_trade_cancle_result", 1),
    Exact({18, 9}, "d_trade_cancle_inform", 1),
    Exact({18, 11}, "d_trade_lock_result", 1),
    Exact({18, 12}, "d_trade_lock_inform", 1),
    Exact({18, 14}, "d_trade_add_result", 1),
    Exact({18, 15}, "d_trade_add_inform", 14),
    Exact({18, 17}, "d_trade_del_result", 1),
    Exact({18, 18}, "d_trade_del_inform", 2),
    Exact({18, 20}, "d_trade_bet_result", 1),
    Exact({18, 21}, "d_trade_bet_inform", 5),
    Exact({18, 23}, "d_trade_ok_result", 1),
    Exact({18, 24}, "d_trade_ok_inform", 1),
    Exact({18, 25}, "d_trade_accomplish_inform", 11),
    Exact({18, 26}, "d_trade_close_inform", 1),

    // Corrections
    Exact({20, 3}, "adjust_amount_inform", 7),

    // Login server
    Exact({21, 2}, "join_account_result", 1),
    Exact({21, 4}, "login_account_result", 10),
    Range({21, 6}, "world_list_result", 3, 4098, HoldsWorldData),
    Exact({21, 8}, "select_world_result", 47),
    Exact({21, 10}, "push_close_result", 1),
    Exact({21, 11}, "server_notify_inform", 2),
    Exact({21, 13}, "crypty_key_inform", 3),
    Range({21, 66}, "world_user_inform", 1, 81),
    Range({21, 67}, "free_server_inform", 1, 41),

    // Guild
    Range({27, 3}, "guild_member_download", 50, 10050, CountedList16<48, 50, 1>),

    // Trunk
    Exact({34, 2}, "trunk_est_result", 5),
    Range({34, 4}, "trunk_download_result", 1, 2019, IsTrunkDownload),
    Exact({34, 6}, "trunk_change_passwd_result", 1),
    Exact({34, 8}, "trunk_extend_result", 10),
    Exact({34, 11}, "trunk_res_division_result", 9),
    Exact({34, 13}, "trunk_potionsocket_division_result", 9),
    Exact({34, 17}, "trunk_io_result", 10),
    Exact({34, 19}, "trunk_io_money_result", 29),
    Exact({34, 21}, "trunk_pw_hint_index_result", 2),
    Exact({34, 23}, "trunk_hint_answer_result", 14),
    Exact({34, 25}, "trunk_create_cost_is_free_result", 1),

    // Server extensions
    Exact({90, 1}, "voice_info", 30),
    Exact({90, 2}, "item_limits", 3),
    Exact({90, 3}, "server_features", 5),
    Exact({90, 5}, "points_ext", 25),
    Exact({90, 6}, "premium_info", 27),
    Exact({90, 7}, "trunk_pages", 4),
    Exact({90, 9}, "auto_loot_state", 4),
    Exact({90, 13}, "autofarm_state", 26),
    Range({90, 14}, "autofarm_zones", 6, 3398, CountedList<1, 6, 106, 32>),
    Range({90, 15}, "autofarm_engaged", 2, 338, CountedList<1, 2, 7, 48>),
    Exact({90, 16}, "autofarm_refused", 9),
    Exact({90, 23}, "training_state", 32),
    Range({90, 24}, "training_dummies", 6, 870, CountedList<1, 6, 27, 32>),
    Exact({90, 25}, "training_removed", 5),
    Range({90, 31}, "daily_state", 85, 124, IsDailyState),
    Range({90, 35}, "pass_state", 156, 156, HasVersion<1>),
    Range({90, 36}, "pass_rewards", 12, 532, AllOf<HasVersion<1>, CountedList<11, 12, 13, 40>, NamesExistingPart>),
    Range({90, 38}, "chain_state", 334, 334, HasVersion<1>),
    Range({90, 41}, "streamer_list", 3, 403, AllOf<HasVersion<1>, CountedList<2, 3, 4, 100>>),
    Range({90, 42}, "badge_list", 3, 1003, AllOf<HasVersion<1>, CountedList16<1, 3, 5, 200>>),
    Exact({90, 48}, "mutant_state", 25),
    Exact({90, 49}, "mutant_debuff", 10),

    // Read by the controller's features, which judge the length themselves: any body the server could send
    Range({3, 18}, "animus_create", 0, ZqRecvRules::MaxUnknownBody),
    Range({3, 26}, "animus_destroy", 0, ZqRecvRules::MaxUnknownBody),
    Range({4, 7}, "animus_move", 0, ZqRecvRules::MaxUnknownBody),
    Range({4, 12}, "merchant_position", 0, ZqRecvRules::MaxUnknownBody),
    Range({4, 13}, "animus_fix_position", 0, ZqRecvRules::MaxUnknownBody),
    Range({4, 24}, "animus_real_move", 0, ZqRecvRules::MaxUnknownBody),
    Range({4, 29}, "recall_result", 0, ZqRecvRules::MaxUnknownBody),
    Range({22, 12}, "animus_level_up", 0, ZqRecvRules::MaxUnknownBody),
    Range({27, 39}, "player_guild", 0, ZqRecvRules::MaxUnknownBody),

    // Connection layer
    Range({101, 1}, "keep_alive", 0, 16),

    // Speed check
    Exact({102, 2}, "speedhack_challenge", 16),
};

}  // namespace

RecvRuleList CoreRecvRules() {
    return Rules;
}

}  // namespace zq
