/*
 * Sends keys and clicks through the input system, reads a window or mode before and after, and
 * records a PASS or FAIL line for the change. Run prepares the devices and the hook, plays
 * Sequence and ends in Finish, which gives things back and writes the lines. Strokes and clicks
 * are spread over several frames, because the game reads its input frame by frame. A hook on the
 * zone connection collects the ops it queues, so that a check can ask what was sent.
 */
#include "Tours/Keys/ZqKeyCheck.h"

#include <algorithm>
#include <exception>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CharInfoFeature.h"
#include "App/Features/MacroFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Play/KeyActions.h"
#include "App/Play/KeyLog.h"
#include "App/Play/ViewOptions.h"
#include "App/Shell/ZqBackgroundThrottle.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Net/Connection/ZqConnection.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Launch.h"
#include "Tours/Harness/TourAdmin.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqGameMenu.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Input/ZqInput.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Options/ZqOptionWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

constexpr std::string_view ErrorPrefix = "admin error: ";

// Null as long as there is no canvas system, so callers test the result before they send anything.
InputSystem* Devices() {
    return CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
}

std::string KeyNames(Key key, const std::vector<Key>& mods) {
    std::vector<std::string> names;
    for (const Key mod : mods)
        names.emplace_back(KeyName(mod));
    names.emplace_back(KeyName(key));
    return Join(names, "+");
}

}  // namespace

ZqKeyCheck::ZqKeyCheck(ZqGameApp& app, std::string folder)
    : Folder(std::move(folder)), _app(app), _tour(TourParams{.Name = "keys"}, {}) {
    _tour.App = &app;
}

ZqKeyCheck::~ZqKeyCheck() {
    // A check cancelled on its way gives the devices and the hook back all the same.
    Unhook();
    // Finish has already cleared the flag after a run that reached its end, so the input is not
    // restored twice.
    if (_devicesAdded) RemoveVirtualDevices();
}

int ZqKeyCheck::ConsolePortOf(std::span<const std::string> arguments) {
    return TourHarness::Number(TourHarness::LastArg(arguments, AdminOption), ConsolePort, 1, 65535);
}

std::string ZqKeyCheck::CheckLine(std::string_view name, bool ok, std::string_view detail) {
    std::string line = Format("{0} {1}", ok ? "PASS" : "FAIL", name);
    if (!detail.empty()) line += Format(" - {0}", detail);
    return line;
}

// The first line with the error prefix stands for the whole reply and comes back with "admin: " in
// front. Admin's own refusal begins the same way, so a caller can tell both from an answer by that
// start.
std::string ZqKeyCheck::AdminText(const std::vector<std::string>& reply) {
    for (const std::string& line : reply) {
        if (line.starts_with(ErrorPrefix)) return "admin: " + line.substr(ErrorPrefix.size());
    }
    return Join(reply, " | ");
}

// Puts parents in front until the root or the fourth name is reached. A deeper element thus shows
// its last four levels, outermost first.
std::string ZqKeyCheck::Path(const Element& element) {
    std::vector<std::string> names{element.Name};
    for (const Element* up = element.Parent(); up && names.size() < 4; up = up->Parent())
        names.insert(names.begin(), up->Name);
    return Join(names, "/");
}

// A missing or hidden element counts as on the screen, since nothing of it can be seen outside.
// One unit of slack at each edge forgives rounding: on a width of 1280 a right edge at 1281 passes
// and one at 1282 does not.
bool ZqKeyCheck::OnScreen(const Element* rect, Vec2 screen) {
    if (!rect || !rect->IsActive()) return true;
    const Rect at = rect->ScreenRect();
    return at.X >= -1 && at.Y >= -1 && at.Max().x <= screen.x + 1 && at.Max().y <= screen.y + 1;
}

// Looks at the direct children of the root and not deeper. World elements and those whose name
// begins with HeldCursor may lie outside without being reported.
std::vector<std::string> ZqKeyCheck::OutsideScreen(const Element& root, Vec2 screen) {
    std::vector<std::string> outside;
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const Element& child = root.Child(i);
        if (!child.IsActive() || ZqStacking::IsWorld(child) || child.Name.starts_with("HeldCursor")) continue;
        if (!OnScreen(&child, screen)) outside.push_back(child.Name);
    }
    return outside;
}

