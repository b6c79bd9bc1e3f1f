#pragma once

#include <span>

#include "Base/Bytes.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ProtocolKeys.h"
#include "Protocol/ZqOp.h"

namespace zq {

/// The protocol's scrambling. It keeps nothing secret; the servers merely expect it.
namespace ZqCrypto {

void EnCryptBin(std::span<uint8_t> data, uint8_t key);

/// Undoes `EnCryptBin` for two bytes or more.
void DeCryptBin(std::span<uint8_t> data, uint8_t key);

/// The answer to four words of the server's: in the speed check and in the trade confirmation.
CodeKey CalcCodeKey(const CodeKey& words);

}  // namespace ZqCrypto

/// The server checks that the client's clock runs true by timing the answer to a challenge.
namespace ZqSpeedHack {

constexpr ZqOp Challenge = Op::speedhack_challenge;
constexpr ZqOp Answer = Op::speed_check_answer;
constexpr int64_t ReplyDelayMs = 5200;

/// Throws `std::invalid_argument` for a body of fewer than 16 bytes.
Bytes BuildAnswer(ByteView challengeBody);

}  // namespace ZqSpeedHack
}  // namespace zq
