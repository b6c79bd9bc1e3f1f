/*
 * Runs a soak from the first log line to the exit. Run waits for the app, accepts only the local
 * host, records the player's settings and then follows the branch of the chosen mode, with Timed
 * as the loop for the modes bound by minutes. Steps go through Guarded, which logs what they throw
 * so that the run can go on. Quit closes the run: it has Totals restore the settings and write the
 * counters, then logs out and asks the app to quit.
 */
#include <algorithm>
#include <map>

#include <unistd.h>

#include "App/Core/ZqGameApp.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Play/OptionsLink.h"
#include "Base/Format.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Services/AppVersion.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Soak/ZqSoak.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Lobby/ZqLobby.h"
#include "View/Effects/ZqFx.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

using Page = ZqLobby::Page;

bool InWorld(const ZqGameApp* app) {
    const ZqSession* session = app ? app->Session() : nullptr;
    return session && session->State == SessionState::InWorld;
}

}  // namespace

Task<> ZqSoak::Run() {
    const bool engine = Engine::Exists();
    const Vec2i screen = engine ? Engine::Current().GetWindow().Size() : Vec2i(0);
    Write(Format("=== soak '{0}' mode {1} minutes {2} count {3}, build {4}, {5} ", Options.Tag, Options.Mode,
                 Options.Minutes, Options.Count, AppVersion(),
                 engine ? Engine::Current().GetGraphics().Device().Api : std::string("Null")) +
          Format("{0}, screen {1}x{2}, pid {3}",
                 engine ? Engine::Current().GetGraphics().Device().Name : std::string("no device"), screen.x, screen.y,
                 static_cast<int>(getpid())));
    // Tour needs the app before AwaitApp can wait for it. _app is assigned only once that wait
    // succeeds, and Quit and Totals test it before they touch the session, the world or the
    // settings.
    Tour.App = &_game;
    const bool found = co_await Tour.AwaitApp();
    if (!found) {
        Tour.App = nullptr;
        Write("FAIL no ZqGameApp");
        co_await Quit();
        co_return;
    }
    _app = &_game;
    WireMonitor();
    // The check stands before the first login, so no other host gets any of the soak's play. It
    // ends with exit code 3, which tells this refusal from the 0 of Quit.
    if (_app->App.Config.Host != TourAdmin::Host) {
        Write("FAIL local stack only (-zqHost 127.0.0.1)");
        if (_app->App.Quit) _app->App.Quit(3);
        co_return;
    }
    _name = _app->App.Config.CharName;
    _gfx0 = _app->PlayerOptions.Gfx.Clone();
    _lang0 = ZqLang::Code();
    _voice0 = VoiceEnabled();
    // Set after the three values above are taken, so Totals cannot put back settings that were not
    // recorded.
    _recorded = true;
    Tour.DisableRealInput();
    Monitor.Sample();

    const std::string& mode = Options.Mode;
    if (mode == "lobbyquit") {
        Phase = "lobby";
        // The result of the wait is not used: after 90 s without a login page the run still quits.
        co_await Until([this] { return Tour.Lobby().Current == Page::Login && Tour.Lobby().SceneReady(); }, 90);
        co_await Wait(3);
        co_await Quit();
        co_return;
    }
    // Taken before the login, so the time spent logging in counts too: 60 minutes end 3600 s from
    // here.
    const double endAt = Now() + double(Options.Minutes) * 60;
    // This mode is bound by Count and not by time. A login that fails uses up one of the rounds,
    // and the next round starts with Enter again.
    if (mode == "relog") {
        for (int i = 0; i < Options.Count; ++i) {
            co_await Guarded("login", [this] { return Enter(); });
            if (!InWorld(_app)) continue;
            co_await Wait(8);
            co_await Guarded("fight", [this] { return FightNearest(15); });
            co_await Guarded("logout", [this] { return Logout(); });
        }
        co_await Quit();
        co_return;
    }
    co_await Guarded("login", [this] { return Enter(); });
    if (mode == "quit") {
        co_await Wait(10);
    } else if (mode == "slope") {
        // Enter reports a failed login through its counters and the log, not by throwing, so the
        // state has to be asked for before the step starts.
        if (InWorld(_app)) co_await Guarded("slope", [this] { return SlopeQa(); });
    } else if (mode == "combat") {
        if (InWorld(_app)) co_await Guarded("combat melee", [this] { return CombatQa(); });
    } else {
        // Takes "play", "normal" and "idle", and also a mode that is not known, which then runs as
        // "play" does.
        co_await Timed(endAt);
    }
    co_await Quit();
}

