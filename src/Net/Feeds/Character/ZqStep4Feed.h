#pragma once

#include <span>
#include <string_view>

#include "Base/Bytes.h"
#include "Net/Feeds/Character/Step4Sink.h"
#include "Protocol/ZqOp.h"

/// The wire side of trade with another player, the account's trunk and item upgrade.
namespace zq::ZqStep4Feed {

/// True when the message is this feed's. Throws `DataError` on a body that it reads and whose length its catalogue
/// entry refuses; the short forms of a trade's close, a trunk's making and a trunk's opening read as zeros instead.
/// A sink that is also an `ITrunkSink` gets the messages of `ZqTrunkFeed` as well.
bool Dispatch(ZqOp op, ByteView body, IStep4Sink& sink);

Bytes TradeAsk(uint16_t dstIndex);
Bytes TradeAnswer(uint16_t askerIndex, uint32_t askerSerial);
Bytes TradeCancel();
Bytes TradeLock();
Bytes TradeAdd(uint8_t storage, uint16_t serial, uint8_t slot, uint8_t amount);
Bytes TradeDel(uint8_t slot);
Bytes TradeBet(uint8_t unit, uint32_t amount);
/// `key` is the one that the trade started with.
Bytes TradeOk(const TradeKey& key);

Bytes TrunkEst(std::string_view password, uint8_t hint, std::string_view answer);
Bytes TrunkDownload(std::string_view password);
Bytes TrunkExtend();
Bytes TrunkCreateCost();
/// Here and below, `start` and `target` are storage codes.
Bytes TrunkMove(uint8_t start, uint8_t target, uint16_t serial, uint8_t clientSlot);
Bytes TrunkSwap(uint8_t start, uint8_t target, uint16_t startSerial, uint16_t targetSerial);
Bytes TrunkMerge(uint8_t start, uint8_t target, uint16_t startSerial, uint16_t targetSerial, uint16_t amount);
Bytes TrunkMoney(uint8_t kase, uint32_t rizazi, uint32_t gold);

/// Throws `std::invalid_argument` for more than the four jewels that an upgrade takes.
Bytes Upgrade(ItemPosition item, ItemPosition talic, ItemPosition tool, std::span<const ItemPosition> jewels);
Bytes Downgrade(ItemPosition item, ItemPosition talic, ItemPosition tool);

}  // namespace zq::ZqStep4Feed
