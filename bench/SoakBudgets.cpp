#include <cstdlib>
#include <fstream>
#include <map>
#include <random>

#include <malloc.h>

#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Session/WorldEntry.h"
#include "App/Startup/LoadingGate.h"
#include "Budget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Census.h"
#include "Platform/Device.h"
#include "Support/SampleGame.h"
#include "Support/e2e/InProcessClient.h"
#include "Support/server/LocalServer.h"
#include "UI/Lobby/ZqLobby.h"
#include "Voice/Settings/VoiceSettings.h"

// The long run of a player: walking, fighting, changing maps and logging in again, round after round. Between two
// logins, in the lobby, once the views of the last login have gone as the next login drops them, there is only the
// lobby's scene and the caches, so whatever else is still alive there, and any growth of the resident memory from
// one round to the next, is a leak. Each round also switches voice chat over and back. It plays five rounds, or for
// as long as ZQ_SOAK_SECONDS says.

namespace zq {
namespace {

using Page = ZqLobby::Page;

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::atof(line.c_str() + 6) / 1024;
    }
    return -1;
}

/// What is alive in the lobby after one round.
struct Sample {
    size_t Nodes = 0;
    size_t Meshes = 0;
    size_t Materials = 0;
    size_t Textures = 0;
    double ResidentMb = 0;
    /// What the program holds through the allocator, the software renderer's textures and programs among it, and what
    /// the live textures and meshes take on the device. Resident memory above the first is mostly code, stacks and
    /// the pages that the allocator keeps for reuse.
    double AllocatedMb = 0;
    double DeviceMb = 0;
    /// How many meshes, materials and textures of each name are alive ("mesh Quad"), to tell what a round added.
    std::map<std::string, int> Names;
};

/// One round's steps, each waiting for its moment and then acting, as the lobby tests do.
class SoakRun {
public:
    SoakRun(LocalServer& server, double seconds, size_t rounds) : _server(server), _seconds(seconds), _rounds(rounds) {}

    void Frame(ZqGameApp& app) {
        const double now = app.App.Clock.Real;
        if (_began < 0) _began = _stepSince = now;
        if (now - _stepSince > 90) {
            Failure = Format("stuck in step {0} of round {1}", _step, Samples.size());
            return app.App.Quit(1);
        }
        ZqLobby* lobby = app.Lobby.Lobby();
        const auto on = [&](Page page) { return lobby && lobby->Current == page; };
        const auto next = [&] {
            ++_step;
            _stepSince = now;
        };
        switch (_step) {
            case 0:  // the login page, between two rounds, once the last world has had time to go
                if (!on(Page::Login)) return;
                if (_loginSince < 0) _loginSince = now;
                if (now - _loginSince < 3) return;
                if (_roundStarted && !_viewsDropped) {
                    // The next login would drop them too; how many monsters and loot the last one left in sight
                    // is luck, not a leak. They go at the end of this frame.
                    app.Entry.NewSession();
                    _viewsDropped = true;
                    return;
                }
                _loginSince = -1;
                _viewsDropped = false;
                if (_roundStarted) Samples.push_back(Take());
                if (_seconds > 0 ? now - _began > _seconds : Samples.size() >= _rounds) return app.App.Quit(0);
                _roundStarted = true;
                lobby->TourLogin("soak", "secret1");
                return next();
            case 1:
                if (!on(Page::Worlds)) return;
                lobby->ChooseWorld(0);
                return next();
            case 2:
                if (!on(Page::Menu)) return;
                lobby->Start();
                lobby->ClickEnter();
                return next();
            case 3:  // walk about the place of entry, then switch voice chat over and back
                if (!app.Gate.WorldComplete || !app.Local()) return;
                if (!_walked) {
                    _walked = Walk(app, now);
                    return;
                }
                if (!VoiceSweep(app, now)) return;
                _walked = false;
                return next();
            case 4:  // fight a monster put beside the avatar in the first round
                // A killed monster comes back where it was put, so a new one each round would leave the server with
                // one more monster at home every round, and the client with one more to show.
                if (_monster.empty())
                    _monster = _server.Server->Command(Format("/monster spawn 00000 {0} {1} {2} {3}", app.LoadedMap(),
                                                              app.Local()->Pos.x + 60, app.Local()->Pos.y,
                                                              app.Local()->Pos.z + 60));
                _map = app.LoadedMap();
                return next();
            case 5:
                if (Fight(app, now)) next();
                return;
            case 6:  // another race's home, then back to our own, where every round ends
                if (_monster.starts_with("#"))
                    _server.Server->Command("/monster kill " + _monster.substr(1, _monster.find(' ') - 1));
                _server.Server->Command(Format("/gm as Soaker port {0}", 1 + Samples.size() % 2));
                return next();
            case 7:
            case 9:
                if (app.LoadedMap() == _map && now - _stepSince < 10) return;  // a home may be the same map
                if (!app.Gate.WorldComplete || !app.Local()) return;
                if (Walk(app, now)) next();
                return;
            case 8:
                _server.Server->Command("/gm as Soaker port 0");
                _map = app.LoadedMap();
                return next();
            case 10:  // log out, back to the login page
                app.Session()->Close("the next round");
                _step = 0;
                _stepSince = now;
                return;
        }
    }

