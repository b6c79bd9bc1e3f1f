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

}  // namespace
}  // namespace zq
