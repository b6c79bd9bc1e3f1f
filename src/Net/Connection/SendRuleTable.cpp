#include <algorithm>

#include "Net/Connection/ZqSendRules.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {
namespace {

constexpr SendRule Sends(ZqOp op, std::optional<std::string_view> name = {}) {
    return {.Op = op, .Length = SendRule::Lengths::Entry, .Name = name};
}

constexpr SendRule Lists(ZqOp op, std::optional<std::string_view> name = {}) {
    return {.Op = op, .Length = SendRule::Lengths::List, .Name = name};
}

constexpr SendRule Varies(ZqOp op, std::optional<std::string_view> name = {}) {
    return {.Op = op, .Length = SendRule::Lengths::Any, .Name = name};
}

// A message of one length has that of its entry in the catalogue. A message whose length varies may have any body
// that fits a frame, except the two whose length alone tells how many entries they carry. A refusal names the
// message by its catalogue entry, or by the whitelist's own name where one is given: a short name marked "~" for a
// request known by no record of its own, or the name of the request that shares its record with others.
constexpr SendRule Rules[] = {
    // Character lobby
    Sends(Op::enter_world_request_zone),
    Sends(Op::moveout_user_request_zone),
    Sends(Op::reged_char_request_zone),
    Sends(Op::add_char_request_zone),
    Sends(Op::del_char_request_zone),
    Sends(Op::sel_char_request_zone),
    Sends(Op::tutorial_process_report_clzo),
    Sends(Op::alive_char_request_clzo),
    Sends(Op::notify_local_time_request_clzo),

    // Chat
    Varies(Op::chat_operator_request_clzo),
    Varies(Op::chat_circle_request_clzo),
    Varies(Op::chat_far_request_clzo),
    Varies(Op::chat_party_request_clzo),
    Varies(Op::chat_race_request_clzo),
    Varies(Op::chat_cheat_request_clzo),
    Varies(Op::chat_mgr_whisper_request_clzo),
    Sends(Op::chat_map_recv_yesorno_clzo),
    Varies(Op::chat_map_request_clzo),
    Varies(Op::chat_raceboss_request_clzo),
    Varies(Op::chat_guild_est_sen_request_clzo),
    Varies(Op::chat_representation_request_clzo, "_chat_race_boss_request_clzo"),
    Varies(Op::chat_all_request_clzo),
    Varies(Op::chat_greeting_gm_clzo),
    Varies(Op::chat_greeting_race_clzo, "_chat_greeting_gm_clzo"),
    Varies(Op::chat_greeting_guild_clzo, "_chat_greeting_gm_clzo"),
    Varies(Op::chat_trade_request_clzo, "_chat_trade_clzo"),
    Varies(Op::chat_guild_request_clzo),
    Varies(Op::chat_multi_far_request_clzo, "~chat_multi_far"),
    Varies(Op::chat_raceboss_cry_request_clzo, "_send_patriarch_shout_clzo"),
    Varies(Op::chat_gm_notice_request_clzo, "_chat_gmnotice_clzo"),

    // Downloads and object life cycle
    Sends(Op::new_pos_start_request_clzo),
    Sends(Op::base_download_request_clzo),
    Sends(Op::inven_download_request_clzo),
    Sends(Op::cum_download_request_clzo),
    Sends(Op::force_download_request_clzo),
    Sends(Op::quest_download_request_clzo),
    Sends(Op::special_download_request_clzo),
    Sends(Op::other_shape_request_clzo),
    Sends(Op::player_revival_request_clzo),
    Sends(Op::exit_world_request_clzo),
    Sends(Op::linkboard_download_request_clzo),
    Sends(Op::macro_request_clzo),
    Sends(Op::amp_download, "~amp_download"),

    // Movement
    Sends(Op::move_request_clzo),
    Sends(Op::real_movpos_request_clzo),
    Sends(Op::player_stop_clzo),
    Sends(Op::goto_baseportal_request_clzo),
    Sends(Op::goto_avator_request_clzo),
    Sends(Op::move_type_change_request_clzo),
    Sends(Op::move_info_requeset, "~move_info_requeset"),
    Sends(Op::player_info, "~player_info"),
    Sends(Op::unnamed_move_request_clzo),

    // Attacks
    Sends(Op::attack_gen_request_clzo),
    Sends(Op::attack_skill_request_clzo),
    Sends(Op::attack_force_request_clzo),
    Sends(Op::attack_unit_request_clzo),
    Sends(Op::attack_test_request_clzo),
    Sends(Op::attack_siege_request_clzo),

    // Items
    Sends(Op::itembox_take_request_clzo),
    Sends(Op::throw_storage_request_clzo, "~throw_storage"),
    Sends(Op::use_potion_request_clzo),
    Sends(Op::equip_part_request_clzo, "_equip_part_request_clzo"),
    Sends(Op::embellish_request_clzo),
    Sends(Op::off_part_request_clzo, "_off_part_request_clzo"),
    Varies(Op::make_item_request_clzo),
    Lists(Op::upgrade_item_request_clzo),
    Sends(Op::downgrade_item_request_clzo, "_downgrade_item_request_clzo"),
    Sends(Op::add_bag_request_clzo),
    Sends(Op::use_recover_lossexp_item_request_clzo),
    Sends(Op::combine_item_request_clzo),
    Sends(Op::exchange_item_request_clzo),
    Sends(Op::combine_ex_item_request_clzo, "~combine_ex_item"),
    Sends(Op::combine_ex_item_accept_request_clzo, "~combine_ex_item_accept"),
    Sends(Op::use_fire_cracker_item_request_clzo, "~use_fire_cracker_item"),
    Sends(Op::set_item_check_request_clzo, "~set_item_check"),
    Sends(Op::use_radar_item_request_clzo, "~use_radar_item"),
    Sends(Op::radar_char_list_request_clzo, "~radar_char_list"),
    Sends(Op::npc_link_check_item_request_clzo, "~npclink_check_item"),

    // Portals and regions
    Sends(Op::move_potal_request_clzo),
    Sends(Op::regist_bind_request_clzo),
    Sends(Op::enter_return_gate_request_clzo),

    // Points, levels and classes
    Sends(Op::select_class_request_clzo),
    Sends(Op::init_class_request_clzo),
    Sends(Op::init_class_cost_request_clzo),
    Sends(Op::can_select_class_request_clzo),

    // Stores and economy
    Varies(Op::buy_store_request_clzo),
    Varies(Op::sell_store_request_clzo, "~sell_store"),
    Sends(Op::store_list, "~store_list"),
    Sends(Op::exchange_rizazi_for_gold_request_clzo),
    Sends(Op::exchange_gold_for_rizazi_request_clzo),
    Sends(Op::exchange_gold_for_pvp_request_clzo),
    Sends(Op::limit_item_num_request_clzo, "~limit_item_num"),

    // Targets, options and rankings
    Sends(Op::force_inven_change_request_clzo),
    Sends(Op::animus_inven_change_request_clzo),
    Sends(Op::res_separation_request_clzo),
    Sends(Op::res_division_request_clzo),
    Sends(Op::potionsocket_separation_request_clzo),
    Sends(Op::potionsocket_division_request_clzo),
    Varies(Op::alter_item_slot_request_clzo),
    Varies(Op::alter_link_slot_request_clzo),
    Sends(Op::pvp_rank_list_request_clzo),
    Sends(Op::mode_change_request_clzo),
    Sends(Op::gesture_request_clzo),
    Sends(Op::alter_window_info_request_clzo),
    Sends(Op::set_target_object_request_clzo),
    Sends(Op::release_target_object_request_clzo),
    Sends(Op::party_req_block_report_clzo),
    Sends(Op::whisper_block_report_clzo),
    Sends(Op::trade_block_report_clzo),
    Sends(Op::guild_battle_block_report_clzo, "~guild_battle_block_report"),
    Sends(Op::macro_save_request_clzo),
    Sends(Op::total_guild_rank_request_clzo),
    Sends(Op::weekly_guild_rank_request_clzo),
    Sends(Op::set_raceboss_cry_msg_request_clzo, "_patriarch_shout_msg_load_request_clzo"),
    Sends(Op::patriarch_shout_msg_load_request_clzo),
    Sends(Op::set_group_target_object_request_clzo, "~set_group_target_object"),
    Sends(Op::release_group_target_object_request_clzo, "~release_group_target_object"),
    Sends(Op::set_group_map_point_request_clzo, "~set_group_map_point"),
    Varies(Op::pt_request_punishment_clzo, "~request_patriarch_punishment"),
    Sends(Op::request_tax_rate, "~request_tax_rate"),
    Sends(Op::pt_request_change_tax_rate_clzo, "~request_change_tax_rate"),

    // Mining
    Sends(Op::mine_start_request_clzo),
    Sends(Op::mine_cancle_request_clzo),
    Sends(Op::ore_cutting_request_clzo),
    Sends(Op::ore_into_bag_request_clzo),
    Sends(Op::cutting_complete_request_clzo),
    Sends(Op::open_ui, "~open_ui"),
    Sends(Op::close_ui, "~close_ui"),
    Sends(Op::start_work_machine, "~start_work_machine"),
    Sends(Op::stop_work_machine, "~stop_work_machine"),
    Sends(Op::select_ore_type, "~select_ore_type"),
    Sends(Op::pt_automine_getoutore_clzo, "~get_out_ore"),
    Sends(Op::move_ore_pos, "~move_ore_pos"),
    Sends(Op::battery_charge, "~battery_charge"),
    Sends(Op::personal_amine_make_storage_clzo, "~instance"),
    Sends(Op::personal_automine_install_clzo, "~instance"),
    Sends(Op::personal_automine_uninstall_clzo, "~instance"),
    Sends(Op::personal_automine_selore_clzo, "~instance"),
    Sends(Op::personal_automine_battery_insert_clzo, "~instance"),
    Sends(Op::personal_automine_battery_extract_clzo, "~instance"),
    Sends(Op::personal_automine_popore_clzo, "~instance"),
    Sends(Op::personal_amine_storageui_open_clzo, "~instance"),
    Sends(Op::personal_amine_infoui_open_clzo, "~instance"),

    // Party
    Sends(Op::party_join_invitation_clzo),
    Sends(Op::party_join_invitation_answer_clzo, "_party_join_invitation_answer_clzo"),
    Sends(Op::party_join_application_clzo),
    Sends(Op::party_join_application_answer_clzo, "_party_join_application_answer_clzo"),
    Sends(Op::party_leave_self_request_clzo),
    Sends(Op::party_leave_compulsion_request_clzo),
    Sends(Op::party_succession_request_clzo),
    Sends(Op::party_lock_request_clzo),
    Sends(Op::alter_party_loot_share_request_clzo),
    Sends(Op::away_party_invitation, "~away_party_invitation"),
    Sends(Op::away_party_join_invitation_answer_clzo, "~away_party_invitation_answer"),

    // Skills, forces and effects
    Sends(Op::force_request_clzo),
    Sends(Op::skill_request_clzo),
    Sends(Op::class_skill_request_clzo),
    Varies(Op::make_tower_request_clzo),
    Sends(Op::back_tower_request_clzo),
    Sends(Op::make_trap_request_clzo),
    Sends(Op::decide_recall_request_clzo),
    Sends(Op::back_trap_request_clzo, "~back_trap"),
    Sends(Op::thorw_skill_request_clzo),
    Sends(Op::thorw_unit_request_clzo),

    // Trade
    Sends(Op::d_trade_ask_request_clzo),
    Sends(Op::d_trade_answer_request_clzo, "_d_trade_answer_request_clzo"),
    Sends(Op::d_trade_cancle_request_clzo),
    Sends(Op::d_trade_lock_request_clzo),
    Sends(Op::d_trade_add_request_clzo),
    Sends(Op::d_trade_del_request_clzo),
    Sends(Op::d_trade_bet_request_clzo),
    Sends(Op::d_trade_ok_request_clzo),

    // Login server
    Sends(Op::join_account_request_cllo),
    Sends(Op::login_account_request_cllo),
    Sends(Op::world_list_request_cllo),
    Sends(Op::select_world_request_cllo),
    Sends(Op::push_close_request_cllo),
    Sends(Op::crypty_key_request_cllo),

    // Animus
    Sends(Op::animus_recall_request_clzo),
    Sends(Op::animus_return_request_clzo),
    Sends(Op::animus_command_request_clzo),
    Sends(Op::animus_target_request_clzo),

    // Battle units
    Sends(Op::unit_frame_buy_request_clzo),
    Sends(Op::unit_sell_request_clzo),
    Varies(Op::unit_part_tuning_request_clzo),
    Sends(Op::unit_frame_repair_request_clzo),
    Sends(Op::unit_bullet_fill_request_clzo),
    Varies(Op::unit_pack_fill_request_clzo),
    Sends(Op::unit_delivery_request_clzo),
    Sends(Op::unit_return_request_clzo),
    Sends(Op::unit_take_request_clzo),
    Sends(Op::unit_leave_request_clzo),
    Sends(Op::unit_bullet_replace_request_clzo),

    // Quests
    Sends(Op::quest_select_reward_repart_clzo),
    Sends(Op::npc_dialog_request_clzo),
    Sends(Op::brief_pass_report_clzo),

    // Holy stone war
    Varies(Op::move_to_own_stonemap_request_clzo, "~move_to_own_stone_map"),

    // Race votes
    Varies(Op::propose_vote_request_clzo),
    Sends(Op::cast_vote_request_clzo),

    // Guild
    Sends(Op::guild_establish_request_clzo),
    Sends(Op::guild_download_request_clzo, "~guild_download"),
    Sends(Op::guild_join_apply_request_clzo),
    Sends(Op::guild_join_apply_cancel_request_clzo),
    Sends(Op::guild_join_accept_request_clzo),
    Sends(Op::guild_self_leave_request_clzo),
    Varies(Op::guild_offer_suggest_request_clzo),
    Sends(Op::guild_cancel_suggest_request_clzo, "~guild_cancel_suggest"),
    Sends(Op::guild_vote_request_clzo),
    Sends(Op::guild_query_info_request_clzo),
    Sends(Op::guild_push_money_request_clzo),
    Sends(Op::guild_battle_possible_guild_battle_list, "~guild_battle_possible_guild_battle_list"),
    Sends(Op::guild_battle_rank_list_request_clzo, "~guild_battle_rank_list"),
    Sends(Op::guild_battle_join_guild_battle, "~guild_battle_join_guild_battle"),
    Sends(Op::guild_battle_reserved_schedule_request_clzo, "~guild_battle_reserved_schedule"),
    Sends(Op::guild_battle_current_battle_info_request_clzo, "~guild_battle_current_battle_info"),
    Sends(Op::guild_battle_take_gravity_stone_request_clzo, "~guild_battle_take_gravity_stone"),
    Sends(Op::guild_battle_get_gravity_stone, "~guild_battle_get_gravity_stone"),
    Sends(Op::guild_battle_goal_request_clzo, "~guild_battle_goal"),
    Varies(Op::guildroom_rent_request_clzo, "_guild_establish_succ_zocl"),
    Sends(Op::guildroom_enter_request_clzo, "~guild_room_enter"),
    Sends(Op::guild_honor_list_requst_clzo, "~guild_honor_list"),
    Sends(Op::guild_honor_set_request_clzo, "~guild_set_honor"),
    Sends(Op::guild_list_request_clzo, "~guild_list"),
    Sends(Op::guild_next_honor_list, "~guild_next_honor_list"),

    // Siege kits
    Sends(Op::transform_siege_mode_request_clzo),
    Sends(Op::release_siege_mode_request_clzo),

    // Auction
    Sends(Op::a_trade_reg_item_request_clzo, "~atrade_reg_item"),
    Sends(Op::a_trade_adjust_price_request_clzo, "~send_sell_infom"),
    Sends(Op::a_trade_clear_item_request_clzo, "~atrade_clear_item"),
    Sends(Op::atrade_tax_rate, "~atrade_tax_rate"),
    Sends(Op::unmannedtrader_buy_item_request_clzo, "~atrade_buy_item"),
    Sends(Op::unmannedtrader_search_list_request_clzo, "~atrade_reged_list"),
    Sends(Op::unmannedtrader_re_regist_request_clzo, "~atrade_re_regist"),

    // Buddies
    Sends(Op::buddy_download_request_clzo),
    Sends(Op::buddy_add_request_clzo),
    Sends(Op::buddy_add_answer_clzo),
    Sends(Op::buddy_del_request_clzo),

    // Trunk
    Sends(Op::trunk_est_request_clzo),
    Sends(Op::trunk_download_request_clzo),
    Sends(Op::trunk_change_passwd_request_clzo),
    Sends(Op::trunk_extend_request_clzo),
    Sends(Op::trunk_alter_item_slot_request_clzo),
    Sends(Op::trunk_res_division_request_clzo),
    Sends(Op::trunk_potionsocket_division_request_clzo),
    Sends(Op::trunk_io_move_request_clzo),
    Sends(Op::trunk_io_swap_request_clzo),
    Sends(Op::trunk_io_merge_request_clzo),
    Sends(Op::trunk_io_money_request_clzo),
    Sends(Op::trunk_pw_hint_index_request_clzo),
    Sends(Op::trunk_hint_answer_request_clzo),
    Sends(Op::trunk_create_cost_is_free_request_clzo),

    // Dark hole
    Sends(Op::darkhole_open_request_clzo),
    Sends(Op::darkhole_enter_request_clzo),
    Sends(Op::darkhole_giveup_out_request_clzo),
    Sends(Op::darkhole_clear_out_request_clzo),

    // Race leader messages
    Varies(Op::boss_sms_msg_request_clzo),

    // Elections
    Sends(Op::pt_request_fcandidacy_list_clzo),
    Sends(Op::pt_request_candidate_clzo),
    Sends(Op::pt_request_vote_clzo),
    Sends(Op::pt_doit_8, "~doit"),
    Sends(Op::pt_doit_10, "~doit"),
    Varies(Op::pt_doit_12, "~doit"),
    Sends(Op::pt_doit_15, "~doit"),
    Sends(Op::pt_doit_16, "~doit"),

    // Cash shop
    Sends(Op::goods_list, "~goods_list"),
    Lists(Op::buy, "~buy"),

    // Mail
    Sends(Op::post_send, "~post_send"),
    Sends(Op::post_list, "~post_list"),
    Sends(Op::post_content_request_clzo, "~post_content"),
    Sends(Op::unnamed_post_request_clzo),
    Sends(Op::post_itemgold_request_clzo, "~post_item_gold"),
    Sends(Op::post_delete_request_clzo, "~post_delete"),
    Sends(Op::post_return_confirm, "~post_return_confirm"),

    // Nuclear strike
    Sends(Op::request_enable_nuclear_control, "~request_enable_nuclear_control"),
    Sends(Op::request_select_drop_position, "~request_select_drop_position"),

    // Server extensions
    Sends(Op::auto_loot_set),
    Sends(Op::autofarm_start),
    Sends(Op::autofarm_stop),
    Sends(Op::autofarm_query),
    Sends(Op::autofarm_machine),
    Sends(Op::training_start),
    Sends(Op::training_stop),
    Sends(Op::training_query),
    Sends(Op::daily_query),
    Sends(Op::daily_claim),
    Sends(Op::daily_replace),
    Sends(Op::pass_query),
    Sends(Op::pass_claim),
    Sends(Op::chain_query),
    Sends(Op::chain_claim),
    Sends(Op::chain_npc),

    // Connection layer
    Sends(Op::keep_alive),

    // Speed check
    Sends(Op::speed_check_challenge, ""),
    Sends(Op::speed_check_answer, ""),
};

static_assert(std::ranges::is_sorted(Rules, {}, &SendRule::Op), "the table is searched by bisection");

}  // namespace

std::span<const SendRule> ZqSendRules::Table() {
    return Rules;
}

}  // namespace zq
