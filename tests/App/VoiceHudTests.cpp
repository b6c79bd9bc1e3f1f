// Voice chat on the in-world screen, driven through a login's voice feature against a relay played by the test: the
// terms box, the widget with its quick popup, the call box and bar, the talking list, the head and party marks and
// the character menu's entries. Clicks are real pointer events on a headless engine with the sample game's skin.
#include <map>

#include <gmock/gmock.h>

#include "App/Features/VoiceFeature.h"
#include "Base/ScopeExit.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Text/ZqLang.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Net/Voice/VoiceProto.h"
#include "Platform/Launch.h"
#include "Platform/Settings.h"
#include "Support/App/LoginFixture.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/Net/UdpPeer.h"
#include "Support/SampleGame.h"
#include "Support/UI/PlainPlates.h"
#include "Support/Waiting.h"
#include "UI/Common/ZqPopupMenu.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Voice/ZqVoiceHud.h"
#include "UI/Voice/ZqVoiceLook.h"
#include "View/Characters/CharacterView.h"
#include "Voice/Client/VoiceClient.h"
#include "Voice/Playback/VoicePlayback.h"
#include "Voice/Settings/VoiceSettings.h"

namespace zq {
namespace {

using P = VoiceProto;
using Status = VoiceClient::Status;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr uint32_t Account = 5151;
constexpr uint32_t RelaySession = 0x77;

Color TintOf(const Element* element) {
    const CanvasImage* image = element ? element->As<CanvasImage>() : nullptr;
    return image ? image->Tint() : Color::Clear;
}

const zq::Label* LabelIn(const Element* element) {
    if (!element) return nullptr;
    if (const auto* label = element->As<zq::Label>()) return label;
    for (size_t i = 0; i < element->ChildCount(); ++i)
        if (const zq::Label* found = LabelIn(&element->Child(i))) return found;
    return nullptr;
}

/// The HUD of a headless engine and one login with its features, whose voice talks to a relay played by the test.
class VoiceHudTest : public ::testing::Test {
protected:
    VoiceHudTest() {
        VoiceSettings::UseStore(&_store);
        VoiceSettings::ClearCurrent();
        _hud = std::make_unique<ZqHud>(_skin, "DejaVu Sans");
        _login.Answers.Screen = _hud.get();
        NewLogin(Account);
    }
    ~VoiceHudTest() override {
        VoiceSettings::UseStore(nullptr);
        VoiceSettings::ClearCurrent();
        ZqUi::Defs.clear();
    }

    /// A new login of the account, in the world; the HUD is bound to it by its HUD feature.
    void NewLogin(uint32_t account) {
        _login.NewLogin();
        ZqSession& session = _login.Login().Session;
        session.AccountSerial = account;
        session.ZoneHost = "127.0.0.1";
        session.State = SessionState::InWorld;
        session.AvatarSerial = 900;
        _login.Answers.Ready = true;
    }

    VoiceFeature& Voice() { return _login.Feature<VoiceFeature>(); }
    ZqVoiceHud& Ui() { return Voice().Ui(); }
    VoiceClient* Client() { return Voice().Client(); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            _engine.Frames(1);
            _now += 1.0 / 60;
            _login.App.FrameSeconds = _now;
            Voice().Frame();
            _hud->Frame(1.0f / 60, _now);
        }
    }
    void Announce() { _login.Zone({90, 1}, P::BuildInfo(true, Bytes(16, 3), 0, 0, uint16_t(_relay.Port()), 300, 1)); }

    /// The next datagram of this type that the client sends, frames running meanwhile; none within the patience.
    std::optional<P::ClientMessage> Next(uint8_t type, int tries = 100) {
        for (int i = 0; i < tries; ++i) {
            Frames();
            P::ClientMessage message;
            if (const auto d = _relay.Receive(10); d && P::TryReadClient(*d, message) && message.Type == type)
                return message;
        }
        return std::nullopt;
    }
    void Reply(int length) { _relay.Reply(ByteView(_out.data(), size_t(length))); }
    void Until(const std::function<bool()>& done) {
        ASSERT_TRUE(Eventually([&] {
            Frames();
            return done();
        }));
    }
    /// Accepts the terms, announces the relay and welcomes the client with these rights.
    void Connect(uint8_t mask = 0x36, uint32_t mutedSec = 0) {
        VoiceSettings::Current().enabled = true;
        VoiceSettings::Current().AddConsent(Account);
        Announce();
        ASSERT_TRUE(Client()) << Voice().InfosReceived;
        ASSERT_TRUE(Next(P::THello)) << int(Client()->State()) << " " << _log.Text();
        Reply(P::WriteWelcome(_out, RelaySession, 300, mask, mutedSec));
        Until([&] { return Client()->State() == Status::Connected; });
    }

