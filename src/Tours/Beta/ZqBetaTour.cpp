/*
 * Drives the whole beta tour as one coroutine, Run, started by the constructor: login screens,
 * character, walking, shop, trunk, fights, travel and options, then Finish with a report and an
 * exit code. The tour harness runs each step and tells the phase tracker when it starts and ends,
 * so the times passed to Frame are booked under the running step. Steps read the game's state
 * through the harness and share the helpers at the end for walking, finding entities and counting
 * items. Texts left in Latin letters gather across the screens and are totalled in the report.
 */
#include "Tours/Beta/ZqBetaTour.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>

#include <glm/geometric.hpp>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PlayWindows.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Play/OptionsLink.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Canvas/Canvas.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Graphic.h"
#include "Engine/Core/Engine.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Services/AppVersion.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Files.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Options/ZqOptions.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Map/Graphics/GraphicsOptions.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

using Page = ZqLobby::Page;

// Turns the tour's options into harness settings. The tag goes into both the log lines and the
// picture names, so tag "a" gives pictures starting with "beta_a", and runs with different tags
// can be told apart in the appended log.
TourParams BetaParams(const ZqBetaTour::Options& options) {
    return {
        .MainOption = std::string(ZqBetaTour::Option),
        .AdminOption = "-zqBetaAdmin",
        .Name = "ZQ beta tour",
        .LogFile = "beta_tour.log",
        .AppendLog = true,
        .Lines = {.Lines = TourLines::Beta, .Tag = options.Tag, .ConsolePrefix = "[zq beta] ", .AdminReplyLines = -1},
        .Steps = TourSteps::Beta,
        .ShotPrefix = "beta_" + options.Tag,
        .ShotFramesBefore = 0,
        .ShotFramesAfter = 1,
        .ShotLine = ShotNote::Path,
        .AppWaitSeconds = 120,
        .CaptureConsole = true};
}

// Indexed by the enum's numeric value, so the order has to follow the enum. PageName and
// PresetName print the bare number for a value past the end of their table.
constexpr std::string_view PageNames[] = {"None",   "Login", "Worlds",    "Connecting", "Menu",    "Credits",
                                          "Select", "Race",  "Attribute", "Create",     "Entering"};
constexpr std::string_view PresetNames[] = {"Low", "Medium", "High", "Ultra", "Custom"};
constexpr std::string_view IntegrityNames[] = {"NotStarted", "Checking", "Ok", "Failed", "NoManifest"};

/// When the program's file was last written: the build the log's header names.
std::string BuildTime() {
    std::error_code error;
    // The link leads to the running executable on Linux. If it cannot be read, or the file cannot
    // be examined, the header says "unknown" and the tour goes on.
    const Path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::optional<Files::Info> info = error ? std::nullopt : Files::Stat(program);
    return info ? Format("{0:yyyy-MM-dd HH:mm}", DateTime::Local(info->ModifiedUnixNs / 1'000'000)) : "unknown";
}

}  // namespace

// The three slow-frame counters overlap: a frame of 120 ms adds to Over50 and to Over100. The
// limits are exclusive, so a frame of exactly 50 ms adds to none.
void FrameStats::Add(double ms) {
    ++N;
    Sum += ms;
    Max = std::max(Max, static_cast<float>(ms));
    Over50 += ms > 50;
    Over100 += ms > 100;
    Over250 += ms > 250;
}

// Phases nest: the current name is put on the stack and comes back with the matching Leave. A
// phase entered again keeps its first place in the report, and its frames go on adding to the same
// figures.
void BetaPhases::Enter(const std::string& name) {
    _stack.push_back(_name);
    _name = name;
    if (std::ranges::find(_order, name) == _order.end()) _order.push_back(name);
}

// A Leave without a matching Enter changes nothing.
void BetaPhases::Leave() {
    if (_stack.empty()) return;
    _name = _stack.back();
    _stack.pop_back();
}

