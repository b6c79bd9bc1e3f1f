#include <csignal>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include "Base/Console.h"
#include "Platform/Launch.h"
#include "server/Core/ZqServer.h"

namespace {

volatile std::sig_atomic_t Stopping = 0;

/// The server's log goes to the console log, whose lines reach standard error.
class ConsoleNetLog final : public zq::INetLog {
public:
    void Write(zq::NetLogLevel level, std::string_view tag, std::string_view text) override {
        const auto severity = level == zq::NetLogLevel::Error     ? zq::Severity::Error
                              : level == zq::NetLogLevel::Warning ? zq::Severity::Warning
                                                                  : zq::Severity::Info;
        zq::Console::Write(severity, zq::Format("[{0}] {1}", tag, text));
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, [](int) { Stopping = 1; });
    std::signal(SIGTERM, [](int) { Stopping = 1; });
    std::signal(SIGPIPE, SIG_IGN);
    ConsoleNetLog log;
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        zq::ZqServer server(zq::ServerOptions::Parse(arguments, zq::Launch::ProgramFolder()), log);
        server.Start();
        std::printf("%s\n", server.ReadyLine().c_str());
        std::fflush(stdout);
        while (!Stopping)
            pause();
        server.Stop();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zqserver: %s\n", error.what());
        return 1;
    }
}
