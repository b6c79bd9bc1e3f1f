// Fuzzes: base
// Any text reads through the stream as the whole document reader reads it: the same value, or the same error.

#include "Base/JsonStream.h"

#include <cstdlib>
#include <string>

#include "Base/Json.h"

namespace {

zq::Json Rebuilt(zq::JsonStream& in) {
    if (in.EnterObject()) {
        zq::Json object = zq::Json::Object();
        while (const auto key = in.NextMember()) {
            object.Set(*key, Rebuilt(in));
        }
        return object;
    }
    if (in.EnterList()) {
        zq::Json list = zq::Json::Array();
        while (in.NextItem()) {
            list.Add(Rebuilt(in));
        }
        return list;
    }
    return in.Value();
}

template <class Read>
std::string Outcome(Read read) {
    try {
        return zq::MiniJson::Write(read());
    } catch (const zq::JsonError& error) {
        return std::string("error: ") + error.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string parsed = Outcome([&] { return zq::MiniJson::Parse(text); });
    const std::string streamed = Outcome([&] {
        zq::JsonStream in(text);
        zq::Json value = Rebuilt(in);
        in.End();
        return value;
    });
    // Reading nothing but the first key leaves the rest to the end, which must still find the same fault.
    const std::string skipped = Outcome([&] {
        zq::JsonStream in(text);
        if (in.EnterObject()) in.NextMember();
        in.End();
        return zq::Json();
    });
    if (streamed != parsed) std::abort();
    if (skipped.starts_with("error: ") != parsed.starts_with("error: ")) std::abort();
    if (skipped.starts_with("error: ") && skipped != parsed) std::abort();
    return 0;
}
