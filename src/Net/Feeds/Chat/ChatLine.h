#pragma once

#include <cstdint>
#include <string>

namespace zq {

/// Who is to hear a chat request. The value is the sub of the request's opcode.
enum class ChatChannel : uint8_t {
    None = 0,
    Circle = 2,  ///< The players around the speaker.
    Whisper = 3,
    Party = 5,
    Race = 6,
    Map = 11,
    All = 16,
    Trade = 20,
    Guild = 99,
};

/// One received line of chat.
struct ChatLine {
    uint8_t Type = 0;  ///< As the server sends it, or `ZqChat::TypeNotify`.
    uint32_t SenderSerial = 0;
    std::string Sender;
    uint8_t Race = 0;
    bool Filtered = false;
    std::string Text;
    bool Announce = false;  ///< It came as an announcement, not as chat.

    bool operator==(const ChatLine&) const = default;
};

}  // namespace zq
