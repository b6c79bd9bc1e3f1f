#pragma once

#include <cstdint>
#include <memory>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Race/ZqRaceManager.h"
#include "Game/Services/ZqNpcServiceWatch.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class NpcFeature;
class NpcStubsFeature;
class ZqRaceManagerWindows;

/// The race manager NPC of one login: its menu (ranking, PvP reward, leader election), its messages (PvP points and
/// cash, rank and class grade, ranking pages, the election), the requests of its windows, and their time-outs. It
/// owns the session's race manager model and windows, so that a new login starts both afresh. A feature of the
/// login.
class RaceManagerFeature {
public:
    static constexpr int TextGain = 2013, TextLowGrade = 2471, TextPapers = 2293, TextFinal = 2294,
                         TextNoCurrency = 2364, TextWait = 494;
    static constexpr int PvpRewardId = 40, LeaderBoardId = 41, RunForArchonId = 120, ArchonElectionId = 121,
                         ElectionResultId = 123;
    static constexpr int64_t CandidateCurrency = 9999999;

    RaceManagerFeature(LoginContext& context, NpcFeature& npc, NpcStubsFeature& stubs);
    ~RaceManagerFeature();
    RaceManagerFeature(const RaceManagerFeature&) = delete;
    RaceManagerFeature& operator=(const RaceManagerFeature&) = delete;

    bool RaceNpcMenu(const EntityRef& npc, int code);
    bool OnRacePacket(ZqOp op, ByteView body);
    bool RaceRewardResult(bool ok);
    void TickRaceManager();

    ZqRaceManager& EnsureRaceMgr();
    /// Makes and wires the windows once; false without a HUD.
    bool EnsureRaceWindows();
    void RankSend(int race, int page);
    void RankRequest(int race, int page);
    void ElectRegister();

    ZqRaceManager* RaceMgr() const { return _model.get(); }
    ZqRaceManagerWindows* RaceWindows() const { return _windows.get(); }
    bool ElectFromNpc() const { return _electFromNpc; }

    int RaceRequests = 0;

private:
    int64_t NowMs() const;
    bool Send(const Bytes& frame, const std::string& what);
    void OnCandidates(ByteView body);
    void OnResult(ByteView body);
    void AddEvent(int text, void (ZqRaceManagerWindows::*open)());

    LoginContext& _context;
    NpcFeature& _npc;
    NpcStubsFeature& _stubs;
    std::unique_ptr<ZqRaceManager> _model;
    std::unique_ptr<ZqRaceManagerWindows> _windows;
    ZqPendingMark _reward;
    ZqPendingMark _rank;
    ZqPendingMark _elect;
    bool _electFromNpc = false;
};

}  // namespace zq
