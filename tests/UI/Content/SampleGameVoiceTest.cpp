// Everything of the sample game that voice chat names on the screen and in its notices: the skin button of its
// panels and every text, in both languages.
#include <gtest/gtest.h>

#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Voice/ZqVoiceLook.h"

namespace zq {
namespace {

TEST(SampleGameVoice, HasTheButtonOfTheVoicePanelsAndEveryVoiceTextInBothLanguages) {
    GameData data{{"--data", SampleGameFolder().string()}};
    ZqUiSkin skin{SampleGameFolder() / "Assets" / "out", false};
    for (const ZqSpriteRef& frame : {ZqUiKit::ButtonUp, ZqUiKit::ButtonHover, ZqUiKit::ButtonDown})
        EXPECT_NE(skin.Get(frame), nullptr) << frame.Frame;
    // The widget, popup, call box and bar, terms box, channel, status and binding names, and the host's notices.
    std::vector<int> ids{901000, 901004, 901005, 901019, 901029, 901036,
                         901037, 901038, 901051, 901054, 901063, 901064};
    for (int id = 901014; id <= 901018; ++id)
        ids.push_back(id);
    for (int id = 901020; id <= 901028; ++id)
        ids.push_back(id);
    for (int id = 901039; id <= 901042; ++id)
        ids.push_back(id);
    for (int id : {901045, 901046, 901047, 901048, 901050, 901053, 901060, 901061, 901062})
        ids.push_back(id);
    for (int id = 901920; id <= 901928; ++id)
        ids.push_back(id);
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const int id : ids)
            EXPECT_TRUE(ZqLang::Text(id)) << id;
    }
    ZqLang::Set("en");
}

}  // namespace
}  // namespace zq
