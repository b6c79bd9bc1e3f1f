/*
 * Decodes notices, shouts, radar pages, recalls and fanfares, and builds the requests that belong
 * to them. Readers differ in how they report an unreadable body: some give an empty optional,
 * while the recall readers and RadarDelay fall back to default values. The recall codes and
 * fanfares are then mapped to numbered texts by functions that need only the decoded values.
 * Chat-like requests go through ZqChat::Said and may yield nothing, whereas the radar and recall
 * requests always give bytes. Nothing is remembered between calls.
 */
#include "Net/Feeds/Services/ZqNoticeFeed.h"

#include <fmt/format.h>

#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/FeedRecords.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/Records/AdminRecords.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldEventRecords.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqNoticeFeed {
namespace {

static_assert(all_user_msg_inform::MaxText == GmMsgMax);
// CryMessages copies slot by slot into an array of CrySlots, so the record must have the same
// number of slots.
static_assert(std::tuple_size_v<decltype(_notify_raceboss_cry_msg_request_zocl::wszCryMsg)> == CrySlots);

constexpr RecvRule Table[] = {
    Handles(Op::all_user_msg_inform),
    Handles(Op::all_user_gm_notice_inform),
    Handles(Op::notify_raceboss_cry_msg_request_zocl),
    Handles(Op::radar_char_list_result),
    Handles(Op::radar_delay_inform_zocl),
    Handles(Op::recall_request_result),
    Handles(Op::notify_recall_request),
    Handles(Op::decide_recall_error_result),
    Handles(Op::set_dp_inform_zocl),
    Handles(Op::max_dp_zocl),
    Handles(Op::item_fanfare_zocl),
};

struct CodeText {
    uint8_t Code;
    int TextId;
};

// Stands in for each code that a table does not list. That includes 255, the default code of an
// answer that could not be read.
constexpr int RecallFailedText = 2038;
// The two answers number their codes separately, so the tables cannot be merged. Code 11 gives
// text 3234 as an error, but as a result it is unlisted and gives 2038; code 60 is in both with
// different texts.
constexpr CodeText RecallResultTexts[] = {{3, 2035},  {4, 2036},  {5, 2037},   {13, 3234},
                                          {14, 3235}, {16, 3235}, {60, 901981}};
constexpr CodeText RecallErrorTexts[] = {{5, 2037},  {7, 2039},  {8, 2040},  {9, 2313},   {10, 2478},
                                         {11, 3234}, {12, 3236}, {15, 3237}, {60, 901980}};

int RecallText(std::span<const CodeText> texts, uint8_t code) {
    const auto found = std::ranges::find(texts, code, &CodeText::Code);
    return found == texts.end() ? RecallFailedText : found->TextId;
}

}  // namespace

RecvRuleList Rules() {
    return Table;
}

std::optional<std::string> TryGmMsg(ByteView body) {
    // The world message and the GM notice share their layout and their entry's length rule.
    const auto notice = ZqMessages::TryRead<all_user_msg_inform>(body);
    if (!notice) return std::nullopt;
    // Only the first wMsgSize bytes of the message field are taken as text, and whatever lies
    // behind them is ignored.
    return ZqText::CStr(ByteView(notice->wszMsg).first(notice->wMsgSize));
}

std::array<std::string, CrySlots> CryMessages(ByteView body) {
    using Shouts = _notify_raceboss_cry_msg_request_zocl;
    const auto shouts = ZqWire::Read<Shouts>(body);
    std::array<std::string, CrySlots> cries;
    // A slot that the body does not hold whole stays empty.
    const size_t held = EntriesHeld(body, &Shouts::wszCryMsg, CrySlots);
    // Each shout keeps its slot number as its position. With three whole slots in the body, cries
    // 0 to 2 are filled and the other seven stay empty.
    for (size_t slot = 0; slot < held; ++slot)
        cries[slot] = ZqText::CStr(ByteView(shouts.wszCryMsg[slot]));
    return cries;
}

std::optional<RadarList> TryRadar(ByteView body) {
    const auto found = ZqMessages::TryRead<_radar_char_list_result_zocl>(body);
    if (!found) return std::nullopt;
    RadarList page{.End = found->byEnd != 0};
    for (const auto& blip : EntriesOf(found->CharInfo, found->byNum))
        page.Blips.push_back({.Type = blip.byType, .X = blip.fX, .Z = blip.fZ});
    // The message has no height, so 0 is passed for it. Since blips are dropped after the page is
    // read, a page can end up empty while End is still false; only End tells whether to ask for
    // more with BuildRadarNext.
    std::erase_if(page.Blips, [](const RadarBlip& blip) { return !IsPlausiblePosition(blip.X, 0, blip.Z); });
    return page;
}

