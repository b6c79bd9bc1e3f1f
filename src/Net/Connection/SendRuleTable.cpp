#include <algorithm>

#include "Net/Connection/ZqSendRules.h"

namespace zq {
namespace {

constexpr SendRule Fixed(ZqOp op, std::string_view name, size_t length) {
    return {.Op = op, .Name = name, .Length = length};
}

constexpr SendRule Variable(ZqOp op, std::string_view name) {
    return {.Op = op, .Name = name};
}

constexpr SendRule Entries(ZqOp op, std::string_view name, SendRule::EntryList list) {
    return {.Op = op, .Name = name, .List = list};
}

constexpr SendRule SizedText(ZqOp op, std::string_view name, size_t sizeOffset) {
    return {.Op = op, .Name = name, .TextSizeOffset = sizeOffset};
}

// Where a length differs from the record's size in the catalogue, the server expects the one given here.
constexpr SendRule Rules[] = {
    // Character lobby
    Fixed({1, 1}, "_enter_world_request_zone", 58),
    Fixed({1, 6}, "_moveout_user_request_zone", 1),
    Fixed({1, 8}, "_reged_char_request_zone", 0),
    Fixed({1, 10}, "_add_char_request_zone", 28),
    Fixed({1, 12}, "_del_char_request_zone", 1),
    Fixed({1, 14}, "_sel_char_request_zone", 1),
    Fixed({1, 17}, "_tutorial_process_report_clzo", 1),
    Fixed({1, 22}, "_alive_char_request_clzo", 23),
    Fixed({1, 26}, "_notify_local_time_request_clzo", 0),

    // Chat
    SizedText({2, 1}, "_chat_operator_request_clzo", 1),
    SizedText({2, 2}, "_chat_circle_request_clzo", 0),
    SizedText({2, 3}, "_chat_far_request_clzo", 17),
    SizedText({2, 5}, "_chat_party_request_clzo", 0),
    SizedText({2, 6}, "_chat_race_request_clzo", 0),
    SizedText({2, 7}, "_chat_cheat_request_clzo", 0),
    SizedText({2, 9}, "_chat_mgr_whisper_request_clzo", 0),
    Fixed({2, 10}, "_chat_map_recv_yesorno_clzo", 1),
    SizedText({2, 11}, "_chat_map_request_clzo", 0),
    Variable({2, 12}, "_chat_raceboss_request_clzo"),
    Variable({2, 13}, "_chat_guild_est_sen_request_clzo"),
    Variable({2, 14}, "_chat_race_boss_request_clzo"),
    SizedText({2, 16}, "_chat_all_request_clzo", 0),
    Variable({2, 17}, "_chat_greeting_gm_clzo"),
    Variable({2, 18}, "_chat_greeting_gm_clzo"),
    Variable({2, 19}, "_chat_greeting_gm_clzo"),
    SizedText({2, 20}, "_chat_trade_clzo", 0),
    SizedText({2, 99}, "_chat_guild_request_clzo", 0),
    Variable({2, 101}, "~chat_multi_far"),
    SizedText({2, 104}, "_send_patriarch_shout_clzo", 0),
    SizedText({2, 105}, "_chat_gmnotice_clzo", 0),

    // Downloads and object life cycle
    Fixed({3, 1}, "_new_pos_start_request_clzo", 1),
    Fixed({3, 3}, "_base_download_request_clzo", 0),
    Fixed({3, 5}, "_inven_download_request_clzo", 0),
    Fixed({3, 7}, "_cum_download_request_clzo", 0),
    Fixed({3, 9}, "_force_download_request_clzo", 0),
    Fixed({3, 11}, "_quest_download_request_clzo", 0),
    Fixed({3, 13}, "_special_download_request_clzo", 0),
    Fixed({3, 30}, "_other_shape_request_clzo", 3),
    Fixed({3, 37}, "_player_revival_request_clzo", 0),
    Fixed({3, 41}, "_exit_world_request_clzo", 0),
    Fixed({3, 46}, "_linkboard_download_request_clzo", 0),
    Fixed({3, 49}, "_macro_request_clzo", 1),
    Fixed({3, 54}, "~amp_download", 0),

    // Movement
    Fixed({4, 1}, "_move_request_clzo", 22),
    Fixed({4, 2}, "_real_movpos_request_clzo", 16),
    Fixed({4, 19}, "_player_stop_clzo", 16),
    Fixed({4, 26}, "_goto_baseportal_request_clzo", 2),
    Fixed({4, 28}, "_goto_avator_request_clzo", 17),
    Fixed({4, 31}, "_move_type_change_request_clzo", 1),
    Fixed({4, 32}, "~move_info_requeset", 4),
    Fixed({4, 33}, "~player_info", 4),
    Fixed({4, 39}, "", 1),

    // Attacks
    Fixed({5, 1}, "_attack_gen_request_clzo", 10),
    Fixed({5, 2}, "_attack_skill_request_clzo", 22),
    Fixed({5, 3}, "_attack_force_request_clzo", 19),
    Fixed({5, 4}, "_attack_unit_request_clzo", 8),
    Fixed({5, 5}, "_attack_test_request_clzo", 9),
    Fixed({5, 55}, "_attack_siege_request_clzo", 14),

    // Items
    Fixed({7, 2}, "_itembox_take_request_clzo", 4),
    Fixed({7, 5}, "~throw_storage", 4),
    Fixed({7, 7}, "_use_potion_request_clzo", 11),
    Fixed({7, 9}, "_equip_part_request_clzo", 4),
    Fixed({7, 11}, "_embellish_request_clzo", 6),
    Fixed({7, 13}, "_off_part_request_clzo", 4),
    Variable({7, 15}, "_make_item_request_clzo"),
    Entries({7, 17}, "_upgrade_item_request_clzo", {.Head = 13, .Size = 4, .Least = 0, .Most = 4}),
    Fixed({7, 19}, "_downgrade_item_request_clzo", 12),
    Fixed({7, 21}, "_add_bag_request_clzo", 2),
    Fixed({7, 26}, "_use_recover_lossexp_item_request_clzo", 2),
    Fixed({7, 28}, "_combine_item_request_clzo", 405),
    Fixed({7, 30}, "_exchange_item_request_clzo", 4),
    Fixed({7, 32}, "~combine_ex_item", 25),
    Fixed({7, 35}, "~combine_ex_item_accept", 30),
    Fixed({7, 37}, "~use_fire_cracker_item", 4),
    Fixed({7, 45}, "~set_item_check", 7),
    Fixed({7, 49}, "~use_radar_item", 10),
    Fixed({7, 51}, "~radar_char_list", 10),
    Fixed({7, 59}, "~npclink_check_item", 4),

    // Portals and regions
    Fixed({8, 1}, "_move_potal_request_clzo", 7),
    Fixed({8, 3}, "_regist_bind_request_clzo", 2),
    Fixed({8, 9}, "_enter_return_gate_request_clzo", 2),

    // Points, levels and classes
    Fixed({11, 6}, "_select_class_request_clzo", 3),
    Fixed({11, 24}, "_init_class_request_clzo", 1),
    Fixed({11, 26}, "_init_class_cost_request_clzo", 1),
    Fixed({11, 28}, "_can_select_class_request_clzo", 1),

    // Stores and economy
    Variable({12, 1}, "_buy_store_request_clzo"),
    Variable({12, 4}, "~sell_store"),
    Fixed({12, 8}, "~store_list", 0),
    Fixed({12, 10}, "_exchange_rizazi_for_gold_request_clzo", 4),
    Fixed({12, 11}, "_exchange_gold_for_rizazi_request_clzo", 4),
    Fixed({12, 12}, "_exchange_gold_for_pvp_request_clzo", 4),
    Fixed({12, 17}, "~limit_item_num", 2),

    // Targets, options and rankings
    Fixed({13, 2}, "_force_inven_change_request_clzo", 6),
    Fixed({13, 4}, "_animus_inven_change_request_clzo", 6),
    Fixed({13, 6}, "_res_separation_request_clzo", 3),
    Fixed({13, 8}, "_res_division_request_clzo", 5),
    Fixed({13, 12}, "_potionsocket_separation_request_clzo", 3),
    Fixed({13, 14}, "_potionsocket_division_request_clzo", 5),
    Variable({13, 16}, "_alter_item_slot_request_clzo"),
    Variable({13, 17}, "_alter_link_slot_request_clzo"),
    Fixed({13, 18}, "_pvp_rank_list_request_clzo", 3),
    Fixed({13, 21}, "_mode_change_request_clzo", 2),
    Fixed({13, 22}, "_gesture_request_clzo", 1),
    Fixed({13, 25}, "_alter_window_info_request_clzo", 56),
    Fixed({13, 26}, "_set_target_object_request_clzo", 12),
    Fixed({13, 28}, "_release_target_object_request_clzo", 1),
    Fixed({13, 30}, "_party_req_block_report_clzo", 1),
    Fixed({13, 31}, "_whisper_block_report_clzo", 1),
    Fixed({13, 32}, "_trade_block_report_clzo", 1),
    Fixed({13, 35}, "~guild_battle_block_report", 1),
    Fixed({13, 36}, "_macro_request_clzo", 954),
    Fixed({13, 37}, "_total_guild_rank_request_clzo", 5),
    Fixed({13, 39}, "_weekly_guild_rank_request_clzo", 5),
    Fixed({13, 103}, "_patriarch_shout_msg_load_request_clzo", 66),
    Fixed({13, 104}, "_patriarch_shout_msg_load_request_clzo", 1),
    Fixed({13, 106}, "~set_group_target_object", 8),
    Fixed({13, 108}, "~release_group_target_object", 1),
    Fixed({13, 113}, "~set_group_map_point", 9),
    Variable({13, 115}, "~request_patriarch_punishment"),
    Fixed({13, 118}, "~request_tax_rate", 0),
    Fixed({13, 120}, "~request_change_tax_rate", 1),

    // Mining
    Fixed({14, 1}, "_mine_start_request_clzo", 4),
    Fixed({14, 3}, "_mine_cancle_request_clzo", 1),
    Fixed({14, 9}, "_ore_cutting_request_clzo", 4),
    Fixed({14, 11}, "_ore_into_bag_request_clzo", 5),
    Fixed({14, 13}, "_cutting_complete_request_clzo", 1),
    Fixed({14, 15}, "~open_ui", 0),
    Fixed({14, 17}, "~close_ui", 0),
    Fixed({14, 18}, "~start_work_machine", 0),
    Fixed({14, 19}, "~stop_work_machine", 0),
    Fixed({14, 20}, "~select_ore_type", 1),
    Fixed({14, 21}, "~get_out_ore", 11),
    Fixed({14, 23}, "~move_ore_pos", 4),
    Fixed({14, 24}, "~battery_charge", 8),
    Fixed({14, 42}, "~instance", 4),
    Fixed({14, 44}, "~instance", 3),
    Fixed({14, 46}, "~instance", 6),
    Fixed({14, 48}, "~instance", 5),
    Fixed({14, 50}, "~instance", 7),
    Fixed({14, 52}, "~instance", 11),
    Fixed({14, 56}, "~instance", 5),
    Fixed({14, 61}, "~instance", 1),
    Fixed({14, 63}, "~instance", 1),

    // Party
    Fixed({16, 1}, "_party_join_invitation_clzo", 2),
    Fixed({16, 3}, "_party_join_invitation_answer_clzo", 6),
    Fixed({16, 4}, "_party_join_application_clzo", 2),
    Fixed({16, 6}, "_party_join_application_answer_clzo", 6),
    Fixed({16, 9}, "_party_leave_self_request_clzo", 0),
    Fixed({16, 11}, "_party_leave_compulsion_request_clzo", 4),
    Fixed({16, 15}, "_party_succession_request_clzo", 4),
    Fixed({16, 17}, "_party_lock_request_clzo", 1),
    Fixed({16, 28}, "_alter_party_loot_share_request_clzo", 1),
    Fixed({16, 31}, "~away_party_invitation", 17),
    Fixed({16, 34}, "~away_party_invitation_answer", 7),

    // Skills, forces and effects
    Fixed({17, 1}, "_force_request_clzo", 16),
    Fixed({17, 4}, "_skill_request_clzo", 15),
    Fixed({17, 7}, "_class_skill_request_clzo", 16),
    Variable({17, 18}, "_make_tower_request_clzo"),
    Fixed({17, 20}, "_back_tower_request_clzo", 4),
    Fixed({17, 27}, "_make_trap_request_clzo", 16),
    Fixed({17, 34}, "_decide_recall_request_clzo", 3),
    Fixed({17, 38}, "~back_trap", 6),
    Fixed({17, 99}, "_thorw_skill_request_clzo", 16),
    Fixed({17, 102}, "_thorw_unit_request_clzo", 14),

    // Trade
    Fixed({18, 1}, "_d_trade_ask_request_clzo", 2),
    Fixed({18, 4}, "_d_trade_answer_request_clzo", 6),
    Fixed({18, 7}, "_d_trade_cancle_request_clzo", 1),
    Fixed({18, 10}, "_d_trade_lock_request_clzo", 1),
    Fixed({18, 13}, "_d_trade_add_request_clzo", 7),
    Fixed({18, 16}, "_d_trade_del_request_clzo", 1),
    Fixed({18, 19}, "_d_trade_bet_request_clzo", 5),
    Fixed({18, 22}, "_d_trade_ok_request_clzo", 16),

    // Login server
    Fixed({21, 1}, "_join_account_request_cllo", 26),
    Fixed({21, 3}, "_login_account_request_cllo", 27),
    Fixed({21, 5}, "_world_list_request_cllo", 4),
    Fixed({21, 7}, "_select_world_request_cllo", 2),
    Fixed({21, 9}, "_push_close_request_cllo", 30),
    Fixed({21, 12}, "_crypty_key_request_cllo", 0),

    // Animus
    Fixed({22, 1}, "_animus_recall_request_clzo", 8),
    Fixed({22, 3}, "_animus_return_request_clzo", 0),
    Fixed({22, 5}, "_animus_command_request_clzo", 1),
    Fixed({22, 7}, "_animus_target_request_clzo", 7),

    // Battle units
    Fixed({23, 1}, "_unit_frame_buy_request_clzo", 1),
    Fixed({23, 3}, "_unit_sell_request_clzo", 1),
    Variable({23, 5}, "_unit_part_tuning_request_clzo"),
    Fixed({23, 7}, "_unit_frame_repair_request_clzo", 1),
    Fixed({23, 9}, "_unit_bullet_fill_request_clzo", 3),
    Variable({23, 11}, "_unit_pack_fill_request_clzo"),
    Fixed({23, 13}, "_unit_delivery_request_clzo", 8),
    Fixed({23, 15}, "_unit_return_request_clzo", 0),
    Fixed({23, 17}, "_unit_take_request_clzo", 0),
    Fixed({23, 19}, "_unit_leave_request_clzo", 6),
    Fixed({23, 23}, "_unit_bullet_replace_request_clzo", 3),

    // Quests
    Fixed({24, 9}, "_quest_select_reward_repart_clzo", 3),
    Fixed({24, 10}, "_npc_dialog_request_clzo", 2),
    Fixed({24, 14}, "_brief_pass_report_clzo", 1),

    // Holy stone war
    Variable({25, 24}, "~move_to_own_stone_map"),

    // Race votes
    Variable({26, 1}, "_propose_vote_request_clzo"),
    Fixed({26, 5}, "_cast_vote_request_clzo", 5),

    // Guild
    Fixed({27, 1}, "_guild_establish_request_clzo", 17),
    Fixed({27, 5}, "~guild_download", 1),
    Fixed({27, 6}, "_guild_join_apply_request_clzo", 17),
    Fixed({27, 10}, "_guild_join_apply_cancel_request_clzo", 1),
    Fixed({27, 13}, "_guild_join_accept_request_clzo", 5),
    Fixed({27, 16}, "_guild_self_leave_request_clzo", 1),
    Variable({27, 19}, "_guild_offer_suggest_request_clzo"),
    Fixed({27, 21}, "~guild_cancel_suggest", 4),
    Fixed({27, 25}, "_guild_vote_request_clzo", 5),
    Fixed({27, 33}, "_guild_query_info_request_clzo", 4),
    Fixed({27, 35}, "_guild_push_money_request_clzo", 8),
    Fixed({27, 47}, "~guild_battle_possible_guild_battle_list", 5),
    Fixed({27, 50}, "~guild_battle_rank_list", 6),
    Fixed({27, 56}, "~guild_battle_join_guild_battle", 1),
    Fixed({27, 58}, "~guild_battle_reserved_schedule", 6),
    Fixed({27, 62}, "~guild_battle_current_battle_info", 1),
    Fixed({27, 70}, "~guild_battle_take_gravity_stone", 4),
    Fixed({27, 71}, "~guild_battle_get_gravity_stone", 6),
    Fixed({27, 73}, "~guild_battle_goal", 4),
    Variable({27, 102}, "_guild_establish_succ_zocl"),
    Fixed({27, 104}, "~guild_room_enter", 4),
    Fixed({27, 111}, "~guild_honor_list", 1),
    Fixed({27, 113}, "~guild_set_honor", 91),
    Fixed({27, 115}, "~guild_list", 1),
    Fixed({27, 118}, "~guild_next_honor_list", 0),

    // Siege kits
    Fixed({28, 1}, "_transform_siege_mode_request_clzo", 2),
    Fixed({28, 4}, "_release_siege_mode_request_clzo", 1),

    // Auction
    Fixed({30, 3}, "~atrade_reg_item", 16),
    Fixed({30, 9}, "~send_sell_infom", 12),
    Fixed({30, 11}, "~atrade_clear_item", 7),
    Fixed({30, 23}, "~atrade_tax_rate", 0),
    Fixed({30, 30}, "~atrade_buy_item", 93),
    Fixed({30, 32}, "~atrade_reged_list", 14),
    Fixed({30, 34}, "~atrade_re_regist", 152),

    // Buddies
    Fixed({31, 3}, "_buddy_download_request_clzo", 1),
    Fixed({31, 8}, "_buddy_add_request_clzo", 23),
    Fixed({31, 12}, "_buddy_add_answer_clzo", 7),
    Fixed({31, 15}, "_buddy_del_request_clzo", 4),

    // Trunk
    Fixed({34, 1}, "_trunk_est_request_clzo", 31),
    Fixed({34, 3}, "_trunk_download_request_clzo", 13),
    Fixed({34, 5}, "_trunk_change_passwd_request_clzo", 44),
    Fixed({34, 7}, "_trunk_extend_request_clzo", 1),
    Fixed({34, 9}, "_trunk_alter_item_slot_request_clzo", 5),
    Fixed({34, 10}, "_trunk_res_division_request_clzo", 6),
    Fixed({34, 12}, "_trunk_potionsocket_division_request_clzo", 6),
    Fixed({34, 14}, "_trunk_io_move_request_clzo", 5),
    Fixed({34, 15}, "_trunk_io_swap_request_clzo", 6),
    Fixed({34, 16}, "_trunk_io_merge_request_clzo", 8),
    Fixed({34, 18}, "_trunk_io_money_request_clzo", 9),
    Fixed({34, 20}, "_trunk_pw_hint_index_request_clzo", 1),
    Fixed({34, 22}, "_trunk_hint_answer_request_clzo", 17),
    Fixed({34, 24}, "_trunk_create_cost_is_free_request_clzo", 1),

    // Dark hole
    Fixed({35, 201}, "_darkhole_open_request_clzo", 4),
    Fixed({35, 203}, "_darkhole_enter_request_clzo", 6),

    // Race leader messages
    Variable({52, 1}, "_boss_sms_msg_request_clzo"),

    // Elections
    Fixed({56, 1}, "_pt_request_fcandidacy_list_clzo", 0),
    Fixed({56, 3}, "_pt_request_candidate_clzo", 0),
    Fixed({56, 4}, "_pt_request_vote_clzo", 18),
    Fixed({56, 8}, "~doit", 18),
    Fixed({56, 10}, "~doit", 18),
    Variable({56, 12}, "~doit"),
    Fixed({56, 15}, "~doit", 18),
    Fixed({56, 16}, "~doit", 0),

    // Cash shop
    Fixed({57, 1}, "~goods_list", 16),
    Entries({57, 3}, "~buy", {.Head = 2, .Size = 44, .Least = 1, .Most = 10}),

    // Mail
    Fixed({58, 1}, "~post_send", 247),
    Fixed({58, 3}, "~post_list", 0),
    Fixed({58, 5}, "~post_content", 4),
    Fixed({58, 7}, "", 4),
    Fixed({58, 9}, "~post_item_gold", 4),
    Fixed({58, 11}, "~post_delete", 4),
    Fixed({58, 14}, "~post_return_confirm", 4),

    // Nuclear strike
    Fixed({60, 1}, "~request_enable_nuclear_control", 2),
    Fixed({60, 2}, "~request_select_drop_position", 12),

    // Server extensions
    Fixed({90, 8}, "auto_loot_set", 2),
    Fixed({90, 10}, "autofarm_start", 3),
    Fixed({90, 11}, "autofarm_stop", 1),
    Fixed({90, 12}, "autofarm_query", 2),
    Fixed({90, 17}, "autofarm_machine", 33),
    Fixed({90, 18}, "training_start", 3),
    Fixed({90, 19}, "training_stop", 1),
    Fixed({90, 22}, "training_query", 2),
    Fixed({90, 29}, "daily_query", 1),
    Fixed({90, 30}, "daily_claim", 2),
    Fixed({90, 32}, "daily_replace", 2),
    Fixed({90, 33}, "pass_query", 5),
    Fixed({90, 34}, "pass_claim", 8),
    Fixed({90, 37}, "chain_query", 1),
    Fixed({90, 39}, "chain_claim", 4),
    Fixed({90, 40}, "chain_npc", 6),

    // Connection layer
    Fixed({101, 1}, "keep_alive", 1),

    // Speed check
    Fixed({102, 2}, "", 16),
    Fixed({102, 3}, "", 16),
};

static_assert(std::ranges::is_sorted(Rules, {}, &SendRule::Op), "the table is searched by bisection");

}  // namespace

std::span<const SendRule> ZqSendRules::Table() {
    return Rules;
}

}  // namespace zq
