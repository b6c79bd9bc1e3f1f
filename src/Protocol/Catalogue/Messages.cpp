#include "Protocol/Catalogue/Messages.h"

#include <algorithm>
#include <vector>

#include "Protocol/Records/BuddyRecords.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/FieldRecords.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/LobbyRecords.h"
#include "Protocol/Records/LoginRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/NpcRecords.h"
#include "Protocol/Records/PartyRecords.h"
#include "Protocol/Records/QuestRecords.h"
#include "Protocol/Records/SocialRecords.h"
#include "Protocol/Records/TargetRecords.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/Records/WarRecords.h"

namespace zq {

std::span<const ZqMessage> MessageRows();

namespace {

/// The record that lays out one message.
struct RecordLink {
    ZqOp Op;
    bool ToServer = false;
    size_t Size = 0;
};

template <WireMessage T>
constexpr RecordLink To() {
    return {T::Op, true, WireSize<T>};
}

template <WireMessage T>
constexpr RecordLink From() {
    return {T::Op, false, WireSize<T>};
}

constexpr RecordLink Records[] = {
    To<_join_account_request_cllo>(),
    From<_join_account_result_locl>(),
    To<_login_account_request_cllo>(),
    From<_login_account_result_locl>(),
    To<_world_list_request_cllo>(),
    From<_world_list_result_locl>(),
    To<_select_world_request_cllo>(),
    From<_select_world_result_locl>(),
    From<_push_close_result_locl>(),
    From<_server_notify_inform_locl>(),
    From<_crypty_key_inform_locl>(),
    From<_world_user_inform_locl>(),
    From<_free_server_inform_locl>(),
    To<_enter_world_request_zone>(),
    From<_enter_world_result_zone>(),
    From<_reged_char_result_zone>(),
    To<_add_char_request_zone>(),
    From<_add_char_result_zone>(),
    To<_del_char_request_zone>(),
    From<_del_char_result_zone>(),
    To<_sel_char_request_zone>(),
    From<_sel_char_result_zone>(),
    To<_new_pos_start_request_clzo>(),
    From<_base_download_result_zocl>(),
    To<_move_request_clzo>(),
    To<_real_movpos_request_clzo>(),
    To<_player_stop_clzo>(),
    To<_set_target_object_request_clzo>(),
    // The guild and the social messages.
    From<_guild_join_apply_result_zocl>(),
    From<_guild_query_info_result_zocl>(),
    From<_guild_push_money_result_zocl>(),
    From<player_guild>(),
    From<_other_shape_all_zocl>(),
    From<_other_shape_part_zocl>(),
    From<chat_multi_far_failure>(),
    To<away_party_invitation>(),
    From<_away_party_invitation_result_zocl>(),
    From<away_party_join_invitation_question>(),
    To<_away_party_join_invitation_answer_clzo>(),
    // The party, the moves and the revival.
    From<_party_leave_self_result_zocl>(),
    From<_party_leave_compulsion_result_zocl>(),
    From<_party_disjoint_result_zocl>(),
    From<_party_succession_result_zocl>(),
    From<_party_lock_result_zocl>(),
    From<party_member_pos_upd>(),
    From<party_member_effect_upd>(),
    From<_alter_party_loot_share_result_zocl>(),
    From<_party_mode_monsterkillexp_inform_zocl>(),
    From<move_portal_result>(),
    From<recall_result>(),
    From<player_revival>(),
    From<player_resurrect>(),
    From<merchant_position>(),
    From<_object_id>(),
    // The holy war.
    From<holystone_inform_1>(),
    From<_stone_exit_inform_zocl>(),
    From<holystone_inform_3>(),
    From<holystone_inform_10>(),
    From<_create_holy_master_zocl>(),
    From<holystone_inform_15>(),
    From<holystone_inform_16>(),
    From<holystone_inform_17>(),
    From<holystone_inform_19>(),
    From<_move_to_own_stonemap_result_zocl>(),
    From<_move_to_own_stonemap_inform_zocl>(),
    From<holystone_inform_44>(),
    // The buddy list.
    From<buddy_login_inform>(),
    From<_buddy_off_reged_player_inform_zocl>(),
    From<_buddy_pos_inform_zocl>(),
    From<_buddy_add_fail_zocl>(),
    From<_buddy_add_ask_zocl>(),
    From<buddy_add_result>(),
    From<buddy_del_result>(),
    // The quests.
    From<_quest_download_result_zocl>(),
    From<_town_or_field_inform_zocl>(),
    From<_quest_complete_inform_zocl>(),
    From<_quest_select_reward_inform_zocl>(),
    // The towers and the traps.
    From<tower_destroy>(),
    From<trap_destroy>(),
    From<trap_alter_transpar_inform>(),
    From<make_tower_result>(),
    From<make_trap_result>(),
    From<_back_tower_result_zocl>(),
    From<_alter_tower_hp_zocl>(),
    From<tower_complete_inform>(),
    From<continue_tower_inform>(),
    From<_back_trap_result_zocl>(),
    From<trap_complete_inform>(),
    // The units' workshop.
    From<_unit_frame_buy_result_zocl>(),
    From<_unit_delivery_result_zocl>(),
    From<_economy_rate_inform_zocl>(),
    From<_alter_unit_bullet_inform_zocl>(),
    From<_alter_unit_hp_inform_zocl>(),
    From<_throw_unit_result_one_zocl>(),
    From<throw_unit_inform>(),
    From<_unit_return_result_zocl>(),
    From<_unit_take_result_zocl>(),
    From<_unit_leave_result_zocl>(),
    From<_unit_bullet_replace_result_zocl>(),
    From<unit_booster_charge_inform>(),
    From<_unit_destroy_inform_zocl>(),
    From<_unit_force_return_inform_zocl>(),
    From<_set_group_target_object_result_zocl>(),
    From<_release_group_target_object_request_zocl>(),
    From<refesh_group_target_position>(),
    From<_party_member_info_upd>(),
    From<_combine_item_result_zocl>(),
    From<_regist_bind_result_zocl>(),
    From<_exchange_money_result_zocl>(),
    From<_equip_part_result_zocl>(),
    From<_insert_item_inform_zocl>(),
    From<_d_trade_ask_inform_zocl>(),
    From<stun_inform>(),
    From<_reward_add_item_zocl>(),
    From<post_itemgold_reply>(),
    From<_unit_sell_result_zocl>(),
    From<_unit_part_tuning_result_zocl>(),
    From<_unit_frame_repair_result_zocl>(),
    From<_unit_bullet_fill_result_zocl>(),
    From<_unit_pack_fill_result_zocl>(),
    From<goto_base_portal_result>(),
    From<_use_potion_result_zocl>(),
    From<_embellish_result_zocl>(),
    From<_off_part_result_zocl>(),
    From<_add_bag_result_zocl>(),
    From<use_recover_lossexp_item_result>(),
    From<_exchange_item_result_zocl>(),
    From<use_fire_cracker_item_result>(),
    From<_set_item_check_result_zocl>(),
    To<_use_radar_item_request_clzo>(),
    From<_use_radar_result_zocl>(),
    From<_npclink_check_item_result_zocl>(),
    From<_force_inven_change_result_zocl>(),
    From<_animus_inven_change_result_zocl>(),
    From<_transform_siege_mode_result_zocl>(),
    From<_release_siege_mode_result_zocl>(),
    From<_guild_establish_fail_zocl>(),
    From<_personal_automine_uninstall_zocl>(),
    From<personal_automine_uninstall_circle>(),
    From<personal_automine_alter_dur>(),
    From<_combine_ex_item_accept_result_zocl>(),
    From<_unmannedtrader_re_regist_taxrate_update_inform_zocl>(),
    From<_unmannedtrader_taxrate_inform_zocl>(),
    From<_alter_pvp_point_zocl>(),
    From<_pt_result_code_zocl>(),
    From<result_csi_error>(),
    From<animus_level_up>(),
};

bool Earlier(const ZqMessage& a, const ZqMessage& b) {
    return std::pair(a.Op, !a.ToServer) < std::pair(b.Op, !b.ToServer);
}

std::vector<ZqMessage> LinkRecords() {
    std::vector<ZqMessage> all(MessageRows().begin(), MessageRows().end());
    for (const RecordLink& link : Records) {
        const ZqMessage key{.Op = link.Op, .ToServer = link.ToServer};
        const auto found = std::lower_bound(all.begin(), all.end(), key, Earlier);
        if (found != all.end() && found->Op == link.Op && found->ToServer == link.ToServer) {
            found->RecordSize = static_cast<uint32_t>(link.Size);
        }
    }
    return all;
}

}  // namespace

bool SizeRule::Fits(ByteView body) const {
    if (!FitsLength(body.size())) return false;
    if (Of != Kind::Counted || CountAt == CountByLength) return true;
    if (body.size() < size_t{CountAt} + CountBytes) return false;
    const size_t count = CountBytes == 2 ? body[CountAt] | body[CountAt + 1] << 8 : body[CountAt];
    return count <= Limit && body.size() == Min + count * Entry;
}

namespace ZqMessages {

std::span<const ZqMessage> All() {
    static const std::vector<ZqMessage> all = LinkRecords();
    return all;
}

const ZqMessage* Find(ZqOp op, bool toServer) {
    const auto all = All();
    const ZqMessage key{.Op = op, .ToServer = toServer};
    const auto found = std::lower_bound(all.begin(), all.end(), key, Earlier);
    return found != all.end() && found->Op == op && found->ToServer == toServer ? &*found : nullptr;
}

bool Fits(ZqOp op, bool toServer, ByteView body) {
    const ZqMessage* message = Find(op, toServer);
    return message != nullptr && message->Size.Fits(body);
}

}  // namespace ZqMessages
}  // namespace zq
