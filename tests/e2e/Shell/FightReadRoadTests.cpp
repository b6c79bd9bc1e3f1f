// What the player reads of a fight in the running client against the local server: the target frame's bar follows
// the monster's health blow by blow, and a death is told in the middle of the screen, whose button brings the
// character home.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Pointing.h"
#include "UI/Hud/HudFallen.h"
#include "UI/Hud/HudTargetFrame.h"
#include "UI/Hud/ZqHud.h"

namespace zq {
namespace {

float GaugeShown(ZqGameApp& app) {
    return app.Hud->Target->Mob->Sprite("hp_gauge").Fill().Amount;
}

/// What a fight looked like each time the road looked, a line for each change, so that a road that waited in vain
/// tells why: the target against the prey, both as the client and as the server have them, her own health and
/// whether she strikes.
class FightLooks {
public:
    void Look(ZqGameApp& app, LocalServer& server, uint32_t prey) {
        const CombatModel& combat = app.Login()->Combat;
        const EntityRef target = combat.Target;
        const EntityRef seen = app.Login()->Model.TryGet(ObjKind::Monster, prey);
        const std::string told = server.With([&](ServerContext&, ServerFeatures& features) {
            const Monster* monster = features.Monsters.Find(prey);
            if (!monster) return std::string("unknown");
            return Format("hp {0}/{1}{2}{3}", monster->Hp, monster->MaxHp, monster->Alive ? "" : " dead",
                          monster->Foe ? " fights" : "");
        });
        std::string line =
            Format("target {0}", !target ? std::string("none")
                                         : Format("{0} {1} hp rate {2}{3}", ToText(int(target->Kind)), target->Serial,
                                                  target->HpRate, target->Dead ? " dead" : ""));
        line += Format("; prey {0}: client {1}, server {2}", prey,
                       !seen ? std::string("gone") : Format("hp rate {0}{1}", seen->HpRate, seen->Dead ? " dead" : ""),
                       told);
        line += Format("; she hp {0}/{1}{2}, {3}attacking, auto {4}, blows {5} hits {6} misses {7} refused {8}",
                       combat.Hp, combat.MaxHp, combat.Dead ? " dead" : "", combat.Attacking ? "" : "not ",
                       combat.AutoAttack ? "on" : "off", combat.Loop.AttacksSent, combat.Hits, combat.Misses,
                       combat.AttackErrors);
        if (line == _last) return;
        _last = line;
        // How far off she stands is told with each change, without making one of its own at every step she takes.
        const std::string away = seen ? Format(", {0} away", int(Flat(seen->Pos, app.Local()->Pos))) : std::string();
        Keep(Format("{0:0.0} s: {1}{2}", app.App.Clock.Real, line, away));
    }
    /// Something that the road did, in its place among the looks.
    void Note(ZqGameApp& app, const std::string& done) {
        Keep(Format("{0:0.0} s: {1}", app.App.Clock.Real, done));
        _last.clear();
    }
    /// The first lines and the latest, with how many lay between.
    std::string Text() const {
        std::string text = Join(_first, "\n");
        if (_dropped > 0) text += Format("\n({0} more lines)", _dropped);
        for (const std::string& line : _latest)
            text += "\n" + line;
        return text;
    }

private:
    // A road that waits in vain fights monster after monster until its patience ends; the message stays readable.
    static constexpr size_t Kept = 60;

    void Keep(std::string line) {
        if (_first.size() < Kept) return _first.push_back(std::move(line));
        _latest.push_back(std::move(line));
        if (_latest.size() > Kept) {
            _latest.pop_front();
            ++_dropped;
        }
    }

