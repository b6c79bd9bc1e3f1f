/*
 * Covers how a server starts: reading its command line, opening its ports, and giving up with a
 * message that names the cause. Option parsing is tested directly, the ports are counted on a
 * separate server process through the kernel's tables under /proc, and the failing starts run in
 * the test's own process against a server that already holds the ports. Failures are compared by
 * the text of the exception.
 */
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "Support/SampleGame.h"
#include "Support/server/ChildServer.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

// Runs the work and returns the message of the exception it throws, or an empty string when it
// throws none, so a start that wrongly succeeds fails the text comparison. Anything not derived
// from std::exception passes through.
std::string FailureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(ServerStart, OptionsAreReadOrRefusedWithTheUsage) {
    const Path folder = "/opt/game";
    // The seed is 2^64 - 1, the largest value of 64 bits, which a signed or narrower parse would
    // not keep.
    const std::vector<std::string> good{"--data", "/g",           "--state", "/s",     "--port",
                                        "0",      "--admin-port", "0",       "--seed", "18446744073709551615"};
    const ServerOptions options = ServerOptions::Parse(good, folder);
    EXPECT_EQ(options.Data, Path("/g"));
    EXPECT_EQ(options.State, Path("/s"));
    EXPECT_EQ(options.Port, 0);
    EXPECT_EQ(options.AdminPort, 0);
    // The word "off" is a value of its own, distinct from 0, which asks for a free port.
    EXPECT_EQ(ServerOptions::Parse(std::vector<std::string>{"--admin-port", "off"}, folder).AdminPort,
              ServerOptions::Off);
    EXPECT_EQ(options.Seed, UINT64_MAX);
    const ServerOptions defaults = ServerOptions::Parse({}, folder);
    EXPECT_EQ(defaults.Port, 10791);
    EXPECT_EQ(defaults.AdminPort, 28790);
    EXPECT_EQ(defaults.State, folder / "ServerState");
    EXPECT_EQ(defaults.LootMoney, 1u) << "pouches as the sample game deals them";
    EXPECT_EQ(defaults.KillExp, 1);
    const ServerOptions hunting =
        ServerOptions::Parse(std::vector<std::string>{"--loot-money", "400", "--kill-exp", "1000"}, folder);
    EXPECT_EQ(hunting.LootMoney, 400u);
    EXPECT_EQ(hunting.KillExp, 1000);
    EXPECT_FALSE(ServerOptions::Parse(std::vector<std::string>{"-zqNoField"}, folder).Field);
    // When both switches are given, the later one wins.
    EXPECT_TRUE(ServerOptions::Parse(std::vector<std::string>{"-zqNoField", "-zqField"}, folder).Field);

    struct Case {
        std::vector<std::string> Arguments;
        std::string_view Said;
    };
    const Case bad[] = {
        {{"--port"}, "--port: needs a value"},
        {{"--port", "x"}, "--port: not a number"},
        // The zone server takes the port after the login server's.
        {{"--port", "65535"}, "--port: not a number from 0 to 65534"},
        {{"--admin-port", "-1"}, "--admin-port: not a number"},
        {{"--admin-port", "none"}, "--admin-port: not a number"},
        {{"--seed", "-1"}, "--seed: not a number"},
        {{"--port", "10791x"}, "--port: not a number"},
        {{"--colour", "red"}, "unknown option --colour"},
        // A pouch or a kill worth nothing would take the money and the levels out of play.
        {{"--loot-money", "0"}, "--loot-money: not a number from 1"},
        {{"--kill-exp", "0"}, "--kill-exp: not a number from 1"},
    };
    for (const Case& each : bad) {
        // Each message must begin with the option and its fault and also contain the usage text;
        // the beginning alone is compared, so a case may leave out the range that follows.
        const std::string said = FailureOf([&] { ServerOptions::Parse(each.Arguments, folder); });
        EXPECT_TRUE(said.starts_with(each.Said)) << said;
        EXPECT_NE(said.find(ServerOptions::Usage), std::string::npos) << said;
    }
}

