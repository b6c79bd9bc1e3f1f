/*
 * Checks the wire form of lists whose items are a length byte, a name and a fixed block of fields.
 * Encode and Append write items, and Read, ReadItem and ReadLeading take them back while moving an
 * offset owned by the caller. Read is all or nothing, whereas ReadLeading keeps the whole items
 * that come before a bad one.
 */
#include <gtest/gtest.h>

#include "Protocol/Records/GuildRecords.h"
#include "Protocol/Records/NamedList.h"

namespace zq {
namespace {

using Roster = NamedList<GuildRosterEntry, 16>;

Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

TEST(NamedList, ItemsGoOutAndComeBackInWireOrder) {
    const std::vector<Roster::Item> items{
        {.Name = Text("Ann"), .Fields = {.dwSerial = 7, .byLevel = 30, .byClass = 2, .byRank = 0}},
        {.Name = {}, .Fields = {.dwSerial = 0x01020304, .byRank = 1}},
    };
    const Bytes wire = Roster::Encode(items);
    // MinItemSize is an item with an empty name, so the two items add only the three letters of
    // Ann to it.
    ASSERT_EQ(wire.size(), 2 * Roster::MinItemSize + 3);
    EXPECT_EQ(wire[0], 3) << "the name's length leads it";
    // Index 4 follows one length byte and three letters. It holds the low byte of the serial 7,
    // since numbers go out little endian.
    EXPECT_EQ(wire[4], 7) << "the fields follow the name";
    // The first item fills indexes 0 to 14, so the second begins here with its length.
    EXPECT_EQ(wire[15], 0) << "an empty name is its length alone";

    size_t at = 0;
    const auto back = Roster::Read(ByteView(wire), at, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(at, wire.size());
    EXPECT_EQ((*back)[0].Name, Text("Ann"));
    EXPECT_EQ((*back)[0].Fields.byLevel, 30);
    EXPECT_EQ((*back)[1].Fields.dwSerial, 0x01020304u);
    EXPECT_EQ((*back)[1].Fields.byRank, 1);

    // A name alone is an item without fields.
    Bytes names;
    NamedList<NoFields, 4>::Append(names, {.Name = Text("ab")});
    EXPECT_EQ(names, (Bytes{2, 'a', 'b'}));
    size_t from = 0;
    const auto name = NamedList<NoFields, 4>::ReadItem(ByteView(names), from);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Name, Text("ab"));
    EXPECT_EQ(from, names.size());
}

TEST(NamedList, ABadLengthIsRefusedAndNothingIsReadPastIt) {
    const Bytes good = Roster::Encode(std::vector<Roster::Item>{{.Name = Text("Bo"), .Fields = {.dwSerial = 5}}});
    struct Case {
        const char* What;
        Bytes Data;
        size_t Count;
    };
    Bytes overLimit = good;
    overLimit[0] = 17;
    // The data is grown until it holds the 17 bytes of name and all the fields, so the limit of 16
    // is the sole reason left to refuse it.
    overLimit.resize(1 + 17 + WireSize<GuildRosterEntry>);
    Bytes pastEnd = good;
    pastEnd[0] = 40;
    const Case cases[] = {
        {"a name over its limit, though the data holds it", overLimit, 1},
        {"a name running past the data", pastEnd, 1},
        {"fields cut short", Bytes(good.begin(), good.end() - 1), 1},
        {"more items counted than come", good, 2},
        {"a count no data could hold", good, 255},
        {"nothing at all", {}, 1},
    };
    for (const Case& c : cases) {
        size_t at = 0;
        EXPECT_FALSE(Roster::Read(ByteView(c.Data), at, c.Count)) << c.What;
        // A failed Read leaves the offset where it was, even when items before the failure were
        // whole, as with one good item and a count of 2.
        EXPECT_EQ(at, 0u) << c.What;
    }
    size_t at = 0;
    EXPECT_TRUE(Roster::Read(ByteView(good), at, 0)) << "an empty list is whole";

    // Read as far as it is whole, a list keeps the items before the bad one and stops in front of it.
    Bytes twice = good;
    twice.insert(twice.end(), pastEnd.begin(), pastEnd.end());
    // The offset is still 0 after reading an empty list, so this starts at the first item. That
    // one is whole, the second claims a name of 40 bytes, and the offset stops between them.
    const auto leading = Roster::ReadLeading(ByteView(twice), at, 3);
    ASSERT_EQ(leading.size(), 1u);
    EXPECT_EQ(leading[0].Fields.dwSerial, 5u);
    EXPECT_EQ(at, good.size());

    Bytes out;
    // Writing keeps the same limit as reading: 16 bytes still fit and 17 throw.
    EXPECT_THROW(Roster::Append(out, {.Name = Bytes(17, 'x')}), std::invalid_argument);
    EXPECT_NO_THROW(Roster::Append(out, {.Name = Bytes(16, 'x')}));
}

}  // namespace
}  // namespace zq
