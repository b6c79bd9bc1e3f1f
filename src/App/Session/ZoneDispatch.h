#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "App/Registry/RankedChain.h"
#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/World/WorldEntity.h"
#include "Net/Feeds/Chat/ChatLine.h"
#include "Net/Feeds/Chat/ZqChatCommands.h"
#include "Protocol/ZqOp.h"

namespace zq {

class ScopeHost;
struct AppContext;

/// Decides which part of the client takes each zone message: the voice hook, the server's feature switches, the
/// features' chain, the login's merchant positions, the world and game feeds, and the keep-alive touch. Also the
/// controller's small senders of shape requests and chat lines.
class ZoneDispatch {
public:
    ZoneDispatch(AppContext& app, const ScopeHost& scopes) : _app(app), _scopes(scopes) {}

    void OnZonePacket(ZqOp op, ByteView body);
    void RequestShape(const EntityRef& entity);
    /// Sends what the player typed on the given channel; false when nothing was sent. The report command is carried
    /// out here instead, and answers true.
    bool SendChatLine(std::string_view line, ChatChannel current);
    /// What the chat input sends: the login's chat topic when one has signed in, else the line as plain chat.
    /// Answers what the input keeps.
    std::string SubmitChat(const std::string& line);
    using ChatSubmitter = std::function<std::string(const std::string&)>;
    Subscription AddChatSubmitter(ChatSubmitter submit) { return _submitters.Add(0, std::move(submit)); }
    /// Sends a finished request to the zone server; false without one or when it refused the frame.
    bool SendFrame(const Bytes& frame);

    int NpcPositionFixes = 0;
    float NpcMaxFix = 0;
    int ShapeRequests = 0;
    int ChatSent = 0;
    /// The lines typed into the chat and the names whispered to in the current login, for recalling them with a
    /// key; null between logins. Another character never recalls what this one typed or whom it whispered.
    ZqChatCommands::History* SentLines() const;
    ZqChatCommands::History* WhisperNames() const;
    /// The report command typed in the chat line, with the rest of the line; the bug report answers it.
    Signal<std::string_view> ReportCommand;
    /// Takes a typed line before it goes to the server, as voice chat's commands do; true keeps it here.
    using LineTaker = std::function<bool(std::string_view line)>;
    Subscription TakeLines(LineTaker taker);

private:
    void OnServerFeatures(ByteView body);
    bool OnMerchantPosition(ByteView body);
    void OnKeepAlive(ByteView body);

    AppContext& _app;
    const ScopeHost& _scopes;
    Signal<std::string_view, bool&> _lineTakers;
    RankedChain<int, ChatSubmitter> _submitters;
};

}  // namespace zq
