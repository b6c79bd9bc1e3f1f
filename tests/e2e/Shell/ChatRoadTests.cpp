#include <gtest/gtest.h>

#include "App/Features/ChatInput.h"
#include "App/Session/ZoneDispatch.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "PlayRoad.h"

namespace zq {
namespace {

/// The texts of the chat lines that a raw client has heard, with their line types.
std::vector<std::pair<uint8_t, std::string>> Heard(const HeadlessClient& client) {
    std::vector<std::pair<uint8_t, std::string>> lines;
    for (const auto& [op, body] : client.Packets) {
        if (const auto line = ZqChat::TryParse(op, ByteView(body.data(), body.size())))
            lines.emplace_back(line->Type, line->Text);
    }
    return lines;
}

bool HasHeard(const HeadlessClient& client, std::string_view text) {
    return std::ranges::any_of(Heard(client), [&](const auto& line) { return line.second == text; });
}

/// Lines typed into the chat reach a second player on every channel that the two share, a whisper and the reply
/// to a whisper among them, what the chat cannot carry stays in the input unsent, and the character menu's party
/// invitation reaches the other player.
TEST(ChatRoad, TypedLinesReachASecondPlayerOnEveryChannelAndAnInvitationFollows) {
    LocalServer server;
    HeadlessClient bob(server);
    bob.EnterWorld("bobchat", "pw", "Bob");
    PlayRoad road(server, "martachat", "1280x720");
    EntityRef other;
    const auto say = [&](std::string line, std::string expect) {
        return [&bob, line, expect, typed = false](ZqGameApp& app) mutable {
            bob.Pump();
            if (!typed) typed = (app.Zone.SubmitChat(line), true);
            return HasHeard(bob, expect);
        };
    };
    road.Then("see the other player",
              [&](ZqGameApp& app) {
                  bob.Pump();
                  for (const EntityRef& entity : app.Login()->Model.Entities()) {
                      if (entity->Kind == ObjKind::Player && entity->Name == "Bob") other = entity;
                  }
                  return other != nullptr;
              })
        .Then("circle", say("near chat", "near chat"))
        .Then("whisper", say("/Bob a whisper", "a whisper"))
        .Then("map", say("/map to the map", "to the map"))
        .Then("race", say("/race to the race", "to the race"))
        .Then("all", say("/all to everyone", "to everyone"))
        .Then("refused characters",
              [&](ZqGameApp& app) {
                  const std::string line = "\xe4\xbd\xa0\xe5\xa5\xbd";  // two Chinese characters
                  EXPECT_EQ(app.Zone.SubmitChat(line), line) << "the input keeps what was not sent";
                  // Whispered back, so that the reply has somebody to go to.
                  const auto back = ZqChat::Build(ChatChannel::Whisper, "whispered back", "Marta");
                  return back && bob.Session.Send(*back);
              })
        .Then("hear the whisper",
              [&](ZqGameApp& app) {
                  bob.Pump();
                  return FeatureOf<ChatInput>(*app.OfLogin()).LastWhisperer() == "Bob";
              })
        .Then("reply", say("'a reply", "a reply"))
        .Then("invite", [&, sent = false](ZqGameApp& app) mutable {
            bob.Pump();
            if (!sent) sent = FeatureOf<ChatInput>(*app.OfLogin()).PartyInvite(other);
            return bob.Received({16, 2}) > 0;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    for (const auto& [type, text] : Heard(bob))
        EXPECT_NE(text, "\xe4\xbd\xa0\xe5\xa5\xbd");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
