#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Game/World/WorldEntity.h"
#include "Net/Feeds/Chat/ChatLine.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class NoticeFeature;
class PartyExtrasFeature;
class SocialFeature;
class ZoneDispatch;

/// The lines typed into the chat of one login: each becomes a chat message on its channel, a whisper, a party
/// invitation, a town return, a GM request or a report, by its command word; group whispers, group replies and
/// invitations by name go to the social topic. Also the party invitation and leave of the character menu, and who
/// whispered last, for the reply. A feature of the login.
class ChatInput {
public:
    static constexpr int TextCharset = 900213;
    static constexpr int TextUnsupported = 900017;

    ChatInput(LoginContext& context, ZoneDispatch& zone, NoticeFeature& notices, PartyExtrasFeature& party,
              SocialFeature& social);
    ChatInput(const ChatInput&) = delete;
    ChatInput& operator=(const ChatInput&) = delete;

    /// Sends a typed line and answers what the chat input keeps.
    std::string SubmitChat(const std::string& line);
    /// A chat line of a macro: plain chat and whispers only.
    bool SendMacroChat(std::string_view line);
    bool SendChat(ChatChannel channel, std::string_view text, std::string_view to = {});
    bool PartyInvite(const EntityRef& entity);
    bool PartyLeave();
    /// Reads the whispers that arrive, for the reply; never consumes.
    bool OnChatPacket(ZqOp op, ByteView body);

    /// Who whispered last, kept by the social topic, which also hears group whispers.
    const std::string& LastWhisperer() const;

    int PartyRequests = 0;

private:
    void Unsupported(std::string_view what);

    LoginContext& _context;
    ZoneDispatch& _zone;
    NoticeFeature& _notices;
    PartyExtrasFeature& _party;
    SocialFeature& _social;
};

}  // namespace zq
