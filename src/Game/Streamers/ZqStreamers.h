#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "Base/Bytes.h"

namespace zq {

struct ChatLine;

/// The characters online whose players stream the game, from (90,41), with the server's switches for their plate
/// title and chat tag. One per game session; the HUD asks it for name plates and chat lines.
class ZqStreamers {
public:
    static constexpr uint8_t Ver = 1;
    static constexpr int Max = 100;
    static constexpr size_t HeadSize = 3;
    static constexpr uint8_t FlagTitle = 1;
    static constexpr uint8_t FlagChatTag = 2;
    static constexpr int32_t TextTitle = 907357;
    static constexpr int32_t TextChatTag = 907358;
    static constexpr uint32_t TitleColor = 0xFFB57EDC;  ///< ARGB

    static bool Valid(ByteView body);
    bool OnList(ByteView body);
    void Clear();

    int Count() const { return static_cast<int>(_serials.size()); }
    bool TitleOn() const { return (Flags & FlagTitle) != 0; }
    bool ChatTagOn() const { return (Flags & FlagChatTag) != 0; }
    bool IsStreamer(uint32_t serial) const { return _serials.contains(serial); }
    bool HasTitle(uint32_t serial) const { return TitleOn() && IsStreamer(serial); }
    bool HasChatTag(uint32_t serial) const { return ChatTagOn() && IsStreamer(serial); }

    static std::string TitleText();
    static std::string ChatTagText();
    /// The streamer title, else the guild's honour title, else none.
    static std::optional<std::string> PlateTitle(bool streamerTitle, bool guild, std::string_view honor);
    /// "[From]", the streamer tag and the sender's name before a chat line's text.
    static std::string ChatWho(const ChatLine& line, uint32_t selfSerial, const ZqStreamers* streamers,
                               std::string_view selfName);

    uint8_t Flags = 0;
    bool Known = false;
    int Version = 0;

private:
    std::unordered_set<uint32_t> _serials;
};

}  // namespace zq
