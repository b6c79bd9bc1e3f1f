// Every text of the server menu's Autofarm, Training, Scenarios and Pass tabs and its bar editor in both languages of
// the sample game: a missing one would fall back to English in Ukrainian, or show nothing for a numbered game text.
#include <gtest/gtest.h>

#include "Game/Autofarm/ZqFarmBars.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"

namespace zq {
namespace {

TEST(SampleGameServerMenu, EveryTextOfTheFarmTabsBarsScenariosAndPassExistsInEnglishAndUkrainian) {
    ConsoleCapture console;
    const GameData data{{"--data", SampleGameFolder().string()}};
    // The drop refusals that are numbered game texts.
    const int game[] = {ZqFarmBars::TextPassive, ZqFarmBars::TextOtherClass, ZqFarmBars::TextCannotUse,
                        ZqFarmBars::TextMacroItem};
    const int own[] = {// The Autofarm and Training tabs.
                       902101, 902102, 902103, 902109, 902110, 902111, 902112, 902113, 902115, 902117, 902118, 902119,
                       902120, 902121, 902122, 902123, 902124, 902125, 902127, 902128, 902136, 902138, 902139, 902157,
                       902173, 902200, 902201, 902202, 902203, 902206, 902215, 902216, 902217, 902218, 902219, 902220,
                       // The bar rows and their refusals.
                       902183, 902184, 902185, 902186, 902187, 902188, 902189, 902190, 902191, 902192, 902193, 902194,
                       902195, 902196, 902224, 902329,
                       // The Scenarios tab.
                       906530, 906531, 906532, 906533, 906534, 906535, 906540,
                       // The Pass tab and the pass model's lines.
                       907206, 907219, 907220, 907221, 907222, 907240, 907241, 907242, 907243, 907244, 907245, 907246,
                       907247, 907248, 907249, 907250, 907251, 907252, 907253, 907254, 907255, 907256, 907257};
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const int id : game)
            EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
        for (const int id : own)
            EXPECT_TRUE(ZqLang::Text(id)) << id;
    }
    ZqLang::Set("en");
}

}  // namespace
}  // namespace zq
