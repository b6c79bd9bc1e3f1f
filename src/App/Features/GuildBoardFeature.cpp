/*
 * Ties the guild board to the rest of the login. Guild messages change the board, either through a
 * table of plain handlers or by name where more than the board is needed. A frame tick then
 * carries the board's notices, changed identity and close request out to the chat, the event
 * queue, the character model and the window. The window's callbacks send requests the other way,
 * many of them under one shared lock made of the board's Waiting flag and the time it was set.
 */
#include "App/Features/GuildBoardFeature.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/SocialFeature.h"
#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/GuildRecords.h"
#include "Protocol/ZqWire.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Guild/ZqGuildWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

using BoardHandler = void (*)(ZqGuildBoard&, ByteView);

/// The board's answer to each guild message that it reads as it stands.
struct BoardRoute {
    ZqOp Message;
    BoardHandler Handle;
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. An entry with an empty body still has an effect: its message counts as handled and
// goes no further, while a guild message without an entry is passed on.
constexpr BoardRoute Routes[] = {
    {Op::guild_applier_download_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnApplierDownload(m); }},
    {Op::guild_add_join_applier_inform, [](ZqGuildBoard& b, ByteView m) { b.OnAddApplier(m); }},
    {Op::guild_del_join_applier_inform, [](ZqGuildBoard& b, ByteView m) { b.OnDelApplier(m); }},
    {Op::guild_join_apply_cancel_result_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnApplyCancelResult(m); }},
    {Op::guild_join_accept_fail_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnAcceptFail(m); }},
    {Op::guild_join_accept_inform_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnAcceptInform(m); }},
    {Op::guild_self_leave_result_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnSelfLeaveResult(m); }},
    {Op::guild_leave_inform, [](ZqGuildBoard& b, ByteView m) { b.OnLeaveInform(m); }},
    {Op::guild_offer_suggest_result_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnSuggestResult(m); }},
    {Op::guild_cancel_suggest_result_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnCancelResult(m); }},
    {Op::guild_cancel_suggest_inform_zocl, [](ZqGuildBoard& b, ByteView) { b.OnCancelInform(); }},
    {Op::guild_vote_process_inform, [](ZqGuildBoard& b, ByteView m) { b.OnVoteProcess(m); }},
    {Op::guild_vote_result, [](ZqGuildBoard& b, ByteView m) { b.OnVoteResult(m); }},
    {Op::guild_vote_state, [](ZqGuildBoard& b, ByteView m) { b.OnVoteState(m); }},
    {Op::guild_vote_stop_zocl, [](ZqGuildBoard& b, ByteView) { b.OnVoteStop(); }},
    {Op::guild_vote_complete, [](ZqGuildBoard& b, ByteView m) { b.OnVoteComplete(m); }},
    {Op::guild_alter_member_state_inform_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnAlterState(m); }},
    {Op::guild_alter_member_grade_inform_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnAlterGrade(m); }},
    {Op::guild_pop_money_fail_zocl, [](ZqGuildBoard&, ByteView) {}},
    {Op::guild_info_update_inform_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnInfoUpdate(m); }},
    {Op::guild_money_io_download_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnMoneyIoDownload(m); }},
    {Op::guild_disjoint_inform_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnDisjoint(m); }},
    {Op::guild_member_buddy_download_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnBuddyDownload(m); }},
    {Op::guild_member_login_inform, [](ZqGuildBoard& b, ByteView m) { b.OnMemberLogin(m); }},
    {Op::guild_member_logoff_inform_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnMemberLogoff(m); }},
    {Op::guild_member_pos_inform_zocl, [](ZqGuildBoard& b, ByteView m) { b.OnMemberPos(m); }},
    {Op::guild_force_leave_boradori, [](ZqGuildBoard& b, ByteView) { b.OnForceLeave(); }},
};

}  // namespace

GuildBoardFeature::GuildBoardFeature(LoginContext& login, PlayWindows& windows, SocialFeature& social)
    : _login(login), _windows(windows), _social(social) {
    AppContext& app = login.App;
    login.Wiring += app.Router.Add(ZoneRank::GuildBoard, this, &GuildBoardFeature::OnGuildBoardPacket);
    login.Wiring += app.Frame.Add(TickRank::NpcStubs, "guild board", [this] { TickGuildBoard(Now()); });
    // The windows may be made before or after this feature, so it listens for them and also builds
    // on those already there. Build does nothing once the guild window exists, so both paths may
    // run.
    _login.Wiring += windows.Made.Connect([this](ZqWindows& made) { Build(made); });
    if (ZqWindows* made = windows.Windows()) Build(*made);
}

