#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Base/Random.h"
#include "Engine/Core/Geometry.h"
#include "Game/Quests/ZqQuestFlow.h"
#include "Game/Race/ZqRaceInfo.h"
#include "Protocol/ZqOp.h"

namespace zq {

class DungeonFeature;
class LoginContext;
class ZqQuestWindows;

/// The quests of one login: the quest flow fed by the server's quest list and quest messages, the reward items that
/// reach the bag, and the briefings that the quest list asks to open, shown one after another once the loading
/// screen lets the input through. A feature of the login, so a new login starts with an empty book.
class QuestFeature {
public:
    static constexpr int32_t JournalCloseId = 37;
    static constexpr int32_t PlainBriefingCloseId = 1720;

    QuestFeature(LoginContext& context, DungeonFeature& dungeon);
    ~QuestFeature();
    QuestFeature(const QuestFeature&) = delete;
    QuestFeature& operator=(const QuestFeature&) = delete;

    /// The quest windows, made once the in-world screen exists; null before.
    ZqQuestWindows* EnsureQuestWindows();
    ZqQuestWindows* QuestWindows() const { return _windows.get(); }
    /// The HUD rect of the touch buttons at the top left and their tracker handle's side in HUD units, which the
    /// tracker keeps clear of and matches. Optional: only the touch scheme has these buttons, and they set both
    /// for as long as they are shown.
    OptionalHook<std::optional<Rect>()> TouchTopLeft;
    OptionalHook<float()> TouchHandleSide;

    /// The zone chain's handler; true when consumed. The quest list and the town flag are only read.
    bool OnQuestPacket(ZqOp op, ByteView body);
    void TickQuest();
    /// The player closed the briefing on screen: it is acknowledged when its quest asks for that, and the next
    /// waiting briefing may open.
    void BriefingClosed();
    /// Writes a line under the quest tag.
    void QuestLog(const std::string& text);

    const std::string& QuestLast() const { return Quests.Last; }
    /// Slots whose briefings wait to be opened, oldest first.
    const std::deque<int32_t>& PendingBriefings() const { return _pending; }
    /// The race-sex byte of the character that entered, 0 without one.
    uint8_t RaceSex() const;
    /// Whether the loading screen keeps the world's input.
    bool InputHeld() const;

    ZqQuestFlow Quests;
    ZqRaceInfo RaceInfo;
    int QuestPackets = 0;
    int QuestRewardItems = 0;
    /// Briefings opened from the pending list, for the tours.
    int BriefingsOpened = 0;

private:
    void OnQuestList(ByteView body);
    bool OnRewardItem(ByteView body);
    bool OnQuestMessage(ZqOp op, ByteView body);
    /// Opens the next waiting briefing once nothing else of the list is on screen.
    void OpenNextBriefing();
    /// Whether a briefing of the pending list is still on screen.
    bool BriefingShown() const;

    LoginContext& _context;
    DungeonFeature& _dungeon;
    // Every briefing of the list is opened and acknowledged in turn: the next one waits until the player has closed
    // the one before, so none is replaced unseen.
    std::deque<int32_t> _pending;
    int32_t _shown = ZqQuestFlow::NoSlot;
    std::unique_ptr<ZqQuestWindows> _windows;
    std::optional<Vec2> _screen;
    Random _random = Random::Unseeded();
};

}  // namespace zq
