#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "App/Play/KeyCheckRun.h"
#include "Base/Task.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Input/Keys.h"
#include "Protocol/ZqOp.h"
#include "Tours/Harness/TourHarness.h"

namespace zq {

class Element;
class ZqConnection;
class ZqGameApp;
class ZqHud;
class ZqWindows;

/// The keyboard-shortcut check: with a character in the world, it presses the keys that the default key maps bind
/// to windows, modes, quick slots, link pages, Esc and the chat line on a virtual keyboard, clicks buttons of the
/// hot-key bar with a virtual mouse, and checks after each stroke that the window, mode, slot or page followed. Its
/// lines go to the net log as they come and to "keycheck.log" in its folder at the end. Started by the controller's
/// key-check run, which logs out and quits after it. Main thread only, apart from the zone connection's hook.
class ZqKeyCheck {
public:
    /// The test server's console on this machine: this port unless the companion option names another, so that
    /// several servers of a run can each have one of their own.
    static constexpr int ConsolePort = 28792;
    static constexpr std::string_view AdminOption = "-zqKeyCheckAdmin";
    /// A fault planted on purpose, to show that the display check catches it: "outside" leaves one HUD window where
    /// the large window had it after the change to the small one, as a layout that missed the change would.
    static constexpr std::string_view PlantOption = "-zqKeyCheckPlant";
    static constexpr std::string_view OutsidePlant = "outside";
    static constexpr int ConsoleReadMs = 4000;
    static constexpr std::string_view LogFile = "keycheck.log";
    static constexpr std::string_view LogTag = "keycheck";

    ZqKeyCheck(ZqGameApp& app, std::string folder);
    ~ZqKeyCheck();
    ZqKeyCheck(const ZqKeyCheck&) = delete;
    ZqKeyCheck& operator=(const ZqKeyCheck&) = delete;

    /// The whole check. A step that throws is a failed check of its own, and the check still ends in order.
    Task<> Run();

    /// A check line: "PASS" or "FAIL", the name, and " - " with the detail when there is one.
    /// The console's port: the value after the last companion option when it is a port, else `ConsolePort`.
    static int ConsolePortOf(std::span<const std::string> arguments);
    static std::string CheckLine(std::string_view name, bool ok, std::string_view detail);
    /// "True" or "False".
    static std::string_view Bool(bool value) { return value ? "True" : "False"; }
    /// What one console exchange reads as: the reply's lines joined with " | ", or "admin: " and what went wrong
    /// (the lines read before it dropped).
    static std::string AdminText(const std::vector<std::string>& reply);
    /// At most three ancestors' names, farthest first, then the element's own, joined with "/".
    static std::string Path(const Element& element);
    /// A missing or inactive rectangle counts as on the screen; otherwise its corners may stand one pixel out.
    static bool OnScreen(const Element* rect, Vec2 screen);
    /// The names of the HUD root's direct children that stand outside the screen, leaving out inactive ones, the
    /// damage numbers and the held-item cursor.
    /// The window that the display block applies: smaller than the HUD's 1024-wide layout.
    static constexpr Vec2 SmallWindow{960, 600};
    static std::vector<std::string> OutsideScreen(const Element& root, Vec2 screen);

    void Log(std::string_view text);
    bool Check(std::string_view name, bool ok, std::string_view detail = {});
    /// One console exchange; "admin: " and the reason when it cannot be had.
    std::string Admin(const std::string& command);

    const std::string Folder;
    std::vector<std::string> Lines;
    int32_t Passed = 0;
    int32_t Failed = 0;
    int AdminPort = ConsolePort;
    std::string Plant;
    /// The keys held on the virtual keyboard, for the whole process.
    static inline std::set<Key> Down;

private:
    using State = std::function<bool()>;

    // Devices and frames.
    void AddVirtualDevices();
    void RemoveVirtualDevices();
    void SendKeys();
    Task<> Frames(int count) { return _tour.Frames(count); }
    Task<> Wait(double seconds) { return _tour.Wait(seconds); }
    Task<> Press(Key key, std::vector<Key> mods = {});
    Task<> MoveMouse(Vec2 at);
    Task<> Click(Vec2 at);
    std::string TopHit(Vec2 at) const;
    Task<> Shot(std::string name);
    Vec2 Screen() const;
    Vec2 ScreenCentre() const { return Screen() / 2.0f; }

    // What the checks read; a part that is missing reads as false.
    ZqHud& Hud() const;
    ZqWindows* W() const;
    bool Open(int kind) const;
    bool InfoOpen() const;
    bool MacroOpen() const;
    bool OptionsOpen() const;
    static bool Read(const State& state) { return TourHarness::SafeBool(state); }
    bool KeyLogHas(std::string_view note) const;
    std::string LastKeyAction() const;

    // The three shapes of checks.
    Task<> Toggle(std::string name, Key key, State state, std::string shot);
    Task<> Flip(std::string name, Key key, State state, std::vector<Key> mods = {});
    Task<> ClickButton(std::string id, State state, std::string name);

    // The blocks of the main sequence.
    Task<> Sequence();
    Task<> WindowToggles(size_t from, size_t to);
    Task<> ModeFlips();
    Task<> KeyboardMode();
    Task<> EscOrder();
    Task<> ChatFocus();
    /// Answers false when the link pages are to be skipped as well.
    Task<bool> QuickSlot();
    Task<> LinkPages();
    Task<> BarButtons();
    Task<> GameMenu();
    Task<> CharInfoCheck();
    Task<> DisplayChecks();
    void Finish();

    void Hook();
    void Unhook();
    std::vector<ZqOp> TakeSent();

    ZqGameApp& _app;
    TourHarness _tour;
    std::mutex _sentLock;
    std::vector<ZqOp> _sent;
    /// The connection whose queued-message hook is ours.
    ZqConnection* _hooked = nullptr;
    /// What the virtual keyboard holds now, so that a state event changes only the keys that differ.
    std::set<Key> _sentDown;
    bool _mouseDown = false;
    bool _devicesAdded = false;
    bool _throttleWas = true;
    bool _finished = false;
};

/// The body that the controller's key-check run calls: the check in a folder, asking the console on a port, and its
/// totals.
Task<KeyCheckTotals> RunKeyCheck(ZqGameApp* app, std::string folder, int adminPort = ZqKeyCheck::ConsolePort);

}  // namespace zq