// The frame counts for the innermost phase only, not for those around it. Names that receive
// frames are also noted in order, since the name in force before the first Enter is not in _order.
void BetaPhases::Frame(double ms) {
    auto [place, fresh] = _frames.try_emplace(_name);
    if (fresh) _created.push_back(_name);
    place->second.Add(ms);
}

// Lists the entered phases first, in the order they began, then those that only received frames.
// Phases without frames are left out, which also keeps the average from dividing by zero.
std::vector<std::string> BetaPhases::FrameLines() const {
    std::vector<std::string> names = _order;
    for (const std::string& name : _created) {
        if (std::ranges::find(names, name) == names.end()) names.push_back(name);
    }
    std::vector<std::string> lines;
    for (const std::string& name : names) {
        const auto found = _frames.find(name);
        if (found == _frames.end() || found->second.N <= 0) continue;
        const FrameStats& f = found->second;
        lines.push_back(Format("FRAME {0}: avg {1:0.0} max {2:0} / {3} {4} {5} / {6}", name, f.Sum / f.N, f.Max,
                               f.Over50, f.Over100, f.Over250, f.N));
    }
    return lines;
}

ZqBetaTour::Options ZqBetaTour::Read(std::span<const std::string> arguments) {
    Options o;
    const auto text = [&](std::string_view name, std::string& into) {
        // An absent argument leaves the default from Options in place.
        if (const std::optional<std::string> value = TourHarness::Arg(arguments, name)) into = *value;
    };
    text("-zqBetaTag", o.Tag);
    text("-zqBetaName", o.Name);
    text("-zqBetaMixed", o.Mixed);
    text("-zqBetaPeer", o.Peer);
    text("-zqBetaPhase", o.Phase);
    o.RaceSex = static_cast<uint8_t>(TourHarness::Number(TourHarness::Arg(arguments, "-zqBetaRace"), 0, 0, 4));
    o.AdminPort = TourHarness::Number(TourHarness::Arg(arguments, "-zqBetaAdmin"), 0, 1, 65535);
    return o;
}

std::string ZqBetaTour::PageName(ZqLobby::Page page) {
    const auto at = static_cast<size_t>(page);
    return at < std::size(PageNames) ? std::string(PageNames[at]) : Format("{0}", at);
}

std::string ZqBetaTour::PresetName(GraphicsPreset preset) {
    const auto at = static_cast<size_t>(preset);
    return at < std::size(PresetNames) ? std::string(PresetNames[at]) : Format("{0}", at);
}

std::vector<std::string> ZqBetaTour::ErrLines(const TourLog::Captured& captured) {
    // (count, order of first sight, key): sorted, the highest count first and the earliest of equal counts.
    std::vector<std::tuple<int, size_t, std::string>> keys;
    // Counts are negated so that a plain ascending sort puts the highest first: counts 2, 5, 5
    // become -2, -5, -5, and the two fives lead in the order they were seen. At most 30 lines are
    // returned, with the sign turned back.
    for (size_t seen = 0; seen < captured.Order.size(); ++seen) {
        const auto found = captured.ByLine.find(captured.Order[seen]);
        if (found != captured.ByLine.end()) keys.emplace_back(-found->second, seen, found->first);
    }
    std::ranges::sort(keys);
    std::vector<std::string> lines;
    for (size_t i = 0; i < keys.size() && i < 30; ++i)
        lines.push_back(Format("ERR  x{0} {1}", -std::get<0>(keys[i]), std::get<2>(keys[i])));
    return lines;
}

// Every map other than 0 and 1 gets the last point.
glm::vec3 ZqBetaTour::FieldOf(int map) {
    if (map == 0) return {-4440, 395, 5260};
    if (map == 1) return {7390, -124, 2850};
    return {-4450, 955, -5450};
}

// Keeps everything after the first "ping ": "x ping 17" gives "pong 17". Text without it gives an
// empty string.
std::string ZqBetaTour::PongOf(std::string_view ping) {
    const size_t at = ping.find("ping ");
    return at == std::string_view::npos ? std::string() : "pong " + std::string(ping.substr(at + 5));
}

