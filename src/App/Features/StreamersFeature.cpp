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
    if (op != Op::streamer_list || body.empty()) return false;
    INetLog& log = _context.App.Log;
    if (!Streamers.OnList(body)) {
        log.Warning("streamer", "(90,41) malformed ({0} B)", body.size());
        return true;
    }
    log.Info("streamer", "(90,41) {0} streamers online, title {1}, chat tag {2}", Streamers.Count(),
             Streamers.TitleOn(), Streamers.ChatTagOn());
    return true;
}

void StreamersFeature::StreamersOnState(SessionState state) {
    if (state == SessionState::Offline || state == SessionState::CharSelect) Streamers.Clear();
}

}  // namespace zq
