/*
 * Follows a bug report from its raw texts to the server's answer. Texts are cleaned and cut, facts
 * about the client and the target are written as lines, and a link holds the token and portal
 * address. ZqBugPayload checks the report against that link and builds the multipart form,
 * ZqBugResult reads the reply, and ZqBugCooldown holds back the next report. The link taken from
 * the launcher is kept as shared state, so the test that takes it clears it afterwards.
 */
#include <gtest/gtest.h>

#include "Game/Feedback/ZqBugAuto.h"
#include "Game/Feedback/ZqBugCooldown.h"
#include "Game/Feedback/ZqBugPayload.h"
#include "Game/Feedback/ZqBugResult.h"
#include "Game/World/WorldEntity.h"
#include "Support/Game/GameData.h"
#include "Support/ScopedPlatform.h"

namespace zq {
namespace {

using Problem = ZqBugPayload::Problem;

// Has the one accepted length, 43; the link tests refuse 44 characters, and 43 with a '+' among
// them.
const std::string Token(43, 'T');

ZqBugLink GoodLink() {
    return ZqBugLink::From(Token, "https://portal.example/game", "1.2");
}

ZqBugFile Shot(size_t size) {
    return {"screenshot", "screen.jpg", "image/jpeg", Bytes(size, 'j')};
}

// Name and type are left empty so that the form has to supply its defaults, "log" and
// application/octet-stream.
ZqBugFile LogFile(size_t size) {
    return {"log", "", "", Bytes(size, 'l')};
}

// The title and text carry stray spaces and line ends on purpose: checking and building have to
// clean them. Category 9 is sent as "other".
ZqBugPayload Report(std::vector<ZqBugFile> files) {
    return {.Category = 9, .Title = " Stuck\n", .Text = "Fell\r\nthrough", .Files = std::move(files)};
}

TEST(BugReport, CleansAndCutsItsTexts) {
    using namespace ZqBugReport;
    // A single line drops tabs and control characters. Multi keeps tabs and turns both CR LF and a
    // lone CR into one line feed.
    EXPECT_EQ(Line(" a\tb\x01\n ", 10), "ab");
    EXPECT_EQ(Multi("a\r\nb\rc\t\x01!\n", 10), "a\nb\nc\t!");
    // The limit falls inside the emoji, which is then dropped whole, and the space left at the end
    // goes too.
    EXPECT_EQ(Cut("ab 😀c", 4), "ab");
    // A title of nothing but blanks counts as empty. The target is then preferred, and the place
    // is used when the target is blank as well.
    EXPECT_EQ(AutoTitle(" \x02 ", "Bug", " Slime ", "Pit"), "Bug: Slime");
    EXPECT_EQ(AutoTitle("", "Bug", " ", "Pit"), "Bug: Pit");
    EXPECT_EQ(ComposeText("words", ""), "words");
    // The total is held to 4000: 3000 of the player's words, 2 line feeds and 998 of the added
    // block. Long words cannot push the block out.
    const std::string full = ComposeText(std::string(3990, 'd'), std::string(2000, 'a'));
    EXPECT_EQ(full, std::string(3000, 'd') + "\n\n" + std::string(998, 'a'));
}

TEST(BugReport, ShowsWaitsAndSizesRoundedUp) {
    using namespace ZqBugReport;
    EXPECT_EQ(Duration(3599), "59:59");
    // From an hour on, minutes round up, and a full sixty carries over: 7199 seconds is 2 h 0 min,
    // not 1 h 60 min.
    EXPECT_EQ(Duration(3601), "1 h 1 min");
    EXPECT_EQ(Duration(7199), "2 h 0 min");
    EXPECT_EQ(Size(0), "1 KB");
    EXPECT_EQ(Size(1025), "2 KB");
    EXPECT_EQ(Size(1048576), "1.0 MB");
}

TEST(BugReport, PrefersTheInstalledVersion) {
    const TempDir game;
    // Without a manifest the version passed in is used; once the file exists, its trimmed version
    // wins.
    EXPECT_EQ(ZqBugReport::ClientVersion(game.Root(), "0.1"), "0.1");
    game.Write("manifest.json", R"({"version": " 2.5 "})");
    EXPECT_EQ(ZqBugReport::ClientVersion(game.Root(), "0.1"), "2.5");
}

TEST(BugReport, ListsOnlyTheFactsThatAreKnown) {
    // Positions are rounded to whole numbers, with 2.5 going up to 3. An empty launcher is written
    // as "-" in the block and left out of the short form.
    ZqBugAuto facts{.MapCode = "pit", .ClientVersion = "2.5", .Graphics = "low", .Lang = "en", .Pos = {1.4f, 2.5f, -3}};
    facts.Target = ZqBugTarget{.Kind = "monster", .Code = "m1", .Detail = "rec 4", .Serial = 9, .Distance = 12.6f};
    facts.At = DateTime::Utc(0);
    EXPECT_EQ(facts.Where(), "map: pit; pos: 1 3 -3; yaw: 0; target_code: m1");
    EXPECT_EQ(facts.Block(),
              "--- auto ---\nmap: pit\npos: 1 3 -3\nyaw: 0\ntarget_code: m1\ntarget_kind: monster\n"
              "target_detail: rec 4, serial 9, at 0 0 0, 13 away\nclient: 2.5\nlauncher: -\ngraphics: low\nfps: 0\n"
              "lang: en\ntime_utc: 1970-01-01 00:00:00\n");
}

TEST(BugTarget, DescribesEachKindOfEntity) {
    GameData data;
    data.Write("monsters.json",
               R"({"monsters": [{"index": 0, "name": "Ash Wolf", "code": "wolf_a", "glb": "Mob/wolf_a.glb",
                                 "level": 12}]})");
    struct Case {
        WorldEntity Entity;
        std::string Lines;
    };
    const Case cases[] = {
        {{.Kind = ObjKind::Player, .Serial = 7, .Pos = {30, 0, 40}, .RaceSex = 3, .Name = "Ann", .RidingUnit = true},
         "target_kind: player\ntarget_name: Ann\ntarget_detail: race 3, MAU, serial 7, at 30 0 40, 50 away\n"},
        {{.Kind = ObjKind::Npc, .Serial = 8, .RecIndex = 5, .Name = "Smith", .StoreIndex = 2},
         "target_kind: npc\ntarget_name: Smith\ntarget_detail: rec 5, store 2, serial 8, at 0 0 0, 0 away\n"},
        {{.Kind = ObjKind::Monster, .Serial = 9, .Dead = true, .RecIndex = 0},
         "target_code: wolf_a\ntarget_kind: monster\ntarget_name: Ash Wolf\n"
         "target_detail: rec 0, model wolf_a, lv 12, dead, serial 9, at 0 0 0, 0 away\n"},
        {{.Kind = ObjKind::Monster, .Serial = 10, .RecIndex = 40},
         "target_kind: monster\ntarget_detail: rec 40, model -, lv 0, serial 10, at 0 0 0, 0 away\n"},
        {{.Kind = ObjKind::Tower, .Serial = 11, .RecIndex = 2},
         "target_kind: tower\ntarget_detail: rec 2, serial 11, at 0 0 0, 0 away\n"},
    };
    for (const Case& c : cases) {
        // The viewer stands at height 99, yet the distances ignore it: the player at 30, 40 is 50
        // away, and the others at the origin are 0 away. Monster 40 is not in the table, so it
        // gets no name or code, a "-" for its model and level 0.
        const std::optional<ZqBugTarget> target = ZqBugTarget::From(&c.Entity, "town", {0, 99, 0});
        ASSERT_TRUE(target);
        EXPECT_EQ(target->Lines(), c.Lines);
        EXPECT_EQ(target->Map, "town");
    }
    EXPECT_FALSE(ZqBugTarget::From(nullptr, "town", {}));
}

