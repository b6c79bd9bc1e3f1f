#include <gtest/gtest.h>

#include "Net/Connection/ZqRecvRules.h"
#include "Net/Connection/ZqSendRules.h"
#include "Protocol/Catalogue/Messages.h"
#include "Support/Net/ScriptedPeer.h"

namespace zq {
namespace {

struct Case {
    ZqOp Op;
    std::string HexBody;
    std::string_view Outcome;
};

TEST(ZqSendRules, JudgesLengthsCountsAndChatTexts) {
    const Case cases[] = {
        {{1, 1}, Zeros(58), ""},
        {{1, 1}, Zeros(57), "(1,1) _enter_world_request_zone: 57 B, the protocol takes 58"},
        {{3, 3}, "", ""},
        {{3, 3}, "00", "(3,3) _base_download_request_clzo: 1 B, the protocol takes 0"},
        {{2, 8}, "0000", "(2,8) is never sent by this client"},
        {{90, 17}, Zeros(33), ""},
        {{7, 17}, Zeros(13), ""},
        {{7, 17}, Zeros(12) + "04" + Zeros(16), ""},
        {{7, 17}, Zeros(33), "(7,17) _upgrade_item_request_clzo: 33 B, the protocol takes 13 + 4 n (n <= 4)"},
        // A counted request is as long as its count says.
        {{7, 17},
         Zeros(29),
         "(7,17) _upgrade_item_request_clzo: 29 B, the count in the body does not give its length (13 + 4 n (n <= 4))"},
        {{12, 1},
         "00 02" + Zeros(6),
         "(12,1) _buy_store_request_clzo: 8 B, the count in the body does not give its length (2 + 6 n (n <= 100))"},
        {{12, 1}, "00 01" + Zeros(6), ""},
        {{57, 3}, "0a" + Zeros(441), ""},
        {{57, 3}, Zeros(2), "(57,3) buy: 2 B, the protocol takes 2 + 44 n (n 1..10)"},
        {{57, 3}, Zeros(47), "(57,3) buy: 47 B, the protocol takes 2 + 44 n (n 1..10)"},
        {{12, 4}, "", "(12,4) _sell_store_request_clzo: 0 B, the protocol takes 3 + 4 n (n <= 100)"},
        {{17, 18}, Zeros(16) + "01" + Zeros(4), ""},
        {{17, 18},
         Zeros(16) + "1f" + Zeros(124),
         "(17,18) _make_tower_request_clzo: 141 B, the protocol takes 17 + 4 n (n <= 30)"},
        {{25, 24}, "00", ""},
        {{25, 24}, "0000", "(25,24) _move_to_own_stonemap_request_clzo: 2 B, the protocol takes 1"},
        {{2, 2}, "03 414243 00", ""},
        {{2, 2},
         "00 00",
         "(2,2) _chat_circle_request_clzo: 2 B, the protocol takes a size at 0, then 1..254 B of text and a zero"},
        {{2, 7}, "00 00", ""},
        {{2, 2}, "03 414243 00 00", "(2,2): 6 B, the record's size gives 5 for bySize 3"},
        {{2, 2}, "03 414243 44", "(2,2): text not NUL-terminated"},
        {{2, 2}, "03 410043 00", "(2,2): NUL inside the text (bySize 3)"},
        {{2, 3},
         Zeros(10),
         "(2,3) _chat_far_request_clzo: 10 B, the protocol takes a size at 17, then 1..254 B of text and a zero"},
        {{2, 3}, Zeros(17) + "01 41 00", ""},
        {{2, 1}, "ff 01 41 00", ""},
        {{2, 1}, "01 41 00", "(2,1): 3 B, the record's size gives 68 for bySize 65"},
        {{2, 12}, "ff", ""},
    };
    for (const auto& [op, hexBody, reason] : cases) {
        std::string why = "stale";
        EXPECT_EQ(ZqSendRules::Allowed(op, FromHex(hexBody), why), reason.empty()) << op.ToString();
        EXPECT_EQ(why, reason);
    }
    EXPECT_EQ(ZqSendRules::Table().size(), 292);

    // A text whose size is two bytes wide, as the staff message's entry gives it, is read in that width.
    const ZqMessage* staff = ZqMessages::Find({2, 13}, false);
    ASSERT_TRUE(staff && staff->Size.Text && staff->Size.CountBytes == 2);
    const Case wide[] = {
        {{2, 13}, "0300 414243 00", ""},
        {{2, 13}, "0101" + std::string(257 * 2, '4') + "00", ""},
        {{2, 13}, "0101 41 00", "(2,13): 4 B, the record's size gives 260 for bySize 257"},
        {{2, 13}, "0400 414243 00", "(2,13): 6 B, the record's size gives 7 for bySize 4"},
        {{2, 13}, "0300 410043 00", "(2,13): NUL inside the text (bySize 3)"},
        {{2, 13}, "03", "(2,13): 1 B, no room for the text's size at 0"},
    };
    for (const auto& [op, hexBody, reason] : wide)
        EXPECT_EQ(ZqSendRules::TextProblem(op, staff->Size, FromHex(hexBody)), reason) << hexBody;
    // The size of a chat request's text stands where its entry says.
    const std::pair<ZqOp, int> offsets[] = {{{2, 1}, 1},  {{2, 2}, 0},   {{2, 3}, 17},
                                            {{2, 99}, 0}, {{2, 12}, -1}, {{1, 1}, -1}};
    for (const auto& [op, offset] : offsets)
        EXPECT_EQ(ZqSendRules::ChatSizeOffset(op), offset) << op.ToString();
    EXPECT_EQ(ZqSendRules::LengthsOf({1, 1}), 58u);
    EXPECT_EQ(ZqSendRules::LengthsOf({12, 1}), std::nullopt);
    EXPECT_EQ(ZqSendRules::LengthsOf({2, 8}), std::nullopt);
}

TEST(ZqRecvRules, JudgesSizesLayoutsAndStrangers) {
    const Case cases[] = {
        {{17, 37}, "", "accept"},
        {{17, 37}, "00", "race_buff_release_inform: 1 B, expected 0"},
        {{101, 1}, Zeros(17), "keep_alive: 17 B, expected 0..16"},
        {{5, 7}, Zeros(9) + "01" + Zeros(10), "accept"},
        {{5, 7}, Zeros(9) + "02" + Zeros(10), "attack_gen_result: 20 B, inconsistent layout"},
        {{34, 4}, "01", "accept"},
        {{34, 4}, Zeros(17) + "01" + Zeros(21), "accept"},
        {{34, 4}, Zeros(5), "_trunk_download_result_zocl: 5 B, inconsistent layout"},
        {{21, 6}, "00 0100 00 00", "accept"},
        {{21, 6}, "00 0001 00 00", "_world_list_result_locl: 5 B, inconsistent layout"},
        {{7, 3}, "05", "accept"},
        {{7, 3}, "00", "itembox_take_new_result: 1 B, inconsistent layout"},
        {{7, 3}, Zeros(2), "itembox_take_new_result: 2 B, inconsistent layout"},
        {{7, 4}, Zeros(4), "accept"},
        {{7, 4}, Zeros(5), "_itembox_take_add_result_zocl: 5 B, expected 1..4"},
        {{17, 17}, Zeros(7), "accept"},
        {{17, 17}, Zeros(4), "_alter_grade_inform_zocl: 4 B, inconsistent layout"},
        {{27, 43}, "0f00 02" + Zeros(14), "accept"},
        {{27, 43}, "1000 02" + Zeros(14), "_guild_member_buddy_download_zocl: 17 B, inconsistent layout"},
        {{27, 43}, "0800 01" + Zeros(14), "_guild_member_buddy_download_zocl: 17 B, inconsistent layout"},
        {{90, 41}, "01 00 01" + Zeros(4), "accept"},
        {{90, 41}, "02 00 01" + Zeros(4), "streamer_list: 7 B, inconsistent layout"},
        {{90, 42}, "01 0101" + Zeros(5), "badge_list: 8 B, inconsistent layout"},  // 257 badges
        {{17, 103}, Zeros(250), "accept"},  // a special shell's result with all 30 targets
        {{5, 122}, Zeros(12) + "01" + Zeros(10), "accept"},
        {{5, 122}, Zeros(12) + "21" + Zeros(330), "attack_siege_result: 343 B, expected 13..333"},
        {{90, 31}, "02" + Zeros(84), "accept"},
        {{90, 31}, "03" + Zeros(84), "daily_state: 85 B, inconsistent layout"},
        {{90, 36}, "01" + Zeros(8) + "00 01 00", "accept"},
        {{90, 36}, "01" + Zeros(8) + "01 01 00", "pass_rewards: 12 B, inconsistent layout"},
        {{58, 8}, "03 0102", "accept"},
        {{58, 8}, "", "post_error: 0 B, expected 1..8192"},
        {{35, 5}, Zeros(4) + "0101" + Zeros(21), "_darkhole_member_info_inform_zocl: 27 B, inconsistent layout"},
        {{1, 23}, Zeros(74), "ignore"},
        {{1, 23}, Zeros(75), "(1,23): 75 B > server size 74"},
        {{1, 14}, Zeros(8193), "(1,14): 8193 B > server size 8192"},
        {{100, 255}, Zeros(8192), "ignore"},
        {{100, 255}, Zeros(8193), "(100,255): not a server-to-client opcode (8193 B)"},
        {{102, 3}, "", "(102,3): not a server-to-client opcode (0 B)"},
    };
    for (const auto& [op, hexBody, outcome] : cases) {
        std::string why;
        const RecvVerdict verdict = ZqRecvRules::Check(op, FromHex(hexBody), why);
        EXPECT_EQ(verdict == RecvVerdict::Reject ? why : verdict == RecvVerdict::Accept ? "accept" : "ignore", outcome);
    }
}

}  // namespace
}  // namespace zq
