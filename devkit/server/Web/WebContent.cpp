/*
 * Turns a GET into a response head and a half-open byte span of a file, without sending anything.
 * Faults and missing files are settled first, then the range is fitted to the file's size, and the
 * head is written last from the resulting span.
 */
#include "server/Web/WebContent.h"

#include "Base/Format.h"
#include "Base/Text.h"
#include "server/Web/WebOptions.h"

namespace zq {
namespace {

// Each line in `extra` must bring its own CRLF, since the final one here is the blank line that
// ends the head.
std::string Head(int status, std::string_view reason, uint64_t length, std::string_view extra = {},
                 std::string_view type = "application/octet-stream") {
    return Format("HTTP/1.1 {0} {1}\r\nContent-Length: {2}\r\nContent-Type: {3}\r\n{4}\r\n", status, reason, length,
                  type, extra);
}

ContentPlan Refusal(int status, std::string_view reason) {
    return {.Status = status, .Head = Head(status, reason, 0)};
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
    // An open end is left empty here, because only the caller knows the file's size.
    if (last.empty()) return std::pair{*from, std::optional<uint64_t>()};
    const std::optional<uint64_t> to = ParseUInt64(last);
    // A reversed range such as "bytes=9-3" counts as no range, so the whole file is sent with 200.
    if (!to || *to < *from) return std::nullopt;
    return std::pair{*from, to};
}

}  // namespace

ContentPlan PlanContent(const Path& root, std::string_view path, std::string_view range, const WebFaults& faults) {
    if (faults.Unavailable) return Refusal(503, "Service Unavailable");
    // Without a root nothing is served. The leading slash goes so that the path is taken relative
    // to the root.
    const std::optional<Path> file = root.empty() ? std::nullopt : Files::Confine(root, TrimStart(path, "/"));
    if (faults.Missing || !file || !Files::IsFile(*file)) return Refusal(404, "Not Found");

    const uint64_t size = File(*file, File::Mode::Read).Size();
    ContentPlan plan{.Status = 200, .File = file, .End = size, .Blob = Contains(path, "/blobs/")};
    std::string extra;
    if (const auto asked = faults.IgnoreRange ? std::nullopt : ParseRange(range)) {
        // On an empty file every parsed range ends here, as even byte 0 lies past its end.
        if (asked->first >= size) {
            return {.Status = 416,
                    .Head = Head(416, "Range Not Satisfiable", 0, Format("Content-Range: bytes */{0}\r\n", size))};
        }
        plan.First = asked->first;
        // The asked last byte is included but `End` is not: for 1000 bytes, "bytes=200-299" gives
        // 200 to 300, and "bytes=900-2000" is cut to 1000.
        plan.End = asked->second ? std::min(size, *asked->second + 1) : size;
        plan.Status = 206;
        extra = Format("Content-Range: bytes {0}-{1}/{2}\r\n", plan.First, plan.End - 1, size);
    }
    // The site's own pages show in a browser; everything else is a download.
    const std::string_view type = path.ends_with(".html") ? "text/html; charset=utf-8" : "application/octet-stream";
    plan.Head = Head(plan.Status, plan.Status == 206 ? "Partial Content" : "OK", plan.End - plan.First, extra, type);
    return plan;
}

}  // namespace zq
