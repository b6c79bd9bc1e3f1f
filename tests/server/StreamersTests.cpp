#include <gtest/gtest.h>

#include "Game/Badges/ZqBadges.h"
#include "Game/Streamers/ZqStreamers.h"
#include "Support/TempDir.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

/// The streamers list that a client last heard, read as the client reads it.
ZqStreamers Heard(const PlayedClient& client) {
    ZqStreamers list;
    for (const auto& [op, body] : client.Client.Packets)
        if (op == ZqOp{90, 41}) EXPECT_TRUE(list.OnList(body));
    return list;
}

/// The console names the players who stream: everyone in the world hears the list with its switches at once, and
/// a player who enters later hears it on entering.
TEST(ServerStreamers, TheConsoleNamesStreamersAndEveryPlayerHearsTheList) {
    LocalServer server;
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    EXPECT_FALSE(Heard(ada).Count()) << "nobody streams at first";
    const std::string reply = server.Server->Command(Format("/streamers title {0}", ada.Session.Base.ZoneIndex));
    EXPECT_NE(reply.find("1 streamers, title on, chat tag off, told 1"), std::string::npos) << reply;
    ada.PumpUntil([&] { return Heard(ada).Count() == 1; }, "the list");
    EXPECT_TRUE(Heard(ada).HasTitle(ada.Session.AvatarSerial));
    EXPECT_FALSE(Heard(ada).ChatTagOn());

    PlayedClient bob(server);
    bob.EnterWorld("bob", "pw", "Bob");
    bob.PumpUntil([&] { return Heard(bob).IsStreamer(ada.Session.AvatarSerial); }, "the list on entering");
    EXPECT_TRUE(Heard(bob).TitleOn());

    server.Server->Command(Format("/streamers both {0} {1}", ada.Session.Base.ZoneIndex, bob.Session.Base.ZoneIndex));
    bob.PumpUntil([&] { return Heard(bob).Count() == 2; }, "both");
    EXPECT_TRUE(Heard(bob).HasChatTag(bob.Session.AvatarSerial));
    server.Server->Command("/streamers clear");
    ada.PumpUntil([&] { return Heard(ada).Count() == 0 && Heard(ada).Version > 2; }, "the empty list");
    EXPECT_NE(server.Server->Command("/streamers 9999").find("no player"), std::string::npos);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The operators' settings file names a streamer and the badges of two characters: each joins the list or shows
/// its badges as it enters, to those already there and to those who come later; an unnamed player shows none.
TEST(ServerStreamers, TheSettingsFileNamesStreamersAndBadgesByCharacter) {
    TempDir folder;
    Files::Write(folder / "operators.json",
                 R"({"streamers": ["Ada"], "streamer_switches": 1, "badges": {"Ada": 1, "Bob": 2}})");
    LocalServer server([&](ServerOptions& options) { options.Settings = folder / "operators.json"; });
    const auto badges = [](const PlayedClient& client) {
        ZqBadges heard;
        for (const auto& [op, body] : client.Client.Packets)
            if (op == ZqOp{90, 42}) EXPECT_TRUE(heard.OnList(body));
        return heard;
    };
    PlayedClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return Heard(ada).IsStreamer(ada.Session.AvatarSerial); }, "her own name on the list");
    EXPECT_TRUE(Heard(ada).TitleOn());
    EXPECT_FALSE(Heard(ada).ChatTagOn());
    PlayedClient bob(server), cyd(server);
    bob.EnterWorld("bob", "pw", "Bob");
    cyd.EnterWorld("cyd", "pw", "Cyd");
    bob.PumpUntil([&] { return badges(bob).BitsOf(ada.Session.AvatarSerial) == 1; }, "Ada's badges on entering");
    ada.PumpUntil([&] { return badges(ada).BitsOf(bob.Session.AvatarSerial) == 2; }, "Bob's badges as he comes");
    cyd.PumpUntil([&] { return badges(cyd).BitsOf(bob.Session.AvatarSerial) == 2; }, "both for the last");
    EXPECT_EQ(badges(cyd).BitsOf(ada.Session.AvatarSerial), 1);
    EXPECT_EQ(badges(ada).BitsOf(cyd.Session.AvatarSerial), 0);
    EXPECT_FALSE(Heard(cyd).IsStreamer(bob.Session.AvatarSerial));
}

}  // namespace
}  // namespace zq
