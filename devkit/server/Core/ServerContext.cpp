/*
 * Puts each client frame through its route's checks before the handler sees it, turning failures
 * into violations, and tells the features when a connection has ended.
 */
#include "server/Core/ServerContext.h"

#include "Base/Clock.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/ZqWire.h"
#include "server/Core/ConsoleSecret.h"

namespace zq {

// The parameter is moved from first, so the later members read `Options`, which must stay declared
// above them.
ServerContext::ServerContext(ServerOptions options, INetLog& log, ServerContent content)
    : Options(std::move(options)),
      Log(log),
      Content(std::move(content)),
      State(Options.State),
      ConsoleSecret(ConsoleSecret::Load(Options.State)),
      Rng(Options.Seed),
      NowMs(SteadyNowMs) {}

void ServerContext::Dispatch(const Router& router, Peer& peer, ZqOp op, ByteView body) {
    const Router::Route* route = router.Find(op);
    if (!route) {
        Violations.Report(peer, Format("unknown message {0} ({1} B)", op, body.size()));
        return;
    }
    if (body.size() < route->Min || body.size() > route->Max) {
        Violations.Report(peer,
                          Format("message {0} of {1} B, expected {2} to {3}", op, body.size(), route->Min, route->Max));
        return;
    }
    // Routes added with bare lengths carry no rule and stop at the range check above.
    if (route->Rule && !route->Rule->Fits(body)) {
        Violations.Report(peer,
                          Format("message {0} of {1} B does not hold the entries that it counts", op, body.size()));
        return;
    }
    try {
        route->Handle(peer, body);
    } catch (const std::exception& error) {
        Violations.Report(peer, Format("message {0} refused: {1}", op, error.what()));
    }
}

void ServerContext::OnClosed(Peer& peer) {
    for (const auto& handler : ClosedHandlers) {
        // The `try` sits inside the loop so that one failing handler does not keep the later ones
        // from cleaning up after the same peer.
        try {
            handler(peer);
        } catch (const std::exception& error) {
            Log.Error("server", "closing #{0}: {1}", peer.Id, error.what());
        }
    }
}

}  // namespace zq