// Returns the text, cut to 60 units, if it looks untranslated, and an empty string otherwise.
// Blank text, text with any Cyrillic letter, text without a longer Latin word, and known names all
// count as not worth reporting.
std::string ZqBetaTour::LatinOnly(std::string_view text, std::string_view name, std::string_view peer) {
    const std::string trimmed(Trim(text));
    if (trimmed.empty()) return {};
    // Cyrillic letters are two bytes from 0xD0 0x80 (U+0400) to 0xD3 0xBF (U+04FF).
    for (size_t i = 0; i + 1 < trimmed.size(); ++i) {
        // A byte in this range can only start a character in valid UTF-8, never continue one, so
        // other scripts do not match by chance. For the same reason the last byte needs no test.
        const auto lead = static_cast<unsigned char>(trimmed[i]);
        if (lead >= 0xD0 && lead <= 0xD3) return {};
    }
    // Looks for the longest unbroken run of Latin letters. Short labels are let through: "HP 12"
    // has a run of 2 and is ignored, while "Menu" has 4 and is reported.
    size_t run = 0, longest = 0;
    for (const char c : trimmed) {
        run = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    if (longest <= 3) return {};
    if (trimmed == name || (!peer.empty() && trimmed == peer) || trimmed.starts_with("Qa") ||
        trimmed.starts_with("mvbot") || trimmed.find("ZQ QUILM") != std::string::npos ||
        trimmed.find("ZQ Vantor!") != std::string::npos)
        return {};
    return std::string(CutUtf16(trimmed, 60));
}

// BetaParams reads Opt, so Opt must be declared ahead of Tour in the class, as members are
// initialised in declaration order. The phase hooks are set before Run is spawned, so the first
// step cannot start unrecorded.
ZqBetaTour::ZqBetaTour(ZqGameApp& app, std::span<const std::string> arguments)
    : Opt(Read(arguments)), Tour(BetaParams(Opt), arguments), _app(app) {
    Tour.PhaseStarted = [this](const std::string& name) { _phases.Enter(name); };
    Tour.PhaseEnded = [this] { _phases.Leave(); };
    _tasks.Spawn(Run());
}

// The tasks go first: they use this object and the harness, and must not resume once its members
// are being destroyed.
ZqBetaTour::~ZqBetaTour() {
    _tasks.CancelAll();
    Tour.App = nullptr;
}

// The first call only stores the time, as there is no earlier frame to measure from. Times come in
// seconds and are booked in milliseconds: 10.000 then 10.016 gives 16.
void ZqBetaTour::Frame(double realNow) {
    if (_lastFrame >= 0) _phases.Frame((realNow - _lastFrame) * 1000);
    _lastFrame = realNow;
}

// The order of the steps matters: later ones need the character in the world and build on what
// earlier ones left. After the two start checks, each way out goes through Finish, which writes
// the report and asks the program to quit.
Task<> ZqBetaTour::Run() {
    const Vec2i screen = Engine::Exists() ? Engine::Current().GetWindow().Size() : Vec2i(0);
    Tour.Write(Format("=== beta tour '{0}' race {1} name '{2}' phase {3}, build {4} ({5}), screen {6}x{7}", Opt.Tag,
                      Opt.RaceSex, Opt.Name, Opt.Phase, AppVersion(), BuildTime(), screen.x, screen.y));
    Tour.App = &_app;
    if (!co_await Tour.AwaitApp()) {
        // Without a controller nothing can be played: the tour says so and stops, and the client stays open for
        // whoever runs it to look at (a runner's own deadline ends an unattended run).
        Tour.Check("start: app", false, "no ZqGameApp");
        co_return;
    }
    if (!Tour.HostIsLocal()) {
        Tour.Check("start: local stack only", false, Format("host {0} (pass -zqHost 127.0.0.1)", _app.App.Config.Host));
        if (_app.App.Quit) _app.App.Quit(NotLocalExit);
        co_return;
    }
    // Finish gives the input back. The two exits above come before this line, so they have nothing
    // to restore.
    Tour.DisableRealInput();
    // These two phases belong to separate runs: one stores settings and quits, and the next start
    // checks that they were kept. Neither logs in.
    if (Opt.Phase == "prefs_set" || Opt.Phase == "prefs_check") {
        const bool set = Opt.Phase == "prefs_set";
        co_await Tour.Step("prefs", [this, set] { return Prefs(set); });
        co_await Finish();
        co_return;
    }
    // Each step closes the dialogs and message boxes it left open (a quest window, "Sale complete"), so that the
    // next step's pictures show what that step opened.
    const auto step = [this](std::string name, Task<> (ZqBetaTour::*body)()) {
        // The inner lambda is a coroutine and reads its captures through the closure object after
        // each suspension, so the closure has to live until the task ends. The closing calls come
        // after the body and are not reached if it throws.
        return Tour.Step(std::move(name), [this, body]() -> Task<> {
            co_await (this->*body)();
            Tour.CloseDialogs();
            Tour.CloseMessageBoxes();
        });
    };
    co_await step("1 start", &ZqBetaTour::StartScreens);
    co_await step("2 login + character", &ZqBetaTour::LoginCreate);
    // The steps below all need a character in the world; without one the tour records a failure
    // and goes straight to the report.
    if (!TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::InWorld; })) {
        Tour.Check("2 in world", false, "state " + SessionText());
        co_await Finish();
        co_return;
    }
    co_await step("3a HQ walk + season", &ZqBetaTour::HqWalk);
    co_await step("3b shop", &ZqBetaTour::Shop);
    co_await step("3c trunk", &ZqBetaTour::Trunk);
    co_await step("3d item use", &ZqBetaTour::ItemUse);
    co_await step("4a fight", &ZqBetaTour::Fight);
    co_await step("4b loot", &ZqBetaTour::Loot);
    co_await step("4c exp + level", &ZqBetaTour::ExpLevel);
    co_await step("4d skills + forces", &ZqBetaTour::Skills);
    co_await step("4e hovering monster", &ZqBetaTour::Hover);
    co_await step("5 death + revive", &ZqBetaTour::DeathRevive);
    co_await step("6a portal", &ZqBetaTour::PortalTrip);
    co_await step("6b social", &ZqBetaTour::Social);
    co_await step("7a options", &ZqBetaTour::OptionsStep);
    co_await step("7b relog", &ZqBetaTour::Relog);
    co_await Finish();
}

