#include <filesystem>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Base/Format.h"
#include "Game/Feedback/ZqBugReport.h"
#include "Game/Feedback/ZqBugUpload.h"
#include "Game/Launcher/ZqPortalClient.h"
#include "Net/Delivery/ZqHttp.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"
#include "Support/server/ChildServer.h"
#include "Support/server/RawReport.h"
#include "server/Web/WebServer.h"

namespace zq {
namespace {

using Kind = ZqBugResult::Kind;
constexpr uint64_t MiB = 1 << 20;

/// A report as the game sends it, its pictures together `bytes` long, each of its own bytes.
ZqBugPayload Report(const std::string& title, uint64_t bytes) {
    ZqBugPayload report{.Title = title, .Text = "The bridge lets me fall through"};
    for (int i = 0; i < 3; ++i) {
        report.Files.push_back({.Part = "screenshot",
                                .Name = "screen.jpg",
                                .Type = "image/jpeg",
                                .Data = Bytes(static_cast<size_t>(bytes / 3), static_cast<uint8_t>('a' + i))});
    }
    return report;
}

/// A signed-in player's link to a portal.
ZqBugLink SignedIn(const std::string& site) {
    ZqPortalClient portal(std::make_shared<ZqHttpClient>(60), *WebAddress::Parse(site));
    if (!portal.SignIn("ada", "secret", {}).Ok()) throw std::runtime_error("no sign-in");
    return portal.BugLink("1.0");
}

/// The web side alone, with its reports in a folder of the test's, and a signed-in reporter.
class ReportUpload : public testing::Test {
protected:
    void SetUp() override {
        PasswordHash::AccountRounds = 1'000;
        Web.Start();
        Link = SignedIn(Web.Address());
    }

