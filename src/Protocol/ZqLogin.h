#pragma once

#include <span>
#include <string>
#include <string_view>

#include "Protocol/Catalogue/Op.h"
#include "Protocol/ProtocolKeys.h"
#include "Protocol/Records/LoginRecords.h"

namespace zq {

namespace ZqLoginOp {

constexpr ZqOp CryptKeyRequest = Op::crypty_key_request_cllo;
constexpr ZqOp CryptKeyInform = _crypty_key_inform_locl::Op;
constexpr ZqOp LoginRequest = _login_account_request_cllo::Op;
constexpr ZqOp LoginResult = _login_account_result_locl::Op;
constexpr ZqOp WorldListRequest = _world_list_request_cllo::Op;
constexpr ZqOp WorldListResult = _world_list_result_locl::Op;
constexpr ZqOp WorldBusyInform = _world_user_inform_locl::Op;
constexpr ZqOp FreeServerInform = _free_server_inform_locl::Op;
constexpr ZqOp SelectWorldRequest = _select_world_request_cllo::Op;
constexpr ZqOp SelectWorldResult = _select_world_result_locl::Op;
constexpr ZqOp PushCloseRequest = Op::push_close_request_cllo;
constexpr ZqOp PushCloseResult = _push_close_result_locl::Op;
constexpr ZqOp ServerNotify = _server_notify_inform_locl::Op;
constexpr ZqOp EnterWorldRequest = _enter_world_request_zone::Op;
constexpr ZqOp EnterWorldResult = _enter_world_result_zone::Op;

}  // namespace ZqLoginOp

/// The ASCII fields of the login messages and their scrambling.
namespace ZqLoginCrypt {

struct Keys {
    uint8_t Plus = 0;
    uint8_t Xor = 0;
};

Keys ServerKeys(uint8_t byPlusKey, uint16_t wXorKey);
void Encrypt(std::span<uint8_t> field, uint8_t byPlusKey, uint16_t wXorKey);
void Decrypt(std::span<uint8_t> field, uint8_t byPlusKey, uint16_t wXorKey);

/// Fills the field with the text and zeros. Throws `std::invalid_argument` when no zero would be left.
void WriteString(std::span<uint8_t> field, std::string_view value);

/// The text up to the field's first zero.
std::string ReadString(ByteView field);

/// The text with a question mark for every character that ASCII lacks.
std::string ToAscii(std::string_view text);

}  // namespace ZqLoginCrypt

namespace ZqLogin {

constexpr uint32_t DefaultClientVersion = 728;
constexpr size_t MaxAccountLength = 12;
/// The login result that says that another session holds the account.
constexpr uint8_t AccountInUseCode = 5;

inline const std::string& DefaultClientVerKey() {
    return ProtocolKeys::Current().ClientVerKey;
}

inline uint32_t ProtocolVersion() {
    return ProtocolKeys::Current().ProtocolVersion;
}

/// Throws `std::invalid_argument` for an account or password of more than 12 bytes.
Bytes BuildLoginRequest(std::string_view account, std::string_view password, const _crypty_key_inform_locl& key,
                        uint8_t flag = 0);

/// Asks the login server to disconnect the session that holds the account.
Bytes BuildPushClose(std::string_view account);

CodeKey MasterKeys(const _select_world_result_locl& result);
std::string GateIP(const _select_world_result_locl& result);

/// The master keys in the form in which the zone server expects them.
CodeKey ConvertKey16Bytes(const CodeKey& masterKeys);

/// Throws `std::invalid_argument` unless the check key has 32 characters.
Bytes BuildEnterWorld(uint32_t accountSerial, const CodeKey& masterKeys, bool fullMode, std::string_view clientVerKey,
                      uint32_t protocolVer);

}  // namespace ZqLogin
}  // namespace zq
