/*
 * Drives the running game through scripted steps and turns what happens into log lines, a pass and
 * fail count and an exit code. A tour awaits one of the start methods, which but for AwaitApp
 * refuse a host that is not local, then runs its bodies through Step or Guard, where an exception
 * becomes a failed check. The accessors throw while a part of the game is not there, and Until
 * takes such a throw as "not yet". Input is sent from the held keys and buttons kept here, which
 * RestoreInput clears before the quit.
 */
#include "Tours/Harness/TourHarness.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <typeinfo>
#include <utility>

#include <cxxabi.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/QuestFeature.h"
#include "App/Lobby/LobbyLink.h"
#include "Base/Console.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Net/Session/ZqSession.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// Without the option the path is empty, which the constructor takes as no folder and no log file.
Path FolderOf(const TourParams& params, std::span<const std::string> arguments) {
    const std::optional<std::string> folder = TourHarness::Arg(arguments, params.MainOption);
    return folder ? Path(*folder) : Path();
}

std::string Demangled(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be given back with free and not
    // with delete.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

}  // namespace

// The initialisers read the member Params, since the parameter has been moved from; Params must
// therefore be declared before Folder and AdminPort. A port that is absent, not a number or
// outside 1 to 65535 becomes 0, which turns the console off.
TourHarness::TourHarness(TourParams params, std::span<const std::string> arguments, Clock now)
    : Params(std::move(params)),
      Folder(FolderOf(Params, arguments)),
      AdminPort(Params.AdminOption.empty() ? 0 : Number(Arg(arguments, Params.AdminOption), 0, 1, 65535)),
      Log(Params.Lines),
      _now(std::move(now)) {
    // Without an engine this clock stands at 0, so a timed wait does not run out on it.
    if (!_now) _now = [] { return Engine::Exists() ? Engine::Current().RealTime() : 0.0; };
    if (!Folder.empty()) {
        try {
            Files::CreateFolders(Folder);
        } catch (const FileError& error) {
            // Only a warning: the tour goes on without the folder, and its checks still run.
            Console::Warning("{0}the folder {1} cannot be made: {2}", Params.Lines.ConsolePrefix, Folder.string(),
                             error.what());
        }
        if (!Params.LogFile.empty()) Log.Open(Folder / Params.LogFile, Params.AppendLog);
    }
    if (Params.CaptureConsole) Log.CaptureConsole();
}

TourHarness::~TourHarness() {
    RestoreInput();
}

// The first match wins, and an option that is the last argument has no value. With "-a 1 -a 2"
// this gives "1" for "-a", where LastArg gives "2".
std::optional<std::string> TourHarness::Arg(std::span<const std::string> arguments, std::string_view name) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == name) return arguments[i + 1];
    }
    return std::nullopt;
}

std::optional<std::string> TourHarness::LastArg(std::span<const std::string> arguments, std::string_view name) {
    // The test comes before the decrement, so i runs from the last index down to 1 and i - 1 stays
    // in range; an empty list or a single argument never enters the loop.
    for (size_t i = arguments.size(); i-- > 1;) {
        if (arguments[i - 1] == name) return arguments[i];
    }
    return std::nullopt;
}

bool TourHarness::Flag(std::span<const std::string> arguments, std::string_view name) {
    return std::ranges::find(arguments, name) != arguments.end();
}

// A number out of range is not clamped: with least 1 and most 65535, "70000" gives the fallback,
// just as text that is no number does.
int TourHarness::Number(const std::optional<std::string>& text, int fallback, int least, int most) {
    if (!text) return fallback;
    const std::optional<int64_t> value = ParseInt64(*text);
    return value && *value >= least && *value <= most ? int(*value) : fallback;
}

bool TourHarness::Loopback(std::string_view host) {
    return host == TourAdmin::Host;
}

