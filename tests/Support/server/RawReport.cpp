/*
 * Builds a feedback form with a screenshot of a chosen size and posts it over a raw connection.
 * The body is never held whole: its size is computed from the parts, and Send produces it piece by
 * piece from the form's head, filler and end. Between pieces it looks for an early answer.
 */
#include "Support/server/RawReport.h"

#include <algorithm>
#include <vector>

#include "Base/Format.h"
#include "Support/Waiting.h"
#include "Support/server/StrangerSocket.h"

namespace zq {
namespace {

constexpr size_t Piece = 64 << 10;

// The boundary "b" has to match the one in the header that Send writes.
std::string Field(std::string_view name, std::string_view value) {
    return Format("--b\r\nContent-Disposition: form-data; name=\"{0}\"\r\n\r\n{1}\r\n", name, value);
}

}  // namespace

std::string RawReport::Prefix() const {
    std::string form;
    if (!FormToken.empty()) form += Field("token", FormToken);
    form += Field("title", Title) + Field("text", "The bridge lets me fall through");
    return form +
           "--b\r\nContent-Disposition: form-data; name=\"screenshot\"; filename=\"screen.jpg\"\r\n"
           "Content-Type: image/jpeg\r\n\r\n";
}

std::string RawReport::Suffix() {
    return "\r\n--b--\r\n";
}

// With a prefix of 300 bytes, a fill of 1000 and the suffix of 9, this gives 1309.
uint64_t RawReport::BodySize() const {
    return Prefix().size() + Fill + Suffix().size();
}

// The inverse of BodySize. The size must be no less than prefix and suffix together, because the
// subtraction is unsigned. Token and title count too, so set them first.
uint64_t RawReport::FillFor(uint64_t size) const {
    return size - Prefix().size() - Suffix().size();
}

std::string RawReport::Send(int port) const {
    StrangerSocket peer(port, From);
    std::string head = "POST /api/feedback HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n";
    if (!HeadToken.empty()) head += "Authorization: Bearer " + HeadToken + "\r\n";
    // The announced length is that of the full body, even when SendOnly cuts the sending short.
    head +=
        Chunked ? std::string("Transfer-Encoding: chunked\r\n\r\n") : Format("Content-Length: {0}\r\n\r\n", BodySize());
    // Asking whether the peer has closed also reads what has arrived, so the text is up to date
    // when the blank line after the headers is looked for.
    const auto answered = [&] { return peer.Closed() || peer.Text.find("\r\n\r\n") != std::string::npos; };
    const auto write = [&](std::string_view bytes) {
        if (!Chunked || bytes.empty()) return peer.Write(AsBytes(bytes));
        // A chunk is its size in hex, its bytes and a line end: 65536 bytes go out under "10000".
        return peer.Write(AsBytes(Format("{0:x}\r\n", bytes.size()))) && peer.Write(AsBytes(bytes)) &&
               peer.Write(AsBytes(std::string_view("\r\n")));
    };
    bool open = peer.Write(AsBytes(head));
    const std::string prefix = Prefix();
    const std::string suffix = Suffix();
    const std::string filler(Piece, 'x');
    const uint64_t total = BodySize();
    uint64_t sent = 0;
    // The body, one piece after another: the form's head, the file's bytes, the form's end.
    while (open && sent < std::min(total, SendOnly) && !answered()) {
        std::string piece;
        // With a prefix of 300, a fill of 100000 and the suffix of 9, the first piece is 300 bytes
        // of prefix and 65236 of filler, and the second is 34764 of filler and the 9 of the
        // suffix.
        const uint64_t end = std::min({total, SendOnly, sent + Piece});
        for (uint64_t at = sent; at < end;) {
            if (at < prefix.size()) {
                const size_t count = static_cast<size_t>(std::min<uint64_t>(prefix.size() - at, end - at));
                piece.append(prefix, static_cast<size_t>(at), count);
                at += count;
            } else if (at < prefix.size() + Fill) {
                const size_t count = static_cast<size_t>(std::min<uint64_t>(prefix.size() + Fill - at, end - at));
                piece.append(filler, 0, count);
                at += count;
            } else {
                const size_t from = static_cast<size_t>(at - prefix.size() - Fill);
                const size_t count = static_cast<size_t>(std::min<uint64_t>(suffix.size() - from, end - at));
                piece.append(suffix, from, count);
                at += count;
            }
        }
        open = write(piece);
        sent = end;
    }
    // The zero chunk ends the body, so it is sent only when the whole body has gone out.
    if (open && Chunked && sent == total && !answered()) peer.Write(AsBytes(std::string_view("0\r\n\r\n")));
    if (!Eventually(answered)) return {};
    return peer.Text;
}

}  // namespace zq
