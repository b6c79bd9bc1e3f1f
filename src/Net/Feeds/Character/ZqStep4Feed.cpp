/*
 * Turns received trade, trunk and upgrade messages into calls on a sink, and builds the requests
 * that go the other way. Dispatch tries the trade opcodes, then trunk and upgrade, and last offers
 * the message to ZqTrunkFeed. A body is read before the sink is called, so one that throws leads
 * to no call. Nothing is kept between calls: the key reported at a trade's start must be held by
 * the caller and given back to TradeOk.
 */
#include "Net/Feeds/Character/ZqStep4Feed.h"

#include <algorithm>

#include "Net/Feeds/Character/ZqTrunkFeed.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/FeedRecords.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/BagRequests.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/PartyRequests.h"
#include "Protocol/Records/TradeRecords.h"
#include "Protocol/Records/TradeRequests.h"
#include "Protocol/Records/TrunkRecords.h"
#include "Protocol/Records/TrunkRequests.h"
#include "Protocol/ZqCrypto.h"

namespace zq::ZqStep4Feed {
namespace {

using ZqTrunkFeed::AnswerField;
using ZqTrunkFeed::PwField;

void ReportTradeStart(ByteView body, IStep4Sink& sink) {
    const auto start = WholeRecord<_d_trade_start_inform_zocl>(body);
    sink.OnTradeStart(start.idAsker.wIndex, start.idAsker.dwSerial, start.byAskerEmptyNum, start.idAnswer.wIndex,
                      start.idAnswer.dwSerial, start.byAnswerEmptyNum, start.dwKey);
}

void ReportPartnerAdd(ByteView body, IStep4Sink& sink) {
    const auto added = WholeRecord<_d_trade_add_inform_zocl>(body);
    sink.OnTradePartnerAdd(added.bySlotIndex, static_cast<ServerItemTable>(added.byTableCode), added.wItemIndex,
                           added.dwDurPoint, added.dwUdtInfo, added.byAmount);
}

void ReportAccomplish(ByteView body, IStep4Sink& sink) {
    const auto done = WholeRecord<_d_trade_accomplish_inform_zocl>(body);
    sink.OnTradeAccomplish(done.dwRizazi, done.dwGold, done.wStartSerial, done.bSucc != 0);
}

TrunkNetItem TrunkItemOf(const _trunk_download_result_zocl___list& item) {
    return {.Serial = item.wSerial,
            .Table = static_cast<ServerItemTable>(item.byTableCode),
            .Index = item.wItemIndex,
            .Dur = item.dwDurPoint,
            .Slot = item.sClientIndex,
            .Upt = item.dwUptInfo,
            .Race = item.byRace,
            .CsMethod = item.byCsMethod,
            .LendT = item.dwT};
}

/// A refusal is the result code alone; an opened trunk lists as many of its items as the body holds.
void ReportTrunk(ByteView body, IStep4Sink& sink) {
    using Download = _trunk_download_result_zocl;
    // Read fills what a short body lacks with zeros, where WholeRecord would throw; the refusal
    // form needs that.
    const auto trunk = ZqWire::Read<Download>(body);
    // The test has to look at the body, not the record: once padded, a missing byPackNum and a
    // sent 0 are the same.
    if (!Holds(body, &Download::byPackNum)) {
        sink.OnTrunkDownload(trunk.byRetCode, 0, 0, 0, {});
        return;
    }
    std::vector<TrunkNetItem> items;
    // byListNum is what the message claims; EntriesHeld limits it to the entries present, so that
    // padded zeros are not reported as items. With 10 announced and 6 sent, six are listed.
    for (const auto& item : EntriesOf(trunk.List, EntriesHeld(body, &Download::List, trunk.byListNum))) {
        items.push_back(TrunkItemOf(item));
    }
    sink.OnTrunkDownload(trunk.byRetCode, trunk.dRizazi, trunk.dGold, trunk.byPackNum, items);
}

// The balances and the fee are reported with every result code, so the sink has to look at the
// code before it takes them over.
void ReportTrunkMoney(ByteView body, IStep4Sink& sink) {
    const auto money = WholeRecord<_trunk_io_money_result_zocl>(body);
    sink.OnTrunkMoney(money.byRetCode, money.dTrunkRizazi, money.dTrunkGold, money.dwCharRizazi, money.dwCharGold,
                      money.dwFeeRizazi);
}

// For answers of which just the code is wanted. The whole body is still checked against the entry
// of T, so one of the wrong length throws instead of yielding a code.
template <WireMessage T>
uint8_t RetCode(ByteView body) {
    return WholeRecord<T>(body).byRetCode;
}

// True means that the opcode was claimed, whatever result code the body holds; false leaves the
// message to the next dispatcher, with the body unread. The result messages answer the player's
// own requests, the inform messages tell of the partner or of the trade as a whole.
bool DispatchTrade(ZqOp op, ByteView body, IStep4Sink& sink) {
    switch (op.Packed()) {
        case Op::d_trade_ask_result_clzo.Packed():
            sink.OnTradeAskResult(RetCode<_d_trade_ask_result_clzo>(body));
            break;
        case Op::d_trade_ask_inform_zocl.Packed(): {
            const auto asked = WholeRecord<_d_trade_ask_inform_zocl>(body);
            sink.OnTradeAsked(asked.wAskerIndex, asked.dwAskerSerial);
            break;
        }
        case Op::d_trade_answer_result_zocl.Packed():
            sink.OnTradeAnswerResult(RetCode<_d_trade_answer_result_zocl>(body));
            break;
        case Op::d_trade_start_inform_zocl.Packed(): ReportTradeStart(body, sink); break;
        case Op::d_trade_cancle_result_zocl.Packed():
            sink.OnTradeCancelResult(RetCode<_d_trade_cancle_result_zocl>(body));
            break;
        // The opcode says it all: for this message and for the partner's lock and OK the body is
        // ignored, so its length is not checked here.
        case Op::d_trade_cancle_inform_zocl.Packed(): sink.OnTradeCancelled(); break;
        case Op::d_trade_lock_result_zocl.Packed():
            sink.OnTradeLockResult(RetCode<_d_trade_lock_result_zocl>(body));
            break;
        case Op::d_trade_lock_inform_zocl.Packed(): sink.OnTradePartnerLocked(); break;
        case Op::d_trade_add_result_zocl.Packed():
            sink.OnTradeAddResult(RetCode<_d_trade_add_result_zocl>(body));
            break;
        case Op::d_trade_add_inform_zocl.Packed(): ReportPartnerAdd(body, sink); break;
        case Op::d_trade_del_result_zocl.Packed():
            sink.OnTradeDelResult(RetCode<_d_trade_del_result_zocl>(body));
            break;
        case Op::d_trade_del_inform_zocl.Packed():
            sink.OnTradePartnerDel(WholeRecord<_d_trade_del_inform_zocl>(body).bySlotIndex);
            break;
        case Op::d_trade_bet_result_zocl.Packed():
            sink.OnTradeBetResult(RetCode<_d_trade_bet_result_zocl>(body));
            break;
        case Op::d_trade_bet_inform_zocl.Packed(): {
            const auto bet = WholeRecord<_d_trade_bet_inform_zocl>(body);
            sink.OnTradePartnerBet(bet.byMoneyUnit, bet.dwBetAmount);
            break;
        }
        case Op::d_trade_ok_result_zocl.Packed(): sink.OnTradeOkResult(RetCode<_d_trade_ok_result_zocl>(body)); break;
        case Op::d_trade_ok_inform_zocl.Packed(): sink.OnTradePartnerOk(); break;
        case Op::d_trade_accomplish_inform_zocl.Packed(): ReportAccomplish(body, sink); break;
        // An empty close is an older form, and closes with code 0.
        case Op::d_trade_close_inform_zocl.Packed():
            // WholeRecord would throw on the empty form, so this has to stay Read.
            sink.OnTradeClosed(ZqWire::Read<_d_trade_close_inform_zocl>(body).byRetCode);
            break;
        default: return false;
    }
    return true;
}

// Same contract as DispatchTrade. The messages about split stacks and the password hint are not
// claimed here, so that they reach ZqTrunkFeed.
bool DispatchTrunkAndUpgrade(ZqOp op, ByteView body, IStep4Sink& sink) {
    switch (op.Packed()) {
        // A refusal may come without the purse.
        case Op::trunk_est_result_zocl.Packed(): {
            // With the purse missing, dwLeftRizazi reads as 0, so a 0 beside a refusal does not
            // mean that the money is gone.
            const auto made = ZqWire::Read<_trunk_est_result_zocl>(body);
            sink.OnTrunkEst(made.byRetCode, made.dwLeftRizazi);
            break;
        }
        case Op::trunk_download_result_zocl.Packed(): ReportTrunk(body, sink); break;
        case Op::trunk_change_passwd_result_zocl.Packed():
            sink.OnTrunkPasswd(RetCode<_trunk_change_passwd_result_zocl>(body));
            break;
        case Op::trunk_extend_result_zocl.Packed(): {
            const auto extended = WholeRecord<_trunk_extend_result_zocl>(body);
            sink.OnTrunkExtend(extended.byRetCode, extended.byPackNum, extended.dwLeftRizazi);
            break;
        }
        case Op::trunk_io_result_zocl.Packed(): {
            const auto moved = WholeRecord<_trunk_io_result_zocl>(body);
            sink.OnTrunkIo(moved.byCase, moved.byRetCode, moved.dwLeftRizazi, moved.dwConsumDanlant);
            break;
        }
        case Op::trunk_io_money_result_zocl.Packed(): ReportTrunkMoney(body, sink); break;
        case Op::trunk_create_cost_is_free_result_zocl.Packed():
            sink.OnTrunkCreateCost(RetCode<_trunk_create_cost_is_free_result_zocl>(body));
            break;
        case Op::upgrade_item_result_zocl.Packed():
            sink.OnUpgradeResult(RetCode<_upgrade_item_result_zocl>(body));
            break;
        case Op::downgrade_item_result_zocl.Packed():
            sink.OnDowngradeResult(RetCode<_downgrade_item_result_zocl>(body));
            break;
        default: return false;
    }
    return true;
}

// The count is fixed at 1: an upgrade or downgrade names a single piece at each position, even
// where a stack lies there.
_STORAGE_POS_INDIV OneOf(ItemPosition item) {
    return {.byStorageCode = item.Storage, .wItemSerial = item.Serial, .byNum = 1};
}

}  // namespace

bool Dispatch(ZqOp op, ByteView body, IStep4Sink& sink) {
    if (DispatchTrade(op, body, sink) || DispatchTrunkAndUpgrade(op, body, sink)) return true;
    // Reached when neither switch above claims the opcode. A sink without ITrunkSink gets false,
    // so the caller can offer the message elsewhere. Unlike the messages above, a body that is too
    // short for ZqTrunkFeed is swallowed with true, not thrown.
    auto* trunkSink = dynamic_cast<ITrunkSink*>(&sink);
    return trunkSink && ZqTrunkFeed::Dispatch(op, body, *trunkSink);
}

Bytes TradeAsk(uint16_t dstIndex) {
    return ZqWire::Build(_d_trade_ask_request_clzo{.wDstIndex = dstIndex});
}

Bytes TradeAnswer(uint16_t askerIndex, uint32_t askerSerial) {
    // The body is a bare _CLID, which is not tied to one message, so the opcode is given by hand.
    // Index and serial are those that OnTradeAsked reported.
    return ZqWire::Build(Op::d_trade_answer_request_clzo, _CLID{.wIndex = askerIndex, .dwSerial = askerSerial});
}

Bytes TradeCancel() {
    return BlankRequest(Op::d_trade_cancle_request_clzo);
}

Bytes TradeLock() {
    return BlankRequest(Op::d_trade_lock_request_clzo);
}

Bytes TradeAdd(uint8_t storage, uint16_t serial, uint8_t slot, uint8_t amount) {
    // The record takes the serial in a wider field than the 16 bits given here, so its upper part
    // is zero.
    return ZqWire::Build(_d_trade_add_request_clzo{
        .byStorageCode = storage, .dwSerial = serial, .bySlotIndex = slot, .byAmount = amount});
}

Bytes TradeDel(uint8_t slot) {
    return ZqWire::Build(_d_trade_del_request_clzo{.bySlotIndex = slot});
}

Bytes TradeBet(uint8_t unit, uint32_t amount) {
    return ZqWire::Build(_d_trade_bet_request_clzo{.byMoneyUnit = unit, .dwBetAmount = amount});
}

Bytes TradeOk(const TradeKey& key) {
    // The key itself is not sent: CalcCodeKey derives a number from it, and the request carries
    // that.
    return ZqWire::Build(_d_trade_ok_request_clzo{.dwKey = ZqCrypto::CalcCodeKey(key)});
}

Bytes TrunkEst(std::string_view password, uint8_t hint, std::string_view answer) {
    // The fields have 13 and 17 bytes with their terminating zero, which leaves 12 for the
    // password and 16 for the answer.
    return ZqWire::Build(_trunk_est_request_clzo{.szPassword = ZqText::Field<PwField>(password),
                                                 .byHintIndex = hint,
                                                 .szHintAnswer = ZqText::Field<AnswerField>(answer)});
}

Bytes TrunkDownload(std::string_view password) {
    return ZqWire::Build(_trunk_download_request_clzo{.szPassword = ZqText::Field<PwField>(password)});
}

Bytes TrunkExtend() {
    return BlankRequest(Op::trunk_extend_request_clzo);
}

Bytes TrunkCreateCost() {
    return BlankRequest(Op::trunk_create_cost_is_free_request_clzo);
}

Bytes TrunkMove(uint8_t start, uint8_t target, uint16_t serial, uint8_t clientSlot) {
    // A move names one item and the client slot that it goes to; TrunkSwap names an item on each
    // side, and TrunkMerge adds how much of the first stack joins the second.
    return ZqWire::Build(_trunk_io_move_request_clzo{.byStartStorageIndex = start,
                                                     .byTarStorageIndex = target,
                                                     .wItemSerial = serial,
                                                     .byClientSlotIndex = clientSlot});
}

Bytes TrunkSwap(uint8_t start, uint8_t target, uint16_t startSerial, uint16_t targetSerial) {
    return ZqWire::Build(_trunk_io_swap_request_clzo{.byStartStorageIndex = start,
                                                     .byTarStorageIndex = target,
                                                     .wStartItemSerial = startSerial,
                                                     .wTarItemSerial = targetSerial});
}

Bytes TrunkMerge(uint8_t start, uint8_t target, uint16_t startSerial, uint16_t targetSerial, uint16_t amount) {
    return ZqWire::Build(_trunk_io_merge_request_clzo{.byStartStorageIndex = start,
                                                      .byTarStorageIndex = target,
                                                      .wStartItemSerial = startSerial,
                                                      .wTarItemSerial = targetSerial,
                                                      .wMoveAmount = amount});
}

Bytes TrunkMoney(uint8_t kase, uint32_t rizazi, uint32_t gold) {
    // The parameter rizazi fills the field dwDalant; both names stand for the same money.
    return ZqWire::Build(_trunk_io_money_request_clzo{.byCase = kase, .dwDalant = rizazi, .dwGold = gold});
}

// The record alone serves for as many jewels as it has room for. A longer list is finished by
// hand, so that the send rules see its real length and it is not cut in silence.
Bytes Upgrade(ItemPosition item, ItemPosition talic, ItemPosition tool, std::span<const ItemPosition> jewels) {
    _upgrade_item_request_clzo request{.m_posUpgItem = OneOf(item),
                                       .m_posTalisman = OneOf(talic),
                                       .m_posToolItem = OneOf(tool),
                                       .byJewelNum = static_cast<uint8_t>(jewels.size())};
    // The record's array has a fixed size, so the transform below must not run past it; byJewelNum
    // keeps the number asked for.
    const auto held = jewels.first(std::min(jewels.size(), request.m_posUpgJewel.size()));
    std::ranges::transform(held, request.m_posUpgJewel.begin(), OneOf);
    const Bytes frame = ZqWire::BuildCounted(request, &_upgrade_item_request_clzo::m_posUpgJewel, held.size());
    if (held.size() == jewels.size()) return frame;
    // Every jewel asked for is written; the send rules then refuse a request with more than the server takes.
    ByteWriter body;
    // Build adds a header of its own, so the one in the frame is cut off first; otherwise the body
    // would start with a second header.
    body.Append(ByteView(frame).subspan(ZqWire::HeaderSize));
    for (const ItemPosition& jewel : jewels.subspan(held.size())) {
        // These bytes must match the layout that OneOf fills: storage, serial, count 1. With six
        // jewels and room for four, the last two are written here.
        body.U8(jewel.Storage).U16(jewel.Serial).U8(1);
    }
    return ZqWire::Build(Op::upgrade_item_request_clzo, body.Take());
}

Bytes Downgrade(ItemPosition item, ItemPosition talic, ItemPosition tool) {
    return ZqWire::Build(_downgrade_item_request_clzo{
        .m_posUpgItem = OneOf(item), .m_posTalisman = OneOf(talic), .m_posToolItem = OneOf(tool)});
}

}  // namespace zq::ZqStep4Feed
