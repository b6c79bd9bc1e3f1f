#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Input/Keys.h"
#include "Tours/Harness/TourAdmin.h"
#include "Tours/Harness/TourLog.h"

namespace zq {

class InputSystem;
class LocalPlayer;
class ZqGameApp;
class ZqLobby;
class ZqSession;
class ZqWindows;
struct LoginFeatures;
struct MapFeatures;
struct SessionScope;

/// How a guarded step reports a failure: the beta tour goes on with the enclosing sequence after "NAME (no
/// exception)"; the feature tours end the step with "NAME step" and wait half a second after a body that ended.
enum class TourSteps : uint8_t { Beta, Feature };

/// What one tour's harness is: its options, files, lines, rules and numbers. Each tour fills one.
/// What a screenshot that was taken writes into the log: nothing, "SHOT " and the file's path, or "SHOT " and the
/// shot's name.
enum class ShotNote { None, Path, Name };

struct TourParams {
    /// The option whose value is the output folder; without it there is no tour.
    std::string MainOption;
    /// The option whose value is the console's port; empty when the tour has no console.
    std::string AdminOption;
    /// The tour's name in its lines, such as "ZQ item QA".
    std::string Name;
    /// In the output folder.
    std::string LogFile;
    bool AppendLog = false;
    TourLogShape Lines;
    TourSteps Steps = TourSteps::Feature;
    /// Screenshots are "<ShotPrefix>_<name>.png" in the output folder, or "<name>.png" without a prefix.
    std::string ShotPrefix;
    /// Frames that pass before a screenshot is taken and after.
    int ShotFramesBefore = 0;
    int ShotFramesAfter = 3;
    ShotNote ShotLine = ShotNote::None;
    /// Whether a click or a drag ends by moving the pointer 200 pixels down, off what it reached; else the pointer
    /// stays where the button went up.
    bool PointerLeaves = true;
    /// Frames that a tap holds its key beyond the press's own two.
    int TapHoldFrames = 2;
    /// The names of the tour's own virtual keyboard and mouse, added while the real devices are off and driven by
    /// whole states; empty: the keys and the mouse go through the input system's plain virtual calls.
    std::string KeyboardName, MouseName;
    /// Which configured login hosts the tour will play against, and send console commands for; empty: only
    /// "127.0.0.1".
    std::function<bool(std::string_view host)> IsLocalHost;
    /// Whether the console is reached at the configured login host, once the host rule has let it through; else at
    /// "127.0.0.1".
    bool AdminAtLoginHost = false;
    /// The exit code when the host is not local.
    int NotLocalExit = 3;
    /// How long the tour waits for the controller and its lobby.
    double AppWaitSeconds = 120;
    /// Whether a wait until a condition looks at its deadline before the condition, each time it looks: a condition
    /// that comes true only as the time runs out is then a time-out. Else the condition goes first.
    bool DeadlineFirst = false;
    int AdminReadMs = 5000;
    /// Whether the console's error and exception lines are counted in the log.
    bool CaptureConsole = false;
    /// The feature form's pause after a step whose body ended normally.
    double StepPause = 0.5;
    /// What the feature form does after a step whose body ended normally, before its pause; nothing when empty.
    std::function<void()> AfterStep;
};

/// The record of a feature tour: its option, console option and name, feature lines with a console prefix, feature
/// steps and shots taken at once with three frames after.
TourParams FeatureTourParams(std::string_view option, std::string_view adminOption, std::string name,
                             std::string consolePrefix);

/// The record of a tour of plain lines that a run tag names: its log "`stem`_`tag`.log", appended to, its shots
/// "`shots`_`tag`", console lines after `consolePrefix`, feature steps, shots with one frame after, a minute's wait
/// for the controller and console answers read for two seconds.
TourParams PlainTourParams(std::string_view option, std::string_view adminOption, std::string name,
                           std::string consolePrefix, std::string_view stem, std::string_view shots,
                           std::string_view tag);

/// "True" or "False", as the tours' lines write a flag.
inline std::string TrueFalse(bool value) {
    return value ? "True" : "False";
}

/// The parts that every tour shares: options, the timed log with its checks, waits with deadlines, guarded steps,
/// screenshots, the test server's console, real input off and the virtual keyboard and mouse, clicks on the UI, and
/// the end with an exit code. A tour owns one; its waits and steps are tasks of the main thread, resumed by the
/// frames. The controller is reached through accessors that throw while it, or the part asked for, is missing, so
/// that a condition that asks too early is false rather than a crash.
class TourHarness {
public:
    using Clock = std::function<double()>;

