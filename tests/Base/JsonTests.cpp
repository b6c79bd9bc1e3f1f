/*
 * Pins down what MiniJson accepts, how it writes values back and how its errors are worded, then
 * how a Json value is queried and mapped onto plain records. Reading is more forgiving than
 * writing, so most expectations pair a loose input with its strict output. The getters and the
 * record mapping share one principle: absent or unsuitable data leaves a fallback in place and
 * does not throw.
 */
#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "Base/Format.h"
#include "Base/Json.h"

namespace zq {
namespace {

TEST(MiniJson, ReadsLenientlyAndWritesStrictly) {
    const std::pair<const char*, const char*> cases[] = {
        {"\u00A0{ }\u2028", "{}"},
        {"[007, +5, .5, 1e3, -12, 4294967296]", "[7,5,0.5,1000,-12,4294967296]"},
        {R"({"b":1,"a":[true,null],"b":2})", R"({"b":2,"a":[true,null]})"},
        {"\"a\tb\\q\\/\\b\"", R"("a\tbq/\u0008")"},
        {R"("\u0416\ud83d\ude00\ud83dx\u 41 ")", "\"Ж😀\uFFFDxA\""},
    };
    for (const auto& [text, written] : cases) {
        const Json value = MiniJson::Parse(text);
        EXPECT_EQ(MiniJson::Write(value), written);
        EXPECT_EQ(MiniJson::Parse(MiniJson::Write(value, MiniJson::Layout::Indented)), value);
    }
    // The float is written by its own shortest digits, not as the longer double nearest to it, and
    // NAN, which JSON cannot express, becomes null.
    EXPECT_EQ(MiniJson::Write(Json::Array({0.1f, NAN})), "[0.1,null]");
}

TEST(MiniJson, NamesWhatIsWrongAndWhere) {
    // Positions count UTF-16 units from 0. In the case with the emoji, the bracket, quote and ж
    // take 0 to 2, the emoji 3 and 4, the quote and comma 5 and 6, which puts the offending Ж at
    // 7.
    const std::pair<std::string, const char*> cases[] = {
        {"", "json: unexpected end"},
        {"truex", "json: trailing data at 4"},
        {"[nullx]", "json: ',' or ']' expected at 5"},
        {"[1,2,]", "json: unexpected ']' at 5"},
        {R"({"a":1,})", "json: string expected at 7"},
        {R"({"a" 1})", "json: ':' expected at 5"},
        {R"({"a":1])", "json: ',' or '}' expected at 6"},
        {R"(["ж😀",Ж])", "json: unexpected 'Ж' at 7"},
        {"NaN", "json: unexpected 'N' at 0"},
        {"[1.2.3]", "json: bad number at 1"},
        {"-", "json: bad number at 0"},
        {"\"abc\\", "json: unterminated string"},
        {"\"\\u12", "json: bad \\u"},
        {std::string(1'000'000, '['), "json: nested too deeply at 256"},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_THAT([&] { MiniJson::Parse(text); }, testing::ThrowsMessage<JsonError>(testing::StrEq(message)));
    }
}

TEST(MiniJson, ALargeObjectKeepsItsOrderAndTheLastOfARepeatedKey) {
    std::string text = "{";
    for (int key = 200; key > 0; --key) {
        text += Format("\"{0}\":{{\"x\":1}},", key);
    }
    const Json object = MiniJson::Parse(text + R"("199":"early","2":"late"})");
    // Keys run from 200 down to 1, so "199" sits at index 1 and "2" at index 198. Repeating them
    // at the end replaces their values but neither moves them nor adds to the 200 members.
    ASSERT_EQ(object.Size(), 200u);
    EXPECT_EQ(object.Members()[1], (JsonMember{"199", "early"}));
    EXPECT_EQ(object.Members()[198], (JsonMember{"2", "late"}));
}

TEST(Json, GettersConvertOrFallBack) {
    const Json json = MiniJson::Parse(R"({"n":5,"yes":true,"no":false,"text":" 2.5 ","word":"x","none":null,
                                          "list":[1],"huge":1e30})");
    EXPECT_EQ(json.Str("n"), "5");
    EXPECT_EQ(json.Str("yes"), "True");
    EXPECT_EQ(json.Num("text"), 2.5);
    EXPECT_EQ(json.Num("word", 9), 9);
    // A false counts as the number 0, so the fallback of 9 is not used here, unlike for the word
    // above.
    EXPECT_EQ(json.Num("no", 9), 0);
    EXPECT_EQ(json.Int("huge"), INT32_MAX);
    EXPECT_FALSE(json.Has("none"));
    EXPECT_EQ(json.Obj("list"), nullptr);
    EXPECT_TRUE(json["list"][1]["deeper"].IsNull());
}

// Pool jobs that read tables can still be running while the program exits and its statics die. Only the thread
// sanitizer sees the reads race with a destructor, so this tells something under it alone.
TEST(JsonDeathTest, AbsentMembersStayReadableWhileTheProgramExits) {
    EXPECT_EXIT(
        {
            static std::atomic<bool> reading = false;
            std::thread([] {
                while (Json()["absent"].IsNull()) {
                    reading = true;
                }
                std::abort();
            }).detach();
            while (!reading) {
                std::this_thread::yield();
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

struct Stop {
    std::string Name = "unnamed";
    std::array<float, 3> At{0, 0, 9};
};

// ReadInto applies this to the list elements; the test never calls it by name.
void ReadJson(const Json& json, Stop& stop) {
    json.Read("name", stop.Name);
    json.Read("at", stop.At);
}

TEST(Json, MappingOntoRecordsKeepsTheDefaultsOfAbsentKeys) {
    std::vector<Stop> stops;
    // A list shorter than the array fills just its front, so [1,2] over {0, 0, 9} gives {1, 2, 9}.
    // The 7 is no list and leaves the array as it was.
    MiniJson::Parse(R"([{"at":[1,2]},{"name":"dock","at":7}])").ReadInto(stops);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].Name, "unnamed");
    EXPECT_THAT(stops[0].At, testing::ElementsAre(1, 2, 9));
    EXPECT_EQ(stops[1].Name, "dock");
    EXPECT_THAT(stops[1].At, testing::ElementsAre(0, 0, 9));
}

}  // namespace
}  // namespace zq
