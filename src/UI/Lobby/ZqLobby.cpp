/*
 * Each Update reads the session's state, lets StateStep choose the page for it, moves the scene,
 * and then handles keys against the page just chosen. Actions such as ChooseWorld only send a
 * request and leave the page to a later Update. Entering the world and retrying a login span many
 * updates and keep their progress in members, which EndOfSession clears or works through.
 * Callbacks of boxes and camera flights ask the host for the current session when they run instead
 * of holding on to one.
 */
#include "UI/Lobby/ZqLobby.h"

#include <algorithm>

#include "Base/Clock.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Services/ZqDirectStart.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Device.h"
#include "Protocol/ZqLogin.h"
#include "UI/Input/ZqInput.h"

namespace zq {

ZqLobby::ZqLobby(LobbyHost& host, ZqUi& ui)
    : _host(host),
      _ui(ui),
      _tracks(ZqLobbyCam::Load(host.ClientDataRoot() / "Map" / "lobby" / "lobby.cam"), SteadyNowMs() % 2 == 0) {
    Build();
}

ZqLobby::~ZqLobby() {
    CloseBox();
    if (_root) _root->Destroy();
}

// A push close code of 1 or more outranks the login code, and the session's own error text counts
// only when the login code is below 1. So (6, 0, ...) gives text 507, (6, 2, ...) gives 516, and
// an unlisted code such as 2 ends at 512.
std::string ZqLobby::LoginFailText(int loginCode, int pushCloseCode, const std::string& sessionError) {
    if (pushCloseCode >= 1) return ZqStep3Data::Text(516);
    if (loginCode < 1) return ZqDirectStart::LoginErrorText(sessionError);
    switch (loginCode) {
        case 1: return ZqStep3Data::Text(509);
        case 5: return ZqStep3Data::Text(516);
        case 6: return ZqStep3Data::Text(507);
        case 7: return ZqStep3Data::Text(508);
        case 8: return ZqStep3Data::Text(511);
        default: return ZqStep3Data::Text(512);
    }
}

void ZqLobby::Update() {
    ZqSession* session = _host.CurrentSession();
    if (!session) return;
    const SessionState state = session->State;
    if (state == SessionState::Downloading || state == SessionState::MapLoading || state == SessionState::InWorld) {
        _root->SetActive(Current == Page::Entering);
        if (Current != Page::None && Current != Page::Entering) Go(Page::Entering);
        if (state == SessionState::InWorld) {
            // A box of the lobby would hold the world's keys once its page is gone.
            CloseBox();
            Go(Page::None);
            _menuPassed = false;
            _scene.LeaveScene(_host.WorldView());
            // Back in the lobby after the world, the camera starts from its idle loop, not the entering flight.
            _tracks.Forget();
            // A negative time makes the next lobby update start with a step of 0; otherwise the
            // whole stay in the world would arrive as one dt.
            _lastNow = -1;
        }
        return;
    }
    _root->SetActive(true);
    Layout();
    const double now = _host.Now();
    const float dt = _lastNow < 0 ? 0 : float(now - _lastNow);
    _lastNow = now;
    StateStep(*session, state);
    SceneStep(*session, state, dt);
    // ClickEnter left this flag and a waiting box while the data check ran. The flag falls before
    // the second try because ClickEnter raises it again if entry is still refused without a
    // reason.
    if (_enterWhenChecked && !_host.DataCheckRunning()) {
        CloseBox();
        _enterWhenChecked = false;
        ClickEnter();
    }
    Keys();
    if (Current == Page::Login) _keyboard->Refresh(_host.Now());
}

void ZqLobby::StateStep(ZqSession& session, SessionState state) {
    switch (state) {
        case SessionState::LoginConnecting:
        case SessionState::LoginAuth:
        case SessionState::WorldListWait:
            _errorShown = false;
            Go(Page::Login);
            // The state can hold for many updates, so the login's generation is remembered and the
            // question comes once per login: asked at 7, it stays quiet until generation 8.
            if (state == SessionState::LoginAuth && session.AccountInUse && _inUseAsked != _host.LoginGeneration()) {
                _inUseAsked = _host.LoginGeneration();
                Message(
                    ZqStep3Data::Text(510), BoxType::Question,
                    [this] { _host.CurrentSession()->AnswerAccountInUse(true); },
                    [this] { _host.CurrentSession()->AnswerAccountInUse(false); });
            }
            break;
        case SessionState::WorldSelect:
            // An empty list has no open world either and takes the retry branch.
            if (std::ranges::any_of(session.Worlds, [](const ZqWorld& world) { return world.Open; })) {
                if (_worldRetries > 0) {
                    _worldRetries = 0;
                    CloseBox();
                }
                ShowWorlds(session);
                Go(Page::Worlds);
            } else {
                Go(Page::Login);
                WorldRetryNext(session);
            }
            break;
        case SessionState::WorldSelecting:
        case SessionState::ZoneConnecting:
        case SessionState::CharListWait: Go(Page::Connecting); break;
        case SessionState::CharSelect:
        case SessionState::CharBusy:
            // A refused select leaves the session choosing again: so does the lobby.
            if (Current == Page::Entering && state == SessionState::CharSelect && !_enterFlight) Go(Page::Select);
            if (state == SessionState::CharSelect && _createPending) CreateFinished(session);
            // Until Start sets _menuPassed, other pages give way to the menu; the credits are
            // spared because they are opened from it.
            if (!_menuPassed && Current != Page::Menu && Current != Page::Credits) {
                Go(Page::Menu);
                _tracks.Play(_tracks.Idle(), false, true);
            }
            UpdateSelect(session);
            break;
        default: EndOfSession(session, state); break;
    }
}

void ZqLobby::EndOfSession(ZqSession& session, SessionState state) {
    _menuPassed = false;
    _enterFlight = false;
    // A request of the ended session is not answered by the character list of the next one.
    _createPending = false;
    // This runs on each update while the session is over, so the page test keeps the idle track
    // from being restarted each time.
    if (Current != Page::Login) {
        Go(Page::Login);
        _tracks.Play(_tracks.Idle(), false, true);
    }
    // In a retry series, a failure without a login code counts as one more failed try, and
    // _errorShown keeps it from counting twice. A login code or an account in use ends the series,
    // and the failure can then be reported below.
    if (_worldRetries > 0 && state == SessionState::Failed && !WorldRetrying() && !_errorShown) {
        if (session.LoginRetCode > 0 || session.AccountInUse) {
            _worldRetries = 0;
        } else {
            _errorShown = true;
            WorldRetryNext(session);
        }
    }
    if (WorldRetrying()) {
        if (_host.Now() >= _worldRetryAt) {
            _errorShown = false;
            _worldRetryAt = -1;
            _host.BeginLogin();
        }
        return;
    }
    if (state == SessionState::Failed && !_errorShown && !session.Error.empty()) {
        _errorShown = true;
        Message(LoginFailText(session.LoginRetCode, session.PushCloseResult, session.Error), BoxType::Notice);
    } else if (state == SessionState::Closed && !_errorShown && session.ConnectionLost) {
        _errorShown = true;
        Message(ZqLang::T(900214, "The connection to the server was lost."), BoxType::Notice);
    }
}

// Closes the session and either schedules the next login or gives up. With a limit of 24, the 24th
// call still sets the timer and the 25th resets the count and shows the final notice, after 24
// waits of 5 seconds, or two minutes, plus the logins themselves.
void ZqLobby::WorldRetryNext(ZqSession& session) {
    ++_worldRetries;
    session.Close(Format("no open world, login retry {0}", _worldRetries));
    if (_worldRetries > WorldRetryMax) {
        _worldRetryAt = -1;
        _worldRetries = 0;
        // Marks the failure as told, so that EndOfSession does not add its own notice.
        _errorShown = true;
        Message(ZqLang::T(900217, "The server is not available yet. Please try to log in later."), BoxType::Notice);
        return;
    }
    _worldRetryAt = _host.Now() + WorldRetrySec;
    if (!BoxOpen()) {
        Message(ZqLang::T(900216, "The server is starting. Login will be retried automatically in a few seconds."),
                BoxType::Notice);
    }
}

void ZqLobby::TourLogin(std::string account, std::string password) {
    _account->SetText(account);
    _password->SetText(password);
    DoLogin();
}

void ZqLobby::DoLogin() {
    ZqSession* session = _host.CurrentSession();
    if (session && session->State != SessionState::Offline && !session->HasEnded()) return;
    if (_account->Text().empty()) return Message(ZqStep3Data::Text(1195), BoxType::Notice);
    if (_password->Text().empty()) return Message(ZqStep3Data::Text(1196), BoxType::Notice);
    // The session refuses these too, but in the words of its log: the player reads them in the chosen language.
    const auto tooLong = [](const std::string& text) {
        return ZqLoginCrypt::ToAscii(text).size() > ZqLogin::MaxAccountLength;
    };
    if (tooLong(_account->Text())) {
        return Message(ZqLang::F(900225, "The account is longer than %d characters.", int(ZqLogin::MaxAccountLength)),
                       BoxType::Notice);
    }
    if (tooLong(_password->Text())) {
        return Message(ZqLang::F(900226, "The password is longer than %d characters.", int(ZqLogin::MaxAccountLength)),
                       BoxType::Notice);
    }
    _host.Account() = _account->Text();
    _host.SetPassword(_password->Text());
    _password->SetText("");
    // A login by hand ends a retry series. With an old time left here, a failure of this login
    // would start another one instead of showing its message.
    _worldRetryAt = -1;
    _worldRetries = 0;
    _host.BeginLogin();
}

void ZqLobby::ChooseWorld(int listIndex) {
    if (ZqSession* session = _host.CurrentSession()) session->SelectWorld(listIndex);
}

void ZqLobby::Start() {
    if (Current != Page::Menu) return;
    _menuPassed = true;
    // The flight to the slots depends on which idle track was playing. If no track is found for
    // the slot, the name ends in 1, so c_ex01 leads to c_05_01.
    const std::string prefix = _tracks.Idle() == "c_ex01" ? "c_05_0" : "c_01_0";
    std::string track = _tracks.FindTrack(prefix, 1, 3, Slot, false);
    if (track.empty()) track = prefix + "1";
    Go(Page::Select);
    _tracks.Play(track, false, false);
}

void ZqLobby::SelectSlot(int slot) {
    Slot = std::clamp(slot, 0, SessionData::SlotCount - 1);
    _tracks.Play(_tracks.FindTrack("c_02_0", 1, 3, Slot, false), false, false);
    _tracks.JumpToEnd();
}

void ZqLobby::MoveSlot(int step) {
    // A flight under way has to finish first, or the next one would begin from a slot the camera
    // has not reached.
    if (Current != Page::Select || !_tracks.TrackDone()) return;
    const int from = Slot;
    // Adding the count keeps a step of -1 from going negative: with 3 slots, (0 - 1 + 3) % 3 is 2.
    Slot = (Slot + step + SessionData::SlotCount) % SessionData::SlotCount;
    // Without a track for this direction, the opposite one is played backwards. With neither, the
    // slot still changes and no flight starts.
    if (const std::string forward = _tracks.FindTrackBetween(from, Slot); !forward.empty()) {
        _tracks.Play(forward, false, false);
    } else if (const std::string back = _tracks.FindTrackBetween(Slot, from); !back.empty()) {
        _tracks.Play(back, true, false);
    }
}

void ZqLobby::ClickEnter() {
    ZqSession* session = _host.CurrentSession();
    if (Current != Page::Select || !session || session->State != SessionState::CharSelect) return;
    if (!session->Characters[Slot]) return Message(ZqStep3Data::Text(1368), BoxType::Notice);
    std::string why;
    // A refusal with a reason ends here. One without a reason is taken as a data check still
    // running, and Update calls this method again when it is done.
    if (!_host.WorldEntryAllowed(&why)) {
        if (!why.empty()) return Message(why, BoxType::Notice);
        _enterWhenChecked = true;
        return Message(ZqLang::T(900004, "Checking the client data ..."), BoxType::Wait);
    }
    _enterWhenChecked = false;
    Go(Page::Entering);
    // The character is chosen when the camera has flown in; without the flight at once.
    const int slot = Slot;
    // The flight outlasts this call, and a new login may begin meanwhile; the generation keeps
    // this slot from being chosen in another login's list.
    const int login = _host.LoginGeneration();
    // Set before Play, because the callback may run inside that call and its reset would then be
    // overwritten.
    _enterFlight = true;
    _tracks.Play(_tracks.FindTrack("c_02_0", 1, 3, slot, true, "_in"), false, false, [this, slot, login] {
        _enterFlight = false;
        ZqSession* current = _host.CurrentSession();
        if (current && _host.LoginGeneration() == login && current->State == SessionState::CharSelect)
            current->SelectCharacter(slot);
    });
}

void ZqLobby::ClickDelete() {
    ZqSession* session = _host.CurrentSession();
    if (Current != Page::Select || !session || session->State != SessionState::CharSelect) return;
    if (!session->Characters[Slot]) return;
    // The slot is fixed when the question is asked, so a later move cannot change which character
    // is deleted.
    const int slot = Slot;
    Message(ZqStep3Data::Text(1205), BoxType::Question, [this, slot] {
        if (ZqSession* current = _host.CurrentSession()) current->DeleteCharacter(slot);
    });
}

void ZqLobby::Quit() {
    Message(ZqStep3Data::Text(1206), BoxType::Question, [this] {
        if (ZqSession* session = _host.CurrentSession()) session->Logout();
        _host.QuitGame();
    });
}

void ZqLobby::Keys() {
    InputSystem* keys = _host.Keys();
    if (!keys) return;
    const bool enter = keys->WasPressed(Key::Return) || keys->WasPressed(Key::PadEnter);
    // The phone's back key is Esc here too, unless it only hid the on-screen keyboard.
    const bool esc = ZqMobileBack::Esc(keys, Device::Current().IsPhone, _host.Now());
    // An open box takes all keys from the page below. Enter answers a question or a notice, Esc
    // only a question, and a waiting box neither.
    if (BoxOpen()) {
        if (enter && _boxType != BoxType::Wait) AnswerBox(true);
        if (esc && _boxType == BoxType::Question) AnswerBox(false);
        return;
    }
    switch (Current) {
        case Page::Login:
            if (enter) DoLogin();
            if (keys->WasPressed(Key::Tab)) (_account->IsFocused() ? _password : _account)->Activate();
            if (esc) Quit();
            break;
        case Page::Select:
            // The camera flies to the slots first; the buttons are there for a player who does not wait.
            if (!_tracks.TrackDone()) break;
            if (enter) ClickEnter();
            if (keys->WasPressed(Key::Left)) MoveSlot(-1);
            if (keys->WasPressed(Key::Right)) MoveSlot(1);
            if (esc) Quit();
            if (keys->WasPressed(Key::C)) ClickCreate();
            break;
        case Page::Create:
            if (enter && !_name->Text().empty()) CreateOk();
            break;
        case Page::Credits:
            if (esc || keys->WasPressed(Key::Space)) Go(Page::Menu);
            break;
        default: break;
    }
}

}  // namespace zq