GuildBoardFeature::~GuildBoardFeature() {
    // The play windows may outlive this feature while the login is taken down; what it bound there goes with it.
    if (ZqWindows* windows = _windows.Windows(); windows && _window) {
        // Build sets both callbacks only after it has made _window, so without one there is
        // nothing here to clear.
        windows->GuildOpened = nullptr;
        windows->Refresh[static_cast<size_t>(ZqWindows::Kind::Guild)] = nullptr;
    }
}

// Seconds on the application's real clock. The download and lock times are taken from it, and -1
// in them means that nothing is pending.
double GuildBoardFeature::Now() const {
    return _login.App.Clock.Real;
}

ZqGuildBoard& GuildBoardFeature::EnsureGuildBoard() {
    if (!_boardSet) {
        GuildBoard.Reset(SelfSerial(), ZqGuildBoard::None);
        // A board that has only been set up must not close the window or have an empty guild
        // copied into the character model at the next tick.
        GuildBoard.CloseWindow = GuildBoard.IdentityChanged = false;
        _guildDownloadAt = _guildLockAt = -1;
        _boardSet = true;
    }
    // The first use may come before any serial is known. Each later call tries again until one is
    // found.
    if (GuildBoard.SelfSerial == 0) GuildBoard.SelfSerial = SelfSerial();
    return GuildBoard;
}

uint32_t GuildBoardFeature::SelfSerial() const {
    // The session knows the character's serial before the character model has read its base download.
    const ZqSession& session = _login.Session;
    // A serial of 0 means not known, so each source gives way to the next; the result is still 0
    // if none has it yet.
    if (session.Selected && session.Selected->Serial != 0) return session.Selected->Serial;
    return session.AvatarSerial != 0 ? session.AvatarSerial : _login.Step3.SelfSerial;
}

bool GuildBoardFeature::OnGuildBoardPacket(ZqOp op, ByteView body) {
    if (op == Op::base_download_result_zocl) {
        const auto base = ZqMessages::TryRead<_base_download_result_zocl>(body);
        if (base && base->byRetCode == 0) {
            // Marks the board as set up before the real reset. Otherwise the first later call
            // would set it up again and lose the guild serial taken from this record.
            EnsureGuildBoard();
            GuildBoard.Reset(SelfSerial(), base->dwGuildSerial);
            // IdentityChanged is left as Reset leaves it, unlike in the first set-up, so a change
            // it reports still reaches the character model.
            GuildBoard.CloseWindow = false;
            // Forgetting the old request time lets the new board be downloaded at once instead of
            // after AnswerSeconds.
            _guildDownloadAt = _guildLockAt = -1;
        }
        // The board only listens in here; false lets the message go on to the other handlers. The
        // two join answers below are passed on in the same way.
        return false;
    }
    if (op == Op::guild_join_apply_result_zocl) {
        EnsureGuildBoard().OnApplyResult(body);
        return false;
    }
    if (op == Op::guild_join_apply_reject_inform_zocl) {
        EnsureGuildBoard().OnApplyRejected();
        return false;
    }
    // Messages of other types leave here before the board is touched. What is handled above does
    // not depend on this test.
    if (op.Type != Op::guild_member_download_zocl.Type) return false;
    ZqGuildBoard& board = EnsureGuildBoard();
    if (op == Op::guild_member_download_zocl) {
        // The member download goes on to the character model, which keeps the guild's names for the chat.
        board.OnDownload(body);
        return false;
    }
    if (op == Op::guild_push_money_result_zocl) {
        board.OnPushMoneyResult(body);
        const auto pushed = ZqMessages::TryRead<_guild_push_money_result_zocl>(body);
        // A successful deposit also changes what the character carries, so the amounts left go to
        // the character model. That is why this message is handled here and not in the table,
        // whose handlers see only the board.
        if (pushed && pushed->byRetCode == 0) _login.Step3.OnMoney(pushed->dwLeftGold, pushed->dwLeftDalant);
        return true;
    }
    if (op == Op::guild_io_money_inform) {
        // The board needs the currency's name for this one, which a table handler could not give
        // it.
        board.OnIoMoney(body, Currency());
        return true;
    }
    const auto route = std::ranges::find(Routes, op, &BoardRoute::Message);
    if (route == std::end(Routes)) return false;
    route->Handle(board, body);
    return true;
}

void GuildBoardFeature::TickGuildBoard(double now) {
    ZqGuildBoard& board = EnsureGuildBoard();
    // An answer that never comes must not block the window's requests for good, so the lock opens
    // after AnswerSeconds. A lock time left over while Waiting is false does nothing.
    if (board.Waiting && _guildLockAt > 0 && now - _guildLockAt > AnswerSeconds) {
        board.Waiting = false;
        _guildLockAt = -1;
    }
    // This may run every frame, because GuildDownload itself checks for a guild and spaces out its
    // requests.
    if (_login.Session.State == SessionState::InWorld && board.State == ZqGuildBoard::NotDownloaded)
        GuildDownload("(world entry)");
    Notices();
    if (board.IdentityChanged) CopyIdentity();
    ZqWindows* windows = _windows.Windows();
    if (board.CloseWindow) {
        // The request is used up even when the window is closed. IsOpen is asked first because
        // Toggle would open a closed window.
        board.CloseWindow = false;
        if (windows && windows->IsOpen(ZqWindows::Kind::Guild)) windows->Toggle(ZqWindows::Kind::Guild);
    }
    if (_window) _window->Refresh();
}

