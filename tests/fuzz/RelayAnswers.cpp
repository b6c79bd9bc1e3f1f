// Fuzzes: net
// Everything that a relay or a proxy can say, and every setting that names one.

#include <cstdlib>

#include "Net/Relay/ProxyTunnel.h"
#include "Net/Relay/RelayHandshake.h"
#include "Net/Relay/ZqWsStream.h"
#include "Support/Net/MemoryStream.h"

namespace zq {
namespace {

BufferedStream Buffered(ByteView input, size_t piece) {
    return BufferedStream(std::make_unique<MemoryStream>(input, piece));
}

void ReadBytes(ByteView input, size_t piece) {
    ZqWsStream channel("zone", Buffered(input, piece));
    Bytes buffer(61);
    size_t total = 0;
    while (const size_t count = channel.Read(buffer)) {
        total += count;
    }
    if (total > input.size() || channel.IsOpen()) std::abort();
}

void ReadMessages(ByteView input, size_t piece) {
    ZqWsStream channel("voice", Buffered(input, piece));
    Bytes buffer(61);
    while (const std::optional<size_t> length = channel.ReceiveMessage(buffer)) {
        if (*length > buffer.size()) std::abort();
    }
}

void ReadUpgradeAnswer(ByteView input, size_t piece) {
    BufferedStream stream = Buffered(input, piece);
    UpgradeAnswer answer;
    RelayHandshake::Upgrade(stream, {.Host = "relay", .Port = 80, .Path = "/"}, "Bearer ticket", answer);
    std::abort();  // No prepared answer can know the random key.
}

void ReadHttpProxy(ByteView input, size_t piece) {
    MemoryStream proxy(input, piece);
    ProxyTunnel::HttpConnect(proxy, "relay", 443);
}

void ReadSocksProxy(ByteView input, size_t piece) {
    MemoryStream proxy(input, piece);
    ProxyTunnel::Socks5Connect(proxy, "relay", 443);
}

void ReadSettings(ByteView input, size_t) {
    const std::string text(AsText(input));
    ZqSystemProxy::Choose({.ProxyEnable = true, .ProxyServer = text, .ProxyOverride = text}, "relay.example", 443);
    ZqSystemProxy::Choose({.HttpsProxyEnv = text, .NoProxyEnv = text}, "relay.example", 443);
    const std::optional<RelayAddress> address = RelayAddress::Parse("wss://" + text);
    if (address && address->ToString().find_first_of("\r\n ") != std::string::npos) std::abort();
}

constexpr void (*Readers[])(ByteView, size_t) = {ReadBytes,     ReadMessages,   ReadUpgradeAnswer,
                                                 ReadHttpProxy, ReadSocksProxy, ReadSettings};

}  // namespace
}  // namespace zq

/// The first byte picks the reader, the second the size of the pieces in which the rest arrives.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    try {
        zq::Readers[data[0] % std::size(zq::Readers)]({data + 2, size - 2}, size_t{data[1]} + 1);
    } catch (const zq::IoError&) {
        // The one way in which a reader may refuse its input.
    }
    return 0;
}
