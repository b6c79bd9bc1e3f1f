/*
 * Checks a list of streaming characters against its own count and replaces the whole state with
 * it: the serials, the two switches and Known. Version goes up with each accepted list and with
 * each Clear that had something to drop, so whoever keeps an earlier number can tell that the
 * state was set again. The static text functions use no member state; ChatWho is handed the model
 * and accepts null for it.
 */
#include "Game/Streamers/ZqStreamers.h"

#include "Base/Text.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Chat/ChatLine.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {

static_assert(WireSize<streamer_list> == ZqStreamers::HeadSize + EntryWireSize<uint32_t> * ZqStreamers::Max);

namespace {
constexpr uint8_t WhisperLine = 2;
}

bool ZqStreamers::Valid(ByteView body) {
    // The receive rules let only exact lists through; the model itself takes a body that runs past its serials, but
    // never one that falls short of them.
    if (!Holds(body, &streamer_list::byNum)) return false;
    const auto list = ZqWire::Read<streamer_list>(body);
    // With byNum 2 the body needs the 3 head bytes and two entries; with byNum 0 the head alone
    // will do.
    return list.byVersion == Ver && list.byNum <= Max && body.size() >= HeadSize + EntryWireSize<uint32_t> * list.byNum;
}

bool ZqStreamers::OnList(ByteView body) {
    if (!Valid(body)) return false;
    const auto list = ZqWire::Read<streamer_list>(body);
    // Each list is complete, so the old serials go first. A list refused above leaves the former
    // state untouched.
    _serials.clear();
    // A serial named twice is kept once, so Count can be below byNum.
    for (const uint32_t serial : EntriesOf(list.dwSerial, list.byNum))
        _serials.insert(serial);
    // Other bits are dropped: switches of 7 are kept as 3.
    Flags = list.bySwitches & (FlagTitle | FlagChatTag);
    Known = true;
    ++Version;
    return true;
}

void ZqStreamers::Clear() {
    if (!Known && _serials.empty() && Flags == 0) return;
    _serials.clear();
    Flags = 0;
    Known = false;
    ++Version;
}

std::string ZqStreamers::TitleText() {
    return ZqLang::T(TextTitle, "Streamer");
}

std::string ZqStreamers::ChatTagText() {
    return ZqLang::T(TextChatTag, "[Streamer]");
}

std::optional<std::string> ZqStreamers::PlateTitle(bool streamerTitle, bool guild, std::string_view honor) {
    if (streamerTitle) return TitleText();
    if (guild && !honor.empty()) return std::string(honor);
    return std::nullopt;
}

std::string ZqStreamers::ChatWho(const ChatLine& line, uint32_t selfSerial, const ZqStreamers* streamers,
                                 std::string_view selfName) {
    if (line.Sender.empty()) return {};
    const bool whisper = line.Type == WhisperLine;
    const bool mine = line.SenderSerial == selfSerial;
    const bool outgoing = whisper && mine;
    // A line with the player's own serial but another sender name gets no streamer tag.
    const bool foreignName = mine && !selfName.empty() && CompareIgnoreCase(line.Sender, selfName) != 0;
    std::string prefix;
    if (whisper) prefix = outgoing ? ZqLang::T(900023, "[To]") : ZqLang::T(900024, "[From]");
    if (streamers != nullptr && !outgoing && !foreignName && streamers->HasChatTag(line.SenderSerial)) {
        prefix += ChatTagText() + " ";
    }
    return prefix + line.Sender + ": ";
}

}  // namespace zq
