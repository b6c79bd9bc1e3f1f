/*
 * Checks the client side of WebSocket framing: reading and joining frames, answering pings and
 * closes, refusing broken input, and writing masked frames. Channel puts a ZqWsStream on top of a
 * MemoryStream whose input is given in hex, and Sent decodes what the stream wrote back. The input
 * is fixed before the stream starts, so the tests run without a network. The last test goes one
 * layer down, to the deadline that BufferedStream sets for a whole HTTP head.
 */
#include <thread>

#include <gmock/gmock.h>

#include "Net/Relay/ZqWsStream.h"
#include "Support/Net/MemoryStream.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::ThrowsMessage;

/// A channel on which the relay has said `hexInput`.
struct Channel {
    explicit Channel(const std::string& hexInput = {})
        : Line(new MemoryStream(FromHex(hexInput))),
          Stream("zone", BufferedStream(std::unique_ptr<ByteStream>(Line))) {}

    std::string ReadAll() {
        std::string hex;
        Bytes buffer(4096);
        // A read of 0 means the end, so an empty frame must not surface as a read of 0 or the loop
        // would stop early.
        while (const size_t count = Stream.Read(buffer)) {
            hex += ToHex(ByteView(buffer).first(count));
        }
        return hex;
    }

    /// The short frames written so far, each as its first byte and its unmasked payload.
    std::vector<std::string> Sent() const {
        std::vector<std::string> frames;
        for (ByteReader in(Line->Written); !in.AtEnd();) {
            const ByteView head = in.View(2);
            const ByteView mask = in.View(4);
            // The xor removes the mask bit, so 0x85 gives length 5. This holds up to 125 bytes;
            // longer frames put a marker here and their length in extra bytes, which this parser
            // does not read.
            Bytes payload = ToBytes(in.View(head[1] ^ 0x80));
            for (size_t i = 0; i < payload.size(); ++i) {
                payload[i] ^= mask[i % 4];
            }
            frames.push_back(ToHex(head.first(1)) + " " + ToHex(payload));
        }
        return frames;
    }

    // Owned by Stream, and valid only as long as it. It must stay declared before Stream, whose
    // initializer takes it over.
    MemoryStream* Line;
    ZqWsStream Stream;
};

TEST(ZqWsStream, ReadsPayloadsAcrossFramesAndAnswersPings) {
    // The first message is split, with a ping and an unasked pong between its parts and an empty
    // last part. The lengths after 7e and 7f are 1 in the 16-bit and 64-bit forms. Only the ping
    // gets an answer, carrying its payload 77.
    Channel channel("0202 aabb  8901 77  8a00  8000  827e0001 cc  827f0000000000000001 dd");
    EXPECT_EQ(channel.ReadAll(), "aabbccdd");
    EXPECT_THAT(channel.Sent(), ElementsAre("8a 77"));
    EXPECT_EQ(channel.Stream.CloseInfo(), "connection ended without a close frame");
}

TEST(ZqWsStream, AnswersACloseFrameOnce) {
    for (const auto& [frame, info, answer] :
         {std::tuple("8800", "1005 ", "88 03e8"), {"8804 0fa1 6e6f", "4001 no", "88 0fa1"}}) {
        // The data frame after the close must stay unread. A close without a code reads as 1005
        // and is answered with 1000 (03e8); code 4001 (0fa1) is echoed without its reason. The
        // later Close call adds no second frame.
        Channel channel(std::string(frame) + "8201aa");
        EXPECT_EQ(channel.ReadAll() + channel.ReadAll(), "");
        channel.Stream.Close();
        EXPECT_EQ(channel.Stream.CloseInfo(), info);
        EXPECT_THAT(channel.Sent(), ElementsAre(answer));
    }
}

TEST(ZqWsStream, RefusesFramesThatBreakTheRules) {
    const std::pair<std::string, std::string> cases[] = {
        {"c200", "WebSocket: reserved bits set"},
        {"8280", "WebSocket: masked frame from the server"},
        {"8100", "WebSocket: text frame (the relay sends binary only)"},
        {"8300", "WebSocket: unknown opcode 3"},
        {"8b00", "WebSocket: unknown control opcode 11"},
        {"0900", "WebSocket: bad control frame"},
        {"897e007e", "WebSocket: bad control frame"},
        {"827f0000000000100001", "WebSocket: frame too big (1048577 B)"},
        {"827f8000000000000000", "WebSocket: frame too big (9223372036854775808 B)"},
        {"827e00", "the connection ended inside a frame"},
    };
    for (const auto& [input, error] : cases) {
        EXPECT_THAT([&] { Channel(input).ReadAll(); }, ThrowsMessage<IoError>(error));
    }
    // 0x100000, or 1048576 bytes, is the largest length taken; one more is refused above. The
    // payload is handed out as it arrives, without waiting for the rest.
    EXPECT_EQ(Channel("827f0000000000100000 aa").ReadAll(), "aa");
}