// Strict dotted form: four decimal parts of one to three digits with nothing before, between or
// after them but the three dots. Leading zeros are read as decimal, so "010" is 10.
std::optional<std::array<uint8_t, 4>> TourHarness::Ipv4(std::string_view text) {
    std::array<uint8_t, 4> parts{};
    size_t at = 0;
    for (size_t part = 0; part < parts.size(); ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        const size_t start = at;
        int value = 0;
        // Three digits at most keep the value below 1000, so it cannot overflow. A fourth digit
        // stays unread and fails the next test for a dot or for the end: "1.2.3.1234" stops after
        // 123 and is refused.
        while (at < text.size() && at - start < 3 && text[at] >= '0' && text[at] <= '9')
            value = value * 10 + (text[at++] - '0');
        if (at == start || value > 255) return std::nullopt;
        parts[part] = static_cast<uint8_t>(value);
    }
    if (at != text.size()) return std::nullopt;
    return parts;
}

bool TourHarness::LoopbackAddress(std::string_view host) {
    return Ipv4(host) == std::array<uint8_t, 4>{127, 0, 0, 1};
}

bool TourHarness::LoopbackOrPrivate172(std::string_view host) {
    const std::optional<std::array<uint8_t, 4>> address = Ipv4(host);
    if (!address) return false;
    const auto [a, b, c, d] = *address;
    return (a == 127 && b == 0 && c == 0 && d == 1) || (a == 172 && b >= 16 && b <= 31);
}

// The accessors from here to Windows never return null; they throw an error that names what is
// missing. Inside Step or Guard that becomes a failed check, and inside a condition of Until it
// means waiting on, so callers need no null tests of their own.
ZqGameApp& TourHarness::Game() const {
    if (!App) throw std::logic_error("no controller");
    return *App;
}

ZqSession& TourHarness::Session() const {
    ZqSession* session = Game().Session();
    if (!session) throw std::logic_error("no session");
    return *session;
}

SessionScope& TourHarness::Login() const {
    SessionScope* login = Game().Login();
    if (!login) throw std::logic_error("no login");
    return *login;
}

LocalPlayer& TourHarness::Local() const {
    LocalPlayer* local = Game().Local();
    if (!local) throw std::logic_error("no avatar");
    return *local;
}

LoginFeatures& TourHarness::OfLogin() const {
    LoginFeatures* features = Game().OfLogin();
    if (!features) throw std::logic_error("no login features");
    return *features;
}

MapFeatures& TourHarness::OfMap() const {
    MapFeatures* features = Game().OfMap();
    if (!features) throw std::logic_error("no map features");
    return *features;
}

ZqLobby& TourHarness::Lobby() const {
    ZqLobby* lobby = Game().Lobby.Lobby();
    if (!lobby) throw std::logic_error("no lobby");
    return *lobby;
}

// Needs the login features, so it throws before a login; after it, the windows are asked for
// through EnsureWindows rather than merely looked up.
ZqWindows& TourHarness::Windows() const {
    ZqWindows* windows = FeatureOf<PlayWindows>(OfLogin()).EnsureWindows();
    if (!windows) throw std::logic_error("no play windows");
    return *windows;
}

void TourHarness::CloseWindows() {
    try {
        Windows().CloseAll();
    } catch (const std::exception&) {
        // Nothing to close before the windows exist.
    }
}

// The quest windows and the character dialog have a try each, so that trouble with the first does
// not keep the second open. Neither failure is logged.
void TourHarness::CloseDialogs() {
    try {
        if (LoginFeatures* features = Game().OfLogin()) {
            if (ZqQuestWindows* quests = FeatureOf<QuestFeature>(*features).QuestWindows()) quests->CloseAll();
        }
    } catch (const std::exception&) {
    }
    try {
        if (Game().Hud && Game().Hud->NpcDialog) Game().Hud->NpcDialog->CloseDialog();
    } catch (const std::exception&) {
    }
}

void TourHarness::CloseMessageBoxes() {
    Element* root = App && App->Hud ? App->Hud->Root() : nullptr;
    if (!root) return;
    // The boxes are gathered first and destroyed afterwards, so that the walk by index does not
    // run over a list of children that changes under it.
    std::vector<Element*> boxes;
    for (size_t i = 0; i < root->ChildCount(); ++i) {
        Element& child = root->Child(i);
        const std::string name = ToLower(child.Name);
        // The name has been put in lower case, so "MessageBox" and "messageBox_2" both match; a
        // box that is not active is left alone.
        if (child.ActiveSelf() && name.find("messagebox") != std::string::npos) boxes.push_back(&child);
    }
    for (Element* box : boxes)
        box->Destroy();
}

