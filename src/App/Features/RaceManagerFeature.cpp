/*
 * Runs the race manager NPC: menu choices and window buttons become requests, and the server's
 * answers update one ZqRaceManager model that the windows are built on. _reward, _rank and _elect
 * are raised when a request is really sent, lowered by its answer, and otherwise run out in
 * TickRaceManager, which releases the matching waiting state. _electFromNpc remembers that the
 * player started the election dialogue, so that an unasked candidate list opens nothing. The model
 * is made on first need, the windows only once the HUD has a root.
 */
#include "App/Features/RaceManagerFeature.h"

#include <algorithm>
#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/NpcStubsFeature.h"
#include "App/Session/TextTemplates.h"
#include "Base/Format.h"
#include "Base/Numbers.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/WarRecords.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Race/ZqRaceManagerWindows.h"

namespace zq {

RaceManagerFeature::RaceManagerFeature(LoginContext& context, NpcFeature& npc, NpcStubsFeature& stubs)
    : _context(context), _npc(npc), _stubs(stubs) {
    AppContext& app = context.App;
    context.Wiring += npc.AddMenuTopic(NpcMenuRank::RaceManager,
                                       [this](const EntityRef& who, int code) { return RaceNpcMenu(who, code); });
    context.Wiring += stubs.AddRewardTaker([this](bool ok) { return RaceRewardResult(ok); });
    // Before the character model, which also reads the base information and the PvP messages.
    context.Wiring += app.Router.Add(ZoneRank::NpcStub, this, &RaceManagerFeature::OnRacePacket);
    context.Wiring += app.Frame.Add(TickRank::NpcStubs, "race manager", [this] { TickRaceManager(); });
    // Builds the close entry for one window. The windows do not exist yet, so the entry gets a
    // function that looks them up at each use and may return null.
    const auto closable = [this, &app](CloseRank rank, int id, std::string name,
                                       bool (ZqRaceManagerWindows::*open)() const,
                                       void (ZqRaceManagerWindows::*close)()) {
        return app.Close.Add(rank, Closable::Of<ZqRaceManagerWindows>(
                                       id, std::move(name), [this] { return _windows.get(); }, open, close));
    };
    using W = ZqRaceManagerWindows;
    context.Wiring += closable(CloseRank::PvpReward, PvpRewardId, "pvp reward", &W::RewardOpen, &W::CloseReward);
    context.Wiring += closable(CloseRank::LeaderBoard, LeaderBoardId, "leader board", &W::RankOpen, &W::CloseRank);
    context.Wiring += closable(CloseRank::RunForArchon, RunForArchonId, "run for archon", &W::RegOpen, &W::CloseReg);
    context.Wiring +=
        closable(CloseRank::ArchonElection, ArchonElectionId, "archon election", &W::VoteOpen, &W::CloseVote);
    context.Wiring +=
        closable(CloseRank::ElectionResult, ElectionResultId, "election result", &W::ResultOpen, &W::CloseResult);
    // The own name plate shows the class grade that this login's race manager knows; none before it knows one.
    if (ZqHud* hud = context.Hud()) {
        // The grade is read at each call, so the plate follows later changes of the model; -1
        // means no icon.
        hud->SetOwnGradeIcon([this] {
            const ZqSession& session = _context.Session;
            if (!_model || !session.Selected) return -1;
            return ZqRaceManager::GradeIconCell(_model->PvpClass, RaceOfCode(session.Selected->RaceSex));
        });
    }
}

// Defined here and not in the header, where ZqRaceManagerWindows is only declared and its
// unique_ptr could not be destroyed. _windows is declared after _model and so goes first, while
// the model it was made with still exists.
RaceManagerFeature::~RaceManagerFeature() = default;

int64_t RaceManagerFeature::NowMs() const {
    // Rounds to the nearest millisecond: 1.2346 seconds gives 1235.
    return static_cast<int64_t>(std::llround(double{_context.App.Clock.Real} * 1000));
}

// Callers raise their pending marks only on true, since a request that never left would get no
// answer to lower them.
bool RaceManagerFeature::Send(const Bytes& frame, const std::string& what) {
    const bool sent = _stubs.SendStub(frame, what);
    if (sent) ++RaceRequests;
    return sent;
}

ZqRaceManager& RaceManagerFeature::EnsureRaceMgr() {
    if (!_model) _model = std::make_unique<ZqRaceManager>();
    return *_model;
}

// After true, _windows can be used without a further check, as the callers do. After false nothing
// was made, and a later call tries again.
bool RaceManagerFeature::EnsureRaceWindows() {
    if (_windows) return true;
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return false;
    ZqRaceManager& model = EnsureRaceMgr();
    _windows = std::make_unique<ZqRaceManagerWindows>(hud->Ui, *hud->Root(), model);
    // Its boxes go with the login, whose features answer them.
    _context.Owned.Hold(_windows->Boxes);
    ZqRaceManagerWindows& w = *_windows;
    // Gathered anew at each call, so the windows see the current gold, level and guild.
    w.Me = [this] {
        const Step3Model& s = _context.Step3;
        ZqRaceManagerWindows::Player me{.Gold = s.Gold,
                                        .Race = RaceOfCode(s.RaceSex),
                                        .Guild = s.Group.GuildName,
                                        .Level = _context.Combat.Level,
                                        .Currency = s.Rizazi};
        if (_context.Session.Selected) me.Name = _context.Session.Selected->Name;
        return me;
    };
    w.SendReward = [this](uint32_t gold) {
        if (Send(ZqRaceManager::BuildReward(gold),
                 Format("{0} pvp cash for {1} gold", Op::exchange_gold_for_pvp_request_clzo, gold))) {
            _reward.Raise(NowMs());
        } else if (_model) {
            // With nothing sent, neither an answer nor the time-out would come to end the wait, so
            // it is ended here.
            _model->RewardWaiting = false;
        }
    };
    w.RequestRank = [this](int race, int page) { RankRequest(race, page); };
    w.Register = [this] { ElectRegister(); };
    w.Withdraw = [this] {
        const std::string own = _context.Session.Selected ? _context.Session.Selected->Name : std::string();
        // Withdrawing uses the same message as a vote, with rank 255 and the player's own name in
        // place of a candidate's.
        Send(ZqRaceManager::BuildVote(255, own), Format("{0} withdraw (abstain)", Op::pt_request_vote_clzo));
    };
    w.Vote = [this](const ZqRaceManager::Paper& paper) {
        Send(ZqRaceManager::BuildVote(paper.Rank, paper.Name),
             Format("{0} vote {1} {2}", Op::pt_request_vote_clzo, paper.Rank, paper.Name));
    };
    return true;
}

// True means that the menu entry belongs to this feature, even if the request was not sent or no
// windows could be made; false passes the code on.
bool RaceManagerFeature::RaceNpcMenu(const EntityRef&, int code) {
    switch (ZqNpcMenu::ActionOf(code)) {
        case NpcAction::RaceLeader:
            _npc.CloseDialog();
            if (Send(ZqRaceManager::BuildCandidateList(),
                     Format("{0} candidate list", Op::pt_request_fcandidacy_list_clzo))) {
                // Set only once the request is out: it lets the next candidate list open the
                // registration window.
                _electFromNpc = true;
                _elect.Raise(NowMs());
            }
            return true;
        case NpcAction::Rank: {
            _npc.CloseDialog();
            if (!EnsureRaceWindows()) return true;
            ZqRaceManager& m = EnsureRaceMgr();
            m.RankRace = RaceOfCode(_context.Step3.RaceSex);
            // Opened before the page is asked for, so the window is there at once; RankSend
            // refreshes it at its end.
            _windows->OpenRank();
            RankSend(m.RankRace, m.RankPage[m.RankRace]);
            return true;
        }
        case NpcAction::KillPoint:
            _npc.CloseDialog();
            if (EnsureRaceWindows()) _windows->OpenReward();
            return true;
        default: return false;
    }
}

// Sends without looking at RankWaiting, which is RankRequest's task; the NPC menu comes here
// directly. Race and page are brought into range first because the race indexes RankPage: page -1
// becomes 0.
void RaceManagerFeature::RankSend(int race, int page) {
    ZqRaceManager& m = EnsureRaceMgr();
    race = std::clamp(race, 0, ZqRaceManager::Races - 1);
    page = std::clamp(page, 0, ZqRaceManager::Pages - 1);
    m.RankRace = race;
    m.RankPage[race] = page;
    // No request means that nothing is sent and no wait begins; the refresh below still shows the
    // chosen race and page.
    if (const std::optional<Bytes> request = m.RankRequestOrNull(race, page)) {
        if (Send(*request, Format("{0} pvp rank race {1} page {2}", Op::pvp_rank_list_request_clzo, race, page))) {
            m.RankWaiting = true;
            _rank.Raise(NowMs());
        }
    }
    if (_windows) _windows->Refresh();
}

void RaceManagerFeature::RankRequest(int race, int page) {
    // One page request at a time: another click during the wait gets a chat line and leaves the
    // chosen page unchanged.
    if (EnsureRaceMgr().RankWaiting) {
        _context.Say(ZqStep3Data::Text(TextWait));
        return;
    }
    RankSend(race, page);
}

void RaceManagerFeature::ElectRegister() {
    // The limit itself is not enough: 9999999 is refused and 10000000 passes.
    if (int64_t{_context.Step3.Rizazi} > CandidateCurrency) {
        if (Send(ZqRaceManager::BuildRegister(), Format("{0} register as candidate", Op::pt_request_candidate_clzo))) {
            _electFromNpc = true;
            _elect.Raise(NowMs());
        }
        // The window closes whether or not the request could be sent.
        if (_windows) _windows->CloseReg();
        return;
    }
    _context.Say(ZqStep3Data::Text(TextNoCurrency));
}

// Messages that others also read, such as the base information and the grade, return false after
// being used here; the race manager's own messages return true even when their body is refused.
bool RaceManagerFeature::OnRacePacket(ZqOp op, ByteView body) {
    ZqRaceManager& m = EnsureRaceMgr();
    if (op == Op::base_download_result_zocl) {
        m.OnBase(body);
        return false;
    }
    if (op == Op::alter_pvp_point_zocl) {
        using Point = _alter_pvp_point_zocl;
        // A body too short to contain the points leaves the old value standing.
        if (Holds(body, &Point::dPvpPoint)) {
            m.PvpPoint = DecodeRecord<Point>(body).dPvpPoint;
            m.Touch();
        }
        return false;
    }
    if (op == Op::alter_pvp_cash) {
        const int64_t gain = m.OnCash(body);
        // The amount is limited to 32 bits for the text: a gain of 3000000000 is shown as
        // 2147483647. A gain of 0 says nothing.
        if (gain != 0) _context.Say(TextTemplates::Fmt(TextGain, {std::to_string(Saturate<int32_t>(gain))}));
        return true;
    }
    if (op == Op::alter_grade_inform || op == Op::alter_ranking_inform) {
        op == Op::alter_grade_inform ? m.OnGrade(body) : m.OnRanking(body);
        return false;
    }
    if (op == Op::pvp_rank_list_result_nodata || op == Op::pvp_rank_list_result_data_zocl) {
        _rank.Lower();
        // The cast drops OnRankData's result, so that both branches of the expression have type
        // void.
        op == Op::pvp_rank_list_result_nodata ? m.OnRankNoData(body) : static_cast<void>(m.OnRankData(body));
        return true;
    }
    if (op == Op::pvp_rank_list_version_up_zocl) {
        m.OnRankVersion(body);
        return true;
    }
    if (op == Op::pt_result_fcandidacy_list) {
        OnCandidates(body);
        return true;
    }
    if (op == Op::pt_trans_votepaper_zocl) {
        // A ballot that does not read is not offered: the vote window would show the last one instead.
        if (m.OnPaper(body)) AddEvent(TextPapers, &ZqRaceManagerWindows::OpenVote);
        return true;
    }
    if (op == Op::pt_notify_vote_score_zocl) {
        if (m.OnScore(body) && EnsureRaceWindows()) _windows->ShowCast();
        return true;
    }
    if (op == Op::pt_notify_final_decision) {
        if (m.OnFinal(body)) {
            // An open score display is put away at once, but windows are not made just for that;
            // the result waits behind an event.
            if (_windows) _windows->HideCast();
            AddEvent(TextFinal, &ZqRaceManagerWindows::OpenResult);
        }
        return true;
    }
    if (op == Op::pt_result_code_zocl) {
        OnResult(body);
        return true;
    }
    return false;
}

void RaceManagerFeature::OnCandidates(ByteView body) {
    _elect.Lower();
    ZqRaceManager& m = EnsureRaceMgr();
    // The model is asked first, so it takes in the list even when the player did not request it;
    // only the window depends on the flag.
    if (!m.OnCandidates(body) || !_electFromNpc) return;
    // Used up by one list, so a second one does not open the window again.
    _electFromNpc = false;
    if (m.PvpClass < ZqRaceManager::CandidateGrade) {
        _context.Say(ZqStep3Data::Text(TextLowGrade));
        return;
    }
    if (EnsureRaceWindows()) _windows->OpenReg();
}

void RaceManagerFeature::OnResult(ByteView body) {
    using Answer = _pt_result_code_zocl;
    if (!Holds(body, &Answer::byRetCode)) return;
    _elect.Lower();
    const int code = DecodeRecord<Answer>(body).byRetCode;
    // Codes 0 and 1 keep the flag, so a candidate list that follows can still open the
    // registration window; from 2 on the attempt is over.
    if (code >= 2) _electFromNpc = false;
    if (const std::optional<std::string> text = ZqRaceManager::ResultText(code)) _context.Say(*text);
}

// Both the text and the window are fetched through functions, so the text is looked up when it is
// asked for and the window is opened only when the event is used. Without a HUD, using it does
// nothing.
void RaceManagerFeature::AddEvent(int text, void (ZqRaceManagerWindows::*open)()) {
    _context.App.Events.Add(
        EventKind::Race, false, [text] { return ZqStep3Data::Text(text); },
        [this, open] {
            if (EnsureRaceWindows()) (*_windows.*open)();
        },
        nullptr, NowMs(), true);
}

bool RaceManagerFeature::RaceRewardResult(bool ok) {
    // Reward results are shared with other takers, so one that arrives while no exchange is
    // waiting here is left to them.
    if (!_model || !_model->RewardWaiting) return false;
    _reward.Lower();
    if (_windows) {
        _windows->OnRewardResult(ok);
    } else {
        _model->RewardWaiting = false;
    }
    return true;
}

void RaceManagerFeature::TickRaceManager() {
    if (!_model) return;
    const int64_t now = NowMs();
    // The mark is ticked first in the condition, so its time-out advances whatever the model says.
    // Running out frees the exchange without a word to the player.
    if (_reward.Tick(now) && _model->RewardWaiting) {
        _model->RewardWaiting = false;
        if (_windows) _windows->Refresh();
    }
    if (_rank.Tick(now)) _model->RankWaiting = false;
    // After the time-out a late candidate list still updates the model but no longer opens a
    // window.
    if (_elect.Tick(now)) _electFromNpc = false;
}

}  // namespace zq
