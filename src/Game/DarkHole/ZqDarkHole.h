#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Platform/Files.h"

namespace zq {

/// One job of a dark hole mission: gather items or kill monsters.
struct ZqDarkHoleJob {
    uint8_t Type = 0;  ///< 0 gather, 1 kill
    uint8_t Table = 0;
    uint16_t Index = 0xFFFF;
    int16_t Need = 0;
    uint16_t Cur = 0;
    bool Pass = false;
    std::string Name;
    std::string Label;

    using TextFn = std::function<std::string(int32_t id)>;
    void Init(const TextFn& text, const std::function<std::string(uint8_t, uint16_t)>& itemName,
              const std::function<std::string(uint16_t)>& monsterName);
    std::string Line(const TextFn& text) const;
};

struct ZqDarkHoleMission {
    std::string Desc;
    uint32_t LimSec = 0xFFFFFFFF;
    uint32_t PassSec = 0;
    uint8_t Order = 0;
    std::vector<ZqDarkHoleJob> Jobs;
    bool AllPortals = false;
    std::vector<uint16_t> Portals;

    bool PortalOpen(uint16_t p) const;
};

/// What one dark hole message asks of the application.
struct ZqDarkHoleOut {
    std::vector<std::string> Chat;
    std::vector<std::pair<std::string, std::string>> Reward;
    bool BriefingSet = false;
    bool OpenBriefing = false;
    bool JobsChanged = false;
    bool TimerChanged = false;
    bool GateSet = false;
    bool GateReset = false;
    uint16_t GateIndex = 0xFFFF;
    uint32_t GateSerial = 0;
    int32_t AddSec = 0;
    bool AddTime = false;

    bool Any() const {
        return !Chat.empty() || !Reward.empty() || BriefingSet || JobsChanged || TimerChanged || GateSet || GateReset ||
               AddTime;
    }
};

/// The party dungeon of the dark hole, from the messages of type 35: the party, the quest, the current mission
/// with its jobs, portals and timer, and the briefing. The controller owns one for the run and resets it with each
/// new session.
class ZqDarkHole {
public:
    static constexpr int StateComplete = 0;
    static constexpr int StateTimeout = 1;
    static constexpr int StateInProgress = 5;
    static constexpr uint32_t NoLimit = 0xFFFFFFFF;

    ZqDarkHole();

    static bool Handles(uint8_t sub);
    bool OnPacket(uint8_t sub, ByteView body, double now, ZqDarkHoleOut& out);
    bool OnEnteredDungeon(int map, ZqDarkHoleOut& out);
    int OnLeftDungeon();
    void Reset();
    int SecondsLeft(double now) const;
    void SetTimer(uint32_t seconds, double now, ZqDarkHoleOut& out);
    void SetBriefing(const std::string& code, ZqDarkHoleOut& out);
    std::optional<std::string> NameOf(uint32_t serial) const;
    static std::string CStr(ByteView body, size_t offset, size_t length);
    /// The mission text of a code, from "darkhole.json", translated.
    static std::optional<std::string> Desc(const std::string& code);

    /// When set before the first description, "darkhole.json" is read from here.
    static inline std::optional<Path> DirOverride;
    static void ResetForTests();

    bool In = false;
    int State = StateInProgress;
    std::string QuestDesc;
    uint32_t Leader = 0;
    std::vector<std::pair<uint32_t, std::string>> Members;
    std::optional<ZqDarkHoleMission> Mission;
    bool JobsShown = false;
    std::string Briefing;
    bool TimerOn = false;
    double TimerEnd = 0;
    int DungeonMap = -1;
    int Packets = 0;

    ZqDarkHoleJob::TextFn Text;
    std::function<std::optional<std::string>(const std::string& code)> DescText;
    std::function<std::string(uint8_t table, uint16_t index)> ItemName;
    std::function<std::string(uint16_t record)> MonsterName;
    std::function<std::optional<std::string>(uint32_t serial)> PartyName;

private:
    void Say(ZqDarkHoleOut& out, int32_t id) const { out.Chat.push_back(Text(id)); }
    void ReadMission(ByteView body, bool late, double now, ZqDarkHoleOut& out);
};

}  // namespace zq
