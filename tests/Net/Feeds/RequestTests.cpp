/*
 * Builds requests through the feeds' builder functions and checks the resulting frames byte for
 * byte. The list functions return rows of frame, opcode and body, and one test passes them to
 * ExpectSendable, which parses the frame, compares it and asks the send rules whether it may go
 * out. The later tests cover what the builders or the send rules turn down. In the body notation
 * b, w and d are numbers of one, two and four bytes, z is a run of zero bytes, t17 is a text field
 * of 17 bytes, and *3 repeats an item three times.
 */
#include <gtest/gtest.h>

#include "Net/Connection/ZqSendRules.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Feeds/Character/ZqTrunkFeed.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"
#include "Net/Feeds/Services/ZqMailFeed.h"
#include "Net/Feeds/Services/ZqNoticeFeed.h"
#include "Net/Feeds/Services/ZqQuestFeed.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Net/Feeds/World/ZqGameFeed.h"
#include "Net/Feeds/World/ZqWarFeed.h"
#include "Protocol/ZqCrypto.h"
#include "Protocol/ZqWire.h"
#include "Support/Net/WireNotation.h"

namespace zq {
namespace {

// A row pairs the frame a builder made with the opcode and body it must match. Frame is optional
// because some builders make none for bad input; plain Bytes from the others convert to it.
struct Request {
    std::optional<Bytes> Frame;
    ZqOp Op;
    std::string Body;
};

using Requests = std::vector<Request>;

constexpr CombatKind Monster = CombatKind::Monster;
constexpr ServerItemTable Weapons = ServerItemTable::Weapon;
constexpr uint16_t TwoItems[] = {21, 22};
// Longer than the text fields used here, so it shows where a builder cuts.
const std::string LongText(300, 'a');

Requests ChatRequests() {
    using enum ChatChannel;
    using namespace ZqNoticeFeed;
    // The length byte before a text leaves out the ending zero, so hi is 2 and three bytes follow.
    // A long text is cut to 254 bytes and a name to 16; a tab is dropped, and a Cyrillic letter
    // becomes one byte. In the manager's whisper the 11 bytes of the signature count too, which
    // leaves 243 for the text. A recall decision of true is sent as 0 and false as 1.
    return {
        {ZqChat::Build(Circle, "hi"), {2, 2}, "b2 t3:hi"},
        {ZqChat::Build(Whisper, "hi", "Bob"), {2, 3}, "t17:Bob b2 t3:hi"},
        {ZqChat::Build(Whisper, LongText, LongText), {2, 3}, "b97*16 z1 b254 b97*254 z1"},
        {ZqChat::Build(Party, "h\ti"), {2, 5}, "b2 t3:hi"},
        {ZqChat::Build(Race, "Ёж"), {2, 6}, "b2 b168 b230 z1"},
        {ZqChat::Build(Map, "hi"), {2, 11}, "b2 t3:hi"},
        {ZqChat::Build(All, "hi"), {2, 16}, "b2 t3:hi"},
        {ZqChat::Build(Trade, "hi"), {2, 20}, "b2 t3:hi"},
        {ZqChat::Build(Guild, "hi"), {2, 99}, "b2 t3:hi"},
        {ZqChat::BuildCheat("hi"), {2, 7}, "b2 t3:hi"},
        {BuildOperator("hi"), {2, 1}, "b255 b2 t3:hi"},
        {BuildMgrWhisper("Ann", LongText), {2, 9}, "b254 t2:GM b32 t1:- b32 t3:Ann b32 b58 b32 b97*243 z1"},
        {BuildGmNotice("hi"), {2, 105}, "b2 t3:hi"},
        {BuildShout("hi"), {2, 104}, "b2 t3:hi"},
        {BuildRadarNext(), {7, 51}, "z10"},
        {BuildRecallDecide(300, true), {17, 34}, "w300 b0"},
        {BuildRecallDecide(300, false), {17, 34}, "w300 b1"},
    };
}

Requests CharacterRequests() {
    using namespace ZqStep3Feed;
    return {
        {ZqGameFeed::BuildAttackGen(7, Monster, 300, 2, 65535), {5, 1}, "d7 w65535 b1 b2 w300"},
        {ZqGameFeed::BuildEquip(300, 2), {7, 9}, "b2 w300 b1"},
        {ZqGameFeed::BuildOtherShape(300, 1), {3, 30}, "w300 b1"},
        {BuildUsePotion(Monster, 2, 3, 4, 5), {7, 7}, "b1 w2 d3 b4 w5 b1"},
        {BuildUnequip(1, 2), {7, 13}, "b1 w2 b0"},
        {BuildTake(1, 2), {7, 2}, "w1 w2"},
        {BuildThrow(1, 2, 3), {7, 5}, "b1 w2 b3"},
        {BuildItemSlots(std::vector<ItemSlot>{{1, 2, 3}}), {13, 16}, "b1 b1 d2 b3"},
        {BuildItemSlots(std::vector<ItemSlot>(150)), {13, 16}, "b100 z600"},
        {BuildItemSlots({}), {13, 16}, "b0"},
        {BuildNpcTalk(300), {24, 10}, "b44 b0"},
        {BuildShopOpen(300), {12, 17}, "w300"},
        {BuildBuy(300, std::vector<BuyLine>{{2, 3, 4}}), {12, 1}, "b44 b1 b2 d3 b4"},
        {BuildBuy(1, std::vector<BuyLine>(101)), {12, 1}, "b1 b100 z600"},
        {BuildSell(300, std::vector<SellLine>{{2, 3, 4}}), {12, 4}, "w300 b1 b2 w3 b4"},
        {BuildSell(1, std::vector<SellLine>(101)), {12, 4}, "w1 b100 z400"},
        {BuildPortal(5), {8, 1}, "b5 w65535*3"},
        {BuildForce(9, Monster, 2, 3, 4, TwoItems), {17, 1}, "w9 b1 w2 d3 b4 w21 w22 w65535"},
        {BuildSkill(9, Monster, 2, 3, 4), {17, 4}, "b9 b1 w2 d3 b4 w65535*3"},
        {BuildClassSkill(9, Monster, 2, 3, 4, std::vector<uint16_t>(4, 7)), {17, 7}, "w9 b1 w2 d3 b4 w7*3"},
        {BuildAttackSkill(9, Monster, 2, -3, 4, 5, 6, 7, TwoItems), {5, 2}, "d9 w7 b1 w2 w-3 w4 b5 w6 w21 w22 w65535"},
        {BuildAttackForce(9, Monster, -2, 3, 4, 5, TwoItems), {5, 3}, "d9 b1 w-2 w3 w4 w5 w21 w22 w65535"},
        {BuildLinkSlots(9, std::vector<LinkChange>{{2, 3, 4}}), {13, 17}, "b9 b1 b2 b3 w4"},
        {BuildLinkSlots(9, std::vector<LinkChange>(50)), {13, 17}, "b9 b49 z196"},
        {BuildPartyInvite(1), {16, 1}, "w1"},
        {BuildPartyApply(1), {16, 4}, "w1"},
        {BuildPartyAnswer(false, 1, 2), {16, 3}, "w1 d2"},
        {BuildPartyAnswer(true, 1, 2), {16, 6}, "w1 d2"},
        {BuildPartyLeave(), {16, 9}, ""},
        {BuildPartyKick(1), {16, 11}, "d1"},
        {BuildGuildDownload(), {27, 5}, "z1"},
    };
}

Requests TradeRequests() {
    using namespace ZqStep4Feed;
    using namespace ZqTrunkFeed;
    // The expected words are computed here from the same four numbers, so the row proves that
    // TradeOk sends these words in order and says nothing about the values themselves.
    const auto code = ZqCrypto::CalcCodeKey({1, 2, 3, 4});
    // Requests without arguments carry one zero byte. In an upgrade a position is written as a
    // byte, a word and a 1, and the number of jewels comes just before them. Division changes its
    // opcode by the flag, 10 or 12, and not its body.
    return {
        {TradeAsk(1), {18, 1}, "w1"},
        {TradeAnswer(1, 2), {18, 4}, "w1 d2"},
        {TradeCancel(), {18, 7}, "z1"},
        {TradeLock(), {18, 10}, "z1"},
        {TradeAdd(1, 65535, 3, 4), {18, 13}, "b1 d65535 b3 b4"},
        {TradeDel(1), {18, 16}, "b1"},
        {TradeBet(1, 2), {18, 19}, "b1 d2"},
        {TradeOk({1, 2, 3, 4}), {18, 22}, fmt::format("d{} d{} d{} d{}", code[0], code[1], code[2], code[3])},
        {TrunkEst(LongText, 2, "owl"), {34, 1}, "b97*12 z1 b2 t17:owl"},
        {TrunkDownload("sesame"), {34, 3}, "t13:sesame"},
        {TrunkExtend(), {34, 7}, "z1"},
        {TrunkCreateCost(), {34, 24}, "z1"},
        {TrunkMove(1, 2, 3, 4), {34, 14}, "b1 b2 w3 b4"},
        {TrunkSwap(1, 2, 3, 4), {34, 15}, "b1 b2 w3 w4"},
        {TrunkMerge(1, 2, 3, 4, 5), {34, 16}, "b1 b2 w3 w4 w5"},
        {TrunkMoney(1, 2, 3), {34, 18}, "b1 d2 d3"},
        {Upgrade({2, 3}, {4, 5}, {6, 7}, std::vector<ItemPosition>{{8, 9}, {10, 11}}),
         {7, 17},
         "b2 w3 b1  b4 w5 b1  b6 w7 b1  b2  b8 w9 b1  b10 w11 b1"},
        {Downgrade({2, 3}, {4, 5}, {6, 7}), {7, 19}, "b2 w3 b1  b4 w5 b1  b6 w7 b1"},
        {ChangePasswd("old", "new", 2, "owl"), {34, 5}, "t13:old t13:new b2 t17:owl"},
        {AlterSlot(1, 2), {34, 9}, "d1 b2"},
        {Division(false, 1, 2, 3), {34, 10}, "w1 w2 w3"},
        {Division(true, 1, 2, 3), {34, 12}, "w1 w2 w3"},
        {HintIndex(), {34, 20}, "z1"},
        {HintAnswer("owl"), {34, 22}, "t17:owl"},
    };
}

Requests MailAndQuestRequests() {
    using namespace ZqMailFeed;
    // Texts are cut one short of their field to keep the ending zero: 16, 20 and 200 letters. With
    // NoItem the item goes out as 65535 and the amount 5 as 0, whatever the caller passed.
    return {
        {BuildSend("Bob", "Hi", "Text", 300, 5, 7), {58, 1}, "t17:Bob t21:Hi t201:Text b0 w300 b5 d7"},
        {BuildSend(LongText, LongText, LongText, NoItem, 5, 0),
         {58, 1},
         "b97*16 z1 b97*20 z1 b97*200 z1 b0 w65535 b0 d0"},
        {BuildList(), {58, 3}, ""},
        {BuildContent(1), {58, 5}, "d1"},
        {BuildTake(1), {58, 9}, "d1"},
        {BuildDelete(1), {58, 11}, "d1"},
        {BuildReturnConfirm(1), {58, 14}, "d1"},
        {ZqQuestFeed::BriefPass(4), {24, 14}, "b4"},
        {ZqQuestFeed::SelectReward(2, 1), {24, 9}, "b2 b1 b255"},
    };
}

Requests AuctionRequests() {
    using namespace ZqAuctionFeed;
    using enum AuctionCurrency;
    // The last number of a search packs two choices: 1 for the flag, plus 4 for Credits, 2 for
    // Race or 0 for All, hence 5, 2 and 1. Cart and re-registration lists have a fixed room of
    // ten: one cart entry of 8 bytes is followed by 9 * 8 = 72 zero bytes, one row of 15 by 135,
    // and entries beyond ten are cut.
    return {
        {BuildRegist(1, 2, 3, Weapons, 4, 5, 7, true, true), {30, 3}, "b1 w2 b3 b6 w4 d5 b7 d3"},
        {BuildReprice(1, 2, 3, 4, 5), {30, 9}, "b1 w2 d3 d4 b5"},
        {BuildCancel(1, 2, 3), {30, 11}, "b1 w2 d3"},
        {BuildTaxRate(), {30, 23}, ""},
        {BuildSearch(1, 2, 3, 4, 5, 6, 7, true, Credits), {30, 32}, "b1 b2 b3 b4 b5 d6 b7 d5"},
        {BuildSearch(0, 0, 0, 0, 0, 0, 0, false, Race), {30, 32}, "z10 d2"},
        {BuildSearch(0, 0, 0, 0, 0, 0, 0, true, All), {30, 32}, "z10 d1"},
        {BuildBuy(1, 2, 3, 4, 5, std::vector<CartEntry>{{6, 7}}, false, true),
         {30, 30},
         "b1 b2 b3 d4 b5 b1 d6 d7 z72 d2"},
        {BuildBuy(0, 0, 0, 0, 0, std::vector<CartEntry>(12, {7, 7}), true, false), {30, 30}, "z8 b10 d7*20 d1"},
        {BuildReRegist(9, std::vector<ReRegistRow>{{true, 2, 3, Weapons, 4, 5, 7}}),
         {30, 34},
         "b9 b1 b1 w2 b3 b6 w4 d5 d7 z135"},
        {BuildReRegist(9, std::vector<ReRegistRow>(11)), {30, 34}, "b9 b10 z150"},
    };
}

Requests CashShopRequests() {
    using namespace ZqCashShopFeed;
    const CashGood good{
        .Store = 1, .Table = Weapons, .Index = 2, .Price = 3, .Discount = 4, .Event = {5, 0, 0, 0, 0, 0, 0, 7}};
    const CashGood premium{.Store = 65281, .Table = PremiumTable, .Index = 2, .Price = 3, .Discount = 4, .Event = {5}};
    // The goods list request has room for eight store numbers, zero where none is given. A bought
    // line takes 44 bytes, so ten make 440. The premium purchase sends the discount 4 and the
    // event 5 as zeros.
    return {
        {BuildGoodsList(), {57, 1}, "z16"},
        {BuildGoodsList(std::vector<uint16_t>(9, 7)), {57, 1}, "w7*8"},
        {BuildBuy(std::vector<BuyLine>{{good, 8, 9}}, 2), {57, 3}, "b1 b2 d3 b4 b6 w2 w1 b8 d5 z24 d7 b9"},
        {BuildBuy(std::vector<BuyLine>(10), 0), {57, 3}, "b10 b0 z440"},
        {BuildPremiumBuy(premium), {57, 3}, "b1 b0 d3 b0 b254 w2 w65281 b1 z33"},
    };
}

Requests FieldRequests() {
    using namespace ZqFieldFeed;
    // MakeTower writes its three item places before the number of materials, which is zero when
    // there are none. Opening, closing, starting and stopping the machine have an empty body and
    // differ in opcode alone.
    return {
        {ZqWarFeed::MoveToOwnStoneMap(), {25, 24}, "b1"},
        {CanSelectClass(), {11, 28}, "z1"},
        {SelectClass(300, 2), {11, 6}, "w300 b2"},
        {InitClass(1), {11, 24}, "b1"},
        {MineStart(1, 2, 3), {14, 1}, "b1 b2 w3"},
        {MineCancel(), {14, 3}, "z1"},
        {MakeTower(1, -2, 3, 4, 5, {}, {}), {17, 18}, "w1 w-2 w3 w4 w5 w65535*3 b0"},
        {MakeTower(0, 0, 0, 0, 0, TwoItems, std::vector<Material>{{6, 7, 8}}),
         {17, 18},
         "z10 w21 w22 w65535 b1 w6 b7 b8"},
        {BackTower(1), {17, 20}, "d1"},
        {BackTrap(1, 2), {17, 38}, "d1 w2"},
        {AmpMakeStorage(1), {14, 42}, "d1"},
        {AmpInstall(1, 2), {14, 44}, "b1 w2"},
        {AmpUninstall(1, 2), {14, 46}, "d1 w2"},
        {AmpSelectOre(1, 2), {14, 48}, "d1 b2"},
        {AmpBatteryInsert(1, 2, 3), {14, 50}, "d1 b2 w3"},
        {AmpBatteryExtract(1, 2, 3), {14, 52}, "d1 b2 b3 z5"},
        {AmpPopOre(1, 2, 3, 4), {14, 56}, "w1 b2 b3 b4"},
        {AmpStorageUi(true), {14, 61}, "b1"},
        {AmpControlUi(false), {14, 63}, "b0"},
        {MachineOpen(), {14, 15}, ""},
        {MachineClose(), {14, 17}, ""},
        {MachineStart(), {14, 18}, ""},
        {MachineStop(), {14, 19}, ""},
        {MachineOre(1), {14, 20}, "b1"},
        {MachineCharge(1, 2), {14, 24}, "d1 d2"},
        {MachineGetOut(1, 3, ServerItemTable::Ore, 4, 47, 5), {14, 21}, "b1 b3 b17 w4 b2 b7 b255 w65535 b5"},
    };
}

void ExpectSendable(const Request& request) {
    SCOPED_TRACE(fmt::format("{} {}", request.Op, request.Body));
    // ASSERT_TRUE leaves this function before an empty optional is dereferenced, which needs a
    // void return type; the loop outside goes on with the next row.
    ASSERT_TRUE(request.Frame);
    const auto frame = ZqWire::TryRead(*request.Frame);
    ASSERT_TRUE(frame);
    // Consumed equal to the size proves that no bytes follow the frame.
    EXPECT_EQ(frame->Consumed, request.Frame->size());
    EXPECT_EQ(frame->Op.ToString(), request.Op.ToString());
    EXPECT_EQ(ToHex(frame->Body), ToHex(Wire(request.Body)));

    std::string why;
    EXPECT_TRUE(ZqSendRules::Allowed(frame->Op, frame->Body, why)) << why;
}

TEST(FeedRequests, EveryBuilderWritesItsLayoutAndPassesTheSendRules) {
    for (const Requests& requests : {ChatRequests(), CharacterRequests(), TradeRequests(), MailAndQuestRequests(),
                                     AuctionRequests(), CashShopRequests(), FieldRequests()}) {
        std::ranges::for_each(requests, ExpectSendable);
    }
}

TEST(FeedRequests, AnEmptyTextMakesNoFrame) {
    // Tab and newline are dropped first, so nothing is left to send.
    EXPECT_FALSE(ZqChat::Build(ChatChannel::Circle, "\t\n"));
    EXPECT_FALSE(ZqChat::Build(ChatChannel::Whisper, "hi", ""));
    EXPECT_FALSE(ZqChat::BuildCheat(""));
    EXPECT_FALSE(ZqNoticeFeed::BuildOperator(""));
}

TEST(FeedRequests, AnUpgradeWritesEveryJewelAndTheSendRulesRefuseMoreThanFour) {
    // The builder does not hold to the limit of four jewels: it writes five, and the send rules
    // are what stops the frame.
    const Bytes frame = ZqStep4Feed::Upgrade({2, 3}, {4, 5}, {6, 7}, std::vector<ItemPosition>(5, {8, 9}));
    EXPECT_EQ(ToHex(frame), ToHex(ZqWire::Build({7, 17}, Wire("b2 w3 b1  b4 w5 b1  b6 w7 b1  b5  b8 w9 b1  b8 w9 b1 "
                                                              " b8 w9 b1  b8 w9 b1  b8 w9 b1"))));
    std::string why;
    // Allowed takes the body alone, hence the step past the header.
    EXPECT_FALSE(ZqSendRules::Allowed({7, 17}, ByteView(frame).subspan(ZqWire::HeaderSize), why));
}

TEST(FeedRequests, AManagerWhisperAlwaysCarriesItsSignature) {
    const std::optional<Bytes> frame = ZqNoticeFeed::BuildMgrWhisper("Ann", "");
    ASSERT_TRUE(frame);
    // 0b is the length 11, counting the signature and the name up to the last space; the 00 at the
    // end is the terminator and is not counted.
    EXPECT_EQ(*frame, ZqWire::Build({2, 9}, FromHex("0b 474d202d20416e6e203a20 00")));
}

TEST(FeedRequests, ACartThatMayNotBeBoughtMakesNoFrame) {
    using namespace ZqCashShopFeed;
    const CashGood premium{.Store = 65281, .Table = PremiumTable};
    EXPECT_FALSE(BuildBuy({}, 0));
    EXPECT_FALSE(BuildBuy(std::vector<BuyLine>(11), 0));
    // One premium good spoils the whole cart; such goods go out through BuildPremiumBuy.
    EXPECT_FALSE(BuildBuy(std::vector<BuyLine>{{}, {premium}}, 0));
    // 65280 is one below the store number that makes a frame in CashShopRequests; the second call
    // has that number but the wrong table.
    EXPECT_FALSE(BuildPremiumBuy({.Store = 65280, .Table = PremiumTable}));
    EXPECT_FALSE(BuildPremiumBuy({.Store = 65281, .Table = Weapons}));
}

}  // namespace
}  // namespace zq
