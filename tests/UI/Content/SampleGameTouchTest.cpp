// The texts that the touch buttons, the layout editor and the first-time tutorial name, in both languages of the
// sample game.
#include <vector>

#include <gtest/gtest.h>

#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "UI/Touch/ZqTouchTutorial.h"

namespace zq {
namespace {

TEST(SampleGameTouch, HasEveryTextOfTheButtonsTheLayoutEditorAndTheTutorialInBothLanguages) {
    GameData data{{"--data", SampleGameFolder().string()}};
    // The captions, the editor's cells, its title and hint, and the tutorial's title and buttons.
    std::vector<int> ids{906508, 906509, 906510, 906511, 906512, 906514, 906515, 906516, 906517,
                         906518, 906519, 906611, 906612, 906616, 906617, 906618, 906619, 906620};
    for (const ZqTouchTutorial::Step& step : ZqTouchTutorial::Steps)
        ids.push_back(step.Text);
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const int id : ids)
            EXPECT_TRUE(ZqLang::Text(id)) << id;
    }
    ZqLang::Set("en");
    for (const ZqTouchTutorial::Step& step : ZqTouchTutorial::Steps)
        EXPECT_EQ(ZqLang::T(step.Text, ""), step.English) << step.Text;
}

}  // namespace
}  // namespace zq
