/*
 * Puts load on a server in this process and measures what its own thread spends. The first budget
 * lets players run about among monsters for a few seconds and takes the thread's processor time as
 * a share of the wall time. The second fills the server with well-stocked accounts, times loading
 * and saving them one by one, and then logs some of them in. Work handed to `With` runs on the
 * server's thread, which is why the clocks are read inside it.
 */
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
    // Read after the players have entered, so that logging in and spawning are not part of the
    // share.
    const double cpuBefore = serverCpuMs();
    const Stopwatch wall;
    int64_t lastStepMs = 0;
    float offset = 0;
    while (wall.ElapsedMs() < RunMs) {
        for (auto& client : clients)
            client->Pump();
        // The clients are pumped every round, about 5 ms apart, but a move is sent only once the
        // mover's least interval has passed.
        if (wall.ElapsedMs() - lastStepMs >= ZqMover::MinIntervalMs) {
            lastStepMs = static_cast<int64_t>(wall.ElapsedMs());
            // Starts at 0, so the first move goes to +20, the next to -20 and so on.
            offset = offset > 0 ? -20.0f : 20.0f;
            for (auto& client : clients) {
                const BaseInfo& base = client->Session.Base;
                client->Session.Mover->Move(client->Session.NowMs(), base.X, base.Y, base.Z, base.X + offset, base.Z,
                                            MoveType::Run, 0, true);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // 400 ms of processor time in 4,000 ms of wall time would be 10, just at the limit.
    const double share = 100 * (serverCpuMs() - cpuBefore) / wall.ElapsedMs();
    report.AtMost(Format("server: {0} monsters and {1} players", Monsters, Players), share, 10, "% of a core");
    // The row appears only when there were violations, and then goes over its limit of 0.
    if (server.Violations() != 0) report.AtMost("server: violations under load", server.Violations(), 0, "");
}

}  // namespace zq

namespace zq {
namespace {

/// A player of some years: three characters with full bags and worn pieces, hot bars and masteries, and a trunk.
Account SeasonedAccount(uint32_t serial) {
    Account account{.Name = Format("old{0}", serial), .Serial = serial, .Password = PasswordHash::Make("pw")};
    for (int slot = 0; slot < Account::Slots; ++slot) {
        // Ten numbers are set aside for each account: serial 10,000 has characters 100,000,
        // 100,001 and so on. More than ten slots would run into the next account's numbers.
        CharacterRecord c{.Serial = serial * 10 + static_cast<uint32_t>(slot),
                          .Slot = slot,
                          .Name = Format("Old{0}x{1}", serial, slot),
                          .ClassCode = "BWB0",
                          .Level = 30,
                          .Rizazi = 100'000,
                          .BagNum = 2,
                          .Masteries = std::vector<uint32_t>(48, 3)};
        c.Links.assign(50, 0x1001);
        // The first 40 pieces fill slots 0 to 39 of storage 0, the other 8 go to slots 0 to 7 of
        // storage 1: item 43 lands in storage 1, slot 3.
        for (int item = 0; item < 48; ++item) {
            c.Items.push_back({.Storage = static_cast<uint8_t>(item < 40 ? 0 : 1),
                               .Table = static_cast<uint8_t>(item % 12),
                               .Index = static_cast<uint16_t>(item),
                               .Dur = 99,
                               .Slot = item % 40});
        }
        account.Characters[slot] = std::move(c);
    }
    account.Trunk = TrunkRecord{.Password = PasswordHash::Make("vault"), .Answer = PasswordHash::Make("blue")};
    for (int item = 0; item < 40; ++item)
        account.Trunk->Items.push_back({.Storage = 5, .Table = 13, .Index = 0, .Dur = 20, .Slot = item});
    return account;
}

// Takes its own copy, since it sorts. The position is rounded down: of 1,000 figures, 0.99 gives
// 989.01 and so index 989, the 990th smallest. With no figures the result is 0.
double Percentile(std::vector<double> figures, double share) {
    std::ranges::sort(figures);
    return figures.empty() ? 0 : figures[static_cast<size_t>(share * static_cast<double>(figures.size() - 1))];
}

double Mean(const std::vector<double>& figures) {
    double sum = 0;
    for (const double figure : figures)
        sum += figure;
    return figures.empty() ? 0 : sum / static_cast<double>(figures.size());
}

}  // namespace

ZQ_BUDGET("server state") {
    constexpr uint32_t Players = 200;
    constexpr uint32_t FirstSerial = 10'000;

    LocalServer server;
    for (uint32_t player = 0; player < Players; ++player) {
        const Account account = SeasonedAccount(FirstSerial + player);
        server.With([&](ServerContext& context, ServerFeatures&) { context.Accounts.Adopt(account); });
    }

    // Each request on the server's thread, as a feature's handler and the commit after it would run it.
    std::vector<std::shared_ptr<Account>> held;
    std::vector<double> loads;
    std::vector<double> saves;
    for (uint32_t player = 0; player < Players; ++player) {
        // The watch starts inside the call, so waiting for the server's thread to take the work is
        // not counted.
        server.With([&](ServerContext& context, ServerFeatures&) {
            const Stopwatch watch;
            // Holding the pointer keeps the account alive, so the saves below work on loaded
            // accounts and pay for no load.
            held.push_back(context.Accounts.FindBySerial(FirstSerial + player));
            loads.push_back(watch.ElapsedMs());
        });
    }
    // Five rounds over 200 accounts give 1,000 saves. Each round takes the next character,
    // starting again after the last slot.
    for (int round = 0; round < 5; ++round) {
        for (const auto& account : held) {
            server.With([&](ServerContext& context, ServerFeatures&) {
                const Stopwatch watch;
                // A purchase: money out and a stack in, as a store's answer changes them.
                CharacterRecord& character = *account->Characters[round % Account::Slots];
                character.Rizazi -= 10;
                character.Items.push_back({.Table = 13, .Index = 0, .Dur = 1, .Slot = 39});
                // The account is reported as changed before the commit, and both fall within the
                // measured time.
                context.Accounts.Changed(*account);
                context.State.Commit();
                saves.push_back(watch.ElapsedMs());
            });
        }
    }
    // Has to come before the logins below: an account still held here would stay in memory, and
    // its login would not have to load it.
    held.clear();
    report.AtMost(Format("server state: load one of {0} players", Players), Mean(loads), 2, "ms");
    report.AtMost(Format("server state: save one of {0} players", Players), Mean(saves), 2, "ms");
    report.AtMost("server state: save, 99th percentile", Percentile(saves, 0.99), 2, "ms");

    // Logins of accounts that are not in memory, up to the world list: what the server's thread spends on them, with
    // the passwords' slow digests worked out beside it.
    constexpr int Logins = 50;
    const auto serverCpuMs = [&] {
        double ms = 0;
        server.With([&](ServerContext&, ServerFeatures&) { ms = ThreadCpuMs(); });
        return ms;
    };
    const double before = serverCpuMs();
    // Each login takes another account, so none finds its own already loaded by an earlier one.
    // Logins must not exceed Players, or the names would run past the accounts made above.
    for (uint32_t player = 0; player < Logins; ++player) {
        HeadlessClient client(server);
        client.LogIn(Format("old{0}", FirstSerial + player), "pw");
        // A refused login could cost less and make the mean look better than it is, so it ends the
        // run.
        if (client.Session.State != SessionState::WorldSelect) throw std::runtime_error("login refused");
    }
    report.AtMost("server state: a login on the server's thread", (serverCpuMs() - before) / Logins, 5, "ms");
}

}  // namespace zq