Task<> ZqBetaTour::StartScreens() {
    const bool shown =
        co_await Tour.Until([this] { return Tour.Lobby().Current == Page::Login && Tour.Lobby().SceneReady(); }, 90);
    Tour.Check("1 login screen shown", shown, "page " + LobbyPage());
    ZqIntegrity& integrity = _app.App.Integrity;
    // Ends on any result, not just a good one. The check below then decides by WorldAllowed and
    // uses the state only for its text; the remainder by 5 keeps the index inside the name table.
    co_await Tour.Until([&integrity] { return integrity.State() != ZqIntegrity::Status::Checking; }, 120);
    const ZqIntegrity::Result found = integrity.Published();
    Tour.Check("1 integrity check", integrity.WorldAllowed(),
               Format("state {0}, files {1}, problem {2}", IntegrityNames[static_cast<size_t>(integrity.State()) % 5],
                      found.FilesChecked, found.Problem.value_or("-")));
    Tour.Info("1 language", Format("{0} (offered: {1})", ZqLang::Code(), Join(ZqLang::Codes(), ",")));
    co_await Tour.Wait(2);
    co_await Tour.Shot("01_login");
    ScanTexts("login");
}

// The set branch writes three values and the check branch expects the same three after a restart,
// so a value changed in one must be changed in the other.
Task<> ZqBetaTour::Prefs(bool set) {
    co_await Tour.Until([this] { return Tour.Lobby().Current == Page::Login && Tour.Lobby().SceneReady(); }, 90);
    co_await Tour.Wait(1);
    OptionsLink& options = _app.PlayerOptions;
    if (set) {
        options.ApplyGraphics(GraphicsOptions::For(GraphicsPreset::Low));
        ZqLangUi::Choose("uk");
        ZqOptions::Set("viewRange", 2);
        ZqOptions::Save();
        co_await Tour.Wait(1);
        // Read back from storage, so the check covers what was saved and not just what was applied
        // in memory.
        const GraphicsOptions saved = ZqGraphics::LoadSaved();
        Tour.Check("prefs set", saved.preset == GraphicsPreset::Low && ZqLang::Code() == "uk",
                   Format("preset {0}, lang {1}, view range {2}", PresetName(saved.preset), ZqLang::Code(),
                          ZqOptions::V.viewRange));
        co_await Tour.Shot("prefs_set");
        co_return;
    }
    Tour.Check("prefs: graphics preset kept after a restart", options.Gfx.preset == GraphicsPreset::Low,
               "preset " + PresetName(options.Gfx.preset));
    Tour.Check("prefs: language kept after a restart", ZqLang::Code() == "uk", "lang " + ZqLang::Code());
    Tour.Check("prefs: options value kept after a restart", ZqOptions::V.viewRange == 2,
               Format("view range {0}", ZqOptions::V.viewRange));
    co_await Tour.Shot("prefs_check");
}

