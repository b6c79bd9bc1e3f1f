/*
 * Runs a whole ZqServer inside the test process and plays a client session against it. The
 * server's state is reached through work handed to its own thread, and stopping it also checks
 * what it sent during the test. On the client side, logging in, making a character and entering
 * the world are steps that each wait by updating the session until a condition holds. A wait that
 * fails throws with the logs of both ends.
 */
#include "Support/server/LocalServer.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Platform/Files.h"
#include "Support/SampleGame.h"
#include "Support/Waiting.h"

namespace zq {

LocalServer::LocalServer(const Path& stateFolder, int stackCap, bool voiceMock)
    : LocalServer(
          [stackCap, voiceMock](ServerOptions& options) {
              // These go through the tuning hook, so they are applied on top of the tests' own
              // options.
              options.StackCap = stackCap;
              options.VoiceMock = voiceMock;
          },
          stateFolder) {}

// State is declared after Folder, so the temporary folder exists when the default path is built
// from it.
LocalServer::LocalServer(const std::function<void(ServerOptions&)>& tune, const Path& stateFolder)
    : Platform({"--data", SampleGameFolder().string()}), State(stateFolder.empty() ? Folder / "state" : stateFolder) {
    ServerOptions options{.Data = SampleGameFolder(), .State = State, .Port = 0, .AdminPort = 0, .Seed = 7};
    // Tests make many accounts; the digest's strength is not what they look at.
    PasswordHash::AccountRounds = 1'000;
    options.NewAccounts = 0;
    options.StartMoney = 0;
    // The tests move the airship with the console, step by step.
    options.ShipPace = 0;
    // Runs after the settings above, so a test can override each of them; an empty function leaves
    // them as they are.
    if (tune) tune(options);
    Server = std::make_unique<ZqServer>(options, Log);
    Server->Start();
}

LocalServer::~LocalServer() {
    std::map<ZqOp, std::string> strays;
    try {
        // The strays must be read while the server still exists, because With runs on its thread.
        // If that throws, the map stays empty and no failure is added.
        strays = With([](ServerContext& context, ServerFeatures&) { return context.Sent.Strays(); });
    } catch (const std::exception&) {
        // A server whose state can no longer be saved has nothing more to tell.
    }
    Server.reset();
    // Every message that the stand-in sent in the test is its own in the catalogue and of a length its entry allows.
    for (const auto& [op, why] : strays)
        ADD_FAILURE() << "the stand-in sent against the catalogue: " << why;
}

std::string LocalServer::MapCode(int map) {
    // The code is copied on the server thread, so the pointer into its content never leaves that
    // thread. An unknown map gives an empty string.
    return With([&](ServerContext& context, ServerFeatures&) {
        const MapPlace* place = context.Content.Map(map);
        return place ? place->Code : std::string();
    });
}

std::string LocalServer::StoredBytes() const {
    std::string bytes;
    // A recent commit may still be only in the write-ahead log, so the database file alone could
    // miss it. Either file may be absent.
    for (const char* suffix : {"", "-wal"}) {
        const Path file = State / (std::string(StateDatabase::FileName) + suffix);
        if (!Files::IsFile(file)) continue;
        const Bytes content = Files::ReadBytes(file);
        bytes.append(content.begin(), content.end());
    }
    return bytes;
}

void HeadlessClient::LogIn(const std::string& account, const std::string& password) {
    Session.Begin("127.0.0.1", _server.LoginPort(), account, password);
    // The wait also ends on a refused or ended login, so the caller has to look at the state
    // afterwards.
    PumpUntil([&] { return Session.State == SessionState::WorldSelect || Session.AccountInUse || Session.HasEnded(); },
              "the world list");
}

void HeadlessClient::EnterWorld(const std::string& account, const std::string& password, const std::string& character,
                                uint8_t raceSex, uint32_t baseShape) {
    // Wired on the first entry only; a second subscription would record each packet twice.
    if (!std::exchange(_wired, true)) {
        _subscriptions += Session.EnterMap.Connect([this](const BaseInfo&) { Session.MapLoaded(); });
        _subscriptions += Session.ZonePacket.Connect(
            [this](ZqOp op, ByteView body) { Packets.emplace_back(op, Bytes(body.begin(), body.end())); });
    }
    LogIn(account, password);
    if (Session.State != SessionState::WorldSelect) throw std::runtime_error("no world list:\n" + Log.Text());
    Session.SelectWorld(0);
    PumpUntil(SessionState::CharSelect);
    if (!Session.Characters[0]) {
        Session.CreateCharacter(0, character, raceSex, "BWB0", baseShape);
        PumpUntil([&] { return Session.Characters[0].has_value() || Session.HasEnded(); }, "the new character");
    }
    // The wait for the new character also ends when the session does; this one turns that case
    // into an exception with the session's error.
    PumpUntil(SessionState::CharSelect);
    Session.SelectCharacter(0);
    PumpUntil(SessionState::InWorld);
}

int HeadlessClient::Received(ZqOp op) const {
    return static_cast<int>(std::ranges::count(Packets, op, &std::pair<ZqOp, Bytes>::first));
}

void HeadlessClient::Pump() {
    Session.Update();
}

// The session is updated before each look at the condition, so the condition sees what that update
// brought in.
void HeadlessClient::PumpUntil(const std::function<bool()>& condition, std::string_view what) {
    const bool reached = Eventually([&] {
        Session.Update();
        return condition();
    });
    if (!reached) {
        throw std::runtime_error(Format("the client did not reach {0} (state {1}):\n{2}\nserver:\n{3}", what,
                                        Session.State, Log.Text(), _server.LogText()));
    }
}

// An ended session stops the wait early, and the state is then compared again to tell arrival from
// an end.
void HeadlessClient::PumpUntil(SessionState state) {
    PumpUntil([&] { return Session.State == state || Session.HasEnded(); }, Format("{0}", state));
    if (Session.State != state) {
        throw std::runtime_error(Format("the session ended in {0}: {1}\n{2}\nserver:\n{3}", Session.State,
                                        Session.Error, Log.Text(), _server.LogText()));
    }
}

}  // namespace zq
