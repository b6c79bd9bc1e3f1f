// The texts that the party and social topics say, as the sample game has them.
#include <span>

#include <gtest/gtest.h>

#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"

namespace zq {
namespace {

/// A missing text says nothing at all, so each line of these topics would vanish unseen: every one is there in
/// English and in Ukrainian, and those that are filled in take their values.
TEST(SamplePlayTexts, EveryLineOfThePartyAndSocialTopicsExistsInEnglishAndUkrainian) {
    const GameData data({"--data", SampleGameFolder().string()});
    struct Filled {
        int Id;
        int Values;  ///< how many "%" the text takes
    };
    constexpr Filled Party[] = {{424, 0}, {426, 0}, {427, 0},  {429, 1},  {430, 0}, {440, 0},
                                {563, 0}, {564, 0}, {992, 0},  {993, 0},  {994, 0}, {995, 0},
                                {996, 0}, {997, 0}, {1399, 3}, {1962, 0}, {2647, 1}};
    constexpr Filled Social[] = {{422, 0},  {423, 0},  {1436, 1}, {1581, 0}, {1591, 0}, {2138, 0}, {2157, 1},
                                 {2158, 1}, {2159, 1}, {2694, 0}, {2709, 1}, {2785, 0}, {2786, 0}, {2787, 0},
                                 {2788, 0}, {2789, 0}, {2790, 0}, {2791, 0}, {2792, 0}, {3594, 0}, {2793, 1}};
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const auto& topic : {std::span<const Filled>(Party), std::span<const Filled>(Social)}) {
            for (const Filled& text : topic) {
                const std::string shown = ZqStep3Data::Text(text.Id);
                EXPECT_FALSE(shown.empty()) << text.Id;
                if (language == "uk") EXPECT_TRUE(ZqLang::Text(text.Id)) << text.Id;
                EXPECT_EQ(std::ranges::count(shown, '%'), text.Values) << text.Id << ": " << shown;
            }
        }
    }
}

/// The autofarm's and the training's lines and labels: each is there in both languages and takes as many values in
/// Ukrainian as in English.
TEST(SamplePlayTexts, EveryLineOfTheAutofarmAndTheTrainingExistsInEnglishAndUkrainian) {
    const GameData data({"--data", SampleGameFolder().string()});
    constexpr int Farm[] = {
        902104, 902105, 902106, 902107, 902108, 902118, 902119, 902120, 902126, 902127, 902128, 902130, 902131, 902132,
        902140, 902141, 902142, 902143, 902144, 902145, 902146, 902147, 902148, 902149, 902150, 902151, 902152, 902153,
        902154, 902155, 902156, 902160, 902161, 902162, 902163, 902164, 902165, 902166, 902167, 902168, 902169, 902170,
        902171, 902175, 902176, 902177, 902178, 902179, 902205, 902207, 902208, 902209, 902215, 902216, 902217, 902218,
        902219, 902220, 902222, 902223, 902230, 902231, 902232, 902233, 902234, 902235, 902236, 902237, 902238, 902239,
        902240, 902241, 902242, 902243, 902244, 902245, 902246, 902250, 902251, 902252, 902253, 902254, 902255, 902256,
        902257, 902258, 902259, 902260, 902261, 902262, 902263, 902265, 902266, 902267, 902268, 902270, 902342};
    for (const int id : Farm) {
        ZqLang::Set("en");
        const std::optional<std::string> english = ZqLang::Text(id);
        ZqLang::Set("uk");
        const std::optional<std::string> ukrainian = ZqLang::Text(id);
        ASSERT_TRUE(english && ukrainian) << id;
        EXPECT_NE(*english, *ukrainian) << id;
        EXPECT_EQ(std::ranges::count(*english, '%'), std::ranges::count(*ukrainian, '%')) << id << ": " << *ukrainian;
    }
    // The lines that the farm fills in with a value: the indicator's time, the grace's seconds and the potion kind
    // that a start lacks.
    ZqLang::Set("en");
    for (const int id : {902126, 902130, 902179})
        EXPECT_EQ(std::ranges::count(ZqLang::Text(id).value_or(""), '%'), 1) << id;
}

/// What the holy stone war and the nuclear strike say on the message line, and the battle clock's title: there in
/// both languages, with as many values in each as the notice fills in.
TEST(SamplePlayTexts, EveryLineOfTheWarAndTheStrikeExistsInEnglishAndUkrainian) {
    const GameData data({"--data", SampleGameFolder().string()});
    struct Filled {
        int Id;
        int Values;
    };
    constexpr Filled Lines[] = {{0, 0},    {1, 0},    {2, 0},    {728, 0},  {729, 0},  {731, 2},  {1571, 0},
                                {1572, 1}, {1573, 1}, {1680, 0}, {2116, 3}, {2117, 3}, {2266, 0}, {2918, 0},
                                {2919, 0}, {2920, 0}, {2921, 0}, {3245, 1}, {3093, 1}, {3095, 1}, {3098, 0},
                                {3135, 0}, {3136, 0}, {3302, 0}, {3303, 0}, {3312, 0}, {3106, 0}};
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const Filled& text : Lines) {
            const std::string shown = ZqStep3Data::Text(text.Id);
            EXPECT_FALSE(shown.empty()) << text.Id;
            if (language == "uk") EXPECT_TRUE(ZqLang::Text(text.Id)) << text.Id;
            EXPECT_EQ(std::ranges::count(shown, '%'), text.Values) << text.Id << ": " << shown;
        }
    }
}

}  // namespace
}  // namespace zq
