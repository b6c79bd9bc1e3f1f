// The event window and the effect strip on the sample game's layouts: party and trade questions become entries
// once, Yes answers and No stays quiet, the column scrolls and flies in, entries of an old login are gone at the
// next; effects stand in their columns with their seconds, fade and blink, and the potion shows while it runs.
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Autofarm/ZqAutofarm.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/DarkHole/ZqDarkHole.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Mutant/ZqMutant.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Training/ZqTraining.h"
#include "Game/World/WorldModel.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "Support/UI/PlainPlates.h"
#include "UI/Hud/HudEffectQueue.h"
#include "UI/Hud/HudEvents.h"
#include "UI/Hud/HudPill.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/HudWar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Dungeon/ZqMissionStateWin.h"

namespace zq {
namespace {

// Runs the HUD on the sample game's layouts with models the tests write to directly. Outgoing
// frames are caught in Sent, and time moves only when Frames is called, so animations and blinking
// can be checked at exact moments.
class HudEventsTest : public testing::Test {
protected:
    void SetUp() override {
        _canvases.SetScreenSize({1280, 720});
        // Returning true reports the frame as delivered. Sent then tells whether an answer really
        // went out.
        Step3.Send = [this](const Bytes& frame) {
            Sent.push_back(frame);
            return true;
        };
        // Ties the model's real time to the same clock as the HUD, so an effect's Start can be
        // written in terms of _now.
        Step3.RealNow = [this] { return static_cast<float>(_now); };
        Hud = std::make_unique<ZqHud>(_skin, "DejaVu Sans");
        Bind();
    }
    void TearDown() override {
        // The HUD goes first, while the models, canvases and skin it was built on still exist; the
        // shared definitions are cleared after it.
        Hud.reset();
        ZqUi::Defs.clear();
    }

    // Logs the HUD in on the fixture's models. It can be called again on the same HUD, which is
    // how a test plays a second login.
    void Bind() {
        HudLogin login;
        PlainPlates(login);
        PlainPlates(login);
        login.InWorld = [] { return true; };
        login.Combat = &Combat;
        login.World = &World;
        login.Step3 = &Step3;
        login.Step4 = &Step4;
        login.Events = &Events;
        Hud->Bind(std::move(login));
    }

    // Advances the clock first, so everything in a step sees the new time. Input is settled before
    // the canvases run, and the HUD comes last. A change to a model therefore shows after one
    // call, and n steps pass n times dt seconds.
    void Frames(int n = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            _now += dt;
            _input.Settle();
            _canvases.Frame(_now);
            Hud->Frame(static_cast<float>(dt), _now);
        }
    }

    // The object must have appeared before it can be looked up and named. Questions that carry
    // this serial then find the name.
    void Player(uint32_t serial, std::string name) {
        World.OnAppear({.Kind = ObjKind::Player, .Serial = serial});
        World.TryGet(ObjKind::Player, serial)->Name = std::move(name);
    }

    // The members are declared in the order they depend on each other: input before canvases,
    // world and clock before combat, Step3 before Step4. The HUD stands last and is created in
    // SetUp, once the screen has its size.
    GameData _data{{"--data", SampleGameFolder().string()}};
    InputSystem _input;
    CanvasSystem _canvases{&_input};
    ZqUiSkin _skin{SampleGameFolder() / "Assets" / "out", false};
    double _now = 100;