    /// A click in the middle of an element, by the mouse.
    void Click(const Element& element) {
        Frames();  // laid out
        const Rect box = element.ScreenRect();
        _input.MoveMouse({box.X + box.Width / 2, box.Y + box.Height / 2});
        Frames();
        _input.PressMouse(0);
        Frames();
        _input.ReleaseMouse(0);
        Frames();
    }
    /// The layout place of an element, x and y from its parent's top left.
    static Vec2 TopLeft(const Element& element) { return {element.Layout().Position.x, -element.Layout().Position.y}; }
    std::deque<std::string>& System() { return _login.Login().Combat.System; }

    GameData _data{{"--data", SampleGameFolder().string()}};
    HeadlessEngine _engine{{1280, 720}};
    InputSystem _input{_engine};
    CanvasSystem _canvases{_engine, _input};
    ZqUiSkin _skin{SampleGameFolder() / "Assets" / "out", false};
    Settings _store;
    MemoryLog _log;
    std::unique_ptr<ZqHud> _hud;
    LoginFixture _login{_log};
    UdpPeer _relay;
    std::array<uint8_t, P::MaxDatagram> _out{};
    double _now = 0;
};

TEST_F(VoiceHudTest, TheTermsBoxKeepsVoiceOffUntilTheAccountAcceptsThem) {
    VoiceSettings::Current().enabled = true;
    Frames();
    EXPECT_FALSE(Ui().ConsentBoxOpen());  // no voice server yet
    Announce();
    Frames();
    ASSERT_TRUE(Ui().ConsentBoxOpen());
    EXPECT_TRUE(
        _log.Has("voice terms window shown: voice stays off (no HELLO, no microphone) until the player accepts"));
    EXPECT_FALSE(Next(P::THello, 10));
    EXPECT_EQ(Ui().WidgetText, "Off");
    EXPECT_EQ(TintOf(Ui().Widget()->Find("voice_icon")), ZqVoice::MicOff);

    // Hiding the HUD closes the box; showing it again brings it back.
    _hud->HideUi = true;
    Frames(2);
    EXPECT_FALSE(Ui().ConsentBoxOpen());
    _hud->HideUi = false;
    Frames(2);
    ASSERT_TRUE(Ui().ConsentBoxOpen());

    // "Not now" switches voice off and the box stays away until voice is switched on again.
    Click(*Ui().ConsentBox()->Find("consent_later"));
    EXPECT_FALSE(Ui().ConsentBoxOpen());
    EXPECT_FALSE(VoiceSettings::Current().enabled);
    EXPECT_TRUE(_log.Has("voice terms not accepted (\"Not now\"): voice stays off"));
    EXPECT_TRUE(VoiceSettings::Load().consent.empty());
    Frames(3);
    EXPECT_FALSE(Ui().ConsentBoxOpen());
    EXPECT_FALSE(Next(P::THello, 5));

    VoiceSettings::Current().enabled = true;
    Frames();
    ASSERT_TRUE(Ui().ConsentBoxOpen());
    Click(*Ui().ConsentBox()->Find("consent_enable"));
    EXPECT_FALSE(Ui().ConsentBoxOpen());
    EXPECT_TRUE(_log.Has("voice terms accepted for this account: voice on"));
    // Stored, so that a later run finds it.
    EXPECT_TRUE(VoiceSettings::Load().HasConsent(Account));
    EXPECT_TRUE(VoiceSettings::Load().enabled);
    EXPECT_TRUE(Next(P::THello));
    Frames(3);
    EXPECT_FALSE(Ui().ConsentBoxOpen());

    // Another account on the same machine is asked for itself.
    NewLogin(Account + 1);
    Announce();
    Frames();
    EXPECT_TRUE(Ui().ConsentBoxOpen());
    EXPECT_FALSE(Next(P::THello, 5));
}

TEST_F(VoiceHudTest, ARunStartedWithVoiceOnCountsAsAcceptedWithoutAskingOrStoringIt) {
    std::vector<std::string>& arguments = Launch::Current().Arguments;
    const std::vector<std::string> before = arguments;
    arguments.push_back("-zqVoiceOn");
    const ScopeExit restore([&] { arguments = before; });
    VoiceSettings::Current().enabled = true;
    Announce();
    ASSERT_TRUE(Client());
    EXPECT_TRUE(Voice().Consented());
    EXPECT_TRUE(Next(P::THello)) << _log.Text();
    EXPECT_FALSE(Ui().ConsentBoxOpen());
    EXPECT_FALSE(_log.Has("voice terms window shown"));
    // The account itself has still accepted nothing: a run without the option asks.
    EXPECT_FALSE(VoiceSettings::Current().HasConsent(Account));
    arguments = before;
    Frames(2);
    EXPECT_FALSE(Voice().Consented());
    EXPECT_TRUE(Ui().ConsentBoxOpen());
}

TEST_F(VoiceHudTest, TheWidgetShowsTheTalkChannelTheMicrophoneAndTheMuteFromTheRelay) {
    Frames();
    EXPECT_FALSE(Ui().Widget()->ActiveSelf());  // no voice server
    Connect(0x36, 61);
    Frames();
    const Element& widget = *Ui().Widget();
    ASSERT_TRUE(widget.ActiveSelf());
    // Right of the chat line.
    const ZqUiWindow& strip = *_hud->Chat->Strip;
    EXPECT_EQ(TopLeft(widget).x, strip.Pos().x + strip.Size().x + 2);
    EXPECT_EQ(Ui().WidgetText, "Nearby");
    // Muted by the relay: the red microphone with the stroke over it, and the minutes left rounded up.
    EXPECT_EQ(TintOf(widget.Child(0).Name == "voice_icon" ? &widget.Child(0) : nullptr), ZqVoice::MicMuted);
    EXPECT_TRUE(widget.Child(1).ActiveSelf());
    EXPECT_EQ(LabelIn(&widget)->Style().Tint, ZqVoice::TextOff);
    EXPECT_THAT(Ui().WidgetTip(), HasSubstr("You are muted in voice chat for 2 min."));
    EXPECT_THAT(Ui().WidgetTip(), HasSubstr("Nearby: only players of your own race within 30 m hear you."));
    EXPECT_THAT(Ui().WidgetTip(), HasSubstr("Push to talk: Middle mouse button"));

    Reply(P::WriteRights(_out, 1, 0x36, 0));
    Until([&] { return !Client()->Muted(); });
    Frames();
    EXPECT_EQ(TintOf(&widget.Child(0)), ZqVoice::MicIdle);
    EXPECT_FALSE(widget.Child(1).ActiveSelf());
    EXPECT_EQ(LabelIn(&widget)->Style().Tint, ZqVoice::TextOn);

    // Leaving the world hides it in the same frame.
    _login.Login().Session.State = SessionState::CharSelect;
    Frames();
    EXPECT_FALSE(Ui().Widget() && Ui().Widget()->ActiveSelf());
}

TEST_F(VoiceHudTest, TheQuickPopupOffersTheChannelsWithTheRightToSpeak) {
    Connect(P::ChannelBit(VoiceChannel::Nearby) | P::ChannelBit(VoiceChannel::Party));
    VoiceSettings::Current().talk = int(VoiceChannel::Race);  // the current channel, though the relay forbids it
    Frames();
    Click(*Ui().Widget());
    ASSERT_TRUE(Ui().PopupOpen());
    const Element& popup = *Ui().Popup();
    EXPECT_EQ(TopLeft(popup), TopLeft(*Ui().Widget()) - Vec2(0, 142));
    EXPECT_EQ(popup.RectSize(), Vec2(132, 140));
    const auto colour = [&](std::string_view name) { return LabelIn(popup.Find(name))->Style().Tint; };
    EXPECT_EQ(colour("channel_Party"), ZqVoice::TextOn);
    EXPECT_EQ(colour("channel_Guild"), ZqVoice::TextOff);
    EXPECT_EQ(colour("channel_Race"), ZqVoice::TextSel);
    EXPECT_FALSE(ZqUiKit::Enabled(popup.Find("channel_Race")));

    // A channel without the right cannot be chosen; one with it can, and the popup closes.
    Click(*popup.Find("channel_Guild"));
    ASSERT_TRUE(Ui().PopupOpen());
    EXPECT_EQ(VoiceSettings::Current().talk, int(VoiceChannel::Race));
    Voice().UiDirty = false;
    Click(*Ui().Popup()->Find("channel_Party"));
    EXPECT_FALSE(Ui().PopupOpen());
    EXPECT_EQ(VoiceSettings::Load().talk, int(VoiceChannel::Party));
    EXPECT_TRUE(Voice().UiDirty);
    EXPECT_EQ(Ui().WidgetText, "Party");

    // "Voice settings" asks for the voice page.
    int asked = 0;
    const Subscription page = _login.App.Commands.Add(Command::OpenVoicePage, [&](int) { return ++asked > 0; });
    Click(*Ui().Widget());
    Click(*Ui().Popup()->Find("voice_settings"));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Ui().PopupOpen());
}

