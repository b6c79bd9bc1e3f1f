/*
 * Tests the real HTTP client over loopback sockets, where both the bytes it sends and its reading
 * of an answer can be checked. A small server accepts one connection on its own thread, records
 * the request, writes a fixed answer and is then finished. A test therefore makes a new server for
 * each request, calls the client with its address, and reads the recorded request afterwards
 * through a future.
 */
#include <future>
#include <thread>

#include <gmock/gmock.h>

#include "Base/Format.h"
#include "Net/Delivery/ZqHttp.h"
#include "Platform/Gzip.h"
#include "Support/Net/ScriptedPeer.h"

namespace zq {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

/// Answers one request on a real socket with a canned answer, and keeps what was asked.
class OneShotServer {
public:
    explicit OneShotServer(std::string answer) {
        _thread = std::thread([this, answer = std::move(answer)] {
            const std::unique_ptr<ScriptedPeer> peer = _listener.Accept();
            std::string request = peer->ReadHttpHead();
            // A request with a body announces its length, and the body is read as well so that the
            // record is complete. The 16 is the length of the searched text itself, and `stoul`
            // stops at the line end after the digits.
            if (const size_t at = request.find("Content-Length: "); at != std::string::npos) {
                const size_t length = std::stoul(request.substr(at + 16));
                request += std::string(AsText(peer->Read(length)));
            }
            // Handed over before the answer is written, so `Request()` does not depend on how the
            // client treats the answer.
            _request.set_value(request);
            peer->Write(AsBytes(answer));
        });
    }
    // The thread uses the listener and the promise, so it must end before they are destroyed. A
    // server therefore needs its one request, or this join has nothing to end it.
    ~OneShotServer() { _thread.join(); }

    std::string Url(std::string_view path = "/x") const {
        return Format("http://127.0.0.1:{0}{1}", _listener.Port(), path);
    }
    // Blocks until the request has been read. It can be called once per server, because a promise
    // gives out its future only once and throws the second time.
    std::string Request() { return _request.get_future().get(); }

private:
    Listener _listener;
    std::promise<std::string> _request;
    std::thread _thread;
};

TEST(ZqHttpClient, AsksForTheRangeAndReportsTheAnswersHead) {
    // A negative start is raised to 0, and an end of -1 leaves the range open. The server sends
    // the same answer whatever was asked, so the range is checked in the recorded request alone.
    const struct {
        int64_t From, To;
        std::string Range;
    } ranges[] = {{-5, 10, "Range: bytes=0-10\r\n"}, {100, -1, "Range: bytes=100-\r\n"}, {0, 262143, "bytes=0-262143"}};
    for (const auto& [from, to, range] : ranges) {
        OneShotServer server(
            "HTTP/1.1 206 Partial\r\nContent-Range: bytes 100-103/900\r\nContent-Length: 4\r\n\r\nabcd");
        ZqHttpClient client(30);
        ZqHttpResponse response = client.Open(server.Url(), from, to, {});
        EXPECT_EQ(response.Status, 206);
        EXPECT_EQ(response.RangeStart, 100);
        EXPECT_EQ(response.Length, 4);
        std::array<uint8_t, 16> buffer{};
        // The buffer has room for 16 bytes, but the read returns the four that the answer holds.
        EXPECT_EQ(response.Body->Read(buffer), 4u);
        response.Dispose();
        // A second call must do no harm, so that callers may dispose of a response more than once.
        response.Dispose();
        EXPECT_THAT(server.Request(), AllOf(HasSubstr(range), HasSubstr("Cache-Control: no-cache\r\n"),
                                            HasSubstr("User-Agent: ZQVantor-android/1\r\n")));
    }

    OneShotServer whole("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nbody");
    ZqHttpResponse response = ZqHttpClient(30).Open(whole.Url(), 0, -1, {});
    // Without a `Content-Length` the length is -1, and without a `Content-Range` so is the start.
    // Asking from 0 to an open end sends no range header at all.
    EXPECT_EQ(response.Length, -1);
    EXPECT_EQ(response.RangeStart, -1);
    EXPECT_THAT(whole.Request(), Not(HasSubstr("Range:")));
}

TEST(ZqHttpClient, FollowsNoRedirectAndUnpacksNothing) {
    OneShotServer moved("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(ZqHttpClient(30).Open(moved.Url(), 0, -1, {}).Status, 302);

    const Bytes packed = Gzip(AsBytes(std::string_view("packed text")));
    OneShotServer encoded(Format("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: {0}\r\n\r\n{1}",
                                 packed.size(), AsText(packed)));
    // The client is a temporary that is gone after this statement, so the response must be able to
    // read its body without it.
    ZqHttpResponse response = ZqHttpClient(30).Open(encoded.Url(), 0, -1, {});
    // Ten bytes more than expected leave room to notice surplus data. They also keep the remaining
    // span from becoming empty, so that a count of 0 means the end of the body.
    std::vector<uint8_t> body(packed.size() + 10);
    size_t total = 0;
    while (const size_t count = response.Body->Read(std::span(body).subspan(total)))
        total += count;
    EXPECT_EQ(Bytes(body.begin(), body.begin() + static_cast<ptrdiff_t>(total)), packed);
}

TEST(ZqHttpClient, PostsJsonAndAnswersEveryStatus) {
    OneShotServer server("HTTP/1.1 500 Broken\r\nContent-Length: 15\r\n\r\n{\"code\":\"oops\"}");
    // The line break in the second header name would start a new header line, so that header is
    // left out while the first is still sent. The status 500 comes back as an ordinary answer with
    // its body and is not thrown.
    const ZqPostAnswer answer = ZqHttpClient(30).PostJson(server.Url("/api/launcher/login"), "",
                                                          {{"X-ZQ-Proto", "1"}, {"Bad\r\nName", "x"}}, {});
    EXPECT_EQ(answer.Status, 500);
    EXPECT_EQ(answer.Body, "{\"code\":\"oops\"}");
    EXPECT_THAT(server.Request(),
                AllOf(HasSubstr("POST /api/launcher/login"), HasSubstr("Accept: application/json\r\n"),
                      HasSubstr("Content-Type: application/json; charset=utf-8\r\n"), HasSubstr("X-ZQ-Proto: 1\r\n"),
                      Not(HasSubstr("Bad"))));
}

}  // namespace
}  // namespace zq
