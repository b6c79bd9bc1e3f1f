#include "Net/Connection/RuleLists.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DailyRecords.h"
#include "Protocol/Records/PassRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"

namespace zq {
namespace {

/// The daily board's state comes in two forms: the short one of version 2 and the long one of version 3.
bool IsDailyState(ByteView body) {
    const SizeRule& forms = ZqMessages::Find(daily_state::Op, false)->Size;
    const uint8_t version = DecodeRecord<daily_state>(body).Version;
    return (version == 2 && body.size() == forms.Min) || (version == 3 && body.size() == forms.Max);
}

/// A part of the battle pass's rewards that its own count of parts has room for.
bool NamesExistingPart(ByteView body) {
    const pass_rewards rewards = DecodeRecord<pass_rewards>(body);
    return rewards.Part < rewards.Parts;
}

constexpr RecvRule Rules[] = {
    // Character lobby
    Handles(Op::enter_world_result_zone),
    Handles(Op::moveout_user_result_zone),
    Handles(Op::reged_char_result_zone),
    Handles(Op::add_char_result_zone),
    Handles(Op::del_char_result_zone),
    Handles(Op::sel_char_result_zone),
    Handles(Op::server_notify_inform_zone),

    // Chat
    Handles(Op::chat_far_failure_zocl),
    Handles(Op::chat_message_receipt_udp),
    Handles(Op::announ_message_receipt_udp),

    // Downloads and object life cycle
    Handles(Op::new_pos_start_result_zocl),
    Handles(Op::base_download_result_zocl),
    Handles(Op::inven_download_result_zocl),
    Handles(Op::cum_download_result_zocl),
    Handles(Op::force_download_result_zocl),
    Handles(Op::quest_download_result_zocl),
    Handles(Op::unit_download_result_zocl),
    Handles(Op::animus_download_result_zocl),
    Handles(Op::monster_create),
    Handles(Op::itembox_create),
    Handles(Op::player_destroy),
    Handles(Op::player_die),
    Handles(Op::storage_refresh_inform_zocl),
    Handles(Op::itembox_destroy),
    Handles(Op::other_shape_all_zocl),
    Handles(Op::other_shape_part_zocl),
    Handles(Op::other_shape_failure),
    Handles(Op::other_shape_change),
    Handles(Op::other_new_view),
    Handles(Op::player_revival),
    Handles(Op::other_map_out),
    Handles(Op::player_resurrect),
    Handles(Op::exit_world_result_zocl),
    Handles(Op::stat_inform_zocl),
    Handles(Op::fcitem_inform_zocl),
    Handles(Op::linkboard_download_result),
    Handles(Op::player_resurrect_inform),
    Handles(Op::macro_result),
    Handles(Op::personal_automine_download_zocl),
    Handles(Op::sf_delay_download_result_zocl),

    // Movement
    Handles(Op::move_error),
    Handles(Op::player_move),
    Handles(Op::monster_move),
    Handles(Op::player_fixposition),
    Handles(Op::object_id),
    Handles(Op::monster_fixposition),
    Handles(Op::itembox_fixposition),
    Handles(Op::player_stop),
    Handles(Op::player_real_move),
    Handles(Op::monster_real_move),
    Handles(Op::state_inform),
    Handles(Op::goto_base_portal_result),
    Handles(Op::break_stop),

    // Attacks
    Handles(Op::attack_error_result),
    Handles(Op::attack_gen_result),
    Handles(Op::attack_skill_result),
    Handles(Op::attack_force_result),
    Handles(Op::alter_weapon_bullet_inform_zocl),
    Handles(Op::attack_keeper_inform),

    // Items
    Handles(Op::itembox_state_change),
    Handles(Op::itembox_take_new_result),
    Handles(Op::itembox_take_add_result_zocl),
    Handles(Op::throw_storage_result_zocl),
    Handles(Op::use_potion_result_zocl),
    Handles(Op::equip_part_result_zocl),
    Handles(Op::off_part_result_zocl),
    Handles(Op::make_item_result_zocl),
    Handles(Op::upgrade_item_result_zocl),
    Handles(Op::downgrade_item_result_zocl),
    Handles(Op::delete_storage_inform_zocl),
    Handles(Op::alter_dur_inform),
    Handles(Op::use_potion_result_other),

    // Portals and regions
    Handles(Op::move_portal_result),
    Handles(Op::map_env_code_inform),

    // Points, levels and classes
    Handles(Op::level_up),
    Handles(Op::recover_zocl),
    Handles(Op::max_hfsp_zocl),
    Handles(Op::exp_alter_zocl),
    Handles(Op::alter_sp_inform_zocl),
    Handles(Op::alter_hp_inform_zocl),
    Handles(Op::alter_money_inform_zocl),
    Handles(Op::alter_tol_inform_zocl),
    Handles(Op::monster_change_state),
    Handles(Op::monster_change_rotate),
    Handles(Op::monster_change_target),
    Handles(Op::monster_emotion),

    // Stores and economy
    Handles(Op::buy_store_success_zocl),
    Handles(Op::buy_store_failure),
    Handles(Op::sell_store_result),
    Handles(Op::store_list_result_zocl),
    Handles(Op::limit_item_num_info_zocl),

    // Targets, options and rankings
    Handles(Op::force_inven_change_result_zocl),
    Handles(Op::gesture_inform),
    Handles(Op::set_target_object_result_zocl),
    Handles(Op::target_object_hp_inform),
    Handles(Op::notify_race_leader_s_owner_u_taxrate),
    Handles(Op::notify_race_boss_winrate_zocl),

    // Party
    Handles(Op::party_join_invitation_question_zocl),
    Handles(Op::party_join_application_question_zocl),
    Handles(Op::party_join_joiner_result_zocl),
    Handles(Op::party_join_member_result_zocl),
    Handles(Op::party_leave_self_result_zocl),
    Handles(Op::party_leave_compulsion_result_zocl),
    Handles(Op::party_disjoint_result_zocl),
    Handles(Op::party_succession_result_zocl),
    Handles(Op::party_member_info_upd),
    Handles(Op::party_member_hp_upd),
    Handles(Op::party_member_fp_upd),
    Handles(Op::party_member_sp_upd),
    Handles(Op::party_member_lv_upd),

    // Skills, forces and effects
    Handles(Op::force_result_one),
    Handles(Op::force_result_other),
    Handles(Op::skill_result_one_zocl),
    Handles(Op::skill_result_other),
    Handles(Op::class_skill_result_one_zocl),
    Handles(Op::class_skill_result_other),
    Handles(Op::effect_add_inform),
    Handles(Op::effect_remove_inform),
    Handles(Op::set_fp_inform_zocl),
    Handles(Op::set_hp_inform_zocl),
    Handles(Op::set_sp_inform_zocl),
    Handles(Op::insert_item_inform_zocl),
    Handles(Op::stun_inform),
    Handles(Op::alter_grade_inform_zocl),
    Handles(Op::alter_cont_effect_time_zocl),
    Handles(Op::effect_start_inform),
    Handles(Op::race_buff_set_inform),
    Handles(Op::race_buff_release_inform),

    // Trade
    Handles(Op::d_trade_ask_result_clzo),
    Handles(Op::d_trade_ask_inform_zocl),
    Handles(Op::d_trade_answer_result_zocl),
    Handles(Op::d_trade_start_inform_zocl),
    Handles(Op::d_trade_cancle_result_zocl),
    Handles(Op::d_trade_cancle_inform_zocl),
    Handles(Op::d_trade_lock_result_zocl),
    Handles(Op::d_trade_lock_inform_zocl),
    Handles(Op::d_trade_add_result_zocl),
    Handles(Op::d_trade_add_inform_zocl),
    Handles(Op::d_trade_del_result_zocl),
    Handles(Op::d_trade_del_inform_zocl),
    Handles(Op::d_trade_bet_result_zocl),
    Handles(Op::d_trade_bet_inform_zocl),
    Handles(Op::d_trade_ok_result_zocl),
    Handles(Op::d_trade_ok_inform_zocl),
    Handles(Op::d_trade_accomplish_inform_zocl),
    Handles(Op::d_trade_close_inform_zocl),

    // Corrections
    Handles(Op::adjust_amount_inform_zocl),

    // Login server
    Handles(Op::join_account_result_locl),
    Handles(Op::login_account_result_locl),
    Handles(Op::world_list_result_locl),
    Handles(Op::select_world_result_locl),
    Handles(Op::push_close_result_locl),
    Handles(Op::server_notify_inform_locl),
    Handles(Op::crypty_key_inform_locl),
    Handles(Op::world_user_inform_locl),
    Handles(Op::free_server_inform_locl),

    // Guild
    Handles(Op::guild_member_download_zocl),

    // Trunk
    Handles(Op::trunk_est_result_zocl),
    Handles(Op::trunk_download_result_zocl),
    Handles(Op::trunk_change_passwd_result_zocl),
    Handles(Op::trunk_extend_result_zocl),
    Handles(Op::trunk_res_division_result),
    Handles(Op::trunk_potionsocket_division_result),
    Handles(Op::trunk_io_result_zocl),
    Handles(Op::trunk_io_money_result_zocl),
    Handles(Op::trunk_pw_hint_index_result_zocl),
    Handles(Op::trunk_hint_answer_result_zocl),
    Handles(Op::trunk_create_cost_is_free_result_zocl),

    // Server extensions
    Handles(Op::voice_info),
    Handles(Op::item_limits),
    Handles(Op::server_features),
    Handles(Op::points_ext),
    Handles(Op::premium_info),
    Handles(Op::trunk_pages),
    Handles(Op::auto_loot_state),
    Handles(Op::autofarm_state),
    Handles(Op::autofarm_zones),
    Handles(Op::autofarm_engaged),
    Handles(Op::autofarm_refused),
    Handles(Op::training_state),
    Handles(Op::training_dummies),
    Handles(Op::training_removed),
    Handles(Op::daily_state, IsDailyState),
    Handles(Op::pass_state, FieldIs<&pass_state::Version, 1>),
    Handles(Op::pass_rewards, AllOf<FieldIs<&pass_rewards::Version, 1>, NamesExistingPart>),
    Handles(Op::chain_state, FieldIs<&chain_state::Version, 1>),
    Handles(Op::streamer_list, FieldIs<&streamer_list::byVersion, 1>),
    Handles(Op::badge_list, FieldIs<&badge_list::byVersion, 1>),
    Handles(Op::mutant_state),
    Handles(Op::mutant_debuff),

    // Connection layer
    Handles(Op::keep_alive),

    // Speed check
    Handles(Op::speedhack_challenge),
};

}  // namespace

RecvRuleList CoreRecvRules() {
    return Rules;
}

}  // namespace zq