    TempDir Folder;
    WebServer Web{WebOptions{.ReportFolder = Folder.Root()}, INetLog::Null()};
    ZqBugLink Link;
};

TEST_F(ReportUpload, ReportsUpToTheGamesLimitAreStoredAndALargerOneIsToldItIsTooLarge) {
    const struct {
        uint64_t Bytes;
        Kind Answer;
    } cases[] = {{MiB + MiB / 10, Kind::Ok}, {19 * MiB, Kind::Ok}, {21 * MiB, Kind::TooLarge}};
    for (const auto& [bytes, answer] : cases) {
        std::string error;
        size_t body = 0;
        const ZqBugResult result = ZqBugUpload::Send(Link, Report(Format("Stuck {0}", bytes), bytes), &error, &body);
        EXPECT_EQ(result.What, answer) << bytes << " bytes: " << error;
        EXPECT_GE(body, bytes);
    }
    const std::vector<FeedbackReport> kept = Web.Portal().Reports();
    ASSERT_EQ(kept.size(), 2u);
    for (size_t i = 0; i < kept.size(); ++i) {
        ASSERT_EQ(kept[i].Files.size(), 3u);
        EXPECT_EQ(kept[i].Files[2].Data, Bytes(static_cast<size_t>(cases[i].Bytes / 3), 'c'));
        EXPECT_EQ(kept[i].Files[0].FileName, "screen.jpg");
    }
    EXPECT_FALSE(kept[0].Fields.contains("token")) << "the token stays with its sender";
}

TEST_F(ReportUpload, TheLimitHoldsToTheByteWithALengthAndInChunks) {
    int number = 0;
    for (const bool chunked : {false, true}) {
        for (const uint64_t over : {0, 1}) {
            RawReport report{.Title = Format("Stuck {0}", ++number), .HeadToken = Link.Token(), .Chunked = chunked};
            report.Fill = report.FillFor(ZqBugReport::MaxBodyBytes + over);
            const std::string answer = report.Send(Web.Port());
            EXPECT_TRUE(answer.starts_with(over ? "HTTP/1.1 413" : "HTTP/1.1 200"))
                << (chunked ? "chunked, " : "with a length, ") << over << " over: " << answer;
            if (over) EXPECT_NE(answer.find("too_large"), std::string::npos) << answer;
        }
    }
    EXPECT_EQ(Web.Portal().Reports().size(), 2u);
    EXPECT_EQ(Web.Stats.TooLarge, 2);
}

/// A stranger hears no as soon as the server can tell, with most of the body still unsent; a sender that names
/// its token only in the form, as older ones do, is still heard.
TEST_F(ReportUpload, AStrangerIsRefusedBeforeTheBodyAndTheFormsOwnTokenStillServes) {
    const std::string forged(43, 'A');
    const struct {
        std::string HeadToken, FormToken;
        const char* Answer;
    } cases[] = {
        {"", "", "HTTP/1.1 401"},
        {forged, Link.Token(), "HTTP/1.1 401"},  // the head outweighs the form
        {"", forged, "HTTP/1.1 401"},
    };
    for (const auto& [head, form, status] : cases) {
        RawReport report{
            .HeadToken = head, .FormToken = form, .Fill = 19 * MiB, .Chunked = true, .SendOnly = 128 << 10};
        const std::string answer = report.Send(Web.Port());
        EXPECT_TRUE(answer.starts_with(status)) << head << " / " << form << ": " << answer;
        EXPECT_NE(answer.find("unauthorized"), std::string::npos);
    }
    RawReport older{.FormToken = Link.Token(), .Fill = 2 * MiB};
    EXPECT_TRUE(older.Send(Web.Port()).starts_with("HTTP/1.1 200"));
    EXPECT_EQ(Web.Portal().Reports().size(), 1u);
    // Nothing of the refused ones is left on the disk.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Root()), {}), 1);
}

/// The game names its token in the head, where the portal checks it before the body, and in the form, as before.
TEST(ReportRequest, TheGameNamesItsTokenInTheHeadAsWellAsInTheForm) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{.sin_family = AF_INET};
    ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::string head;
    std::thread portal([&] {
        const int peer = ::accept(listener, nullptr, nullptr);
        char buffer[4096];
        // The head, and enough of the body for its first field.
        while (head.find("\r\n\r\n") == std::string::npos || head.size() < head.find("\r\n\r\n") + 200) {
            const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            head.append(buffer, static_cast<size_t>(got));
        }
        const std::string_view refusal = "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(peer, refusal.data(), refusal.size(), MSG_NOSIGNAL);
        ::close(peer);
    });
    const std::string token(43, 'T');
    const ZqBugLink link = ZqBugLink::From(token, Format("http://127.0.0.1:{0}/", ntohs(address.sin_port)), "1");
    EXPECT_EQ(ZqBugUpload::Send(link, Report("Stuck", 3 << 10)).What, Kind::Unauthorized);
    portal.join();
    ::close(listener);
    EXPECT_NE(head.find("\r\nAuthorization: Bearer " + token + "\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("name=\"token\"\r\n\r\n" + token), std::string::npos) << "the form comes first too";
}

/// The resident memory of a process, as the kernel counts it.
int64_t Resident(pid_t process) {
    std::ifstream status(Format("/proc/{0}/status", process));
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stoll(line.substr(6)) * 1024;
    }
    return 0;
}

