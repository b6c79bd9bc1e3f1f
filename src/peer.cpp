#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "App/Shell/ClientMain.h"
#include "Platform/Launch.h"
#include "Tours/Peer/ZqPeerBot.h"

// The beta tour's second player: the client without drawing, logged in by itself with the account and character of
// its command line, answering the tour's pings, party invitations and trades, taking the items of its mail and buying
// at the auction what it is whispered to, until it is stopped. A character it has to make takes the race of `-zqRace`,
// so that it meets a tour of any race on that race's home map. Given a window's size (`--size WxH`) it draws in a
// window of that size instead, as a player's client does, for a test that looks at what the second player sees.
int main(int argc, char** argv) {
    try {
        std::vector<std::string> words(argv, argv + argc);
        const bool drawn = std::find(words.begin(), words.end(), "--size") != words.end();
        for (const char* own : {"--headless", "-zqAuto"}) {
            if (drawn && std::string_view(own) == "--headless") continue;
            if (std::find(words.begin(), words.end(), own) == words.end()) words.emplace_back(own);
        }
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        zq::Launch::Current() = zq::Launch::FromProcess(static_cast<int>(arguments.size()), arguments.data());
        zq::ZqPeerBot bot;
        zq::ClientHooks hooks;
        hooks.EachFrame = [&bot](zq::ZqGameApp& app) { bot.Frame(app); };
        return zq::RunClient(hooks);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "zqpeer: %s\n", failure.what());
        return 1;
    }
}