TEST(BugLink, SendsTheTokenOnlyOverTlsOrToThisMachine) {
    EXPECT_EQ(GoodLink().Endpoint()->ToString(), "https://portal.example/game/api/feedback");
    // Plain http is accepted for loopback addresses, where the token does not leave the machine.
    for (const char* safe : {"http://localhost:81", "http://127.0.0.9", " http://[::1]/ "}) {
        EXPECT_TRUE(ZqBugLink::PortalUri(safe)) << safe;
    }
    for (const char* unsafe : {"", "portal.example", "http://portal.example", "http://127.0.0.1.evil.example",
                               "ftp://localhost", "https://u@portal.example", "https://a.b/?q", "https://a.b/#f"}) {
        EXPECT_FALSE(ZqBugLink::PortalUri(unsafe)) << unsafe;
    }
    EXPECT_TRUE(ZqBugLink::From(" " + Token + "\n", "", "").HasToken());
    EXPECT_FALSE(ZqBugLink::From(Token + "T", "", "").HasToken());
    EXPECT_FALSE(ZqBugLink::From(Token.substr(1) + "+", "", "").HasToken());
}

TEST(BugLink, TakesTheLaunchersVariablesOnce) {
    const ScopedPlatform platform({}, {{"ZQV_FEEDBACK_TOKEN", Token}, {"ZQV_PORTAL", "https://portal.example"}});
    EXPECT_TRUE(ZqBugLink::TakeFromEnvironment().CanSend());
    // Taking the token removes it from the launch variables. The second call still answers it, so
    // it is kept in the current link, which the last line clears for later tests.
    EXPECT_FALSE(Launch::Current().Variable("ZQV_FEEDBACK_TOKEN"));
    EXPECT_EQ(ZqBugLink::TakeFromEnvironment().Secrets(), std::vector{Token});
    ZqBugLink::SetCurrent({});
}