void ZqKeyCheck::Log(std::string_view text) {
    Lines.emplace_back(text);
    _app.App.Log.Info(LogTag, "{0}", text);
}

bool ZqKeyCheck::Check(std::string_view name, bool ok, std::string_view detail) {
    ++(ok ? Passed : Failed);
    Log(CheckLine(name, ok, detail));
    return ok;
}

std::string ZqKeyCheck::Admin(const std::string& command) {
    // Console commands go only to a server on this machine.
    if (!TourHarness::Loopback(_app.App.Config.Host)) return "admin: the login host is not this machine";
    const TourAdmin console{.Port = AdminPort, .ReadTimeoutMs = ConsoleReadMs, .ConnectTimeoutMs = ConsoleReadMs};
    return AdminText(console.Send(command));
}

// Devices.

void ZqKeyCheck::AddVirtualDevices() {
    _tour.DisableRealInput();
    _devicesAdded = true;
}

// Releases what is still down before the real input returns, as a key left pressed would have
// nobody to let it go. Without an input system the records are cleared all the same.
void ZqKeyCheck::RemoveVirtualDevices() {
    if (InputSystem* input = Devices()) {
        for (const Key key : _sentDown)
            input->ReleaseKey(key);
        if (_mouseDown) input->ReleaseMouse(0);
    }
    _sentDown.clear();
    _mouseDown = false;
    _tour.RestoreInput();
    _devicesAdded = false;
}

void ZqKeyCheck::SendKeys() {
    InputSystem* input = Devices();
    if (!input) return;
    // Runs over a copy, because erasing from the set that is being walked would invalidate the
    // loop's own iterator.
    for (const Key key : std::set<Key>(_sentDown)) {
        if (!Down.contains(key)) {
            input->ReleaseKey(key);
            _sentDown.erase(key);
        }
    }
    for (const Key key : Down) {
        if (_sentDown.insert(key).second) input->PressKey(key);
    }
}

// The modifiers go down before the key and come up after it, so the game sees the key as a chord.
// Ten frames pass either way: 2 + 3 + 2 + 3, or with Alt 2 + 1 + 4 + 3.
Task<> ZqKeyCheck::Press(Key key, std::vector<Key> mods) {
    for (const Key mod : mods)
        Down.insert(mod);
    SendKeys();
    co_await Frames(2);
    // An Alt chord that is still held half a second after it fired fires again, and on a slow machine three frames
    // last longer than that: its key is let go after one frame, and the stroke keeps its length.
    const bool alt = std::ranges::find(mods, Key::LeftAlt) != mods.end();
    Down.insert(key);
    SendKeys();
    co_await Frames(alt ? 1 : 3);
    Down.erase(key);
    SendKeys();
    co_await Frames(alt ? 4 : 2);
    for (const Key mod : mods)
        Down.erase(mod);
    SendKeys();
    co_await Frames(3);
}

// Also lets go of the mouse button. Click relies on this: its second call at the same place is the
// release.
Task<> ZqKeyCheck::MoveMouse(Vec2 at) {
    if (InputSystem* input = Devices()) {
        input->MoveMouse(at);
        if (_mouseDown) input->ReleaseMouse(0);
        _mouseDown = false;
    }
    co_await Frames(3);
}

// The pointer rests on the spot for three frames before the press, and the button stays down for
// three more, so that press and release fall into different frames.
Task<> ZqKeyCheck::Click(Vec2 at) {
    InputSystem* input = Devices();
    if (!input) co_return;
    co_await MoveMouse(at);
    input->MoveMouse(at);
    input->PressMouse(0);
    _mouseDown = true;
    co_await Frames(3);
    co_await MoveMouse(at);
}

// Names the front element under the point, so that a click without effect can be traced to
// whatever lay over the button.
std::string ZqKeyCheck::TopHit(Vec2 at) const {
    if (!CanvasSystem::Exists()) return "(no EventSystem)";
    const std::vector<ElementHandle> hits = CanvasSystem::Current().Events().RaycastAll(at);
    if (hits.empty() || !hits.front()) return "(nothing)";
    return Path(*hits.front());
}

