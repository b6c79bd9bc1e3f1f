#include "Protocol/ZqCrypto.h"

#include <stdexcept>

#include "Protocol/Records/SpeedCheckRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {

void ZqCrypto::EnCryptBin(std::span<uint8_t> data, uint8_t key) {
    if (data.empty()) return;
    // Back to front, so that each byte still finds its neighbour plain.
    for (size_t i = data.size() - 1; i > 0; --i) {
        data[i] ^= static_cast<uint8_t>(key + data[0] + data[i - 1]);
    }
    data[0] ^= static_cast<uint8_t>(key + data.back());
}

void ZqCrypto::DeCryptBin(std::span<uint8_t> data, uint8_t key) {
    if (data.empty()) return;
    data[0] ^= static_cast<uint8_t>(key + data.back());
    for (size_t i = 1; i < data.size(); ++i) {
        data[i] ^= static_cast<uint8_t>(key + data[0] + data[i - 1]);
    }
}

CodeKey ZqCrypto::CalcCodeKey(const CodeKey& words) {
    const uint32_t mask = ((words[0] + words[2]) - (words[1] + words[3])) * ProtocolKeys::Current().CodeKeyMul;
    return {words[0] ^ mask, words[1] ^ mask, words[2] ^ mask, words[3] ^ mask};
}

Bytes ZqSpeedHack::BuildAnswer(ByteView challengeBody) {
    if (challengeBody.size() < WireSize<speedhack_challenge>) {
        throw std::invalid_argument("тело (102,2) должно быть 16 байт");
    }
    const auto challenge = ZqWire::Read<speedhack_challenge>(challengeBody);
    return ZqWire::Build(speed_check_answer{ZqCrypto::CalcCodeKey(challenge.Words)});
}

}  // namespace zq
