#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "App/Integrity/ZqIntegrity.h"
#include "Budget.h"
#include "Platform/Files.h"
#include "Support/Net/ChildProcess.h"
#include "Support/SampleGame.h"
#include "Support/TempDir.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

using Clock = std::chrono::steady_clock;

/// Waits for a text in a growing log; the seconds since `since`. Throws when it never came, so that no row takes the
/// lack of a figure for a good one.
double SecondsUntil(const Path& log, std::string_view text, Clock::time_point since, double patience = 60) {
    while (std::chrono::duration<double>(Clock::now() - since).count() < patience) {
        std::ifstream in(log);
        const std::string seen((std::istreambuf_iterator<char>(in)), {});
        if (seen.find(text) != std::string::npos) return std::chrono::duration<double>(Clock::now() - since).count();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    throw std::runtime_error(Format("\"{0}\" did not come within {1:0} s", text, patience));
}

/// Resident memory of a process, in megabytes.
double ResidentMb(pid_t id) {
    std::ifstream status("/proc/" + std::to_string(id) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::atof(line.c_str() + 6) / 1024;
    }
    return -1;
}

/// Headless, or drawn at 1280x720 with the offscreen driver, as a player's machine draws it.
std::vector<std::string> Client(const TempDir& home, int port, bool drawn, std::vector<std::string> extra) {
    std::vector<std::string> command = {(SampleGameFolder() / "zqclient").string(),
                                        drawn ? "--size" : "--headless",
                                        "--home",
                                        home.Root().string(),
                                        "-zqHost",
                                        "127.0.0.1",
                                        "-zqPort",
                                        std::to_string(port)};
    if (drawn) command.insert(command.begin() + 2, "1280x720");
    command.insert(command.end(), extra.begin(), extra.end());
    return command;
}

ZQ_BUDGET("shell") {
    LocalServer server;
    const int port = server.Server->LoginPort();
    for (const bool drawn : {false, true}) {
        // Each way has a home of its own, so that the drawn runs start with no shaders compiled for them.
        TempDir home;
        const Path log = home / "client.out";
        const std::string how = drawn ? "drawn at 1280x720" : "headless";

        double login = -1;
        for (int run = 0; run < 2; ++run) {  // the second run is warm
            const auto began = Clock::now();
            ChildProcess client(Client(home, port, drawn, {}), log.string());
            login = SecondsUntil(log, "login screen ready", began);
        }
        report.AtMost("shell: start to login screen, " + how, login * 1000, 1500, "ms");

        double playable = -1;
        double resident = -1;
        for (int run = 0; run < 2; ++run) {
            const auto began = Clock::now();
            // The quit comes after the loading gate's longest wait, so that the gate always opens first.
            ChildProcess client(Client(home, port, drawn,
                                       {"-zqAuto", "-zqAccount", "bench", "-zqPassword", "bench1", "-zqChar", "Bencher",
                                        "-zqQuitAfter", "25"}),
                                log.string());
            const double selected = SecondsUntil(log, "state CharBusy", began);
            // The world is playable when the gate opens: ready, or at the end of its longest wait.
            const double ready = SecondsUntil(log, "[zq load] world ", began);
            playable = ready - selected;
            resident = ResidentMb(client.Id());
        }
        report.AtMost("shell: select to playable, " + how, playable * 1000, drawn ? 5000 : 2500, "ms");
        report.AtMost("shell: resident memory in a home map, " + how, resident, drawn ? 400 : 300, "MB");
    }
}

ZQ_BUDGET("integrity") {
    // A gigabyte in files of 16 MB, as a release's data folder holds it.
    TempDir tree;
    constexpr int Files = 64;
    constexpr size_t FileBytes = size_t{16} << 20;
    std::string command = "openssl dgst -sha256";
    {
        std::vector<char> bytes(FileBytes);
        for (int file = 0; file < Files; ++file) {
            for (size_t at = 0; at < bytes.size(); at += 4096)
                bytes[at] = char(file + at / 4096);
            const Path path = tree / Format("ZqData/part{0}.bin", file);
            Files::CreateFolders(path.parent_path());
            std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
            command += " " + path.string();
        }
    }
    tree.Write("integrity.json", ZqIntegrity::BuildManifest(tree / "ZqData", tree / "out"));
    command += " > /dev/null";

    const double reference = BestWallMs([&] { (void)std::system(command.c_str()); }, 2);
    const double ours = BestWallMs(
        [&] {
            ZqIntegrity check;  // no cache: every file is hashed
            check.StartCheck(tree / "integrity.json", tree / "ZqData", tree / "out", true);
            while (check.State() == ZqIntegrity::Status::Checking)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (check.State() != ZqIntegrity::Status::Ok) throw std::runtime_error("the check failed");
        },
        2);
    report.AtMostTimes("integrity: check 1 GB against one openssl", ours, reference, 0.5, "ms");
}

}  // namespace
}  // namespace zq
