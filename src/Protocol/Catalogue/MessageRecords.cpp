/*
 * Builds, at compile time, a table that ties message ops to the wire layout of their records: the
 * direction, the full size and, where a record ends in an array, where that list lies and which
 * member counts it. Each row of `Records` calls `To` or `From`, and these read the size from
 * `WireSize` and the list from `EndingList` or `CountedBy`. The figures come from the record types
 * themselves, so a changed record changes its row without an edit here. `RecordLinks` hands out
 * the finished table as a view.
 */
#include "Protocol/Catalogue/MessageRecords.h"

#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AdminRecords.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/AuctionRequests.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/BuddyRecords.h"
#include "Protocol/Records/CashRecords.h"
#include "Protocol/Records/ChatRecords.h"
#include "Protocol/Records/ClassRecords.h"
#include "Protocol/Records/CombatRequestRecords.h"
#include "Protocol/Records/CombatResultRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/DailyRecords.h"
#include "Protocol/Records/DarkHoleRecords.h"
#include "Protocol/Records/DefenceRecords.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/ExchangeRecords.h"
#include "Protocol/Records/FarmRecords.h"
#include "Protocol/Records/FieldRecords.h"
#include "Protocol/Records/FieldWorkRecords.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/GuildRequests.h"
#include "Protocol/Records/HotBarRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/LobbyRecords.h"
#include "Protocol/Records/LoginRecords.h"
#include "Protocol/Records/MailRecords.h"
#include "Protocol/Records/MailRequests.h"
#include "Protocol/Records/MarketRecords.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/Records/NpcRecords.h"
#include "Protocol/Records/PartyRecords.h"
#include "Protocol/Records/PartyRequests.h"
#include "Protocol/Records/PassRecords.h"
#include "Protocol/Records/QuestRecords.h"
#include "Protocol/Records/QuestRequests.h"
#include "Protocol/Records/RaceOfficeRecords.h"
#include "Protocol/Records/ServiceRequests.h"
#include "Protocol/Records/ShopRecords.h"
#include "Protocol/Records/SocialRecords.h"
#include "Protocol/Records/SpeedCheckRecords.h"
#include "Protocol/Records/StorageRecords.h"
#include "Protocol/Records/StoreRequests.h"
#include "Protocol/Records/StrikeRecords.h"
#include "Protocol/Records/TargetRecords.h"
#include "Protocol/Records/TradeRecords.h"
#include "Protocol/Records/TradeRequests.h"
#include "Protocol/Records/TrunkRecords.h"
#include "Protocol/Records/TrunkRequests.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/Records/UnitRequestRecords.h"
#include "Protocol/Records/WarRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/Records/WorldAnimusRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/Records/WorldSightRecords.h"