TEST_F(VoiceHudTest, AnIncomingCallIsAnsweredInItsBoxAndTheRunningCallHasItsBar) {
    Connect();
    // A caller whose name carries markup: it is shown as it stands.
    Reply(P::WriteCallIncoming(_out, 1, 10, 700, "<b>Eve</b>"));
    Until([&] { return Ui().CallBoxOpen(); });
    EXPECT_EQ(Ui().CallBoxFor, 10u);
    const zq::Label* text = LabelIn(Ui().CallBox());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text(), "<b>Eve</b> is calling you");
    EXPECT_FALSE(text->Style().Rich);
    // A new call id replaces the box; the same one leaves it.
    Reply(P::WriteCallState(_out, 2, 10, 700, "<b>Eve</b>", P::CallState::Ended));
    Reply(P::WriteCallIncoming(_out, 3, 11, 701, "Finn"));
    Until([&] { return Ui().CallBoxFor == 11u; });
    const uint64_t box = Ui().CallBox()->Id();
    Frames(3);
    EXPECT_EQ(Ui().CallBox()->Id(), box);

    Click(*Ui().CallBox()->Find("block"));
    const auto answer = Next(P::TCallAnswer);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Answer, P::AnswerBlock);
    EXPECT_TRUE(VoiceSettings::Load().IsBlocked(701));
    EXPECT_EQ(System().back(), "Finn was blocked: no more calls from this player.");
    Until([&] { return !Ui().CallBoxOpen(); });

    // An outgoing call: "Calling" while it rings, "Call with" once it runs, and Hang up ends it.
    ASSERT_TRUE(Voice().ChatLine("@Call Gus"));
    Frames();
    ASSERT_TRUE(Ui().CallBar()->ActiveSelf());
    EXPECT_EQ(LabelIn(Ui().CallBar())->Text(), "Calling Gus...");
    Reply(P::WriteCallState(_out, 4, 20, 702, "Gus", P::CallState::Accepted));
    Until([&] { return LabelIn(Ui().CallBar())->Text() == "Call with Gus"; });
    Click(*Ui().CallBar()->Find("hangup"));
    const auto hangup = Next(P::TCallHangup);
    ASSERT_TRUE(hangup);
    EXPECT_EQ(hangup->CallId, 20u);
    Frames();
    EXPECT_FALSE(Ui().CallBar()->ActiveSelf());
}

