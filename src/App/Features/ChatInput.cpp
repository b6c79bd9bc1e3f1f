/*
 * Turns typed and macro chat lines into network frames or calls to other features. SubmitChat
 * checks that a line can be encoded, records it, parses it against the current party, guild and
 * last whisperer, and then acts on the resulting command. SendMacroChat uses the same parser but
 * lets only chat and whispers through. Incoming whispers update the name that a later reply is
 * parsed with, which lives in the social feature.
 */
#include "App/Features/ChatInput.h"

#include "App/Core/LoginContext.h"
#include "App/Features/NoticeFeature.h"
#include "App/Features/PartyExtrasFeature.h"
#include "App/Features/SocialFeature.h"
#include "App/Session/ZoneDispatch.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqChatCommands.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/MoveRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {

namespace {

constexpr uint8_t WhisperLine = 2;

// Both 0 and 0xFFFFFFFF count as having no guild.
bool InGuild(uint32_t serial) {
    return serial != 0 && serial != 0xFFFFFFFF;
}

}  // namespace

ChatInput::ChatInput(LoginContext& context, ZoneDispatch& zone, NoticeFeature& notices, PartyExtrasFeature& party,
                     SocialFeature& social)
    : _context(context), _zone(zone), _notices(notices), _party(party), _social(social) {
    context.Wiring += context.App.Router.Add(ZoneRank::Step3, this, &ChatInput::OnChatPacket);
    context.Wiring += context.App.Commands.Add(Command::PartyInvite, [this](int serial) {
        // Commands carry an int, so the serial is cast back to unsigned before the lookup;
        // PartyInvite refuses an empty result.
        return PartyInvite(_context.Model.TryGet(ObjKind::Player, static_cast<uint32_t>(serial)));
    });
    context.Wiring += zone.AddChatSubmitter([this](const std::string& line) { return SubmitChat(line); });
}

bool ChatInput::OnChatPacket(ZqOp op, ByteView body) {
    if (op != Op::chat_message_receipt_udp) return false;
    const auto line = ZqChat::TryParse(op, body);
    // Lines from the player's own serial are skipped, or a reply would be addressed to the player.
    if (line && line->Type == WhisperLine && line->SenderSerial != _context.Session.AvatarSerial)
        _social.LastWhisperer = line->Sender;
    return false;
}

const std::string& ChatInput::LastWhisperer() const {
    return _social.LastWhisperer;
}

bool ChatInput::SendChat(ChatChannel channel, std::string_view text, std::string_view to) {
    const auto frame = ZqChat::Build(channel, text, to);
    // A message that cannot be built or sent gives false and leaves ChatSent unchanged.
    if (!frame || !_context.Send(*frame)) return false;
    ++_zone.ChatSent;
    return true;
}

void ChatInput::Unsupported(std::string_view what) {
    _context.Combat.Message(ZqLang::F(TextUnsupported, "Not available: %s", what));
}

std::string ChatInput::SubmitChat(const std::string& line) {
    if (!ZqChat::Encodable(line)) {
        _context.Combat.Message(
            ZqLang::T(TextCharset, "Chat supports only Latin and Cyrillic letters. The message was not sent."));
        // The whole line goes back to the input, so the player can correct it instead of typing it
        // again.
        return line;
    }
    // Recorded before parsing, so unsupported commands enter the history too, while lines refused
    // above do not.
    if (ZqChatCommands::History* sent = _zone.SentLines()) sent->Add(line);
    const Step3Model& step3 = _context.Step3;
    const ChatCommand command =
        ZqChatCommands::Parse(line, step3.Group.InParty(), InGuild(step3.Group.GuildSerial), LastWhisperer());
    // Stays empty when the command names nobody, which the cases below must allow for.
    const std::string first = command.To.empty() ? std::string() : command.To.front();
    switch (command.Kind) {
        case ChatCommandKind::None: break;
        case ChatCommandKind::Chat: SendChat(command.Channel, command.Text); break;
        case ChatCommandKind::Whisper:
            SendChat(ChatChannel::Whisper, command.Text, first);
            if (ZqChatCommands::History* names = _zone.WhisperNames(); names && !first.empty()) names->Add(first);
            break;
        case ChatCommandKind::MultiWhisper: _social.GroupWhisper(command.To, command.Text); break;
        case ChatCommandKind::Reply:
            // The group reply is tried first; only when it declines does the text go as a whisper
            // to the single name from the parser.
            if (!_social.GroupReply(command.Text)) SendChat(ChatChannel::Whisper, command.Text, first);
            break;
        case ChatCommandKind::PartyInvite: _social.AwayPartyInvite(first); break;
        case ChatCommandKind::Town: {
            const auto request = EncodeRecord(_goto_baseportal_request_clzo{});
            _context.Send(ZqWire::Build(_goto_baseportal_request_clzo::Op, request));
            break;
        }
        case ChatCommandKind::GmCheat:
            if (const auto frame = ZqChat::BuildCheat(command.Text)) _context.Send(*frame);
            break;
        case ChatCommandKind::GmOperator:
        case ChatCommandKind::GmWhisper:
        // The three GM kinds share one sender, which tells them apart by the numeric kind and also
        // gets the raw line.
        case ChatCommandKind::GmNotice: _notices.SendGmChat(static_cast<int>(command.Kind), command.Text, line); break;
        case ChatCommandKind::BugReport: _zone.ReportCommand.Emit(command.Text); break;
        case ChatCommandKind::AutoLoot:
            _context.App.Commands.Run(Command::AutoLootCommand,
                                      static_cast<int>(ZqChatCommands::ParseAutoLootArg(command.Text)));
            break;
        // Shows the parser's note if there is one, otherwise the typed line itself.
        default: Unsupported(command.Note.empty() ? line : command.Note); break;
    }
    return command.Prefix;
}

// Refuses lines of only spaces and tabs, and keeps no history. A line that parses to a party
// invitation or a town return gives false and sends nothing.
bool ChatInput::SendMacroChat(std::string_view line) {
    if (line.find_first_not_of(" \t") == std::string_view::npos || !ZqChat::Encodable(line)) return false;
    const Step3Model& step3 = _context.Step3;
    const ChatCommand command =
        ZqChatCommands::Parse(line, step3.Group.InParty(), InGuild(step3.Group.GuildSerial), LastWhisperer());
    if (command.Kind == ChatCommandKind::Chat) return SendChat(command.Channel, command.Text);
    // A whisper without a recipient falls through to false, so front is never called on an empty
    // list.
    if (command.Kind == ChatCommandKind::Whisper && !command.To.empty())
        return SendChat(ChatChannel::Whisper, command.Text, command.To.front());
    return false;
}

// Needs a player entity and a party lock that permits inviting. PartyRequests counts requests that
// were sent, not invitations that were accepted, and PartyLeave adds to the same counter.
bool ChatInput::PartyInvite(const EntityRef& entity) {
    if (!entity || entity->Kind != ObjKind::Player || _party.PartyLockRefusesInvite()) return false;
    if (!_context.Send(ZqStep3Feed::BuildPartyInvite(entity->Index))) return false;
    ++PartyRequests;
    return true;
}

bool ChatInput::PartyLeave() {
    if (!_context.Send(ZqWire::Build(Op::party_leave_self_request_clzo))) return false;
    ++PartyRequests;
    return true;
}

}  // namespace zq
