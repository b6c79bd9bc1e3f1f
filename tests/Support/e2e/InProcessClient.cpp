/*
 * Runs the client's own main function with a test's arguments and hooks, and builds the arguments
 * for an automatic login.
 */
#include "Support/e2e/InProcessClient.h"

#include "App/Shell/ClientMain.h"
#include "Support/ScopedPlatform.h"

namespace zq {

int InProcessClient::Run() {
    // Lives until RunClient has returned, so the arguments stay in place for the whole run.
    const ScopedPlatform platform(Arguments);
    ClientHooks hooks{.ExtraLog = Log};
    hooks.EachFrame = EachFrame;
    return RunClient(hooks);
}

std::vector<std::string> AutoLoginArguments(int port, const std::string& home, const std::string& data,
                                            const std::string& account, const std::string& character) {
    return {"--headless",         "--home",  home,         "--data", data,          "-zqHost", "127.0.0.1", "-zqPort",
            std::to_string(port), "-zqAuto", "-zqAccount", account,  "-zqPassword", "secret1", "-zqChar",   character};
}

}  // namespace zq
