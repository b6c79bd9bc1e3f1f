/*
 * Checks the masking of personal data in log text, the reading of a log's tail and the log
 * attachment of a bug report. Mask works on a string with two lists, logins and secrets. TailOf
 * cuts by line count and bytes, Tail reads a file and masks what it keeps, and OfLog wraps such a
 * tail in a report with facts and a heading. Log files live in a TempDir made inside each test
 * that needs one.
 */
#include <gtest/gtest.h>

#include "Game/Feedback/ZqBugPayload.h"
#include "Game/Feedback/ZqLogMask.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

TEST(LogMask, ReplacesEachKindOfPersonalData) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"PASSWORD=abc123&next", "PASSWORD=[hidden]&next"},
        {R"("token": "a b", x)", R"("token": [hidden], x)"},
        {"Authorization: Bearer abcd1234", "Authorization: [hidden] [hidden]"},
        {"Authorization: Basic YTpi", "Authorization: [hidden]"},
        {"sent bearer\tabcd1234", "sent bearer [hidden]"},
        {"eyJhbGciOiJI.eyJzdWIiOiIx.c2ln end", "[hidden] end"},
        {"to a.b+c@mail.example.org, x@y@z.de", "to [email], x@[email]"},
        {R"(C:\Users\Anna Lee\AppData)", R"(C:\Users\[user]\AppData)"},
        {"/home/kim/x", "/home/[user]/x"},
        {"0123456789abcdef0123456789abcdef", "[hidden]"},
        {"ZzZzZzZzZzZzZzZzZzZzZzZzZzZzZz12", "[hidden]"},
        {"192.168.1.20:80", "[ip]:80"},
        {"fe80::1 2001:db8:0:0:1:0:0:1", "[ip] [ip]"},
        {"(АННА) a.b anna", "([login]) [login] anna"},
        {"xxs3cretxx", "xx[hidden]xx"},
        {"\xFF pwd=\xC3x", "\uFFFD pwd=[hidden]"},
    };
    for (const auto& [text, masked] : cases) {
        // The login is given with spaces and in lower case yet has to match "(АННА)", so it is
        // trimmed and compared without regard to case, also outside ASCII. The Latin "anna" is
        // another word and stays. A secret is replaced even inside a word, as in "xxs3cretxx".
        EXPECT_EQ(ZqLogMask::Mask(text, {" анна ", "a.b"}, {"s3cret"}), masked);
    }
}

TEST(LogMask, LeavesWhatOnlyLooksLikeIt) {
    const std::string_view harmless =
        "127.0.0.1 0.0.0.0 1.2.3.4 300.1.1.1 10.0.0.1.5 ::1 12:34:56 /HOME/kim anna_x a short "
        "a_long_identifier_made_of_many_words ZzZzZzZzZzZzZzZzZzZzZzZzZzZzZzZ1";
    // The login "a" and the five-letter secret "short" both stand in the text and are still left
    // alone, and "anna" does not match inside "anna_x".
    EXPECT_EQ(ZqLogMask::Mask(harmless, {"anna", "a"}, {"short"}), harmless);
}

TEST(LogMask, CopesWithHalfAMegabyteInOneWord) {
    const std::string word(500000, 'a');
    // EXPECT_TRUE on the comparison keeps a failure from printing half a megabyte twice, as
    // EXPECT_EQ would.
    EXPECT_TRUE(ZqLogMask::Mask(word + " k@x.org") == word + " [email]");
}

TEST(LogTail, LetsNothingPlantedOut) {
    const std::vector<std::string> planted = {"hunter22", "tk9_short", "203.0.113.9",   "kim@example.org",
                                              "kimberly", "Warden77",  "FEEDBACKsecret"};
    const TempDir folder;
    // The password stands on the line after its key, so masking each line by itself would let
    // hunter22 through.
    const Path log = folder.Write("Player.log",
                                  "login warden77 (Warden77) password:\r\n hunter22\r\n"
                                  "GET /play Authorization: Bearer tk9_short from 203.0.113.9\n"
                                  "mail kim@example.org, saves in /home/kimberly/zq, link=FEEDBACKsecret\n");
    const auto tail = ZqLogMask::Tail(log, 100, 1000, {"Warden77"}, {"FEEDBACKsecret"});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->Lines, 4);
    for (const std::string& secret : planted) {
        EXPECT_EQ(tail->Text.find(secret), std::string::npos) << tail->Text;
    }
}

TEST(LogTail, KeepsTheLastWholeLinesWithinBothLimits) {
    EXPECT_EQ(ZqLogMask::TailOf("a\nb\nc\nd", 3, 100).Text, "b\nc\nd\n");
    // Three lines would take 6 bytes, so the oldest goes and "c\nd\n" fits with 4.
    EXPECT_EQ(ZqLogMask::TailOf("a\nb\nc\nd\n", 3, 5).Text, "c\nd\n");
    // The newest line needs 5 bytes with its line end; once it does not fit, the shorter and older
    // "a" is not taken in its place.
    EXPECT_EQ(ZqLogMask::TailOf("a\nlong\n", 3, 4).Lines, 0);

    // Reading begins inside the first line, past the key that would have had its value masked.
    const TempDir folder;
    const Path log = folder.Write("big.log", "pwd='" + std::string(70000, '1') + " hunter22'\nlast\n");
    EXPECT_EQ(ZqLogMask::Tail(log, 10, 100)->Text, "last\n");
    EXPECT_FALSE(ZqLogMask::Tail(folder / "none.log", 10, 100));
}

TEST(LogAttachment, FitsTheLimitOrSaysThatThereIsNoLog) {
    const TempDir folder;
    std::string text;
    for (int line = 0; line < 2000; ++line) {
        text += std::string(400, '.') + " kim\n";
    }
    int32_t lines = -1;
    const ZqBugFile file = ZqBugFile::OfLog("facts\n", folder.Write("Player.log", text), {"kim"}, {}, &lines);
    EXPECT_GT(lines, 1000);
    EXPECT_LT(lines, 2000) << "the byte limit cuts the tail";
    // The two line ends taken off belong to "facts" and to the heading, so the count handed out
    // covers log lines only.
    EXPECT_EQ(int64_t(lines), std::ranges::count(AsText(file.Data), '\n') - 2);
    EXPECT_TRUE(AsText(file.Data).starts_with("facts\n--- Player.log (last 2000 lines, personal data masked) ---\n."));
    EXPECT_TRUE(AsText(file.Data).ends_with(" [login]\n"));
    // A masked line is 400 + 9 = 409 bytes, so the size must come within about one line of 524224:
    // one more line would not have fitted.
    EXPECT_NEAR(file.Size(), 524224 - 205, 205);
    EXPECT_TRUE(
        AsText(ZqBugFile::OfLog("", folder / "none", {}, {}, &lines).Data).ends_with("(Player.log not readable)\n"));
    // The count left by the first call is overwritten with 0 when the log cannot be read.
    EXPECT_EQ(lines, 0);
}

}  // namespace
}  // namespace zq
