// Eight new characters found a guild together at the guild manager, and the guild's voice channel opens to its
// members only: no console line is given.
#include <array>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/GuildBoardFeature.h"
#include "App/Features/GuildNpcFeature.h"
#include "App/Features/VoiceFeature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqTables.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "Support/server/PlayedClient.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Voice/ZqVoiceHud.h"
#include "UI/Windows/Guild/ZqGuildNpcWindows.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Settings/VoiceSettings.h"
#include "e2e/Voice/OtherVoice.h"

namespace zq {
namespace {

constexpr std::array<const char*, 7> Mates{"Anna", "Bela", "Cora", "Dana", "Ella", "Fina", "Gala"};

/// The player invites the seven mates into her party one by one, each saying yes; she founds the guild "Wolves" at
/// the guild manager with the eight of them. Voice is on for her: before the guild its channel is shut in her channel
/// popup; once it stands the relay grants it and she picks it, a mate's voice on the guild channel reaches her, and a
/// player of her race outside the guild is refused the channel by the relay.
TEST(Playable, EightFoundAGuildAndItsVoiceChannelIsTheirsAlone) {
    LocalServer server;
    std::vector<std::unique_ptr<PlayedClient>> mates;
    for (const char* name : Mates) {
        mates.push_back(std::make_unique<PlayedClient>(server));
        mates.back()->EnterWorld(Format("mate{0}", name), "pw", name);
    }
    HeadlessClient outsider(server);
    outsider.EnterWorld("outsider", "pw", "Hana");
    OtherVoice mateVoice{mates.front()->Client}, outsiderVoice{outsider};
    PlayRoad road(server, "founder", "1280x720");
    Hand hand;
    EntityRef npc;
    size_t invited = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto voice = [](ZqGameApp& app) -> VoiceFeature& { return FeatureOf<VoiceFeature>(*app.OfLogin()); };
    const auto guilds = [](ZqGameApp& app) -> GuildNpcFeature& { return FeatureOf<GuildNpcFeature>(*app.OfLogin()); };
    // Every step lets the others play a frame first.
    const auto along = [&](PlayRoad::Step step) {
        return [&, step = std::move(step)](ZqGameApp& app) mutable {
            for (const auto& mate : mates)
                mate->Frame();
            outsider.Pump();
            mateVoice.Client.Update();
            outsiderVoice.Client.Update();
            return step(app);
        };
    };
    const auto click = [&hand](const Element* element) {
        if (element) hand.Click([element] { return element; });
        return element != nullptr;
    };
    VoiceSettings::ClearCurrent();
    road.Then("voice switched on", along([&](ZqGameApp&) {
                  VoiceSettings::Current().enabled = true;
                  return true;
              }))
        .Then("its terms accepted", along([&](ZqGameApp& app) {
                  ZqVoiceHud& ui = voice(app).Ui();
                  return ui.ConsentBoxOpen() && click(ui.ConsentBox()->Find("consent_enable"));
              }))
        .Then("accepted", along(played))
        .Then("connected, not yet granted the guild channel; the channel popup opened", along([&](ZqGameApp& app) {
                  const VoiceClient* mine = voice(app).Client();
                  if (!mine || mine->State() != VoiceClient::Status::Connected || !mine->Rights(VoiceChannel::Nearby))
                      return false;
                  EXPECT_FALSE(mine->Rights(VoiceChannel::Guild));
                  return click(voice(app).Ui().Widget());
              }))
        .Then("opened", along(played))
        .Then("the popup offers her no guild channel; closed again", along([&](ZqGameApp& app) {
                  ZqVoiceHud& ui = voice(app).Ui();
                  if (!ui.PopupOpen()) return false;
                  EXPECT_FALSE(ZqUiKit::Enabled(ui.Popup()->Find("channel_Guild"))) << "refused to a non-member";
                  EXPECT_TRUE(ZqUiKit::Enabled(ui.Popup()->Find("channel_Nearby")));
                  return click(ui.Widget());
              }))
        .Then("closed", along(played))
        .Then("the seven mates invited and each says yes", along([&, asked = false](ZqGameApp& app) mutable {
                  if (invited == mates.size()) return true;
                  PlayedClient& mate = *mates[invited];
                  if (!asked) {
                      const uint32_t serial = mate.Session.AvatarSerial;
                      if (!app.Login()->Model.TryGet(ObjKind::Player, serial)) return false;
                      asked = app.App.Commands.Run(Command::PartyInvite, static_cast<int>(serial));
                      return false;
                  }
                  if (!mate.Character.Group.PartyAsk) return false;
                  EXPECT_TRUE(mate.Character.Group.AnswerParty(true));
                  asked = false;
                  ++invited;
                  return false;
              }))
        .Then("a party of eight that she leads; the guild manager clicked", along([&](ZqGameApp& app) {
                  if (guilds(app).PartyMembersWithMe() != 8) return false;
                  npc = NearestNpcWith(app, NpcAction::CreateGuild);
                  if (!npc) return false;
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              }))
        .Then("clicked", along(played))
        .Then("his founding button", along([&](ZqGameApp& app) {
                  return PressDialogButton(app, hand, npc,
                                           MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::CreateGuild));
              }))
        .Then("pressed", along(played))
        .Then("the name typed and OK", along([&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = guilds(app).GuildWindows();
                  if (!w || !w->InputOpen()) return false;
                  click(w->InputRoot()->Find("name_field"));
                  hand.Steps.push_back([](InputSystem& input) { return input.Type("Wolves"), true; });
                  click(w->InputRoot()->Find("ok_button"));
                  return true;
              }))
        .Then("typed", along(played))
        .Then("the guild stands with its eight founders; the relay grants her its channel", along([&](ZqGameApp& app) {
                  const ZqGuildBoard& board = FeatureOf<GuildBoardFeature>(*app.OfLogin()).GuildBoard;
                  if (board.State != 5 || board.Members.size() != 8) return false;
                  EXPECT_EQ(board.Name, "Wolves");
                  return voice(app).Client()->Rights(VoiceChannel::Guild);
              }))
        .Then("the popup opened again",
              along([&](ZqGameApp& app) { return !voice(app).Ui().PopupOpen() && click(voice(app).Ui().Widget()); }))
        .Then("opened again", along(played))
        .Then("it offers her the guild channel now, which she picks", along([&](ZqGameApp& app) {
                  ZqVoiceHud& ui = voice(app).Ui();
                  if (!ui.PopupOpen() || !ZqUiKit::Enabled(ui.Popup()->Find("channel_Guild"))) return false;
                  return click(ui.Popup()->Find("channel_Guild"));
              }))
        .Then("picked", along(played))
        .Then("a mate and the outsider connect to the relay",
              along([&, started = false, outside = false](ZqGameApp&) mutable {
                  if (!started) started = mateVoice.Start();
                  if (!outside) outside = outsiderVoice.Start();
                  return started && outside && mateVoice.Client.State() == VoiceClient::Status::Connected &&
                         outsiderVoice.Client.State() == VoiceClient::Status::Connected &&
                         mateVoice.Client.Rights(VoiceChannel::Guild) &&
                         outsiderVoice.Client.Rights(VoiceChannel::Nearby);
              }))
        .Then("the mate talks on the guild channel and she hears him; the outsider may not speak on it",
              along([&, talking = false](ZqGameApp& app) mutable {
                  if (!std::exchange(talking, true)) {
                      EXPECT_EQ(VoiceSettings::Current().talk, int(VoiceChannel::Guild)) << "her own talk channel";
                      mateVoice.Talk(VoiceChannel::Guild);
                  }
                  const auto& listed = voice(app).Ui().Listed;
                  if (listed.empty()) return false;
                  EXPECT_EQ(listed.front().second, Mates.front());
                  EXPECT_FALSE(outsiderVoice.Client.Rights(VoiceChannel::Guild));
                  mateVoice.Hush();
                  return true;
              }));
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    mateVoice.Client.Dispose();
    outsiderVoice.Client.Dispose();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
