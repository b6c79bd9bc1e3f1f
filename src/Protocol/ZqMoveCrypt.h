#pragma once

#include "Protocol/Records/MoveRecords.h"
#include "Protocol/ZqCrypto.h"
#include "Protocol/ZqWire.h"

namespace zq {

/// Numbers and scrambles the movement and target messages of one session.
class ZqMoveCrypt {
public:
    static constexpr ZqOp MoveRequest = _move_request_clzo::Op;
    static constexpr ZqOp RealMovPos = _real_movpos_request_clzo::Op;
    static constexpr ZqOp Stop = _player_stop_clzo::Op;
    static constexpr ZqOp SetTarget = _set_target_object_request_clzo::Op;

    explicit ZqMoveCrypt(uint8_t plusKey) : PlusKey(plusKey) {}

    static constexpr bool IsEncrypted(ZqOp op) {
        return op == MoveRequest || op == RealMovPos || op == Stop || op == SetTarget;
    }

    /// Throws `std::invalid_argument` for a message that is not scrambled.
    template <WireRecord T>
    Bytes Build(ZqOp op, T record) {
        record.dwCount = NextCount(op);
        auto body = EncodeRecord(record);
        ZqCrypto::EnCryptBin(body, PlusKey);
        return ZqWire::Build(op, ByteView(body));
    }

    /// The server's side: the record in a scrambled body.
    template <WireRecord T>
    T Read(ByteView scrambled) const {
        Bytes body(scrambled.begin(), scrambled.end());
        ZqCrypto::DeCryptBin(body, PlusKey);
        return ZqWire::Read<T>(body);
    }

    uint8_t PlusKey;

private:
    uint32_t NextCount(ZqOp op);

    uint32_t _moveCount = 0;
    uint32_t _targetCount = 0;
};

}  // namespace zq
