#include "Net/Relay/RelayHandshake.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "Base/Format.h"
#include "Base/ScopeExit.h"
#include "Net/Relay/RelayTransport.h"
#include "Platform/Digest.h"
#include "Platform/Network/NetworkError.h"
#include "Platform/Pattern.h"

namespace zq::RelayHandshake {
namespace {

constexpr std::string_view WsGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr size_t KeyBytes = 16;
constexpr size_t RequestCapacity = 2048;
constexpr int CheckBudgetMs = 8000;
constexpr int HttpOk = 200;

using Header = std::pair<std::string_view, std::string_view>;

HttpHead Get(BufferedStream& stream, const RelayAddress& address, std::initializer_list<Header> headers) {
    std::string request = Format("GET {0} HTTP/1.1\r\nHost: {1}\r\n", address.Path, address.Authority());
    request.reserve(RequestCapacity);  // Growing would leave copies of the ticket behind.
    const ScopeExit wipeTicket([&] { explicit_bzero(request.data(), request.size()); });
    for (const auto& [name, value] : headers) {
        request.append(name).append(": ").append(value).append("\r\n");
    }
    request += "\r\n";
    stream.Stream().Write(AsBytes(request));
    return stream.ReadHead();
}

/// Searched rather than parsed, because the body may have been cut.
std::string RefusalCodeIn(std::string_view body) {
    static const Pattern codeMember(R"re("code"\s*:\s*"([a-z_]{1,32})")re");
    const std::optional<Pattern::Match> match = codeMember.Find(body);
    return match ? std::string((*match)[1]) : std::string();
}

}  // namespace

void Upgrade(BufferedStream& stream, const RelayAddress& address, std::string_view bearer, UpgradeAnswer& answer) {
    const std::string key = ToBase64(SecureRandomBytes(KeyBytes));
    const HttpHead head = Get(stream, address,
                              {
                                  {"Upgrade", "websocket"},
                                  {"Connection", "Upgrade"},
                                  {"Sec-WebSocket-Key", key},
                                  {"Sec-WebSocket-Version", "13"},
                                  {"Authorization", bearer},
                                  {"X-ZQ-Session", ZqRelay::Session()},
                                  {"X-ZQ-Proto", ZqRelay::Proto},
                              });
    answer.Status = head.Status;
    if (head.Status != SwitchingProtocols) {
        answer.Code = RefusalCodeIn(stream.ReadBody(head));
        throw IoError(Format("the relay answered {0}", head.Status));
    }
    if (!EqualsIgnoreCase(head.Header("Upgrade"), "websocket") ||
        head.Header("Sec-WebSocket-Accept") != AcceptValue(key)) {
        throw IoError("bad WebSocket upgrade answer");
    }
}

TicketVerdict CheckTicket(const ZqRelay::Access& access, const Interrupter& interrupter) {
    try {
        const RelayAddress address = access.Base.Channel("check");
        BufferedStream stream(RelayTransport("check", address, CheckBudgetMs, {}, interrupter).Connect());
        const HttpHead head =
            Get(stream, address,
                {{"Authorization", access.Bearer}, {"X-ZQ-Proto", ZqRelay::Proto}, {"Connection", "close"}});
        if (head.Status == HttpOk) return {};
        const std::string code = RefusalCodeIn(stream.ReadBody(head));
        return {.Code = code.empty() ? Format("http_{0}", head.Status) : code};
    } catch (const std::exception& error) {
        return {.Code = "network", .Detail = Format("check: {0} {1}", ErrorTypeName(error), error.what())};
    }
}

std::string AcceptValue(std::string_view key) {
    return ToBase64(Sha1(AsBytes(std::string(key).append(WsGuid))));
}

}  // namespace zq::RelayHandshake