    std::vector<Sample> Samples;
    std::string Failure;
    int VoiceSwitches = 0;

private:
    static bool VoiceEnabled() { return VoiceSettings::Current().enabled; }
    static void SetVoiceEnabled(bool on) {
        VoiceSettings::Current().enabled = on;
        VoiceSettings::Current().Save();
    }

    /// Voice chat switched to the other state for six seconds, then back for two, as the player's check box does.
    bool VoiceSweep(ZqGameApp& app, double now) {
        if (_voiceStep > 0 && now - _voiceAt < (_voiceStep == 1 ? 6 : 2)) return false;
        if (_voiceStep == 2) {
            _voiceStep = 0;
            return true;
        }
        SetVoiceEnabled(!VoiceEnabled());
        app.App.Log.Info("soak", "voice -> {0}", VoiceEnabled() ? "True" : "False");
        ++VoiceSwitches;
        ++_voiceStep;
        _voiceAt = now;
        return false;
    }

    /// Six short walks, one every second.
    bool Walk(ZqGameApp& app, double now) {
        if (now - _lastAct < 1) return false;
        _lastAct = now;
        std::uniform_real_distribution<float> offset(-150, 150);
        LocalPlayer& avatar = *app.Local();
        avatar.MoveTo(avatar.Pos + glm::vec3(offset(_random), 0, offset(_random)));
        return ++_acts % 6 == 0;
    }

    /// Eight seconds of attacking the nearest living monster.
    bool Fight(ZqGameApp& app, double now) {
        if (now - _lastAct < 1) return false;
        _lastAct = now;
        CombatModel& combat = app.Login()->Combat;
        EntityRef nearest;
        float best = 1e9f;
        for (const EntityRef& entity : app.Login()->Model.Entities()) {
            if (entity->Kind != ObjKind::Monster || entity->Dead) continue;
            const float distance = glm::distance(entity->Pos, app.Local()->Pos);
            if (distance < best) best = distance, nearest = entity;
        }
        if (nearest && combat.Target != nearest) combat.Select(nearest);
        if (nearest && !combat.Attacking) combat.StartAttack();
        return ++_acts % 8 == 0;
    }

    static Sample Take() {
        const Census census = Census::Take(Engine::Current().GetScene());
        Sample sample{census.Count(Census::Kind::Node), census.Count(Census::Kind::Mesh),
                      census.Count(Census::Kind::Material), census.Count(Census::Kind::Texture), ResidentMb()};
#ifdef __GLIBC__
        sample.AllocatedMb = double(mallinfo2().uordblks) / (1 << 20);
#endif
        sample.DeviceMb = double(Census::DeviceBytes()) / (1 << 20);
        for (const Census::Entry& entry : census.Entries) {
            if (entry.What == Census::Kind::Mesh) ++sample.Names["mesh " + entry.Name];
            if (entry.What == Census::Kind::Material) ++sample.Names["material " + entry.Name];
            if (entry.What == Census::Kind::Texture) ++sample.Names["texture " + entry.Name];
        }
        return sample;
    }

    LocalServer& _server;
    const double _seconds;
    const size_t _rounds;
    std::mt19937 _random{20};
    double _began = -1;
    double _stepSince = 0;
    double _lastAct = 0;
    double _loginSince = -1;
    int _step = 0;
    int _acts = 0;
    int _map = -1;
    std::string _monster;  ///< The console's answer to its spawn: "#serial name".
    bool _roundStarted = false;
    bool _viewsDropped = false;
    bool _walked = false;
    int _voiceStep = 0;
    double _voiceAt = 0;
};

