#include "Game/Extension/TimedService.h"

#include <algorithm>

#include "Game/Premium/ZqPremium.h"

namespace zq {

Bytes ZqTimedService::QueryBody(int what) {
    if (what < 1 || what > 3) return {};
    return {Ver, static_cast<uint8_t>(what)};
}

bool ZqTimedService::ReadReport(ByteView body, size_t size, ZqServiceReport& head, uint16_t& place, uint8_t& away) {
    head = {};
    place = 0;
    away = 0;
    if (body.size() != size || size < 26 || body[0] == 0 || body[1] > 2) return false;
    const ByteReader in(body);
    head = {.Ver = in.U8At(0),
            .Event = in.U8At(1),
            .Result = in.U8At(2),
            .Reason = in.U8At(3),
            .Active = in.U8At(4) != 0,
            .Premium = in.U8At(23) != 0,
            .Remain = in.U32At(7),
            .Used = in.U32At(11),
            .Limit = in.U32At(15),
            .ResetIn = in.U32At(19),
            .Grace = in.U8At(25)};
    place = in.U16At(5);
    away = in.U8At(24);
    return true;
}

std::optional<size_t> ZqTimedService::ListCount(ByteView body, size_t head, size_t entrySize, size_t most) {
    if (body.size() < head || head < 2 || body[0] == 0 || body[1] > most) return std::nullopt;
    const size_t count = body[1];
    if (body.size() != head + entrySize * count) return std::nullopt;
    return count;
}

std::string ZqTimedService::ResultTextOf(std::span<const LangText> results, uint8_t code, uint8_t noTime,
                                         int64_t resetIn, const LangText& other) {
    if (code == noTime && code < results.size()) return ZqLang::Printf(results[code].Text(), Duration(resetIn));
    return CodeText(results, code, other);
}

std::optional<int> ZqTimedService::GraceLeft(uint8_t away) const {
    if (away == 0 || Grace == 0) return std::nullopt;
    return std::max(0, int{Grace} - int{away});
}

std::string ZqTimedService::Duration(int64_t seconds) {
    return ZqPremium::Duration(seconds);
}

void ZqTimedService::TakeReport(const ZqServiceReport& m) {
    StateKnown = true;
    Active = m.Active;
    Premium = m.Premium;
    Time = {m.Remain, m.Used, m.Limit, m.ResetIn, Clock()};
    Grace = m.Grace;
    if (m.Event == static_cast<uint8_t>(Event::StartAnswer)) StartPending = false;
    ++StatePackets;
}

}  // namespace zq