/// The most that a process held while it lived, sampled as it runs.
class PeakMemory {
public:
    explicit PeakMemory(pid_t process) : _process(process), _start(Resident(process)) {
        _sampler = std::thread([this] {
            while (!_done) {
                _peak = std::max<int64_t>(_peak, Resident(_process));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~PeakMemory() { Stop(); }

    void Stop() {
        _done = true;
        if (_sampler.joinable()) _sampler.join();
    }
    int64_t Start() const { return _start; }
    int64_t Grown() const { return _peak - _start; }
    int64_t Now() const { return Resident(_process) - _start; }

private:
    pid_t _process;
    int64_t _start;
    std::atomic<int64_t> _peak = 0;
    std::atomic<bool> _done = false;
    std::thread _sampler;
};

/// The real server, with its reports in its state folder.
class ReportMemory : public testing::Test {
protected:
    void SetUp() override {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        GTEST_SKIP() << "the sanitizers hold memory of their own";
#endif
#endif
    }

    TempDir State;
    ChildServer Server{State.Root(), 7, {"--web-port", "0"}};
    std::string Site = Format("http://127.0.0.1:{0}/", Server.WebPort());
};

/// The real server with a report folder of 1 MiB: a report that would pass it is refused at its head with the code
/// that the game shows as full reports, and every report kept before stays whole, also after a restart, which counts
/// what the folder holds again; a free-space floor above what the disk has refuses alike, and a larger bound takes
/// the next report under the next number.
TEST(ReportSpaceProcess, AFullReportFolderRefusesTheNextReportAndKeepsEveryEarlierOne) {
    TempDir state;
    constexpr uint64_t KiB = 1 << 10;
    struct Run {
        std::vector<std::string> Options;
        std::vector<std::pair<uint64_t, Kind>> Reports;
    };
    const Run runs[] = {
        {{"--report-space", "1"},
         {{300 * KiB, Kind::Ok},
          {300 * KiB, Kind::Ok},
          {300 * KiB, Kind::Ok},
          {300 * KiB, Kind::Full},
          {40 * KiB, Kind::Ok},
          {100 * KiB, Kind::Full}}},
        {{"--report-space", "1"}, {{100 * KiB, Kind::Full}}},
        {{"--report-free", std::to_string(uint64_t{1} << 30)}, {{KiB, Kind::Full}}},
        {{"--report-space", "2"}, {{100 * KiB, Kind::Ok}}},
    };
    std::vector<uint64_t> kept;
    int number = 0;
    for (const Run& run : runs) {
        std::vector<std::string> options{"--web-port", "0"};
        options.insert(options.end(), run.Options.begin(), run.Options.end());
        ChildServer server(state.Root(), 7, options);
        const ZqBugLink link = SignedIn(Format("http://127.0.0.1:{0}/", server.WebPort()));
        for (const auto& [bytes, answer] : run.Reports) {
            std::string error;
            const ZqBugResult result = ZqBugUpload::Send(link, Report(Format("Stuck {0}", ++number), bytes), &error);
            EXPECT_EQ(result.What, answer)
                << run.Options[0] << " " << run.Options[1] << ", report " << number << ": " << error;
            if (result.What == Kind::Ok) {
                kept.push_back(bytes);
                EXPECT_EQ(result.Id, static_cast<int64_t>(kept.size()));
            }
        }
    }
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(state / "reports"), {}), 5) << "nothing half-kept";
    for (size_t i = 0; i < kept.size(); ++i) {
        const Path report = state / "reports" / Format("report-{0}", i + 1);
        for (const char* file : {"0-screenshot", "1-screenshot", "2-screenshot"})
            EXPECT_EQ(std::filesystem::file_size(report / file), kept[i] / 3) << report / file;
    }
}

TEST_F(ReportMemory, StrangersBodiesAreNotHeld) {
    ASSERT_GT(Server.WebPort(), 0) << Server.LogText();
    PeakMemory memory(Server.Id());
    std::vector<std::string> answers(20);
    std::vector<std::thread> senders;
    for (int i = 0; i < 20; ++i) {
        senders.emplace_back([&, i] {
            const RawReport report{.Fill = 31 * MiB, .Chunked = true, .From = Format("127.0.0.{0}", 2 + i % 9)};
            answers[i] = report.Send(Server.WebPort());
        });
    }
    for (std::thread& sender : senders)
        sender.join();
    memory.Stop();
    for (const std::string& answer : answers)
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 401")) << answer;
    EXPECT_LT(memory.Grown(), 100 * int64_t{MiB}) << "from " << memory.Start();
}

TEST_F(ReportMemory, StoredReportsLiveOnTheDisk) {
    ASSERT_GT(Server.WebPort(), 0) << Server.LogText();
    const ZqBugLink link = SignedIn(Site);
    const uint64_t pictures = ZqBugReport::MaxBodyBytes - (64 << 10);
    // The first report warms what every report uses; memory is measured from there.
    ASSERT_EQ(ZqBugUpload::Send(link, Report("Stuck 0", 1 << 10)).What, Kind::Ok);
    PeakMemory memory(Server.Id());
    for (int i = 1; i <= 20; ++i) {
        std::string error;
        ASSERT_EQ(ZqBugUpload::Send(link, Report(Format("Stuck {0}", i), pictures), &error).What, Kind::Ok)
            << i << ": " << error;
    }
    memory.Stop();
    EXPECT_LT(memory.Now(), 40 * int64_t{MiB}) << "from " << memory.Start();
    EXPECT_LT(memory.Grown(), 100 * int64_t{MiB}) << "from " << memory.Start();
    for (int i = 2; i <= 21; ++i) {
        const Path report = State / "reports" / Format("report-{0}", i);
        for (const char* file : {"0-screenshot", "1-screenshot", "2-screenshot"})
            EXPECT_EQ(std::filesystem::file_size(report / file), pictures / 3) << report / file;
    }
}

}  // namespace
}  // namespace zq