ZQ_BUDGET("soak") {
    // The client's program caps the allocator's arenas before it starts a thread. This process runs the client too,
    // so it does the same before the server and the client start theirs: without the cap each thread of the shared
    // pool keeps an arena of its own, whose freed pages stay resident and pile up from round to round, in a client
    // that no player runs.
    LimitAllocatorArenas();
    const char* length = std::getenv("ZQ_SOAK_SECONDS");
    const double seconds = length ? std::atof(length) : 0;
    LocalServer server;
    {
        HeadlessClient maker(server);
        maker.EnterWorld("soak", "secret1", "Soaker");
        maker.Session.Close();
    }
    TempDir home;
    TempDir game;
    for (const char* name : {"ZqData", "Assets"})
        std::filesystem::create_directory_symlink(SampleGameFolder() / name, game / name);
    game.Write("integrity.json",
               ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SoakRun run(server, seconds, 5);
    InProcessClient client;
    client.Arguments = {"--home",  home.Root().string(),
                        "--data",  game.Root().string(),
                        "--size",  "640x360",
                        "-zqHost", "127.0.0.1",
                        "-zqPort", std::to_string(server.Server->LoginPort())};
    client.EachFrame = [&](ZqGameApp& app) { run.Frame(app); };
    const int code = client.Run();

    for (size_t i = 0; i < run.Samples.size(); ++i) {
        const Sample& s = run.Samples[i];
        std::printf(
            "soak round %zu: %zu nodes, %zu meshes, %zu materials, %zu textures, %.1f MB resident (%.1f MB allocated, "
            "%.1f MB on the device)\n",
            i + 1, s.Nodes, s.Meshes, s.Materials, s.Textures, s.ResidentMb, s.AllocatedMb, s.DeviceMb);
    }
    if (!run.Failure.empty()) std::printf("soak: %s\n", run.Failure.c_str());
    report.AtLeast("soak: voice switched over and back", run.VoiceSwitches, 2 * double(run.Samples.size()), "switches");
    report.AtLeast("soak: rounds finished", code == 0 && run.Failure.empty() ? double(run.Samples.size()) : 0, 4,
                   "rounds");
    // Every round ends at home, and the first two fill the caches of the other homes. Caches that are filled by kind,
    // such as the looks of the loot that a monster happens to drop, may still grow when a kind drops for the first
    // time, so a name counts from the first round after the second in which it is alive: a leak is more of a name
    // that is already there.
    const size_t from = 2;
    std::map<std::string, std::pair<size_t, int>> firstSeen;  // name: round, count then
    for (size_t round = from; round < run.Samples.size(); ++round) {
        for (const auto& [name, count] : run.Samples[round].Names)
            firstSeen.try_emplace(name, round, count);
    }
    const Sample& first = run.Samples[from];
    const Sample& last = run.Samples.back();
    std::map<std::string, double> gained{{"mesh", 0}, {"material", 0}, {"texture", 0}};
    for (const auto& [name, seen] : firstSeen) {
        const auto alive = last.Names.find(name);
        const int now = alive == last.Names.end() ? 0 : alive->second;
        if (seen.first > from) std::printf("soak: first alive after round %zu: %s\n", from + 1, name.c_str());
        if (now > seen.second) {
            std::printf("soak: %d more of %s than in round %zu\n", now - seen.second, name.c_str(), seen.first + 1);
            gained[name.substr(0, name.find(' '))] += now - seen.second;
        }
    }
    // The home's herds walk in and out of sight, and each monster is a dozen nodes, so the nodes may sway a little.
    report.AtMost("soak: scene nodes gained after round 3", double(last.Nodes) - double(first.Nodes), 64, "nodes");
    report.AtMost("soak: meshes gained after round 3", gained["mesh"], 0, "meshes");
    report.AtMost("soak: materials gained after round 3", gained["material"], 0, "materials");
    report.AtMost("soak: textures gained after round 3", gained["texture"], 0, "textures");
    report.AtMost("soak: resident memory gained after round 3", last.ResidentMb - first.ResidentMb, 32, "MB");
}

}  // namespace
}  // namespace zq
