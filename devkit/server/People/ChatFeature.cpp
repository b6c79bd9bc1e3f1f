/*
 * Routes chat requests from clients in the world, checks each body's layout and sends the
 * resulting line to its hearers. The constructor binds each channel's opcode to OnChat, and the
 * group whisper and the whisper block to handlers of their own. OnChat builds one line through
 * Receipt and Line, then picks the hearers by channel, asking the party, guild and world features
 * who belongs. OnGroupWhisper builds a frame of its own kind, and Tell lets other server code send
 * a line without a request. A malformed request throws before anything is sent, while a whisper
 * that cannot be delivered is answered with a failure message.
 */
#include "server/People/ChatFeature.h"

#include <stdexcept>

#include "Net/Feeds/Chat/ChatLine.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/AnswerRecords.h"
#include "Protocol/Records/ChatRecords.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/PartyRequests.h"
#include "Protocol/Records/SocialRecords.h"

namespace zq {
namespace {

constexpr size_t GroupMin = 2, GroupMost = 4;
// Failure codes of the group whisper only; a plain whisper that fails is answered with code 0
// whatever the cause.
constexpr uint8_t NotInWorld = 1, TakesNoWhispers = 2;

// Ties a request's opcode to the channel that OnChat switches on and to the type written into the
// line.
struct Channel {
    ChatChannel Id;
    ZqOp Request;
    uint8_t LineType;  ///< What the line heard is marked as: a request's channel is not its line's type.
};

// Id chooses the hearers and LineType is what the client sees, so the two must not be swapped: a
// map request is handled as ChatChannel::Map but its line goes out as type 9. A channel without a
// row here gets no handler.
constexpr Channel Channels[] = {
    {ChatChannel::Circle, Op::chat_circle_request_clzo, 1},
    {ChatChannel::Whisper, Op::chat_far_request_clzo, 2},
    {ChatChannel::Party, Op::chat_party_request_clzo, 3},
    {ChatChannel::Race, Op::chat_race_request_clzo, 4},
    {ChatChannel::Map, Op::chat_map_request_clzo, 9},
    {ChatChannel::All, Op::chat_all_request_clzo, static_cast<uint8_t>(ChatChannel::All)},
    {ChatChannel::Trade, Op::chat_trade_request_clzo, static_cast<uint8_t>(ChatChannel::Trade)},
    {ChatChannel::Guild, Op::chat_guild_request_clzo, 7},
};

}  // namespace

ChatFeature::ChatFeature(ServerContext& context, WorldPresence& world, PartyFeature& party, const GuildFeature& guilds)
    : _context(context), _clients(*context.Clients), _world(world), _party(party), _guilds(guilds) {
    // One handler serves all the rows; what differs between channels is captured by value when the
    // route is made.
    for (const Channel& channel : Channels) {
        const auto sub = static_cast<uint8_t>(channel.Id);
        // The text's size stands where the request's entry puts it: behind the name of a whisper, first otherwise.
        const ZqMessage* entry = ZqMessages::Find(channel.Request, true);
        // Without a text entry there is no offset to read the text from, so construction fails
        // here rather than at a player's first line.
        if (!entry || !entry->Size.Text) throw std::logic_error(Format("{0} has no text entry", channel.Request));
        context.ZoneRouter.Take(channel.Request,
                                [this, sub, type = channel.LineType, head = size_t{entry->Size.CountAt}](
                                    Peer& peer, ByteView body) { OnChat(peer, sub, type, head, body); });
    }
    context.ZoneRouter.Take(Op::chat_multi_far_request_clzo,
                            [this](Peer& peer, ByteView body) { OnGroupWhisper(peer, body); });
    // The flag is kept on the client and read at each delivery, so a change takes effect from the
    // next whisper. Any value but 0 blocks.
    context.ZoneRouter.Take(Op::whisper_block_report_clzo, [this](Peer& peer, ByteView body) {
        ZoneClient& client = _clients.Get(peer);
        if (!client.InWorld()) throw std::runtime_error("a whisper block outside the world");
        client.WhispersBlocked = ZqWire::Read<_whisper_block_report_clzo>(body).bBlock != 0;
    });
}

// Reads the body in three parts, the fixed head, the counted names and the text, with one cursor
// running through them. All checks come before the first send, so a bad request reaches nobody.
void ChatFeature::OnGroupWhisper(Peer& peer, ByteView body) {
    ZoneClient& speaker = _clients.Get(peer);
    if (!speaker.InWorld()) throw std::runtime_error("a group whisper outside the world");
    using Request = _chat_multi_far_request_clzo;
    if (!ZqMessages::Fits(Request::Op, true, body)) throw std::runtime_error("a group whisper of the wrong size");
    const Request head = ZqWire::Read<Request>(body);
    if (head.byCount < GroupMin || head.byCount > GroupMost)
        throw std::runtime_error(Format("a group whisper to {0}", head.byCount));
    // Each Read moves this cursor on, so the names must be read before the text. After the text it
    // has to stand exactly at the end of the body, which rules out trailing bytes.
    size_t at = WireSize<Request>;
    const auto listed = GroupWhisperNames::Read(body, at, head.byCount);
    if (!listed) throw std::runtime_error("a group whisper's names past its end");
    std::vector<Bytes> names;
    for (const GroupWhisperNames::Item& name : *listed) {
        // A name has to be shorter than the field, which leaves room for a terminating zero.
        if (name.Name.empty() || name.Name.size() >= ZqText::NameField)
            throw std::runtime_error("a group whisper name's size");
        names.push_back(name.Name);
    }
    // The text comes with its terminating zero, and ends the request.
    const auto said = GroupWhisperText::Read(body, at);
    if (!said || said->empty() || at != body.size()) throw std::runtime_error("a group whisper text's size");
    // The zero is counted in the text's size, so a text of "hi" arrives as three bytes and is
    // passed on as two. A text of the zero alone passes as an empty line.
    if (said->back() != 0) throw std::runtime_error("a group whisper text without its end");
    const ByteView text = ByteView(*said).first(said->size() - 1);

    // Everybody hears the sender's name, every name of the request and the text.
    Bytes line;
    // The sender's name is converted to the client's code page; the listed names came from a
    // client and are appended as they arrived.
    GroupWhisperNames::Name::Append(line, ZqText::Cp1251(speaker.Character->Name, ZqText::NameField));
    line.push_back(static_cast<uint8_t>(names.size()));
    for (const Bytes& name : names)
        GroupWhisperNames::Name::Append(line, name);
    GroupWhisperText::Append(line, text);
    const Bytes frame = ZqWire::Build(
        Op::chat_multi_far_trans_zocl,
        EncodeHeaded(_chat_multi_far_trans_zocl{.wDataSize = static_cast<uint16_t>(line.size())}, ByteView(line)));
    // The speaker gets the frame once, before any name is looked up, and so sees the line even if
    // every name fails.
    peer.Send(frame);
    for (const Bytes& name : names) {
        ZoneClient* to = _clients.ByName(ZqText::CStr(name));
        // A speaker who lists himself already has the frame, and is neither sent a second one nor
        // told of a failure.
        if (to == &speaker) continue;
        if (to && to->InWorld() && !to->WhispersBlocked) {
            to->Link.Send(frame);
            continue;
        }
        // This point is reached by a name that is unknown, out of the world or blocking whispers.
        // A client found in the world here must therefore be blocking. The name is sent back so
        // that the speaker can tell which of the names failed.
        chat_multi_far_failure failure{.byErrCode = to && to->InWorld() ? TakesNoWhispers : NotInWorld};
        std::ranges::copy(ByteView(name).first(std::min(name.size(), failure.wszName.size())), failure.wszName.begin());
        peer.Send(failure);
    }
    ++Lines;
}

// Cuts the text to MaxText and sends only the used part of the record's text field. The count
// handed to BuildCounted is one more than bySize, so that the zero behind the text travels too: a
// text of 5 bytes gives bySize 5 and a count of 6.
Bytes ChatFeature::Line(uint8_t type, uint32_t serial, std::string_view from, uint8_t race, ByteView text) {
    _chat_message_receipt_udp line{.Type = type, .SenderSerial = serial, .Race = race};
    std::ranges::copy(ZqText::Cp1251(from, ZqText::NameField), line.Sender.begin());
    const size_t size = std::min(text.size(), _chat_message_receipt_udp::MaxText);
    std::copy_n(text.begin(), size, line.Text.begin());
    line.bySize = static_cast<uint8_t>(size);
    return ZqWire::BuildCounted(line, &_chat_message_receipt_udp::Text, size + 1);
}

// Fills the sender's fields from the speaker's own record, never from the request, so a client
// cannot speak under another name.
Bytes ChatFeature::Receipt(uint8_t type, const ZoneClient& speaker, ByteView text) {
    return Line(type, speaker.AvatarSerial, speaker.Character->Name, RaceOfCode(speaker.Character->RaceSex), text);
}

// The text is converted to the client's code page here, since Line takes bytes that are already
// converted. The race is sent as 0 because the sender need not be a character. Whether the
// receiver is in the world is left to the caller.
void ChatFeature::Tell(ZoneClient& to, uint8_t type, uint32_t serial, std::string_view from, std::string_view text) {
    to.Link.Send(Line(type, serial, from, 0, ZqText::Cp1251(text, MaxText)));
    ++Lines;
}

// head is the offset of the text's size byte, and so also the length of whatever stands before it,
// which for a whisper is the receiver's name. With a text of 5 bytes the body must be head + 7
// bytes long: the size, the text and the closing zero.
void ChatFeature::OnChat(Peer& peer, uint8_t channel, uint8_t type, size_t head, ByteView body) {
    ZoneClient& speaker = _clients.Get(peer);
    if (!speaker.InWorld()) throw std::runtime_error("chat outside the world");
    // The text's size byte follows the head, and the text ends with a zero.
    size_t at = head;
    const std::optional<Bytes> text = ChatRequestText::Read(body, at);
    if (!text || text->empty() || at + 1 != body.size() || body.back() != 0) {
        throw std::runtime_error(Format("a chat text in a body of {0} B", body.size()));
    }
    const Bytes line = Receipt(type, speaker, ByteView(*text));
    // Counted before delivery, so a whisper that fails is counted as well.
    ++Lines;

    switch (static_cast<ChatChannel>(channel)) {
        case ChatChannel::Circle: _world.ToWatchers(speaker, line, true); break;
        case ChatChannel::Whisper: {
            // The bytes before the size are the name field, read up to its first zero.
            ZoneClient* to = _clients.ByName(ZqText::CStr(body.first(head)));
            // A player who blocks whispers is, to the speaker, a player who is not there: the answer's code 0 says
            // no such player, where any other would tell the speaker that he is blocked.
            if (!to || !to->InWorld() || (to->WhispersBlocked && to != &speaker)) {
                peer.Send(_chat_far_failure_zocl{.byRetCode = 0});
                return;
            }
            // In a whisper to oneself this is the only copy, and one's own block does not stop it.
            to->Link.Send(line);
            // The speaker's own copy carries the speaker's serial under the receiver's name, which is how the
            // client tells an own whisper and shows whom it went to.
            if (to != &speaker)
                peer.Send(Line(type, speaker.AvatarSerial, to->Character->Name, RaceOfCode(speaker.Character->RaceSex),
                               ByteView(*text)));
            break;
        }
        case ChatChannel::Guild: {
            // Outside a guild the speaker hears only the speaker.
            const GuildFeature::Guild* guild = _guilds.GuildOf(speaker.Character->Serial);
            if (!guild) {
                peer.Send(line);
                break;
            }
            _clients.ForEach([&](ZoneClient& other) {
                // Guilds are compared by address: two characters are in the same guild when
                // GuildOf returns the same object for both.
                if (other.InWorld() && _guilds.GuildOf(other.Character->Serial) == guild) other.Link.Send(line);
            });
            break;
        }
        case ChatChannel::Party: {
            // Parties are looked up by the avatar's serial, whereas guilds go by the serial of the
            // character record; the two are not interchangeable.
            const std::vector<uint32_t> members = _party.MembersOf(speaker.AvatarSerial);
            if (members.empty()) peer.Send(line);
            for (const uint32_t member : members) {
                // A member without a connected client is passed over. The speaker is reached
                // through this list too, so no separate copy is sent.
                if (ZoneClient* client = _clients.ByAvatar(member)) client->Link.Send(line);
            }
            break;
        }
        default:
            _clients.ForEach([&](ZoneClient& other) {
                // Serves map, race, all and trade. Each condition restricts its own channel only:
                // on the map channel the race test is true for everyone, and on all and trade
                // being in the world is enough.
                const bool hears = other.InWorld() &&
                                   (channel != static_cast<uint8_t>(ChatChannel::Map) ||
                                    other.Character->Map == speaker.Character->Map) &&
                                   (channel != static_cast<uint8_t>(ChatChannel::Race) ||
                                    RaceOfCode(other.Character->RaceSex) == RaceOfCode(speaker.Character->RaceSex));
                if (hears) other.Link.Send(line);
            });
    }
}

}  // namespace zq
