/*
 * Sets up the soak run and gives its routines their shared tools: console commands, the facts and
 * object lists that the monitor samples, the schedule of a play cycle and the voice switch. The
 * constructor opens the log and spawns `Run` on `_tasks`, and the destructor cancels whatever
 * still runs there. `WireMonitor` hands the monitor callbacks that look up session and world at
 * the time of each call, so they follow a relog. Until `_app` is set, the frame monitors stay
 * idle, console commands are turned down and the fact readers give empty or zero values.
 */
#include "Tours/Soak/ZqSoak.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "App/Core/ZqGameApp.h"
#include "App/Shell/ZqBackgroundThrottle.h"
#include "Base/Format.h"
#include "Base/NamedSwitches.h"
#include "Engine/Audio/AudioClip.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Audio/AudioSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Census.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Node.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Harness/TourAdmin.h"
#include "View/Effects/ZqFx.h"
#include "View/World/ZqFadeIn.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// The key for finding the voice switch in the registry; `HasVoice`, `VoiceEnabled` and
// `SetVoiceEnabled` all depend on it.
constexpr std::string_view VoiceSwitchName = "ZqClient.Voice.VoiceSettings";

TourParams SoakParams() {
    return {.MainOption = std::string(SoakOptions::Option),
            .AdminOption = "-zqSoakAdmin",
            .Name = "ZQ soak",
            .Lines = {.Lines = TourLines::Beta, .Tag = "soak"},
            .Steps = TourSteps::Beta};
}

// Any other kind also ends up as "Texture2D", so the caller must sort out nodes, meshes and
// materials first, as the `Objects` callback does.
std::string TextureLabel(Census::Kind kind) {
    switch (kind) {
        case Census::Kind::RenderTarget: return "RenderTexture";
        case Census::Kind::CubeMap: return "Cubemap";
        default: return "Texture2D";
    }
}

// Climbs from the node to its root and inserts each name at the front, so the root comes first:
// node c under b under a gives {a, b, c}.
std::vector<std::string> PathOf(const Node& node) {
    std::vector<std::string> path;
    for (const Node* at = &node; at; at = at->Parent() ? at->Parent().Get() : nullptr)
        path.insert(path.begin(), at->Name);
    return path;
}

}  // namespace

// Members are made in the order the class declares them: `Options` is filled before `Tour` and
// `Log` read it, and `Phase` exists before `Monitor` is given it. Moving the declarations would
// break this.
ZqSoak::ZqSoak(ZqGameApp& app, SoakOptions options, Clock now)
    : Options(std::move(options)),
      Tour(SoakParams(),
           std::vector<std::string>{"zqclient", std::string(SoakOptions::Option), Options.Dir, "-zqSoakAdmin",
                                    std::to_string(Options.AdminPort)},
           std::move(now)),
      Log(Options.Tag),
      Monitor(
          Log, [this] { return Now(); }, Phase),
      _game(app) {
    Monitor.DumpEvery = Options.DumpEvery;
    // Makes `LastDump + DumpEvery` come to 60 whatever the interval: with 600 seconds between
    // dumps, the last one is set to -540.
    Monitor.LastDump = 60 - Options.DumpEvery;
    ZqBackgroundThrottle::Enabled = Options.Throttle;
    Log.Open(Path(Options.Dir) / Format("soak_{0}.log", Options.Tag));
    Log.Capture();
    // Spawned last, so that the log is open and capturing before the routine can write its first
    // line.
    _tasks.Spawn(Run());
}

ZqSoak::~ZqSoak() {
    // The routines work on this object's members, so they are stopped before anything is taken
    // away from them.
    _tasks.CancelAll();
    Tour.App = nullptr;
}

void ZqSoak::Frame(float dtMs) {
    if (!_app) return;
    Monitor.Frame(dtMs);
}

// Sends nothing and answers with the single `Off` line when no port is set, no controller is known
// yet, or the client is configured for another host than the console's. The caller gets the whole
// reply, but the log shows only its start: of ten lines, four are written.
std::vector<std::string> ZqSoak::Admin(const std::string& command) {
    std::vector<std::string> reply;
    if (Options.AdminPort < 1 || !_app || _app->App.Config.Host != TourAdmin::Host)
        return {std::string(TourAdmin::Off)};
    const TourAdmin console{.Port = Options.AdminPort, .ReadTimeoutMs = 5000};
    reply = console.Send(command);
    const size_t shown = std::min<size_t>(reply.size(), 4);
    Write(Format("GM   {0} -> {1}", command, Join(std::span(reply).first(shown), " | ")));
    return reply;
}

