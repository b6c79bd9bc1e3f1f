#include <gtest/gtest.h>

#include "App/Features/BuddiesFeature.h"
#include "App/Features/GuildBoardFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Guild/ZqGuildBoard.h"
#include "Game/Party/ZqBuddyList.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Protocol/ZqWire.h"
#include "Support/server/PlayedClient.h"
#include "UI/Hud/HudEvents.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Guild/ZqGuildWindow.h"

namespace zq {
namespace {

class EventListRoad : public testing::TestWithParam<NpcScreen> {};

/// The icon of the event list that shows the listed event of this kind.
std::function<const Element*()> SlotOf(ZqGameApp& app, EventKind kind) {
    return [&app, kind]() -> const Element* {
        const GameEventPtr event = app.App.Events.Find(kind);
        const int slot = event ? app.App.Events.SlotOf(event) : -1;
        return slot >= 0 ? app.Hud->EventWin->EventSlot(slot) : nullptr;
    };
}

/// The bubble's Yes (or OK) button, once the bubble shows an event of this kind.
std::function<const Element*()> BubbleYes(ZqGameApp& app, EventKind kind) {
    return [&app, kind]() -> const Element* {
        const HudEvents& events = *app.Hud->EventWin;
        Element* bubble = events.EventBubble();
        if (!bubble || !events.BubbleEvent() || events.BubbleEvent()->Kind != kind) return nullptr;
        return bubble->FindDeep("yes");
    };
}

/// Another player asks the player to become a buddy and invites the player to an away party, and a guild turns the
/// player's application down; the player answers each by pointing at its icon in the event list and pressing Yes,
/// or OK for the refusal, and the list, the party and the guild board follow.
TEST_P(EventListRoad, ABuddyAnAwayPartyAndARefusedApplicationAnsweredInTheList) {
    const NpcScreen screen = GetParam();
    LocalServer server;
    PlayedClient bob(server);
    bob.EnterWorld("bobevents", "pw", "Bobby");
    PlayRoad road(server, "martaevents", screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    const auto played = [&](Hand& h) {
        bob.Frame();
        return h.Frame(*CanvasSystem::Current().Input());
    };
    bool started = false;
    const auto once = [&started](const std::function<void()>& act) {
        if (!started) act();
        started = true;
    };
    const auto next = [&started] { return started = false, true; };
    // Waits for the event of that kind to read the text, then points at it and presses its first button.
    const auto answer = [&](ZqGameApp& app, EventKind kind, const std::string& text, const std::string& shot) {
        hand.Do([&app, kind, text] {
            const GameEventPtr event = app.App.Events.Find(kind);
            return event && event->Text && event->Text() == text;
        });
        // The icon flies in and blinks, so the pointer comes back to it until its bubble opens.
        hand.Steps.push_back([&app, kind, away = false](InputSystem& in) mutable {
            if (BubbleYes(app, kind)()) return true;
            const Element* slot = SlotOf(app, kind)();
            if (!slot) return false;
            const Vec2 over = slot->ScreenRect().Center();
            in.MoveMouse(away ? over - Vec2(80, 0) : over);
            away = !away;
            return false;
        });
        hand.Do([shot] { return PlayRoad::Shot(shot), true; });
        hand.Click(BubbleYes(app, kind));
    };
    const auto name17 = [](std::string_view name) {
        Bytes field(17, 0);
        std::ranges::copy(name, field.begin());
        return field;
    };

    road.Then("Bobby asks to become a buddy; yes",
              [&](ZqGameApp& app) {
                  once([&] {
                      bob.Session.Send(ZqBuddyList::BuildAdd(0xFFFF, 0xFFFFFFFF, "Marta"));
                      answer(app, EventKind::Buddy, ZqLang::Printf(ZqStep3Data::Text(1531), "Bobby"),
                             "events-buddy-" + screen.Tag() + ".png");
                  });
                  if (!played(hand)) return false;
                  const ZqBuddyList& list = FeatureOf<BuddiesFeature>(*app.OfLogin()).List;
                  const GameEventPtr line = app.App.Events.Find(EventKind::Buddy);
                  // The answer's result comes back as a line of the same kind, which replaces the question.
                  return list.FindName("Bobby") && line && !line->Question ? next() : false;
              })
        .Then("Bobby invites to an away party; yes",
              [&](ZqGameApp& app) {
                  once([&] {
                      bob.Session.Send(ZqWire::Build({16, 31}, name17("Marta")));
                      answer(app, EventKind::Party, ZqLang::Printf(ZqStep3Data::Text(2709), "Bobby"),
                             "events-party-" + screen.Tag() + ".png");
                  });
                  if (!played(hand)) return false;
                  return app.Login()->Step3.Group.Party.size() == 2 ? next() : false;
              })
        .Then("apply to Bobby's guild on the join board",
              [&](ZqGameApp& app) {
                  GuildBoardFeature& guild = FeatureOf<GuildBoardFeature>(*app.OfLogin());
                  once([&] {
                      server.Server->Command("/guild found Oaks 2");
                      server.Server->Command(Format("/guild join Oaks {0}", bob.Session.Base.ZoneIndex));
                      hand.Tap(Key::G);
                      hand.Click([&guild] { return guild.Window() ? guild.Window()->Named("join_name") : nullptr; });
                      hand.Steps.push_back([](InputSystem& input) { return input.Type("Oaks"), true; });
                      hand.Click([&guild] { return guild.Window() ? guild.Window()->Named("join_apply") : nullptr; });
                  });
                  if (!played(hand)) return false;
                  return guild.GuildBoard.State == 1 ? next() : false;
              })
        .Then("Oaks turns it down; OK", [&](ZqGameApp& app) {
            once([&] {
                bob.Session.Send(ZqGuildBoard::BuildAccept(false, app.Login()->Session.AvatarSerial));
                hand.Tap(Key::G);
                answer(app, EventKind::Guild, ZqLang::Printf(ZqStep3Data::Text(1436), "Oaks"),
                       "events-guild-" + screen.Tag() + ".png");
            });
            if (!played(hand)) return false;
            const ZqGuildBoard& board = FeatureOf<GuildBoardFeature>(*app.OfLogin()).GuildBoard;
            return board.State == 0 && !app.App.Events.Has(EventKind::Guild);
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, EventListRoad, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
