/*
 * Checks, on the source text itself, that each protocol record carrying its own opcode is named in
 * the catalogue's list of links. Regular expressions collect the record names from the headers,
 * and a plain text search looks for each in the list. The first test proves this search on a small
 * sample, and the second applies it to the real tree, so the spelling and spacing of those sources
 * matter.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zq {
namespace {

const std::filesystem::path SourceRoot = ZQ_SOURCE_ROOT;

// A file that cannot be opened reads as empty text and raises no error; for the list of links,
// that leaves every record unlinked.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The records of a header that name the message they lay out: a struct with its own `Op`, whether or not it takes
/// its fields from a base, or each alias of a template whose arguments give it.
std::vector<std::string> RecordsWithAnOp(const std::string& header) {
    // The opcode must be the first thing after the brace, with only white space between; a comment
    // there would hide the record.
    static const std::regex plain(R"(\bstruct (\w+)(?: : [^{;]+)? \{\s*static constexpr ZqOp Op\{\d+, \d+\};)");
    // Also matches plain numbers, so it finds both kinds and the narrower pattern then sorts them:
    // Op{3, 4} is a record, Op{2, Sub} a template.
    static const std::regex templated(R"(\bstruct (\w+)(?: : [^{;]+)? \{\s*static constexpr ZqOp Op\{\w+, \w+\};)");
    std::vector<std::string> names;
    std::set<std::string> templates;
    for (std::sregex_iterator it(header.begin(), header.end(), templated), end; it != end; ++it) {
        const std::string name = (*it)[1];
        if (std::regex_search(it->str(), plain)) {
            names.push_back(name);
        } else {
            templates.insert(name);
        }
    }
    for (const std::string& name : templates) {
        // Aliases are sought only in the template's own header, and a template without any adds no
        // name.
        const std::regex alias("\\busing (\\w+) = " + name + "<");
        for (std::sregex_iterator it(header.begin(), header.end(), alias), end; it != end; ++it)
            names.push_back((*it)[1]);
    }
    return names;
}

/// Whether the catalogue's list of links names a record: `To<T>()`, `From(&T::count)` and the like.
bool Linked(const std::string& links, const std::string& record) {
    // The brackets around the name keep it from matching inside a longer one: _linked_zocl is not
    // found in From<_shared_linked_zocl>().
    return links.find("<" + record + ">(") != std::string::npos ||
           links.find("(&" + record + "::") != std::string::npos;
}

std::vector<std::string> Unlinked(const std::vector<std::string>& headers, const std::string& links) {
    std::vector<std::string> found;
    for (const std::string& header : headers) {
        for (const std::string& record : RecordsWithAnOp(header)) {
            if (!Linked(links, record)) found.push_back(record);
        }
    }
    return found;
}

TEST(RecordLinks, FindARecordWithAnOpThatNoLinkNames) {
    const std::string header = R"(
struct _linked_zocl {
    static constexpr ZqOp Op{3, 4};
    uint8_t byRetCode = 0;
};
struct _counted_zocl {
    static constexpr ZqOp Op{3, 6};
    uint8_t byNum = 0;
};
struct _loose_zocl {
    static constexpr ZqOp Op{3, 8};
};
struct _list_entry {
    uint8_t byValue = 0;
};
struct _shared_zocl : _list_entry {
    static constexpr ZqOp Op{3, 9};
};
struct _shared_linked_zocl : _list_entry {
    static constexpr ZqOp Op{3, 10};
};
template <uint8_t Sub>
struct _family_zocl {
    static constexpr ZqOp Op{2, Sub};
};
using family_one = _family_zocl<13>;
using family_two = _family_zocl<14>;
)";
    const std::string links =
        "From<_linked_zocl>(),\nFrom(&_counted_zocl::byNum),\nFrom<_shared_linked_zocl>(),\nFrom<family_one>(),\n";
    // Plain structs come first in the order of the text, then aliases. _list_entry is absent
    // because it has no opcode.
    EXPECT_EQ(Unlinked({header}, links), (std::vector<std::string>{"_loose_zocl", "_shared_zocl", "family_two"}));
}

TEST(RecordLinks, EveryRecordThatNamesItsMessageIsLinkedToItsEntry) {
    std::vector<std::string> headers;
    for (const auto& entry : std::filesystem::directory_iterator(SourceRoot / "src/Protocol/Records")) {
        if (entry.path().extension() == ".h") headers.push_back(ReadAll(entry.path()));
    }
    // These lower bounds keep the test from passing on nothing if the folder moves or the patterns
    // stop matching.
    ASSERT_GT(headers.size(), 40u);
    size_t records = 0;
    for (const std::string& header : headers)
        records += RecordsWithAnOp(header).size();
    EXPECT_GT(records, 600u);
    const std::string links = ReadAll(SourceRoot / "src/Protocol/Catalogue/MessageRecords.cpp");
    EXPECT_EQ(Unlinked(headers, links), std::vector<std::string>{});
}

}  // namespace
}  // namespace zq