    /// Reads the options from `arguments`, makes the output folder and opens the log. `now` is real seconds since
    /// the start; the engine's unless a test gives one.
    TourHarness(TourParams params, std::span<const std::string> arguments, Clock now = {});
    ~TourHarness();
    TourHarness(const TourHarness&) = delete;
    TourHarness& operator=(const TourHarness&) = delete;

    // Options: read from the process's own arguments.

    /// The argument after the first one equal to `name`; none when there is none, or it is the last argument.
    static std::optional<std::string> Arg(std::span<const std::string> arguments, std::string_view name);
    /// The same for the last one equal to `name`.
    static std::optional<std::string> LastArg(std::span<const std::string> arguments, std::string_view name);
    static bool Flag(std::span<const std::string> arguments, std::string_view name);
    /// A whole number within the range, or the fallback.
    static int Number(const std::optional<std::string>& text, int fallback, int least, int most);
    /// "127.0.0.1", the tours' local host.
    static bool Loopback(std::string_view host);
    /// The player's index in a reply of "/pvp info": the digits after the first "idx ".
    static std::optional<std::string> PlayerIndexIn(std::string_view reply);
    /// A dotted IPv4 address read as four decimal numbers of 0 to 255; none for anything else (a name, a missing
    /// or empty part, signs, blanks or trailing text).
    static std::optional<std::array<uint8_t, 4>> Ipv4(std::string_view text);
    /// Whether the address, read as numbers, is 127.0.0.1.
    static bool LoopbackAddress(std::string_view host);
    /// Whether the address, read as numbers, is 127.0.0.1 or lies in the private range 172.16.0.0 to 172.31.255.255.
    static bool LoopbackOrPrivate172(std::string_view host);

    const TourParams Params;
    const Path Folder;
    /// 0 when the console is off.
    const int AdminPort;
    TourLog Log;

    // The controller, set while it exists (the run's hooks clear it before it goes).

    ZqGameApp* App = nullptr;
    ZqGameApp& Game() const;
    ZqSession& Session() const;
    SessionScope& Login() const;
    LocalPlayer& Local() const;
    /// The features of the login and of the map entry.
    LoginFeatures& OfLogin() const;
    MapFeatures& OfMap() const;
    ZqLobby& Lobby() const;
    /// The play windows, made when the login has none yet.
    ZqWindows& Windows() const;
    /// Closes every play window; nothing before the windows exist.
    void CloseWindows();
    /// Closes the quest windows and the HUD's NPC dialog, where they exist; an error of either is ignored.
    void CloseDialogs();
    /// Takes away every message box that the HUD shows, as their OK would.
    void CloseMessageBoxes();
    /// The configured login host passes the tour's rule.
    bool HostIsLocal() const;

    double Now() const;

    // Lines.

    void Write(std::string_view text) { Log.Write(text); }
    void Info(std::string_view step, std::string_view detail) { Log.Info(step, detail); }
    bool Check(std::string_view name, bool ok, std::string_view detail = {}) { return Log.Check(name, ok, detail); }
    /// "TYPE: message" of the exception being handled.
    static std::string Describe(const std::exception_ptr& error);

    // Waits: each ends by its deadline.

    /// Ends in the first frame in which `seconds` have passed; at once for 0.
    Task<> Wait(double seconds);
    Task<> Frames(int count);
    /// Ends as soon as the condition holds (tried before the first frame) or `seconds` have passed; answers its
    /// last value, so false means the time ran out. `TourParams::DeadlineFirst` says which of the two is asked first.
    Task<bool> Until(std::function<bool()> condition, double seconds);
    /// The condition's value; false when it throws.
    static bool SafeBool(const std::function<bool()>& condition);
    /// Waits for the controller with its lobby; false when it did not come in time.
    Task<bool> AwaitApp();
    /// `AwaitApp`, then the local-host rule: false, after the console line "local stack only" and the quit with the
    /// tour's `NotLocalExit`, when the controller did not come or the login host is not local.
    Task<bool> AwaitLocalApp();
    /// The start of a feature tour: `AwaitLocalApp`, then its log `logFile` opened in the output folder, when there is
    /// one. The screen's size in pixels (0 without an engine), or none when the start has ended the tour.
    Task<std::optional<Vec2i>> AwaitLocalStart(std::string logFile);
    /// The start of a tour of plain lines: false after its failed check, its summary line and the quit, when the
    /// controller did not come (the check `check` fails) or the login host is not local (the quit with `notLocal`).
    Task<bool> AwaitPlainStart(std::string check, int notLocal);

