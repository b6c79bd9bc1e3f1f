/*
 * Runs the server as a console process: it reads the options, starts the game server and, if
 * asked, the web server, then sleeps until SIGINT or SIGTERM sets the stop flag. Both servers
 * write to one log. An exception that reaches main is printed to standard error and ends the
 * process with code 1.
 */
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

#include "Base/Console.h"
#include "Platform/Files.h"
#include "Platform/Launch.h"
#include "server/Core/ZqServer.h"
#include "server/Web/ServerAccounts.h"
#include "server/Web/WebServer.h"

namespace {

// A signal handler may do very little, so it only sets this flag; volatile makes the waiting loop
// read it afresh.
volatile std::sig_atomic_t Stopping = 0;

/// The server's log goes to the console log, whose lines reach standard error.
class ConsoleNetLog final : public zq::INetLog {
public:
    void Write(zq::NetLogLevel level, std::string_view tag, std::string_view text) override {
        // Any level other than Error and Warning is written as Info.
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
    // By default, writing to a connection that the other side has closed would end the process;
    // ignored, the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    ConsoleNetLog log;
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        // Looks at every argument before parsing, so help is printed even beside options that
        // Parse might reject.
        if (std::ranges::any_of(arguments, [](const std::string& word) { return word == "--help" || word == "-h"; })) {
            std::printf("%s\n", zq::ServerOptions::Usage.data());
            return 0;
        }
        const zq::ServerOptions options = zq::ServerOptions::Parse(arguments, zq::Launch::ProgramFolder());
        // The game's own table readers, for goods and prices, look in the launch's game folder.
        zq::Launch::Current() = zq::Launch({"--data", options.Data.string()});
        zq::ZqServer server(options, log);
        server.Start();
        // Declared after the server and before the web server, which holds pointers to both;
        // destruction runs in reverse, so the web server goes first.
        zq::ServerAccounts accounts(server);
        std::unique_ptr<zq::WebServer> web;
        // A negative port leaves the web server out, while 0 still starts it.
        if (options.WebPort >= 0) {
            // The shifts by 20 turn MiB into bytes: 3 becomes 3,145,728.
            web = std::make_unique<zq::WebServer>(zq::WebOptions{.Port = options.WebPort,
                                                                 .Tls = options.WebTls,
                                                                 .SiteRoot = options.Site,
                                                                 .ReportFolder = options.State / "reports",
                                                                 .LoginPort = server.LoginPort(),
                                                                 .ZonePort = server.ZonePort(),
                                                                 .VoicePort = server.VoicePort(),
                                                                 .Origins = &server.Origins(),
                                                                 .Accounts = &accounts,
                                                                 .ReportBytes = options.ReportSpaceMiB << 20,
                                                                 .ReportFreeBytes = options.ReportFreeMiB << 20},
                                                  log);
            web->Start();
            // Clients of the TLS mode trust this certificate, made for this run.
            if (options.WebTls)
                zq::Files::WriteAtomically(options.State / "web-certificate.pem", web->CertificatePem());
            std::printf("zqserver web: %s\n", web->Address().c_str());
        }
        std::printf("%s\n", server.ReadyLine().c_str());
        // Standard output is usually buffered in full when it is not a terminal, so without this a
        // waiting parent would not see the ready line.
        std::fflush(stdout);
        while (!Stopping)
            pause();
        // The web server stops first because it works on the game server's accounts and origins.
        if (web) web->Stop();
        server.Stop();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zqserver: %s\n", error.what());
        return 1;
    }
}
