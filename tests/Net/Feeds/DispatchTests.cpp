/*
 * Checks that the body of a received message becomes the right call on a sink. The tables pair an
 * opcode and a body in a short wire notation with the text of the expected call; ExpectCalls
 * builds the bytes, asks the receive rules for their verdict, offers the body to a RecordingSink
 * and compares what it recorded. The tests at the end leave the tables: they offer fixed layouts
 * at a wrong length and opcodes that no feed takes, and then sweep the whole opcode range with
 * filler bodies.
 */
#include <gtest/gtest.h>

#include "Net/Connection/ZqRecvRules.h"
#include "Protocol/Catalogue/Messages.h"
#include "Support/Net/RecordingSink.h"

namespace zq {
namespace {

struct Case {
    ZqOp Op;
    // Items stand in the order of their bytes. The letters b, w, d and q give numbers of rising
    // width, t17:Bob is a text field of 17 bytes, z a run of zeros, x a run whose content the call
    // does not depend on, and *48 repeats an item.
    std::string_view Body;
    std::string_view Call;  ///< Empty when the message is taken without one.
};

/// Each message must get the verdict from the receive rules, belong to exactly one feed, and cause its call.
void ExpectCalls(std::initializer_list<Case> cases, RecvVerdict verdict = RecvVerdict::Accept) {
    for (const Case& each : cases) {
        // Names the case in a failure message, since failures of different cases would otherwise
        // point to the same line.
        SCOPED_TRACE(fmt::format("{} {}", each.Op, each.Body));
        const Bytes body = Wire(each.Body);
        std::string why;
        EXPECT_EQ(ZqRecvRules::Check(each.Op, body, why), verdict) << why;

        RecordingSink sink;
        // Taking a message and making a call are separate: a case with an empty Call must still
        // return 1 here.
        EXPECT_EQ(sink.Offer(each.Op, body), 1);
        EXPECT_EQ(sink.Calls, each.Call);
    }
}

TEST(WorldFeed, ObjectsAppear) {
    // The numbers in a body mostly count upwards, so a swapped field shows as a number out of
    // place. In {4, 9} the call has 5 6 7 before 4 3, because the sink's order differs from the
    // wire's. The value -200 needs a signed read, and 9000000000 does not fit into 32 bits.
    ExpectCalls({
        {{3, 16}, "w1 w2 d3 w4 w-200 w6 b7 w8", "OnAppear({1 2 3 4 -200 6 arriving monster 1 7 8})"},
        {{4, 11}, "w1 w2 d3 x2 w4 w5 w6 b7 w8", "OnAppear({1 2 3 4 5 6 monster 1 7 8})"},
        {{4, 22}, "w1 w2 d3 x2 w4 w5 w6 w7 w8 w9", "OnAppear({1 2 3 4 5 6 to 7 8 monster 1 0 9})"},
        {{4, 9}, "w1 d2 w3 b4 w5 w6 w7 w8 q9000000000 x1", "OnAppear({0 1 2 5 6 7 player 4 3 9000000000 effect 1 8})"},
        {{4, 21},
         "w1 d2 w3 b4 w5 w6 w7 w8 w9 w10 q11 w-12 b13 x1",
         "OnAppear({0 1 2 5 6 7 to 8 9 player 4 3 11 effect 1 10 pace 1 -12 13})"},
        {{3, 36}, "w1 d2 w3 w4 w5 w6 b7 x1 q8 w9 x1", "OnAppear({0 1 2 4 5 6 arriving player 7 3 8 effect 1 9})"},
    });
}

TEST(WorldFeed, ObjectsMoveStopAndLeave) {
    // {3, 24} is accepted in two lengths: 7 bytes remove an object, and 202 bytes are taken
    // without a call. {3, 39} lacks the leading word that {3, 22} has, and 65535 fills its place.
    // In {4, 30} a leading byte of 1 gives 1 and 255 gives 0.
    ExpectCalls({
        {{4, 4}, "d1 w2 w3 w4 w5 w6 w7 b8", "OnMove({0 1 2 3 4 5 6 7 8})"},
        {{4, 5}, "d1 w2 w3 w4 w5 w6", "OnMove({1 1 2 3 4 5 6 0 0})"},
        {{4, 20}, "d1 w2 w3 w4", "OnStop({0 1 2 3 4 0})"},
        {{4, 30}, "b1 d2 w3 w4 w5", "OnStop({1 2 3 4 5 1})"},
        {{4, 30}, "b255 d2 w3 w4 w5", "OnStop({0 2 3 4 5 1})"},
        {{3, 22}, "w1 d2 b3", "OnRemove({0 1 2 3 0})"},
        {{3, 24}, "w1 d2 b3", "OnRemove({1 1 2 3 0})"},
        {{3, 24}, "x202", ""},
        {{3, 39}, "b1 d2 x1", "OnRemove({0 65535 2 1 0})"},
        {{11, 151}, "d1 w2", "OnMonsterState(1 2)"},
        {{11, 152}, "d7 x1", "OnHeard(1 7)"},
        {{11, 153}, "d7 x4", "OnHeard(1 7)"},
        {{11, 154}, "d7 x5", "OnHeard(1 7)"},
    });
}

TEST(Feeds, ImplausiblePositionsNeverReachASink) {
    // A coordinate of 999999 passes, while -1000000, NaN and infinity suppress the call. {8, 2}
    // with a first byte of 9 reports zeros without judging the infinite value. In the store list
    // only the bad entry is left out, so 1 and 6 remain of the three announced.
    ExpectCalls({
        {{4, 3}, "b1 f2.5 f3 f999999", "OnSelfMoveError(1 2.5 3 999999)"},
        {{4, 3}, "b1 fnan f3 f4", ""},
        {{4, 3}, "b1 f2 f3 f-1000000", ""},
        {{8, 2}, "b0 b2 f3 f4 f5 x2", "OnPortal(0 2 3 4 5)"},
        {{8, 2}, "b0 b2 f3 finf f5 x2", ""},
        {{8, 2}, "b9 b2 f3 finf f5 x2", "OnPortal(9 2 0 0 0)"},
        {{12, 9}, "b3 w1 f2 f3 f4  w5 fnan f0 f0  w6 f7 f8 f9", "OnStoreList([{1 2 3 4} {6 7 8 9}])"},
    });
}

TEST(GameFeed, FightingAndOwnFigures) {
    // In OnSelfPoints, -1 marks a figure that the message does not carry, and 65535 must stay
    // 65535 so that the two do not mix. {90, 5} caps 4294967295 at 2147483647, and its last byte
    // decides whether there is a call. In the first {5, 7} the byte 5 becomes the flag 1, and the
    // 2 after the zero is the number of entries.
    ExpectCalls({
        {{13, 27}, "b7 b9 b1 d3 w4 b5 x1", "OnTargetResult(7 1 3 4 5)"},
        {{13, 29}, "x1 b1 d2 w3", "OnTargetHp(1 2 3)"},
        {{5, 7},
         "b1 d2 b3 b4 b5 b0 b2  b1 d6 w7 b1 w8  b0 d9 w10 b0 w0",
         "OnAttack({1 2 3 1 0 4 [{1 6 7 1 8} {0 9 10 0 0}] 0})"},
        {{5, 7}, "b1 d2 b3 b4 b0 b1 b0", "OnAttack({1 2 3 0 1 4 [] 0})"},
        {{5, 6}, "b-3", "OnAttackError(-3)"},
        {{3, 23}, "w1 d2", "OnPlayerDie(1 2)"},
        {{3, 38}, "b1 w2 w-200 w4 w5 b6 w7 w8 w9 x1", "OnRevival(1 2 -200 4 5 6 7 8 9)"},
        {{3, 40}, "b1 b2 w3 w4 w5", "OnResurrect(1 2 3 4 5)"},
        {{3, 48}, "d1", "OnResurrectInform(1)"},
        {{11, 1}, "d1 b2", "OnLevel(1 2)"},
        {{11, 2}, "w65535 w2 w3 w4", "OnSelfPoints(65535 2 3 4)"},
        {{11, 3}, "w1 w2 w3", "OnSelfMax(1 2 3)"},
        {{11, 4}, "w1", "OnSelfExp(1)"},
        {{11, 12}, "w5", "OnSelfPoints(-1 -1 5 -1)"},
        {{11, 14}, "w5", "OnSelfPoints(5 -1 -1 -1)"},
        {{17, 13}, "w5", "OnSelfPoints(5 -1 -1 -1)"},
        {{90, 5}, "d4294967295 d2 d3 d4 d5 d6 b1", "OnSelfPointsExt(2147483647 2 3 4 5 6)"},
        {{90, 5}, "x24 b0", ""},
        {{17, 15}, "b1 b2 w3 x4 w4 x4", "OnItemInsert(1 2 3 4)"},
        {{7, 10}, "b1", "OnEquipResult(1)"},
    });
}

TEST(GameFeed, LooksAndChat) {
    // Eight pairs of a word and a byte fill 24 bytes, so z18 stands for six empty ones. The
    // shorter {3, 31} has no closing figures and reports 255 255 in their place. {3, 34} changes
    // one pair by its position: 7 is the last, and 8 is out of range and causes no call. In chat
    // the length byte leaves out the terminator, so 2 precedes the three bytes of t3:hi.
    ExpectCalls({
        {{3, 31},
         "w1 d2 w3 b4 b5 b6 w7 b8 z18 w9 b10 x5 t17:Bob x2 b11 b12 b1 b2 b3 b4 b5 b6",
         "OnShape({1 2 3 4 5 6 'Bob' [{7 8} {0 0} {0 0} {0 0} {0 0} {0 0} {0 0} {9 10}] -1 1 11 12 [1 2 3 4 5 6]})"},
        {{3, 31},
         "w1 d2 w3 b4 b5 b6 z24 x5 t17:Bob x4",
         "OnShape({1 2 3 4 5 6 'Bob' [{0 0} {0 0} {0 0} {0 0} {0 0} {0 0} {0 0} {0 0}] -1 1 255 255})"},
        {{3, 32},
         "w1 d2 w3 w7 b8 z21 x1 b11 b12 b1 b2 b3 b4 b5 b6",
         "OnShape({1 2 3 255 0 0 '' [{7 8} {0 0} {0 0} {0 0} {0 0} {0 0} {0 0} {0 0}] -1 1 11 12 [1 2 3 4 5 6]})"},
        {{3, 34},
         "w1 d2 w3 b7 w4 b5",
         "OnShape({1 2 3 255 0 0 '' [{0 0} {0 0} {0 0} {0 0} {0 0} {0 0} {0 0} {4 5}] 7 0 0 0})"},
        {{3, 34}, "w1 d2 w3 b8 w4 b5", ""},
        {{3, 33}, "x3", ""},
        {{4, 25}, "d1 q9000000000", "OnState(1 9000000000)"},
        {{2, 10}, "b1 d2 t17:Bob b3 b1 b2 t3:hi", "OnChat({1 2 'Bob' 3 1 'hi' 0})"},
        {{2, 10}, "b1 d2 t17:Bob b3 b0 b0 z1", "OnChat({1 2 'Bob' 3 0 '' 0})"},
        {{2, 11}, "b1 b3 d2 t17:Bob b2 t3:hi", "OnChat({1 2 'Bob' 3 0 'hi' 1})"},
        {{2, 4}, "b2", "OnWhisperFailed(1)"},
    });
}

TEST(CharacterFeed, ItemsLootAndShops) {
    // An inventory entry takes 17 bytes, and its byte 255 is read as -1 while 127 stays 127. A
    // first byte other than 0 suppresses the inventory call, but {7, 3} reports its failure code
    // with an item of zeros. {5, 21} carries no leading byte for OnItemAmount, which gets 2
    // instead.
    ExpectCalls({
        {{3, 6},
         "b0 b2 b2  b1 w2 d3 b255 d4 b5 d6  b7 w8 d9 b127 z9",
         "OnInventory(2 [{0 1 2 0 3 4 -1 5 6} {0 7 8 0 9 0 127 0 0}])"},
        {{3, 6}, "b0 b1 b0", "OnInventory(1 [])"},
        {{3, 6}, "b1 b1 b0", ""},
        {{7, 23}, "b1 w2", "OnItemDelete(1 2)"},
        {{7, 25}, "b1 w2 d3", "OnItemAmount(1 2 3)"},
        {{20, 3}, "b1 w2 d3", "OnItemAmount(1 2 3)"},
        {{5, 21}, "w7 w8", "OnItemAmount(2 7 8)"},
        {{90, 2}, "w256 x1", "OnItemLimits(256)"},
        {{90, 2}, "w0 x1", ""},
        {{3, 20}, "b1 w2 b3 w4 d5 x7 b6 w7 w-8 w9 b10", "OnBox({4 1 3 6 10 2 5 7 -8 9 1} 1)"},
        {{4, 15}, "b1 w2 b3 w4 d5 w7 w-8 w9 b6 b10", "OnBox({4 1 3 6 10 2 5 7 -8 9 1} 0)"},
        {{7, 1}, "w1 d2 b3", "OnBoxState(1 2 3)"},
        {{3, 28}, "w1", "OnBoxDestroy(1)"},
        {{7, 3}, "b0 b1 w2 d3 d4 w5 x5", "OnTake(0 {0 1 2 5 3 4 -1 0 0})"},
        {{7, 3}, "b-2", "OnTake(-2 {0 0 0 0 0 0 0 0 0})"},
        {{7, 4}, "b0 w1 b2", "OnTakeMerge(0 1 2)"},
        {{7, 4}, "b3", "OnTakeMerge(3 0 0)"},
        {{7, 14}, "b1", "OnUnequip(1)"},
        {{7, 6}, "b1", "OnThrow(1)"},
        {{12, 2}, "d100 d7 x9 b2 w3 w4", "OnBuy(1 100 7 [3 4] 0)"},
        {{12, 3}, "d100 d7 b3", "OnBuy(0 100 7 [] 3)"},
        {{12, 5}, "b1 d100 d7 x9 b3", "OnSell(1 100 7 3)"},
        {{12, 18}, "w300 b1 x6", "OnShopOpen(300 1)"},
        {{11, 19}, "x1 d7 d100", "OnMoney(7 100)"},
        {{13, 3}, "b1", "OnForceInven(1)"},
    });
}

TEST(CharacterFeed, SkillsAndEffects) {
    // {3, 56} holds two tables of ten, the first with 7 bytes an entry (7 + 63 = 70) and the
    // second with 6 (12 + 6 + 42 = 60); entries of 255 are empty. The result goes by position
    // across both tables: in the second case the entry at position 0 of the second table comes
    // before the one at position 1 of the first. {17, 8} and {17, 17} are also accepted in a
    // length that causes no call.
    ExpectCalls({
        {{3, 10}, "b0 b2 w1 d2 x5 w3 d4 x5", "OnForces([{3 18 1 0 2 0 0 0 0} {3 18 3 0 4 0 1 0 0}] [2 4])"},
        {{3, 8}, "b1 z321", ""},
        {{3, 56}, "b1 w2 d3 b255*63  b255*12 b4 b5 d6 b255*42", "OnSfDelays([{1 2 0 3 0} {4 0 5 6 1}])"},
        {{3, 56}, "b255*7 b1 w2 d3 b255*56  b4 b5 d6 b255*54", "OnSfDelays([{4 0 5 6 1} {1 2 0 3 0}])"},
        {{3, 43}, "b1 d2 x1", "OnStat(1 2)"},
        {{3, 44}, "w1 d2", "OnForceCum(1 2)"},
        {{17, 2}, "b7 x5", "OnSfOne(1 7)"},
        {{17, 5}, "b7 x1", "OnSfOne(0 7)"},
        {{17, 8}, "b7 x1", "OnSfOne(2 7)"},
        {{17, 8}, "b7", ""},
        {{17, 3}, "b2 b3 b4 b5 w6 d7 b8 w9 d10 x1", "OnSfOther({1 2 3 4 5 6 7 8 9 10})"},
        {{17, 6}, "b2 b5 w6 d7 b8 w9 d10 b3 b4 x1", "OnSfOther({0 2 3 4 5 6 7 8 9 10})"},
        {{17, 9}, "b2 b5 w6 d7 b8 w9 d10 w300 x1", "OnSfOther({2 2 300 0 5 6 7 8 9 10})"},
        {{5, 8},
         "d1 b2 w3 b4 b5 x1 b0 w-6 w7 x1 b1 b1 d8 w9 b0 w0",
         "OnSfAttack({0 0 1 2 3 4 5 0 -6 7 [{1 8 9 0 0}]})"},
        {{5, 9}, "b1 d2 b3 b4 w-6 w7 b5 b1 x1 b0", "OnSfAttack({1 1 2 0 3 4 5 1 -6 7 []})"},
        {{17, 10}, "b1 w2 w3", "OnEffectAdd(1 2 3 0)"},
        {{17, 25}, "b1 w2 w3", "OnEffectAdd(1 2 3 1)"},
        {{17, 11}, "w1 d2", "OnEffectRemove(1 2)"},
        {{17, 24}, "b2 w1 w-2 w3 w4", "OnEffectTimes([1 3] [-2 4])"},
        {{17, 17}, "b1 d2 w3", "OnLastEffect(1 2 3)"},
        {{17, 17}, "b1", ""},
        {{17, 36}, "b1 w2 d3", "OnRaceBuff(1 2 3)"},
        {{17, 37}, "", "OnRaceBuffRelease()"},
        {{7, 8}, "b1 w2 w3 w4 w5 b6", "OnPotion(1 2 3 4 5 6)"},
        {{7, 108}, "b1 w2 x10 d3 w4 w5 w6", "OnPotionOther(1 2 3 4 5 6)"},
        {{17, 12}, "w5", "OnPoints(-1 5 -1)"},
        {{17, 14}, "w5", "OnPoints(-1 -1 5)"},
    });
}

TEST(CharacterFeed, LongDownloadsAreSplitUp) {
    // The eight single figures stand around the two long lists on the wire, four before and four
    // after, but the call gathers them in one list at the end.
    const std::string counters = "OnCum(" + Fields(std::vector(48, 5), std::vector(24, 6)) + " [1 2 3 4 7 8 9 10])";
    const std::string links = Show(std::vector(50, 300));
    ExpectCalls({
        {{3, 8}, "b0 d1 d2 d3 d4 d5*48 d6*24 d7 d8 d9 d10 b0", counters},
        {{3, 45}, "w300*50 b3 z4 d1 z48", "OnLinkBoard(" + links + " 3 1)"},
        {{3, 45}, "w300*50 b3 x4 d0 x48", "OnLinkBoard(" + links + " 3 0)"},
    });
}

TEST(CharacterFeed, PartyAndGuild) {
    // For OnPartyMember, -1 marks what the message does not tell. In {27, 3} the word after x42 is
    // the length of the block behind it. The 21 bytes are 5 for Owls, 1, 4 for Ann and 11 for the
    // rest of the member. With 20 the member is one byte short and only the guild name is kept.
    // With 4 the name promises four letters but has three, and the list stays empty.
    ExpectCalls({
        {{16, 2}, "w1 d2", "OnPartyQuestion(0 1 2)"},
        {{16, 5}, "w1 d2", "OnPartyQuestion(1 1 2)"},
        {{16, 7}, "b1 b2 w3 d4 t17:Ann w5 d6 t17:Bob", "OnPartyList(1 [{3 4 'Ann'} {5 6 'Bob'}])"},
        {{16, 8}, "d1 t17:Ann x1 w2", "OnPartyJoined({2 1 'Ann'})"},
        {{16, 10}, "d7 x1", "OnPartyLeave(7 0)"},
        {{16, 12}, "d7", "OnPartyLeave(7 1)"},
        {{16, 14}, "b1", "OnPartyDisjoint()"},
        {{16, 14}, "b0", ""},
        {{16, 16}, "d7", "OnPartyBoss(7)"},
        {{16, 19}, "d1 w2 w3 w4 b5 x5 b0", "OnPartyMember(1 2 3 4 5)"},
        {{16, 20}, "d1 w2", "OnPartyMember(1 2 -1 -1 -1)"},
        {{16, 21}, "d1 w2", "OnPartyMember(1 -1 2 -1 -1)"},
        {{16, 22}, "d1 w2", "OnPartyMember(1 -1 -1 2 -1)"},
        {{16, 23}, "d1 b2", "OnPartyMember(1 -1 -1 -1 2)"},
        {{27, 3}, "x1 d7 b2 x42 w21 b4 t4:Owls b1 b3 t3:Ann x4 b30 x4 b5 x1", "OnGuild(7 2 ['Owls' 'Ann|30|5'])"},
        {{27, 3}, "x1 d7 b2 x42 w20 b4 t4:Owls b1 b3 t3:Ann x10", "OnGuild(7 2 ['Owls'])"},
        {{27, 3}, "x1 d7 b2 x42 w5 b4 t4:Owls", "OnGuild(7 2 ['Owls'])"},
        {{27, 3}, "x1 d7 b2 x42 w4 b4 t3:Owl", "OnGuild(7 2 [])"},
        {{27, 3}, "x1 d7 b2 x42 w0", "OnGuild(7 2 [])"},
    });
}

TEST(TradeFeed, Trade) {
    // Messages whose body is a bare x1 give calls without arguments, so their byte must not leak
    // into the call. In {18, 25} the last byte is a flag, and 9 arrives as 1.
    ExpectCalls({
        {{18, 2}, "b1", "OnTradeAskResult(1)"},
        {{18, 3}, "w1 d2", "OnTradeAsked(1 2)"},
        {{18, 5}, "b1", "OnTradeAnswerResult(1)"},
        {{18, 6}, "w1 d2 b3 w4 d5 b6 d7 d8 d9 d10", "OnTradeStart(1 2 3 4 5 6 [7 8 9 10])"},
        {{18, 8}, "b1", "OnTradeCancelResult(1)"},
        {{18, 9}, "x1", "OnTradeCancelled()"},
        {{18, 11}, "b1", "OnTradeLockResult(1)"},
        {{18, 12}, "x1", "OnTradePartnerLocked()"},
        {{18, 14}, "b1", "OnTradeAddResult(1)"},
        {{18, 15}, "b1 b2 w3 d4 d5 b6 x1", "OnTradePartnerAdd(1 2 3 4 5 6)"},
        {{18, 17}, "b1", "OnTradeDelResult(1)"},
        {{18, 18}, "b1 x1", "OnTradePartnerDel(1)"},
        {{18, 20}, "b1", "OnTradeBetResult(1)"},
        {{18, 21}, "b1 d2", "OnTradePartnerBet(1 2)"},
        {{18, 23}, "b1", "OnTradeOkResult(1)"},
        {{18, 24}, "x1", "OnTradePartnerOk()"},
        {{18, 25}, "d2 d3 w4 b9", "OnTradeAccomplish(2 3 4 1)"},
        {{18, 26}, "b1", "OnTradeClosed(1)"},
    });
}

TEST(TradeFeed, TrunkAndUpgrade) {
    // The byte before b3 in {34, 4} is the number of entries, while 3 itself goes to the call
    // ahead of the list. The same byte 255 is read as 255 in {34, 11} and as -1 in {34, 13}. The
    // answer text of {34, 23} is passed on only with a first byte of 0.
    ExpectCalls({
        {{34, 2}, "b1 d2", "OnTrunkEst(1 2)"},
        {{34, 4},
         "b0 F1.5 F2.5 b1 b3 w4 b5 w6 d7 b255 d8 b9 b10 d11",
         "OnTrunkDownload(0 1.5 2.5 3 [{4 5 6 7 -1 8 9 10 11}])"},
        {{34, 4}, "b9", "OnTrunkDownload(9 0 0 0 [])"},
        {{34, 6}, "b1", "OnTrunkPasswd(1)"},
        {{34, 8}, "b1 b2 d3 x4", "OnTrunkExtend(1 2 3)"},
        {{34, 17}, "b1 b2 d3 d4", "OnTrunkIo(1 2 3 4)"},
        {{34, 19}, "b1 F2 F3 d4 d5 d6", "OnTrunkMoney(1 2 3 4 5 6)"},
        {{34, 25}, "b1", "OnTrunkCreateCost(1)"},
        {{34, 11}, "b255 w1 w2 w3 w4", "OnTrunkDivision(0 255 1 2 3 4)"},
        {{34, 13}, "b255 w1 w2 w3 w4", "OnTrunkDivision(1 -1 1 2 3 4)"},
        {{34, 21}, "b1 b2", "OnTrunkHintIndex(1 2)"},
        {{34, 23}, "b0 t13:sesame", "OnTrunkHintAnswer(0 'sesame')"},
        {{34, 23}, "b1 t13:sesame", "OnTrunkHintAnswer(1 '')"},
        {{7, 18}, "b1", "OnUpgradeResult(1)"},
        {{7, 20}, "b1", "OnDowngradeResult(1)"},
    });
}

TEST(WarFeed, StonesAndKeepers) {
    // {4, 167} and {3, 212} lead to the same call and lack the last fields of {4, 166}, so 255 0 1
    // 0 takes their place. {25, 19} has no call of its own: its bytes are handed on as a list.
    ExpectCalls({
        {{13, 33}, "w1 w2 w3", "OnStoneHp([1 2 3])"},
        {{13, 34}, "x1", "OnStoneHpClose()"},
        {{4, 166}, "w1 w2 d3 w4 w-5 w6 b7 b8 b9 d-10", "OnHolyAppear({5 1 2 3 4 -5 6 7 8 9 -10})"},
        {{4, 167}, "w1 w2 d3 w4 w5 w6", "OnHolyAppear({6 1 2 3 4 5 6 255 0 1 0})"},
        {{3, 212}, "w1 w2 d3 w4 w5 w6", "OnHolyAppear({6 1 2 3 4 5 6 255 0 1 0})"},
        {{3, 209}, "d1 b2 x4", "OnHolyDestroy(5 1 2)"},
        {{3, 210}, "d1 b2", "OnHolyDestroy(6 1 2)"},
        {{25, 14}, "d1 b2 w3", "OnStoneState(1 2 3)"},
        {{25, 19}, "b1 b2", "OnWarInform(19 [1 2])"},
    });
    // The rules ignore this opcode, but the feed still takes it and reports the number 99 with an
    // empty list.
    ExpectCalls({{{25, 99}, "", "OnWarInform(99 [])"}}, RecvVerdict::Ignore);
}

TEST(Feeds, CopeWithBodiesThatTheRulesWouldRefuse) {
    // ExpectCalls offers the body even after a Reject, so the feeds must keep to its bounds by
    // themselves. Fields beyond the end get a default, and lists usually end with the last whole
    // entry: {3, 6} promises 5 but holds 17 + 16 bytes, which is one entry. {34, 4} promises 5 and
    // finds two of 20 bytes. {5, 7} is stricter: its only entry has 9 of 10 bytes, and the call is
    // dropped.
    ExpectCalls(
        {
            // Older, shorter forms
            {{4, 21}, "w1 d2 z24", "OnAppear({0 1 2 0 0 0 to 0 0 player 0 0 0 effect 1 0 pace 0 255 0})"},
            {{4, 21}, "w1 d2 z23 w12", "OnAppear({0 1 2 0 0 0 to 0 0 player 0 0 0 effect 1 0 pace 0 12 0})"},
            {{3, 36}, "w1 d2 z19", "OnAppear({0 1 2 0 0 0 arriving player 0 0 0 effect 0 65535})"},
            {{4, 4}, "d1 w2 w3 w4 w5 w6 w7", "OnMove({0 1 2 3 4 5 6 7 0})"},
            {{18, 26}, "", "OnTradeClosed(0)"},
            {{34, 2}, "b1", "OnTrunkEst(1 0)"},
            {{34, 4}, "b0 F1 F2 b5 b1 z40", "OnTrunkDownload(0 1 2 1 [{0 0 0 0 0 0 0 0 0} {0 0 0 0 0 0 0 0 0}])"},
            {{34, 23}, "", ""},
            {{25, 14}, "b1", "OnWarInform(14 [1])"},
            // Counts that promise more than the body holds
            {{3, 6}, "b0 b1 b5 z17 x16", "OnInventory(1 [{0 0 0 0 0 0 0 0 0}])"},
            {{3, 10}, "b0 b3 w1 d2 x5 x10", "OnForces([{3 18 1 0 2 0 0 0 0}] [2])"},
            {{12, 2}, "d100 d7 x9 b5 w3 x1", "OnBuy(1 100 7 [3] 0)"},
            {{16, 7}, "b1 b8 w3 d4 t17:Ann", "OnPartyList(1 [{3 4 'Ann'}])"},
            {{17, 24}, "b8 w1 w2 x3", "OnEffectTimes([1] [2])"},
            {{27, 3}, "x1 d7 b2 x42 w9000 b4 t4:Owls", "OnGuild(7 2 ['Owls'])"},
            {{5, 7}, "z9 b1 x9", ""},
            {{5, 8}, "z16 b1", ""},
            {{12, 9}, "b2 z14", ""},
            {{2, 10}, "z24 b9 z1", ""},
        },
        RecvVerdict::Reject);
}

TEST(Feeds, ThrowBeforeAnyCallWhenAFixedLayoutIsCutShort) {
    RecordingSink sink;
    // A fixed layout's length is its entry's: one past it is refused as well as one short of it.
    for (const ZqOp op :
         {ZqOp{3, 16}, {3, 31}, {3, 45}, {18, 6}, {27, 3}, {13, 27}, {34, 17}, {3, 20}, {3, 56}, {16, 8}}) {
        // Twelve bytes fit none of these layouts: {3, 16} needs 17, while {13, 27} has 11 and is
        // exceeded by one.
        EXPECT_THROW(sink.Offer(op, Wire("z12")), DataError) << op.ToString();
    }
    // One sink serves the whole loop, so an empty text here shows that none of the opcodes made a
    // call before throwing.
    EXPECT_EQ(sink.Calls, "");
}

TEST(Feeds, LeaveOtherMessagesAlone) {
    RecordingSink sink;
    // A message of the session, the client's own requests, swapped bytes, and a stone of the wrong length
    for (const ZqOp op : {ZqOp{3, 4}, {18, 1}, {34, 3}, {16, 3}, {3, 211}, {4, 166}}) {
        // {4, 166} takes 21 bytes, so 20 are one short. Unlike the layouts in the test above, it
        // must be declined with 0 and not with an exception.
        EXPECT_EQ(sink.Offer(op, Wire("z20")), 0) << op.ToString();
    }
    EXPECT_EQ(sink.Calls, "");
}

TEST(Feeds, ReadEveryLengthThatTheRulesAccept) {
    int taken = 0;
    std::string why;
    // An int, because a 16-bit counter would wrap to 0 after 65535 and the loop would not end.
    for (int key = 0; key <= UINT16_MAX; ++key) {
        // The high byte is the first number of the opcode, so key 0x0310 is {3, 16}.
        const ZqOp op{static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)};
        const ZqMessage* message = ZqRecvRules::HandledMessage(op);
        if (!message) continue;
        const SizeRule& lengths = message->Size;
        const size_t shortest = lengths.Shortest();
        // At most 301 lengths are tried for a message, which keeps the sweep short where Max is
        // far above the shortest.
        for (size_t size = shortest; size <= std::min<size_t>(lengths.Max, shortest + 300); ++size) {
            // Zeros give empty lists, ones give lists of a single entry, and 255 gives counts
            // larger than the body, as well as negative numbers and NaN.
            for (const uint8_t filler : {0, 1, 255}) {
                const Bytes body(size, filler);
                // The verdict can depend on the content as well as on the length, so each filler
                // is checked on its own.
                if (ZqRecvRules::Check(op, body, why) != RecvVerdict::Accept) continue;
                RecordingSink sink;
                EXPECT_NO_THROW(taken += sink.Offer(op, body)) << message->Name << ", " << size << " bytes";
            }
        }
    }
    // Without this the test would also pass if the rules accepted nothing and no body ever reached
    // a feed.
    EXPECT_GT(taken, 400);
}

}  // namespace
}  // namespace zq
