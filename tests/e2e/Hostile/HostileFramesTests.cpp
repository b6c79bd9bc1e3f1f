#include <random>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Startup/LoadingGate.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Support/SampleGame.h"
#include "Support/e2e/InProcessClient.h"
#include "Support/server/LocalServer.h"

namespace zq {
namespace {

/// Frames that a broken or hostile server could send: the messages that the client knows, at sizes inside and
/// outside their rules, and messages that it does not know, with bodies of random, zero or all-ones bytes.
class HostileFrames {
public:
    // Every message from the server that the client handles, with a rule of the guard's or without one: those
    // without reach their handlers at any length up to their ceiling.
    explicit HostileFrames(uint32_t seed) : _random(seed) {
        for (const ZqMessage& message : ZqMessages::All()) {
            if (message.ToServer || !message.Client()) continue;
            if (!ZqWire::IsInternal(message.Op) && !LeavesTheWorld(message.Op)) _messages.push_back(&message);
        }
    }

    Bytes Next() {
        ZqOp op{};
        size_t size = 0;
        const int kind = Pick(0, 9);
        if (kind < 6) {  // a known message at a size its rule allows
            const ZqMessage& message = *_messages[Pick(0, static_cast<int>(_messages.size()) - 1)];
            op = message.Op;
            const SizeRule& lengths = message.Size;
            const uint32_t shortest = lengths.Shortest();
            size = Pick(static_cast<int>(shortest), static_cast<int>(std::min(lengths.Max, shortest + 600)));
        } else if (kind < 9) {  // a known message that is too short or too long
            const ZqMessage& message = *_messages[Pick(0, static_cast<int>(_messages.size()) - 1)];
            op = message.Op;
            const SizeRule& lengths = message.Size;
            const bool shorter = lengths.Shortest() > 0 && Pick(0, 1) == 0;
            size = shorter ? Pick(0, static_cast<int>(lengths.Shortest()) - 1) : lengths.Max + Pick(1, 40);
            size = std::min(size, ZqWire::MaxBodySize);
        } else {  // any opcode of the game's range
            op = {static_cast<uint8_t>(Pick(0, ZqWire::InternalTypeMin - 1)), static_cast<uint8_t>(Pick(0, 255))};
            size = Pick(0, static_cast<int>(ZqRecvRules::MaxUnknownBody) + 64);
        }
        Bytes body(size);
        const int fill = Pick(0, 2);
        for (uint8_t& byte : body) {
            const uint8_t noise = static_cast<uint8_t>(Pick(0, 255));
            byte = fill == 0 ? noise : fill == 1 ? (noise < 16 ? noise : 0) : (noise < 16 ? noise : 0xFF);
        }
        return ZqWire::Build(op, body);
    }

private:
    /// The server's goodbye, and the moves that it starts (recall, town return, revival, portal, stone map, guild
    /// room): these leave the world by design and wait for the server's part of the move, which a random stream never
    /// plays.
    static bool LeavesTheWorld(ZqOp op) {
        constexpr ZqOp moves[] = {Op::exit_world_result_zocl,
                                  Op::goto_base_portal_result,
                                  Op::recall_result,
                                  Op::player_revival,
                                  Op::move_portal_result,
                                  Op::move_to_own_stonemap_result_zocl,
                                  Op::guildroom_enter_result_zocl,
                                  Op::guildroom_out_result_zocl};
        return std::ranges::find(moves, op) != std::end(moves);
    }

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(_random); }

    std::mt19937 _random;
    std::vector<const ZqMessage*> _messages;
};

class HostileFramesTest : public ::testing::Test {
protected:
    HostileFramesTest() {
        _data.Write("integrity.json",
                    ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
        for (const char* name : {"ZqData", "Assets"})
            std::filesystem::create_directory_symlink(SampleGameFolder() / name, _data / name);
    }

    /// Sends a frame to every client in the world; whether any was there.
    bool SendToPlayers(const Bytes& frame) {
        // These frames break the catalogue on purpose, as a hostile server's would.
        return _server.With([&](ServerContext& context, ServerFeatures& features) {
            bool sent = false;
            context.Sent.Unchecked([&] {
                features.Clients.ForEach([&](ZoneClient& client) {
                    if (client.InWorld()) {
                        client.Link.Send(frame);
                        sent = true;
                    }
                });
            });
            return sent;
        });
    }

    LocalServer _server;
    TempDir _home;
    TempDir _data;
    MemoryLog _log;
};

TEST_F(HostileFramesTest, ThousandsOfSeededRandomFramesInTheWorldLeaveTheClientPlaying) {
    constexpr int Total = 4000;
    constexpr int PerFrame = 25;
    HostileFrames frames(13);
    int sent = 0;
    int quietFrames = 0;
    bool stillInWorld = false;
    InProcessClient client;
    client.Arguments = AutoLoginArguments(_server.Server->LoginPort(), _home.Root().string(), _data.Root().string(),
                                          "hostile1", "Hostile");
    client.Log = &_log;
    client.EachFrame = [&](ZqGameApp& app) {
        // A frame that took the client out of the world ends the run at once, where waiting for the world would
        // wait out the test's patience.
        if (sent > 0 && (!app.Session() || app.Session()->State != SessionState::InWorld)) return app.App.Quit(4);
        if (!app.Gate.WorldComplete) return;
        for (int i = 0; i < PerFrame && sent < Total; ++i, ++sent) {
            if (!SendToPlayers(frames.Next())) return app.App.Quit(3);
        }
        // Once all is sent, some frames more let the last of it arrive and be handled.
        if (sent == Total && ++quietFrames == 60) {
            stillInWorld = app.Session() && app.Session()->State == SessionState::InWorld;
            app.App.Quit(0);
        }
    };
    EXPECT_EQ(client.Run(), 0) << _log.Text();
    EXPECT_EQ(sent, Total);
    EXPECT_TRUE(stillInWorld) << _log.Text();
    EXPECT_GT(_log.Count("rejected"), 0) << "frames outside their rules are turned away";
}

TEST_F(HostileFramesTest, AFrameShorterThanItsHeaderEndsTheConnectionWithItsReason) {
    bool broken = false;
    InProcessClient client;
    client.Arguments = AutoLoginArguments(_server.Server->LoginPort(), _home.Root().string(), _data.Root().string(),
                                          "hostile2", "Garbled");
    client.Log = &_log;
    client.EachFrame = [&](ZqGameApp& app) {
        if (app.Gate.WorldComplete && !broken) {
            broken = true;
            if (!SendToPlayers(Bytes{0x02, 0x00, 0x11, 0x22, 0x33, 0x44})) app.App.Quit(3);
        } else if (broken && app.Session() && app.Session()->State == SessionState::Closed) {
            app.App.Quit(0);
        }
    };
    EXPECT_EQ(client.Run(), 0) << _log.Text();
    EXPECT_TRUE(broken);
    EXPECT_TRUE(_log.Has("closed: garbage in the stream: frame size 2")) << _log.Text();
}

}  // namespace
}  // namespace zq