// Writes the report before touching the session, so a logout that fails or takes long cannot cost
// the results.
Task<> ZqBetaTour::Finish() {
    Tour.Write("--- frame times per phase (ms): avg / max / frames >50 >100 >250 / frames");
    for (const std::string& line : _phases.FrameLines())
        Tour.Write(line);
    const TourLog::Captured captured = Tour.Log.Capture();
    Tour.Write(Format("--- Vantor log: {0} exceptions, {1} error lines ({2} distinct)", captured.Exceptions,
                      captured.Errors, captured.ByLine.size()));
    for (const std::string& line : ErrLines(captured))
        Tour.Write(line);
    if (!_untranslated.empty())
        Tour.Write(Format("--- Latin-only texts seen in {0}: {1}", ZqLang::Code(), _untranslated.size()));
    const std::vector<std::string>& fails = Tour.Log.Failures();
    Tour.Write(Format("=== result: {0} PASS, {1} FAIL{2}", Tour.Log.Passed(), Tour.Log.Failed(),
                      fails.empty() ? std::string() : ": " + Join(fails, "; ")));
    Tour.RestoreInput();
    co_await Tour.Wait(0.5);
    // The session may be gone or refuse the logout; neither may stop the tour from quitting. The
    // wait for leaving the world is limited to 8 seconds, and then the session is closed in any
    // case.
    if (TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::InWorld; })) {
        try {
            Tour.Session().Logout();
        } catch (const std::exception&) {
        }
        co_await Tour.Until([this] { return Tour.Session().State != SessionState::InWorld; }, 8);
    }
    try {
        if (ZqSession* session = _app.Session()) session->Close("beta tour done");
    } catch (const std::exception&) {
    }
    Tour.Write("quit");
    // A runner can tell the outcome from the exit code: 0 with no failed check, 1 with one or
    // more.
    const int code = Tour.Log.Failed() > 0 ? 1 : 0;
    if (_app.App.Quit) _app.App.Quit(code);
}

// Helpers.

std::string ZqBetaTour::SessionText() const {
    // Reaching the session can throw. The message then stands in for the state, so a failing check
    // can still be written with its cause. LobbyPage does the same.
    try {
        return Format("{0} {1}", Tour.Session().State, Tour.Session().Error);
    } catch (const std::exception& error) {
        return error.what();
    }
}

std::string ZqBetaTour::LobbyPage() const {
    try {
        return PageName(Tour.Lobby().Current);
    } catch (const std::exception& error) {
        return error.what();
    }
}

int ZqBetaTour::Idx() const {
    return Tour.Session().Base.ZoneIndex;
}

int ZqBetaTour::MapIndex() const {
    return Tour.Session().Base.MapIndex;
}