void GuildBoardFeature::Notices() {
    // The list is taken out before delivery, so a notice added meanwhile goes into the board's own
    // list and waits for the next tick instead of disturbing this loop. The clear is needed
    // because a moved-from vector has no guaranteed content.
    std::vector<std::pair<int, std::string>> notices = std::move(GuildBoard.Notices);
    GuildBoard.Notices.clear();
    for (auto& [kind, text] : notices) {
        if (kind == ZqGuildBoard::EventNotice) {
            // The text is captured by copy, since the event may ask for it after this list is
            // gone. The time is given in milliseconds: 12.5 seconds becomes 12500.
            _login.App.Events.Add(
                EventKind::Guild, false, [text] { return text; }, nullptr, nullptr, static_cast<int64_t>(Now() * 1000));
        } else {
            _login.Combat.Message(text);
        }
    }
}

void GuildBoardFeature::CopyIdentity() {
    ZqGuildBoard& board = GuildBoard;
    // Cleared before anything is told, so that a change made by a listener of IdentityCopied is
    // kept for the next tick.
    board.IdentityChanged = false;
    Step3Group& group = _login.Step3.Group;
    const bool in = board.InGuild();
    group.GuildSerial = in ? board.Serial : ZqGuildBoard::None;
    // The serial is copied as soon as the board is in a guild, but the name stays empty until the
    // state is 2 or more and the guild has been downloaded.
    group.GuildName = in && board.State >= 2 && board.State != ZqGuildBoard::NotDownloaded ? board.Name : "";
    // Outside a guild the old member list must go too, or the character model would keep the
    // members of a guild that was left.
    if (!in) group.GuildMembers.clear();
    IdentityCopied.Emit(board.State);
}

// Asks for the guild's data when the board is in a guild but has not received it. Both the frame
// tick and the opening of the window call this, and `reason` tells them apart in the description
// of the request.
void GuildBoardFeature::GuildDownload(std::string_view reason) {
    const ZqGuildBoard& board = EnsureGuildBoard();
    if (!board.InGuild() || board.State != ZqGuildBoard::NotDownloaded) return;
    const double now = Now();
    // A request still within its time for an answer is not repeated. Once that has passed with the
    // state unchanged, the next call sends another.
    if (_guildDownloadAt > 0 && now - _guildDownloadAt < AnswerSeconds) return;
    if (!GuildSend(ZqGuildBoard::BuildDownload(),
                   Format("{0} guild download {1}", Op::guild_download_request_clzo, reason)))
        return;
    // Noted only after a successful send, so a failed one is tried again at the next call without
    // a delay.
    _guildDownloadAt = now;
    ++Downloads;
}

bool GuildBoardFeature::GuildSend(const Bytes& frame, const std::string& what) {
    return _social.SendStub(frame, what);
}

// Sends a request only when no other one holds the lock. False means that the lock was held or the
// send failed; in the second case the lock is opened again at once, as no answer will come to do
// it.
bool GuildBoardFeature::GuildLocked(const Bytes& frame, const std::string& what) {
    ZqGuildBoard& board = EnsureGuildBoard();
    if (board.Waiting) return false;
    board.Waiting = true;
    _guildLockAt = Now();
    if (GuildSend(frame, what)) return true;
    board.Waiting = false;
    _guildLockAt = -1;
    return false;
}

void GuildBoardFeature::GuildApply(const std::string& name) {
    const ZqGuildBoard& board = EnsureGuildBoard();
    const std::string trimmed(Trim(name));
    // An application is guarded by the social feature's own join state, not by the board's lock.
    // It also needs a board in state 0 and a name that is more than blanks.
    if (board.InGuild() || board.State != 0 || _social.JoinWaiting() || trimmed.empty()) return;
    if (GuildSend(ZqGuildNpc::BuildJoinApply(trimmed),
                  Format("{0} join apply {1}", Op::guild_join_apply_request_clzo, trimmed)))
        _social.JoinSent();
}

std::string GuildBoardFeature::Currency() const {
    return ZqStep3Data::CurrencyName(_login.Step3.RaceSex);
}

