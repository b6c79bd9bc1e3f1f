#include <memory>
#include <vector>

#include "Base/Clock.h"
#include "Budget.h"
#include "Support/server/LocalServer.h"

namespace zq {

ZQ_BUDGET("server") {
    constexpr int Players = 10;
    constexpr int Monsters = 200;
    constexpr double RunMs = 4'000;

    LocalServer server;
    server.With([](ServerContext&, ServerFeatures& features) { features.Monsters.SpawnCrowd(0, Monsters); });
    std::vector<std::unique_ptr<HeadlessClient>> clients;
    for (int i = 0; i < Players; ++i) {
        clients.push_back(std::make_unique<HeadlessClient>(server));
        clients.back()->EnterWorld(Format("load{0}", i), "pw", Format("Load{0}", i));
    }

    // Every player walks to and fro, reporting as the client does, while the herds wander round them.
    const auto serverCpuMs = [&] {
        double ms = 0;
        server.With([&](ServerContext&, ServerFeatures&) { ms = ThreadCpuMs(); });
        return ms;
    };
    const double cpuBefore = serverCpuMs();
    const Stopwatch wall;
    int64_t lastStepMs = 0;
    float offset = 0;
    while (wall.ElapsedMs() < RunMs) {
        for (auto& client : clients)
            client->Pump();
        if (wall.ElapsedMs() - lastStepMs >= ZqMover::MinIntervalMs) {
            lastStepMs = static_cast<int64_t>(wall.ElapsedMs());
            offset = offset > 0 ? -20.0f : 20.0f;
            for (auto& client : clients) {
                const BaseInfo& base = client->Session.Base;
                client->Session.Mover->Move(client->Session.NowMs(), base.X, base.Y, base.Z, base.X + offset, base.Z,
                                            MoveType::Run, 0, true);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double share = 100 * (serverCpuMs() - cpuBefore) / wall.ElapsedMs();
    report.AtMost(Format("server: {0} monsters and {1} players", Monsters, Players), share, 10, "% of a core");
    if (server.Violations() != 0) report.AtMost("server: violations under load", server.Violations(), 0, "");
}

}  // namespace zq
