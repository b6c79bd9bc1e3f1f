/*
 * Runs the parts of the Beta tour that work on plain values, without a client on screen: frame
 * times grouped by phase, the options, the scan of screen texts, the check of a language switch
 * and the list of captured errors. BetaPhases keeps state, so its test is one sequence of enter,
 * frame and leave calls whose order decides the result. The ZqBetaTour functions are static and
 * are mostly checked through tables of input and expected output. The language test also depends
 * on the language files it writes and on the current language held by ZqLang.
 */
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Support/Game/GameData.h"
#include "Tours/Beta/ZqBetaTour.h"

namespace zq {
namespace {

using Args = std::vector<std::string>;

TEST(BetaPhases, FramesCountUnderTheCurrentPhaseAndAreListedInTheOrderEntered) {
    BetaPhases phases;
    phases.Frame(10);  // before the first phase: "start", listed after the named phases
    phases.Enter("1 start");
    phases.Frame(60);
    phases.Enter("1 start");  // a nested step of the same name keeps the phase
    phases.Frame(120);
    // One leave for each enter, the nested one of the same name included.
    phases.Leave();
    phases.Leave();
    EXPECT_EQ(phases.Current(), "start");
    phases.Enter("2 login + character");
    phases.Frame(300);
    phases.Leave();
    phases.Enter("1 start");  // entered twice: still one line covering both times
    phases.Frame(20);
    phases.Leave();
    phases.Leave();  // more leaves than enters stay at "start"
    EXPECT_EQ(phases.Current(), "start");
    // After the maximum come the frames over 50, 100 and 250 ms, then the number of frames. "1
    // start" got 60, 120 and 20: 200 / 3 = 66.7, two above 50, one above 100, none above 250.
    EXPECT_EQ(phases.FrameLines(), (std::vector<std::string>{
                                       "FRAME 1 start: avg 66.7 max 120 / 2 1 0 / 3",
                                       "FRAME 2 login + character: avg 300.0 max 300 / 1 1 1 / 1",
                                       "FRAME start: avg 10.0 max 10 / 0 0 0 / 1",
                                   }));
}

TEST(BetaPhases, LimitsAreStrict) {
    FrameStats stats;
    for (const double ms : {50.0, 100.0, 250.0, 250.5})
        stats.Add(ms);
    // A time equal to a limit is not over it: 50.0 is left out here, 100.0 counts here but not in
    // Over100, and 250.0 counts in both but not in Over250.
    EXPECT_EQ(stats.Over50, 3);
    EXPECT_EQ(stats.Over100, 2);
    EXPECT_EQ(stats.Over250, 1);
    EXPECT_FLOAT_EQ(stats.Max, 250.5f);
}

TEST(BetaTourOptions, DefaultsAndTheRaceCodesRange) {
    const ZqBetaTour::Options none = ZqBetaTour::Read(Args{"zqclient", "-zqBetaTour", "out"});
    EXPECT_EQ(none.Tag, "run");
    EXPECT_EQ(none.Name, "QaBeta");
    EXPECT_EQ(none.Phase, "all");
    EXPECT_TRUE(none.Peer.empty());
    EXPECT_EQ(none.AdminPort, 0);
    const struct {
        const char* Value;
        // A code outside 0 to 4 falls back to 0 and is not clamped, so "5" gives 0 and not 4. "-1"
        // must not wrap to 255 in the byte either.
        uint8_t RaceSex;
    } races[] = {{"0", 0}, {"3", 3}, {"4", 4}, {"5", 0}, {"255", 0}, {"-1", 0}, {"x", 0}};
    for (const auto& race : races) {
        // The admin port comes after the race, so this also shows that a bad race value does not
        // upset the options behind it.
        const ZqBetaTour::Options o =
            ZqBetaTour::Read(Args{"zqclient", "-zqBetaRace", race.Value, "-zqBetaAdmin", "7"});
        EXPECT_EQ(o.RaceSex, race.RaceSex) << race.Value;
        EXPECT_EQ(o.AdminPort, 7);
    }
    // An option given last takes no value and counts as absent.
    EXPECT_EQ(ZqBetaTour::Read(Args{"zqclient", "-zqBetaPeer"}).Peer, "");
    EXPECT_EQ(ZqBetaTour::Read(Args{"zqclient", "-zqBetaPeer", "QaPeer", "-zqBetaPeer", "Other"}).Peer, "QaPeer");
}

TEST(BetaTour, RaceIndexFieldAndPong) {
    // The expected indexes equal the code halved without its remainder: 3 gives 1 and 4 gives 2.
    EXPECT_EQ(ZqBetaTour::RaceIndex(0), 0);
    EXPECT_EQ(ZqBetaTour::RaceIndex(1), 0);
    EXPECT_EQ(ZqBetaTour::RaceIndex(3), 1);
    EXPECT_EQ(ZqBetaTour::RaceIndex(4), 2);
    EXPECT_EQ(ZqBetaTour::FieldOf(1).x, 7390);
    EXPECT_EQ(ZqBetaTour::FieldOf(7).z, -5450);
    // The answer repeats what follows "ping" byte for byte, and a chat prefix in front of it is
    // dropped.
    EXPECT_EQ(ZqBetaTour::PongOf("ping Привіт, Ёлка 512"), "pong Привіт, Ёлка 512");
    EXPECT_EQ(ZqBetaTour::PongOf("/Party ping группа 7"), "pong группа 7");
}

TEST(BetaTour, TheTextScanReportsOnlyLatinWordsThatAreNotTheToursOwn) {
    const struct {
        const char* Text;
        // Empty when the text is not reported, otherwise the text without its outer spaces.
        const char* Reported;
    } cases[] = {
        {"  Options  ", "Options"},
        {"Опції", ""},            // Cyrillic
        {"Рівень Level", ""},     // any Cyrillic letter keeps the text
        {"HP 12/40", ""},         // no run of more than three Latin letters
        {"Gold", "Gold"},         // four letters
        {"QaBeta", ""},           // the tour's character
        {"QaPeer", ""},           // the peer
        {"QaOther", ""},          // a tour name
        {"mvbot 3", ""},          //
        {"ZQ QUILM online", ""},  //
        {"   ", ""},              //
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZqBetaTour::LatinOnly(c.Text, "QaBeta", "QaPeer"), c.Reported) << c.Text;
    EXPECT_EQ(ZqBetaTour::LatinOnly(std::string(80, 'a'), "QaBeta", "").size(), 60u);
    // Sixty characters, not bytes: a long text of accented Latin letters keeps whole letters.
    std::string accented;
    for (int i = 0; i < 40; ++i)
        accented += "Entr\u00e9e ";  // seven characters in eight bytes
    // 60 = 8 x 7 + 4, so eight words with their spaces stay, 64 bytes, and then "Entr".
    const std::string cut = ZqBetaTour::LatinOnly(accented, "QaBeta", "");
    EXPECT_EQ(cut, accented.substr(0, 8 * 8 + 4)) << "eight words and four letters of the ninth";
}

TEST(BetaTour, ALanguageSwitchShowsOnlyWhenAChangedTextIsOnScreenInTheNewLanguage) {
    GameData data;
    data.Write("lang/en.json", R"({"1": "Options", "2": "Inventory", "3": "OK"})");
    data.Write("lang/uk.json", R"({"1": "Опції", "2": "Інвентар", "3": "OK"})");
    using Shown = std::vector<ZqBetaTour::ShownText>;
    const Shown english = {{"Options", "title"}, {"Inventory", "bag"}, {"OK", "button"}, {"12", "gold"}};
    // SwitchSeen is given the old language only. The new one is the current language, so it has to
    // be set before the calls.
    ZqLang::Set("uk");
    const struct {
        const char* Case;
        Shown Now;
        bool Shows;
    } cases[] = {
        {"both titles in the new language", {{"Опції", "title"}, {"Інвентар", "bag"}, {"OK", "button"}}, true},
        {"one of them is enough", {{"Options", "title"}, {"Інвентар", "bag"}}, true},
        {"the screen still in the old language", english, false},
        {"only texts that read the same in both", {{"OK", "button"}, {"12", "gold"}}, false},
        {"nothing on screen", {}, false},
    };
    for (const auto& c : cases) {
        std::string detail;
        EXPECT_EQ(ZqBetaTour::SwitchSeen("en", english, c.Now, detail), c.Shows) << c.Case << ": " << detail;
    }
    std::string detail;
    EXPECT_FALSE(ZqBetaTour::SwitchSeen("uk", english, english, detail)) << "no switch happened";
    // The starting language moves to the end and the others keep their order, so the last switch
    // returns to where the tour began.
    EXPECT_EQ(ZqBetaTour::SwitchOrder({"en", "uk", "ru"}, "en"), (std::vector<std::string>{"uk", "ru", "en"}));
    EXPECT_EQ(ZqBetaTour::SwitchOrder({"en", "uk"}, "uk"), (std::vector<std::string>{"en", "uk"}));
}

TEST(BetaTour, TheErrorLinesGoByCountThenByFirstSightAndStopAtThirty) {
    TourLog::Captured captured;
    // Fills both halves of a capture: the count by line, and the order of first sight that breaks
    // ties. Each key may be passed once, or Order would hold it twice.
    const auto seen = [&captured](const std::string& key, int times) {
        captured.ByLine[key] = times;
        captured.Order.push_back(key);
    };
    seen("Error: z late", 2);
    seen("Exception: boom", 5);
    seen("Error: a early", 2);  // after "z late" in the alphabet's order, before it never
    seen("Assert: once", 1);
    EXPECT_EQ(ZqBetaTour::ErrLines(captured), (std::vector<std::string>{
                                                  "ERR  x5 Exception: boom",
                                                  "ERR  x2 Error: z late",
                                                  "ERR  x2 Error: a early",
                                                  "ERR  x1 Assert: once",
                                              }));
    for (int i = 0; i < 40; ++i)
        seen(Format("Error: line {0}", i), 1);
    // 44 different lines are captured now. The four from before come first, which leaves 26 places
    // for the new ones, numbers 0 to 25.
    const std::vector<std::string> lines = ZqBetaTour::ErrLines(captured);
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines.back(), "ERR  x1 Error: line 25") << "the first seen of the equal counts come first";
}

}  // namespace
}  // namespace zq