// Finds the first "idx " with digits right behind it and returns the digits as text. In "idx x,
// idx 7" the first place has none, so the search goes on from the next character and gives "7".
std::optional<std::string> TourHarness::PlayerIndexIn(std::string_view reply) {
    for (size_t at = reply.find("idx "); at != std::string_view::npos; at = reply.find("idx ", at + 1)) {
        size_t end = at + 4;
        while (end < reply.size() && reply[end] >= '0' && reply[end] <= '9')
            ++end;
        if (end > at + 4) return std::string(reply.substr(at + 4, end - at - 4));
    }
    return std::nullopt;
}

// Without an app the answer is no, which also keeps QuietAdmin from sending anything. A tour's own
// rule replaces the plain loopback comparison; it is not added to it.
bool TourHarness::HostIsLocal() const {
    if (!App) return false;
    const std::string& host = App->App.Config.Host;
    return Params.IsLocalHost ? Params.IsLocalHost(host) : Loopback(host);
}

double TourHarness::Now() const {
    return _now();
}

// Rethrows to get at the exception. The catch is by reference to a polymorphic type, so typeid
// names the class that was thrown and not std::exception.
std::string TourHarness::Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return Format("{0}: {1}", Demangled(typeid(thrown).name()), thrown.what());
    } catch (...) {
        return "unknown exception";
    }
}

// Checks the clock once a frame, so it can overrun by up to a frame; zero or less returns without
// giving up a frame.
Task<> TourHarness::Wait(double seconds) {
    const double start = Now();
    while (Now() - start < seconds)
        co_await NextFrame();
}

Task<> TourHarness::Frames(int count) {
    for (int i = 0; i < count; ++i)
        co_await NextFrame();
}

// Tests the condition once a frame until it holds or the time is up. By default the condition goes
// before the deadline, so it is tested at least once even with 0 seconds; with DeadlineFirst, 0
// seconds gives false without a test.
Task<bool> TourHarness::Until(std::function<bool()> condition, double seconds) {
    const double start = Now();
    for (;;) {
        if (Params.DeadlineFirst && Now() - start >= seconds) co_return false;
        if (SafeBool(condition)) co_return true;
        if (Now() - start >= seconds) co_return false;
        co_await NextFrame();
    }
}

// An empty function counts as false, and so does one that throws, whatever it throws. This lets
// conditions use the throwing accessors before the game is ready.
bool TourHarness::SafeBool(const std::function<bool()>& condition) {
    try {
        return condition && condition();
    } catch (...) {
        return false;
    }
}

Task<bool> TourHarness::AwaitApp() {
    // Game() throws while no app is set; Until takes that as false and keeps waiting.
    co_return co_await Until([this] { return Game().Started && Game().Lobby.Lobby() != nullptr; },
                             Params.AppWaitSeconds);
}

// False means that the quit has been asked for and the caller must return at once. A wait that ran
// out ends the same way as a host that is not local, with the same warning and exit code.
Task<bool> TourHarness::AwaitLocalApp() {
    if (co_await AwaitApp() && HostIsLocal()) co_return true;
    Console::Warning("{0}local stack only", Params.Lines.ConsolePrefix);
    QuitWith(Params.NotLocalExit);
    co_return false;
}

// Gives the window's size, or zero without an engine; no value means that the tour must stop. The
// log is opened here and not appended to, after the host has been accepted.
Task<std::optional<Vec2i>> TourHarness::AwaitLocalStart(std::string logFile) {
    if (!co_await AwaitLocalApp()) co_return std::nullopt;
    if (!Folder.empty()) Log.Open(Folder / logFile, false);
    co_return Engine::Exists() ? Engine::Current().GetWindow().Size() : Vec2i(0);
}

Task<bool> TourHarness::AwaitPlainStart(std::string check, int notLocal) {
    constexpr std::string_view Summary = "SUMMARY pass {0} fail {1}";
    if (!co_await AwaitApp()) {
        Check(check, false, "no controller");
        Finish(Summary);
        co_return false;
    }
    // The app is there from here on, since AwaitApp has seen it started; that is why the failure
    // below can read its host.
    if (HostIsLocal()) co_return true;
    // Console commands and walks are for this machine's test server only.
    Check("local test server", false, Format("login host {0}", App->App.Config.Host));
    // Written out rather than left to Finish, which would take the exit code from the failure
    // count and not from the caller.
    Write(Format(Summary, Log.Passed(), Log.Failed()));
    RestoreInput();
    QuitWith(notLocal);
    co_return false;
}