namespace zq {
namespace {

// Tells whether a type is a `std::array` and, if it is, what it holds. This general form answers
// no for everything else, including a built-in array such as `int[4]`, so a record that ended in
// one would be given no list.
template <class>
struct ArrayShape : std::false_type {};

// Matches `std::array` alone, and only the bare type: a reference to an array or a const array
// falls to the general form above. `EndingList` therefore strips references and const before it
// asks.
template <class E, size_t N>
struct ArrayShape<std::array<E, N>> : std::true_type {
    using Entry = E;
    // The number of entries the array has space for, which is the most a message can carry and not
    // how many are in use. The number in use is what the member handed to `CountedBy` tells.
    static constexpr size_t Room = N;
};

/// The list that ends a record, where its last member is one.
template <WireRecord T>
constexpr RecordList EndingList() {
    using Members = decltype(T::Fields(std::declval<T&>()));
    // `Fields` is only named inside `decltype` and never run, so no record object has to exist.
    // What matters is the tuple type it returns, whose element order must be the wire order: the
    // last element is taken to be the one at the end of the record.
    constexpr size_t members = std::tuple_size_v<Members>;
    // The empty case has to be split off by `if constexpr` before the last member is looked up.
    // With no members, `members - 1` would wrap round to the largest `size_t`, and
    // `tuple_element_t` with that index would not compile. An ordinary `if` would not help, since
    // both of its branches are compiled.
    if constexpr (members == 0) {
        // A record without fields has no list, so the caller gets a `RecordList` with its default
        // values.
        return {};
    } else {
        using Last = std::remove_cvref_t<std::tuple_element_t<members - 1, Members>>;
        // Only the last member is examined. A record with an array in the middle and a plain
        // number after it counts as having no list, because the offset worked out below is
        // measured back from the record's end. Adding a field after a list in `Fields` therefore
        // makes the list vanish from the table without a compile error.
        if constexpr (!ArrayShape<Last>::value) {
            return {};
        } else {
            using Entry = typename ArrayShape<Last>::Entry;
            // The array's full capacity, since `WireSize` also counts every entry whether it is
            // used or not. The two must agree for the subtraction below to land on the first
            // entry.
            constexpr size_t room = ArrayShape<Last>::Room;
            // The list is the last thing in the record, so its start is the full size less the
            // room it takes. A record of 50 bytes that ends in 12 entries of 4 bytes has its list
            // at 50 - 12 * 4 = 2, and three used entries would end at 2 + 3 * 4 = 14. The casts
            // cut a larger value silently, so the entry size and the room must each stay within
            // 65535. The count's place is not known here and keeps its default, which is also how
            // an ending array that nothing counts appears in the table.
            return {.At = static_cast<uint32_t>(WireSize<T> - room * EntryWireSize<Entry>),
                    .Entry = static_cast<uint16_t>(EntryWireSize<Entry>),
                    .Room = static_cast<uint16_t>(room)};
        }
    }
}

/// The list that ends a record, with the member that counts its entries.
template <WireRecord T, class Count>
constexpr RecordList CountedBy(Count T::* count) {
    // Starts from the same list that the uncounted form yields, so the two forms differ only in
    // the count's place and width. The member pointer says nothing about the array: if `T` does
    // not end in a `std::array`, this still compiles and gives a count without a list. Use it only
    // for records whose last member is the counted array.
    RecordList list = EndingList<T>();
    // `WireEnd` gives the offset just behind the member, so its start lies one member width
    // earlier. A two-byte count that ends at offset 2 starts at 0, and a one-byte count that ends
    // at 7 starts at 6. This holds as long as the member takes as many bytes on the wire as in
    // memory, because `sizeof` measures the latter.
    list.CountAt = static_cast<uint32_t>(WireEnd(count) - sizeof(Count));
    // The counts in the table differ in type, so a reader of the row needs the width as well as
    // the place to load the right number of bytes.
    list.CountBytes = sizeof(Count);
    return list;
}

// The plain form for a message to the server. The op comes from the record itself, so the row
// needs nothing but the type, and op and layout cannot be paired wrongly here. The type must be a
// `WireMessage`; a record shared by several ops goes through the form that takes a `ZqOp`.
template <WireMessage T>
constexpr RecordLink To() {
    // The values are matched to the members of `RecordLink` by position, here and in the functions
    // below, so those members cannot be reordered without changing every one of these returns.
    // `true` marks the direction to the server.
    return {T::Op, true, WireSize<T>, EndingList<T>()};
}

// The counterpart for messages from the server. The direction follows from choosing `To` or `From`
// and not from the record's name: `_d_trade_ask_result_clzo` is listed with `From`, while
// `_d_trade_ok_request_clzo` is listed with `To`. A row written with the wrong one compiles all
// the same.
template <WireMessage T>
constexpr RecordLink From() {
    // If the record ends in an array, the row has its list even though no count is named.
    // Replacing `From<T>()` with `From(&T::member)` thus leaves size, offset, entry size and room
    // as they were and only adds the count.
    return {T::Op, false, WireSize<T>, EndingList<T>()};
}

/// A record that lays out several requests, linked to one of them.
template <WireRecord T>
constexpr RecordLink To(ZqOp op) {
    // `T::Op` is not read, which is why a mere `WireRecord` will do. Nothing ties the op to the
    // layout, though: any op can be paired with any record and still compile, so each such row has
    // to be checked by hand. `_CLID` is linked this way to three answers and `_STORAGE_POS_INDIV`
    // to four requests.
    return {op, true, WireSize<T>, EndingList<T>()};
}

/// A record of a counted list, with the member that holds its count.
template <WireMessage T, class Count>
constexpr RecordLink To(Count T::* count) {
    // Here `T` need not be written out, because it is deduced from the member pointer:
    // `To(&_sell_store_request_clzo::bySellNum)` yields both the record and the type of its count.
    // The member must be declared in the record itself. A pointer to an inherited member has the
    // base class as its class type, so `T` would become the base, and op, size and list would be
    // taken from there.
    return {T::Op, true, WireSize<T>, CountedBy(count)};
}

// The same deduction serves the answers, so `From(&streamer_list::byNum)` is a complete row. The
// call cannot be confused with the plain form, which takes no argument. There is no `From` that
// takes an op, so a message from the server needs a record type with an op of its own.
template <WireMessage T, class Count>
constexpr RecordLink From(Count T::* count) {
    // The size is that of the record with its array full, also for a counted list. How long a
    // message with fewer entries is cannot be read from the size alone; it takes the list's
    // offset, its entry size and the count.
    return {T::Op, false, WireSize<T>, CountedBy(count)};
}

/// A record that lays out several counted requests, linked to one of them.
template <WireRecord T, class Count>
constexpr RecordLink To(ZqOp op, Count T::* count) {
    // Joins the two special cases: the op is the caller's and the count comes from the member
    // pointer. The chat requests that share `_chat_text_request` use it, eleven ops with one
    // layout, so their rows differ in the op alone and a change to that record alters all eleven
    // at once.
    return {op, true, WireSize<T>, CountedBy(count)};
}

// The rows stand by subject and in no order of op, so a lookup has to scan them or build its own
// index. Nothing here rejects an op that is listed twice, and an op without a row is simply not in
// the table. To add a message, use `To<T>()` or `From<T>()` if nothing counts its last member, and
// the form with a member pointer if it ends in a counted `std::array`. Being `constexpr`, the
// table is complete before any code runs, so other static initialisers may read it, and a record
// that does not meet its concept stops the build at its row.
constexpr RecordLink Records[] = {
    To<_join_account_request_cllo>(),
    From<_join_account_result_locl>(),
    To<_login_account_request_cllo>(),
    From<_login_account_result_locl>(),
    To<_world_list_request_cllo>(),
    From(&_world_list_result_locl::wDataSize),
    To<_select_world_request_cllo>(),
    From<_select_world_result_locl>(),
    From<_push_close_result_locl>(),
    From<_server_notify_inform_locl>(),
    From<_crypty_key_inform_locl>(),
    From<_world_user_inform_locl>(),
    From<_free_server_inform_locl>(),
    To<_enter_world_request_zone>(),
    From<_enter_world_result_zone>(),
    From(&_reged_char_result_zone::byCharNum),
    To<_add_char_request_zone>(),
    From<_add_char_result_zone>(),
    To<_del_char_request_zone>(),
    From<_del_char_result_zone>(),
    To<_sel_char_request_zone>(),
    From<_sel_char_result_zone>(),
    From<_server_notify_inform_zone>(),
    To<_new_pos_start_request_clzo>(),
    From<_base_download_result_zocl>(),
    From(&_inven_download_result_zocl::bySlotNum),
    From(&_cum_download_result_zocl::byLeftCuttingResNum),
    From(&_force_download_result_zocl::bySlotNum),
    From(&_store_list_result_zocl::byStoreNum),
    To<_move_request_clzo>(),
    To<_real_movpos_request_clzo>(),
    To<_player_stop_clzo>(),
    To<_set_target_object_request_clzo>(),
    To<_release_target_object_request_clzo>(),
    // What the client sees come, move and go.
    From<_other_new_view_zocl>(),
    From<_player_fixpositon_zocl>(),
    From<_player_real_move_zocl>(),
    From<_break_stop_result_zocl>(),
    From<_player_move_zocl>(),
    From<_player_stop_zocl>(),
    From<_player_destroy_zocl>(),
    From<_other_map_out_zocl>(),
    From<_monster_create_zocl>(),
    From<_monster_fixpositon_zocl>(),
    From<_monster_real_move_zocl>(),
    From<_monster_move_zocl>(),
    From<_monster_destroy_zocl>(),
    From<_monster_change_state_zocl>(),
    From<_monster_change_rotate_zocl>(),
    From<_monster_change_target_player_zocl>(),
    From<_monster_present_emotion_zocl>(),
    // What blows and abilities did.
    From(&_attack_gen_result_zocl::byListNum),
    From(&_attack_keeper_inform_zocl::byListNum),
    From(&_attack_skill_result_zocl::byListNum),
    From(&_attack_force_result_zocl::byListNum),
    From(&_attack_siege_result_zocl::byListNum),
    From<_effect_add_inform_zocl>(),
    From<_effect_remove_inform_zocl>(),
    From<_effect_start_inform_zocl>(),
    From<_set_fp_inform_zocl>(),
    From<_set_sp_inform_zocl>(),
    From<_last_effect_change_inform_zocl>(),
    From(&_alter_cont_effect_time_zocl::byEffectNum),
    From<race_buff_set_inform>(),
    From<_sf_delay_download_result_zocl>(),
    From<_player_die_zocl>(),
    From<_stat_inform_zocl>(),
    From<_fcitem_inform_zocl>(),
    From<_player_resurrect_inform_zocl>(),
    From<_level_up_zocl>(),
    From<_recover_zocl>(),
    From<_max_hfsp_zocl>(),
    From<_exp_alter_zocl>(),
    From<_alter_sp_inform_zocl>(),
    From<_alter_hp_inform_zocl>(),
    From<_set_hp_inform_zocl>(),
    From<points_ext>(),
    From<_force_result_one_zocl>(),
    From<_force_result_other_zocl>(),
    From<_skill_result_one_zocl>(),
    From<_skill_result_other_zocl>(),
    From<_class_skill_result_one_zocl>(),
    From<_class_skill_result_other_zocl>(),
    // The guild and the social messages.
    From<_guild_join_apply_result_zocl>(),
    From<_guild_query_info_result_zocl>(),
    From<_guild_push_money_result_zocl>(),
    From<guild_io_money_inform>(),
    // A strike's course after its announcement.
    From<nuclear_bomb_destruction>(),
    // The race office's news.
    From<state_inform>(),
    From<alter_pvp_cash>(),
    From<alter_grade_inform>(),
    From<alter_ranking_inform>(),
    From<pvp_rank_list_result_nodata>(),
    From(&_pvp_rank_list_result_data_zocl::wDataSize),
    From<_pvp_rank_list_version_up_zocl>(),
    From<_notify_race_leader_s_owner_u_taxrate>(),
    From(&pt_result_fcandidacy_list::byCount),
    From(&_pt_trans_votepaper_zocl::byCount),
    From(&_pt_notify_vote_score_zocl::byCount),
    From<_pt_notify_final_decision>(),
    From<guild_add_join_applier_inform>(),
    From<guild_del_join_applier_inform>(),
    From<_guild_join_accept_fail_zocl>(),
    From<_guild_join_accept_inform_zocl>(),
    From<guild_leave_inform>(),
    From<_guild_cancel_suggest_inform_zocl>(),
    From(&guild_vote_process_inform::byListCount),
    From<guild_vote_result>(),
    From<guild_vote_state>(),
    From<_guild_vote_stop_zocl>(),
    From<guild_vote_complete>(),
    From(&_guild_alter_member_state_inform_zocl::byAlterMemberNum),
    From(&_guild_alter_member_grade_inform_zocl::byCount),
    From<_guild_info_update_inform_zocl>(),
    From<_guild_disjoint_inform_zocl>(),
    From<guild_member_login_inform>(),
    From<_guild_member_logoff_inform_zocl>(),
    From<_guild_member_pos_inform_zocl>(),
    From(&_guild_member_buddy_download_zocl::byCount),
    From(&_guild_member_download_zocl::wDataSize),
    From(&_buddy_download_result_zocl::wDataSize),
    From(&_guild_applier_download_zocl::wDataSize),
    From(&_guild_money_io_download_zocl::wDataSize),
    From<_total_guild_rank_result_zocl>(),
    From<_weekly_guild_rank_result_zocl>(),
    From<weekly_guild_rank_result_no_data>(),
    From<guild_battle_rank_list_result>(),
    From<guild_battle_rank_list_no_data>(),
    From<_guild_battle_reserved_schedule_same_result_zocl>(),
    From<guild_battle_reserved_schedule_no_data>(),
    From<_guild_battle_reserved_schedule_result_zocl>(),
    From<guild_battle_current_battle_info_result>(),
    From<_guildroom_rent_result_zocl>(),
    From<_guildroom_enter_result_zocl>(),
    To<_guildroom_out_request_clzo>(),
    From<_guildroom_out_result_zocl>(),
    From<_guildroom_rented_inform_zocl>(),
    From<player_guild>(),
    From<_other_shape_all_zocl>(),
    From<_other_shape_part_zocl>(),
    From<other_shape_failure>(),
    From<other_shape_change>(),
    From<chat_multi_far_failure>(),
    To(&_chat_operator_request_clzo::bySize),
    To<_chat_text_request>(Op::chat_circle_request_clzo, &_chat_text_request::bySize),
    To(&_chat_far_request_clzo::bySize),
    To<_chat_text_request>(Op::chat_party_request_clzo, &_chat_text_request::bySize),
    To<_chat_text_request>(Op::chat_race_request_clzo, &_chat_text_request::bySize),
    To<_chat_text_request>(Op::chat_cheat_request_clzo, &_chat_text_request::bySize),
    To<_chat_text_request>(Op::chat_mgr_whisper_request_clzo, &_chat_text_request::bySize),
    To<_chat_text_request>(Op::chat_map_request_clzo, &_chat_text_request::bySize),
    To<_chat_text_request>(Op::chat_all_request_clzo, &_chat_text_request::bySize),
    To<_chat_text_request>(Op::chat_trade_request_clzo, &_chat_text_request::bySize),
    To<_chat_text_request>(Op::chat_guild_request_clzo, &_chat_text_request::bySize),
    To<_chat_text_request>(Op::chat_raceboss_cry_request_clzo, &_chat_text_request::bySize),
    To<_chat_text_request>(Op::chat_gm_notice_request_clzo, &_chat_text_request::bySize),
    From(&_chat_multi_far_trans_zocl::wDataSize),
    To(&_chat_multi_far_request_clzo::wDataSize),
    From(&_chat_message_receipt_udp::bySize),
    From(&_announ_message_receipt_udp::bySize),
    To<away_party_invitation>(),
    From<_away_party_invitation_result_zocl>(),
    From<away_party_join_invitation_question>(),
    To<_away_party_join_invitation_answer_clzo>(),
    // The party, the moves and the revival.
    From<_party_leave_self_result_zocl>(),
    From<party_member_hp_upd>(),
    From<party_member_fp_upd>(),
    From<party_member_sp_upd>(),
    From<party_member_lv_upd>(),
    From<_party_leave_compulsion_result_zocl>(),
    From<_party_disjoint_result_zocl>(),
    From<_party_succession_result_zocl>(),
    From<_party_lock_result_zocl>(),
    From<party_member_pos_upd>(),
    From<party_member_effect_upd>(),
    From<_alter_party_loot_share_result_zocl>(),
    From<take_loot_item_inform>(),
    From<_party_mode_monsterkillexp_inform_zocl>(),
    From<move_portal_result>(),
    From<recall_result>(),
    From<player_revival>(),
    From<player_resurrect>(),
    From<merchant_position>(),
    From<map_env_code_inform>(),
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
    To<_move_to_own_stonemap_request_clzo>(),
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
    From(&_quest_download_result_zocl::bySlotNum),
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
    From<_tower_create_zocl>(),
    From<_tower_fixpositon_zocl>(),
    From<_trap_create_zocl>(),
    From<_trap_fixpositon_zocl>(),
    From<_attack_tower_inform_zocl>(),
    From(&_attack_trap_inform_zocl::byListNum),
    // The units' workshop.
    From<_unit_frame_buy_result_zocl>(),
    From<_unit_download_result_zocl>(),
    From<_parkingunit_create_zocl>(),
    From<_parkingunit_fixpositon_zocl>(),
    From<_parkingunit_destroy_zocl>(),
    From<_other_unit_ride_change_zocl>(),
    From(&_attack_unit_result_zocl::byListNum),
    From<_unit_alter_fee_inform_zocl>(),
    From<server_features>(),
    From(&streamer_list::byNum),
    From(&badge_list::wNum),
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
    From<_set_target_object_result_zocl>(),
    From<target_object_hp_inform>(),
    From<_release_group_target_object_request_zocl>(),
    From<refesh_group_target_position>(),
    From(&_party_member_info_upd::byEffectNum),
    From<_combine_item_result_zocl>(),
    From<_regist_bind_result_zocl>(),
    From<_exchange_money_result_zocl>(),
    From<_equip_part_result_zocl>(),
    From<_insert_item_inform_zocl>(),
    From<_d_trade_ask_inform_zocl>(),
    From<stun_inform>(),
    From<_reward_add_item_zocl>(),
    From<post_itemgold_reply>(),
    From<post_error>(),
    From<class_change_other>(),
    To<_goto_baseportal_request_clzo>(),
    From<gesture_inform>(),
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
    From(&_personal_automine_uninstall_zocl::byBatteryNum),
    From<personal_automine_uninstall_circle>(),
    From<personal_automine_alter_dur>(),
    From<_combine_ex_item_accept_result_zocl>(),
    From<_unmannedtrader_re_regist_taxrate_update_inform_zocl>(),
    From<_unmannedtrader_taxrate_inform_zocl>(),
    From<_alter_pvp_point_zocl>(),
    From<_pt_result_code_zocl>(),
    From<result_csi_error>(),
    From<animus_level_up>(),
    // The stand-in's world: its events, its field works and its services.
    From<holystone_inform_18>(),
    From<holystone_inform_45>(),
    From<_notify_holy_stone_destroyed_zocl>(),
    From<_nuclear_explosion_success_zocl>(),
    From<_nuclear_bomb_drop_result_zocl>(),
    From<_nuclear_bomb_explosion_result_zocl>(),
    From(&_nuclear_bomb_current_state_zocl::nNum),
    From<mutant_state>(),
    From(&all_user_msg_inform::wMsgSize),
    From(&all_user_gm_notice_inform::wMsgSize),
    From<_holy_stone_hp_inform_zocl>(),
    From<_notify_race_boss_winrate_zocl>(),
    From<_use_potion_result_other_zocl>(),
    From<_alter_tol_inform_zocl>(),
    From<mutant_debuff>(),
    From<nuclear_result_code>(),
    From<_trans_ship_state_inform_zocl>(),
    From<_trans_ship_ticket_pass_inform_zocl>(),
    From<holystone_inform_14>(),
    From<stone_fixposition>(),
    From<keeper_fixposition>(),
    From<keeper_create>(),
    From<stone_destroy>(),
    From<keeper_destroy>(),
    From<nuclear_position_result>(),
    From<_nuclear_find_rader_result_zocl>(),
    From<_nuclear_bomb_position_inform_zocl>(),
    From<recall_request_result>(),
    From<notify_recall_request>(),
    From<decide_recall_error_result>(),
    To<_unit_frame_buy_request_clzo>(),
    To<_unit_sell_request_clzo>(),
    To(&_unit_part_tuning_request_clzo::byNum),
    To<_unit_frame_repair_request_clzo>(),
    To<_unit_bullet_fill_request_clzo>(),
    To(&_unit_pack_fill_request_clzo::byNum),
    To<_unit_delivery_request_clzo>(),
    To<_unit_bullet_replace_request_clzo>(),
    To<autofarm_start>(),
    To<autofarm_query>(),
    To<autofarm_machine>(),
    To<training_start>(),
    To<training_query>(),
    From<autofarm_state>(),
    From(&autofarm_zones::Count),
    From(&autofarm_engaged::Count),
    From<autofarm_refused>(),
    From<training_state>(),
    From(&training_dummies::Count),
    From<training_removed>(),
    To<_mode_change_request_clzo>(),
    To<_gesture_request_clzo>(),
    To<_move_type_change_request_clzo>(),
    To<_move_potal_request_clzo>(),
    To<select_ore_type>(),
    To<_animus_command_request_clzo>(),
    To<_animus_inven_change_request_clzo>(),
    To<_make_trap_request_clzo>(),
    To(&_make_tower_request_clzo::byMaterialNum),
    To<_back_tower_request_clzo>(),
    To<_back_trap_request_clzo>(),
    To<_transform_siege_mode_request_clzo>(),
    To<_release_siege_mode_request_clzo>(),
    To<_attack_siege_request_clzo>(),
    To<request_enable_nuclear_control>(),
    To<request_select_drop_position>(),
    To<_animus_recall_request_clzo>(),
    To<_mine_start_request_clzo>(),
    To<_mine_cancle_request_clzo>(),
    To<personal_amine_make_storage_clzo>(),
    To<personal_automine_install_clzo>(),
    To<personal_automine_uninstall_clzo>(),
    To<_personal_automine_selore_clzo>(),
    To<_personal_automine_battery_insert_clzo>(),
    To<_personal_automine_battery_extract_clzo>(),
    To<_personal_automine_popore_clzo>(),
    To<personal_amine_storageui_open_clzo>(),
    To<_personal_amine_infoui_open_clzo>(),
    To<battery_charge>(),
    To<_pt_automine_getoutore_clzo>(),
    From<_pt_automine_result_zocl>(),
    From<_pt_automine_getoutore_zocl>(),
    From<_personal_amine_make_storage_zocl>(),
    From<_personal_automine_selore_zocl>(),
    From<_personal_automine_popore_zocl>(),
    From<_personal_automine_install_zocl>(),
    From<_personal_amine_fixpos_zocl>(),
    From<_personal_automine_battery_insert_zocl>(),
    From<_personal_automine_battery_extract_zocl>(),
    From(&_personal_amine_mineore_zocl::byChangeNum),
    From<_personal_automine_stop_zocl>(),
    From<_personal_amine_infoui_open_zocl>(),
    From<_personal_automine_current_state_zocl>(),
    From<_personal_automine_download_zocl>(),
    From<_pt_automine_info_zocl>(),
    From<_pt_automine_state_zocl>(),
    To<_attack_gen_request_clzo>(),
    To<_attack_skill_request_clzo>(),
    To<_attack_force_request_clzo>(),
    To<_force_request_clzo>(),
    To<_skill_request_clzo>(),
    To<_class_skill_request_clzo>(),
    To<_force_inven_change_request_clzo>(),
    To<_animus_target_request_clzo>(),
    From<darkhole_quest_info_inform>(),
    From<_darkhole_job_count_inform_zocl>(),
    From<darkhole_job_pass_inform>(),
    From<darkhole_mission_quest_inform>(),
    From<darkhole_channel_close_inform>(),
    From<_darkhole_new_member_inform_zocl>(),
    From<_darkhole_outof_member_inform_zocl>(),
    From<_darkhole_leader_change_inform_zocl>(),
    From(&_darkhole_member_info_inform_zocl::wCount),
    From<_darkhole_open_portal_by_react_inform_zocl>(),
    From(&_darkhole_open_all_portal_by_result_inform_zocl::byCount),
    From<darkhole_mission_pass_inform>(),
    From(&darkhole_mission_info_inform::JobCount),
    From<darkhole_real_msg_inform>(),
    From<darkhole_fixpositon>(),
    From<_darkhole_giveup_out_result_zocl>(),
    From<_darkhole_clear_out_result_zocl>(),
    To<_darkhole_giveup_out_request_clzo>(),
    To<_darkhole_clear_out_request_clzo>(),
    From<_darkhole_answer_reenter_result_zocl>(),
    From<darkhole_reward_message_inform>(),
    From(&darkhole_new_mission_inform::JobCount),
    From<_darkhole_real_add_time_inform_zocl>(),
    To<_darkhole_open_request_clzo>(),
    From<_darkhole_open_result_zocl>(),
    To<_darkhole_enter_request_clzo>(),
    From<_darkhole_enter_result_zocl>(),
    To<_decide_recall_request_clzo>(),
    To<_unit_leave_request_clzo>(),
    To<_attack_unit_request_clzo>(),
    To<_thorw_unit_request_clzo>(),
    From<_new_pos_start_result_zocl>(),
    From<_exit_world_result_zocl>(),
    From<attack_error_result>(),
    From<_mine_start_result_zocl>(),
    From<mine_cancle_result>(),
    From<_personal_amine_errmsg_zocl>(),
    From<_animus_command_inform_zocl>(),
    From<_animus_target_result_zocl>(),
    From<transform_siege_mode_other_inform>(),
    From<release_siege_mode_other_inform>(),
    From<_animus_return_result_zocl>(),
    From<_animus_hp_inform_zocl>(),
    From<_animus_fp_inform_zocl>(),
    From<_animus_exp_inform_zocl>(),
    From<_animus_recall_result_zocl>(),
    From<_animus_download_result_zocl>(),
    From<_animus_create_zocl>(),
    From<_animus_fixpositon_zocl>(),
    From<animus_real_move>(),
    From<_animus_move_zocl>(),
    From<_animus_destroy_zocl>(),
    From<move_error>(),
    From<_radar_delay_inform_zocl>(),
    From<_mine_complete_result_zocl>(),
    From(&_radar_char_list_result_zocl::byNum),
    To<_radar_char_list_request_clzo>(),
    From<_item_fanfare_zocl>(),
    From<_notify_raceboss_cry_msg_request_zocl>(),
    To<_patriarch_shout_msg_load_request_clzo>(),
    // The party's requests and the answers built for them.
    To<_party_join_invitation_clzo>(),
    From<_party_join_invitation_question_zocl>(),
    To<_party_join_application_clzo>(),
    From<_party_join_application_question_zocl>(),
    To<_CLID>(Op::party_join_invitation_answer_clzo),
    To<_CLID>(Op::party_join_application_answer_clzo),
    To<_CLID>(Op::d_trade_answer_request_clzo),
    From(&_party_join_joiner_result_zocl::byListNum),
    From<_party_join_member_result_zocl>(),
    To<_party_leave_compulsion_request_clzo>(),
    To<_party_succession_request_clzo>(),
    To<_party_lock_request_clzo>(),
    To<_alter_party_loot_share_request_clzo>(),
    To<_party_req_block_report_clzo>(),
    To<_whisper_block_report_clzo>(),
    // The guild's requests.
    To<_guild_establish_request_clzo>(),
    To<_guild_download_request_clzo>(),
    To<_guild_join_apply_request_clzo>(),
    To<_guild_join_apply_cancel_request_clzo>(),
    To<_guild_join_accept_request_clzo>(),
    To<_guild_self_leave_request_clzo>(),
    To<_guild_offer_suggest_request_clzo>(),
    To<_guild_cancel_suggest_request_clzo>(),
    To<_guild_vote_request_clzo>(),
    To<_guild_push_money_request_clzo>(),
    To<_guild_query_info_request_clzo>(),
    To<_guildroom_rent_request_clzo>(),
    To<_guildroom_enter_request_clzo>(),
    To<_total_guild_rank_request_clzo>(),
    To<_weekly_guild_rank_request_clzo>(),
    To<_guild_battle_rank_list_request_clzo>(),
    To<_guild_battle_reserved_schedule_request_clzo>(),
    To<_guild_battle_current_battle_info_request_clzo>(),
    // The trade's requests.
    To<_d_trade_ask_request_clzo>(),
    To<_d_trade_add_request_clzo>(),
    To<_d_trade_del_request_clzo>(),
    To<_d_trade_bet_request_clzo>(),
    To<_d_trade_ok_request_clzo>(),
    To<_trade_block_report_clzo>(),
    // The mail's requests.
    To<post_send>(),
    To<_post_content_request_clzo>(),
    To<_post_itemgold_request_clzo>(),
    To<_post_delete_request_clzo>(),
    To<post_return_confirm>(),
    // The quest giver's requests.
    To<_quest_select_reward_repart_clzo>(),
    To<_brief_pass_report_clzo>(),
    From<quest_process_inform>(),
    // The stores' requests.
    To(&_buy_store_request_clzo::byBuyNum),
    To(&_sell_store_request_clzo::bySellNum),
    To<_npc_dialog_request_clzo>(),
    To<_limit_item_num_request_clzo>(),
    // The auction house's requests.
    To<_a_trade_reg_item_request_clzo>(),
    To<_a_trade_adjust_price_request_clzo>(),
    To<_a_trade_clear_item_request_clzo>(),
    To<_unmannedtrader_search_list_request_clzo>(),
    To<_unmannedtrader_buy_item_request_clzo>(),
    To<_unmannedtrader_re_regist_request_clzo>(),
    // The storage's requests.
    To<_trunk_est_request_clzo>(),
    To<_trunk_download_request_clzo>(),
    To<_trunk_change_passwd_request_clzo>(),
    To<_trunk_alter_item_slot_request_clzo>(),
    To<_trunk_res_division_request_clzo>(),
    To<_trunk_potionsocket_division_request_clzo>(),
    To<_trunk_io_move_request_clzo>(),
    To<_trunk_io_swap_request_clzo>(),
    To<_trunk_io_merge_request_clzo>(),
    To<_trunk_io_money_request_clzo>(),
    To<_trunk_hint_answer_request_clzo>(),
    // The bag's requests.
    To(&_upgrade_item_request_clzo::byJewelNum),
    To<_downgrade_item_request_clzo>(),
    To<_add_bag_request_clzo>(),
    To<_res_division_request_clzo>(),
    To<_potionsocket_division_request_clzo>(),
    To<_use_recover_lossexp_item_request_clzo>(),
    To<_use_fire_cracker_item_request_clzo>(),
    To<_exchange_item_request_clzo>(),
    To<_embellish_request_clzo>(),
    To<_other_shape_request_clzo>(),
    // The services' requests.
    To<goods_list>(),
    To(&_request_csi_buy_clzo::byNum),
    To<auto_loot_set>(),
    To<daily_query>(),
    To<daily_claim>(),
    To<daily_replace>(),
    To<chain_query>(),
    To<chain_claim>(),
    To<chain_npc>(),
    // The desks', workshops', hot bar's, race office's, class change's, buddy list's and battle pass's requests.
    To(&_alter_link_slot_request_clzo::byNum),
    To(&_alter_item_slot_request_clzo::byNum),
    To<_combine_ex_item_request_clzo>(),
    To<_combine_ex_item_accept_request_clzo>(),
    To<_combine_item_request_clzo>(),
    To(&_make_item_request_clzo::byMaterialNum),
    To<_ore_cutting_request_clzo>(),
    To<_ore_into_bag_request_clzo>(),
    To<_cutting_complete_request_clzo>(),
    To<_pvp_rank_list_request_clzo>(),
    To<_pt_request_vote_clzo>(),
    To<_select_class_request_clzo>(),
    To<_init_class_request_clzo>(),
    To<_can_select_class_request_clzo>(),
    To<_buddy_download_request_clzo>(),
    To<_buddy_add_request_clzo>(),
    To<_buddy_add_answer_clzo>(),
    To<_buddy_del_request_clzo>(),
    To<pass_query>(),
    To<pass_claim>(),
    To<_exchange_rizazi_for_gold_request_clzo>(),
    To<_exchange_gold_for_rizazi_request_clzo>(),
    To<_exchange_gold_for_pvp_request_clzo>(),
    To<_regist_bind_request_clzo>(),
    // The items' requests.
    To<_itembox_take_request_clzo>(),
    To<_use_potion_request_clzo>(),
    To<_STORAGE_POS_INDIV>(Op::throw_storage_request_clzo),
    To<_STORAGE_POS_INDIV>(Op::off_part_request_clzo),
    To<_STORAGE_POS_INDIV>(Op::equip_part_request_clzo),
    To<_STORAGE_POS_INDIV>(Op::npc_link_check_item_request_clzo),
    // The storage's pages.
    From<trunk_pages>(),
    // The stand-in's answers on the items, the ground boxes and the purse.
    From<_delete_storage_inform_zocl>(),
    From<_adjust_amount_inform_zocl>(),
    From<_alter_money_inform_zocl>(),
    From<itembox_create>(),
    From<itembox_destroy>(),
    From<itembox_state_change>(),
    From<itembox_fixposition>(),
    From<alter_dur_inform>(),
    From<_alter_weapon_bullet_inform_zocl>(),
    From<itembox_take_new_result>(),
    From<_itembox_take_add_result_zocl>(),
    From<money_box>(),
    From<money_take>(),
    // The trade's and the storage's answers.
    From<_d_trade_start_inform_zocl>(),
    From<_d_trade_cancle_inform_zocl>(),
    From<_d_trade_add_inform_zocl>(),
    From<_d_trade_del_inform_zocl>(),
    From<_d_trade_bet_inform_zocl>(),
    From<_d_trade_accomplish_inform_zocl>(),
    From<_trunk_est_result_zocl>(),
    From(&_trunk_download_result_zocl::byListNum),
    From<_trunk_extend_result_zocl>(),
    From<trunk_res_division_result>(),
    From<trunk_potionsocket_division_result>(),
    From<_trunk_io_result_zocl>(),
    From<_trunk_io_money_result_zocl>(),
    From<_trunk_pw_hint_index_result_zocl>(),
    From<_trunk_hint_answer_result_zocl>(),
    // The mail's answers.
    From<_post_result_zocl>(),
    From<post_delivery>(),
    From<_post_content_result_zocl>(),
    From<post_delete_reply>(),
    From<_post_return_zocl>(),
    From<post_return_confirm_result>(),
    // The auction house's answers.
    From<a_trade_sell_inform>(),
    From<_a_trade_adjust_price_result_zocl>(),
    From<_a_trade_clear_item_result_zocl>(),
    From<_atrade_taxrate_result_zocl>(),
    From(&_unmannedtrader_Regist_item_inform_zocl::count),
    From(&unmannedtrader_sell_wait_item_inform::count),
    From<_unmannedtrader_close_item_inform_zocl>(),
    From<_unmannedtrader_regist_item_success_result_zocl>(),
    From<unmannedtrader_regist_item_error_result>(),
    From(&_unmannedtrader_buy_item_result_zocl::count),
    From(&_unmannedtrader_search_list_result_zocl::count),
    From(&_unmannedtrader_re_regist_result_zocl::count),
    From(&_unmannedtrader_continue_item_inform_zocl::count),
    From<market_options>(),
    From(&market_coin_ids::count),
    From<market_coin_buy>(),
    // The stores' and the cash shop's answers.
    From(&_buy_store_success_zocl::byBuyNum),
    From<buy_store_failure>(),
    From<sell_store_result>(),
    From(&_limit_item_num_info_zocl::byLimitItemNum),
    From<item_limits>(),
    From<_result_csi_goods_list_zocl>(),
    From(&_result_csi_buy_zocl::byNum),
    From<_cash_discount_event_inform_zocl>(),
    From<_cash_event_inform_zocl>(),
    // The defence gauge.
    From<_max_dp_zocl>(),
    From<_set_dp_inform_zocl>(),
    From<cash_catalog>(),
    From<premium_info>(),
    From<auto_loot_state>(),
    // The class change's and the quest giver's answers.
    From<_change_class_command_zocl>(),
    From<_select_class_result_zocl>(),
    From<_init_class_result_zocl>(),
    From<_init_class_cost_result_zocl>(),
    From<can_select_class_result>(),
    From<_insert_new_quest_inform_zocl>(),
    From<_insert_next_quest_inform_zocl>(),
    From<quest_fail_inform>(),
    From<_insert_quest_failure_zocl>(),
    From<_insert_quest_item_inform_zocl>(),
    From<select_waited_quest_command>(),
    // The workshops' and the money desk's answers.
    From<_combine_ex_item_result_zocl>(),
    From<_economy_history_inform_zocl>(),
    From(&_ore_cutting_result_zocl::byCuttingNum),
    From<_ore_into_bag_result_zocl>(),
    From<_cutting_complete_result_zocl>(),
    From<_linkboard_download_result_zocl>(),
    To<_macro_save_request_clzo>(),
    From<macro_result>(),
    // The daily board's, the chains' and the battle pass's states.
    From<daily_state>(),
    From<chain_state>(),
    From<pass_state>(),
    From(&pass_rewards::Count),
    // The answers of one result code.
    From<_chat_far_failure_zocl>(),
    From<_throw_storage_result_zocl>(),
    From<_make_item_result_zocl>(),
    From<_upgrade_item_result_zocl>(),
    From<_downgrade_item_result_zocl>(),
    From<_d_trade_ask_result_clzo>(),
    From<_d_trade_answer_result_zocl>(),
    From<_d_trade_cancle_result_zocl>(),
    From<_d_trade_lock_result_zocl>(),
    From<_d_trade_lock_inform_zocl>(),
    From<_d_trade_add_result_zocl>(),
    From<_d_trade_del_result_zocl>(),
    From<_d_trade_bet_result_zocl>(),
    From<_d_trade_ok_result_zocl>(),
    From<_d_trade_ok_inform_zocl>(),
    From<_d_trade_close_inform_zocl>(),
    From<_guild_join_apply_cancel_result_zocl>(),
    From<_guild_join_apply_reject_inform_zocl>(),
    From<_guild_self_leave_result_zocl>(),
    From<_guild_offer_suggest_result_zocl>(),
    From<_guild_cancel_suggest_result_zocl>(),
    From<guild_battle_current_battle_info_error>(),
    From<guild_force_leave_boradori>(),
    From<_trunk_change_passwd_result_zocl>(),
    From<_trunk_create_cost_is_free_result_zocl>(),
    From<speedhack_challenge>(),
    To<speed_check_answer>(),
};

}  // namespace

// Gives a view of the table and copies nothing. The array lives as long as the program, so the
// span may be kept, and since its entries are const it can be read from several threads without a
// lock.
std::span<const RecordLink> RecordLinks() {
    // The span takes its length from the array type, and the array takes its length from the rows,
    // so no number has to be kept in step when a row is added or removed.
    return Records;
}

}  // namespace zq
