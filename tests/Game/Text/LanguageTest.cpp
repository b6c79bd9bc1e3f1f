/*
 * Checks how ZqLang picks a language and finds its texts, using small tables that the fixture
 * writes anew for each test. Set switches one language shared by the whole class, so what a lookup
 * returns depends on the last call. Numbered texts fall back to English and then to the caller's
 * default, while data texts are first corrected and then translated.
 */
#include <thread>

#include <gmock/gmock.h>

#include "Game/Text/ZqLang.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

using testing::ElementsAre;

class Language : public testing::Test {
protected:
    Language() {
        _data.Write("lang/en.json", R"({"1": "Yes", "2": "No", "3": "Maybe"})");
        // Text 2 is absent here, text 3 isn't a string and x isn't a number, so lookups meet each
        // kind of gap.
        _data.Write("lang/ru.json", R"({"1": "Да", "3": 7, "x": "y", "4": "%d шт."})");
        _data.Write("lang/data.en.json", R"({"fixes": {"Swrod": "Sword"}})");
        _data.Write(
            "lang/data.ru.json",
            R"({"items": {"Sword": "Меч", "Axe": ""}, "item_desc": {"Sharp": "Острый"}, "maps": {"Pit": "Яма"}})");
    }

    GameData _data;
};

TEST_F(Language, ListHoldsEnglishAndWhatHasATable) {
    EXPECT_THAT(ZqLang::Codes(), ElementsAre("en", "ru"));
    EXPECT_EQ(ZqLang::FromSystem("be_BY"), "ru");
    EXPECT_EQ(ZqLang::FromSystem("UA"), "en");

    _data.Write("lang/pt.json", "{}");
    _data.Write("maps.json", "{}");
    // The code is trimmed and lowercased, de has no table, the second pt repeats the first, and
    // ../maps stays out although maps.json exists one folder up. Russian drops out too, because
    // the list now decides.
    _data.Write("lang/languages.json",
                R"({"languages": [{"code": " PT "}, {"code": "de"}, {"code": "pt"}, {"code": "../maps"}]})");
    EXPECT_THAT(ZqLang::Short(), ElementsAre("EN", "PT"));
    EXPECT_EQ(ZqLang::FromSystem("pt-BR"), "pt");

    _data.Write("lang/languages.json", "{");
    EXPECT_THAT(ZqLang::Names(), ElementsAre("English"));
}

TEST_F(Language, TextsFallBackToEnglishAndThenToTheCaller) {
    ZqLang::Set("ru");
    EXPECT_EQ(ZqLang::T(1, "-"), "Да");
    EXPECT_EQ(ZqLang::T(2, "-"), "No");
    // A value that isn't a string reads as empty text and doesn't fall back to the English Maybe.
    EXPECT_EQ(ZqLang::T(3, "-"), "");
    EXPECT_EQ(ZqLang::T(9, "-"), "-");
    EXPECT_EQ(ZqLang::F(4, "%d pcs", 5), "5 шт.");
}

TEST_F(Language, AnnouncesOnlyRealChanges) {
    std::vector<std::string> seen;
    const Subscription listening = ZqLang::Changed().Connect([&] { seen.push_back(ZqLang::T(1, "")); });
    // Four calls give three announcements: the second ru changes nothing, and the unknown klingon
    // lands on English.
    for (const char* code : {"en", "ru", "ru", "klingon"}) {
        ZqLang::Set(code);
    }
    EXPECT_THAT(seen, ElementsAre("Yes", "Да", "Yes"));
    EXPECT_EQ(ZqLang::Previous(), "ru");
}

TEST_F(Language, DataTextsAreFixedAndThenTranslated) {
    ZqLang::Set("ru");
    EXPECT_EQ(ZqLang::Data("Swrod"), "Меч");
    EXPECT_EQ(ZqLang::DataEnglish("Swrod"), "Sword");
    EXPECT_EQ(ZqLang::Data("Axe"), "Axe");
    // Sharp is listed only under item_desc, which a lookup without a section doesn't search.
    EXPECT_EQ(ZqLang::Data("Sharp"), "Sharp");
    EXPECT_EQ(ZqLang::Data(ZqLang::ItemDescSection, "Sharp"), "Острый");
    EXPECT_EQ(ZqLang::Data("absent", "Swrod"), "Sword");
    EXPECT_TRUE(ZqLang::DataReady());
}

TEST_F(Language, TheLastSwitchWinsWhileAnotherThreadReads) {
    const std::jthread reader([](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            // T and Data are two separate reads, so a switch between them may mix the languages.
            EXPECT_THAT(ZqLang::T(1, "-") + ZqLang::Data("Pit"), testing::AnyOf("YesPit", "YesЯма", "ДаPit", "ДаЯма"));
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 20; ++round) {
        ZqLang::Set("ru");
        ZqLang::Set("en");
        EXPECT_EQ(ZqLang::Data("Pit"), "Pit");
    }
}

TEST_F(Language, RecognisesTextsOnScreenAfterASwitch) {
    ZqLang::Set("ru");
    EXPECT_EQ(ZqLang::Retranslate("Yes", "en"), "Да");
    EXPECT_EQ(ZqLang::Retranslate("Pit 3", "en"), "Яма 3");
    // One space or none may stand between a name and its number, but not two.
    EXPECT_EQ(ZqLang::Retranslate("Pit  3", "en"), std::nullopt);
    EXPECT_EQ(ZqLang::Retranslate("Да", "ru"), std::nullopt);

    ZqLang::Set("en");
    EXPECT_EQ(ZqLang::Retranslate("Да", "ru"), "Yes");
    // Russian has no text 2, so the English No is what stood on screen.
    EXPECT_EQ(ZqLang::Retranslate("No", "ru"), "No");
    EXPECT_EQ(ZqLang::Retranslate("Меч12", "ru"), "Sword12");
    EXPECT_EQ(ZqLang::Retranslate("12", "ru"), std::nullopt);
}

}  // namespace
}  // namespace zq
