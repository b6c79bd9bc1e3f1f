// The sample game's townsfolk: no two buttons of one dialog read alike, in either language, so that a player can
// tell a dimmed choice from the one that answers.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Tables/ZqTables.h"
#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"

namespace zq {
namespace {

TEST(SampleGameNpcMenus, NoTwoButtonsOfOneDialogReadAlikeInEitherLanguage) {
    const GameData data({"--data", SampleGameFolder().string()});
    ASSERT_FALSE(ZqTables::Stores().empty());
    for (const char* language : {"en", "uk"}) {
        ZqLang::Set(language);
        for (const StoreEntry& store : ZqTables::Stores()) {
            std::set<std::string> seen;
            for (const int32_t code : ZqNpcMenu::Buttons(&store)) {
                const std::string label = ZqNpcMenu::Label(code);
                if (label.empty()) continue;
                EXPECT_TRUE(seen.insert(label).second) << language << ", " << store.name << ": \"" << label << "\"";
            }
        }
    }
    ZqLang::Set("en");
}

}  // namespace
}  // namespace zq