std::string ZqBetaTour::MapCode(int map) const {
    const MapEntry* entry = ZqTables::Map(map);
    return entry ? entry->code : Format("#{0}", map);
}

// Falls back to the player's own height where the ground is unknown or no lookup is set.
float ZqBetaTour::Ground(glm::vec3 at) const {
    LocalPlayer& local = Tour.Local();
    const std::optional<float> ground = local.GroundAt ? local.GroundAt(at) : std::nullopt;
    return ground.value_or(local.Pos.y);
}

// Reuses the current phase's name, so the frames of the nested step stay with the phase that
// called it.
Task<> ZqBetaTour::Nested(std::function<Task<>()> body) {
    co_await Tour.Step(_phases.Current(), std::move(body));
}

Task<bool> ZqBetaTour::WalkTo(glm::vec3 target, double seconds, float near, std::string what) {
    // Shared by this coroutine and Walk, which has no return value of its own. It starts as false
    // and Walk sets it at the very end, so a walk broken off before that counts as not reached.
    const auto reached = std::make_shared<bool>(false);
    co_await Nested([=, this] { return Walk(target, seconds, near, what, reached); });
    co_return *reached;
}

// Orders moves frame by frame until the target is near, the map changes, the player dies or leaves
// the world, or the time is up. Distances ignore height.
Task<> ZqBetaTour::Walk(glm::vec3 target, double seconds, float near, std::string what, std::shared_ptr<bool> reached) {
    const double start = Tour.Now();
    const int refused0 = Tour.Login().Model.SelfMoveErrors;
    const int corrections0 = Tour.Local().Corrections;
    const int changes0 = Tour.Session().MapChanges;
    const auto distance = [this, target] { return ZqCoords::DistXZ(Tour.Local().Pos, target); };
    float best = distance();
    double progressAt = start;
    // Far enough back that the first move order is not held up by the 0.8 second pause below.
    double orderedAt = -10;
    int stuck = 0;
    // A dead avatar walks nowhere: the walk ends there and its line says so, rather than ordering moves until the
    // time is up.
    const auto dead = [this] { return Tour.Login().Combat.Dead; };
    while (distance() > near && Tour.Session().MapChanges == changes0 &&
           Tour.Session().State == SessionState::InWorld && !dead() && Tour.Now() - start <= seconds) {
        const double now = Tour.Now();
        LocalPlayer& local = Tour.Local();
        // Only a gain of more than 2 units counts as progress: from a best of 500 the distance
        // must fall below 498. Jitter on the spot therefore does not reset the 8 second timer.
        if (distance() < best - 2) {
            best = distance();
            progressAt = now;
        }
        if (now - progressAt > 8) {
            ++stuck;
            Tour.Info("walk", Format("{0}: no progress for 8 s at ({1:0} {2:0} {3:0}), {4:0} from the goal", what,
                                     local.Pos.x, local.Pos.y, local.Pos.z, distance()));
            progressAt = now;
            // Direction to the target on the ground plane. Closer than 1 unit it is replaced by a
            // fixed one, because normalising a zero vector gives no usable numbers.
            glm::vec2 dir(target.x - local.Pos.x, target.z - local.Pos.z);
            dir = glm::length(dir) < 1 ? glm::vec2(1, 0) : glm::normalize(dir);
            // The angle changes with each stuck spot, so the same obstacle is not tried the same
            // way forever: the first detour goes straight on (0 degrees), the second turns by 35,
            // the third by -35, and the fourth starts over.
            const float turn = glm::radians(static_cast<float>(stuck % 3 - 1) * 35.0f);
            const glm::vec2 turned(dir.x * std::cos(turn) - dir.y * std::sin(turn),
                                   dir.x * std::sin(turn) + dir.y * std::cos(turn));
            glm::vec3 detour(local.Pos.x + turned.x * 150, local.Pos.y, local.Pos.z + turned.y * 150);
            detour.y = Ground(detour);
            local.MoveTo(detour);
            // Set into the future to give the detour time: the target is ordered again at the
            // earliest 6.8 seconds from now, and only once the player stands still.
            orderedAt = now + 6;
        } else if (!local.Moving() && now - orderedAt > 0.8) {
            // Attacking is stopped before the move is ordered again, so the walk and the fight do
            // not compete for the player.
            Tour.Login().Combat.StopAttack();
            local.MoveTo(target);
            orderedAt = now;
        }
        co_await NextFrame();
    }
    // After a short pause the result allows 2 units of slack: with near 24, ending at 26 still
    // counts. A map change counts as arrival too, because a walk into a portal ends on another
    // map, where the distance means nothing.
    co_await Tour.Wait(1);
    *reached = distance() <= near + 2 || Tour.Session().MapChanges != changes0;
    const char* verdict = *reached ? "arrived" : dead() ? "NOT arrived (the avatar died)" : "NOT arrived";
    Tour.Info("walk",
              Format("{0}: {1} in {2:0.0} s, {3:0} units left, stuck spots {4}, refused moves {5}, "
                     "corrections {6}, paths {7}",
                     what, verdict, Tour.Now() - start, distance(), stuck, Tour.Login().Model.SelfMoveErrors - refused0,
                     Tour.Local().Corrections - corrections0, Tour.Local().PathsFound));
}

