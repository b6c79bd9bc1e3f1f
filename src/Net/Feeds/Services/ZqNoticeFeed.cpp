#include "Net/Feeds/Services/ZqNoticeFeed.h"

#include <fmt/format.h>

#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Feeds/Chat/ZqText.h"
#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/Records/WorldAnswerRecords.h"
#include "Protocol/Records/WorldEventRecords.h"

namespace zq::ZqNoticeFeed {
namespace {

constexpr size_t RecallResultSize = 18;
constexpr size_t RecallErrorSize = 5;
constexpr size_t FanfareSize = 27;

/// The length, the text and a zero.
constexpr LayoutCheck IsGmMessage = CountedList16<0, 3, 1, GmMsgMax>;

constexpr RecvRule Table[] = {
    Handles(Op::all_user_msg_inform, IsGmMessage),
    Handles(Op::all_user_gm_notice_inform, IsGmMessage),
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

constexpr int RecallFailedText = 2038;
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
    if (body.size() <= sizeof(uint16_t)) return std::nullopt;
    BodyReader in(body);
    const size_t length = in.U16();
    if (length > GmMsgMax || length > in.Remaining()) return std::nullopt;
    return in.Text(length);
}

std::array<std::string, CrySlots> CryMessages(ByteView body) {
    BodyReader in(body);
    std::array<std::string, CrySlots> cries;
    for (std::string& cry : cries) {
        if (in.Remaining() >= CryLen) cry = in.Text(CryLen);
    }
    return cries;
}

std::optional<RadarList> TryRadar(ByteView body) {
    const auto found = ZqMessages::TryRead<_radar_char_list_result_zocl>(body);
    if (!found) return std::nullopt;
    RadarList page{.End = found->byEnd != 0};
    for (const auto& blip : EntriesOf(found->CharInfo, found->byNum))
        page.Blips.push_back({.Type = blip.byType, .X = blip.fX, .Z = blip.fZ});
    std::erase_if(page.Blips, [](const RadarBlip& blip) { return !IsPlausiblePosition(blip.X, 0, blip.Z); });
    return page;
}

uint32_t RadarDelay(ByteView body) {
    const auto delay = ZqMessages::TryRead<_radar_delay_inform_zocl>(body);
    return delay ? delay->dwDelayMs : 0;
}

RecallOutcome RecallResult(ByteView body) {
    if (body.size() < RecallResultSize) return {};
    BodyReader in(body);
    return {.Code = in.U8(), .Name = in.Name()};
}

RecallQuestion RecallRequest(ByteView body) {
    const auto ask = ZqMessages::TryRead<notify_recall_request>(body);
    if (!ask) return {};
    return {.Id = ask->wCallID, .Name = ZqText::CStr(ByteView(ask->wszCallerName))};
}

RecallFailure RecallError(ByteView body) {
    if (body.size() < RecallErrorSize) return {};
    BodyReader in(body);
    return {.Code = in.U8(), .MapCode = in.I32()};
}

std::optional<Fanfare> TryFanfare(ByteView body) {
    if (body.size() < FanfareSize) return std::nullopt;
    BodyReader in(body);
    return Fanfare{.TakeType = in.U8(),
                   .SubType = in.U8(),
                   .Table = in.Table(),
                   .Index = in.U16(),
                   .Serial = in.U32(),
                   .Name = in.Name(),
                   .AllSend = in.Bool()};
}

FanfareWording FanfareText(const Fanfare& fanfare) {
    constexpr int TextWithGrade = 2803;
    constexpr int PlainText = 2804;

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
    constexpr uint8_t EveryRace[] = {255};
    return ZqChat::Sized({2, 1}, EveryRace, text);
}

std::optional<Bytes> BuildMgrWhisper(std::string_view selfName, std::string_view text) {
    // The signature must not make a message out of nothing.
    if (ZqChat::Encode(text, 1).empty()) return std::nullopt;
    return ZqChat::Sized({2, 9}, {}, fmt::format("GM - {} : {}", selfName, text));
}

std::optional<Bytes> BuildGmNotice(std::string_view text) {
    return ZqChat::Sized({2, 105}, {}, text);
}

std::optional<Bytes> BuildShout(std::string_view text) {
    return ZqChat::Sized({2, 104}, {}, text);
}

Bytes BuildRadarNext() {
    return RequestWriter({7, 51}).Zeros(10).Frame();
}

Bytes BuildRecallDecide(uint16_t id, bool accept) {
    return RequestWriter({17, 34}).U16(id).Bool(!accept).Frame();
}

}  // namespace zq::ZqNoticeFeed