std::string ZqSoak::StateText() const {
    const ZqSession* session = _app ? _app->Session() : nullptr;
    return session ? Format("{0}", session->State) : std::string();
}

// "-" means no session, while an empty text means a session whose map index has no entry in the
// tables.
std::string ZqSoak::MapText() const {
    const ZqSession* session = _app ? _app->Session() : nullptr;
    if (!session) return "-";
    const MapEntry* map = ZqTables::Map(session->Base.MapIndex);
    return map ? map->code : std::string();
}

// Works at any stage of the run. Without a login `View` keeps its default, and without a world the
// blow and cast counts are 0. The effect and cut counts are not read from the world view, so they
// are written either way. `Throttle` is 0 with a windowed engine and -1 with a headless one or
// none.
SoakFacts ZqSoak::Facts() const {
    SoakFacts facts{.State = StateText(), .Map = MapText()};
    if (_app && _app->Login()) facts.View = std::to_string(_app->Login()->Model.Count());
    facts.Focus = Engine::Exists() && Engine::Current().GetWindow().HasFocus();
    facts.Throttle = Engine::Exists() && !Engine::Current().IsHeadless() ? 0 : -1;
    const ZqWorldView* world = _app ? _app->World() : nullptr;
    facts.Presentation =
        Format(" | blows {0} joined {1} missing {2} casts {3} missing {4}", world ? world->Blows.BlowsStarted : 0,
               world ? world->Blows.BlowsJoined : 0, world ? world->Blows.BlowsMissing : 0,
               world ? world->Sequences.SfClipsStarted : 0, world ? world->Sequences.SfClipsMissing : 0) +
        Format(" fx {0} missing {1} cuts {2}/{3} lost {4}", ZqFx::Magics.load(), ZqFx::Missing.load(),
               ZqBlows::CutsAvatar, ZqBlows::CutsOthers, ZqBlows::CutsLost);
    return facts;
}

void ZqSoak::WireMonitor() {
    Monitor.Facts = [this] { return Facts(); };
    Monitor.InWorld = [this] {
        const ZqSession* session = _app ? _app->Session() : nullptr;
        return session && session->State == SessionState::InWorld;
    };
    Monitor.DumpFile = Path(Options.Dir) / Format("objects_{0}.log", Options.Tag);
    // Without an engine only the facts, the in-world test and the dump file are set; the callbacks
    // below need its scene, window or device.
    if (!Engine::Exists()) return;
    Monitor.Timings = [] { return std::optional(Engine::Current().RecentFrames()); };
    Monitor.GraphicsBytes = [] { return uint64_t{Census::DeviceBytes()}; };
    Monitor.CountObjects = [] {
        const Census census = Census::Take(Engine::Current().GetScene());
        // The monitor gets bare numbers, so the position alone tells what is counted and must not
        // change. Cube maps are added to the textures (120 and 3 give 123), while render targets
        // have a place of their own.
        return std::array<int, 7>{int(census.Count(Census::Kind::Node)),
                                  int(census.Count(Census::Kind::Texture) + census.Count(Census::Kind::CubeMap)),
                                  int(census.Count(Census::Kind::Mesh)),
                                  int(census.Count(Census::Kind::Material)),
                                  AudioSystem::LoadedClips(),
                                  int(census.Count(Census::Kind::RenderTarget)),
                                  AudioSystem::Sources(Engine::Current().GetScene())};
    };
    Monitor.Objects = [] {
        const Census census = Census::Take(Engine::Current().GetScene());
        std::vector<SoakObject> objects;
        objects.reserve(census.Entries.size());
        for (const Census::Entry& entry : census.Entries) {
            SoakObject object{.Name = entry.Name};
            switch (entry.What) {
                case Census::Kind::Material:
                    object.Label = "Material";
                    if (!entry.ShaderName.empty()) object.Detail = " {" + entry.ShaderName + "}";
                    break;
                case Census::Kind::Mesh:
                    object.Label = "Mesh";
                    // Doubled braces stand for literal ones: a mesh of 120 vertices is written as
                    // " {120v}".
                    object.Detail = Format(" {{{0}v}}", entry.VertexCount);
                    break;
                case Census::Kind::Node:
                    object.Label = "SceneObject";
                    object.Scene = true;
                    break;
                default: object.Label = TextureLabel(entry.What);
            }
            // Assets are charged to the node that uses them. Scene nodes get no owner, nor does an
            // asset without a user.
            if (!object.Scene && entry.User) object.Owner = SoakMonitor::OwnerOf(PathOf(entry.User->GetNode()));
            objects.push_back(std::move(object));
        }
        // The clips that sources hold, each once, owned by the first source met.
        std::vector<const AudioClip*> clips;
        for (const Handle<AudioSource>& source : Engine::Current().GetScene().FindAll<AudioSource>(Search::All)) {
            // Clips are compared by address, so two different clips that share a name are both
            // listed.
            if (!source->Clip || std::ranges::find(clips, source->Clip.get()) != clips.end()) continue;
            clips.push_back(source->Clip.get());
            objects.push_back({.Label = "AudioClip",
                               .Name = source->Clip->Name(),
                               .Owner = SoakMonitor::OwnerOf(PathOf(source->GetNode()))});
        }
        return objects;
    };
    Monitor.Chunks = [this] {
        const ZqWorldView* world = _app ? _app->World() : nullptr;
        // With no world the two counts are left blank instead of 0, which keeps "no world" apart
        // from "nothing loaded yet".
        return Format(" chunks loaded {0} unloaded {1} fade copies {2}",
                      world ? std::to_string(world->Map.ChunkLoads) : std::string(),
                      world ? std::to_string(world->Map.ChunkUnloads) : std::string(), ZqFadeIn::ClearCopies());
    };
}

