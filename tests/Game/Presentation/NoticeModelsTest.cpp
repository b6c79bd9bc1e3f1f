// The GM notice lines, the notice ticker, the radar scan and the shout keys, driven by a clock of whole
// milliseconds.
#include <gtest/gtest.h>

#include "Game/Presentation/ZqGmNoticeLines.h"
#include "Game/Presentation/ZqRadarScan.h"

namespace zq {
namespace {

TEST(GmNoticeLines, ShortNoticesComeAtOnceLongOnesInPiecesAndAThirdPushesTheOldestOut) {
    ZqGmNoticeLines lines;
    // 59 characters is the longest notice shown without waiting; one more and it is split.
    lines.Push(std::string(59, 'a'), ZqGmNoticeLines::NoticeArgb, 0);
    ASSERT_EQ(lines.Shown().size(), 1u);
    EXPECT_EQ(lines.Shown().front().Rgb, 0xFFFF00u);
    lines.Clear();

    lines.Push(std::string(60, 'b'), 0xFF00FF00, 0);
    // 60 characters become pieces of 59 and 1, and neither shows until a Tick takes it from the
    // queue.
    EXPECT_EQ(lines.Waiting(), 2u);
    lines.Tick(0, 0.016f);
    ASSERT_EQ(lines.Shown().size(), 1u);
    EXPECT_EQ(lines.Shown().front().Text.size(), 59u);
    lines.Tick(400, 0.016f);
    EXPECT_EQ(lines.Waiting(), 1u) << "the next piece waits until the first is 500 ms old";
    // The newest line is at the front, so "b" is now there and the 59-character piece is behind
    // it.
    lines.Tick(501, 0.016f);
    EXPECT_EQ(lines.Shown().front().Text, "b");

    // A short notice skips the queue. Two lines are the limit, so the 59-character piece goes and
    // "b" becomes the back one.
    lines.Push("third", 0xFFFFFFFF, 510);
    EXPECT_EQ(lines.Shown().size(), 2u);
    EXPECT_EQ(lines.Shown().back().Text.size(), 1u);

    // Pieces are counted in characters, so a Cyrillic notice is never cut inside one.
    lines.Clear();
    std::string cyrillic;
    for (int i = 0; i < 60; ++i)
        cyrillic += "\u0416";
    lines.Push(cyrillic, 0, 0);
    lines.Tick(0, 0.016f);
    EXPECT_EQ(lines.Shown().front().Text.size(), 59u * 2);
}

TEST(GmNoticeLines, MoreThanFiveWaitingComeInAtOnceAndLinesFadeOutAfterTheirLife) {
    ZqGmNoticeLines lines;
    lines.Push("first", 0, 0);
    for (int i = 0; i < 7; ++i)
        lines.Push(std::string(70, 'x'), 0, 0);
    const size_t waiting = lines.Waiting();
    // Only 100 ms have passed, less than the usual 500, yet one piece comes in because the queue
    // is so long. A Tick takes one, not the whole backlog.
    lines.Tick(100, 0.016f);
    EXPECT_EQ(lines.Waiting(), waiting - 1);

    ZqGmNoticeLines one;
    one.Push("hello", 0, 0);
    // The clock and the frame time advance together, 16 ms and 0.016 s, as the fade and the slide
    // are worked out frame by frame.
    for (int64_t t = 0; t < 4000; t += 16)
        one.Tick(t, 0.016f);
    ASSERT_EQ(one.Shown().size(), 1u);
    EXPECT_NEAR(one.Shown().front().Alpha, 1, 0.01f);
    EXPECT_NEAR(one.Shown().front().Y, ZqGmNoticeLines::BaseY, 0.5f);
    for (int64_t t = 4000; t < 6000; t += 16)
        one.Tick(t, 0.016f);
    EXPECT_TRUE(one.Shown().empty());
}

TEST(NoticeTicker, TwoLinesScrollRestRepeatFiveTimesAndClose) {
    ZqNoticeTicker ticker;
    // The callback gives the width of what it is handed; a fixed 7 against a band of 300 leaves
    // the line feed as the only break.
    ticker.Add("one\ntwo", [](std::string_view) { return 7.0f; }, 300);
    ASSERT_EQ(ticker.Lines().size(), 2u);
    ASSERT_EQ(ticker.ScrollMs(), 900);
    ticker.Tick(0);
    ticker.Tick(900);
    EXPECT_EQ(ticker.Lines()[0].Y, 0) << "line one in view after a step";
    // 900 ms of scrolling are followed by 2200 ms of rest, and the next step starts only after
    // that.
    ticker.Tick(900 + 2200);
    EXPECT_EQ(ticker.Lines()[0].Y, 0) << "it rests";
    ticker.Tick(900 + 2200 + 900);
    // One more step moves the lines up by a line height of 15, and a line's Shown count rises once
    // it has left the view.
    EXPECT_EQ(ticker.Lines()[0].Y, -15);
    EXPECT_EQ(ticker.Lines()[1].Y, 0);
    EXPECT_EQ(ticker.Lines()[0].Shown, 1);
    ASSERT_NE(ticker.Current(), nullptr);
    EXPECT_EQ(ticker.Current()->Text, "two");
    // A long stall plays every step and pause through in one call; after five rounds the ticker closes.
    ticker.Tick(200000);
    EXPECT_TRUE(ticker.Lines().empty());
    EXPECT_FALSE(ticker.Open);
    EXPECT_EQ(ticker.Current(), nullptr);
}

TEST(NoticeTicker, LinesBreakAtFeedsAndWidthAndStopAtFifty) {
    ZqNoticeTicker ticker;
    // Two feeds in a row keep an empty line between the texts.
    ticker.Add("a\n\nb", [](std::string_view) { return 7.0f; }, 300);
    ASSERT_EQ(ticker.Lines().size(), 3u);
    EXPECT_EQ(ticker.Lines()[1].Text, "");
    ticker.Clear();
    // At 10 per character a band of 25 holds two, so a word without spaces is cut into three
    // lines.
    ticker.Add("abcdef", [](std::string_view) { return 10.0f; }, 25);
    ASSERT_EQ(ticker.Lines().size(), 3u);
    EXPECT_EQ(ticker.Lines()[0].Text, "ab");
    ticker.Clear();
    // A long notice breaks between its words, never inside one, and a space where the band ends begins no line.
    const auto lines = [&ticker](std::string_view text, float band) {
        ticker.Clear();
        ticker.Add(std::string(text), [](std::string_view) { return 7.0f; }, band);
        std::vector<std::string> texts;
        for (const ZqNoticeTicker::Line& line : ticker.Lines())
            texts.push_back(line.Text);
        return texts;
    };
    // The band holds 50 characters. The first line has 46, and " Defend" would make it 53.
    EXPECT_EQ(lines("Cartel lab mutants will attack our HQ in 7:30! Defend the terminal.", 7 * 50),
              (std::vector<std::string>{"Cartel lab mutants will attack our HQ in 7:30!", "Defend the terminal."}));
    EXPECT_EQ(lines("ab cd", 7 * 2), (std::vector<std::string>{"ab", "cd"}));
    // A word wider than the band has to be cut: "abcdef" at four characters gives "abcd" and "ef".
    EXPECT_EQ(lines("ab abcdef", 7 * 4), (std::vector<std::string>{"ab", "abcd", "ef"}));
    ticker.Clear();
    for (int i = 0; i < 51; ++i)
        ticker.AddLine("x");
    EXPECT_EQ(ticker.Lines().size(), 50u);
    // A full ticker takes nothing more, whether through AddLine or Add.
    ticker.Add("ignored", [](std::string_view) { return 1.0f; }, 100);
    EXPECT_EQ(ticker.Lines().size(), 50u);
}

TEST(RadarScan, KeepsKnownBlipsWhileActiveAndEndsOnce) {
    ZqRadarScan scan;
    const std::vector<RadarBlip> page{{.Type = 1, .X = 10, .Z = 20}, {.Type = 5, .X = 1, .Z = 1}};
    scan.Add(&page);
    EXPECT_TRUE(scan.Blips().empty()) << "no scan runs";
    scan.Start(1000, ZqRadarScan::DurationSec, 30);
    scan.Add(&page);
    // The blip of type 5 is left out; only the one of type 1 is kept.
    EXPECT_EQ(scan.Blips().size(), 1u);
    // The delay of 30 s ends at 1000 + 30000 = 31000 ms.
    EXPECT_EQ(scan.Cooldown(), ZqItemCooldown(31000, 30000));
    // One millisecond left is rounded up to 1 s, and the value stays at 1 after the delay is over.
    EXPECT_EQ(scan.DelayLeftSec(30999), 1);
    EXPECT_EQ(scan.DelayLeftSec(40000), 1);
    EXPECT_FALSE(scan.Tick(120999));
    // The scan lasts 120 s from 1000, so it ends at 121000. Tick reports the end once and drops
    // the blips.
    EXPECT_TRUE(scan.Tick(121000));
    EXPECT_FALSE(scan.Tick(121001));
    EXPECT_TRUE(scan.Blips().empty());
    scan.Add(&page);
    EXPECT_TRUE(scan.Blips().empty());
}

TEST(ShoutKeys, SendOnlyForTheRaceBossOncePerRepeatGuard) {
    ZqShoutKeys keys;
    const std::vector<std::string> texts{"Hold the bridge", ""};
    keys.Load(&texts);
    constexpr uint64_t Boss = ZqShoutKeys::RaceBossFlag;
    using R = ZqShoutKeys::Result;
    EXPECT_EQ(keys.Press(0, 1000, false, Boss), std::pair(R::Send, std::optional<std::string>("Hold the bridge")));
    // Exactly 200 ms after the last press is still refused; 201 is enough.
    EXPECT_EQ(keys.Press(0, 1200, false, Boss).first, R::None) << "within 200 ms";
    EXPECT_EQ(keys.Press(0, 1201, false, Boss).first, R::Send);
    // The guard is kept for each key, so key 1 is not held back by key 0.
    EXPECT_EQ(keys.Press(1, 1000, false, Boss).first, R::None) << "an empty text";
    EXPECT_EQ(keys.Press(2, 1000, false, 0).first, R::None);
    EXPECT_EQ(keys.Press(2, 1100, false, Boss).first, R::None) << "the refused press still starts the guard";
    EXPECT_EQ(keys.Press(3, 1000, true, Boss).first, R::None);
    EXPECT_EQ(keys.Press(10, 1000, false, Boss).first, R::None);
    keys.Unlocked[4] = true;
    // An unlocked key answers NeedLock instead of sending, even for the race boss.
    EXPECT_EQ(keys.Press(4, 1000, false, Boss).first, R::NeedLock);
}

}  // namespace
}  // namespace zq
