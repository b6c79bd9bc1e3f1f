#pragma once

#include <string_view>

#include "Base/Signal.h"

namespace zq {

class ScopeHost;
struct AppContext;

/// The options of the running game: the chat blocks that the zone server is told of, each time the session enters
/// the world, so that a box ticked before or in an earlier login blocks from the start. Lives as long as the
/// controller.
class OptionsFeature {
public:
    OptionsFeature(AppContext& app, const ScopeHost& scopes);

    /// Sends the three block flags, whisper, party and trade, when the session is in the world; false otherwise.
    bool SendAllBlocks();
    /// Sends one block flag as the store holds it, under the same rule.
    bool SendBlock(std::string_view id);

    int BlocksSent = 0;  ///< Reports handed to the zone connection, for the tours.

private:
    AppContext& _app;
    const ScopeHost& _scopes;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
