/*
 * Takes the server's streamer list into `Streamers`, logs how that went, and empties the list when
 * the session goes offline or back to character selection.
 */
#include "App/Features/StreamersFeature.h"

#include "App/Core/LoginContext.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {

StreamersFeature::StreamersFeature(LoginContext& context) : _context(context) {
    context.Wiring += context.App.Router.Add(ZoneRank::Streamer, this, &StreamersFeature::OnStreamerPacket);
    context.Wiring += context.Session.StateChanged.Connect([this](SessionState state) { StreamersOnState(state); });
}

bool StreamersFeature::OnStreamerPacket(ZqOp op, ByteView body) {
    // A message without a body is left to other handlers, and the list held so far stays.
    if (op != Op::streamer_list || body.empty()) return false;
    INetLog& log = _context.App.Log;
    if (!Streamers.OnList(body)) {
        log.Warning("streamer", "{0} malformed ({1} B)", Op::streamer_list, body.size());
        return true;
    }
    log.Info("streamer", "{0} {1} streamers online, title {2}, chat tag {3}", Op::streamer_list, Streamers.Count(),
             Streamers.TitleOn(), Streamers.ChatTagOn());
    return true;
}

void StreamersFeature::StreamersOnState(SessionState state) {
    // Other states keep the list, so it lasts while the character is in the world.
    if (state == SessionState::Offline || state == SessionState::CharSelect) Streamers.Clear();
}

}  // namespace zq
