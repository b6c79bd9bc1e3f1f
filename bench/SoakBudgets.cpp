#include <cstdlib>
#include <fstream>
#include <random>
#include <set>

#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Startup/LoadingGate.h"
#include "Budget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Census.h"
#include "Support/SampleGame.h"
#include "Support/e2e/InProcessClient.h"
#include "Support/server/LocalServer.h"
#include "UI/Lobby/ZqLobby.h"

// The long run of a player: walking, fighting, changing maps and logging in again, round after round. Between two
// logins, in the lobby, there is only the lobby's scene and the views of the last login, which the next one drops,
// so whatever else is still alive there, and any growth of the resident memory from one round to the next, is a
// leak. It plays five rounds, or for as long as ZQ_SOAK_SECONDS says.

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
    /// The meshes and materials by name, to tell what a round added.
    std::set<std::string> Names;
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
                _loginSince = -1;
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
            case 3:  // walk about the place of entry
                if (!app.Gate.WorldComplete || !app.Local()) return;
                if (Walk(app, now)) next();
                return;
            case 4:  // fight a monster put beside the avatar in the first round
                // A killed monster comes back where it was put, so a new one each round would leave the server with
                // one more monster at home every round, and the client with one more to show.
                if (_monster.empty())
                    _monster = _server.Server->Command(Format("/monster spawn 00000 {0} {1} {2} {3}", app.LoadedMap,
                                                              app.Local()->Pos.x + 60, app.Local()->Pos.y,
                                                              app.Local()->Pos.z + 60));
                _map = app.LoadedMap;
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
                if (app.LoadedMap == _map && now - _stepSince < 10) return;  // a home may be the same map
                if (!app.Gate.WorldComplete || !app.Local()) return;
                if (Walk(app, now)) next();
                return;
            case 8:
                _server.Server->Command("/gm as Soaker port 0");
                _map = app.LoadedMap;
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

private:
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
        for (const Census::Entry& entry : census.Entries) {
            if (entry.What == Census::Kind::Mesh) sample.Names.insert("mesh " + entry.Name);
            if (entry.What == Census::Kind::Material) sample.Names.insert("material " + entry.Name);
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
};

ZQ_BUDGET("soak") {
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
        std::printf("soak round %zu: %zu nodes, %zu meshes, %zu materials, %zu textures, %.1f MB resident\n", i + 1,
                    s.Nodes, s.Meshes, s.Materials, s.Textures, s.ResidentMb);
    }
    if (!run.Failure.empty()) std::printf("soak: %s\n", run.Failure.c_str());
    report.AtLeast("soak: rounds finished", code == 0 && run.Failure.empty() ? double(run.Samples.size()) : 0, 4,
                   "rounds");
    // Every round ends at home, and the first two fill the caches of the other homes; from the third on, nothing
    // that is alive in the lobby may grow.
    if (run.Samples.size() < 4) return;
    const Sample& first = run.Samples[2];
    const Sample& last = run.Samples.back();
    for (const std::string& name : last.Names) {
        if (!first.Names.contains(name)) std::printf("soak: new after round 3: %s\n", name.c_str());
    }
    // The home's herds walk in and out of sight, and each monster is a dozen nodes, so the nodes may sway a little.
    report.AtMost("soak: scene nodes gained after round 3", double(last.Nodes) - double(first.Nodes), 64, "nodes");
    report.AtMost("soak: meshes gained after round 3", double(last.Meshes) - double(first.Meshes), 0, "meshes");
    report.AtMost("soak: materials gained after round 3", double(last.Materials) - double(first.Materials), 0,
                  "materials");
    report.AtMost("soak: textures gained after round 3", double(last.Textures) - double(first.Textures), 0, "textures");
    report.AtMost("soak: resident memory gained after round 3", last.ResidentMb - first.ResidentMb, 32, "MB");
}

}  // namespace
}  // namespace zq