Task<> TourHarness::Guard(std::string name, std::function<Task<>()> body) {
    try {
        // Cancellation has to pass through, so its handler stands before the one that catches
        // everything; otherwise a cancelled tour would log a failed check and go on with its next
        // step.
        co_await body();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        Check(name, false, Describe(std::current_exception()));
    }
}

// Runs one body and reports its exception as a failed check, so that the steps after it still run.
// For a name "Buy" the check is called "Buy (no exception)" in the Beta style and "Buy step"
// otherwise. Only the Feature style writes a heading, and after a success it calls AfterStep and
// pauses.
Task<> TourHarness::Step(std::string name, std::function<Task<>()> body) {
    if (Params.Steps == TourSteps::Feature) Write("--- " + name);
    if (Params.Steps == TourSteps::Beta && PhaseStarted) PhaseStarted(name);
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Check(name + (Params.Steps == TourSteps::Beta ? " (no exception)" : " step"), false, Describe(failure));
    } else if (Params.Steps == TourSteps::Feature) {
        if (Params.AfterStep) {
            try {
                Params.AfterStep();
            } catch (const std::exception& error) {
                // Trouble in the hook is only written down; the step itself has already succeeded.
                Write(Format("after step {0}: {1}", name, error.what()));
            }
        }
        co_await Wait(Params.StepPause);
    }
    // Reached after a success and after a failure alike, so each started phase is also ended,
    // unless the step was cancelled.
    if (Params.Steps == TourSteps::Beta && PhaseEnded) PhaseEnded();
}

// With the prefix "walk" the shot "door" becomes "walk_door.png"; without one it is "door.png".
Path TourHarness::ShotFile(std::string_view name) const {
    if (Params.ShotPrefix.empty()) return Folder / Format("{0}.png", name);
    return Folder / Format("{0}_{1}.png", Params.ShotPrefix, name);
}

// A picture that cannot be taken leaves a log line but no failed check. The SHOT line is written
// only after the call has returned without an exception.
Task<> TourHarness::Shot(std::string name) {
    co_await Frames(Params.ShotFramesBefore);
    const Path file = ShotFile(name);
    try {
        if (!App || !App->App.Screenshot) throw std::runtime_error("no screen to take");
        App->App.Screenshot(file);
        if (Params.ShotLine == ShotNote::Path) Write(Format("SHOT {0}", file.string()));
        if (Params.ShotLine == ShotNote::Name) Write(Format("SHOT {0}", name));
    } catch (const std::exception& error) {
        Write(Format("shot {0}: {1}", name, error.what()));
    }
    co_await Frames(Params.ShotFramesAfter);
}

std::vector<std::string> TourHarness::Admin(const std::string& command) {
    std::vector<std::string> reply = QuietAdmin(command);
    // The single line "admin off" means that nothing was sent, so it does not go into the log;
    // other replies do, errors included.
    if (reply.size() != 1 || reply.front() != TourAdmin::Off) Log.Admin(command, reply);
    return reply;
}

// Sends only with a port, an app and a host that passes the tour's rule; otherwise it answers as a
// console that is off. The exchange blocks this thread, so no frame runs until the reply is in or
// has timed out.
std::vector<std::string> TourHarness::QuietAdmin(const std::string& command) {
    if (AdminPort < 1 || !App || !HostIsLocal()) return {std::string(TourAdmin::Off)};
    TourAdmin console{.Port = AdminPort, .ReadTimeoutMs = Params.AdminReadMs};
    if (Params.AdminAtLoginHost) {
        // The host rule has read it as four numbers; they are written back plainly for the connection.
        if (const std::optional<std::array<uint8_t, 4>> address = Ipv4(App->App.Config.Host))
            console.Address = Format("{0}.{1}.{2}.{3}", (*address)[0], (*address)[1], (*address)[2], (*address)[3]);
    }
    return console.Send(command);
}

InputSystem* TourHarness::Devices() const {
    return CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
}