    GameClock Clock;
    WorldModel World{Clock};
    CombatModel Combat{World, Clock, [] { return int64_t{0}; }};
    // A clock of its own for the Step models, in which Frames changes nothing; it stays where it
    // starts unless a test moves it.
    ManualClock Ms{1000};
    Step3Model Step3{Ms.AsClock()};
    Step4Model Step4{Step3, Ms.AsClock()};
    ZqEventQueue Events;
    std::vector<Bytes> Sent;
    std::unique_ptr<ZqHud> Hud;
};

TEST_F(HudEventsTest, APartyQuestionIsListedOnceAndYesOnTheBubbleAnswersIt) {
    HudEvents& ev = *Hud->EventWin;
    Player(7, "<b>Oksana</b>");
    Step3.Group.OnPartyQuestion(false, 3, 7);
    Frames();
    ASSERT_EQ(Events.Count(), 1);
    // The model is told again while its question is still open, as a server may repeat it.
    Step3.Group.OnPartyQuestion(false, 3, 7);
    Frames();
    EXPECT_EQ(Events.Count(), 1) << "the same question twice is one entry";

    ASSERT_TRUE(ev.OpenBubble(Events.Items().front()));
    const std::string expected = ZqStep3Data::Text(1002);
    // Makes sure the sample text has a place for the name; without it the next comparison would
    // pass even if no name were put in.
    ASSERT_NE(expected.find("%s"), std::string::npos);
    EXPECT_EQ(ev.BubbleText(), ReplaceAll(expected, "%s", "<b>Oksana</b>"));
    EXPECT_EQ(ev.BubbleYesText(), ZqStep3Data::Text(104));
    EXPECT_TRUE(ev.BubbleHasNo());
    // The name stays text: the bubble's label reads no markup.
    EXPECT_FALSE(ev.EventBubble()->Child(4).As<zq::Label>()->Style().Rich);

    // The answer is sent and the model's question cleared at once, but the entry and its bubble
    // leave with the next frame, when the list is matched to the model again.
    ASSERT_TRUE(ev.ClickBubbleYes());
    EXPECT_EQ(Sent.size(), 1u);
    EXPECT_FALSE(Step3.Group.PartyAsk);
    Frames();
    EXPECT_EQ(Events.Count(), 0);
    EXPECT_FALSE(ev.EventBubble());
}

// A player's pointer goes from the icon over the bubble's text to its Yes: the bubble stays open on the way, and
// closes once the pointer has left both the bubble and the icon, whichever of them it left from.
TEST_F(HudEventsTest, ThePointerCrossesTheBubbleToYesAndClosesItByLeaving) {
    HudEvents& ev = *Hud->EventWin;
    Player(7, "Oksana");
    const auto move = [&](Vec2 at) {
        _input.MoveMouse(at);
        Frames();
    };
    // 120 frames are two seconds, so the icon has come to rest before its place is read. A failed
    // ASSERT ends only this lambda, not the test that calls it.
    const auto hoverIcon = [&] {
        Frames(120);  // the icon has flown in
        move(ev.EventSlot(0)->ScreenRect().Center());
        ASSERT_TRUE(ev.EventBubble());
    };
    Step3.Group.OnPartyQuestion(false, 3, 7);
    hoverIcon();
    // Kept as a plain rectangle, since the bubble is gone after Yes. The second half of the test
    // uses it again to find a point outside.
    const Rect bubble = ev.EventBubble()->ScreenRect();
    move({bubble.X + 12, bubble.Center().y});
    ASSERT_TRUE(ev.EventBubble()) << "over the bubble's text";
    move(ev.EventBubble()->FindDeep("yes")->ScreenRect().Center());
    ASSERT_TRUE(ev.EventBubble()) << "over its Yes";
    // Press and release get a frame each, as with a real click, so the bubble has to stay open
    // between them.
    _input.PressMouse(0);
    Frames();
    _input.ReleaseMouse(0);
    Frames();
    EXPECT_EQ(Sent.size(), 1u) << "Yes answered the question";
    EXPECT_EQ(Events.Count(), 0);

    Step3.Group.OnPartyQuestion(false, 3, 7);
    hoverIcon();
    // The pointer goes from the icon straight to No and then 40 units beyond the bubble's corner,
    // so it leaves from a button and not from the bubble's own surface.
    move(ev.EventBubble()->FindDeep("no")->ScreenRect().Center());
    move({bubble.X - 40, bubble.Y - 40});
    EXPECT_FALSE(ev.EventBubble()) << "the pointer left from the No button";
    EXPECT_EQ(Events.Count(), 1) << "leaving answers nothing";
}

TEST_F(HudEventsTest, AnotherAskerReplacesTheEntryAndNoSendsNothing) {
    HudEvents& ev = *Hud->EventWin;
    Player(7, "Oksana");
    Step3.Group.OnPartyQuestion(false, 3, 7);
    Frames();
    // The flag picks the other question text, 1003 instead of 1002. No player with serial 8 has
    // appeared, so the name falls back to a question mark.
    Step3.Group.OnPartyQuestion(true, 4, 8);  // not in view
    Frames();
    ASSERT_EQ(Events.Count(), 1);
    ASSERT_TRUE(ev.OpenBubble(Events.Items().front()));
    EXPECT_EQ(ev.BubbleText(), ReplaceAll(ZqStep3Data::Text(1003), "%s", "?"));
    // Declining clears the question in the model without a frame being sent, so the entry does not
    // come back from it.
    Events.Decline(Events.Items().front());
    EXPECT_TRUE(Sent.empty());
    EXPECT_FALSE(Step3.Group.PartyAsk);
}

TEST_F(HudEventsTest, ATradeRequestComesAndGoesWithTheModel) {
    // The request is put straight into the model. The entry follows from the frame that finds it
    // there, and goes with the frame that finds it empty.
    Step4.Trade.Asked = Step4Trade::Question{.Index = 2, .Serial = 9, .Name = "Ivo"};
    Frames();
    ASSERT_TRUE(Events.Has(EventKind::Trade));
    EXPECT_EQ(Events.Find(EventKind::Trade)->Text(), ReplaceAll(ZqStep3Data::Text(413), "%s", "Ivo"));
    Step4.Trade.Asked.reset();
    Frames();
    EXPECT_FALSE(Events.Has(EventKind::Trade));
}

TEST_F(HudEventsTest, FourEntriesScrollAndANewOneFliesIn) {
    HudEvents& ev = *Hud->EventWin;
    for (int i = 0; i < 4; ++i)
        Events.Add(EventKind::Mail, false, [] { return "mail"; }, nullptr, nullptr, 0, false);
    Frames();
    // Three of the four entries fit: 45 for each and 20 more make 155. The rest is reached by
    // scrolling.
    EXPECT_EQ(ev.Event->Size().y, 45 * 3 + 20);
    EXPECT_EQ(ev.Event->Pos().x, Hud->SW() - 55);
    EXPECT_LE(ev.Event->Pos().y + ev.Event->Size().y, ZqHudRules::SaleBoxTop(Hud->SW(), Hud->SH()))
        << "above the cash shop's event box, which would hide the icons";
    // At the top of the list there is something below and nothing above; after one step the upper
    // arrow must appear.
    EXPECT_TRUE(ev.Event->Rect("scroll_down").ActiveSelf());
    EXPECT_FALSE(ev.Event->Rect("scroll_up").ActiveSelf());
    Events.Scroll(1);
    Frames();
    EXPECT_TRUE(ev.Event->Rect("scroll_up").ActiveSelf());
    // An icon has two pictures next to each other, and blinking adds one to the first. The
    // expected phase is worked out from the same time in milliseconds that the last frame used, so
    // the check holds in either phase.
    EXPECT_EQ(ev.EventSlotFrame(0),
              ZqEventQueue::Frame(EventKind::Mail) +
                  (ZqEventQueue::BlinkOn(Events.AtSlot(0), static_cast<int64_t>(_now * 1000)) ? 1 : 0));

    // The resting place on this screen: 1280 less 55.
    const float to = 1225;
    struct Step {
        int64_t Ms;
        float X;
    };
    // The icon comes from -45 and reaches its place after 500 ms, swings back by 10 until 1000 ms,
    // and is at rest from 1500 ms on.
    for (const Step& s : {Step{0, -45}, Step{500, to}, Step{1000, to - 10}, Step{1500, to}, Step{4000, to}})
        EXPECT_NEAR(HudEvents::SlideX(s.Ms, to), s.X, 0.01f) << s.Ms;
    // Halfway through the swing back the icon must be left of its place, so the points above are
    // joined by a movement and not by jumps.
    EXPECT_LT(HudEvents::SlideX(750, to), to);
}

/// A battle clock stands in the corner where the column rises: the war's clock of the HUD and the dark hole's mission
/// clock on the HUD's root. With one to three entries the column keeps left of the clock, clear of its time, and still
/// above the cash shop's event box, at each size of screen; with no clock it stays at the right edge.
TEST_F(HudEventsTest, TheColumnKeepsClearOfABattleClockInTheCorner) {
    ZqMissionStateWin mission(Hud->Ui, *Hud->Root(), Hud.get());
    ZqDarkHole hole;
    hole.In = true;
    hole.TimerOn = true;
    HudEvents& ev = *Hud->EventWin;
    // This local name hides the fixture's clock member inside the test.
    enum class Clock { None, War, Mission };
    for (const Vec2i& size : {Vec2i{1280, 720}, Vec2i{1024, 640}, Vec2i{1920, 1080}}) {
        for (const Clock clock : {Clock::None, Clock::War, Clock::Mission}) {
            _canvases.SetScreenSize(size);
            if (clock == Clock::War) Hud->War->ShowBattleTime(600, false, 2266);
            // Set anew in each pass, because the frames of earlier passes have moved the time on.
            hole.TimerEnd = _now + 600;
            if (clock == Clock::Mission) mission.Tick(&hole, _now);
            Frames(2);
            // Both clocks are looked up by the one window name that the column itself goes by. If
            // a clock's window had another name, the next check would fail before any overlap is
            // measured.
            const Element* shown = nullptr;
            for (size_t i = 0; i < Hud->Root()->ChildCount(); ++i) {
                const Element& child = Hud->Root()->Child(i);
                if (child.Name == HudEvents::ClockWindow && child.ActiveSelf()) shown = &child;
            }
            EXPECT_EQ(shown != nullptr, clock != Clock::None);
            for (int n = 1; n <= 3; ++n) {
                // Empties the list left by the pass before. Declining takes the front entry out,
                // which is what ends the loop.
                while (Events.Count() > 0)
                    Events.Decline(Events.Items().front());
                for (int i = 0; i < n; ++i)
                    Events.Add(EventKind::Mail, false, [] { return "mail"; }, nullptr, nullptr, 0, false);
                Frames(2);
                const std::string at = Format("{0}x{1} clock {2}, {3} entries", size.x, size.y, int(clock), n);
                // The column's window, whose icons fly in to its place.
                const Rect column = ev.EventRoot()->ScreenRect();
                // One to three entries give 65, 110 and 155, so the column grows by one icon each
                // time.
                EXPECT_EQ(column.Height, 45 * n + 20) << at;
                EXPECT_LE(column.Y + column.Height, ZqHudRules::SaleBoxTop(Hud->SW(), Hud->SH())) << at;
                if (clock == Clock::None) {
                    EXPECT_EQ(column.X, Hud->SW() - 55) << at;
                    // With no clock there is no window to compare with, and shown is null.
                    continue;
                }
                ASSERT_TRUE(shown) << at;
                EXPECT_FALSE(column.Overlaps(shown->ScreenRect())) << at << ": on the clock";
                EXPECT_GE(column.X, 0) << at;
            }
            // Both clocks are put away whichever was shown, so the next pass starts with a free
            // corner.
            Hud->War->HideBattleTime();
            mission.Close();
            Frames();
        }
    }
}

TEST_F(HudEventsTest, ANewLoginDropsTheOldLoginsEntries) {
    Player(7, "Oksana");
    Step3.Group.OnPartyQuestion(false, 3, 7);
    Frames();
    ASSERT_EQ(Events.Count(), 1);
    // Keeps hold of the entry beyond its time in the list, to try it after the second login.
    const GameEventPtr held = Events.Items().front();
    Hud->EventWin->OpenBubble(held);
    Bind();
    EXPECT_EQ(Events.Count(), 0);
    EXPECT_FALSE(Hud->EventWin->EventBubble());
    // The old entry answers nothing once it has left the list.
    EXPECT_FALSE(Events.Accept(held));
    EXPECT_TRUE(Sent.empty());
}

TEST_F(HudEventsTest, EffectsStandInColumnsWithTheirSecondsFadingAndBlinking) {
    HudEffectQueue& queue = *Hud->Effects;
    const auto add = [&](uint16_t code, float seconds) {
        // Start is the current time, so each effect begins with its full duration ahead.
        Step3.Effects.Buffs.push_back(
            {.Code = code, .Level = 1, .Start = static_cast<float>(_now), .Duration = seconds});
    };
    for (uint16_t i = 0; i < 9; ++i)
        add(static_cast<uint16_t>(0x100 + i), 60);
    Frames();
    EXPECT_EQ(queue.IconsShown, 8) << "eight to a column";
    EXPECT_EQ(queue.QueueLayout.BuffX, 32);

    // Leaves one effect to follow closely. The reference taken next stays valid as long as nothing
    // is added to or removed from the list.
    Step3.Effects.Buffs.resize(1);
    Buff& buff = Step3.Effects.Buffs.front();
    // The added sixtieth makes up for the step that Frames takes: at the check exactly 57.5 s have
    // passed and 2.5 s are left, shown as 3. That is within the last 6 s, a tenth of 60, where the
    // icon blinks.
    buff.Start = static_cast<float>(_now + 1.0 / 60 - 57.5);  // 2.5 s left of 60
    Frames();
    EXPECT_EQ(buff.ShownText, "3");
    const uint8_t first = buff.ShownAlpha;
    Frames(24);  // 0.4 s: half a blink cycle
    EXPECT_NE(buff.ShownAlpha, first) << "the last tenth blinks";

    buff.Start = static_cast<float>(_now);
    // An effect with no duration has no end to count down to, so it stays fully opaque and neither
    // fades nor blinks.
    buff.Duration = 0;
    Frames();
    EXPECT_EQ(buff.ShownAlpha, 255);

    // One frame later just under 30 s are left, and the text still reads 30.
    Step3.Inventory.Potion =
        PotionEffect{.ItemIndex = 1, .Name = "Red Tonic", .Start = static_cast<float>(_now), .Duration = 30};
    Frames();
    EXPECT_TRUE(queue.PotionIconShown);
    EXPECT_EQ(Step3.Inventory.Potion->ShownText, "30");
    Step3.Inventory.Potion.reset();
    Frames();
    EXPECT_FALSE(queue.PotionIconShown);
}

TEST_F(HudEventsTest, ThePillsStackBelowEachOtherLeftOfTheRadarAndTheFarmPillWarns) {
    ZqPremium premium{[this] { return _now; }};
    ZqAutofarm farm{[this] { return _now; }};
    ZqTraining training{[this] { return _now; }};
    ZqMutant mutant{[this] { return _now; }};
    // Starts at -1, so the check at the end also fails if the menu was never asked for.
    int opened = -1;
    HudLogin login;
    PlainPlates(login);
    login.InWorld = [] { return true; };
    login.Combat = &Combat;
    login.World = &World;
    login.Premium = [&] { return &premium; };
    login.Autofarm = [&] { return &farm; };
    login.Training = [&] { return &training; };
    login.Mutant = [&] { return &mutant; };
    login.Ask.OpenServerMenu = [&](int tab) { opened = tab; };
    Hud->Bind(std::move(login));
    HudPills& pills = *Hud->Pills;
    Frames();
    // All the models are connected but inactive, which must leave no pill on the screen.
    EXPECT_FALSE(pills.Premium->Visible() || pills.Autofarm->Visible() || pills.Mutant->Visible());

    premium.Active = true;
    premium.RemainAtReceipt = 7200;
    premium.ReceivedAt = _now;
    farm.Active = true;
    training.Active = true;
    mutant.Front.Phase = static_cast<uint8_t>(ZqMutant::Phase::Soon);
    Frames();
    ASSERT_TRUE(pills.Premium->Visible() && pills.Autofarm->Visible() && pills.Mutant->Visible());
    const auto y = [](const HudPill& pill) { return pill.Pill()->Layout().Position.y; };
    // The first pill sits at -6 and each further one 24 lower, in the order premium, autofarm,
    // mutant.
    EXPECT_EQ(y(*pills.Premium), -6);
    EXPECT_EQ(y(*pills.Autofarm), -30);
    EXPECT_EQ(y(*pills.Mutant), -54);
    // Both are active at this point, and they share one place in the column.
    EXPECT_FALSE(pills.Training()) << "autofarm wins over training";
    const float right = pills.Autofarm->Pill()->Layout().Position.x + pills.Autofarm->Width();
    // Pills line up by their right edge, whatever their text's width: 1280 - 146 - 8 = 1126. The
    // tolerance leaves room for a place rounded to whole units.
    EXPECT_NEAR(right, Hud->SW() - 146 - 8, 0.51f);
    EXPECT_EQ(pills.Premium->ShownText(), premium.IndicatorText());

    // Leaving the farm zone turns the text into the warning.
    farm.Outside = 3;
    farm.Grace = 10;
    Frames();
    EXPECT_EQ(pills.Autofarm->ShownText(), farm.OutsideText());
    EXPECT_FALSE(pills.Autofarm->ShownText().empty());

    premium.Active = false;
    // Two changes in one frame: the pills below premium move up by one place, and with the radar
    // toggled the right edge goes from 1126 to 1280 - 30 - 8 = 1242.
    Hud->Radar->ToggleRadar();
    Frames();
    EXPECT_EQ(y(*pills.Autofarm), -6);
    EXPECT_EQ(y(*pills.Mutant), -30);
    EXPECT_NEAR(pills.Autofarm->Pill()->Layout().Position.x + pills.Autofarm->Width(), Hud->SW() - 30 - 8, 0.51f);

    PointerEvent click;
    // Calls the pill's left click handler directly, without moving the pointer there, and expects
    // the server menu to be asked for with the autofarm tab.
    ZqUiMouse::Of(*pills.Autofarm->Pill()).Left(click);
    EXPECT_EQ(opened, HudPills::AutofarmTab);
}

}  // namespace
}  // namespace zq
