#include "server/Web/WebContent.h"

#include <thread>
#include <vector>

#include "Base/Format.h"
#include "Base/Text.h"
#include "server/Web/WebOptions.h"

namespace zq {
namespace {

constexpr size_t Chunk = 65536;

void SendHead(const std::function<void(ByteView)>& send, int status, std::string_view reason, uint64_t length,
              std::string_view extra = {}, std::string_view type = "application/octet-stream") {
    const std::string head = Format("HTTP/1.1 {0} {1}\r\nContent-Length: {2}\r\nContent-Type: {3}\r\n{4}\r\n", status,
                                    reason, length, type, extra);
    send(AsBytes(head));
}

ContentAnswer Refuse(const std::function<void(ByteView)>& send, int status, std::string_view reason) {
    SendHead(send, status, reason, 0);
    return {.Status = status, .Complete = true};
}

/// "bytes=A-B" or "bytes=A-"; nothing for what is not one range.
std::optional<std::pair<uint64_t, std::optional<uint64_t>>> ParseRange(std::string_view text) {
    text = Trim(text);
    if (!StartsWithIgnoreCase(text, "bytes=")) return std::nullopt;
    text = text.substr(6);
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::optional<uint64_t> from = ParseUInt64(Trim(text.substr(0, dash)));
    if (!from) return std::nullopt;
    const std::string_view last = Trim(text.substr(dash + 1));
    if (last.empty()) return std::pair{*from, std::optional<uint64_t>()};
    const std::optional<uint64_t> to = ParseUInt64(last);
    if (!to || *to < *from) return std::nullopt;
    return std::pair{*from, to};
}

}  // namespace

ContentAnswer ServeContent(const Path& root, std::string_view path, std::string_view range, const WebFaults& faults,
                           const std::function<void(ByteView)>& send, const std::function<bool()>& stopping) {
    if (faults.Unavailable) return Refuse(send, 503, "Service Unavailable");
    const std::optional<Path> file = root.empty() ? std::nullopt : Files::Confine(root, TrimStart(path, "/"));
    if (faults.Missing || !file || !Files::IsFile(*file)) return Refuse(send, 404, "Not Found");

    File input(*file, File::Mode::Read);
    const uint64_t size = input.Size();
    uint64_t first = 0;
    uint64_t end = size;
    int status = 200;
    std::string extra;
    if (const auto asked = faults.IgnoreRange ? std::nullopt : ParseRange(range)) {
        if (asked->first >= size) {
            SendHead(send, 416, "Range Not Satisfiable", 0, Format("Content-Range: bytes */{0}\r\n", size));
            return {.Status = 416, .Complete = true};
        }
        first = asked->first;
        end = asked->second ? std::min(size, *asked->second + 1) : size;
        status = 206;
        extra = Format("Content-Range: bytes {0}-{1}/{2}\r\n", first, end - 1, size);
    }
    // The site's own pages show in a browser; everything else is a download.
    const std::string_view type = path.ends_with(".html") ? "text/html; charset=utf-8" : "application/octet-stream";
    SendHead(send, status, status == 206 ? "Partial Content" : "OK", end - first, extra, type);

    const bool blob = Contains(path, "/blobs/");
    const uint64_t half = first + (end - first) / 2;
    input.Seek(first);
    std::vector<uint8_t> buffer(Chunk);
    ContentAnswer answer{.Status = status};
    for (uint64_t at = first; at < end;) {
        const uint64_t stop = (faults.Stall || faults.Cut) && at < half ? half : end;
        const size_t count =
            input.Read(std::span(buffer.data(), static_cast<size_t>(std::min<uint64_t>(Chunk, stop - at))));
        if (count == 0) return answer;
        if (faults.Corrupt && blob && at == first) buffer[0] ^= 0x5A;
        send(ByteView(buffer.data(), count));
        at += count;
        answer.BodyBytes += count;
        if (at == half && at < end && faults.Cut) return answer;
        if (at == half && at < end && faults.Stall) {
            while (faults.Stall && !stopping())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return answer;
        }
    }
    answer.Complete = true;
    return answer;
}

}  // namespace zq