// Without a folder there is neither a picture nor a wait. The frames before let the last change
// reach the screen, and a picture that cannot be taken is a warning, not a failed check.
Task<> ZqKeyCheck::Shot(std::string name) {
    if (Folder.empty()) co_return;
    co_await Frames(4);
    try {
        if (!_app.App.Screenshot) throw std::runtime_error("no screen to take");
        _app.App.Screenshot(zq::Path(Folder) / name);
    } catch (const std::exception& error) {
        _app.App.Log.Warning(LogTag, "screenshot {0}: {1}", name, error.what());
    }
    co_await Frames(4);
    Log("screenshot " + name);
}

Vec2 ZqKeyCheck::Screen() const {
    if (!Engine::Exists()) return {0, 0};
    const Vec2i size = Engine::Current().GetWindow().Size();
    return {float(size.x), float(size.y)};
}

// What the checks read.

ZqHud& ZqKeyCheck::Hud() const {
    if (!_app.Hud) throw std::logic_error("no HUD");
    return *_app.Hud;
}

// Null outside a login. The reads below count that as closed, so they can be asked at any time.
ZqWindows* ZqKeyCheck::W() const {
    LoginFeatures* features = _app.OfLogin();
    return features ? FeatureOf<PlayWindows>(*features).Windows() : nullptr;
}

bool ZqKeyCheck::Open(int kind) const {
    const ZqWindows* windows = W();
    return windows && windows->IsOpen(ZqWindows::Kind(kind));
}

bool ZqKeyCheck::InfoOpen() const {
    LoginFeatures* features = _app.OfLogin();
    return features && FeatureOf<CharInfoFeature>(*features).InfoVisible();
}

bool ZqKeyCheck::MacroOpen() const {
    LoginFeatures* features = _app.OfLogin();
    return features && FeatureOf<MacroFeature>(*features).MacroVisible();
}

bool ZqKeyCheck::OptionsOpen() const {
    return _app.App.OptionWindow && _app.App.OptionWindow->Visible();
}

bool ZqKeyCheck::KeyLogHas(std::string_view note) const {
    return std::ranges::find(_app.Keys.Entries(), note) != _app.Keys.Entries().end();
}

std::string ZqKeyCheck::LastKeyAction() const {
    return _app.Keys.LastKeyAction();
}

// The three shapes.

Task<> ZqKeyCheck::Toggle(std::string name, Key key, State state, std::string shot) {
    // The window must be closed at the start: if it were open, the first press would close it and
    // the check would fail. The picture is taken between the two presses, while the window is
    // there to be seen.
    const bool before = Read(state);
    co_await Press(key);
    const bool after = Read(state);
    Check(Format("{0}: {1} opens", name, KeyName(key)), !before && after,
          Format("before {0} after {1}, last action {2}", Bool(before), Bool(after), LastKeyAction()));
    if (after && !shot.empty()) co_await Shot(shot);
    co_await Press(key);
    const bool now = Read(state);
    Check(Format("{0}: {1} again closes", name, KeyName(key)), !now, Format("state {0}", Bool(now)));
}

// Accepts either starting state: off, on, off passes and so does on, off, on, while three equal
// readings fail because the first stroke changed nothing. The second stroke also puts the setting
// back for the checks that follow.
Task<> ZqKeyCheck::Flip(std::string name, Key key, State state, std::vector<Key> mods) {
    const bool alt = std::ranges::find(mods, Key::LeftAlt) != mods.end();
    // The walk and combat modes switch at most once a second, and the Alt chords share a half-second clock: a
    // second stroke that came sooner would be refused, and the check would read a refusal as a broken key.
    const double gap = name == "MOVE_MODE" || name == "COMBAT_MODE" ? 1.1 : alt ? 0.6 : 0;
    // The first stroke waits too, because the check before this one may have started the same
    // clock.
    if (gap > 0) co_await Wait(gap);
    const bool a = Read(state);
    co_await Press(key, mods);
    const bool b = Read(state);
    if (gap > 0) co_await Wait(gap);
    co_await Press(key, mods);
    const bool c = Read(state);
    Check(Format("{0}: {1} flips and flips back", name, KeyNames(key, mods)), c == a && b != a,
          Format("{0} -> {1} -> {2}", Bool(a), Bool(b), Bool(c)));
}

