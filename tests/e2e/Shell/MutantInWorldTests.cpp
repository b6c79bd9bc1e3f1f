#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Features/MutantFeature.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Game/Combat/CombatModel.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudEffectQueue.h"
#include "UI/Hud/HudNotices.h"
#include "UI/Hud/HudPill.h"
#include "UI/Hud/HudPills.h"
#include "UI/Hud/ZqHud.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

class MutantInWorld : public testing::TestWithParam<NpcScreen> {};

/// One push of the HQ-defence event and the line that the player reads in the chat for it; `log` when the line goes
/// to the system log (a change within the running attack) rather than the notice ticker.
struct Push {
    std::string Command;
    std::string En, Uk;
    bool Log = false;
};

/// The event as the server tells it, phase by phase: each push puts its line into the chat in the player's language,
/// a change within the attack into the system log and the others onto the notice ticker, and the pill follows the
/// event until the terminal falls; the race's weakening and its end have their lines too.
TEST_P(MutantInWorld, TheEventsLinesFollowTheServerInTheChat) {
    const NpcScreen& screen = GetParam();
    LocalServer server;
    PlayRoad road(server, "mutant" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    const std::vector<Push> pushes = {
        {"/mutant 1 100 0 5 600", "Cartel lab mutants will attack our HQ in 10:00! Defend the terminal.",
         "Мутанти з лабораторії Картелю нападуть на наш штаб через 10:00! Захистіть термінал."},
        {"/mutant 2 100 1 5 540", "The mutants are attacking our HQ! Defend the terminal.",
         "Мутанти атакують наш штаб! Захистіть термінал."},
        {"/mutant 2 100 2 5 480", "Mutant wave 2 of 5!", "Хвиля мутантів 2 з 5!", true},
        {"/mutant 2 40 2 5 420", "The terminal is under attack: 40% left!", "Термінал під атакою: лишилося 40%!", true},
        {"/mutant 4 0 2 5 0", "The mutants destroyed the terminal of our HQ!",
         "Мутанти знищили термінал нашого штабу!"},
        {"/mutant debuff on", "The terminal is destroyed! Our race is weakened for 30 min: attack -10%, defence -15%.",
         "Термінал знищено! Наша раса ослаблена на 30 хв: атака -10%, захист -15%."},
        {"/mutant debuff off", "Our race is no longer weakened by the destroyed terminal.",
         "Нашу расу більше не ослаблює знищений термінал."},
        {"/mutant 5 0 0 0 0", "HQ defence: +5000 credits to the Quilm Market account.",
         "Захист штабу: +5000 кредитів на рахунок Quilm Market."},
    };
    road.Then("the weakening's state at entry is taken without a line",
              [&, sent = false, chatBefore = 0](ZqGameApp& app) mutable {
                  const ZqMutant& mutant = FeatureOf<MutantFeature>(*app.OfLogin()).Mutant;
                  if (!sent) {
                      chatBefore = app.Login()->Combat.ChatLines;
                      EXPECT_FALSE(server.Command("/mutant debuff off").starts_with("error:"));
                      sent = true;
                  }
                  if (mutant.DebuffPackets < 1) return false;
                  EXPECT_EQ(app.Login()->Combat.ChatLines, chatBefore);
                  return true;
              });
    for (size_t i = 0; i < pushes.size(); ++i) {
        const Push& push = pushes[i];
        road.Then(push.Command, [&, sent = false, chatBefore = 0, frames = 0](ZqGameApp& app) mutable {
            CombatModel& combat = app.Login()->Combat;
            if (!sent) {
                chatBefore = combat.ChatLines;
                const std::string reply = server.Command(push.Command);
                EXPECT_FALSE(reply.starts_with("error:")) << reply;
                sent = true;
                return false;
            }
            // One line for the push, which the chat then shows.
            if (combat.ChatLines == chatBefore || ++frames < 2) return false;
            const std::string& line = screen.Lang == "uk" ? push.Uk : push.En;
            EXPECT_EQ(combat.ChatLines, chatBefore + 1) << push.Command;
            EXPECT_NE(app.Hud->Chat->ShownText().find(line), std::string::npos) << line << "\n"
                                                                                << app.Hud->Chat->ShownText();
            if (push.Log) EXPECT_EQ(combat.System.empty() ? std::string() : combat.System.back(), line);
            return true;
        });
        if (i == 5) {
            // The weakening shows its icon beside the gauges: the sample game's race scar, not a bare tinted square.
            road.Then("the weakening's icon", [&, frames = 0](ZqGameApp& app) mutable {
                if (!app.Hud->Effects->MutantIconShown || ++frames < 3) return false;
                const Element* icon = app.Hud->Root()->FindDeep("mutant debuff");
                const CanvasImage* picture = icon ? icon->As<CanvasImage>() : nullptr;
                EXPECT_TRUE(picture && picture->GetSprite()) << "the weakening's icon has no picture";
                PlayRoad::Shot("mutant-debuff-" + screen.Tag() + ".png");
                return true;
            });
        }
        if (i == 3) {
            road.Then("the pill shows the running attack", [&, frames = 0](ZqGameApp& app) mutable {
                if (!app.Hud->Pills->Mutant->Visible() || ++frames < 3) return false;
                PlayRoad::Shot("mutant-lines-" + screen.Tag() + ".png");
                return true;
            });
        }
    }
    road.Then("the picture of the last lines", [&, frames = 0](ZqGameApp&) mutable {
        if (++frames < 3) return false;
        PlayRoad::Shot("mutant-reward-" + screen.Tag() + ".png");
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, MutantInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
