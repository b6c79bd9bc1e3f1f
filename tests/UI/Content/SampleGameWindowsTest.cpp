// Everything of the sample game that the play windows name: their layouts with the elements and sprites of the
// frame, and the title texts in both languages. A missing one would draw nothing.
#include <gtest/gtest.h>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {
namespace {

struct Named {
    std::string_view Class;
    std::vector<std::string_view> Ids;
};

const Named Layouts[] = {
    {"CGUIInventoryWindow", {"title_bar", "close_button"}},
    {"CGUIInventoryBoard", {"title_bar", "close_button"}},
    {"CGUISkillWindow", {"title_bar", "close_button"}},
    {"CGUIForceWindow", {"title_bar", "close_button"}},
    {"CGUIShopWindow", {"title_bar", "close_button"}},
    {"CGUIPartyWindow", {"title_bar", "count_text", "lock_button", "lock_label", "loot_mode"}},
    {"CGUIPartyMemberInfo",
     {"level", "name", "hp_gauge", "fp_gauge", "sp_gauge", "kick_button", "leader_change_button", "effect_icons_row0",
      "effect_icons_row1"}},
    {"CGUIGuildWindow", {"title_bar", "close_button"}},
};

class SampleGameWindows : public testing::Test {
protected:
    ConsoleCapture _console;
    GameData _data{{"--data", SampleGameFolder().string()}};
    ZqUiSkin _skin{SampleGameFolder() / "Assets" / "out", false};

    void TearDown() override {
        ZqUi::Defs.clear();
        ZqLang::Set("en");
    }
};

TEST_F(SampleGameWindows, EveryLayoutHasItsFrameAndEverySpriteIsThere) {
    for (const Named& layout : Layouts) {
        SCOPED_TRACE(layout.Class);
        const Json* def = ZqUi::LoadDef(layout.Class);
        ASSERT_NE(def, nullptr);
        std::set<std::string> ids;
        for (const Json& element : (*def)["elements"].Items()) {
            ids.insert(element.Str("id"));
            if (element.Has("sprite"))
                EXPECT_NE(_skin.Get(ZqSpriteRef::From(element["sprite"])), nullptr) << element.Str("id");
            for (const JsonMember& state : element["states"].Members())
                EXPECT_NE(_skin.Get(ZqSpriteRef::From(state.Value)), nullptr) << element.Str("id") << " " << state.Key;
        }
        for (const std::string_view id : layout.Ids)
            EXPECT_TRUE(ids.contains(std::string(id))) << id;
    }
}

TEST_F(SampleGameWindows, EveryTitleExistsInEnglishAndUkrainian) {
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const int id : {855, 856, 966, 1147, 1350, 990, 991, 992, 993, 994, 995, 996, 997, 998, 999}) {
            EXPECT_FALSE(ZqStep3Data::Text(id).empty()) << id;
            if (language == "uk") EXPECT_TRUE(ZqLang::Text(id)) << id;
        }
    }
}

}  // namespace
}  // namespace zq