uint32_t RadarDelay(ByteView body) {
    const auto delay = ZqMessages::TryRead<_radar_delay_inform_zocl>(body);
    // An unreadable body gives 0, which callers cannot tell from a real delay of 0.
    return delay ? delay->dwDelayMs : 0;
}

RecallOutcome RecallResult(ByteView body) {
    const auto result = ZqMessages::TryRead<recall_request_result>(body);
    // The empty braces give the defaults of the header: code 255 and no name, which
    // RecallResultText turns into the general failure text.
    if (!result) return {};
    return {.Code = result->byRetCode, .Name = ZqText::CStr(ByteView(result->wszName))};
}

RecallQuestion RecallRequest(ByteView body) {
    const auto ask = ZqMessages::TryRead<notify_recall_request>(body);
    if (!ask) return {};
    return {.Id = ask->wCallID, .Name = ZqText::CStr(ByteView(ask->wszCallerName))};
}

RecallFailure RecallError(ByteView body) {
    const auto failure = ZqMessages::TryRead<decide_recall_error_result>(body);
    if (!failure) return {};
    return {.Code = failure->byErrCode, .MapCode = failure->nMapCode};
}

std::optional<Fanfare> TryFanfare(ByteView body) {
    const auto fanfare = ZqMessages::TryRead<_item_fanfare_zocl>(body);
    if (!fanfare) return std::nullopt;
    // SubType stays packed, with ParmaType() in its two low bits and Grade() in the six above. A
    // byte of 13 means type 1 (13 & 3) and grade 3 (13 >> 2).
    return Fanfare{.TakeType = fanfare->byTakeType,
                   .SubType = fanfare->bySubType.bits_bitParmaType_bitGrade,
                   .Table = static_cast<ServerItemTable>(fanfare->byTableCode),
                   .Index = fanfare->wItemIndex,
                   .Serial = fanfare->dwSerial,
                   .Name = ZqText::CStr(ByteView(fanfare->wszName)),
                   .AllSend = fanfare->bAllSend != 0};
}

FanfareWording FanfareText(const Fanfare& fanfare) {
    constexpr int TextWithGrade = 2803;
    constexpr int PlainText = 2804;

    // TakeType 1 fits both conditions, so the parma type decides. With TakeType 1, SubType 12 has
    // parma type 0 and gives text 2803, while SubType 13 has parma type 1 and gives 2804 in the
    // chat only. Parma types 2 and 3 match neither and leave TextId at 0, so nothing is shown.
    if (fanfare.ParmaType() == 0 && fanfare.TakeType <= 1) return {.TextId = TextWithGrade};
    if (fanfare.ParmaType() == 1 && fanfare.TakeType >= 1 && fanfare.TakeType <= 6) {
        return {.TextId = PlainText, .ChatOnly = true};
    }
    return {};
}

int RecallResultText(uint8_t code) {
    return RecallText(RecallResultTexts, code);
}

int RecallErrorText(uint8_t code) {
    return RecallText(RecallErrorTexts, code);
}

std::optional<Bytes> BuildOperator(std::string_view text) {
    constexpr uint8_t EveryRace = 255;
    return ZqChat::Said(Op::chat_operator_request_clzo, _chat_operator_request_clzo{.byRaceCode = EveryRace}, text);
}

std::optional<Bytes> BuildMgrWhisper(std::string_view selfName, std::string_view text) {
    // The signature is part of the text, so even an empty message says who wrote it.
    return ZqChat::Said(Op::chat_mgr_whisper_request_clzo, _chat_text_request{},
                        fmt::format("GM - {} : {}", selfName, text));
}

std::optional<Bytes> BuildGmNotice(std::string_view text) {
    return ZqChat::Said(Op::chat_gm_notice_request_clzo, _chat_text_request{}, text);
}

std::optional<Bytes> BuildShout(std::string_view text) {
    return ZqChat::Said(Op::chat_raceboss_cry_request_clzo, _chat_text_request{}, text);
}

Bytes BuildRadarNext() {
    return ZqWire::Build(_radar_char_list_request_clzo{});
}

Bytes BuildRecallDecide(uint16_t id, bool accept) {
    // The byte runs against its name: 0 accepts and 1 refuses. Sending the bool as it is would
    // turn each yes into a no.
    return ZqWire::Build(_decide_recall_request_clzo{.wCallID = id, .byAccept = accept ? uint8_t{0} : uint8_t{1}});
}

}  // namespace zq::ZqNoticeFeed
