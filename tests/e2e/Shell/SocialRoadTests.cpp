/*
 * Brings two players together on a local server: a full client driven by a PlayRoad, and Bob, a
 * raw client whose packets are sent and read by hand. Each step pumps Bob first and then checks
 * what one side did against what the other side shows or receives. The steps build on each other,
 * from the guild through the whispers to the party. Since a step is called again until it returns
 * true, flags kept inside its lambda make sure that a command or chat line goes out only once.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/SocialFeature.h"
#include "App/Session/ZoneDispatch.h"
#include "Engine/Canvas/Label.h"
#include "Game/Combat/CombatModel.h"
#include "Game/World/WorldModel.h"
#include "PlayRoad.h"
#include "UI/Hud/HudCharNames.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

/// The last body of this opcode that the raw client has had, if any.
std::optional<Bytes> LastOf(const HeadlessClient& client, ZqOp op) {
    // Searches from the newest packet backwards and returns a copy, which stays valid when later
    // packets are added. Nothing is removed, so a packet from an earlier step can be found again;
    // a caller expecting a new one has to look at its content.
    for (auto it = client.Packets.rbegin(); it != client.Packets.rend(); ++it) {
        if (it->first == op) return it->second;
    }
    return std::nullopt;
}

/// A second player in a guild founded at the server's console: the first sees the guild on the other's name plate,
/// applies to it from the character menu, whispers to a group with the other and somebody absent, hears the other's
/// group whisper and replies to the group, and invites the other by name, whose yes forms the party.
TEST(SocialRoad, AGuildOnANamePlateAGroupWhisperAndAnInvitationByName) {
    LocalServer server;
    HeadlessClient bob(server);
    // Bob is in the world before the road begins, so the first step only has to wait until the
    // other client sees him.
    bob.EnterWorld("bobsocial", "pw", "Bob");
    // The environment variable selects another window size; without it getenv returns null and
    // 1280x720 is used.
    const char* size = std::getenv("ZQ_SOCIAL_SIZE");
    PlayRoad road(server, "martasocial", size ? size : "1280x720");
    EntityRef other;
    std::string plateGuild;
    const auto social = [](ZqGameApp& app) -> SocialFeature& { return FeatureOf<SocialFeature>(*app.OfLogin()); };
    road.Then("see Bob in the guild",
              [&, founded = false](ZqGameApp& app) mutable {
                  // Bob has no frame loop of his own here, so his packets are taken in only when a
                  // step pumps him.
                  bob.Pump();
                  other = app.Login()->Model.TryGet(ObjKind::Player, bob.Session.AvatarSerial);
                  if (!other) return false;
                  // The guild is founded only after Bob has come into view, so the client has to
                  // learn of it while he is already standing there. The flag lives in the mutable
                  // lambda and survives repeated calls.
                  if (!founded) {
                      server.Server->Command("/guild found Oaks 3");
                      server.Server->Command(Format("/guild join Oaks {0}", bob.Session.Base.ZoneIndex));
                      founded = true;
                  }
                  return social(app).GuildOf(other.get()) != SocialFeature::NoGuild;
              })
        .Then("the guild's name on Bob's plate",
              [&](ZqGameApp& app) {
                  bob.Pump();
                  const auto plate = app.Hud->CharNames->Plates.find(static_cast<int64_t>(other->Key()));
                  if (plate == app.Hud->CharNames->Plates.end() || !plate->second.Guild) return false;
                  const auto* label = plate->second.Guild.Get()->As<Label>();
                  // An element that is not a label gives an empty name, and the step goes on
                  // waiting. The name itself is compared after the road has ended.
                  plateGuild = label ? label->Text() : std::string();
                  return !plateGuild.empty();
              })
        .Then("apply to Bob's guild",
              [&, asked = false](ZqGameApp& app) mutable {
                  bob.Pump();
                  // The flag takes the result of the command, so a refused command is tried again
                  // on the next call while an accepted one is not repeated.
                  if (!asked) asked = app.App.Commands.Run(Command::CharMenuJoinGuild, int(other->Serial));
                  // Exactly one application, and no longer a pending one: the answer must have
                  // arrived and nothing may have been sent twice.
                  return social(app).JoinApplies == 1 && !social(app).JoinWaiting();
              })
        .Then("whisper to a group",
              [&, typed = false](ZqGameApp& app) mutable {
                  bob.Pump();
                  // The comma drops the result of SubmitChat and sets the flag to true, so the
                  // line is typed once whatever comes of it.
                  if (!typed) typed = (app.Zone.SubmitChat("/Bob,Nobody to you both"), true);
                  const auto& lines = app.Login()->Combat.System;
                  // One whisper has two outcomes: Bob receives it, and the sender is told about
                  // the absent name. Both must have happened, in whichever order they arrive.
                  return LastOf(bob, {2, 102}).has_value() && !lines.empty() &&
                         lines.back() == "Nobody is not in the world.";
              })
        .Then("hear Bob's group whisper",
              [&, sent = false](ZqGameApp& app) mutable {
                  bob.Pump();
                  if (!sent) {
                      const Bytes request{18,  0,   2,   5, 'M', 'a', 'r', 't', 'a', 3,
                                          'C', 'i', 'd', 6, 'h', 'e', 'l', 'l', 'o', 0};
                      // The flag follows the result of Send, so a failed sending is repeated on
                      // the next call.
                      sent = bob.Session.Send(ZqWire::Build({2, 101}, request));
                  }
                  const auto& chat = app.Login()->Combat.Chat;
                  return !chat.empty() && chat.back().Text == "hello";
              })
        .Then("reply to the group",
              [&, typed = false](ZqGameApp& app) mutable {
                  bob.Pump();
                  if (!typed) {
                      // Checked before the reply is typed, because afterwards the last chat line
                      // might be the player's own.
                      EXPECT_EQ(app.Login()->Combat.Chat.back().Sender, "Bob,Marta,Cid")
                          << "everybody, the own name too";
                      typed = (app.Zone.SubmitChat("'back to you"), true);
                  }
                  const std::optional<Bytes> heard = LastOf(bob, {2, 102});
                  // The group to reply to leaves out the own name: Bob, Marta and Cid become Bob
                  // and Cid. The first whisper may still be Bob's latest packet, so its presence
                  // proves nothing and the ending is compared. The 11 is the length of "back to
                  // you" and must change along with the text.
                  return social(app).Group == std::vector<std::string>{"Bob", "Cid"} && heard &&
                         std::string(heard->end() - 11, heard->end()) == "back to you";
              })
        .Then("invite Bob by name", [&, typed = false, answered = false](ZqGameApp& app) mutable {
            bob.Pump();
            if (!typed) typed = (app.Zone.SubmitChat("@party Bob"), true);
            const std::optional<Bytes> question = LastOf(bob, {16, 33});
            if (question && !answered) {
                ByteWriter answer;
                // The answer repeats the first six bytes of the question behind its own leading
                // byte, so it can only be built once the question has come in.
                answer.U8(0).Append(ByteView(*question).first(6));
                answered = bob.Session.Send(ZqWire::Build({16, 34}, answer.View()));
            }
            // The party is counted in the first player's client, so his side must have learned
            // that Bob accepted: two members, himself included.
            if (app.Login()->Step3.Group.Party.size() != 2) return false;
            PlayRoad::Shot(Format("social-{0}.png", size ? size : "1280x720"));
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(plateGuild, "Oaks");
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
