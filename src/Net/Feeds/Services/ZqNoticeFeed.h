#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// One object found by a radar scan, in server units.
struct RadarBlip {
    uint8_t Type = 0;
    float X = 0;
    float Z = 0;

    bool operator==(const RadarBlip&) const = default;
};

/// The news that somebody obtained a notable item.
struct Fanfare {
    uint8_t TakeType = 0;  ///< How it was obtained.
    uint8_t SubType = 0;
    ServerItemTable Table{};
    uint16_t Index = 0;
    uint32_t Serial = 0;
    std::string Name;
    bool AllSend = false;  ///< Meant for everybody.

    int ParmaType() const { return SubType & 3; }
    int Grade() const { return SubType >> 2; }
    bool operator==(const Fanfare&) const = default;
};

/// The wire side of notices, the race leader's shouts, the radar, recalls and fanfares.
namespace ZqNoticeFeed {

constexpr size_t GmMsgMax = 1280;
constexpr size_t RadarPage = 50;
constexpr size_t CrySlots = 10;
constexpr size_t CryLen = 65;

/// One page of a radar scan.
struct RadarList {
    bool End = true;  ///< No page follows.
    std::vector<RadarBlip> Blips;
};

// What the three recall readers give; the defaults stand for a body that is too short.
struct RecallOutcome {
    uint8_t Code = 255;
    std::string Name;
};

struct RecallQuestion {
    uint16_t Id = 0;
    std::string Name;
};

struct RecallFailure {
    uint8_t Code = 255;
    int32_t MapCode = -1;
};

/// How to announce a fanfare.
struct FanfareWording {
    int TextId = 0;  ///< 0 when nothing is shown.
    bool ChatOnly = false;

    bool operator==(const FanfareWording&) const = default;
};

RecvRuleList Rules();

/// The text of a world message or GM notice.
std::optional<std::string> TryGmMsg(ByteView body);
std::array<std::string, CrySlots> CryMessages(ByteView body);
/// Blips whose position is not plausible are left out.
std::optional<RadarList> TryRadar(ByteView body);
/// In milliseconds.
uint32_t RadarDelay(ByteView body);
RecallOutcome RecallResult(ByteView body);
RecallQuestion RecallRequest(ByteView body);
RecallFailure RecallError(ByteView body);
std::optional<Fanfare> TryFanfare(ByteView body);

// These choose a numbered text.
FanfareWording FanfareText(const Fanfare& fanfare);
int RecallResultText(uint8_t code);
int RecallErrorText(uint8_t code);

// These give nothing for a text that encodes to nothing.
std::optional<Bytes> BuildOperator(std::string_view text);
std::optional<Bytes> BuildMgrWhisper(std::string_view selfName, std::string_view text);
std::optional<Bytes> BuildGmNotice(std::string_view text);
std::optional<Bytes> BuildShout(std::string_view text);

Bytes BuildRadarNext();
Bytes BuildRecallDecide(uint16_t id, bool accept);

}  // namespace ZqNoticeFeed
}  // namespace zq
