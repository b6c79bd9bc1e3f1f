#include <algorithm>

#include "Net/Connection/ZqSendRules.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {
namespace {

constexpr SendRule Sized(ZqOp op) {
    return {.Op = op, .Of = SendRule::Form::Sized};
}

constexpr SendRule Variable(ZqOp op) {
    return {.Op = op, .Of = SendRule::Form::Variable};
}

constexpr SendRule SizedText(ZqOp op, size_t sizeOffset) {
    return {.Op = op, .Of = SendRule::Form::Text, .TextSizeOffset = sizeOffset};
}

// A sized message has the lengths of its entry in the catalogue, which are those that the server expects.
constexpr SendRule Rules[] = {
    // Character lobby
    Sized(Op::enter_world_request_zone),
    Sized(Op::moveout_user_request_zone),
    Sized(Op::reged_char_request_zone),
    Sized(Op::add_char_request_zone),
    Sized(Op::del_char_request_zone),
    Sized(Op::sel_char_request_zone),
    Sized(Op::tutorial_process_report_clzo),
    Sized(Op::alive_char_request_clzo),
    Sized(Op::notify_local_time_request_clzo),

    // Chat
    SizedText(Op::chat_operator_request_clzo, 1),
    SizedText(Op::chat_circle_request_clzo, 0),
    SizedText(Op::chat_far_request_clzo, 17),
    SizedText(Op::chat_party_request_clzo, 0),
    SizedText(Op::chat_race_request_clzo, 0),
    SizedText(Op::chat_cheat_request_clzo, 0),
    SizedText(Op::chat_mgr_whisper_request_clzo, 0),
    Sized(Op::chat_map_recv_yesorno_clzo),
    SizedText(Op::chat_map_request_clzo, 0),
    Variable(Op::chat_raceboss_request_clzo),
    Variable(Op::chat_guild_est_sen_request_clzo),
    Variable(Op::chat_representation_request_clzo),
    SizedText(Op::chat_all_request_clzo, 0),
    Variable(Op::chat_greeting_gm_clzo),
    Variable(Op::chat_greeting_race_clzo),
    Variable(Op::chat_greeting_guild_clzo),
    SizedText(Op::chat_trade_request_clzo, 0),
    SizedText(Op::chat_guild_request_clzo, 0),
    Variable(Op::chat_multi_far_request_clzo),
    SizedText(Op::chat_raceboss_cry_request_clzo, 0),
    SizedText(Op::chat_gm_notice_request_clzo, 0),

    // Downloads and object life cycle
    Sized(Op::new_pos_start_request_clzo),
    Sized(Op::base_download_request_clzo),
    Sized(Op::inven_download_request_clzo),
    Sized(Op::cum_download_request_clzo),
    Sized(Op::force_download_request_clzo),
    Sized(Op::quest_download_request_clzo),
    Sized(Op::special_download_request_clzo),
    Sized(Op::other_shape_request_clzo),
    Sized(Op::player_revival_request_clzo),
    Sized(Op::exit_world_request_clzo),
    Sized(Op::linkboard_download_request_clzo),
    Sized(Op::macro_request_clzo),
    Sized(Op::amp_download),

    // Movement
    Sized(Op::move_request_clzo),
    Sized(Op::real_movpos_request_clzo),
    Sized(Op::player_stop_clzo),
    Sized(Op::goto_baseportal_request_clzo),
    Sized(Op::goto_avator_request_clzo),
    Sized(Op::move_type_change_request_clzo),
    Sized(Op::move_info_requeset),
    Sized(Op::player_info),
    Sized(Op::unnamed_move_request_clzo),

    // Attacks
    Sized(Op::attack_gen_request_clzo),
    Sized(Op::attack_skill_request_clzo),
    Sized(Op::attack_force_request_clzo),
    Sized(Op::attack_unit_request_clzo),
    Sized(Op::attack_test_request_clzo),
    Sized(Op::attack_siege_request_clzo),

    // Items
    Sized(Op::itembox_take_request_clzo),
    Sized(Op::throw_storage_request_clzo),
    Sized(Op::use_potion_request_clzo),
    Sized(Op::equip_part_request_clzo),
    Sized(Op::embellish_request_clzo),
    Sized(Op::off_part_request_clzo),
    Variable(Op::make_item_request_clzo),
    Sized(Op::upgrade_item_request_clzo),
    Sized(Op::downgrade_item_request_clzo),
    Sized(Op::add_bag_request_clzo),
    Sized(Op::use_recover_lossexp_item_request_clzo),
    Sized(Op::combine_item_request_clzo),
    Sized(Op::exchange_item_request_clzo),
    Sized(Op::combine_ex_item_request_clzo),
    Sized(Op::combine_ex_item_accept_request_clzo),
    Sized(Op::use_fire_cracker_item_request_clzo),
    Sized(Op::set_item_check_request_clzo),
    Sized(Op::use_radar_item_request_clzo),
    Sized(Op::radar_char_list_request_clzo),
    Sized(Op::npc_link_check_item_request_clzo),

    // Portals and regions
    Sized(Op::move_potal_request_clzo),
    Sized(Op::regist_bind_request_clzo),
    Sized(Op::enter_return_gate_request_clzo),

    // Points, levels and classes
    Sized(Op::select_class_request_clzo),
    Sized(Op::init_class_request_clzo),
    Sized(Op::init_class_cost_request_clzo),
    Sized(Op::can_select_class_request_clzo),

    // Stores and economy
    Variable(Op::buy_store_request_clzo),
    Variable(Op::sell_store_request_clzo),
    Sized(Op::store_list),
    Sized(Op::exchange_rizazi_for_gold_request_clzo),
    Sized(Op::exchange_gold_for_rizazi_request_clzo),
    Sized(Op::exchange_gold_for_pvp_request_clzo),
    Sized(Op::limit_item_num_request_clzo),

    // Targets, options and rankings
    Sized(Op::force_inven_change_request_clzo),
    Sized(Op::animus_inven_change_request_clzo),
    Sized(Op::res_separation_request_clzo),
    Sized(Op::res_division_request_clzo),
    Sized(Op::potionsocket_separation_request_clzo),
    Sized(Op::potionsocket_division_request_clzo),
    Variable(Op::alter_item_slot_request_clzo),
    Variable(Op::alter_link_slot_request_clzo),
    Sized(Op::pvp_rank_list_request_clzo),
    Sized(Op::mode_change_request_clzo),
    Sized(Op::gesture_request_clzo),
    Sized(Op::alter_window_info_request_clzo),
    Sized(Op::set_target_object_request_clzo),
    Sized(Op::release_target_object_request_clzo),
    Sized(Op::party_req_block_report_clzo),
    Sized(Op::whisper_block_report_clzo),
    Sized(Op::trade_block_report_clzo),
    Sized(Op::guild_battle_block_report_clzo),
    Sized(Op::macro_save_request_clzo),
    Sized(Op::total_guild_rank_request_clzo),
    Sized(Op::weekly_guild_rank_request_clzo),
    Sized(Op::set_raceboss_cry_msg_request_clzo),
    Sized(Op::patriarch_shout_msg_load_request_clzo),
    Sized(Op::set_group_target_object_request_clzo),
    Sized(Op::release_group_target_object_request_clzo),
    Sized(Op::set_group_map_point_request_clzo),
    Variable(Op::pt_request_punishment_clzo),
    Sized(Op::request_tax_rate),
    Sized(Op::pt_request_change_tax_rate_clzo),

    // Mining
    Sized(Op::mine_start_request_clzo),
    Sized(Op::mine_cancle_request_clzo),
    Sized(Op::ore_cutting_request_clzo),
    Sized(Op::ore_into_bag_request_clzo),
    Sized(Op::cutting_complete_request_clzo),
    Sized(Op::open_ui),
    Sized(Op::close_ui),
    Sized(Op::start_work_machine),
    Sized(Op::stop_work_machine),
    Sized(Op::select_ore_type),
    Sized(Op::pt_automine_getoutore_clzo),
    Sized(Op::move_ore_pos),
    Sized(Op::battery_charge),
    Sized(Op::personal_amine_make_storage_clzo),
    Sized(Op::personal_automine_install_clzo),
    Sized(Op::personal_automine_uninstall_clzo),
    Sized(Op::personal_automine_selore_clzo),
    Sized(Op::personal_automine_battery_insert_clzo),
    Sized(Op::personal_automine_battery_extract_clzo),
    Sized(Op::personal_automine_popore_clzo),
    Sized(Op::personal_amine_storageui_open_clzo),
    Sized(Op::personal_amine_infoui_open_clzo),

    // Party
    Sized(Op::party_join_invitation_clzo),
    Sized(Op::party_join_invitation_answer_clzo),
    Sized(Op::party_join_application_clzo),
    Sized(Op::party_join_application_answer_clzo),
    Sized(Op::party_leave_self_request_clzo),
    Sized(Op::party_leave_compulsion_request_clzo),
    Sized(Op::party_succession_request_clzo),
    Sized(Op::party_lock_request_clzo),
    Sized(Op::alter_party_loot_share_request_clzo),
    Sized(Op::away_party_invitation),
    Sized(Op::away_party_join_invitation_answer_clzo),

    // Skills, forces and effects
    Sized(Op::force_request_clzo),
    Sized(Op::skill_request_clzo),
    Sized(Op::class_skill_request_clzo),
    Variable(Op::make_tower_request_clzo),
    Sized(Op::back_tower_request_clzo),
    Sized(Op::make_trap_request_clzo),
    Sized(Op::decide_recall_request_clzo),
    Sized(Op::back_trap_request_clzo),
    Sized(Op::thorw_skill_request_clzo),
    Sized(Op::thorw_unit_request_clzo),

    // Trade
    Sized(Op::d_trade_ask_request_clzo),
    Sized(Op::d_trade_answer_request_clzo),
    Sized(Op::d_trade_cancle_request_clzo),
    Sized(Op::d_trade_lock_request_clzo),
    Sized(Op::d_trade_add_request_clzo),
    Sized(Op::d_trade_del_request_clzo),
    Sized(Op::d_trade_bet_request_clzo),
    Sized(Op::d_trade_ok_request_clzo),

    // Login server
    Sized(Op::join_account_request_cllo),
    Sized(Op::login_account_request_cllo),
    Sized(Op::world_list_request_cllo),
    Sized(Op::select_world_request_cllo),
    Sized(Op::push_close_request_cllo),
    Sized(Op::crypty_key_request_cllo),

    // Animus
    Sized(Op::animus_recall_request_clzo),
    Sized(Op::animus_return_request_clzo),
    Sized(Op::animus_command_request_clzo),
    Sized(Op::animus_target_request_clzo),

    // Battle units
    Sized(Op::unit_frame_buy_request_clzo),
    Sized(Op::unit_sell_request_clzo),
    Variable(Op::tuning_data),
    Sized(Op::unit_frame_repair_request_clzo),
    Sized(Op::unit_bullet_fill_request_clzo),
    Variable(Op::unit_pack_fill_request_clzo),
    Sized(Op::unit_delivery_request_clzo),
    Sized(Op::unit_return_request_clzo),
    Sized(Op::unit_take_request_clzo),
    Sized(Op::unit_leave_request_clzo),
    Sized(Op::unit_bullet_replace_request_clzo),

    // Quests
    Sized(Op::quest_select_reward_repart_clzo),
    Sized(Op::npc_dialog_request_clzo),
    Sized(Op::brief_pass_report_clzo),

    // Holy stone war
    Variable(Op::move_to_own_stonemap_request_clzo),

    // Race votes
    Variable(Op::propose_vote_request_clzo),
    Sized(Op::cast_vote_request_clzo),

    // Guild
    Sized(Op::guild_establish_request_clzo),
    Sized(Op::guild_download_request_clzo),
    Sized(Op::guild_join_apply_request_clzo),
    Sized(Op::guild_join_apply_cancel_request_clzo),
    Sized(Op::guild_join_accept_request_clzo),
    Sized(Op::guild_self_leave_request_clzo),
    Variable(Op::guild_offer_suggest_request_clzo),
    Sized(Op::guild_cancel_suggest_request_clzo),
    Sized(Op::guild_vote_request_clzo),
    Sized(Op::guild_query_info_request_clzo),
    Sized(Op::guild_push_money_request_clzo),
    Sized(Op::guild_battle_possible_guild_battle_list),
    Sized(Op::guild_battle_rank_list_request_clzo),
    Sized(Op::guild_battle_join_guild_battle),
    Sized(Op::guild_battle_reserved_schedule_request_clzo),
    Sized(Op::guild_battle_current_battle_info_request_clzo),
    Sized(Op::guild_battle_take_gravity_stone_request_clzo),
    Sized(Op::guild_battle_get_gravity_stone),
    Sized(Op::guild_battle_goal_request_clzo),
    Variable(Op::guildroom_rent_request_clzo),
    Sized(Op::guildroom_enter_request_clzo),
    Sized(Op::guild_honor_list_requst_clzo),
    Sized(Op::guild_honor_set_request_clzo),
    Sized(Op::guild_list_request_clzo),
    Sized(Op::guild_next_honor_list),

    // Siege kits
    Sized(Op::transform_siege_mode_request_clzo),
    Sized(Op::release_siege_mode_request_clzo),

    // Auction
    Sized(Op::a_trade_reg_item_request_clzo),
    Sized(Op::a_trade_adjust_price_request_clzo),
    Sized(Op::a_trade_clear_item_request_clzo),
    Sized(Op::atrade_tax_rate),
    Sized(Op::unmannedtrader_buy_item_request_clzo),
    Sized(Op::unmannedtrader_search_list_request_clzo),
    Sized(Op::unmannedtrader_re_regist_request_clzo),

    // Buddies
    Sized(Op::buddy_download_request_clzo),
    Sized(Op::buddy_add_request_clzo),
    Sized(Op::buddy_add_answer_clzo),
    Sized(Op::buddy_del_request_clzo),

    // Trunk
    Sized(Op::trunk_est_request_clzo),
    Sized(Op::trunk_download_request_clzo),
    Sized(Op::trunk_change_passwd_request_clzo),
    Sized(Op::trunk_extend_request_clzo),
    Sized(Op::trunk_alter_item_slot_request_clzo),
    Sized(Op::trunk_res_division_request_clzo),
    Sized(Op::trunk_potionsocket_division_request_clzo),
    Sized(Op::trunk_io_move_request_clzo),
    Sized(Op::trunk_io_swap_request_clzo),
    Sized(Op::trunk_io_merge_request_clzo),
    Sized(Op::trunk_io_money_request_clzo),
    Sized(Op::trunk_pw_hint_index_request_clzo),
    Sized(Op::trunk_hint_answer_request_clzo),
    Sized(Op::trunk_create_cost_is_free_request_clzo),

    // Dark hole
    Sized(Op::darkhole_open_request_clzo),
    Sized(Op::darkhole_enter_request_clzo),

    // Race leader messages
    Variable(Op::boss_sms_msg_request_clzo),

    // Elections
    Sized(Op::pt_request_fcandidacy_list_clzo),
    Sized(Op::pt_request_candidate_clzo),
    Sized(Op::pt_request_vote_clzo),
    Sized(Op::pt_doit_8),
    Sized(Op::pt_doit_10),
    Variable(Op::pt_doit_12),
    Sized(Op::pt_doit_15),
    Sized(Op::pt_doit_16),

    // Cash shop
    Sized(Op::goods_list),
    Sized(Op::buy),

    // Mail
    Sized(Op::post_send),
    Sized(Op::post_list),
    Sized(Op::post_content_request_clzo),
    Sized(Op::unnamed_post_request_clzo),
    Sized(Op::post_itemgold_request_clzo),
    Sized(Op::post_delete_request_clzo),
    Sized(Op::post_return_confirm),

    // Nuclear strike
    Sized(Op::request_enable_nuclear_control),
    Sized(Op::request_select_drop_position),

    // Server extensions
    Sized(Op::auto_loot_set),
    Sized(Op::autofarm_start),
    Sized(Op::autofarm_stop),
    Sized(Op::autofarm_query),
    Sized(Op::autofarm_machine),
    Sized(Op::training_start),
    Sized(Op::training_stop),
    Sized(Op::training_query),
    Sized(Op::daily_query),
    Sized(Op::daily_claim),
    Sized(Op::daily_replace),
    Sized(Op::pass_query),
    Sized(Op::pass_claim),
    Sized(Op::chain_query),
    Sized(Op::chain_claim),
    Sized(Op::chain_npc),

    // Connection layer
    Sized(Op::keep_alive),

    // Speed check
    Sized(Op::speed_check_challenge),
    Sized(Op::speed_check_answer),
};

static_assert(std::ranges::is_sorted(Rules, {}, &SendRule::Op), "the table is searched by bisection");

}  // namespace

std::span<const SendRule> ZqSendRules::Table() {
    return Rules;
}

}  // namespace zq