int ZqSoak::Zone() const {
    return Tour.Session().Base.ZoneIndex;
}

CombatModel& ZqSoak::Combat() const {
    return Tour.Login().Combat;
}

std::string_view ZqSoak::MonsterOf(int map) {
    return map == 0 ? "00001" : map == 1 ? "00002" : "00000";
}

// For map 1 and the point (10, 2.5, -3) this gives "/monster spawn 00002 1 10.0 2.5 -3.0".
std::string ZqSoak::SpawnCommand(int map, glm::vec3 at) {
    return Format("/monster spawn {0} {1} {2:0.0} {3:0.0} {4:0.0}", MonsterOf(map), map, at.x, at.y, at.z);
}

// Yaw 0 points along +X and 90 along -Z, and the height is kept: 40 units at 90 degrees from (0,
// 5, 0) is (0, 5, -40).
glm::vec3 ZqSoak::Around(glm::vec3 centre, float yawDeg, float distance) {
    const float yaw = glm::radians(yawDeg);
    // The offset (distance, 0, 0) turned about the vertical axis.
    return centre + glm::vec3(distance * std::cos(yaw), 0, -distance * std::sin(yaw));
}

// The order of the tests is the order of the steps, with the relog last so that the others run in
// the old login. Cycle 0 gives portal, presets, language, relog; cycle 9 gives presets and
// resolution; cycle 10 gives portal, voice, relog; cycle 11 gives none. Resolution falls on odd
// multiples of three, so it comes with presets and never with portal.
std::vector<std::string_view> ZqSoak::PlayExtras(int c) {
    std::vector<std::string_view> steps;
    if (c % 2 == 0) steps.push_back("portal");
    if (c % 3 == 0) steps.push_back("presets");
    if (c % 4 == 0) steps.push_back("language");
    if (c % 3 == 1) steps.push_back("voice");
    if (c % 6 == 3) steps.push_back("resolution");
    if (c % 5 == 0) steps.push_back("relog");
    return steps;
}

bool ZqSoak::HasVoice() {
    return NamedSwitches::Find(VoiceSwitchName).has_value();
}

// False for a missing switch and for one without a getter, as well as for one that is off;
// `HasVoice` tells the first case apart.
bool ZqSoak::VoiceEnabled() {
    const std::optional<NamedSwitches::Switch> found = NamedSwitches::Find(VoiceSwitchName);
    return found && found->Get && found->Get();
}

// Does nothing without a switch or a setter and reports neither, so a caller that needs the
// outcome reads `VoiceEnabled` afterwards.
void ZqSoak::SetVoiceEnabled(bool on) {
    const std::optional<NamedSwitches::Switch> found = NamedSwitches::Find(VoiceSwitchName);
    if (found && found->Set) found->Set(on);
}

void ZqSoak::Alongside(Task<> routine) {
    _tasks.Spawn(std::move(routine));
}

}  // namespace zq
