#pragma once

#include <memory>
#include <string>

#include "Net/Session/ZqSession.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "Support/TempDir.h"
#include "Support/server/ServerEnd.h"
#include "server/Core/ServerFeatures.h"
#include "server/Core/ZqServer.h"

namespace zq {

/// A server on free ports, with the sample game and a state folder of its own, running on its thread.
class LocalServer final : public ServerEnd {
public:
    /// A server that keeps its state in `stateFolder`, or in a fresh folder of its own, and lets a bag entry hold up
    /// to `stackCap`; `voiceMock` opens the voice relay's mock control, as `--voice-mock 1` does.
    explicit LocalServer(const Path& stateFolder = {}, int stackCap = ServerOptions{}.StackCap, bool voiceMock = false);
    /// A server whose options the test sets on top of the tests' own, such as a short schedule. New characters start
    /// with an empty purse unless `tune` gives them money, so that the tests can count every coin from 0.
    explicit LocalServer(const std::function<void(ServerOptions&)>& tune, const Path& stateFolder = {});
    ~LocalServer() override;

    /// Stops the server, as a kill would leave it, or as a clean shutdown does.
    void Stop() { Server->Stop(); }

    /// Runs on the server thread.
    template <class Work>
    auto With(Work work) {
        using Result = std::invoke_result_t<Work, ServerContext&, ServerFeatures&>;
        if constexpr (std::is_void_v<Result>) {
            Server->Call(work);
        } else {
            Result result{};
            Server->Call([&](ServerContext& context, ServerFeatures& features) { result = work(context, features); });
            return result;
        }
    }
    int Violations() {
        return With([](ServerContext& context, ServerFeatures&) { return context.Violations.Total(); });
    }
    std::string ViolationText() { return Server->Command("/violations"); }
    /// The state database's files as bytes, the log of recent commits included, to look for what must not be there.
    std::string StoredBytes() const;

    const ServerOptions& Options() {
        return *With([](ServerContext& context, ServerFeatures&) { return &context.Options; });
    }
    int LoginPort() override { return Server->LoginPort(); }
    std::string Command(const std::string& line) override { return Server->Command(line); }
    std::string LogText() override { return Log.Text(); }
    std::string MapCode(int map) override;

    /// The game's tables are read from the sample game, as zqserver reads them from its --data folder.
    ScopedPlatform Platform;
    TempDir Folder;
    Path State;
    MemoryLog Log;
    std::unique_ptr<ZqServer> Server;
};

/// A client of the real session, without models or a map: it answers map loads at once and walks the lobby.
class HeadlessClient {
public:
    explicit HeadlessClient(ServerEnd& server) : _server(server) {}

    /// Logs in, makes a character in slot 0 when the account has none, of the race and base shape given, and enters
    /// the world with it.
    void EnterWorld(const std::string& account, const std::string& password, const std::string& character,
                    uint8_t raceSex = 0, uint32_t baseShape = 0);
    /// Logs in up to the world list, or until the session stops.
    void LogIn(const std::string& account, const std::string& password);
    void Pump();
    void PumpUntil(const std::function<bool()>& condition, std::string_view what);
    void PumpUntil(SessionState state);
    /// How many messages of that kind have come in so far.
    int Received(ZqOp op) const;

    MemoryLog Log;
    ZqSession Session{Log};
    std::vector<std::pair<ZqOp, Bytes>> Packets;

private:
    ServerEnd& _server;
    bool _wired = false;
    Subscriptions _subscriptions;
};

}  // namespace zq
