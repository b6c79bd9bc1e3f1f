#include "Tours/Harness/TourAdmin.h"

#include <array>
#include <exception>
#include <stdexcept>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Platform/Network/Socket.h"

namespace zq {

std::vector<std::string> TourAdmin::Send(const std::string& command) const {
    if (Port < 1) return {std::string(Off)};
    std::vector<std::string> lines;
    try {
        const std::optional<IpAddress> address = IpAddress::Parse(Address);
        if (!address) throw std::runtime_error("not an address: " + Address);
        TcpSocket socket(*address, Port, ConnectTimeoutMs, Interrupter());
        socket.SetReadTimeout(ReadTimeoutMs);
        socket.SetWriteTimeout(ReadTimeoutMs);
        // The server asks its secret first; a console without one, such as a test's, takes the command alone.
        socket.Write(AsBytes((Secret.empty() ? "" : Secret + "\n") + command + "\n"));
        std::string pending;
        std::array<uint8_t, 4096> buffer{};
        bool ended = false;
        while (!ended) {
            const size_t read = socket.Read(buffer);
            if (read == 0) break;
            pending.append(reinterpret_cast<const char*>(buffer.data()), read);
            for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (StopAtDot && line == EndOfReply) {
                    ended = true;
                    break;
                }
                lines.push_back(std::move(line));
            }
        }
        if (!ended && !pending.empty()) lines.push_back(pending);
        socket.Close();
    } catch (const std::exception& error) {
        lines.push_back(std::string("admin error: ") + error.what());
    }
    return lines;
}

std::string TourAdmin::Once(const std::string& command) const {
    if (Port < 1) throw std::runtime_error("no console port");
    const std::optional<IpAddress> address = IpAddress::Parse(Address);
    if (!address) throw std::runtime_error("not an address: " + Address);
    TcpSocket socket(*address, Port, ConnectTimeoutMs, Interrupter());
    socket.SetReadTimeout(ReadTimeoutMs);
    socket.SetWriteTimeout(ReadTimeoutMs);
    socket.Write(AsBytes((Secret.empty() ? "" : Secret + "\n") + command + "\n"));
    std::string reply;
    try {
        std::array<uint8_t, OnceBytes> buffer{};
        const size_t read = socket.Read(buffer);
        reply.assign(reinterpret_cast<const char*>(buffer.data()), read);
    } catch (const std::exception&) {
        // A silent console or a broken read leaves the reply empty.
    }
    try {
        socket.Close();
    } catch (const std::exception&) {
        // The reply is in; how the connection ends does not matter.
    }
    return reply;
}

}  // namespace zq
