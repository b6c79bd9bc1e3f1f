/*
 * Turns the command-line options into settings, then drives one timed run as a coroutine that
 * starts with the object and ends by calling the quit callback. `LogPathFromArgs` has to be called
 * before `Current`, which otherwise answers defaults. The run passes through its stages in a fixed
 * order, each polling application state once a frame under a time limit. A stage that runs out of
 * time usually still records a number and lets the next one start. Measurements gather in `R`,
 * which the frame counter and the field steps also fill, and are appended to the result file as
 * one line shortly before the exit.
 */
#include "Tours/Bench/ZqLoadBench.h"

#include <cmath>
#include <fstream>

#include <unistd.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Play/Autopilot.h"
#include "App/Play/TimedQuit.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Game/Navigation/ZqPortals.h"
#include "Game/Services/ZqProf.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Harness/TourHarness.h"
#include "UI/Lobby/ZqLobby.h"

namespace zq {
namespace {

// Holds the settings for the process in a function-local static, created on first use, so no
// initialisation order between source files matters. Empty until `LogPathFromArgs` has run.
std::optional<ZqLoadBench::Settings>& Stored() {
    static std::optional<ZqLoadBench::Settings> settings;
    return settings;
}

std::string StampNow() {
    const DateTime now = DateTime::Now();
    return Format("{0:0000}{1:00}{2:00}_{3:00}{4:00}{5:00}", now.Year, now.Month, now.Day, now.Hour, now.Minute,
                  now.Second);
}

/// Seconds since the Unix epoch at which this process started, from the kernel's books; none elsewhere.
std::optional<double> ProcessStartUnix() {
    // Reads the whole file at once, because the name may contain closing brackets of its own and
    // the search for the last one needs the full text.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field is the program name in brackets and may hold blanks: the fields are counted after it.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    // Skips the bracket and the blank behind it, so index 0 is field 3 of the line and index 19 is
    // field 22.
    const std::vector<std::string_view> fields = Split(std::string_view(text).substr(close + 2), " ");
    // Field 22 of the line, the start in clock ticks after the boot, is the 20th after the name.
    if (fields.size() < 20) return std::nullopt;
    const std::optional<int64_t> ticks = ParseInt64(fields[19]);
    std::ifstream boot("/proc/stat");
    std::string word;
    std::optional<int64_t> booted;
    // Reads word by word and stops at the first "btime"; the number behind it is the boot time in
    // Unix seconds. `booted` stays empty if the word or its number is not there.
    while (boot >> word) {
        if (word == "btime") {
            int64_t value = 0;
            if (boot >> value) booted = value;
            break;
        }
    }
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (!ticks || !booted || perSecond <= 0) return std::nullopt;
    // Boot time plus ticks turned into seconds: 12345 ticks at 100 per second put the start 123.45
    // s after the boot.
    return static_cast<double>(*booted) + static_cast<double>(*ticks) / static_cast<double>(perSecond);
}

}  // namespace

// Touches no stored state: the caller passes the stamp in, so the same arguments and stamp give
// the same settings.
ZqLoadBench::Settings ZqLoadBench::Read(std::span<const std::string> arguments, const std::string& stamp) {
    Settings settings;
    settings.Stamp = stamp;
    // Every occurrence with a value sets the folder: the last one wins.
    settings.Dir = TourHarness::LastArg(arguments, Option);
    settings.Strip = TourHarness::Flag(arguments, StripOption);
    settings.NoPortal = TourHarness::Flag(arguments, NoPortalOption);
    settings.Shop = TourHarness::Flag(arguments, ShopOption);
    settings.Fight = TourHarness::Flag(arguments, FightOption);
    settings.PortalTo = TourHarness::LastArg(arguments, PortalToOption);
    // A missing plant becomes an empty string, which differs from `ShutPlant` and so leaves the
    // shop step unchanged.
    settings.Plant = TourHarness::LastArg(arguments, PlantOption).value_or("");
    return settings;
}

std::optional<Path> ZqLoadBench::LogPathFromArgs(std::span<const std::string> arguments) {
    // The stamp is fixed by the first use; the options are those of the run that asks.
    Stored() = Read(arguments, Stored() ? Stored()->Stamp : StampNow());
    const Settings& settings = *Stored();
    // The settings are already stored at this point, so `Current` shows the new options even when
    // no path is answered.
    if (!settings.Dir || settings.Dir->empty()) return std::nullopt;
    try {
        // The folder has to exist before the log in it is opened. A failure here is answered like
        // a missing option: no path, and no exception reaches the caller.
        Files::CreateFolders(Path(*settings.Dir));
    } catch (const FileError&) {
        return std::nullopt;
    }
    return Path(*settings.Dir) / Format("run_{0}.log", settings.Stamp);
}

// The reference is to the stored object itself, so a later `LogPathFromArgs` changes what a holder
// of it sees. Copy the settings if they must stay fixed, as the bench does in its constructor.
const ZqLoadBench::Settings& ZqLoadBench::Current() {
    static const Settings none;
    return Stored() ? *Stored() : none;
}

// A linear search keeps the order of first setting, which is also the order in the JSON line.
// Setting "login_retries" to 1 and then to 2 leaves one entry with the value 2.
void ZqLoadBench::Results::Set(std::string_view name, double value) {
    for (auto& [key, kept] : _values) {
        if (key == name) {
            kept = value;
            return;
        }
    }
    _values.emplace_back(std::string(name), value);
}

std::optional<double> ZqLoadBench::Results::Get(std::string_view name) const {
    for (const auto& [key, value] : _values) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// Rounds to thousandths and trims the tail: 2.5 goes from "2.500" to "2.5", and 30 from "30.000"
// through "30." to "30".
std::string ZqLoadBench::Results::Number(double value) {
    std::string text = Format("{0:0.000}", std::round(value * 1000) / 1000);
    // Trimming needs the point as its stop; without this test the zeros of a whole number such as
    // "100" would be eaten.
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative value such as -0.0004 rounds to minus zero; its sign is dropped here.
    return text == "-0" ? "0" : text;
}

// Stamp and names go in without escaping, so they must not contain quotes or backslashes.
std::string ZqLoadBench::Results::Line(std::string_view stamp, bool legacy, bool strip) const {
    std::string line = Format(R"({"stamp":"{0}","legacy":{1},"strip":{2})", stamp, legacy ? "true" : "false",
                              strip ? "true" : "false");
    for (const auto& [name, value] : _values)
        line += Format(R"(,"{0}":{1})", name, Number(value));
    return line + "}";
}

// `ms` is the frame's length and `at` its offset in seconds from the start of the span. The
// comparisons are strict: a 120 ms frame counts in both `Over50` and `Over100`, one of exactly 50
// ms in neither, and of equally long frames the first keeps its place.
void ZqLoadBench::FrameStats::Add(double ms, double at) {
    ++Frames;
    if (ms > LongestMs) {
        LongestMs = ms;
        LongestAt = at;
    }
    Over50 += ms > 50 ? 1 : 0;
    Over100 += ms > 100 ? 1 : 0;
}

// Works on the ground plane and keeps the target's height. With the player at x = 10, the target
// at the origin and `within` 4, the offset is 10 long and is scaled by 2/10, so the aim is x = 2.
// A player already nearer than half the radius gets their own spot, not one farther out.
glm::vec3 ZqLoadBench::LegAim(glm::vec3 player, glm::vec3 to, float within) {
    glm::vec3 d = player - to;
    d.y = 0;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // Closer than one unit the target itself is the aim, which also keeps the division below away
    // from zero.
    if (length * length <= 1) return to;
    return to + d * (std::min(within / 2, length) / length);
}

// The login hold and the quit callback are set before the run is spawned, because a refused host
// reaches `Quit` without a single wait before it.
ZqLoadBench::ZqLoadBench(ZqGameApp& app, Settings settings) : _app(app), _settings(std::move(settings)) {
    _t0 = Now();
    // Held from the start: the automatic login waits on the select screen until the bench lets it go.
    _app.Pilot.HoldEnter = true;
    // The bench tries a failed login again, and ends the run itself when that fails too.
    _app.Automation.EndsItself = true;
    Quit = [this](int code) {
        // Looks the application's callback up at the time of the call, so one installed after the
        // bench was built is used too.
        if (_app.App.Quit) _app.App.Quit(code);
    };
    _tasks.Spawn(Run());
}

// Cancels the run before the members it refers to are destroyed.
ZqLoadBench::~ZqLoadBench() {
    _tasks.CancelAll();
}

void ZqLoadBench::Note(std::string_view text) {
    _app.App.Log.Info("bench", "{0}", text);
}

double ZqLoadBench::Now() const {
    // Times may be subtracted only when both come from this clock; the application's clock is just
    // the fallback without an engine.
    return Engine::Exists() ? Engine::Current().RealTime() : _app.App.Clock.Real;
}

bool ZqLoadBench::InWorld() const {
    const ZqSession* session = _app.Session();
    return session && session->State == SessionState::InWorld;
}

bool ZqLoadBench::Visible() const {
    return InWorld() && _app.MapReady() && !_app.Gate.Visible();
}

void ZqLoadBench::Capture(const std::string& name) {
    // Does nothing when no screenshot function is installed, so callers need no check of their
    // own.
    if (_app.App.Screenshot) _app.App.Screenshot(Path(_settings.Dir.value_or("")) / name);
}

// Counts only the frames it waits for itself, while the span is measured from `from`. If `from`
// already lies 12 s back and `seconds` is 30, 18 s of frames are counted; if the span is over, all
// four values are set to 0.
Task<> ZqLoadBench::Frames(double from, double seconds, std::string key) {
    FrameStats stats;
    while (Now() - from < seconds) {
        co_await NextFrame();
        // Uses the unscaled frame time, so a changed game speed does not alter the figures.
        const double ms = Engine::Exists() ? Engine::Current().Time().UnscaledDelta * 1000.0 : 0.0;
        stats.Add(ms, Now() - from);
    }
    R.Set(key + "_longest_ms", stats.LongestMs);
    R.Set(key + "_over50", stats.Over50);
    R.Set(key + "_over100", stats.Over100);
    R.Set(key + "_frames", stats.Frames);
    Note(Format("{0}: longest frame {1:0} ms at +{2:0.0} s, {3} frames > 50 ms, {4} > 100 ms, {5} frames", key,
                stats.LongestMs, stats.LongestAt, stats.Over50, stats.Over100, stats.Frames));
}

// Appends, so runs sharing a folder gather in one file, a line each. A failed write is only noted,
// and the caller still goes on to its exit.
void ZqLoadBench::Write() {
    const Path file = Path(_settings.Dir.value_or("")) / ResultFile;
    try {
        File out(file, File::Mode::Append);
        out.Write(R.Line(_settings.Stamp, _app.Gate.Legacy, _settings.Strip) + "\n");
    } catch (const FileError& error) {
        Note(Format("result line: {0}", error.what()));
    }
}

Task<> ZqLoadBench::Run() {
    ZqGameConfig& config = _app.App.Config;
    // Checked before anything is measured or the entry is released. A refusal closes the session,
    // writes no result line and ends with code 4.
    if (!TourHarness::Loopback(config.Host)) {
        Note(Format("refused: host {0} is not the local stack (pass -zqHost 127.0.0.1)", config.Host));
        if (ZqSession* session = _app.Session()) session->Close("bench: not the local stack");
        Quit(NotLocalExit);
        co_return;
    }

    // The lobby.
    double lastShot = -1;
    // After 600 s the run goes on regardless, so a value of about 600 in "start_to_login_s" means
    // the lobby never became ready.
    while (Now() - _t0 < 600) {
        const ZqLobby* lobby = _app.Lobby.Lobby();
        if (lobby && lobby->SceneReady() && !_app.Gate.Visible()) break;
        // A negative `lastShot` means no picture yet, so the first is taken at once and the others
        // at least half a second apart. The file name carries the milliseconds: 1.25 s gives
        // 01250.
        if (_settings.Strip && (lastShot < 0 || Now() - lastShot >= 0.5)) {
            Capture(Format("start_{0}_{1:00000}.png", _settings.Stamp, static_cast<int64_t>((Now() - _t0) * 1000)));
            lastShot = Now();
        }
        co_await NextFrame();
    }
    R.Set("start_to_login_s", Now() - _t0);
    const std::optional<double> started = ProcessStartUnix();
    // Without the kernel's books the engine's real time, which starts with the process, stands in.
    R.Set("process_to_login_s", started ? static_cast<double>(UnixNowMs()) / 1000.0 - *started : Now());
    // The controller notes the login on its own clock: taken over as an age.
    const SessionScope* login = _app.Login();
    // Only the age crosses between the clocks: if the controller's clock reads 50, the login was
    // noted at 47 and `Now()` is 52, then `loginStart` becomes 49.
    double loginStart = Now();
    if (login && login->LoginStartedAt > 0) loginStart -= _app.App.Clock.Real - login->LoginStartedAt;

    // The select screen, with up to three logins.
    const auto models = [this] {
        const ZqLobby* lobby = _app.Lobby.Lobby();
        const ZqSession* session = _app.Session();
        int shown = 0;
        // Without a lobby or a session the loop does not run and the count is 0. Both are looked
        // up on each call, so no pointer is kept across frames.
        for (int slot = 0; lobby && session && slot < SessionData::SlotCount; ++slot) {
            if (session->Characters[size_t(slot)] && lobby->SlotModel(slot)) ++shown;
        }
        return shown;
    };
    const auto characters = [this] {
        const ZqSession* session = _app.Session();
        int count = 0;
        for (int slot = 0; session && slot < SessionData::SlotCount; ++slot)
            count += session->Characters[size_t(slot)] ? 1 : 0;
        return count;
    };
    const auto selectReady = [&] {
        const ZqSession* session = _app.Session();
        const ZqLobby* lobby = _app.Lobby.Lobby();
        if (!session || !lobby) return false;
        // A failed session counts as ready, so the wait ends at once and the loop below can deal
        // with the failure.
        if (session->State == SessionState::Failed) return true;
        // Every character must have its lobby model; an account without characters passes with 0
        // against 0.
        return session->State == SessionState::CharSelect && lobby->Current == ZqLobby::Page::Select &&
               lobby->TrackDone() && models() >= characters() && !_app.Gate.Visible();
    };
    // Leaves the loop on success and also when 300 s pass without a failure. Three failures end
    // the run: attempts 0 and 1 are followed by a new login, attempt 2 by the result line and code
    // 5.
    for (int attempt = 0;; ++attempt) {
        co_await Until(selectReady, 300);
        const ZqSession* session = _app.Session();
        if (!session || session->State != SessionState::Failed) break;
        Note(Format("login failed ({0}), attempt {1}", session->Error, attempt + 1));
        R.Set("login_retries", attempt + 1);
        if (attempt == 2) {
            Write();
            Quit(LoginFailedExit);
            co_return;
        }
        co_await Wait(3);
        config.Auto = true;
        _app.Lobby.BeginLogin();
        // Restarts the measure, so "login_to_select_s" covers the last attempt alone.
        loginStart = Now();
    }
    R.Set("login_to_select_s", Now() - loginStart);
    Note(Format("character select ready {0:0.00} s after the login (lobby models {1})", Now() - loginStart, models()));
    co_await Wait(1);

    // The world entry.
    const double te = Now();
    // Releases the automatic entry; `te` is taken just before, so the entry is timed from here.
    _app.Pilot.HoldEnter = false;
    std::optional<double> visible;
    std::optional<double> complete;
    int shot = 0;
    lastShot = -1;
    while (Now() - te < 300) {
        // At most four pictures a second, until the map has been visible for 3 s.
        if (_settings.Strip && (!visible || Now() - *visible < 3) && (lastShot < 0 || Now() - lastShot >= 0.25)) {
            Capture(Format("strip_{0}_{1:00}_{2:00000}.png", _settings.Stamp, shot++,
                           static_cast<int64_t>((Now() - te) * 1000)));
            lastShot = Now();
        }
        if (InWorld() && _app.MapReady()) {
            // Both moments are kept from their first occurrence. They are tested separately, so
            // completion may come before the loading screen goes.
            if (!visible && !_app.Gate.Visible()) visible = Now();
            if (!complete && _app.Gate.WorldComplete) complete = Now();
        }
        // With a strip the loop stays until the pictures after the map's appearance are taken.
        if (visible && complete && (!_settings.Strip || Now() - *visible >= 3)) break;
        // A visible map that does not complete within 60 s is given up, and its completion is
        // reported as -1.
        if (visible && Now() - *visible >= 60) break;
        const ZqSession* session = _app.Session();
        if (session && session->HasEnded()) {
            Note(Format("session {0}: {1}", session->State, session->Error));
            break;
        }
        co_await NextFrame();
    }
    // -1 marks a moment that was not reached, distinct from a real time of 0.
    R.Set("enter_to_visible_s", visible ? *visible - te : -1);
    R.Set("enter_to_complete_s", complete ? *complete - te : -1);
    Note(Format("ENTER -> visible {0:0.00} s, complete {1:0.00} s; gate: {2}", visible ? *visible - te : -1.0,
                complete ? *complete - te : -1.0, _app.Gate.LoadingReport));
    co_await Frames(visible.value_or(Now()), 30, "first30");

    if (_settings.Shop && InWorld()) co_await ShopStep();
    if (!_settings.NoPortal && InWorld()) {
        const int home = _app.Session()->Base.MapIndex;
        const std::optional<std::string> wanted = _settings.PortalTo;
        co_await Portal(
            [home, wanted](const ZqPortal& portal) {
                // Drops portals without a target map and those leading back to this one. With a
                // wanted code the target's table entry must exist and match it, ignoring case;
                // otherwise any other map will do.
                if (portal.LinkMapIndex < 0 || portal.LinkMapIndex == home) return false;
                if (!wanted) return true;
                const MapEntry* map = ZqTables::Map(portal.LinkMapIndex);
                return map && EqualsIgnoreCase(map->code, *wanted);
            },
            "portal_out");
        // `Portal` returns nothing, so the map index tells whether the trip was made. Without it
        // there is no fight and no way back.
        if (InWorld() && _app.Session()->Base.MapIndex != home) {
            co_await Frames(Now(), 10, "portal_out_10s");
            if (_settings.Fight) co_await FightStep();
            co_await Portal([home](const ZqPortal& portal) { return portal.LinkMapIndex == home; }, "portal_back");
        }
    }

    R.Set("gc_collections", 0);
    Note("profile totals: " + ZqProf::Totals(25));
    // Written before the logout, so a session that is slow to close cannot cost the results.
    Write();
    Note("logout + quit");
    if (ZqSession* session = _app.Session()) session->Logout();
    // Waits at most 10 s for the session to close, then quits with 0 either way.
    co_await Until(
        [this] {
            const ZqSession* session = _app.Session();
            return !session || session->State == SessionState::Closed;
        },
        10);
    Quit(0);
}

}  // namespace zq
