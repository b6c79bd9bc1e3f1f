#include "Protocol/ZqLauncherHandoff.h"

#include <ctime>
#include <stdexcept>

#include "Protocol/ZqLogin.h"

namespace zq {
namespace {

struct HandoffRecord {
    uint32_t GateIP = 0;
    uint16_t GatePort = 0;
    TextField<13> AccountId{};
    uint32_t AccountSerial = 0;
    CodeKey MasterKeys{};
    uint16_t Unknown39 = 0;
    uint32_t Tail = 0;

    static constexpr auto Fields(auto& r) {
        return std::tie(r.GateIP, r.GatePort, r.AccountId, r.AccountSerial, r.MasterKeys, r.Unknown39, r.Tail);
    }
};
static_assert(WireSize<HandoffRecord> == ZqLauncherHandoff::Size);

/// Masks a plain record and unmasks a masked one. The tail is left to the writer.
void ToggleMasks(HandoffRecord& record) {
    const auto& masks = ProtocolKeys::Current().Handoff;
    record.GateIP ^= masks.GateIP;
    record.GatePort ^= masks.GatePort;
    record.AccountSerial ^= masks.AccountSerial;
    for (size_t i = 0; i < record.MasterKeys.size(); ++i) {
        record.MasterKeys[i] ^= masks.MasterKeys[i];
    }
    record.Unknown39 ^= masks.Unknown39;
}

uint32_t CurrentSecond() {
    return static_cast<uint32_t>(std::time(nullptr) % 60);
}

}  // namespace

Bytes ZqLauncherHandoff::Build(uint16_t unknown39, bool serialTail) const {
    if (ZqLoginCrypt::ToAscii(AccountId).size() > ZqLogin::MaxAccountLength) {
        throw std::invalid_argument("ID длиннее 12 байт");
    }
    const auto& masks = ProtocolKeys::Current().Handoff;
    HandoffRecord record{
        .GateIP = GateIP,
        .GatePort = GatePort,
        .AccountSerial = AccountSerial,
        .MasterKeys = MasterKeys,
        .Unknown39 = unknown39,
        .Tail = serialTail ? AccountSerial ^ masks.SerialTail : CurrentSecond() ^ masks.SecondTail,
    };
    ZqLoginCrypt::WriteString(record.AccountId, AccountId);
    ToggleMasks(record);
    const auto bytes = EncodeRecord(record);
    return {bytes.begin(), bytes.end()};
}

ZqLauncherHandoff ZqLauncherHandoff::Parse(ByteView bytes) {
    if (bytes.size() < Size) throw std::invalid_argument("файл короче 45 байт");
    auto record = DecodeRecord<HandoffRecord>(bytes);
    ToggleMasks(record);
    return {
        .GateIP = record.GateIP,
        .GatePort = record.GatePort,
        .AccountId = ZqLoginCrypt::ReadString(record.AccountId),
        .AccountSerial = record.AccountSerial,
        .MasterKeys = record.MasterKeys,
    };
}

}  // namespace zq