/// The same login with the HUD bound to a camera and character views of the test's own, so that marks can be placed.
class VoiceMarksTest : public VoiceHudTest {
protected:
    VoiceMarksTest() {
        _camera = _engine.AddCamera({0, 2, -10}, {0, 1, 0});
        HudLogin login;
        PlainPlates(login);
        login.InWorld = [] { return true; };
        login.Combat = &_login.Login().Combat;
        login.World = &_login.Login().Model;
        login.Step3 = &_login.Login().Step3;
        login.WorldCamera = [this] { return _camera.Get(); };
        login.ViewOf = [this](const WorldEntity& e) -> const CharacterView* {
            const auto found = _views.find(e.Serial);
            return found == _views.end() ? nullptr : found->second.Get();
        };
        // The pointer is over nobody.
        _hud->Hovered = [] { return nullptr; };
        _hud->Bind(std::move(login));
    }

    void Player(uint32_t serial, std::string name, std::optional<Vec3> at) {
        WorldModel& world = _login.Login().Model;
        world.OnAppear({.Kind = ObjKind::Player, .Serial = serial});
        world.TryGet(ObjKind::Player, serial)->Name = std::move(name);
        if (!at) return;
        const NodeHandle node = _engine.GetScene().Create("view");
        node->SetPosition(*at);
        _views[serial] = node->Add<CharacterView>();
    }
    void Talk(uint32_t serial, VoiceChannel channel) {
        Voice().Playback()->OnVoice(serial, channel, _seq++, Bytes(20, 1));
    }