// Makes the guild window inside its frame and binds it to the play windows. It can run more than
// once, and it leaves everything as it is when the frame or the HUD's root is missing or the
// window is already made.
void GuildBoardFeature::Build(ZqWindows& windows) {
    ZqUiWindow* frame = windows.Of(ZqWindows::Kind::Guild);
    ZqHud* hud = _login.Hud();
    if (!frame || !hud || !hud->Root() || _window) return;
    _window = std::make_unique<ZqGuildWindow>(frame->Ui, *frame, *hud->Root());
    // Its boxes go with the login, whose features answer them.
    _login.Owned.Hold(_window->Boxes);
    // The callbacks are set before the window can be opened or refreshed through the bindings
    // below.
    WireGuildWindow(*_window);
    windows.GuildOpened = [this, frame] {
        // The frame is tall: centred on a short screen its bottom would lie under the hot bar, so it goes above it.
        if (const ZqHud* shown = _login.Hud()) {
            const float floor = shown->BarsTop();
            // Y grows downwards, so this compares the bottom edge with the top of the bars: a
            // frame 500 high at y 200 ends at 700 and is moved if the bars begin at 650. Its x is
            // kept.
            if (frame->Pos().y + frame->Size().y > floor)
                frame->SetPos({frame->Pos().x, ZqUi::CentredAbove(frame->Ui.SH(), frame->Size().y, floor)});
        }
        if (_window) _window->Opened();
        // Opening the window also asks for the data if it is still lacking; with a downloaded
        // board the call does nothing.
        GuildDownload("(window)");
    };
    windows.Refresh[static_cast<size_t>(ZqWindows::Kind::Guild)] = [this] {
        if (_window) _window->Refresh();
    };
}

// Gives the window its data and its actions. The callbacks read the board when they are called,
// not when they are set, so each checks the state of that moment. Results of GuildLocked are
// dropped: a click made while another request waits sends nothing.
void GuildBoardFeature::WireGuildWindow(ZqGuildWindow& window) {
    window.Board = [this] { return &EnsureGuildBoard(); };
    window.Currency = [this] { return Currency(); };
    window.Apply = [this](const std::string& name) { GuildApply(name); };
    window.CancelApply = [this] {
        // Only an application still pending, state 1, can be withdrawn.
        if (EnsureGuildBoard().State == 1)
            GuildLocked(ZqGuildBoard::BuildApplyCancel(),
                        Format("{0} guild apply cancel", Op::guild_join_apply_cancel_request_clzo));
    };
    window.Leave = [this] {
        const uint8_t state = EnsureGuildBoard().State;
        // Leaving needs a state above 1, and NotDownloaded is ruled out separately because it is
        // no real standing in the guild.
        if (state > 1 && state != ZqGuildBoard::NotDownloaded)
            GuildLocked(ZqGuildBoard::BuildSelfLeave(), Format("{0} guild leave", Op::guild_self_leave_request_clzo));
    };
    window.Accept = [this](bool accept, const std::vector<uint32_t>& serials) {
        // One frame goes out for each applicant, without the lock: with three serials the lock
        // would let the first through and refuse the other two. The first failed send ends the
        // loop, and answers already sent stand.
        for (const uint32_t serial : serials) {
            if (!GuildSend(ZqGuildBoard::BuildAccept(accept, serial),
                           Format("{0} guild {1} {2}", Op::guild_join_accept_request_clzo, accept ? "accept" : "reject",
                                  serial)))
                break;
        }
    };
    window.Vote = [this](bool agree) {
        const ZqGuildBoard& board = EnsureGuildBoard();
        // Without a case there is no key to vote on. The key names the case the vote is for, and
        // the withdrawal below uses it in the same way.
        if (board.Vote)
            GuildLocked(ZqGuildBoard::BuildVote(board.Vote->Key, agree),
                        Format("{0} guild vote {1}", Op::guild_vote_request_clzo, agree ? "agree" : "disagree"));
    };
    window.CancelCase = [this] {
        const ZqGuildBoard& board = EnsureGuildBoard();
        if (board.Vote)
            GuildLocked(ZqGuildBoard::BuildCancelSuggest(board.Vote->Key),
                        Format("{0} guild case cancel", Op::guild_cancel_suggest_request_clzo));
    };
    window.Suggest = [this](int32_t mode, uint32_t target, uint32_t value1, uint32_t value2) {
        // BuildCase may return nothing; then nothing is sent and the lock is not taken.
        const std::optional<Bytes> frame = EnsureGuildBoard().BuildCase(mode, target, value1, value2, 0);
        if (frame)
            GuildLocked(*frame, Format("{0} guild case {1} dst {2} {3} {4}", Op::guild_offer_suggest_request_clzo, mode,
                                       target, value1, value2));
    };
    window.PushMoney = [this](uint32_t rizazi, uint32_t gold) {
        GuildLocked(ZqGuildBoard::BuildPushMoney(rizazi, gold),
                    Format("{0} guild push {1} / {2}", Op::guild_push_money_request_clzo, rizazi, gold));
    };
}

}  // namespace zq