/// The ports on which a process listens, from the kernel's table of TCP sockets and the process's handles.
int Listening(pid_t process) {
    // A socket's handle is a link such as "socket:[12345]". Dropping the 8 characters before the
    // number and the bracket after it, 14 - 9 = 5 characters, leaves the inode "12345", which is
    // what the kernel's table lists.
    std::set<std::string> handles;
    for (const auto& entry : std::filesystem::directory_iterator(Format("/proc/{0}/fd", process))) {
        // A handle may be closed between listing and reading it; the error code lets the loop pass
        // over it instead of throwing.
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with("socket:[")) handles.insert(target.substr(8, target.size() - 9));
    }
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line holds the column titles.
    std::getline(table, line);
    int listening = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, user, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> user >> timeout >> inode;
        // State 0A marks a listening socket, and the table covers every process in the network
        // namespace, so the inode must also be among this process's handles. The table lists IPv4
        // sockets only. The condition adds 1 or 0.
        listening += state == "0A" && handles.contains(inode);
    }
    return listening;
}

/// The console opens on a free port with 0, which the ready line names, and not at all with "off"; the help says
/// both, since scripts that meant no console and passed 0 got one on a port they did not know.
TEST(ServerStart, TheConsoleOpensOnAFreePortOrNotAtAll) {
    TempDir state;
    {
        ChildServer server(state / "free", 7);
        // Counting the sockets in the kernel checks the ports independently of what the server
        // writes to its log.
        EXPECT_EQ(Listening(server.Id()), 3) << "login, zone and the console";
        EXPECT_NE(server.Command("/violations").find("violations"), std::string::npos);
    }
    ChildServer off(state / "off", 7, {"--admin-port", "off"});
    EXPECT_NE(off.LogText().find(Format("zqserver ready: login {0} zone ", off.LoginPort())), std::string::npos);
    // The ready line shows 0 for a console that is not open; the count of two sockets confirms
    // that no third port was opened.
    EXPECT_NE(off.LogText().find(" admin 0 voice "), std::string::npos) << off.LogText();
    EXPECT_EQ(Listening(off.Id()), 2) << "login and zone";
    for (const std::string_view said :
         {"--admin-port 0 opens the console on a free port", "--admin-port off opens no console"})
        EXPECT_NE(ServerOptions::Usage.find(said), std::string::npos) << said;
}

TEST(ServerStart, ATakenPortOrMissingContentStopsTheStartWithItsCause) {
    LocalServer running;
    MemoryLog log;
    TempDir state;
    ServerOptions taken{.Data = SampleGameFolder(), .State = state / "a", .Port = running.Server->LoginPort()};
    // With a free console port, the login port is the one taken from the running server, so the
    // failure can be traced to it.
    taken.AdminPort = 0;
    ZqServer second(taken, log);
    EXPECT_EQ(FailureOf([&] { second.Start(); }),
              Format("cannot listen on 127.0.0.1:{0}: Address already in use", running.Server->LoginPort()));

    // Here the roles are reversed: the login port is free and the console's port is the one in
    // use.
    ServerOptions console{.Data = SampleGameFolder(), .State = state / "b", .Port = 0};
    console.AdminPort = running.Server->AdminPort();
    ZqServer third(console, log);
    EXPECT_NE(FailureOf([&] { third.Start(); }).find(Format("127.0.0.1:{0}", console.AdminPort)), std::string::npos);

    const std::string missing =
        FailureOf([&] { ZqServer(ServerOptions{.Data = state / "nothing", .State = state / "c"}, log); });
    EXPECT_TRUE(missing.starts_with("no game content: ")) << missing;
    EXPECT_NE(missing.find("nothing"), std::string::npos) << missing;
}

}  // namespace
}  // namespace zq