// The end is tested only between rounds, so a cycle under way is finished and the run may last
// longer than asked.
Task<> ZqSoak::Timed(double endAt) {
    const std::string mode = Options.Mode;
    while (Now() < endAt) {
        // Logs in again after a relog step, a lost connection or a failed login. The extra 10 s
        // keep a server that refuses from being asked without pause.
        if (!InWorld(_app)) {
            co_await Guarded("login", [this] { return Enter(); });
            if (!InWorld(_app)) co_await Wait(10);
            continue;
        }
        if (mode == "idle") {
            Phase = "idle";
            co_await Wait(30);
            continue;
        }
        const int c0 = Cycles;
        const int c = ++Cycles;
        if (mode == "normal") {
            // Only the first cycle records the place. Later walks are centred on it, so the
            // character does not drift off over a long run.
            if (c0 == 0) _home = Tour.Local().Pos;
            co_await Guarded("fight", [this] { return FightNearest(45); });
            co_await Guarded("loot", [this] { return LootNear(); });
            co_await Guarded("walk", [this] { return Roam(_home, 200, 30); });
            if (c % 3 == 0) co_await Guarded("windows", [this] { return Windows(); });
            Phase = "idle";
            co_await Wait(10);
            Write(Format("CYCLE {0} done at {1:0} s: kills {2} loots {3}", c, Now(), Kills, Loots));
            continue;
        }
        // Set again in each cycle, since a portal or a new login may have brought another world
        // object. Zero leaves the world's own distance.
        if (Options.StreamDist > 0 && _app->World()) _app->World()->Map.StreamDistance = Options.StreamDist;
        co_await Guarded("fight", [this] { return FightNearest(45); });
        co_await Guarded("loot", [this] { return LootNear(); });
        co_await Guarded("windows", [this] { return Windows(); });
        // The names in the list decide both which extras run and in what order. "relog" only logs
        // out here; the login follows at the top of the next round.
        for (const std::string_view step : PlayExtras(c)) {
            if (step == "portal") co_await Guarded("portal", [this] { return PortalTrip(); });
            if (step == "presets") co_await Guarded("presets", [this] { return Presets(); });
            if (step == "language") co_await Guarded("language", [this] { return Languages(); });
            if (step == "voice") co_await Guarded("voice", [this] { return Voice(); });
            if (step == "resolution") co_await Guarded("resolution", [this] { return Resolution(); });
            if (step == "relog") co_await Guarded("relog", [this] { return Logout(); });
        }
        Write(
            Format("CYCLE {0} done at {1:0} s: kills {2} loots {3} portals {4} (failed {5}) relogs {6} (failed {7}) "
                   "enter failures {8}",
                   c, Now(), Kills, Loots, Portals, PortalFails, Relogs, RelogFails, EnterFails));
    }
}

