#pragma once

#include "Base/Bytes.h"
#include "Game/Streamers/ZqStreamers.h"
#include "Net/Session/SessionTypes.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;

/// The players of this session who stream the game, from (90,41), and the server's switches for their plate title
/// and chat tag, which the HUD's plates and chat read. A login is one session, so each login starts with an empty
/// list. A feature of the login.
class StreamersFeature {
public:
    explicit StreamersFeature(LoginContext& context);

    /// The zone chain's handler: consumes (90,41) with a body, well formed or not.
    bool OnStreamerPacket(ZqOp op, ByteView body);
    /// Back at the start or the character list, the list is forgotten.
    void StreamersOnState(SessionState state);

    bool IsStreamer(uint32_t serial) const { return Streamers.IsStreamer(serial); }
    bool StreamerTitleOn() const { return Streamers.TitleOn(); }
    bool StreamerChatTagOn() const { return Streamers.ChatTagOn(); }

    ZqStreamers Streamers;

private:
    LoginContext& _context;
};

}  // namespace zq
