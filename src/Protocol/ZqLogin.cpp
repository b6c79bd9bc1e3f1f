#include "Protocol/ZqLogin.h"

#include <numeric>
#include <stdexcept>

#include "Protocol/ZqWire.h"

namespace zq {

ZqLoginCrypt::Keys ZqLoginCrypt::ServerKeys(uint8_t byPlusKey, uint16_t wXorKey) {
    const ProtocolKeys& shared = ProtocolKeys::Current();
    return {.Plus = static_cast<uint8_t>(byPlusKey + shared.LoginPlusAddend),
            .Xor = static_cast<uint8_t>(wXorKey + shared.LoginXorAddend)};
}

void ZqLoginCrypt::Encrypt(std::span<uint8_t> field, uint8_t byPlusKey, uint16_t wXorKey) {
    const Keys keys = ServerKeys(byPlusKey, wXorKey);
    for (uint8_t& byte : field) {
        byte = static_cast<uint8_t>((byte + keys.Plus) ^ keys.Xor);
    }
}

void ZqLoginCrypt::Decrypt(std::span<uint8_t> field, uint8_t byPlusKey, uint16_t wXorKey) {
    const Keys keys = ServerKeys(byPlusKey, wXorKey);
    for (uint8_t& byte : field) {
        byte = static_cast<uint8_t>((byte ^ keys.Xor) - keys.Plus);
    }
}

std::string ZqLoginCrypt::ToAscii(std::string_view text) {
    std::string ascii;
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        const bool continuesCharacter = (byte & 0xC0) == 0x80;
        if (!continuesCharacter) ascii += byte < 0x80 ? c : '?';
    }
    return ascii;
}

void ZqLoginCrypt::WriteString(std::span<uint8_t> field, std::string_view value) {
    const std::string ascii = ToAscii(value);
    if (ascii.size() >= field.size()) {
        throw std::invalid_argument(fmt::format("строка длиннее {} байт", std::ssize(field) - 1));
    }
    std::ranges::fill(field, 0);
    std::ranges::copy(ascii, field.begin());
}

std::string ZqLoginCrypt::ReadString(ByteView field) {
    std::string text(field.begin(), std::ranges::find(field, 0));
    std::ranges::replace_if(text, [](char c) { return static_cast<uint8_t>(c) >= 0x80; }, '?');
    return text;
}

Bytes ZqLogin::BuildLoginRequest(std::string_view account, std::string_view password,
                                 const _crypty_key_inform_locl& key, uint8_t flag) {
    _login_account_request_cllo request{.byFlag = flag};
    ZqLoginCrypt::WriteString(request.szAccountID, account);
    ZqLoginCrypt::WriteString(request.szPassword, password);
    ZqLoginCrypt::Encrypt(request.szAccountID, key.byPlusKey, key.wXorKey);
    ZqLoginCrypt::Encrypt(request.szPassword, key.byPlusKey, key.wXorKey);
    return ZqWire::Build(request);
}

Bytes ZqLogin::BuildPushClose(std::string_view account) {
    TextField<30> body{};
    ZqLoginCrypt::WriteString(body, ZqLoginCrypt::ToAscii(account).substr(0, MaxAccountLength));
    return ZqWire::Build(ZqLoginOp::PushCloseRequest, ByteView(body));
}

CodeKey ZqLogin::MasterKeys(const _select_world_result_locl& result) {
    CodeKey keys{};
    std::ranges::transform(ProtocolKeys::Current().MasterKeyChoice, keys.begin(),
                           [&](uint8_t index) { return result.dwKeys.at(index); });
    return keys;
}

std::string ZqLogin::GateIP(const _select_world_result_locl& result) {
    const uint32_t address = result.dwGateIP;
    return fmt::format("{}.{}.{}.{}", address & 0xFF, address >> 8 & 0xFF, address >> 16 & 0xFF, address >> 24);
}

CodeKey ZqLogin::ConvertKey16Bytes(const CodeKey& masterKeys) {
    const ProtocolKeys& shared = ProtocolKeys::Current();
    CodeKey converted{};
    for (size_t i = 0; i < converted.size(); ++i) {
        converted[i] = std::inner_product(masterKeys.begin(), masterKeys.end(), shared.KeyFactors[i].begin(),
                                          shared.KeyOffsets[i]);
    }
    return converted;
}

Bytes ZqLogin::BuildEnterWorld(uint32_t accountSerial, const CodeKey& masterKeys, bool fullMode,
                               std::string_view clientVerKey, uint32_t protocolVer) {
    _enter_world_request_zone request{
        .dwAccountSerial = accountSerial,
        .dwMasterKey = ConvertKey16Bytes(masterKeys),
        .bFullMode = fullMode,
        .dwProtocolVer = protocolVer,
    };
    if (clientVerKey.size() != request.szClientVerCheckKey.size() - 1) {
        throw std::invalid_argument("ключ версии — ровно 32 символа");
    }
    ZqLoginCrypt::WriteString(request.szClientVerCheckKey, clientVerKey);
    return ZqWire::Build(request);
}

}  // namespace zq