TEST(BugPayload, NamesTheFirstProblem) {
    const ZqBugLink link = GoodLink();
    // Larger than the 5 MiB limit but not included, so it must not count. The files beside it are
    // exactly at their limits, which are allowed.
    ZqBugFile unticked = Shot(6 << 20);
    unticked.Include = false;
    EXPECT_EQ(Report({Shot(5 << 20), unticked, LogFile(512 << 10)}).Check(link), Problem::None);
    EXPECT_EQ(Report({}).Check({}), Problem::NoToken);
    EXPECT_EQ(ZqBugPayload{.Title = "\n"}.Check(link), Problem::TitleEmpty);
    // Seven Cyrillic letters take 14 bytes and are too short, while the 12 plain characters of the
    // usual report pass, so letters are counted and not bytes.
    EXPECT_EQ((ZqBugPayload{.Title = "t", .Text = "коротко"}.Check(link)), Problem::TextShort);
    // Even an empty fourth screenshot counts. With an oversized fourth one the size is named
    // first, so the order of the checks matters.
    EXPECT_EQ(Report({Shot(1), Shot(1), Shot(1), Shot(0)}).Check(link), Problem::TooManyShots);
    EXPECT_EQ(Report({Shot(1), Shot(1), Shot(1), Shot((5 << 20) + 1)}).Check(link), Problem::ShotTooLarge);
    EXPECT_EQ(Report({LogFile(1), LogFile((512 << 10) + 1)}).Check(link), Problem::LogTooLarge);
}

TEST(BugPayload, BuildsTheFormWithoutEmptyFieldsOrASecondLog) {
    ZqBugFile shot = Shot(2);
    // A quote or line break in a file name could end the header early, so Build has to strip them:
    // "ab.jpg" remains.
    shot.Name = "a\"\r\nb.jpg";
    const auto request = Report({shot, LogFile(1), LogFile(3)}).Build(GoodLink(), "B");
    const std::string head = "--B\r\nContent-Disposition: form-data; name=";
    EXPECT_EQ(request.ContentType, "multipart/form-data; boundary=B");
    EXPECT_EQ(AsText(request.Body),
              head + "\"token\"\r\n\r\n" + Token + "\r\n" +                                                 //
                  head + "\"category\"\r\n\r\nother\r\n" +                                                  //
                  head + "\"title\"\r\n\r\nStuck\r\n" +                                                     //
                  head + "\"text\"\r\n\r\nFell\nthrough\r\n" +                                              //
                  head + "\"screenshot\"; filename=\"ab.jpg\"\r\nContent-Type: image/jpeg\r\n\r\njj\r\n" +  //
                  head + "\"log\"; filename=\"log\"\r\nContent-Type: application/octet-stream\r\n\r\nl\r\n--B--\r\n");
    // Without a given boundary, each call makes up its own.
    EXPECT_NE(Report({}).Build(GoodLink()).ContentType, Report({}).Build(GoodLink()).ContentType);
}

TEST(BugResult, IsReadFromTheCodeAndElseTheStatus) {
    using enum ZqBugResult::Kind;
    // A known code in the body outweighs the status: 400 with rate_limited is still a wait. Status
    // 0 means no connection whatever the body says. The presence of files_skipped matters, even
    // with 0, and without a readable code the status decides.
    const struct {
        int Status;
        std::string_view Body;
        ZqBugResult::Kind What;
    } cases[] = {
        {200, R"({"id": 7})", Ok},
        {200, R"({"id": "7", "duplicate": true})", Duplicate},
        {200, R"({"id": 7, "files_skipped": 0})", OkWithoutFiles},
        {200, "<html>", ServerError},
        {0, R"({"code": "busy"})", NoConnection},
        {503, R"({"code": "busy"})", Busy},
        {507, R"({"code": "reports_full"})", Full},
        {507, "", ServerError},
        {429, R"({"code": "rate_limited"})", DailyLimit},
        {400, R"({"code": "rate_limited", "reason": "interval"})", TooOften},
        {429, "", TooOften},
        {401, "{", Unauthorized},
        {404, "", Invalid},
        {302, "", ServerError},
    };
    for (const auto& [status, body, what] : cases) {
        EXPECT_EQ(ZqBugResult::Parse(status, body).What, what) << status << body;
    }
    // The wait is held between 0 and the largest 32-bit number, because converting 1e30 directly
    // would overflow.
    EXPECT_EQ(ZqBugResult::Parse(429, R"({"retry_after": 1e30})").RetryAfter, INT32_MAX);
    EXPECT_EQ(ZqBugResult::Parse(429, R"({"retry_after": -4})").RetryAfter, 0);
}

TEST(BugCooldown, OnlyGrowsAndNeverBeyondTwoDays) {
    // Three days ahead is more than the two-day maximum, so the stored time is not believed and no
    // cooldown is active.
    int64_t stored = 1000 + 3 * 86400;
    // The clock, the reading and the writing are passed in, so time stands still at 1000 and the
    // stored value can be inspected.
    const ZqBugCooldown cooldown{[] { return 1000; }, [&] { return stored; }, [&](int64_t next) { stored = next; }};
    EXPECT_FALSE(cooldown.Active());
    cooldown.Extend(60);
    // A shorter wait does not shorten the running one: 1060 stays, not 1030.
    cooldown.Extend(30);
    EXPECT_EQ(cooldown.Remaining(), 60);
    // 200000 seconds are cut to two days, 172800.
    cooldown.Extend(200000);
    EXPECT_EQ(stored, 1000 + 172800);
}

}  // namespace
}  // namespace zq
