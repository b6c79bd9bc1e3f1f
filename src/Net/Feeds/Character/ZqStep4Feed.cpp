#include "Net/Feeds/Character/ZqStep4Feed.h"

#include "Net/Feeds/Character/ZqTrunkFeed.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"
#include "Protocol/ZqCrypto.h"

namespace zq::ZqStep4Feed {
namespace {

using ZqTrunkFeed::AnswerField;
using ZqTrunkFeed::PwField;

enum Message : uint16_t {
    UpgradeResult = ZqOp{7, 18}.Packed(),
    DowngradeResult = ZqOp{7, 20}.Packed(),
    AskResult = ZqOp{18, 2}.Packed(),
    AskInform = ZqOp{18, 3}.Packed(),
    AnswerResult = ZqOp{18, 5}.Packed(),
    StartInform = ZqOp{18, 6}.Packed(),
    CancelResult = ZqOp{18, 8}.Packed(),
    CancelInform = ZqOp{18, 9}.Packed(),
    LockResult = ZqOp{18, 11}.Packed(),
    LockInform = ZqOp{18, 12}.Packed(),
    AddResult = ZqOp{18, 14}.Packed(),
    AddInform = ZqOp{18, 15}.Packed(),
    DelResult = ZqOp{18, 17}.Packed(),
    DelInform = ZqOp{18, 18}.Packed(),
    BetResult = ZqOp{18, 20}.Packed(),
    BetInform = ZqOp{18, 21}.Packed(),
    OkResult = ZqOp{18, 23}.Packed(),
    OkInform = ZqOp{18, 24}.Packed(),
    AccomplishInform = ZqOp{18, 25}.Packed(),
    CloseInform = ZqOp{18, 26}.Packed(),
    TrunkEstResult = ZqOp{34, 2}.Packed(),
    TrunkDownloadResult = ZqOp{34, 4}.Packed(),
    TrunkPasswordResult = ZqOp{34, 6}.Packed(),
    TrunkExtendResult = ZqOp{34, 8}.Packed(),
    TrunkIoResult = ZqOp{34, 17}.Packed(),
    TrunkMoneyResult = ZqOp{34, 19}.Packed(),
    TrunkCreateCostResult = ZqOp{34, 25}.Packed(),
};

struct Trader {
    uint16_t Index;
    uint32_t Serial;
    uint8_t EmptySlots;
};

void ReportTradeStart(BodyReader& in, IStep4Sink& sink) {
    const Trader asker{in.U16(), in.U32(), in.U8()};
    const Trader answerer{in.U16(), in.U32(), in.U8()};
    sink.OnTradeStart(asker.Index, asker.Serial, asker.EmptySlots, answerer.Index, answerer.Serial, answerer.EmptySlots,
                      in.Array<uint32_t, 4>());
}

TrunkNetItem ReadTrunkItem(BodyReader& in) {
    return {.Serial = in.U16(),
            .Table = in.Table(),
            .Index = in.U16(),
            .Dur = in.U32(),
            .Slot = in.I8(),
            .Upt = in.U32(),
            .Race = in.U8(),
            .CsMethod = in.U8(),
            .LendT = in.U32()};
}

void ReportTrunk(BodyReader& in, IStep4Sink& sink) {
    constexpr size_t HeadSize = 19;
    constexpr size_t ItemSize = 20;

    const uint8_t ret = in.U8();
    if (in.Size() < HeadSize) {
        sink.OnTrunkDownload(ret, 0, 0, 0, {});
        return;
    }
    const auto [rizazi, gold] = in.Array<double, 2>();
    const uint8_t itemCount = in.U8();
    const uint8_t packCount = in.U8();
    sink.OnTrunkDownload(ret, rizazi, gold, packCount, in.List(itemCount, ItemSize, ReadTrunkItem));
}

bool DispatchTrade(ZqOp op, BodyReader in, IStep4Sink& sink) {
    switch (op.Packed()) {
        case AskResult: sink.OnTradeAskResult(in.U8()); break;
        case AskInform: sink.OnTradeAsked(in.U16At(0), in.U32At(2)); break;
        case AnswerResult: sink.OnTradeAnswerResult(in.U8()); break;
        case StartInform: ReportTradeStart(in, sink); break;
        case CancelResult: sink.OnTradeCancelResult(in.U8()); break;
        case CancelInform: sink.OnTradeCancelled(); break;
        case LockResult: sink.OnTradeLockResult(in.U8()); break;
        case LockInform: sink.OnTradePartnerLocked(); break;
        case AddResult: sink.OnTradeAddResult(in.U8()); break;
        case AddInform:
            sink.OnTradePartnerAdd(in.U8At(0), in.At<ServerItemTable>(1), in.U16At(2), in.U32At(4), in.U32At(8),
                                   in.U8At(12));
            break;
        case DelResult: sink.OnTradeDelResult(in.U8()); break;
        case DelInform: sink.OnTradePartnerDel(in.U8()); break;
        case BetResult: sink.OnTradeBetResult(in.U8()); break;
        case BetInform: sink.OnTradePartnerBet(in.U8At(0), in.U32At(1)); break;
        case OkResult: sink.OnTradeOkResult(in.U8()); break;
        case OkInform: sink.OnTradePartnerOk(); break;
        case AccomplishInform: sink.OnTradeAccomplish(in.U32At(0), in.U32At(4), in.U16At(8), in.U8At(10) != 0); break;
        case CloseInform: sink.OnTradeClosed(in.AtEnd() ? 0 : in.U8()); break;
        default: return false;
    }
    return true;
}

bool DispatchTrunkAndUpgrade(ZqOp op, BodyReader in, IStep4Sink& sink) {
    switch (op.Packed()) {
        case TrunkEstResult: sink.OnTrunkEst(in.U8At(0), in.Size() >= 5 ? in.U32At(1) : 0); break;
        case TrunkDownloadResult: ReportTrunk(in, sink); break;
        case TrunkPasswordResult: sink.OnTrunkPasswd(in.U8()); break;
        case TrunkExtendResult: sink.OnTrunkExtend(in.U8At(0), in.U8At(1), in.U32At(2)); break;
        case TrunkIoResult: sink.OnTrunkIo(in.U8At(0), in.U8At(1), in.U32At(2), in.U32At(6)); break;
        case TrunkMoneyResult:
            sink.OnTrunkMoney(in.U8At(0), in.F64At(1), in.F64At(9), in.U32At(17), in.U32At(21), in.U32At(25));
            break;
        case TrunkCreateCostResult: sink.OnTrunkCreateCost(in.U8()); break;
        case UpgradeResult: sink.OnUpgradeResult(in.U8()); break;
        case DowngradeResult: sink.OnDowngradeResult(in.U8()); break;
        default: return false;
    }
    return true;
}

}  // namespace

bool Dispatch(ZqOp op, ByteView body, IStep4Sink& sink) {
    if (DispatchTrade(op, BodyReader(body), sink) || DispatchTrunkAndUpgrade(op, BodyReader(body), sink)) return true;
    auto* trunkSink = dynamic_cast<ITrunkSink*>(&sink);
    return trunkSink && ZqTrunkFeed::Dispatch(op, body, *trunkSink);
}

Bytes TradeAsk(uint16_t dstIndex) {
    return RequestWriter({18, 1}).U16(dstIndex).Frame();
}

Bytes TradeAnswer(uint16_t askerIndex, uint32_t askerSerial) {
    return RequestWriter({18, 4}).U16(askerIndex).U32(askerSerial).Frame();
}

Bytes TradeCancel() {
    return RequestWriter({18, 7}).Zeros(1).Frame();
}

Bytes TradeLock() {
    return RequestWriter({18, 10}).Zeros(1).Frame();
}

Bytes TradeAdd(uint8_t storage, uint16_t serial, uint8_t slot, uint8_t amount) {
    return RequestWriter({18, 13}).U8(storage).U32(serial).U8(slot).U8(amount).Frame();
}

Bytes TradeDel(uint8_t slot) {
    return RequestWriter({18, 16}).U8(slot).Frame();
}

Bytes TradeBet(uint8_t unit, uint32_t amount) {
    return RequestWriter({18, 19}).U8(unit).U32(amount).Frame();
}

Bytes TradeOk(const TradeKey& key) {
    RequestWriter request({18, 22});
    for (const uint32_t word : ZqCrypto::CalcCodeKey(key)) {
        request.U32(word);
    }
    return request.Frame();
}

Bytes TrunkEst(std::string_view password, uint8_t hint, std::string_view answer) {
    return RequestWriter({34, 1}).Text(password, PwField).U8(hint).Text(answer, AnswerField).Frame();
}

Bytes TrunkDownload(std::string_view password) {
    return RequestWriter({34, 3}).Text(password, PwField).Frame();
}

Bytes TrunkExtend() {
    return RequestWriter({34, 7}).Zeros(1).Frame();
}

Bytes TrunkCreateCost() {
    return RequestWriter({34, 24}).Zeros(1).Frame();
}

Bytes TrunkMove(uint8_t start, uint8_t target, uint16_t serial, uint8_t clientSlot) {
    return RequestWriter({34, 14}).U8(start).U8(target).U16(serial).U8(clientSlot).Frame();
}

Bytes TrunkSwap(uint8_t start, uint8_t target, uint16_t startSerial, uint16_t targetSerial) {
    return RequestWriter({34, 15}).U8(start).U8(target).U16(startSerial).U16(targetSerial).Frame();
}

Bytes TrunkMerge(uint8_t start, uint8_t target, uint16_t startSerial, uint16_t targetSerial, uint16_t amount) {
    return RequestWriter({34, 16}).U8(start).U8(target).U16(startSerial).U16(targetSerial).U16(amount).Frame();
}

Bytes TrunkMoney(uint8_t kase, uint32_t rizazi, uint32_t gold) {
    return RequestWriter({34, 18}).U8(kase).U32(rizazi).U32(gold).Frame();
}

Bytes Upgrade(ItemPosition item, ItemPosition talic, ItemPosition tool, std::span<const ItemPosition> jewels) {
    RequestWriter request({7, 17});
    request.Item(item, 1).Item(talic, 1).Item(tool, 1).Count(jewels.size());
    for (const ItemPosition jewel : jewels) {
        request.Item(jewel, 1);
    }
    return request.Frame();
}

Bytes Downgrade(ItemPosition item, ItemPosition talic, ItemPosition tool) {
    return RequestWriter({7, 19}).Item(item, 1).Item(talic, 1).Item(tool, 1).Frame();
}

}  // namespace zq::ZqStep4Feed
