/*
 * Plays the skill list, the quick-link bar and a cast in the client against a local server, in one
 * chain of steps where each builds on the last. The monster spawned first is the later target, and
 * the skill picked from the list is the one that is linked, hovered and cast. Steps return false
 * until their state is reached, and Hand input queued by one step is played by the next. Hot keys
 * go straight to the input system instead, since their timing is watched on the client's clock.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/CastEntry.h"
#include "App/Features/SfListsFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/SfDef.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "UI/Common/ZqTooltip.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Skills/ZqSfList.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// The parameter is the window size as text; it also ends up in the screenshot names.
class SkillsInWorld : public testing::TestWithParam<const char*> {};

/// The skill list in the running client against the local server, by pointer: a row's tip stays up while the list
/// refreshes twice a second, an attack skill dragged from its row to the first slot of the quick-link bar is linked
/// there, and its hot key casts it on a monster, after which the slot shows the delay's sweep.
TEST_P(SkillsInWorld, ASkillDraggedToTheBarCastsAndItsRowsTipStaysUpWhileTheListRefreshes) {
    const std::string size = GetParam();
    LocalServer server;
    PlayRoad road(server, "skill" + size.substr(0, 4), size);
    Hand hand;
    // Chosen once from the visible rows and then kept, so that the link, the tip and the cast all
    // concern the same skill.
    const SfDef* strike = nullptr;
    uint32_t monster = 0;
    std::string tipKey;
    double watchUntil = 0;
    int refreshesAtHover = 0;
    bool tipDropped = false;
    double pressAgainAt = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto skills = [](ZqGameApp& app) { return FeatureOf<SfListsFeature>(*app.OfLogin()).Skills(); };
    road.Then("a monster, and the skill list opened",
              [&](ZqGameApp& app) {
                  const glm::vec3 self = app.Local()->Pos;
                  // The monster is set 70 units along x from the character, so a character at x
                  // 100 gets it at 170. That is near, yet far enough that the cast may have to
                  // walk first.
                  const std::string answer =
                      server.Command(Format("/monster spawn 00001 {0} {1:0.0} {2:0.0} {3:0.0}",
                                            app.Login()->Session.Base.MapIndex, self.x + 70, self.y, self.z));
                  // Skips the first character of the answer and reads the decimal digits behind
                  // it, so "#17" gives 17. Without digits there the result is 0. The number is
                  // used later to find the monster in the world model.
                  monster = static_cast<uint32_t>(std::strtoul(answer.c_str() + 1, nullptr, 10));
                  return app.App.Commands.Run(Command::OpenWindow, static_cast<int>(ZqWindows::Kind::Skill));
              })
        .Then("the rows show; an attack skill's row is dragged to the first link slot",
              [&](ZqGameApp& app) {
                  ZqSfList* list = skills(app);
                  if (!list || list->RowsShown.empty()) return false;
                  // The first row that fits wins, as strike is no longer null after it. Being an
                  // attack is not enough: the skill must also be active and aimed at enemies, or
                  // the hot key could not cast it on the monster.
                  for (const SfDef* sf : list->RowsShown)
                      if (!strike && sf->Attack && sf->Active && sf->OnEnemy()) strike = sf;
                  if (!strike) return false;
                  PlayRoad::Shot("skills-" + size + ".png");
                  ZqHud* hud = app.Hud.get();
                  // Both ends of the drag are given as functions, so the row and the slot are
                  // located when the pointer gets to them.
                  hand.Drag([list, sf = strike] { return list->SfRow(sf); },
                            [hud] { return hud->LinkBar->LinkSlotRect(0); });
                  return true;
              })
        .Then("dragged", played)
        .Then("the slot links the skill; the pointer rests on its row",
              [&](ZqGameApp& app) {
                  // The link in the model is awaited first; only then must the slot of the bar
                  // show an icon for it.
                  if (app.Login()->Step3.HotBar.Links[0] != strike->Code()) return false;
                  EXPECT_NE(app.Hud->LinkBar->SlotCell(0)->IconShown(), nullptr);
                  ZqSfList* list = skills(app);
                  hand.Hover([list, sf = strike] { return list->SfRow(sf); });
                  // The key names type and index, so type 1 with index 5 gives sf1_5. Comparing it
                  // makes sure that the tip belongs to this row and not to a neighbour under the
                  // pointer.
                  tipKey = Format("sf{0}_{1}", strike->Type, strike->Index);
                  return true;
              })
        .Then("hovered", played)
        .Then("the row's tip comes up",
              [&](ZqGameApp& app) {
                  if (app.Hud->TipKey() != tipKey || !app.Hud->Tooltip->Shown()) return false;
                  // The counter is noted so that only refreshes made while the tip is up are
                  // counted.
                  refreshesAtHover = skills(app)->RefreshesShown;
                  // At two refreshes a second, three take 1.5 seconds, and 1.6 leaves a little
                  // room.
                  watchUntil = app.App.Clock.Real + 1.6;
                  return true;
              })
        .Then("and stays up while the rows refresh",
              [&](ZqGameApp& app) {
                  // Stands before the early return so that it runs on each call, and it never goes
                  // back to false. A tip that vanishes during a refresh and returns afterwards
                  // still fails the test.
                  tipDropped = tipDropped || app.Hud->TipKey() != tipKey || !app.Hud->Tooltip->Shown();
                  // The rows refresh on the windows' half-second beat, which a loaded machine's clamped frames
                  // can stretch: watch for three refreshes, however long they take.
                  if (app.App.Clock.Real < watchUntil || skills(app)->RefreshesShown - refreshesAtHover < 3)
                      return false;
                  EXPECT_FALSE(tipDropped);
                  PlayRoad::Shot("skills-tip-" + size + ".png");
                  // The target must be known to the client before the key is pressed, because the
                  // cast goes to the selected entity.
                  const EntityRef target = app.Login()->Model.TryGet(ObjKind::Monster, monster);
                  if (!target) return false;
                  app.Login()->Combat.Select(target);
                  CanvasSystem::Current().Input()->TapKey(Key::F1);
                  // Gives the first press 0.6 seconds to take effect before the second one
                  // follows.
                  pressAgainAt = app.App.Clock.Real + 0.6;
                  return true;
              })
        .Then("the first press draws the weapon; the second walks up and casts",
              [&](ZqGameApp& app) {
                  if (app.App.Clock.Real < pressAgainAt) return false;
                  CanvasSystem::Current().Input()->TapKey(Key::F1);
                  // From here on the variable holds the time of the latest press and no longer the
                  // time of the next one; the step below adds its own three seconds to it.
                  pressAgainAt = app.App.Clock.Real;
                  return true;
              })
        .Then("the cast goes out and the slot shows its delay",
              [&](ZqGameApp& app) {
                  const CastEntry& cast = FeatureOf<CastEntry>(*app.OfLogin());
                  if (cast.CastsSent < 1) {
                      // As a player would: the key again once nothing of the last press waits any more.
                      if (app.App.Clock.Real >= pressAgainAt + 3 && cast.MacroActionIdle()) {
                          app.App.Log.Info("test", "F1 again after refusal {0}", cast.LastCastRefusal);
                          CanvasSystem::Current().Input()->TapKey(Key::F1);
                          pressAgainAt = app.App.Clock.Real;
                      }
                      return false;
                  }
                  // The delay is looked for only after a cast has gone out, so a sweep with any
                  // other cause cannot pass for it.
                  if (app.Hud->LinkBar->SlotCell(0)->CooldownShown() <= 0) return false;
                  PlayRoad::Shot("skills-cast-" + size + ".png");
                  return app.App.Commands.Run(Command::OpenWindow, static_cast<int>(ZqWindows::Kind::Force));
              })
        .Then("the force list shows the forces of the character's race", [&](ZqGameApp& app) {
            ZqSfList* forces = FeatureOf<SfListsFeature>(*app.OfLogin()).Forces();
            // An empty list is waited out, as the loop below would check nothing on it and still
            // succeed.
            if (!forces || forces->RowsShown.empty()) return false;
            for (const SfDef* sf : forces->RowsShown)
                EXPECT_TRUE(sf->UsableBy(app.Login()->Step3.RaceSex));
            PlayRoad::Shot("forces-" + size + ".png");
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

// The four characters that name a test must differ between sizes, because GoogleTest does not
// accept the same name twice.
INSTANTIATE_TEST_SUITE_P(Sizes, SkillsInWorld, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