// Keeps the keyboard and mouse of whoever sits at the machine out of the tour and adds the virtual
// ones that the parameters name. A second call does nothing until RestoreInput has run.
void TourHarness::DisableRealInput() {
    InputSystem* input = Devices();
    if (!input || _inputOff) return;
    for (const InputDevice& device : input->Devices()) {
        // Pads stay on. A device that is already off is not noted, so RestoreInput will not switch
        // on what was off before the tour.
        if (device.Virtual || !device.Enabled || device.Kind == InputDevice::Family::Pad) continue;
        input->EnableDevice(device.Id, false);
        _disabled.push_back(device.Id);
    }
    if (!Params.KeyboardName.empty()) _keyboard = input->AddVirtualKeyboard(Params.KeyboardName);
    if (!Params.MouseName.empty()) _mouse = input->AddVirtualMouse(Params.MouseName);
    _inputOff = true;
}

// May be called more than once: the quitting methods and the destructor all do, and only the first
// call after DisableRealInput has an effect. Without an input system there is nothing to give
// back, and just the flag is cleared.
void TourHarness::RestoreInput() {
    InputSystem* input = Devices();
    if (!_inputOff) return;
    _inputOff = false;
    if (!input) return;
    // A named device lets go of what it holds as it goes.
    if (_keyboard) {
        // The id is set to 0 in the same step, so that later input no longer goes to a device that
        // is gone.
        input->RemoveDevice(std::exchange(_keyboard, 0));
    } else {
        for (const Key key : _held)
            input->ReleaseKey(key);
    }
    if (_mouse) {
        input->RemoveDevice(std::exchange(_mouse, 0));
    } else {
        if (_mouseHeld) input->ReleaseMouse(0);
        if (_rightHeld) input->ReleaseMouse(1);
    }
    _held.clear();
    _mouseHeld = _rightHeld = false;
    for (const int id : std::exchange(_disabled, {})) {
        // A device may have been unplugged during the tour, so its id is checked first.
        if (input->HasDevice(id)) input->EnableDevice(id, true);
    }
}

// A virtual keyboard is sent the whole set of keys now down, and `down` plays no part; _held must
// be up to date before the call. Holding A and then pressing B sends both. Without such a
// keyboard, just the one change is sent.
void TourHarness::SendKey(InputSystem& input, Key key, bool down) {
    if (_keyboard) {
        input.SendKeyboard(_keyboard, std::vector<Key>(_held.begin(), _held.end()));
    } else if (down) {
        input.PressKey(key);
    } else {
        input.ReleaseKey(key);
    }
}

// Sends the position and the state of all buttons together, so the held flags have to be set
// first; a stale flag would press or release a button by accident.
void TourHarness::SendMouse(InputSystem& input, Vec2 at) {
    input.SendMouse(_mouse, at, {_mouseHeld, _rightHeld, false, false, false});
}

Vec2 TourHarness::Centre(const Element& element) {
    return element.ScreenRect().Center();
}

// Plays the pointer events straight to the element on top at the target's centre, without moving
// the mouse. An element that covers the target therefore gets the click, as it would from a user,
// and hitName is told so. If the ray finds nothing, the target itself is used.
Task<> TourHarness::ClickUi(ElementHandle target, bool right, std::function<void(const std::string&)> hitName) {
    if (!target || !CanvasSystem::Exists()) throw std::logic_error("no element to click");
    EventSystem& events = CanvasSystem::Current().Events();
    const Vec2 at = Centre(*target);
    const std::vector<ElementHandle> hits = events.RaycastAll(at);
    Element* hit = hits.empty() || !hits.front() ? target.Get() : hits.front().Get();
    if (hitName) {
        if (hits.empty()) {
            hitName("nothing");
        } else {
            bool inside = false;
            // Walks up the parents: a label inside the target button still counts as hitting it.
            for (const Element* up = hit; up && !inside; up = up->Parent())
                inside = up == target.Get();
            hitName(inside ? hit->Name : Format("{0} (not the target: {1})", hit->Name, target->Name));
        }
    }
    PointerEvent event{.Button = right ? PointerButton::Right : PointerButton::Left,
                       .Position = at,
                       .PressPosition = at,
                       .ClickCount = 1};
    // A right button ends in a right click, as the event system sends it; a plain click would be a left one and
    // pick the item up.
    const PointerEventKind click = right ? PointerEventKind::RightClick : PointerEventKind::Click;
    // Handles rather than pointers from here on, because the press may destroy the element during
    // the frames that follow; each is tested again before it is used.
    const ElementHandle hitHandle(hit);
    ElementHandle pressed;
    // Without an element that takes the press, the one that would take the click stands in as
    // pressed, so that the release is still sent.
    if (Element* handler = EventSystem::Nearest(hit, PointerEventKind::Press)) {
        pressed = ElementHandle(handler);
        events.Play(*hit, PointerEventKind::Press, event);
    } else if (Element* clicker = EventSystem::Nearest(hit, click)) {
        pressed = ElementHandle(clicker);
    }
    co_await Frames(2);
    if (pressed && hitHandle) events.Play(*hitHandle, PointerEventKind::Release, event);
    if (hitHandle && EventSystem::Nearest(hitHandle.Get(), click)) events.Play(*hitHandle, click, event);
    co_await Frames(2);
}

