// Eight new characters found a guild together at the guild manager and use what it offers them: its voice channel,
// open to its members only, its roster, its applicants, the rankings, the battle schedule, and its bank, which a sale
// at the auction fills with its tax and a withdrawal empties. No console line is given.
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <ranges>
#include <set>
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
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Tables/ZqTables.h"
#include "Hand.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/MarketRecords.h"
#include "Support/server/PlayedClient.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Voice/ZqVoiceHud.h"
#include "UI/Windows/Guild/ZqGuildNpcWindows.h"
#include "UI/Windows/Guild/ZqGuildWindow.h"
#include "Voice/Capture/VoiceCapture.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Settings/VoiceSettings.h"
#include "e2e/Voice/OtherVoice.h"

namespace zq {
namespace {

// Together with the player these make the eight founders. The order matters further down: the
// first, Anna, is the mate whose voice is used and who sells her sword, and the second, Bela, buys
// it.
constexpr std::array<const char*, 7> Mates{"Anna", "Bela", "Cora", "Dana", "Ella", "Fina", "Gala"};
/// The price of the sword that one mate sells another at the auction, the sale's tax, and any broker.
constexpr uint32_t SwordPrice = 600, SwordTax = SwordPrice * AuctionHouse::TaxRate / 100;
constexpr uint8_t AnyStore = 255;

/// The guild's members as the server holds them: each name with its class, as the client codes it.
std::map<std::string, uint8_t> ServerRoster(LocalServer& server, uint32_t avatar) {
    // The lambda returns a map filled by copying, so nothing that belongs to the server is held
    // once With has returned.
    return server.With([avatar](ServerContext&, ServerFeatures& features) {
        std::map<std::string, uint8_t> roster;
        // Two lookups are needed because the callers know the avatar's serial while GuildOf is
        // asked by the character's. If either finds nothing, the roster comes back empty instead
        // of failing.
        const ZoneClient* client = features.Clients.ByAvatar(avatar);
        const GuildFeature::Guild* guild = client ? features.Guilds.GuildOf(client->Character->Serial) : nullptr;
        // The other branch is a temporary vector, so the conditional yields a copy of the members,
        // and the range-for keeps that copy alive for the whole loop. Without a guild the loop
        // runs zero times.
        for (const GuildFeature::Member& member : guild ? guild->Members : std::vector<GuildFeature::Member>{})
            roster[member.Name] = ZqGuildBoard::CodeOfClass(member.Class);
        return roster;
    });
}

/// What the bank of the player's guild holds on the server, in race currency; -1 outside a guild.
double GuildBank(LocalServer& server, uint32_t avatar) {
    return server.With([avatar](ServerContext&, ServerFeatures& features) {
        const ZoneClient* client = features.Clients.ByAvatar(avatar);
        const GuildFeature::Guild* guild = client ? features.Guilds.GuildOf(client->Character->Serial) : nullptr;
        // The -1 keeps "no guild" apart from an empty bank. The last step expects exactly 0 after
        // the withdrawal, which a lost guild must not satisfy.
        return guild ? guild->Rizazi : -1.0;
    });
}

/// Entry i of the open list of the guild window's case types.
Element* CaseEntry(ZqGuildWindow* window, int i) {
    // Every stage may still be missing: no window, no dropdown, a list that is not open, or fewer
    // entries than asked for. Each gives null, which the calling step takes as a reason to try
    // again next frame. The index must not be negative, since it is cast to an unsigned size.
    ZqDropdown* choice = window ? window->TypeChoice() : nullptr;
    Element* list = choice ? choice->List() : nullptr;
    Element* content = list ? list->Find("view/content") : nullptr;
    if (!content || i >= static_cast<int>(content->ChildCount())) return nullptr;
    return &content->Child(static_cast<size_t>(i));
}

/// Eight other players found the guild "Bears" by the game's own requests: their leader invites the seven into his
/// party, each says yes, and he founds it.
std::vector<std::unique_ptr<PlayedClient>> FoundTheRivals(LocalServer& server) {
    // The clients are held by pointer, so each stays at its address while the vector grows. The
    // first one is the leader.
    std::vector<std::unique_ptr<PlayedClient>> bears;
    for (int k = 0; k < GuildFeature::Founders; ++k) {
        bears.push_back(std::make_unique<PlayedClient>(server));
        bears.back()->EnterWorld(Format("bear{0}", k), "pw", Format("Bear{0}", k));
    }
    PlayedClient& leader = *bears.front();
    // The loop starts at 1 because the leader does not invite himself. Each bear is brought fully
    // into the party before the next is asked, so two invitations are never open at once.
    for (size_t k = 1; k < bears.size(); ++k) {
        PlayedClient& bear = *bears[k];
        leader.Session.Send(ZqStep3Feed::BuildPartyInvite(bear.Session.Base.ZoneIndex));
        bear.FramesUntil([&] { return bear.Character.Group.PartyAsk.has_value(); }, "the party's invitation");
        EXPECT_TRUE(bear.Character.Group.AnswerParty(true));
        // The wait asks the server for the party's size, not the leader's client. The leader
        // counts too: after bear k = 1 the party must hold 2, after k = 7 it holds 8.
        leader.FramesUntil(
            [&] {
                return server.With([avatar = leader.Session.AvatarSerial](ServerContext&, ServerFeatures& features) {
                    return features.Party.MembersOf(avatar).size();
                }) == k + 1;
            },
            "a bear in the party");
    }
    // Sent once the loop has seen the whole party stand on the server. The wait that follows ends
    // when the leader's character belongs to a guild there, so the caller gets rivals whose guild
    // already exists.
    leader.Session.Send(ZqGuildNpc::BuildEstablish("Bears"));
    const uint32_t avatar = leader.Session.AvatarSerial;
    leader.FramesUntil(
        [&] {
            return server.With([avatar](ServerContext&, ServerFeatures& features) {
                const ZoneClient* client = features.Clients.ByAvatar(avatar);
                return client && features.Guilds.GuildOf(client->Character->Serial) != nullptr;
            });
        },
        "the rivals' guild");
    return bears;
}

/// The player invites the seven mates into her party one by one, each saying yes; she founds the guild "Wolves" at
/// the guild manager with the eight of them. Voice is on for her: before the guild its channel is shut in her channel
/// popup; once it stands the relay grants it and she picks it, a mate's voice on the guild channel reaches her, and a
/// player of her race outside the guild is refused the channel by the relay. She holds her push-to-talk button and
/// the mate hears her on the guild channel, the outsider not a frame of it. Then she opens the guild window by its
/// key: its roster lists the eight with their classes as the server keeps them; a newcomer applies and she accepts
/// him on the management tab, which puts him into the server's guild; the guild manager ranks the guild in her
/// race above the rivals that eight other players founded, and his battle schedule shows the battle that the server
/// booked between the two guilds, whose members stand in the world together. Two mates trade at the auction, one
/// selling her sword to the other; the sale's tax goes into the guild's bank, first of her race's ranking, and she
/// proposes its withdrawal on the management tab, which her guild's vote passes and pays into her purse.
TEST(Playable, EightFoundAGuildAndUseItsServices) {
    // The server books its battles on a schedule short enough for the road to meet its booking.
    // Its players start with the money of a new character, which pays a listing and its purchase at the auction.
    LocalServer server([](ServerOptions& options) {
        options.GuildBattleEvery = 600;
        AsPlayed(options);
    });
    // The rivals stay in this variable to the end of the test, because the ranking and the booked
    // battle both need them in the world. Everything declared after the server is also destroyed
    // before it.
    const std::vector<std::unique_ptr<PlayedClient>> bears = FoundTheRivals(server);
    std::vector<std::unique_ptr<PlayedClient>> mates;
    for (const char* name : Mates) {
        mates.push_back(std::make_unique<PlayedClient>(server));
        mates.back()->EnterWorld(Format("mate{0}", name), "pw", name);
    }
    // Neither of these two is invited to the party. The outsider stays without a guild throughout,
    // as the counterpart in the voice checks, while the newcomer applies to the guild after it is
    // founded.
    HeadlessClient outsider(server), newcomer(server);
    outsider.EnterWorld("outsider", "pw", "Hana");
    newcomer.EnterWorld("newcomer", "pw", "Iris");
    OtherVoice mateVoice{mates.front()->Client}, outsiderVoice{outsider};
    // The frames of her voice that each of them receives; the relay names her by her serial, once she has one.
    std::atomic<uint32_t> herSession = 0;
    // The callbacks below raise these counters while the road's steps read them, hence the
    // atomics.
    std::atomic<int> mateHeard = 0, outsiderHeard = 0;
    // Builds a callback tied to one counter. It counts a frame if it comes from her and on the
    // guild channel. While herSession is still 0 nothing is counted, so frames that arrive before
    // her serial is stored leave both counters at zero.
    const auto counting = [&herSession](std::atomic<int>& heard) {
        return [&herSession, &heard](uint32_t speaker, VoiceChannel channel, uint16_t, ByteView) {
            if (speaker != 0 && speaker == herSession.load() && channel == VoiceChannel::Guild) ++heard;
        };
    };
    mateVoice.Client.SetOnVoice(counting(mateHeard));
    outsiderVoice.Client.SetOnVoice(counting(outsiderHeard));
    // Her microphone is the client's test tone: the machine that runs the road has none.
    PlayRoad road(server, "founder", "1280x720", {"-zqVoiceTone"});
    Hand hand;
    // These three carry results from one step to a later one: the guild manager last clicked, the
    // index of the next mate to invite, and her money before the withdrawal. The steps hold them
    // by reference, so they must outlive the call to Play.
    EntityRef npc;
    size_t invited = 0;
    uint32_t purseBefore = 0;
    // The usual partner of a step that queues gestures: that step fills the hand and returns true,
    // and the next one, this one, plays the hand frame by frame and takes its answer as the step's
    // result.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto voice = [](ZqGameApp& app) -> VoiceFeature& { return FeatureOf<VoiceFeature>(*app.OfLogin()); };
    const auto guilds = [](ZqGameApp& app) -> GuildNpcFeature& { return FeatureOf<GuildNpcFeature>(*app.OfLogin()); };
    const auto board = [](ZqGameApp& app) -> ZqGuildBoard& {
        return FeatureOf<GuildBoardFeature>(*app.OfLogin()).GuildBoard;
    };
    // Returns a lookup and not an element, so the name is resolved when the click is played. That
    // lets one step queue several clicks in a row, such as a tab and then a button that appears on
    // that tab. It yields null while there is no window.
    const auto named = [](ZqGameApp& app, std::string name) -> std::function<const Element*()> {
        return [&app, name] {
            ZqGuildWindow* window = FeatureOf<GuildBoardFeature>(*app.OfLogin()).Window();
            return window ? window->Named(name) : nullptr;
        };
    };
    // The step reads npc when it runs, not when the road is put together, at which time none has
    // been found. A step that finds and clicks the manager must therefore come before it.
    const auto atNpc = [&](NpcAction action) {
        return [&, action](ZqGameApp& app) {
            return PressDialogButton(app, hand, npc, MenuCode(*ZqTables::Store(npc->StoreIndex), action));
        };
    };
    // Remembers the character it found in npc for the following atNpc step. It answers false when
    // none offers the action, so the step is tried again. The point is computed by a lambda, so it
    // is taken from where he stands on the screen at the time of the click.
    const auto talkTo = [&](ZqGameApp& app, NpcAction action) {
        npc = NearestNpcWith(app, action);
        if (!npc) return false;
        hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
        return true;
    };
    // The counterpart of named for the guild manager's windows. The member pointer picks which
    // window's root to search, the ranking's or the battles'. Root and element are looked up when
    // the click is played, so a window that is not there gives null.
    const auto inNpc = [guilds](ZqGameApp& app, Element* (ZqGuildNpcWindows::*root)() const, std::string name) {
        return [w = guilds(app).GuildWindows(), root, name]() -> const Element* {
            Element* r = w ? (w->*root)() : nullptr;
            return r ? r->FindDeep(name) : nullptr;
        };
    };
    // Every step lets the others play a frame first.
    const auto along = [&](PlayRoad::Step step) {
        // The lambda is mutable because some steps keep state of their own between frames, such as
        // asked or talking. The other clients are driven from here: without these calls a mate
        // would not take in her invitation, and the road would wait for it in vain.
        return [&, step = std::move(step)](ZqGameApp& app) mutable {
            for (const auto& mate : mates)
                mate->Frame();
            for (const auto& bear : bears)
                bear->Frame();
            outsider.Pump();
            newcomer.Pump();
            mateVoice.Client.Update();
            outsiderVoice.Client.Update();
            return step(app);
        };
    };
    // Queues a click on an element that was already found, and answers false for null. Steps can
    // return its result directly and so are repeated until the element exists.
    const auto click = [&hand](const Element* element) {
        if (element) hand.Click([element] { return element; });
        return element != nullptr;
    };
    // The current voice settings are reached through static calls and so are shared in the
    // process. Clearing them before the road plays keeps an earlier test's choice from deciding
    // whether voice is on or which channel she talks on.
    VoiceSettings::ClearCurrent();
    road.Then("voice switched on", along([&](ZqGameApp&) {
                  VoiceSettings::Current().enabled = true;
                  return true;
              }))
        .Then("its terms accepted", along([&](ZqGameApp& app) {
                  ZqVoiceHud& ui = voice(app).Ui();
                  // The click is queued only when the box is open; until then the step returns
                  // false and is asked again next frame.
                  return ui.ConsentBoxOpen() && click(ui.ConsentBox()->Find("consent_enable"));
              }))
        .Then("accepted", along(played))
        .Then("connected, not yet granted the guild channel; the channel popup opened", along([&](ZqGameApp& app) {
                  const VoiceClient* mine = voice(app).Client();
                  // Waiting for the nearby channel's grant gives the next check its meaning.
                  // Before any rights have arrived the guild channel would read as refused as
                  // well, whatever the relay decides.
                  if (!mine || mine->State() != VoiceClient::Status::Connected || !mine->Rights(VoiceChannel::Nearby))
                      return false;
                  EXPECT_FALSE(mine->Rights(VoiceChannel::Guild));
                  return click(voice(app).Ui().Widget());
              }))
        .Then("opened", along(played))
        .Then("the popup offers her no guild channel; closed again", along([&](ZqGameApp& app) {
                  ZqVoiceHud& ui = voice(app).Ui();
                  if (!ui.PopupOpen()) return false;
                  // The nearby entry is checked beside the guild entry to show that the popup does
                  // offer channels and shuts just this one. The same widget that opened the popup
                  // closes it again.
                  EXPECT_FALSE(ZqUiKit::Enabled(ui.Popup()->Find("channel_Guild"))) << "refused to a non-member";
                  EXPECT_TRUE(ZqUiKit::Enabled(ui.Popup()->Find("channel_Nearby")));
                  return click(ui.Widget());
              }))
        .Then("closed", along(played))
        .Then("the seven mates invited and each says yes", along([&, asked = false](ZqGameApp& app) mutable {
                  // Works as a small state machine over many frames: invite mate number invited,
                  // wait for the question to reach him, answer, move to the next. It returns true
                  // on the frame after the seventh answer, when invited has gone from 0 to 7.
                  if (invited == mates.size()) return true;
                  PlayedClient& mate = *mates[invited];
                  if (!asked) {
                      const uint32_t serial = mate.Session.AvatarSerial;
                      // The command names the mate by serial, so it has to wait until her client's
                      // model knows that player. If the command is turned down, asked stays false
                      // and it is given again on the next frame.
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
                  // The previous step ends with the last mate's answer, not with his arrival in
                  // the party. This waits until her own client counts all eight, herself included,
                  // before she goes to found the guild.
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
                  // Three gestures are queued in order: a click to focus the field, the typing,
                  // and OK. The comma in the typing step discards what Type returns and reports
                  // true, so the hand goes on after one frame.
                  if (!w || !w->InputOpen()) return false;
                  click(w->InputRoot()->Find("name_field"));
                  hand.Steps.push_back([](InputSystem& input) { return input.Type("Wolves"), true; });
                  click(w->InputRoot()->Find("ok_button"));
                  return true;
              }))
        .Then("typed", along(played))
        .Then("the guild stands with its eight founders; the relay grants her its channel", along([&](ZqGameApp& app) {
                  const ZqGuildBoard& board = FeatureOf<GuildBoardFeature>(*app.OfLogin()).GuildBoard;
                  // The board's eight members and the relay's grant may arrive on different
                  // frames. The step keeps returning false until both are there, so the name's
                  // check may run more than once.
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
                  // Each start is repeated until it succeeds and then remembered, so neither voice
                  // is started twice. Waiting for the outsider's nearby right matters for the next
                  // step: it proves his rights have come in before the guild channel is expected
                  // to be refused to him.
                  if (!started) started = mateVoice.Start();
                  if (!outside) outside = outsiderVoice.Start();
                  return started && outside && mateVoice.Client.State() == VoiceClient::Status::Connected &&
                         outsiderVoice.Client.State() == VoiceClient::Status::Connected &&
                         mateVoice.Client.Rights(VoiceChannel::Guild) &&
                         outsiderVoice.Client.Rights(VoiceChannel::Nearby);
              }))
        .Then("the mate talks on the guild channel and she hears him; the outsider may not speak on it",
              along([&, talking = false](ZqGameApp& app) mutable {
                  // The exchange lets this block run on the first frame only. Later frames go past
                  // it and poll the list of speakers until the mate shows up there.
                  if (!std::exchange(talking, true)) {
                      EXPECT_EQ(VoiceSettings::Current().talk, int(VoiceChannel::Guild)) << "her own talk channel";
                      mateVoice.Talk(VoiceChannel::Guild);
                  }
                  const auto& listed = voice(app).Ui().Listed;
                  if (listed.empty()) return false;
                  EXPECT_EQ(listed.front().second, Mates.front());
                  EXPECT_FALSE(outsiderVoice.Client.Rights(VoiceChannel::Guild));
                  // The mate falls silent before she speaks, so the voices are tested one
                  // direction at a time.
                  mateVoice.Hush();
                  return true;
              }))
        .Then("she holds her push-to-talk button", along([&](ZqGameApp& app) {
                  // Her serial must be stored before the button goes down, because the counters
                  // skip every frame whose speaker does not match it.
                  herSession = voice(app).Client()->Info().Serial;
                  // The default binding, the middle button, over the world.
                  hand.Steps.push_back([](InputSystem& input) { return input.PressMouse(2), true; });
                  return true;
              }))
        .Then("held", along(played))
        .Then("the mate hears her on the guild channel, the outsider nothing of it", along([&](ZqGameApp& app) {
                  const VoiceClient* mine = voice(app).Client();
                  // Half a second of her speech has reached the mate.
                  if (mateHeard.load() < 25) return false;
                  EXPECT_GT(mine->VoiceSent.load(), 0);
                  EXPECT_EQ(outsiderHeard.load(), 0) << "the outsider received her guild channel";
                  hand.Steps.push_back([](InputSystem& input) { return input.ReleaseMouse(2), true; });
                  return true;
              }))
        .Then("released", along(played))
        .Then("she stops talking; the guild window opened by its key", along([&](ZqGameApp& app) {
                  // Releasing the button does not end the sending at once, so the step waits for
                  // the capture to stop. The click on menu_0 can be queued together with the key
                  // because it is looked up after the key has opened the window.
                  if (voice(app).Capture()->Sending.load()) return false;
                  hand.Tap(Key::G);
                  hand.Click(named(app, "menu_0"));
                  return true;
              }))
        .Then("opened on the roster", along(played))
        .Then("the roster lists the eight with their classes as the server has them", along([&](ZqGameApp& app) {
                  ZqGuildWindow* window = FeatureOf<GuildBoardFeature>(*app.OfLogin()).Window();
                  // Rows are numbered from 0, so roster_name_7 is the eighth row. Its presence
                  // shows that the rows have been built and can be read.
                  if (!window || !window->Visible() || !window->Named("roster_name_7")) return false;
                  const std::map<std::string, uint8_t> held = ServerRoster(server, app.Session()->AvatarSerial);
                  std::map<std::string, uint8_t> shown;
                  for (int row = 0; row < ZqGuildBoard::RosterPerPage; ++row) {
                      // Rows without a name are skipped, since the page may have more rows than
                      // the guild has members. Collecting the rest into a map makes the comparison
                      // with the server independent of the order in which they are listed.
                      const std::optional<std::string> name = window->Shown(Format("roster_name_{0}", row));
                      if (!name || name->empty()) continue;
                      const ZqGuildBoard::Member* member = board(app).FindByName(*name);
                      // The window gives the name, the board gives the class code. A name that the
                      // board does not know is entered as 255, so it still counts in the
                      // comparison.
                      shown[*name] = member ? member->Code : 255;
                  }
                  EXPECT_EQ(shown, held);
                  EXPECT_EQ(held.size(), 8u);
                  EXPECT_EQ(held.at("Marta"), ZqGuildBoard::CodeOfClass(GuildFeature::Master));
                  // The newcomer applies meanwhile, as any player may.
                  newcomer.Session.Send(ZqGuildNpc::BuildJoinApply("Wolves"));
                  return true;
              }))
        .Then("the application reaches her; the management tab opened on it", along([&](ZqGameApp& app) {
                  // Waits for the application to reach her board. The clicks then lead from the
                  // roster page back to the menu, to the management tab, to its first entry, and
                  // to the first applicant; each target is looked up in its turn.
                  if (board(app).Appliers.size() != 1) return false;
                  hand.Click(named(app, "back_button"));
                  hand.Click(named(app, "tab_management"));
                  hand.Click(named(app, "menu_0"));
                  hand.Click(named(app, "applicant_0"));
                  return true;
              }))
        .Then("the applicant ticked", along(played))
        .Then("she accepts him", along([&](ZqGameApp& app) {
                  ZqGuildWindow* window = FeatureOf<GuildBoardFeature>(*app.OfLogin()).Window();
                  // The ticked row's name is checked before the confirmation is queued, so a
                  // failure here tells that the wrong applicant was about to be accepted.
                  EXPECT_EQ(window->Shown("applicant_name_0"), "Iris");
                  hand.Click(named(app, "accept_confirm"));
                  return true;
              }))
        .Then("accepted", along(played))
        .Then("the server counts him in the guild and her roster shows nine; the window closed",
              along([&](ZqGameApp& app) {
                  const std::map<std::string, uint8_t> held = ServerRoster(server, app.Session()->AvatarSerial);
                  // The server and her client learn of the new member separately, so both are
                  // awaited: his name in the server's guild and nine members on her board. The
                  // checks below then compare settled states.
                  if (!held.contains("Iris") || board(app).Members.size() != 9) return false;
                  EXPECT_EQ(held.at("Iris"), ZqGuildBoard::CodeOfClass(GuildFeature::Plain));
                  EXPECT_TRUE(board(app).Appliers.empty());
                  hand.Tap(Key::G);
                  return true;
              }))
        .Then("closed", along(played))
        .Then("the guild manager clicked for the rankings", along([&](ZqGameApp& app) {
                  ZqGuildWindow* window = FeatureOf<GuildBoardFeature>(*app.OfLogin()).Window();
                  // The guild window must be gone before she clicks into the world, where it could
                  // cover the manager. Because of the short-circuit, talkTo is not called while
                  // the window is still visible.
                  return !window->Visible() && talkTo(app, NpcAction::GuildRank);
              }))
        .Then("clicked for the rankings", along(played))
        .Then("his ranking button", along(atNpc(NpcAction::GuildRank)))
        .Then("pressed for the rankings", along(played))
        .Then("her race's ranking holds the guild above the rivals, as the server ranks them",
              along([&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = guilds(app).GuildWindows();
                  // Column 1 holds the guild's name. Waiting for it in the first row covers the
                  // time until the ranking has been filled. With Iris the Wolves have nine members
                  // against the eight Bears, which decides the order at equal grade.
                  if (!w->RankOpen() || w->RankCell(0, 1) != "Wolves") return false;
                  EXPECT_EQ(w->RankRace(), RaceOfCode(app.Login()->Step3.RaceSex));
                  EXPECT_EQ(w->RankCell(1, 1), "Bears") << "the same grade and fewer members";
                  // A missing cell and an empty one both pass as "", so the check means that there
                  // is no third guild in the ranking, however the window presents an unused row.
                  EXPECT_EQ(w->RankCell(2, 1).value_or(""), "");
                  EXPECT_EQ(w->RankCell(ZqGuildNpcWindows::OwnRow, 1), "Wolves");
                  hand.Click(inNpc(app, &ZqGuildNpcWindows::RankRoot, "close_button"));
                  return true;
              }))
        .Then("closed the ranking", along(played))
        .Then("the guild manager clicked for the battles", along([&](ZqGameApp& app) {
                  return !guilds(app).GuildWindows()->RankOpen() && talkTo(app, NpcAction::CircleZone);
              }))
        .Then("clicked for the battles", along(played))
        .Then("his battle button", along(atNpc(NpcAction::CircleZone)))
        .Then("pressed for the battles", along(played))
        .Then("the battle window opened; its schedule tab clicked", along([&](ZqGameApp& app) {
                  if (!guilds(app).GuildWindows()->NpcOpen()) return false;
                  hand.Click(inNpc(app, &ZqGuildNpcWindows::NpcRoot, "page_tab1"));
                  return true;
              }))
        .Then("schedule tab", along(played))
        .Then("the day of the server's booking chosen", along([&](ZqGameApp& app) {
                  // The text of the day serves as the sign that the schedule page is up, before
                  // one of its day buttons is clicked.
                  if (!guilds(app).GuildWindows()->NpcText("today")) return false;
                  const std::vector<GuildFeature::Booking> booked =
                      server.With([](ServerContext&, ServerFeatures& features) { return features.Guilds.Bookings(); });
                  EXPECT_EQ(booked.size(), 1u) << "one battle booked between the two guilds in the world";
                  // EXPECT records a failure but carries on, so this return is needed to keep
                  // front() from being called on an empty vector.
                  if (booked.empty()) return true;
                  // The booking's Day picks the button: 1 leads to tomorrow, and any other value
                  // to today. The road therefore works whichever day the server booked.
                  hand.Click(
                      inNpc(app, &ZqGuildNpcWindows::NpcRoot, booked.front().Day == 1 ? "day_tomorrow" : "day_today"));
                  return true;
              }))
        .Then("chosen", along(played))
        .Then("the schedule shows the battle that the server booked, hers below it", along([&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = guilds(app).GuildWindows();
                  if (!w->NpcText("sched0.n1")) return false;
                  const GuildFeature::Booking booked = server.With(
                      [](ServerContext&, ServerFeatures& features) { return features.Guilds.Bookings().front(); });
                  // A set, because the test does not care which guild stands on which side. An
                  // absent name becomes "" and makes the comparison fail instead of throwing.
                  const std::set<std::string> sides{w->NpcText("sched0.n1").value_or(""),
                                                    w->NpcText("sched0.n2").value_or("")};
                  EXPECT_EQ(sides, (std::set<std::string>{"Wolves", "Bears"}));
                  // The format pads both numbers to two digits: a start at hour 9, minute 5 is
                  // expected as "09:05".
                  EXPECT_EQ(w->NpcText("sched0.s"), Format("{0:00}:{1:00}", booked.SH, booked.SM));
                  EXPECT_EQ(w->NpcText("sched0.e"), Format("{0:00}:{1:00}", booked.EH, booked.EM));
                  EXPECT_TRUE(w->NpcText("own.n1")) << "her guild's own booking";
                  hand.Click(inNpc(app, &ZqGuildNpcWindows::NpcRoot, "close_button"));
                  return true;
              }))
        .Then("closed the battles", along(played))
        .Then(
            "two mates trade at the auction: Anna takes her sword off and lists it, and Bela buys it",
            along([&, off = false, listed = false](ZqGameApp&) mutable {
                PlayedClient& anna = *mates[0];
                const auto sword = [&anna](bool worn) {
                    // An item counts as worn when its Storage is not 0. The same search thus finds
                    // the weapon on her body with true and, after she has taken it off, in her bag
                    // with false.
                    return anna.Character.Items.FindIf([worn](const InvItem& item) {
                        return item.Table == ServerItemTable::Weapon && (item.Storage != 0) == worn;
                    });
                };
                // The trade runs in three phases over several frames: take off, list, buy. Each
                // phase returns false after its request, so the other clients get frames before
                // the next one looks for its result. A request that was not made leaves its flag
                // down and is repeated.
                if (!off) {
                    const HeldItem held = sword(true);
                    off = held && anna.Character.Inventory.Unequip(held, -1, 0);
                    return false;
                }
                if (!listed) {
                    const HeldItem held = sword(false);
                    if (!held) return false;
                    listed = anna.Session.Send(ZqAuctionFeed::BuildRegist(AnyStore, held->Serial, 1, held->Table,
                                                                          held->Index, SwordPrice, 10, false, false));
                    return false;
                }
                // Anna's received packets are searched from the newest backwards for the one that
                // confirms her listing. Until it has come, the purchase waits.
                const auto registered = std::ranges::find(anna.Client.Packets | std::views::reverse, ZqOp{30, 28},
                                                          &std::pair<ZqOp, Bytes>::first);
                if (registered == anna.Client.Packets.rend()) return false;
                // The listing's number comes from that confirmation and is handed straight to
                // Bela, so she needs no search of the auction. The price must be the one that Anna
                // asked.
                const ZqAuctionFeed::CartEntry line{
                    DecodeRecord<_unmannedtrader_regist_item_success_result_zocl>(registered->second).regist,
                    SwordPrice};
                return mates[1]->Session.Send(ZqAuctionFeed::BuildBuy(5, 0, 0, 0, AnyStore, {&line, 1}, false, false));
            }))
        .Then("the sale's tax is in the guild's bank, as the server holds it; the guild window opened on its cases",
              along([&](ZqGameApp& app) {
                  const double held = GuildBank(server, app.Session()->AvatarSerial);
                  // The tax is an integer, multiplied before it is divided: at a rate of 5, for
                  // example, 600 * 5 / 100 gives 30, while dividing first would give 0. Such whole
                  // numbers are exact in a double, so comparing with != is sound. Both the
                  // server's bank and her board must show it.
                  if (board(app).Rizazi != SwordTax || held != SwordTax) return false;
                  EXPECT_FALSE(board(app).Ledger.empty());
                  // The emptiness is tested again because the EXPECT above does not stop the step.
                  // The front of the ledger is its latest line, here the tax coming in.
                  EXPECT_TRUE(!board(app).Ledger.empty() && board(app).Ledger.front().Input);
                  // Taken before the withdrawal is proposed, as the base against which the payment
                  // is measured later.
                  purseBefore = app.Login()->Step3.Rizazi;
                  hand.Tap(Key::G);
                  hand.Click(named(app, "tab_management"));
                  hand.Click(named(app, "menu_1"));
                  hand.Click(named(app, "type_choice"));
                  return true;
              }))
        .Then("the case types listed", along(played))
        .Then("she chooses the withdrawal and asks for the whole bank", along([&](ZqGameApp& app) {
                  ZqGuildWindow* window = FeatureOf<GuildBoardFeature>(*app.OfLogin()).Window();
                  // Entry 1 is the withdrawal. It is null until the dropdown opened by the
                  // previous step's last click has its list, and the step waits for that.
                  Element* entry = CaseEntry(window, 1);
                  if (!entry) return false;
                  hand.Click([entry] { return entry; });
                  hand.Click(named(app, "case_rizazi"));
                  hand.Steps.push_back([](InputSystem& input) { return input.Type(std::to_string(SwordTax)), true; });
                  hand.Click(named(app, "case_ok"));
                  return true;
              }))
        .Then("proposed", along(played))
        .Then("the guild's vote passes it: the bank pays her, in her purse and on the server alike",
              along([&](ZqGameApp& app) {
                  const ZqGuildBoard& guild = board(app);
                  // Three things must hold together: no vote is open any more, the bank is empty,
                  // and her purse has grown by the tax. Right after the proposal the bank is still
                  // full, so the step cannot pass too early.
                  if (guild.Vote || guild.Rizazi != 0 || app.Login()->Step3.Rizazi != purseBefore + SwordTax)
                      return false;
                  EXPECT_EQ(ServerPurse(server, app), ClientPurse(app));
                  EXPECT_EQ(GuildBank(server, app.Session()->AvatarSerial), 0);
                  // Expecting this to be false demands both that the ledger has a line and that
                  // its latest one is an outgoing payment. With the tax before it, the ledger
                  // holds exactly two lines.
                  EXPECT_FALSE(guild.Ledger.empty() || guild.Ledger.front().Input) << "the withdrawal's line";
                  EXPECT_EQ(guild.Ledger.size(), 2u);
                  hand.Tap(Key::G);
                  return true;
              }));
    // Up to here the steps have only been put in line; this call plays them. An empty string means
    // that the whole road was walked, and on a failure the log is printed beside the answer.
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    // The counters were declared after the voice clients and are therefore destroyed before them,
    // although the callbacks refer to them. Disposing of the clients belongs here, while the
    // counters still exist. The body uses EXPECT throughout and no ASSERT, so a failed check does
    // not skip these lines.
    mateVoice.Client.Dispose();
    outsiderVoice.Client.Dispose();
    // Checked last and regardless of how far the road came, so it covers what every client in the
    // test sent.
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