TEST(ZqWsStream, ReceivesWholeMessagesAndRefusesOnesThatDoNotFitOrComeOutOfOrder) {
    Channel channel("0202 0102  8002 0304  8200  8201 07  8202 08");
    Bytes buffer(4);
    EXPECT_EQ(channel.Stream.ReceiveMessage(buffer), 4);
    EXPECT_EQ(ToHex(buffer), "01020304");
    // 0 is a real empty message, while nullopt marks the end, even when the input stops inside a
    // message as it does here.
    EXPECT_EQ(channel.Stream.ReceiveMessage(buffer), 0);
    EXPECT_EQ(channel.Stream.ReceiveMessage(buffer), 1);
    EXPECT_EQ(channel.Stream.ReceiveMessage(buffer), std::nullopt);

    // The limit is the buffer's size and counts the joined parts: 3 and 2 bytes make 5, one too
    // many for 4.
    const std::pair<std::string, std::string> cases[] = {
        {"8205 0102030405", "WebSocket: a message above 4 B"},
        {"0203 010203  8002 0405", "WebSocket: a message above 4 B"},
        {"8001 01", "WebSocket: a continuation with no message begun"},
        {"0201 01  8201 02", "WebSocket: a new message inside another"},
    };
    for (const auto& [input, error] : cases) {
        EXPECT_THAT([&] { Channel(input).Stream.ReceiveMessage(buffer); }, ThrowsMessage<IoError>(error)) << input;
    }
}

TEST(ZqWsStream, WritesTheShortestHeader) {
    const std::pair<size_t, std::string_view> cases[] = {
        {125, "82fd"}, {126, "82fe007e"}, {65535, "82feffff"}, {65536, "82ff0000000000010000"}};
    for (const auto& [size, header] : cases) {
        Channel channel;
        channel.Stream.Write(Bytes(size));
        EXPECT_TRUE(ToHex(channel.Line->Written).starts_with(header)) << size;
        // The header is in hex, two digits a byte, and the mask adds 4 bytes: a payload of 126
        // makes 4 + 4 + 126 = 134.
        EXPECT_EQ(channel.Line->Written.size(), header.size() / 2 + 4 + size);
    }
}

TEST(ZqWsStream, NeverMixesTheFramesOfTwoWriters) {
    Channel channel;
    const auto writeMany = [&](std::string_view hex) {
        for (int i = 0; i < 500; ++i) {
            channel.Stream.Write(FromHex(hex));
        }
    };
    std::thread other(writeMany, "aaaaaaaaaa");
    writeMany("bbbb");
    // Join before Close, since a write after the close throws, and an exception leaving the other
    // thread would end the process.
    other.join();
    channel.Stream.Close();

    const std::vector<std::string> sent = channel.Sent();
    EXPECT_EQ(std::ranges::count(sent, "82 aaaaaaaaaa"), 500);
    EXPECT_EQ(std::ranges::count(sent, "82 bbbb"), 500);
    EXPECT_EQ(sent.back(), "88 03e8");
    EXPECT_THAT([&] { channel.Stream.Write({}); }, ThrowsMessage<IoError>("the web connection is closed"));
}

TEST(ZqWsStream, WordsItsTimeOutsForThePlayer) {
    Channel channel;
    channel.Line->TimesOut = true;
    EXPECT_THAT([&] { channel.ReadAll(); },
                ThrowsMessage<IoError>("nothing received for 45 s (the connection is dead)"));
    // The send keeps its own message, so the read that timed out before it did not mark the
    // channel as closed.
    EXPECT_THAT([&] { channel.Stream.Write({}); },
                ThrowsMessage<IoError>("a send did not go out in 15 s (the connection is stuck)"));
    EXPECT_TRUE(channel.Line->Closed);
}

TEST(BufferedStream, AnAnswerHeadThatTricklesFailsAtItsDeadline) {
    // A byte a second of an endless head: each read is quick, the whole never comes.
    int64_t now = 0;
    std::string head = "HTTP/1.1 101 Switching Protocols\r\n";
    head += std::string(4000, 'x');
    BufferedStream slow(std::make_unique<MemoryStream>(AsBytes(head), 1));
    EXPECT_THAT([&] { slow.ReadHead(15'000, [&] { return now += 1000; }); },
                ThrowsMessage<IoError>("no whole HTTP answer within 15 s"));
    // The clock moves only when it is asked, 1000 ms each time, so this also bounds the number of
    // reads before giving up.
    EXPECT_LT(now, 20'000);

    // Also delivered byte by byte, but with the clock standing still: small pieces alone are no
    // reason to fail.
    BufferedStream quick(std::make_unique<MemoryStream>(AsBytes(std::string_view("HTTP/1.1 200 OK\r\n\r\n")), 1));
    EXPECT_EQ(quick.ReadHead(15'000, [&] { return now; }).Status, 200);
}

}  // namespace
}  // namespace zq
