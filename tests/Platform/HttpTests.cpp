/*
 * Runs the HTTP client against a loopback server that plays back fixed bytes, so that odd and
 * broken answers can be staged exactly. The server listens as soon as it is constructed and serves
 * a single connection on its own thread, which hands the request it read to the test through a
 * promise. Its destructor joins that thread, so a response from a stalling server must be
 * destroyed before the server, which the order of declaration ensures.
 */
#include <thread>

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Base/Format.h"
#include "Base/Task.h"
#include "Platform/Gzip.h"
#include "Platform/Http.h"

namespace zq {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

/// Takes one connection, reads up to `requestEnd`, sends its answer and then hangs up or waits for the client to.
class OneAnswerServer {
public:
    enum class Then { HangUp, Stall };

    OneAnswerServer(std::string answer, Then then, std::string requestEnd = "\r\n\r\n") {
        // The port is left at zero for the kernel to choose, and getsockname reads the choice back
        // for Url.
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t length = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (bind(_listener, generic, length) || listen(_listener, 1) || getsockname(_listener, generic, &length)) {
            throw std::runtime_error("cannot listen");
        }
        Url = Format("http://127.0.0.1:{0}/blob", ntohs(address.sin_port));
        // The strings are captured by value because the thread outlives the constructor's
        // parameters. It starts last, when the socket is already listening, so a client may
        // connect at once.
        _thread = std::thread([=, this] { Serve(answer, then, requestEnd); });
    }

    ~OneAnswerServer() {
        // Shutting the listener down wakes an accept that is still blocked, so the join returns
        // even if no client ever came. The descriptor is closed only after the thread has stopped
        // using it.
        shutdown(_listener, SHUT_RDWR);
        _thread.join();
        close(_listener);
    }

    // Waits until the request has been read. It can be called once per server, since a promise
    // gives out its future a single time.
    std::string Request() { return _request.get_future().get(); }

    std::string Url;

private:
    void Serve(const std::string& answer, Then then, const std::string& requestEnd) {
        const int peer = accept(_listener, nullptr, nullptr);
        std::string request;
        // Reading byte by byte stops right at requestEnd, or earlier if the client closes.
        for (char next; !request.ends_with(requestEnd) && read(peer, &next, 1) == 1;) {
            request += next;
        }
        _request.set_value(request);
        // MSG_NOSIGNAL turns a send to a client that has already gone into an error instead of a
        // SIGPIPE that would end the test program.
        send(peer, answer.data(), answer.size(), MSG_NOSIGNAL);
        // Stalling means holding the connection open and discarding input until the client closes,
        // so the client never sees an end of stream.
        for (char next; then == Then::Stall && read(peer, &next, 1) == 1;) {
        }
        close(peer);
    }

    int _listener = socket(AF_INET, SOCK_STREAM, 0);
    std::promise<std::string> _request;
    std::thread _thread;
};

using enum OneAnswerServer::Then;

HttpResponse Send(const HttpRequest& request, const CancelToken& cancel = {}) {
    // The client is a temporary that is gone when this returns, while the response can still be
    // read.
    return HttpClient({.UserAgent = "tester"}).Send(request, cancel);
}

TEST(Http, StreamsARangeOfAnyLength) {
    const std::string body = std::string(5'000'000, 'x') + "end";
    // The connection stays open after the body, so ReadAll has to finish by Content-Length and not
    // by end of stream.
    OneAnswerServer server(Format("HTTP/1.1 206 Partial\r\ncontent-LENGTH: {0}\r\n\r\n{1}", body.size(), body), Stall);
    HttpResponse response = Send({.Url = server.Url, .Range = HttpRequest::ByteRange{100}});
    EXPECT_EQ(response.Status(), 206);
    EXPECT_EQ(response.Header("Content-Length"), "5000003");
    // Comparing inside EXPECT_TRUE keeps five megabytes of text out of a failure message.
    EXPECT_TRUE(AsText(response.ReadAll(body.size())) == body);
    EXPECT_THAT(server.Request(), AllOf(HasSubstr("Range: bytes=100-\r\n"), HasSubstr("User-Agent: tester\r\n")));
}

TEST(Http, PostsAFormAndNeitherFollowsARedirectNorUnpacksTheBody) {
    const Bytes packed = Gzip(AsBytes("moved"));
    OneAnswerServer server(Format("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Encoding: gzip\r\n"
                                  "Content-Length: {0}\r\n\r\n{1}",
                                  packed.size(), AsText(packed)),
                           HangUp, "--\r\n");
    const HttpFormPart picture{"files", ToBytes(AsBytes("pixels")), "shot.png", "image/png"};
    HttpResponse response = Send({.Url = server.Url, .Form = {{"empty"}, picture}});
    EXPECT_EQ(response.Status(), 302);
    EXPECT_EQ(response.ReadAll(1000), packed);
    const std::string request = server.Request();
    EXPECT_THAT(request, HasSubstr("filename=\"shot.png\"\r\nContent-Type: image/png\r\n\r\npixels\r\n"));
    EXPECT_THAT(request, testing::Not(HasSubstr("Accept-Encoding")));
}

TEST(Http, ACutBodyASilentServerAndACancelEndDifferently) {
    const std::string half = "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nhalf";
    const auto failsWith = [](bool timedOut) {
        return testing::Throws<HttpError>(testing::Field(&HttpError::TimedOut, timedOut));
    };

    const OneAnswerServer cutting(half, HangUp), silent("", Stall), stalling(half, Stall), wordy(half, Stall);
    // Eight bytes are promised and four arrive before the connection closes, which is an error but
    // not a timeout.
    EXPECT_THAT([&] { Send({.Url = cutting.Url}).ReadAll(8); }, failsWith(false));
    EXPECT_THAT([&] { Send({.Url = silent.Url, .Timeout = 50ms}); }, failsWith(true));
    // The limit of 3 is below the body's size, so the read fails instead of returning a shortened
    // body.
    EXPECT_THAT([&] { Send({.Url = wordy.Url}).ReadAll(3); }, failsWith(false));

    CancelSource cancel;
    HttpResponse response = Send({.Url = stalling.Url}, cancel.Token());
    // The cancel may land before or during the read. Either way it must end in Cancelled, because
    // the other four bytes never come.
    const std::jthread canceller([&] { cancel.Cancel(); });
    EXPECT_THROW(response.ReadAll(8), Cancelled);
}

TEST(Http, RefusesOtherSchemesAndForgedHeaderLines) {
    EXPECT_THROW(Send({.Url = "file:///etc/passwd"}), HttpError);
    // The expected message shows that the header value itself was refused, and not that the
    // connection failed.
    EXPECT_THAT([] { Send({.Url = "http://127.0.0.1:1/", .Headers = {{"A", "b\r\nC: d"}}}); },
                testing::ThrowsMessage<HttpError>(HasSubstr("line break")));
}

}  // namespace
}  // namespace zq