// The body is held by value, so it lives in this coroutine's frame for as long as the step runs.
// The log names the Phase last set, which the step may have changed: an exception after Enter has
// clicked its way in is told as 'enter', not 'login'.
Task<> ZqSoak::Guarded(std::string phase, std::function<Task<>()> body) {
    Phase = std::move(phase);
    std::exception_ptr failure;
    try {
        co_await body();
    } catch (const Cancelled&) {
        // Cancellation must pass through; swallowed here, it would let the run go on with its next
        // step.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // The coroutine's frames carry no stack text; the place after the "@" stays empty.
    if (failure) Write(Format("STEP EXCEPTION in '{0}': {1} @ ", Phase, TourHarness::Describe(failure)));
}

// The totals come first because they read the login and the world, which the logout may take away.
Task<> ZqSoak::Quit() {
    Phase = "quit";
    // Whatever goes wrong on the way, the run ends here, and with 0.
    try {
        Totals();
    } catch (...) {
        Write(Format("STEP EXCEPTION in '{0}': {1} @ ", Phase, TourHarness::Describe(std::current_exception())));
    }
    Tour.RestoreInput();
    Write("quit (logout + Engine::Quit)");
    try {
        if (ZqSession* session = _app ? _app->Session() : nullptr) session->Logout();
    } catch (const std::exception&) {
    }
    if (_game.App.Quit) _game.App.Quit(0);
    co_return;
}

// Each setting is put back in a try of its own, so that one failure does not keep the others from
// being restored. Language and voice are touched only if they differ from the recorded values.
void ZqSoak::Totals() {
    if (_recorded && _app) {
        try {
            _app->PlayerOptions.ApplyGraphics(_gfx0.Clone());
        } catch (const std::exception&) {
        }
        try {
            if (_lang0 != ZqLang::Code()) ZqLangUi::Choose(_lang0);
        } catch (const std::exception&) {
        }
        try {
            if (VoiceEnabled() != _voice0) SetVoiceEnabled(_voice0);
        } catch (const std::exception&) {
        }
    }
    Monitor.Sample();
    std::string times = "-";
    // An empty list must not get this far: the average would divide by zero and the maximum of an
    // empty range is undefined. Times of 10 and 20 s give "avg 15.0 max 20.0 s".
    if (!EnterTimes.empty()) {
        float sum = 0;
        for (const float t : EnterTimes)
            sum += t;
        times = Format("avg {0:0.0} max {1:0.0} s", sum / float(EnterTimes.size()), std::ranges::max(EnterTimes));
    }
    Write(Format("--- totals: cycles {0} kills {1} loots {2} portals {3} (failed {4}) relogs {5} (failed {6}) ", Cycles,
                 Kills, Loots, Portals, PortalFails, Relogs, RelogFails) +
          Format("enter failures {0} enter times {1}", EnterFails, times));
    Write(Format("--- hitches >200 ms: {0} (>500 ms {1}), worst {2:0} ms in '{3}'", Monitor.Hitches, Monitor.Hitches500,
                 Monitor.Worst, Monitor.WorstAt));
    Write(Monitor.GraphicsVerdict());
    // World and login may both be absent at the end of a run; their counters then read 0.
    const ZqWorldView* world = _app ? _app->World() : nullptr;
    const int attacks = _app && _app->Login() ? _app->Login()->Combat.AttackResults : 0;
    Write(Format("--- combat visuals: blows {0} joined {1} missing {2}, cast clips {3} missing {4}, ",
                 world ? world->Blows.BlowsStarted : 0, world ? world->Blows.BlowsJoined : 0,
                 world ? world->Blows.BlowsMissing : 0, world ? world->Sequences.SfClipsStarted : 0,
                 world ? world->Sequences.SfClipsMissing : 0) +
          Format("magics {0} missing {1}, cut by a move: avatar {2} others {3} (hits lost {4}), attack results {5}",
                 ZqFx::Magics.load(), ZqFx::Missing.load(), ZqBlows::CutsAvatar, ZqBlows::CutsOthers, ZqBlows::CutsLost,
                 attacks));
    // Hitches are grouped by their text from the first quote mark on, in the order first seen.
    // Three entries ending in 'fight' become one line, "HITCHES 3 x 'fight'". An entry without a
    // quote mark falls into a group with empty text, as min keeps substr within the string.
    std::vector<std::pair<std::string, int>> groups;
    for (const std::string& entry : Monitor.HitchList) {
        const std::string quoted = entry.substr(std::min(entry.find('\''), entry.size()));
        auto found = std::ranges::find(groups, quoted, &std::pair<std::string, int>::first);
        if (found == groups.end()) found = groups.insert(groups.end(), {quoted, 0});
        ++found->second;
    }
    for (const auto& [quoted, count] : groups)
        Write(Format("HITCHES {0} x {1}", count, quoted));
    Log.WriteSummary();
}

}  // namespace zq
