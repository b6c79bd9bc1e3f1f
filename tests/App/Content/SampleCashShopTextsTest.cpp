// The texts of the cash shop, as the sample game has them.
#include <span>

#include <gtest/gtest.h>

#include "Game/CashShop/ZqCashShop.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"

namespace zq {
namespace {

// Goes through the text ids of the shop in two languages and checks that each line exists and
// takes the expected number of values. Ids paired with a placeholder count are gathered in two
// lists, because game texts are looked up through ZqStep3Data and client texts through ZqLang: a
// missing line is expected to show as an empty string in the first and as no value in the second.
// The language is set before the lookups, which take none of their own. Names of categories and
// sort keys then go into sets, where duplicates collapse.
struct Filled {
    int Id;
    int Values;  ///< how many placeholders the text takes
};

// A doubled percent sign is a literal one and is stepped over as a pair: in "5%% of %s" the sign
// at 1 is skipped with its twin at 2, the one at 7 counts, and the result is 1. A lone sign at the
// very end counts too.
int Placeholders(std::string_view text) {
    int n = 0;
    for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == '%') {
            ++at;
            continue;
        }
        ++n;
    }
    return n;
}

/// Every game text and client text that the shop shows is there in English and in Ukrainian, with the placeholders
/// that the shop fills; the category names are told apart.
TEST(SampleCashShopTexts, EveryLineOfTheShopExistsInEnglishAndUkrainian) {
    const GameData data({"--data", SampleGameFolder().string()});
    std::vector<Filled> game = {{347, 0}, {2833, 1}, {2850, 1}, {3213, 0}, {2612, 0}, {2045, 1}, {2613, 2}, {2670, 1}};
    // Gives the ids 2834 to 2849, which together with 2833 and 2850 above close the range.
    for (int code = 1; code <= 16; ++code)
        game.push_back({2833 + code, 0});
    // The classic window's, its buy board's, set window's and sale notice's.
    for (const int id : {964,  965, 1645, 3325, 3326, 2957, 2958, 2959, 2712, 3501, 3327, 3328, 3329,
                         3330, 968, 1515, 3113, 3205, 3206, 3207, 3208, 3209, 3210, 3211, 3212})
        game.push_back({id, 0});
    for (const int id : {3112, 3334, 3335})
        game.push_back({id, id == 3112 ? 2 : 1});
    for (const int32_t id : ZqCashShop::SortTexts)
        game.push_back({id, 0});
    for (const int32_t id : ZqCashShop::OrderTexts)
        game.push_back({id, 0});
    const std::vector<Filled> client = {
        {901200, 0}, {901201, 0}, {901202, 0}, {901203, 0}, {901204, 0}, {901205, 0}, {901206, 0}, {901207, 0},
        {901208, 0}, {901209, 0}, {901210, 0}, {901211, 0}, {901212, 0}, {901213, 0}, {901214, 1}, {901215, 0},
        {901216, 0}, {901217, 0}, {901218, 0}, {901219, 0}, {901220, 0}, {901221, 0}, {901222, 0}, {901223, 0},
        {901224, 1}, {901225, 1}, {901226, 0}, {901227, 0}, {901228, 0}, {901229, 0}, {901230, 1}, {901231, 1},
        {901232, 1}, {901233, 0}, {901234, 0}, {901235, 0}, {901237, 0}, {901238, 1}, {901239, 0}, {901240, 1},
        {901241, 0}, {901242, 1}, {901669, 0}, {901670, 1}, {901671, 0}};
    for (const std::string_view language : {"en", "uk"}) {
        SCOPED_TRACE(language);
        ZqLang::Set(language);
        for (const Filled& text : game) {
            const std::string shown = ZqStep3Data::Text(text.Id);
            EXPECT_FALSE(shown.empty()) << text.Id;
            EXPECT_EQ(Placeholders(shown), text.Values) << text.Id << ": " << shown;
        }
        for (const Filled& text : client) {
            const std::optional<std::string> shown = ZqLang::Text(text.Id);
            // Fatal, unlike the checks on the game texts, because the next line dereferences the
            // optional.
            ASSERT_TRUE(shown) << text.Id;
            EXPECT_EQ(Placeholders(*shown), text.Values) << text.Id << ": " << *shown;
        }
        std::set<std::string> names;
        // Slot 0 is left out, hence the size less one below.
        for (size_t category = 1; category < ZqCashShop::CategoryTexts.size(); ++category)
            names.insert(ZqStep3Data::Text(ZqCashShop::CategoryTexts[category]));
        EXPECT_EQ(names.size(), ZqCashShop::CategoryTexts.size() - 1) << "two categories share a name";
        std::set<std::string> sorts;
        for (const int32_t id : ZqCashShop::SortTexts)
            sorts.insert(ZqStep3Data::Text(id));
        EXPECT_EQ(sorts.size(), ZqCashShop::SortTexts.size()) << "two sort keys share a name";
    }
}

}  // namespace
}  // namespace zq