    /// Runs one step so that an exception inside it never stops the tour; see `TourSteps`.
    Task<> Step(std::string name, std::function<Task<>()> body);
    /// Runs a tour's body so that whatever goes wrong outside its steps is the failed check `name`, never a pass.
    Task<> Guard(std::string name, std::function<Task<>()> body);
    /// What the beta tour's steps call at their start and end, when it sets them.
    std::function<void(const std::string&)> PhaseStarted;
    std::function<void()> PhaseEnded;

    /// A picture of the whole screen to "<prefix>_<name>.png", with the frames before and after that the tour wants.
    Task<> Shot(std::string name);
    Path ShotFile(std::string_view name) const;

    /// One console command, its line in the log, and its reply; "admin off" without a port, a controller or a
    /// local login host.
    std::vector<std::string> Admin(const std::string& command);
    /// The same without its line in the log.
    std::vector<std::string> QuietAdmin(const std::string& command);

    // Input.

    /// Switches off every real keyboard and pointer that is on, as long as the tour drives with its own, and adds
    /// the tour's named virtual devices.
    void DisableRealInput();
    /// Takes the named devices away, lets go of what the tour holds, and switches on again the devices that
    /// `DisableRealInput` switched off and that are still there.
    void RestoreInput();
    /// The real devices that the tour switched off, in the input system's order.
    const std::vector<int>& Disabled() const { return _disabled; }
    /// The centre of an element in screen pixels.
    static Vec2 Centre(const Element& element);
    /// A click on the element under the centre of `target`, through the UI's events, without moving a device; four
    /// frames. `hitName` hears what was hit: "nothing", its name, or its name with " (not the target: NAME)".
    Task<> ClickUi(ElementHandle target, bool right, std::function<void(const std::string&)> hitName = {});
    Task<> KeyDown(Key key);
    Task<> KeyUp(Key key);
    Task<> MouseTo(Vec2 at);
    Task<> MouseDown(Vec2 at);
    Task<> MouseUp(Vec2 at);
    Task<> Click(ElementHandle target);
    /// One whole mouse state: the pointer at `at`, the left and right buttons down exactly as asked; two frames.
    Task<> MouseAt(Vec2 at, bool left, bool right);
    /// Over the element with no button (four frames), the right button held five frames, then up; five frames after.
    Task<> RightClick(const Element& target);
    /// The key down for two frames and `TapHoldFrames` more; the caller goes on five frames after its release.
    Task<> Tap(Key key);
    Task<> Drag(Vec2 from, Vec2 to);
    const std::set<Key>& HeldKeys() const { return _held; }

    /// Writes the totals, gives the input back and quits with 1 when a check failed, else 0; answers the code.
    int Finish(std::string_view totalsPattern = "=== totals: {0} passed, {1} failed");
    /// The feature tours' end: the totals (`totalsPattern` with the passed and failed checks), then `afterTotals` (a
    /// tour's done file), the input given back, the logout (an exception of it ignored), `linger` seconds, and the quit
    /// with 1 when a check failed, else 0.
    Task<> LeaveAndQuit(double linger = 2, std::function<void()> afterTotals = {},
                        std::string totalsPattern = "=== totals: {0} passed, {1} failed");
    /// Quits the application with a code; the controller's quit unless a test sets another.
    std::function<void(int)> Quit;

private:
    InputSystem* Devices() const;
    /// Quits through `Quit` when set, else through the controller's.
    void QuitWith(int code);

    Clock _now;
    std::set<Key> _held;
    bool _mouseHeld = false;
    bool _rightHeld = false;
    bool _inputOff = false;
    std::vector<int> _disabled;
    /// The named virtual devices; 0 while there are none.
    int _keyboard = 0;
    int _mouse = 0;
    /// Tells the input system that a key went down or up, or that the pointer moved with the buttons as held now.
    void SendKey(InputSystem& input, Key key, bool down);
    void SendMouse(InputSystem& input, Vec2 at);
};

}  // namespace zq
