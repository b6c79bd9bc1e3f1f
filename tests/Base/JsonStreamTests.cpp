/*
 * Holds JsonStream, which reads a JSON text step by step, to the results of MiniJson, which parses
 * it whole: both must give the same document or the same error message. The helpers turn a thrown
 * JsonError into its text, so that successes and failures go through one comparison. The last test
 * covers calls made at the wrong moment, which throw std::logic_error instead.
 */
#include <functional>
#include <stdexcept>

#include <gmock/gmock.h>

#include "Base/Json.h"
#include "Base/JsonStream.h"

namespace zq {
namespace {

/// Opens every object and list and reads the rest whole, putting the document together again as it goes.
Json Rebuilt(JsonStream& in) {
    // The tries follow one another on the same value: an Enter call that returns false must leave
    // it unread, so that the next try, and at last Value, still finds it.
    if (in.EnterObject()) {
        Json object = Json::Object();
        while (const auto key = in.NextMember()) {
            object.Set(*key, Rebuilt(in));
        }
        return object;
    }
    if (in.EnterList()) {
        Json list = Json::Array();
        while (in.NextItem()) {
            list.Add(Rebuilt(in));
        }
        return list;
    }
    return in.Value();
}

/// The text written again, or the message of the failure.
std::string Outcome(const std::function<std::string()>& read) {
    try {
        return read();
    } catch (const JsonError& error) {
        return error.what();
    }
}

std::string Parsed(const std::string& text) {
    return Outcome([&] { return MiniJson::Write(MiniJson::Parse(text)); });
}

std::string Streamed(const std::string& text) {
    return Outcome([&] {
        JsonStream in(text);
        const Json value = Rebuilt(in);
        in.End();
        return MiniJson::Write(value);
    });
}

/// Looks at no more than `most` keys of the outermost object and at nothing else, all of which the stream still
/// checks.
std::string Keys(const std::string& text, int most) {
    return Outcome([&] {
        JsonStream in(text);
        std::string keys = "keys";
        if (in.EnterObject()) {
            for (int count = 0; count < most; ++count) {
                const auto key = in.NextMember();
                if (!key) break;
                keys += " " + *key;
            }
        }
        in.End();
        return keys;
    });
}

TEST(JsonStream, ReadsAndFailsAsTheWholeDocumentDoes) {
    const std::string document =
        R"( {"a": [1, {"b": "x\u00e9\n"}, [], {}], "c": {"d": {"e": [true, null]}}, "a": -2.5e3, "f": "}"} )";
    std::vector<std::string> texts = {
        "",
        "truex",
        "[nullx]",
        "[1,2,]",
        "[,]",
        R"({"a":1,})",
        R"({"a" 1})",
        R"({"a":1])",
        R"({"a":1}})",
        R"({"a":[1,2}, "b":1})",
        R"({"a":{"x":tru}})",
        R"({"a":"\u12"})",
        "[1.2.3]",
        std::string(256, '[') + std::string(256, ']'),
        std::string(257, '[') + std::string(257, ']'),
        std::string(1'000'000, '{'),
    };
    // Every place where a file can be cut short.
    for (size_t length = 0; length <= document.size(); ++length) {
        texts.push_back(document.substr(0, length));
    }

    EXPECT_EQ(Streamed(std::string(300, '[')), "json: nested too deeply at 256");
    for (const std::string& text : texts) {
        const std::string parsed = Parsed(text);
        EXPECT_EQ(Streamed(text), parsed) << text.substr(0, 80);
        // Keys gives names rather than a written document, so just the failure messages are
        // compared and a success counts as an empty string. With a limit of 1 the same error must
        // turn up in parts that were never asked for.
        const std::string failure = parsed.starts_with("json: ") ? parsed : "";
        for (const int most : {1, 99}) {
            const std::string keys = Keys(text, most);
            EXPECT_EQ(keys.starts_with("json: ") ? keys : "", failure) << most << " " << text.substr(0, 80);
        }
    }
    // The stream hands out a repeated key wherever it stands, hence "a" twice.
    EXPECT_EQ(Keys(document, 99), "keys a c a f");
    EXPECT_EQ(Keys(document, 1), "keys a");
}

TEST(JsonStream, RefusesAReadWhereNoValueComesNext) {
    // Against [{}] these ask for a second value after the whole list was read, for an item with no
    // list entered, for a member inside a list, and for an object after Value took it and NextItem
    // was not called again.
    const std::function<void(JsonStream&)> misuses[] = {
        [](JsonStream& in) {
            in.Value();
            in.Value();
        },
        [](JsonStream& in) { in.NextItem(); },
        [](JsonStream& in) {
            in.EnterList();
            in.NextMember();
        },
        [](JsonStream& in) {
            in.EnterList();
            in.NextItem();
            in.Value();
            in.EnterObject();
        },
    };
    for (const auto& misuse : misuses) {
        JsonStream in("[{}]");
        EXPECT_THROW(misuse(in), std::logic_error);
    }
}

}  // namespace
}  // namespace zq
