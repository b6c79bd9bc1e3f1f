/*
 * Checks the receive rules as data: first that opcodes repeat across the rule lists in two known
 * places, then that a body whose count disagrees with its length, or exceeds a limit, is rejected.
 * Bodies are written in a notation that Wire turns into bytes, where b, w and d are numbers of
 * one, two and four bytes and z is a run of zero bytes. The case table holds one accepted and one
 * rejected body per row, and a single loop runs both through Check.
 */
#include <set>

#include <gtest/gtest.h>

#include "Net/Connection/RuleLists.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Support/Net/WireNotation.h"

namespace zq {
namespace {

TEST(FeedRules, OnlyTwoMessagesAreInTwoLists) {
    std::set<ZqOp> seen;
    std::string twice;
    for (const RecvRuleList list : AllRecvRuleLists()) {
        for (const RecvRule& rule : list) {
            // insert reports false for an opcode seen before, so repeats are appended in list
            // order and reordering the lists can change the expected text.
            if (!seen.insert(rule.Op).second) twice += rule.Op.ToString();
        }
    }
    EXPECT_EQ(twice, "(3,12)(11,9)");
    EXPECT_EQ(seen.size(), 466u);
}

TEST(FeedRules, ACountMustAgreeWithTheLength) {
    struct Case {
        ZqOp Op;
        std::string_view Fits;
        std::string_view DoesNot;
    };
    // For {27, 24} the count 65 matches its 65 bytes, so the limit alone rejects it; for {27, 31}
    // the 450 bytes hold 50 entries of 9, which a count of 49 does not fit.
    const Case cases[] = {
        {{27, 4}, "w3 z3", "w4 z3"},
        {{27, 24}, "z50 b64 z64", "z50 b65 z65"},
        {{27, 31}, "b50 z450", "b49 z450"},
        {{27, 32}, "b50 z300", "b49 z300"},
        {{27, 41}, "w300 z300", "w44 z300"},
        {{27, 43}, "w15 b2 z14", "w16 b2 z14"},
        {{14, 10}, "z10 b255 z765", "z10 b1"},
        {{13, 20}, "z3 w4000 z4000", "z3 w1"},
        {{56, 2}, "b255 z11985", "b1"},
        {{56, 5}, "b255 z9945", "b1"},
        {{56, 6}, "z3 b255 z4845", "z3 b1"},
        {{31, 4}, "w1 z1", "w2 z1"},
        {{2, 102}, "w3 z3", "w3 z4"},
        {{60, 10}, "b9 z126", "b8 z126"},
        {{35, 5}, "z4 w1 z21", "z4 w257 z21"},
        {{35, 8}, "b128 z128", "b1"},
        {{35, 13}, "z22 b128 z3072", "z22 b1"},
        {{35, 17}, "z26 b128 z3456", "z26 b1"},
        {{5, 122}, "z12 b32 z320", "z12 b1"},
        {{3, 12}, "b7", "b0 b2 z14"},
        {{3, 12}, "b0 b15 z210", "b0 b0 z1"},
        {{5, 152}, "z5 b2 z20", "z5 b3 z20"},
        {{14, 47}, "z11 b2 z12", "z11 b1 z12"},
        {{14, 55}, "z9 b40 z320", "z9 b1"},
        {{14, 16}, "z29", "z30"},
        {{2, 13}, "w1280 z1281", "w2 z2"},
        {{7, 52}, "b0 b50 z450", "b0 b1"},
        {{30, 25}, "b10 z180", "b1"},
        {{30, 26}, "b10 z112", "b1 z12"},
        {{30, 31}, "b7", "z9"},
        {{30, 31}, "z9 b10 z180", "z9 b1"},
        {{30, 33}, "z18 b3 z440", "z18 b11 z440"},
        {{30, 37}, "z4 b10 z200", "z4 b1"},
        {{30, 38}, "z1 b10 z100", "z1 b1"},
        {{90, 27}, "z1 b20 z80", "z1 b1"},
        {{57, 4}, "z4 b10 z201", "z4 b1 z22"},
        {{90, 4}, "b1 d1 w0 b0 b1 b40 z1920", "b1 d0 w0 b0 b1 b0"},
    };
    for (const auto& [op, fits, doesNot] : cases) {
        std::string why;
        EXPECT_EQ(ZqRecvRules::Check(op, Wire(fits), why), RecvVerdict::Accept) << why;
        EXPECT_EQ(ZqRecvRules::Check(op, Wire(doesNot), why), RecvVerdict::Reject) << op.ToString();
        EXPECT_TRUE(why.ends_with("inconsistent layout")) << why;
    }
}

}  // namespace
}  // namespace zq
