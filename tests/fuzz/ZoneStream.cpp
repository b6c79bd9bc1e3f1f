// Fuzzes: net
//
// Sends the input down the road of the zone server's bytes: the frame cutter, the receive rules and every feed.
// Nothing catches what a feed throws, because a body that its rule accepts must always be readable.

#include <algorithm>
#include <cstdlib>

#include "Net/Connection/FrameCutter.h"
#include "Net/Connection/RuleLists.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"
#include "Net/Feeds/Services/ZqMailFeed.h"
#include "Net/Feeds/Services/ZqMoneyLootFeed.h"
#include "Net/Feeds/Services/ZqNoticeFeed.h"
#include "Net/Feeds/Services/ZqQuestFeed.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Net/Feeds/World/ZqWarFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/MarketRecords.h"
#include "Support/Net/RecordingSink.h"

namespace zq {
namespace {

template <auto Reader>
void Read(ByteView body) {
    Reader(body);
}

/// A reader that must take every body that the rules let through.
template <auto Reader>
void Readable(ByteView body) {
    if (!Reader(body)) std::abort();
}

/// A message that its handler reads through its record.
template <WireMessage T>
void Record(ByteView body) {
    if (!ZqMessages::TryRead<T>(body)) std::abort();
}

void ReadCashEvent(ByteView body) {
    ZqCashShopFeed::ParseCashEvent(body);
    ZqCashShopFeed::ParseDiscountEvent(body);
}

void ReadQuestSlot(ByteView body) {
    ZqQuestFeed::Slot(body);
}

void ReadMinerStorage(ByteView body) {
    std::map<int, ZqFieldFeed::StoredOre> storage;
    ZqFieldFeed::AmpDownload(body, [] { return uint16_t{1}; }, storage);
}

void ReadWarName(ByteView body) {
    ZqWarFeed::NameAt(body, 3);
}

/// The readers that features call themselves, by the message that they are called for.
constexpr std::pair<ZqOp, void (*)(ByteView)> Readers[] = {
    {{5, 151}, Read<ZqWarFeed::TryKeeperAttack>},
    {{25, 25}, Read<ZqWarFeed::TryStoneMapMove>},
    {{25, 11}, ReadWarName},
    {{5, 122}, Read<ZqSiegeRules::ParseAttack>},
    {{58, 2}, Read<ZqMailFeed::ParseSendResult>},
    {{58, 4}, Read<ZqMailFeed::ParseDelivery>},
    {{58, 6}, Read<ZqMailFeed::ParseContent>},
    {{58, 12}, Read<ZqMailFeed::ParseDelete>},
    {{58, 13}, Read<ZqMailFeed::ParseReturn>},
    {{58, 15}, Read<ZqMailFeed::ParseReturnConfirm>},
    {{90, 20}, Read<ZqMoneyLootFeed::TryBox>},
    {{90, 21}, Read<ZqMoneyLootFeed::TryTake>},
    {{2, 13}, Read<ZqNoticeFeed::TryGmMsg>},
    {{13, 105}, Read<ZqNoticeFeed::CryMessages>},
    {{7, 52}, Read<ZqNoticeFeed::TryRadar>},
    {{7, 53}, Read<ZqNoticeFeed::RadarDelay>},
    {{17, 32}, Read<ZqNoticeFeed::RecallResult>},
    {{17, 33}, Read<ZqNoticeFeed::RecallRequest>},
    {{17, 35}, Read<ZqNoticeFeed::RecallError>},
    {{7, 58}, Read<ZqNoticeFeed::TryFanfare>},
    {{3, 12}, Read<ZqQuestFeed::Download>},
    {{24, 1}, ReadQuestSlot},
    {{24, 2}, Read<ZqQuestFeed::Waited>},
    {{24, 6}, Read<ZqQuestFeed::Process>},
    {{24, 7}, Read<ZqQuestFeed::Fail>},
    {{24, 15}, Read<ZqQuestFeed::QuestItem>},
    {{11, 9}, Read<ZqQuestFeed::RewardItem>},
    {{30, 9}, Record<a_trade_sell_inform>},
    {{30, 10}, Record<_a_trade_adjust_price_result_zocl>},
    {{30, 12}, Record<_a_trade_clear_item_result_zocl>},
    {{30, 24}, Record<_atrade_taxrate_result_zocl>},
    {{30, 25}, Record<_unmannedtrader_Regist_item_inform_zocl>},
    {{30, 26}, Record<unmannedtrader_sell_wait_item_inform>},
    {{30, 27}, Record<_unmannedtrader_close_item_inform_zocl>},
    {{30, 28}, Record<_unmannedtrader_regist_item_success_result_zocl>},
    {{30, 29}, Record<unmannedtrader_regist_item_error_result>},
    {{30, 31}, Record<_unmannedtrader_buy_item_result_zocl>},
    {{30, 33}, Readable<ZqAuctionFeed::ParseSearch>},
    {{30, 37}, Record<_unmannedtrader_re_regist_result_zocl>},
    {{30, 38}, Record<_unmannedtrader_continue_item_inform_zocl>},
    {{90, 26}, Record<market_options>},
    {{90, 27}, Record<market_coin_ids>},
    {{90, 28}, Record<market_coin_buy>},
    {{57, 2}, Record<_result_csi_goods_list_zocl>},
    {{57, 4}, Record<_result_csi_buy_zocl>},
    {{57, 7}, ReadCashEvent},
    {{57, 8}, ReadCashEvent},
    {{90, 4}, Readable<ZqCashShopFeed::ParseCatalog>},
    {{3, 19}, Read<ZqFieldFeed::TowerCreate>},
    {{4, 14}, Read<ZqFieldFeed::TowerFix>},
    {{3, 213}, Read<ZqFieldFeed::TrapCreate>},
    {{4, 168}, Read<ZqFieldFeed::TrapFix>},
    {{14, 45}, Read<ZqFieldFeed::MinerInstall>},
    {{14, 59}, Read<ZqFieldFeed::MinerFix>},
    {{5, 15}, Read<ZqFieldFeed::TowerAttack>},
    {{5, 152}, Read<ZqFieldFeed::TrapAttack>},
    {{3, 55}, ReadMinerStorage},
    {{14, 16}, Read<ZqFieldFeed::MachineInfo>},
};

void Deliver(ZqOp op, ByteView received) {
    // A copy of its own, so that the sanitizer sees a read past the body's end.
    const Bytes body = ToBytes(received);
    std::string why;
    if (ZqRecvRules::Check(op, body, why) == RecvVerdict::Reject) return;

    RecordingSink sink;
    if (sink.Offer(op, body) > 1) std::abort();
    for (const auto& [readerOp, read] : Readers) {
        if (readerOp == op) read(body);
    }
}

/// The first byte says in how large pieces the rest arrives.
void DeliverStream(ByteReader in) {
    const size_t pieceSize = in.U8() + 1;
    FrameCutter cutter;
    const auto nextFrame = [&]() -> std::optional<FrameView> {
        try {
            return cutter.Next();
        } catch (const DataError&) {
            in.Rest();  // a corrupt stream ends the connection
            return std::nullopt;
        }
    };
    while (!in.AtEnd()) {
        const ByteView piece = in.View(std::min(pieceSize, in.Remaining()));
        std::ranges::copy(piece, cutter.Space().begin());
        cutter.Commit(piece.size());
        while (const auto frame = nextFrame()) {
            Deliver(frame->Op, frame->Body);
        }
    }
}

/// Chance seldom hits an opcode and its length at once, so the input also picks a rule and is fitted to its range.
void DeliverToRule(ByteReader in) {
    static const std::vector<RecvRuleList> lists = AllRecvRuleLists();
    const RecvRuleList list = lists[in.U8() % lists.size()];
    const RecvRule& rule = list[in.U8() % list.size()];
    Bytes body = ToBytes(in.Rest());
    const ZqMessage* message = ZqRecvRules::HandledMessage(rule.Op);
    if (!message) return;
    const SizeRule& lengths = message->Size;
    body.resize(std::clamp<size_t>(body.size(), lengths.Shortest(), lengths.Max));
    Deliver(rule.Op, body);
}

}  // namespace
}  // namespace zq

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const zq::ByteReader input({data, size});
    zq::DeliverStream(input);
    zq::DeliverToRule(input);
    return 0;
}
