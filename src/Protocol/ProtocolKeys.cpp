/*
 * Turns the JSON text of the settings into a `ProtocolKeys` and keeps the one instance in force.
 * `Parse` starts from the defaults, reads the members over them and checks the result last. It
 * does not touch the instance behind `Current`, so its caller has to assign the result there.
 */
#include "Protocol/ProtocolKeys.h"

#include <algorithm>

#include "Base/Json.h"
#include "Protocol/Records/LoginRecords.h"

namespace zq {
namespace {

constexpr size_t OfferedKeys = _select_world_result_locl{}.dwKeys.size();
// The record's field is one byte longer than the key: 33 bytes for 32 characters.
constexpr size_t CheckKeyLength = _enter_world_request_zone{}.szClientVerCheckKey.size() - 1;

void ReadMasks(const Json& json, ProtocolKeys::HandoffMasks& masks) {
    json.Read("gateIp", masks.GateIP);
    json.Read("gatePort", masks.GatePort);
    json.Read("accountSerial", masks.AccountSerial);
    json.Read("masterKeys", masks.MasterKeys);
    json.Read("word39", masks.Unknown39);
    json.Read("serialTail", masks.SerialTail);
    json.Read("secondTail", masks.SecondTail);
}

}  // namespace

ProtocolKeys ProtocolKeys::Parse(std::string_view text) {
    const Json json = MiniJson::Parse(text);
    if (!json.IsObject()) throw DataError("the protocol keys must be a JSON object");

    ProtocolKeys keys;
    json.Read("loginPlusAddend", keys.LoginPlusAddend);
    json.Read("loginXorAddend", keys.LoginXorAddend);
    json.Read("masterKeyChoice", keys.MasterKeyChoice);
    json.Read("keyFactors", keys.KeyFactors);
    json.Read("keyOffsets", keys.KeyOffsets);
    json.Read("clientVerKey", keys.ClientVerKey);
    json.Read("protocolVersion", keys.ProtocolVersion);
    json.Read("codeKeyMul", keys.CodeKeyMul);
    ReadMasks(json["handoffMasks"], keys.Handoff);

    // The largest choice stands for all four: {6, 1, 8, 3} gives 8, which is below the ten keys
    // offered, while a 10 would index past them.
    if (std::ranges::max(keys.MasterKeyChoice) >= OfferedKeys) throw DataError("masterKeyChoice counts from 0 to 9");
    if (keys.ClientVerKey.size() != CheckKeyLength) throw DataError("clientVerKey must have 32 characters");
    return keys;
}

ProtocolKeys& ProtocolKeys::Current() {
    static ProtocolKeys current;
    return current;
}

}  // namespace zq