Task<> ZqKeyCheck::ClickButton(std::string id, State state, std::string name) {
    const ZqHud* hud = _app.Hud.get();
    if (!hud || !hud->BarRect(id) || !hud->Gauges || !hud->Gauges->Bar) {
        Check("bar " + id, false, "no such element");
        co_return;
    }
    const Vec2 at = hud->Gauges->Bar->Rect(id).ScreenRect().Center();
    // Asked before the click, since the click itself may open something over the button.
    const std::string hit = TopHit(at);
    const bool before = Read(state);
    co_await Click(at);
    const bool after = Read(state);
    Check(Format("bar button {0} (EventSystem click) {1}", id, name), after != before,
          Format("at ({0:0},{1:0}) top hit {2}; {3} -> {4}", at.x, at.y, hit, Bool(before), Bool(after)));
    // Takes the pointer off the button, so that hovering over it does not reach into the next
    // check.
    co_await MoveMouse(ScreenCentre());
}

// The hook on the zone connection.

void ZqKeyCheck::Hook() {
    ZqSession* session = _app.Session();
    if (!session || !session->Zone) return;
    _hooked = session->Zone.get();
    _hooked->OnQueued = [this](ZqOp op) {
        // The lock is shared with TakeSent, so an op may be queued on another thread while the
        // check takes the list.
        const std::scoped_lock lock(_sentLock);
        _sent.push_back(op);
    };
}

void ZqKeyCheck::Unhook() {
    if (!_hooked) return;
    // Only while the session still holds that connection: a newer login's is not ours.
    const ZqSession* session = _app.Session();
    // The kept pointer is compared first and followed only when the session still holds the same
    // connection; a replaced one may no longer exist.
    if (session && session->Zone.get() == _hooked) _hooked->OnQueued = nullptr;
    _hooked = nullptr;
}

// Hands over the list and leaves an empty one. Taking it once before a stroke and once after gives
// just the ops that were queued in between.
std::vector<ZqOp> ZqKeyCheck::TakeSent() {
    const std::scoped_lock lock(_sentLock);
    return std::exchange(_sent, {});
}

// The run.

Task<> ZqKeyCheck::Run() {
    if (!Folder.empty()) {
        try {
            Files::CreateFolders(Folder);
        } catch (const FileError& error) {
            _app.App.Log.Warning(LogTag, "the folder {0} cannot be made: {1}", Folder, error.what());
        }
    }
    _throttleWas = ZqBackgroundThrottle::Enabled;
    ZqBackgroundThrottle::Enabled = false;
    Hook();
    AddVirtualDevices();
    co_await Frames(2);
    std::exception_ptr failure;
    try {
        co_await Sequence();
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // A step that threw ends the sequence, never the check: the totals, the log and the logout still come.
    if (failure) Check("key check runs to its end", false, TourHarness::Describe(failure));
    Finish();
}

// A second call does nothing. The order counts: the keys are released before the real input comes
// back, and the totals are logged before Lines is written, so the file ends with them.
void ZqKeyCheck::Finish() {
    if (_finished) return;
    _finished = true;
    Unhook();
    Down.clear();
    SendKeys();
    RemoveVirtualDevices();
    ZqBackgroundThrottle::Enabled = _throttleWas;
    const std::set<std::string, std::less<>> failed =
        _app.Hud ? _app.Hud->FailedWidgets() : std::set<std::string, std::less<>>{};
    Log(Format("done: {0} passed, {1} failed; failed widgets [{2}]", Passed, Failed,
               Join(std::vector<std::string>(failed.begin(), failed.end()), ",")));
    if (Folder.empty()) return;
    try {
        Files::Write(zq::Path(Folder) / LogFile, Join(Lines, "\n") + "\n");
    } catch (const FileError& error) {
        _app.App.Log.Error(LogTag, "{0} cannot be written: {1}", LogFile, error.what());
    }
}

// The check lives in this coroutine, so its destructor cleans up when the task is cancelled as
// well. The app must not be null and has to outlive the task; the port and the plant are set
// before Run, which plays the whole check.
Task<KeyCheckTotals> RunKeyCheck(ZqGameApp* app, std::string folder, int adminPort) {
    ZqKeyCheck check(*app, std::move(folder));
    check.AdminPort = adminPort;
    check.Plant = TourHarness::LastArg(Launch::Current().Arguments, ZqKeyCheck::PlantOption).value_or("");
    co_await check.Run();
    co_return KeyCheckTotals{.Passed = check.Passed, .Failed = check.Failed};
}

}  // namespace zq