    Handle<zq::Camera> _camera;
    std::map<uint32_t, Handle<CharacterView>> _views;
    uint16_t _seq = 0;
};

TEST_F(VoiceMarksTest, TheTalkingListShowsFourHeardSpeakersAndEveryVisibleOneGetsAHeadMark) {
    Connect();
    Player(1, "Ann", Vec3(0, 0, 0));
    Player(2, "<color=#FF0000>Bo</color>", Vec3(1, 0, 0));
    Player(3, "Cid", Vec3(-1, 0, 0));
    Player(4, "Dee", std::nullopt);  // in the world but out of view
    Player(5, "Eli", Vec3(0, 0, 2));
    Player(6, "Fay", Vec3(0, 0, 1));
    Player(7, "Gil", Vec3(0, 0, 3));
    Voice().SetMuted(6, "Fay", true);
    VoiceSettings::Current().hear[size_t(VoiceChannel::Race)] = false;
    for (uint32_t serial = 1; serial <= 5; ++serial)
        Talk(serial, VoiceChannel::Nearby);
    Talk(6, VoiceChannel::Nearby);
    Talk(7, VoiceChannel::Race);
    Talk(8, VoiceChannel::Party);  // known to nobody
    Frames();
    ASSERT_TRUE(Ui().TalkList()->ActiveSelf());
    ASSERT_EQ(Ui().Listed.size(), 4u);
    std::vector<std::string> names;
    for (const auto& [channel, name] : Ui().Listed)
        names.push_back(name);
    EXPECT_THAT(names, ElementsAre("Ann", "<color=#FF0000>Bo</color>", "Cid", "Dee"));
    // Names stand in plain texts of their own.
    const Element& list = *Ui().TalkList();
    for (size_t i = 0; i < list.ChildCount(); ++i)
        for (size_t j = 0; j < list.Child(i).ChildCount(); ++j)
            EXPECT_FALSE(list.Child(i).Child(j).As<zq::Label>()->Style().Rich);
    // Marks for the heard speakers on screen: Ann, Bo, Cid and Eli, and the unknown and the out-of-view get none.
    EXPECT_EQ(Ui().HeadMarksShown, 4);

    // The list stands on the widget, its lines growing upward.
    EXPECT_EQ(TopLeft(list).x, TopLeft(*Ui().Widget()).x);
    EXPECT_LE(TopLeft(list).y + 64, TopLeft(*Ui().Widget()).y - 2);

    // With the master volume at 0 nobody is heard, listed or marked.
    VoiceSettings::Current().master = 0;
    Frames();
    EXPECT_FALSE(Ui().TalkList()->ActiveSelf());
    EXPECT_EQ(Ui().HeadMarksShown, 0);
    VoiceSettings::Current().master = 100;
    Frames();
    EXPECT_EQ(Ui().Listed.back().second, "Dee");
    // A speaker not known by name is listed as an ellipsis.
    for (uint32_t serial = 1; serial <= 4; ++serial)
        Voice().SetMuted(serial, "", true);
    Frames(61);
    EXPECT_THAT(Ui().Listed, Contains(std::pair{VoiceChannel::Party, std::string("\u2026")}));
}

