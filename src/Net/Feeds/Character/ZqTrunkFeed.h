#pragma once

#include <string_view>

#include "Base/Bytes.h"
#include "Net/Feeds/Character/Step4Sink.h"
#include "Protocol/ZqOp.h"

/// The wire side of the trunk's slots, split stacks, password change and password hint.
namespace zq::ZqTrunkFeed {

/// Field sizes, each with its terminating zero.
constexpr size_t PwField = 13;
constexpr size_t AnswerField = 17;

/// True when the message is this feed's; one that is too short is taken without a call.
bool Dispatch(ZqOp op, ByteView body, ITrunkSink& sink);

Bytes ChangePasswd(std::string_view previous, std::string_view password, uint8_t hint, std::string_view answer);
Bytes AlterSlot(uint16_t serial, uint8_t clientSlot);
Bytes Division(bool potion, uint16_t startSerial, uint16_t targetSerial, uint16_t amount);
Bytes HintIndex();
Bytes HintAnswer(std::string_view answer);

}  // namespace zq::ZqTrunkFeed