// Collects the texts of all canvases, parents before children. An inactive element hides its whole
// subtree, while a disabled graphic hides only its own text and its children are still visited.
std::vector<ZqBetaTour::ShownText> ZqBetaTour::VisibleTexts() {
    std::vector<ShownText> texts;
    if (!CanvasSystem::Exists()) return texts;
    std::function<void(const Element&)> visit = [&](const Element& element) {
        if (!element.IsActive()) return;
        if (const Graphic* graphic = element.GetGraphic(); graphic && graphic->Enabled()) {
            if (std::string text(graphic->ShownText()); !text.empty()) texts.push_back({std::move(text), element.Name});
        }
        for (size_t i = 0; i < element.ChildCount(); ++i)
            visit(element.Child(i));
    };
    for (const Canvas* canvas : CanvasSystem::Current().Canvases())
        visit(canvas->Root());
    return texts;
}

// Does nothing in English, where Latin text is expected.
void ZqBetaTour::ScanTexts(const std::string& screen) {
    if (ZqLang::IsEnglish()) return;
    std::vector<std::string> fresh;
    for (const ShownText& shown : VisibleTexts()) {
        const std::string latin = LatinOnly(shown.Text, Opt.Name, Opt.Peer);
        // The set keeps growing over the whole tour, so a text is reported only on the first
        // screen that shows it. Line breaks are replaced in the printed copy to keep the report on
        // one line.
        if (!latin.empty() && _untranslated.insert(latin).second) {
            std::string flat = latin;
            std::ranges::replace(flat, '\n', ' ');
            std::ranges::replace(flat, '\r', ' ');
            fresh.push_back(Format("'{0}' ({1})", flat, shown.Element));
        }
    }
    // Only 25 are printed, but the count in the line covers all new ones.
    std::vector<std::string> first(fresh.begin(), fresh.begin() + std::min<size_t>(fresh.size(), 25));
    Tour.Info("lang " + ZqLang::Code(), Format("{0}: {1} new Latin-only texts{2}", screen, fresh.size(),
                                               first.empty() ? std::string() : ": " + Join(first, "; ")));
}

// Compares the start of the monster's name, with case. The table's name is preferred, and the
// entity's own is used when there is no row or the row has no name.
bool ZqBetaTour::Kind(const WorldEntity& entity, std::string_view prefix) const {
    if (entity.Kind != ObjKind::Monster) return false;
    const MonsterEntry* row = ZqTables::Monster(entity.RecIndex);
    const std::string name = row && !row->name.empty() ? row->name : entity.Name;
    return name.starts_with(prefix);
}

// Gives the first match in storage order, or an empty handle, so callers have to test the result.
HeldItem ZqBetaTour::Bag(const std::function<bool(const InvItem&)>& test) const {
    for (const HeldItem& item : Tour.Login().Step3.Inventory.InStorage(StorageCode::Bag)) {
        if (item && test(*item)) return item;
    }
    return {};
}