    std::string _last;
    std::vector<std::string> _first;
    std::deque<std::string> _latest;
    size_t _dropped = 0;
};

/// A monster of the home herd is clicked and fought with the attack key; once a blow has landed and before it dies,
/// the top frame's bar stands where the server says its health does, below full. A slow frame lets a walking monster
/// leave the point aimed at, so that the click takes the one beside it or the ground, and lets the last blows land
/// between two looks: the road then fights whichever monster the click took, or clicks the next one.
TEST(FightReadRoad, TheTargetFramesBarFollowsTheMonstersHealth) {
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server(AsPlayed);
        PlayRoad road(server, "fightread", size);
        Hand hand;
        uint32_t prey = 0;
        FightLooks looks;
        ToTheHerd(road, server);
        road.Then("a monster clicked and attacked",
                  [&](ZqGameApp& app) {
                      if (!ClickNearestTakeable(app, hand, prey)) return false;
                      hand.Tap(Key::Z);
                      hand.Tap(Key::Space);
                      return true;
                  })
            .Then("hurt but alive, and the bar says so", [&](ZqGameApp& app) {
                const CombatModel& combat = app.Login()->Combat;
                const EntityRef target = combat.Target;
                const bool fighting = target && target->Kind == ObjKind::Monster && !target->Dead &&
                                      app.Login()->Model.TryGet(ObjKind::Monster, target->Serial) == target;
                if (fighting && target->Serial != prey) {
                    looks.Note(app, Format("the click took {0}, not {1}", target->Serial, prey));
                    prey = target->Serial;
                }
                looks.Look(app, server, prey);
                if (combat.Dead) {
                    ADD_FAILURE() << "she fell before the bar was seen below full";
                    app.App.Quit(1);
                    return false;
                }
                if (!hand.Frame(*CanvasSystem::Current().Input())) return false;
                if (!fighting) {
                    // Nothing taken, or the prey fell before a look saw it hurt: the nearest living one is next.
                    if (ClickNearestTakeable(app, hand, prey)) {
                        looks.Note(app, Format("another click, at {0}", prey));
                        hand.Tap(Key::Space);
                    }
                    return false;
                }
                if (target->HpRate >= 10'000) {
                    // A blow that misses ends the attack when auto attack is off; the key starts it again.
                    if (!combat.Attacking) {
                        looks.Note(app, "the attack key again");
                        hand.Tap(Key::Space);
                    }
                    return false;
                }
                const uint16_t told = server.With([&](ServerContext&, ServerFeatures& features) {
                    const Monster* monster = features.Monsters.Find(prey);
                    return monster ? MonsterHerds::HealthRate(*monster) : uint16_t(0);
                });
                EXPECT_GT(target->HpRate, 0);
                EXPECT_NEAR(GaugeShown(app), float(target->HpRate) / 10'000, 1e-4f) << looks.Text();
                // A blow may be on its way while the server is asked, never one that heals.
                EXPECT_LE(told, target->HpRate) << looks.Text();
                PlayRoad::Shot(Format("target-mid-fight-{0}.png", size));
                return true;
            });
        const std::string stuck = road.Play();
        EXPECT_EQ(stuck, "") << size << "\nwhat the fight looked like:\n"
                             << looks.Text() << "\n"
                             << road.Log.Text() << server.LogText();
    }
}

/// A character that falls sees the notice at once, without pointing at anything: what comes next, and the button that
/// takes it home. The button is clicked; the character stands at home, whole, and the notice is gone.
TEST(FightReadRoad, AFallenCharacterIsToldAtOnceAndItsButtonBringsItHome) {
    for (const char* size : {"1024x640", "1280x720"}) {
        LocalServer server;
        const int home =
            server.With([](ServerContext& context, ServerFeatures&) { return context.Content.HomeOf(0).Index; });
        PlayRoad road(server, "fallen", size);
        Hand hand;
        road.Then("fall",
                  [&](ZqGameApp& app) {
                      server.Command(Format("/player kill {0}", app.Session()->Base.ZoneIndex));
                      return true;
                  })
            .Then("the notice stands in the middle of the screen",
                  [&](ZqGameApp& app) {
                      const HudFallen& fallen = *app.Hud->Fallen;
                      if (!app.Login()->Combat.Dead || !fallen.Visible() || !fallen.ReturnButton()) return false;
                      EXPECT_EQ(fallen.ShownText, "You have fallen. You will rise again in 5 minutes.");
                      PlayRoad::Shot(Format("fallen-notice-{0}.png", size));
                      hand.Click([&app] { return app.Hud->Fallen->ReturnButton(); });
                      return true;
                  })
            .Then("its button clicked", [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); })
            .Then("home, whole, the notice gone", [&](ZqGameApp& app) {
                const CombatModel& combat = app.Login()->Combat;
                if (combat.Dead || !app.MapReady() || combat.Hp != combat.MaxHp) return false;
                EXPECT_EQ(app.Session()->Base.MapIndex, home);
                EXPECT_FALSE(app.Hud->Fallen->Visible());
                return true;
            });
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text() << server.LogText();
    }
}

}  // namespace
}  // namespace zq
