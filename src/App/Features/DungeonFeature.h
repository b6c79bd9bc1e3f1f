#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/DarkHole/ZqDarkHole.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class NpcFeature;
class WindowsFeature;
class ZqDungeonGateWindow;
class ZqMissionStateWin;
class ZqQuestWindows;
namespace ZqUiKit {
struct MessageBox;
}
struct InvItem;

/// The dark hole of one login: the gate window that an NPC's menu opens, where a key item opens a hole; the request to
/// enter it when the character walks into a dungeon portal; the map change into and out of the dungeon; and the
/// relay of the dark hole model's messages to the system lines and the mission window, with the mission's briefing;
/// and the way out that the mission window offers: giving the mission up, after a question, or leaving it once done.
/// A feature of the login; each map entry's `DarkHoleDoors` watches its portals.
class DungeonFeature {
public:
    static constexpr uint16_t NoHole = 0xFFFF;
    static constexpr uint16_t NoKey = 0xFFFF;
    static constexpr int CauldronLevel = 40;
    static constexpr int KeyTableA = 23;
    static constexpr int KeyTableB = 29;
    static constexpr double AnswerSeconds = 10;
    static constexpr float CloseDistance = 30;
    static constexpr int32_t CloseId = 210;
    static constexpr int TextOpened = 2474;
    static constexpr int TextInBattle = 2247;
    static constexpr int TextOnAuction = 1885;
    static constexpr int TextCauldronLevel = 2565;
    static constexpr int TextBriefingTitle = 2265;
    static constexpr int32_t BriefingFace = 15;
    static constexpr uint8_t DungeonMapIn = 5;
    static constexpr ZqOp OpenRequest = Op::darkhole_open_request_clzo;
    static constexpr ZqOp OpenResult = Op::darkhole_open_result_zocl;
    static constexpr ZqOp EnterRequest = Op::darkhole_enter_request_clzo;
    static constexpr ZqOp EnterResult = Op::darkhole_enter_result_zocl;
    static constexpr ZqOp GiveUpRequest = Op::darkhole_giveup_out_request_clzo;
    static constexpr ZqOp GiveUpResult = Op::darkhole_giveup_out_result_zocl;
    static constexpr ZqOp ClearOutRequest = Op::darkhole_clear_out_request_clzo;
    static constexpr ZqOp ClearOutResult = Op::darkhole_clear_out_result_zocl;

    DungeonFeature(LoginContext& context, NpcFeature& npc, WindowsFeature& windows);
    DungeonFeature(const DungeonFeature&) = delete;
    DungeonFeature& operator=(const DungeonFeature&) = delete;
    ~DungeonFeature();

    /// The text of a dark hole error code.
    static std::string HoleErrorText(int code);

    /// The NPC menu's gate and cauldron choices; false for any other.
    bool DungeonNpcMenu(const EntityRef& npc, int code);
    bool OpenGate(const EntityRef& npc);
    void RefreshGate();
    /// Empties the key slot and hides the window.
    void CloseGate();
    bool GateOpen() const;
    /// Takes the item held on the cursor into the key slot.
    void GateDropHeld();
    bool GatePutKey(const InvItem* item);
    bool OpenGateRequest();
    /// The walk into a dungeon portal: asks to enter the known hole; false when nothing was sent.
    bool SendEnter();
    /// The server's answer to the last entry asked for has come back as "not at the door", as it does when it had
    /// not yet seen her reach the door, at least `after` seconds ago.
    bool EnterRefusedAtDoor(double after) const {
        return _enterCode == NotAtDoorCode && Now() - _enterAnsweredAt >= after;
    }
    /// The entry's answer for a player whom the server does not see at the door.
    static constexpr int NotAtDoorCode = 8;
    /// The mission window's way out, inside the dungeon: a mission done is left at once, one under way is given up
    /// once the player confirms it. False when nothing was sent or asked.
    bool LeaveDungeon();
    /// Sends the clear-out (a mission done) or the give-up; false when nothing was sent.
    bool SendLeave(bool done);
    bool LeaveWaiting() const { return _leaveSentAt >= 0; }

    bool OnDungeonPacket(ZqOp op, ByteView body);
    void ApplyDarkHole(const ZqDarkHoleOut& out);
    void TickDungeon();
    /// The mission window, made once under the HUD; false without the HUD.
    bool EnsureMissionWin();
    /// The mission's briefing in the quest windows; false without a briefing or quest windows.
    bool OpenDarkHoleBriefing();
    ZqMissionStateWin* MissionWin() const { return _missionWin.get(); }

    uint16_t GateKey() const { return _gateKey; }
    bool Waiting() const { return _gateWaiting; }
    ZqDungeonGateWindow* Window() const { return _gateWin.get(); }
    /// Where the requests go: the login's zone server unless a test catches them.
    Seam<bool(const Bytes&)> SendFrame;
    /// The quest windows, made when needed; set by the quest topic, which comes later.
    Hook<ZqQuestWindows*(bool make)> QuestWindows{"DungeonFeature.QuestWindows"};
    ZqDarkHole DarkHole;
    uint16_t HoleIndex = NoHole;
    uint32_t HoleSerial = 0;
    int GateRequests = 0;
    int GateAnswers = 0;
    int LeaveRequests = 0;
    int LeaveAnswers = 0;
    /// The question before a give-up while it is open.
    const ZqUiKit::MessageBox* LeaveQuestion() const;

private:
    void OnDarkHolePacket(uint8_t sub, ByteView body);
    void TickDarkHole(double now);
    void MapChanged();
    void OnLeaveAnswer(ByteView body);
    bool InDungeon() const;
    void ForgetHole();
    void UseUpKey(uint16_t serial);
    bool Send(const Bytes& frame, const std::string& what);
    double Now() const;

    LoginContext& _context;
    WindowsFeature& _windows;
    std::unique_ptr<ZqDungeonGateWindow> _gateWin;
    std::unique_ptr<ZqMissionStateWin> _missionWin;
    EntityRef _gateNpc;
    glm::vec3 _gateAnchor{0};
    uint16_t _gateKey = NoKey;
    /// The gate opened the bag beside it, and closes it again with itself.
    bool _gateOpenedBag = false;
    // The key named by the request that awaits its answer: the slot may have changed or closed since.
    uint16_t _sentKey = NoKey;
    bool _gateWaiting = false;
    double _gateSentAt = -1;
    /// The code of the last entry's answer, -1 while none has come back since it was asked for.
    int _enterCode = -1;
    double _enterAnsweredAt = -1;
    int _dhMapChanges = -1;
    int _dhMapIndex = -1;
    int _dhBanner = -1;
    // The banner to show once the loading screen has gone; -1 for none.
    int _bannerDue = -1;
    bool _dhEnterPending = false;
    bool _partyNames = false;
    // A give-up or clear-out that awaits its answer, since this time; -1 for none.
    double _leaveSentAt = -1;
    std::shared_ptr<ZqUiKit::MessageBox> _ask;
};

}  // namespace zq