// Adds up the stacks and not the slots: stacks of 5 and 3 give 8.
int ZqBetaTour::Potions() const {
    int total = 0;
    for (const HeldItem& item : Tour.Login().Step3.Inventory.InStorage(StorageCode::Bag)) {
        if (item && item->Table == ServerItemTable::Potion) total += static_cast<int>(item->Dur);
    }
    return total;
}

// Measures on the ground plane, without height. Of equally distant entities the first in the list
// wins, and the result is null when none passes the test.
EntityRef ZqBetaTour::Nearest(const std::function<bool(const WorldEntity&)>& test, glm::vec3 from) const {
    EntityRef nearest;
    float best = 1e30f;
    for (const EntityRef& entity : Tour.Login().Model.Entities()) {
        if (!entity || !test(*entity)) continue;
        if (const float d = ZqCoords::DistXZ(entity->Pos, from); d < best) {
            best = d;
            nearest = entity;
        }
    }
    return nearest;
}

// The nearest living monster, leaving out those whose names start with either of two prefixes.
EntityRef ZqBetaTour::Ordinary() const {
    return Nearest(
        [this](const WorldEntity& e) {
            return e.Kind == ObjKind::Monster && !e.Dead && !Kind(e, "Wing") && !Kind(e, SturdierMonster);
        },
        Tour.Local().Pos);
}

// The early return matters: with an empty option, a player whose name is still empty would match.
EntityRef ZqBetaTour::Peer() const {
    if (Opt.Peer.empty()) return {};
    for (const EntityRef& entity : Tour.Login().Model.Entities()) {
        if (entity && entity->Kind == ObjKind::Player && entity->Name == Opt.Peer) return entity;
    }
    return {};
}

void ZqBetaTour::LookAt(const WorldEntity& entity) {
    ZqWorldView* world = _app.World();
    if (!world || !world->CamRig()) return;
    const glm::vec3 a = ZqCoords::ToVantor(Tour.Local().Pos);
    const glm::vec3 b = ZqCoords::ToVantor(entity.Pos);
    const glm::vec3 d = b - a;
    // The yaw is 0 along +z and 90 degrees along +x. When the two points are closer than 0.1 (0.01
    // squared) there is no meaningful direction, and the camera stays as it is.
    if (glm::dot(d, d) >= 0.01f) world->CamRig()->SetYaw(glm::degrees(std::atan2(d.x, d.z)));
}

// Brings the item's slot onto the screen and right-clicks it through the UI. A missing item or
// slot throws, so callers need not check a result.
Task<> ZqBetaTour::RightClickBag(HeldItem item, std::function<void(const std::string&)> hit) {
    if (!item) throw std::logic_error("no item");
    ZqWindows& windows = Tour.Windows();
    // Toggle would close an inventory that is already open, hence the test. A bag page holds 20
    // slots, so slot 45 is on page 2, counting from 0.
    if (!windows.IsOpen(ZqWindows::Kind::Inventory)) windows.Toggle(ZqWindows::Kind::Inventory);
    windows.ShowBag(item->Slot / 20);
    if (_app.Hud) _app.Hud->ClampWindows();
    co_await Tour.Frames(2);
    InventoryWindow* inventory = FeatureOf<PlayWindows>(Tour.OfLogin()).Inventory();
    Element* slot = inventory ? inventory->BagSlotRect(item->Slot) : nullptr;
    if (!slot) throw std::logic_error("no bag slot on screen");
    // Climbs to the window that sits directly under "HUD", or to the root if there is none, and
    // raises it above its siblings, so that no other window covers the slot when the click lands.
    // The frame after it lets the new order take effect.
    Element* top = slot;
    while (top->Parent() && top->Parent()->Name != "HUD")
        top = top->Parent();
    top->SetAsLastSibling();
    co_await Tour.Frames(1);
    co_await Tour.ClickUi(ElementHandle(slot), true, std::move(hit));
}

}  // namespace zq
