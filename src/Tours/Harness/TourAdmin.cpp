/*
 * Talks to a test server's console over a fresh TCP connection for each command. Open connects,
 * sets the timeouts and sends the command; the reply is then read as lines by Send or as raw bytes
 * by RawReply, which RawLine wraps into one log line. Send and RawLine turn exceptions into text,
 * while RawReply lets those from Open through.
 */
#include "Tours/Harness/TourAdmin.h"

#include <array>
#include <exception>
#include <memory>
#include <stdexcept>

#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Platform/Network/Socket.h"

namespace zq {

std::unique_ptr<TcpSocket> TourAdmin::Open(const std::string& command) const {
    const std::optional<IpAddress> address = IpAddress::Parse(Address);
    if (!address) throw std::runtime_error("not an address: " + Address);
    auto socket = std::make_unique<TcpSocket>(*address, Port, ConnectTimeoutMs, Interrupter());
    socket->SetReadTimeout(ReadTimeoutMs);
    socket->SetWriteTimeout(ReadTimeoutMs);
    // The server asks its secret first; a console without one, such as a test's, takes the command alone.
    socket->Write(AsBytes((Secret.empty() ? "" : Secret + "\n") + command + "\n"));
    return socket;
}

std::vector<std::string> TourAdmin::Send(const std::string& command) const {
    if (Port < 1) return {std::string(Off)};
    std::vector<std::string> lines;
    try {
        const std::unique_ptr<TcpSocket> socket = Open(command);
        // Holds the bytes after the last line feed, since a read can end inside a line: "ab" and
        // then "c\n" give the one line "abc".
        std::string pending;
        std::array<uint8_t, 4096> buffer{};
        bool ended = false;
        while (!ended) {
            const size_t read = socket->Read(buffer);
            if (read == 0) break;
            pending.append(reinterpret_cast<const char*>(buffer.data()), read);
            for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                // The carriage return goes before the comparison, so that ".\r\n" ends the reply
                // just as ".\n" does.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (StopAtDot && line == EndOfReply) {
                    ended = true;
                    break;
                }
                lines.push_back(std::move(line));
            }
        }
        // A last line without a line feed counts when the stream ends; what follows the
        // end-of-reply line is dropped.
        if (!ended && !pending.empty()) lines.push_back(pending);
        socket->Close();
    } catch (const std::exception& error) {
        lines.push_back(std::string("admin error: ") + error.what());
    }
    return lines;
}

std::string TourAdmin::RawReply(const std::string& command, Raw read) const {
    if (Port < 1) throw std::runtime_error("no console port");
    // Stands outside the try, so that a failure to connect or send reaches the caller instead of
    // looking like an empty reply.
    const std::unique_ptr<TcpSocket> socket = Open(command);
    std::string reply;
    try {
        std::array<uint8_t, 8192> buffer{};
        const std::span<uint8_t> piece = std::span(buffer).first(read == Raw::Once ? 4096 : buffer.size());
        for (size_t got = socket->Read(piece); got > 0; got = read == Raw::Once ? 0 : socket->Read(piece))
            reply.append(reinterpret_cast<const char*>(buffer.data()), got);
    } catch (const std::exception&) {
        // A silent console or a broken read ends the reply with what came before.
    }
    try {
        socket->Close();
    } catch (const std::exception&) {
        // The reply is in; how the connection ends does not matter.
    }
    return reply;
}

std::string TourAdmin::RawLine(const std::string& command, Raw read) const {
    try {
        return Format("{0} -> {1}", command, ReplaceAll(Trim(RawReply(command, read)), "\n", " | "));
    } catch (const std::exception& error) {
        return Format("{0} failed: {1}", command, error.what());
    }
}

}  // namespace zq