TEST_F(VoiceMarksTest, APartyRowShowsTheMicrophoneWhileItsMemberTalks) {
    Connect();
    std::unique_ptr<ZqUiWindow> row = _hud->Win("CGUIPartyMemberInfo", 191, 53, false);
    const size_t children = row->Root.ChildCount();
    const auto mark = [&] {
        _login.App.PartyMemberHook.Emit(*row, 31);
        const Element* mic = row->Root.Find("voice_mic");
        return mic && mic->ActiveSelf();
    };
    EXPECT_FALSE(mark());
    Talk(31, VoiceChannel::Party);
    EXPECT_TRUE(mark());
    Voice().SetMuted(31, "Kit", true);
    EXPECT_FALSE(mark());
    EXPECT_EQ(row->Root.ChildCount(), children + 1);  // one mark, made once and hidden
}

TEST_F(VoiceHudTest, TheCharacterMenuOfAPlayerCallsAndMutesHim) {
    Connect();
    WorldModel& world = _login.Login().Model;
    world.OnAppear({.Kind = ObjKind::Player, .Serial = 44});
    WorldEntity& kim = *world.TryGet(ObjKind::Player, 44);
    kim.Name = "Kim";
    const auto menu = [&]() -> Element* {
        _hud->Menus->OpenCharMenu(&kim);
        Frames();
        for (size_t i = 0; i < _hud->Root()->ChildCount(); ++i)
            if (_hud->Root()->Child(i).Name == "CharMenu") return &_hud->Root()->Child(i);
        return nullptr;
    };
    // After the menu's own six entries: call him, and mute him.
    Element* open = menu();
    ASSERT_TRUE(open && open->Find("entry7"));
    EXPECT_EQ(LabelIn(open->Find("entry6"))->Text(), "Call");
    EXPECT_EQ(LabelIn(open->Find("entry7"))->Text(), "Mute voice");
    Click(*open->Find("entry7"));
    EXPECT_TRUE(VoiceSettings::Load().IsMuted(44));
    EXPECT_EQ(System().back(), "Kim is now muted in voice chat.");
    open = menu();
    ASSERT_TRUE(open && open->Find("entry7"));
    EXPECT_EQ(LabelIn(open->Find("entry7"))->Text(), "Unmute voice");
    Click(*open->Find("entry6"));
    const auto request = Next(P::TCallReq);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Name, "Kim");

    // Monsters and NPCs have no voice entries.
    world.OnAppear({.Kind = ObjKind::Monster, .Serial = 45});
    EXPECT_TRUE(Voice().CharMenuItems(*world.TryGet(ObjKind::Monster, 45)).empty());
}

/// Every one-line text of an element and its children fits its rect: a longer one would run out of its button.
void ExpectTextsFit(const Element& element) {
    if (const auto* label = element.As<zq::Label>(); label && !label->Style().Wrap && !label->Text().empty())
        EXPECT_LE(label->Measure().x, element.RectSize().x + 0.5f) << label->Text();
    for (size_t i = 0; i < element.ChildCount(); ++i)
        ExpectTextsFit(element.Child(i));
}

TEST_F(VoiceHudTest, TheTextsOfTheWidgetPopupCallBoxAndBarFitInBothLanguages) {
    Connect();
    for (const std::string_view language : {"uk", "en"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        // Built again in the language: a new login's screen.
        NewLogin(Account);
        Connect();
        VoiceSettings::Current().talk = int(VoiceChannel::Private);
        Reply(P::WriteCallIncoming(_out, 1, 10, 700, "Eve"));
        ASSERT_TRUE(Voice().ChatLine("@Call Gus"));
        Until([&] { return Ui().CallBoxOpen() && Ui().CallBar()->ActiveSelf(); });
        Ui().TogglePopup();
        Frames();
        for (const Element* part : {Ui().Widget(), Ui().Popup(), Ui().CallBox(), Ui().CallBar()}) {
            ASSERT_NE(part, nullptr);
            ExpectTextsFit(*part);
        }
    }
}

}  // namespace
}  // namespace zq