Task<> TourHarness::KeyDown(Key key) {
    // The insertion tells whether the key was up, so a second KeyDown sends nothing. It also comes
    // before SendKey, which sends the set as a whole.
    if (InputSystem* input = Devices(); input && _held.insert(key).second) SendKey(*input, key, true);
    co_await Frames(2);
}

Task<> TourHarness::KeyUp(Key key) {
    // A key that is not held is not released; erasing it first leaves the keys still down for
    // SendKey.
    if (InputSystem* input = Devices(); input && _held.erase(key) > 0) SendKey(*input, key, false);
    co_await Frames(2);
}

Task<> TourHarness::MouseTo(Vec2 at) {
    if (InputSystem* input = Devices()) {
        if (_mouse) {
            SendMouse(*input, at);
        } else {
            input->MoveMouse(at);
        }
    }
    co_await Frames(2);
}

// The flag is set before the send because SendMouse reads it. The real pointer is moved first, so
// that the press lands at the given point.
Task<> TourHarness::MouseDown(Vec2 at) {
    _mouseHeld = true;
    if (InputSystem* input = Devices()) {
        if (_mouse) {
            SendMouse(*input, at);
        } else {
            input->MoveMouse(at);
            input->PressMouse(0);
        }
    }
    co_await Frames(4);
}

Task<> TourHarness::MouseUp(Vec2 at) {
    _mouseHeld = false;
    if (InputSystem* input = Devices()) {
        if (_mouse) {
            SendMouse(*input, at);
        } else {
            input->MoveMouse(at);
            input->ReleaseMouse(0);
        }
    }
    co_await Frames(5);
}

Task<> TourHarness::Click(ElementHandle target) {
    if (!target) throw std::logic_error("no element to click");
    // Worked out once, so that press and release fall on the same point even if the element moves
    // or goes away in between.
    const Vec2 at = Centre(*target);
    co_await MouseTo(at);
    co_await MouseDown(at);
    co_await MouseUp(at);
    // Off the element, so that it is hovered no longer.
    if (Params.PointerLeaves) co_await MouseTo({at.x, at.y - 200});
}

// Sets the pointer and both buttons to the wanted state. The virtual mouse takes it in one event;
// otherwise only the buttons that differ from the held flags are pressed or released, so repeating
// a state sends no second press.
Task<> TourHarness::MouseAt(Vec2 at, bool left, bool right) {
    if (InputSystem* input = Devices(); input && _mouse) {
        _mouseHeld = left;
        _rightHeld = right;
        SendMouse(*input, at);
    } else if (input) {
        input->MoveMouse(at);
        for (auto [held, want, button] : {std::tuple{&_mouseHeld, left, 0}, std::tuple{&_rightHeld, right, 1}}) {
            if (*held == want) continue;
            if (want) {
                input->PressMouse(button);
            } else {
                input->ReleaseMouse(button);
            }
            *held = want;
        }
    }
    co_await Frames(2);
}

