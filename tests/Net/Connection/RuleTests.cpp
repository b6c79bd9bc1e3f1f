/*
 * Holds the send and receive rules to tables of opcode, body and expected outcome, mostly at the
 * edges where a size or a count stops being valid. Each row goes through the rule check, and the
 * exact wording of a refusal is compared as well as the verdict. The send test also walks the
 * whole rule table, so that its size and the lengths it reports cannot drift unnoticed.
 */
#include <gtest/gtest.h>

#include "Net/Connection/ZqRecvRules.h"
#include "Net/Connection/ZqSendRules.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/ZqWire.h"
#include "Support/Net/ScriptedPeer.h"

namespace zq {
namespace {

// One row of either table. For sending, an empty outcome means allowed; for receiving, the words
// accept and ignore stand for those verdicts. Any other text is the full reason for the refusal.
struct Case {
    ZqOp Op;
    // Two hex digits make a byte, and spaces only group them for the reader.
    std::string HexBody;
    // Only a view, so it must be given a literal or other text that outlives the table.
    std::string_view Outcome;
};

TEST(ZqSendRules, JudgesLengthsAndChatTexts) {
    // The hex form of the largest body, 65531 bytes; one more byte is refused in the table. The
    // cast makes the product a size_t.
    const std::string most(size_t{ZqWire::MaxBodySize} * 2, '0');
    // For whole entries, (57,3) takes 2 + 44 n bytes: 46 is n = 1 and 442 is n = 10, while 2 and
    // 486 would be n = 0 and 11. For chat texts the total is the size byte's offset, 1, the text
    // and the closing zero. With offset 1, the body 01 41 00 has 0x41 = 65 as its size byte, so 1
    // + 1 + 65 + 1 = 68 bytes are wanted and 3 are there.
    const Case cases[] = {
        {{1, 1}, Zeros(58), ""},
        {{1, 1}, Zeros(57), "(1,1) _enter_world_request_zone: 57 B, the protocol takes 58"},
        {{3, 3}, "", ""},
        {{3, 3}, "00", "(3,3) _base_download_request_clzo: 1 B, the protocol takes 0"},
        {{2, 8}, "0000", "(2,8) is never sent by this client"},
        {{90, 1}, Zeros(30), "(90,1) is never sent by this client"},
        {{90, 17}, Zeros(33), ""},
        {{101, 1}, "00", ""},
        {{102, 2}, Zeros(16), ""},
        {{102, 3}, Zeros(16), ""},
        // Two variable requests are held to whole entries by their length alone.
        {{7, 17}, Zeros(13), ""},
        {{7, 17}, Zeros(29), ""},
        {{7, 17}, Zeros(12), "(7,17) _upgrade_item_request_clzo: 12 B, the protocol takes 13 + 4 n (n <= 4)"},
        {{7, 17}, Zeros(14), "(7,17) _upgrade_item_request_clzo: 14 B, the protocol takes 13 + 4 n (n <= 4)"},
        {{7, 17}, Zeros(33), "(7,17) _upgrade_item_request_clzo: 33 B, the protocol takes 13 + 4 n (n <= 4)"},
        {{57, 3}, Zeros(46), ""},
        {{57, 3}, "0a" + Zeros(441), ""},
        {{57, 3}, Zeros(2), "(57,3) ~buy: 2 B, the protocol takes 2 + 44 n (n 1..10)"},
        {{57, 3}, Zeros(47), "(57,3) ~buy: 47 B, the protocol takes 2 + 44 n (n 1..10)"},
        {{57, 3}, Zeros(486), "(57,3) ~buy: 486 B, the protocol takes 2 + 44 n (n 1..10)"},
        // A refusal names the request as the whitelist knows it, not by the record that several requests share.
        {{7, 5}, Zeros(3), "(7,5) ~throw_storage: 3 B, the protocol takes 4"},
        {{16, 3}, Zeros(5), "(16,3) _party_join_invitation_answer_clzo: 5 B, the protocol takes 6"},
        {{2, 14}, "", "(2,14) _chat_race_boss_request_clzo: 0 B out of range"},
        {{102, 2}, Zeros(15), "(102,2) : 15 B, the protocol takes 16"},
        // Every other variable request may have any body that fits a frame, whatever a count inside it says.
        {{12, 1}, "00 02" + Zeros(6), ""},
        {{12, 1}, "ff", ""},
        {{12, 1}, most, ""},
        {{12, 1}, most + "00", "(12,1) _buy_store_request_clzo: 65532 B out of range"},
        {{12, 1}, "", "(12,1) _buy_store_request_clzo: 0 B out of range"},
        {{25, 24}, "0000", ""},
        {{2, 12}, "ff", ""},
        {{2, 13}, "0300 414243 00", ""},
        {{2, 101}, "00", ""},
        // The chat texts: a size byte, that many bytes of text, none of them zero, and the zero that closes it.
        {{2, 2}, "03 414243 00", ""},
        {{2, 2}, "00 00", ""},
        {{2, 7}, "00 00", ""},
        {{2, 2}, "03 414243 00 00", "(2,2): 6 B, the record's size gives 5 for bySize 3"},
        {{2, 2}, "03 414243 44", "(2,2): text not NUL-terminated"},
        {{2, 2}, "03 410043 00", "(2,2): NUL inside the text (bySize 3)"},
        {{2, 3}, Zeros(10), "(2,3): 10 B, no size byte"},
        {{2, 3}, Zeros(17) + "01 41 00", ""},
        {{2, 1}, "ff 01 41 00", ""},
        {{2, 1}, "01 41 00", "(2,1): 3 B, the record's size gives 68 for bySize 65"},
        {{2, 99}, "01 41 00", ""},
        {{2, 2}, "", "(2,2) _chat_circle_request_clzo: 0 B out of range"},
    };
    for (const auto& [op, hexBody, reason] : cases) {
        // Starts with old text on purpose: an allowed request must clear it, since the reason is
        // compared in that case too.
        std::string why = "stale";
        EXPECT_EQ(ZqSendRules::Allowed(op, FromHex(hexBody), why), reason.empty()) << op.ToString();
        EXPECT_EQ(why, reason);
    }
    // An exact count, so adding or removing a sendable request means changing this number, and the
    // one for variable requests if its length varies.
    EXPECT_EQ(ZqSendRules::Table().size(), 294);
    int variable = 0;
    for (const SendRule& rule : ZqSendRules::Table()) {
        if (rule.Length != SendRule::Lengths::Entry) {
            ++variable;
            // A request whose length varies has no single length to report, even when its rule
            // limits the length, as for (57,3).
            EXPECT_EQ(ZqSendRules::LengthsOf(rule.Op), std::nullopt) << rule.Op.ToString();
        } else {
            // Tests that the optional holds a value, not that the value is nonzero: (3,3) has the
            // length 0 and passes.
            EXPECT_TRUE(ZqSendRules::LengthsOf(rule.Op)) << rule.Op.ToString() << " has one length";
        }
    }
    // The remaining 257 rules have one fixed length each.
    EXPECT_EQ(variable, 37);

    // Where the size byte of a chat text sits in the body. The result is -1 for a request whose
    // text is not checked this way, be it another chat request such as (2,12) or something
    // unrelated such as (1,1).
    const std::pair<ZqOp, int> offsets[] = {{{2, 1}, 1},   {{2, 2}, 0},   {{2, 3}, 17},   {{2, 99}, 0}, {{2, 105}, 0},
                                            {{2, 12}, -1}, {{2, 13}, -1}, {{2, 101}, -1}, {{1, 1}, -1}};
    for (const auto& [op, offset] : offsets)
        EXPECT_EQ(ZqSendRules::ChatSizeOffset(op), offset) << op.ToString();
    EXPECT_EQ(ZqSendRules::LengthsOf({1, 1}), 58u);
    // An empty result does not tell why: (12,1) may be sent with varying lengths, while (2,8) may
    // not be sent at all. Only Allowed tells them apart.
    EXPECT_EQ(ZqSendRules::LengthsOf({12, 1}), std::nullopt);
    EXPECT_EQ(ZqSendRules::LengthsOf({2, 8}), std::nullopt);
}

TEST(ZqRecvRules, JudgesSizesLayoutsAndStrangers) {
    // Size limits and layout are separate checks. In (5,122), byte 12 counts entries of 10 bytes:
    // 1 gives 13 + 10 = 23 and passes, while 0x21 = 33 gives 343, which agrees with its count but
    // exceeds the 333 that 32 entries take. In (27,43), the first two bytes give the size of the
    // rest: 0f00 is 15 = 1 + 14 and passes, 1000 is 16 and one byte is missing. Opcodes without a
    // layout rule are ignored up to a ceiling and rejected one byte above it, as with 250 and 251
    // for (17,103).
    const Case cases[] = {
        {{17, 37}, "", "accept"},
        {{17, 37}, "00", "race_buff_release_inform: 1 B, expected 0"},
        {{101, 1}, Zeros(17), "keep_alive: 17 B, expected 0..16"},
        {{5, 7}, Zeros(9) + "01" + Zeros(10), "accept"},
        {{5, 7}, Zeros(9) + "02" + Zeros(10), "attack_gen_result: 20 B, inconsistent layout"},
        {{34, 4}, "01", "accept"},
        {{34, 4}, Zeros(17) + "01" + Zeros(21), "accept"},
        {{34, 4}, Zeros(5), "trunk_download_result: 5 B, inconsistent layout"},
        {{21, 6}, "00 0100 00 00", "accept"},
        {{21, 6}, "00 0001 00 00", "world_list_result: 5 B, inconsistent layout"},
        {{7, 3}, "05", "accept"},
        {{7, 3}, "00", "itembox_take_new_result: 1 B, inconsistent layout"},
        {{7, 3}, Zeros(2), "itembox_take_new_result: 2 B, inconsistent layout"},
        {{7, 4}, Zeros(4), "accept"},
        {{7, 4}, Zeros(5), "itembox_take_add_result: 5 B, expected 1..4"},
        {{17, 17}, Zeros(7), "accept"},
        {{17, 17}, Zeros(4), "last_effect_change_inform: 4 B, inconsistent layout"},
        {{27, 43}, "0f00 02" + Zeros(14), "accept"},
        {{27, 43}, "1000 02" + Zeros(14), "guild_member_buddy_download: 17 B, inconsistent layout"},
        {{27, 43}, "0800 01" + Zeros(14), "guild_member_buddy_download: 17 B, inconsistent layout"},
        {{90, 41}, "01 00 01" + Zeros(4), "accept"},
        {{90, 41}, "02 00 01" + Zeros(4), "streamer_list: 7 B, inconsistent layout"},
        {{90, 42}, "01 0101" + Zeros(5), "badge_list: 8 B, inconsistent layout"},  // 257 badges
        {{5, 122}, Zeros(12) + "01" + Zeros(10), "accept"},
        {{5, 122}, Zeros(12) + "21" + Zeros(330), "attack_siege_result: 343 B, expected 13..333"},
        {{90, 31}, "02" + Zeros(84), "accept"},
        {{90, 31}, "03" + Zeros(84), "daily_state: 85 B, inconsistent layout"},
        {{90, 36}, "01" + Zeros(8) + "00 01 00", "accept"},
        {{90, 36}, "01" + Zeros(8) + "01 01 00", "pass_rewards: 12 B, inconsistent layout"},
        // A refusal names the message, not the record that it shares with another use of its opcode.
        {{3, 24}, Zeros(8), "monster_destroy: 8 B, inconsistent layout"},
        {{25, 2}, Zeros(2), "holystone_inform_2: 2 B, expected 1"},
        {{2, 14}, "0100 41", "all_user_gm_notice_inform: 3 B, inconsistent layout"},
        // Messages that their handlers read without a rule pass by the ceiling alone, whatever the handlers make of
        // them.
        {{58, 8}, "", "ignore"},
        {{4, 29}, Zeros(14), "ignore"},
        {{23, 18}, "", "ignore"},
        {{5, 10}, Zeros(10) + "21" + Zeros(320), "ignore"},
        {{17, 103}, Zeros(250), "ignore"},
        {{17, 103}, Zeros(251), "(17,103): 251 B > server size 250"},
        {{35, 5}, Zeros(4) + "0101" + Zeros(21), "darkhole_member_info_inform: 27 B, inconsistent layout"},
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
        // The reason counts only for a rejection; the other verdicts are turned into their fixed
        // words, so text left in why by them is not looked at.
        EXPECT_EQ(verdict == RecvVerdict::Reject ? why : verdict == RecvVerdict::Accept ? "accept" : "ignore", outcome);
    }
}

}  // namespace
}  // namespace zq