Task<> TourHarness::RightClick(const Element& target) {
    const Vec2 at = Centre(target);
    // Arrives with both buttons up, so that the next call is a fresh press; the right button then
    // stays down for 2 + 3 = 5 frames.
    co_await MouseAt(at, false, false);
    co_await Frames(2);
    co_await MouseAt(at, false, true);
    co_await Frames(3);
    co_await MouseAt(at, false, false);
    co_await Frames(3);
}

Task<> TourHarness::Tap(Key key) {
    co_await KeyDown(key);
    // Adds to the two frames that KeyDown has already waited.
    co_await Frames(Params.TapHoldFrames);
    co_await KeyUp(key);
    co_await Frames(3);
}

Task<> TourHarness::Drag(Vec2 from, Vec2 to) {
    co_await MouseTo(from);
    co_await MouseDown(from);
    // Eight even moves of two frames each, so that the drag is seen as a movement and not as a
    // jump: from 0 to 80 the stops are 10, 20 and so on, and the last is exactly `to`.
    for (int step = 1; step <= 8; ++step)
        co_await MouseTo(from + (to - from) * (float(step) / 8));
    co_await MouseUp(to);
    if (Params.PointerLeaves) co_await MouseTo({to.x, to.y - 200});
}

// Writes the totals, gives the input back, logs out and lingers before quitting. Without a session
// the logout is skipped, and its failure does not stop the quit.
Task<> TourHarness::LeaveAndQuit(double linger, std::function<void()> afterTotals, std::string totalsPattern) {
    Write(Format(totalsPattern, Log.Passed(), Log.Failed()));
    if (afterTotals) afterTotals();
    RestoreInput();
    try {
        if (ZqSession* session = App ? App->Session() : nullptr) session->Logout();
    } catch (const std::exception&) {
    }
    co_await Wait(linger);
    // Counted again after the linger, so a check that fails during it still makes the exit code 1,
    // though the totals line is already written.
    QuitWith(Log.Failed() > 0 ? 1 : 0);
}

// Quits at once, without the logout and linger of LeaveAndQuit. The code is returned too, since
// the quit is only a call and the caller may still run on.
int TourHarness::Finish(std::string_view totalsPattern) {
    Write(Format(totalsPattern, Log.Passed(), Log.Failed()));
    RestoreInput();
    const int code = Log.Failed() > 0 ? 1 : 0;
    QuitWith(code);
    return code;
}

// The tour's own Quit goes before the app's. With neither set nothing happens, so callers must
// still return by themselves.
void TourHarness::QuitWith(int code) {
    if (Quit) {
        Quit(code);
    } else if (App && App->App.Quit) {
        App->App.Quit(code);
    }
}

// Fields not named here keep their defaults; LogFile is one, so the log's file depends on that
// default or on AwaitLocalStart.
TourParams FeatureTourParams(std::string_view option, std::string_view adminOption, std::string name,
                             std::string consolePrefix) {
    return {.MainOption = std::string(option),
            .AdminOption = std::string(adminOption),
            .Name = std::move(name),
            .Lines = {.Lines = TourLines::Feature, .ConsolePrefix = std::move(consolePrefix)},
            .Steps = TourSteps::Feature,
            .ShotFramesBefore = 0,
            .ShotFramesAfter = 3};
}

// Runs its steps in the Feature style but logs plainly. With the stem "walk", the shots "pic" and
// the tag "a", the log is "walk_a.log" and the shot "door" is "pic_a_door.png"; another run with
// the same stem, tag and folder adds to that log.
TourParams PlainTourParams(std::string_view option, std::string_view adminOption, std::string name,
                           std::string consolePrefix, std::string_view stem, std::string_view shots,
                           std::string_view tag) {
    return {.MainOption = std::string(option),
            .AdminOption = std::string(adminOption),
            .Name = std::move(name),
            .LogFile = Format("{0}_{1}.log", stem, tag),
            .AppendLog = true,
            .Lines = {.Lines = TourLines::Plain, .ConsolePrefix = std::move(consolePrefix)},
            .Steps = TourSteps::Feature,
            .ShotPrefix = Format("{0}_{1}", shots, tag),
            .ShotFramesBefore = 0,
            .ShotFramesAfter = 1,
            .ShotLine = ShotNote::Path,
            .AppWaitSeconds = 60,
            .AdminReadMs = 2000};
}

}  // namespace zq
