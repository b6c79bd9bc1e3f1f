#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Net/Connection/RuleLists.h"
#include "Net/Connection/ZqSendRules.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {
namespace {

/// The messages from the server that the client reads with no rule of the guard's: the guard holds them to their
/// ceiling alone, and their handlers judge the length (animus companions, battle units and the unit workshop's
/// answers, the recall result, the merchant's position, a player's guild and the mail error).
constexpr ZqOp ReadWithoutARule[] = {
    {3, 18},  {3, 21},  {3, 26},  {3, 29},  {3, 35},  {4, 7},    {4, 12},   {4, 13},  {4, 16},
    {4, 24},  {4, 29},  {5, 10},  {5, 22},  {5, 23},  {17, 103}, {17, 104}, {22, 12}, {22, 13},
    {22, 14}, {23, 2},  {23, 4},  {23, 6},  {23, 8},  {23, 10},  {23, 12},  {23, 16}, {23, 18},
    {23, 20}, {23, 21}, {23, 24}, {23, 25}, {23, 26}, {23, 27},  {27, 39},  {58, 8},
};

/// Every way in which the receive rules and the catalogue's messages from the server disagree, one line each. The
/// rules take their lengths from the entries, so what is left to disagree on is which messages the client handles.
std::vector<std::string> Disagreements(const std::vector<RecvRuleList>& lists, std::span<const ZqMessage> messages,
                                       std::span<const ZqOp> unruled = ReadWithoutARule) {
    std::map<ZqOp, const RecvRule*> rules;
    for (const RecvRuleList list : lists) {
        for (const RecvRule& rule : list)
            rules[rule.Op] = &rule;
    }
    std::vector<std::string> found;
    for (const ZqMessage& message : messages) {
        if (message.ToServer || !message.Client()) continue;
        const bool wanted = std::ranges::find(unruled, message.Op) == unruled.end();
        if (rules.erase(message.Op) == (wanted ? 0 : 1))
            found.push_back(Format(wanted ? "{0} {1}: handled by the client without a rule"
                                          : "{0} {1}: read by its handler, yet given a rule",
                                   message.Op, message.Name));
    }
    for (const auto& [op, rule] : rules)
        found.push_back(Format("{0}: a rule without a message from the server", op));
    return found;
}

TEST(MessageCatalogue, AgreesWithEveryReceiveRule) {
    const std::vector<std::string> found = Disagreements(AllRecvRuleLists(), ZqMessages::All());
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

constexpr RecvRule Listed[] = {
    Handles({9, 1}),
    Handles({9, 2}),
};

TEST(MessageCatalogue, NamesEachKindOfDisagreementWithTheRules) {
    const ZqMessage plain{.Op = {9, 1}, .Name = "plain", .Size = Size::Exact(4), .Speakers = ClientSide};
    const ZqMessage listed{.Op = {9, 2}, .Name = "listed", .Size = Size::Counted(1, 2, 5, 2), .Speakers = ClientSide};
    const ZqMessage unruled{.Op = {9, 3}, .Name = "unruled", .Size = Size::Exact(1), .Speakers = ClientSide};
    const ZqMessage foreign{.Op = {9, 3}, .Name = "foreign", .Size = Size::Exact(1), .Speakers = StandInSide};
    ZqMessage sent = listed;
    sent.ToServer = true;
    ZqMessage theirs = listed;
    theirs.Speakers = StandInSide;
    struct Case {
        std::vector<ZqMessage> Messages;
        std::vector<std::string> Found;
    };
    const Case cases[] = {
        {{plain, listed, foreign}, {}},
        {{plain, listed, unruled}, {"(9,3) unruled: handled by the client without a rule"}},
        {{plain}, {"(9,2): a rule without a message from the server"}},
        // A rule stands on the client's message from the server, not on one it sends or one only the stand-in reads.
        {{plain, sent}, {"(9,2): a rule without a message from the server"}},
        {{plain, theirs}, {"(9,2): a rule without a message from the server"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Disagreements({Listed}, c.Messages, {}), c.Found) << c.Messages.size();
    }
    const ZqOp unruledOps[] = {{9, 2}, {9, 3}};
    const std::vector<ZqMessage> three = {plain, listed, unruled};
    EXPECT_EQ(Disagreements({Listed}, three, unruledOps),
              std::vector<std::string>{"(9,2) listed: read by its handler, yet given a rule"});
}

TEST(MessageCatalogue, HasOneEntryPerMessageAndDirectionWithAName) {
    const auto all = ZqMessages::All();
    ASSERT_GT(all.size(), 700u);
    for (size_t i = 1; i < all.size(); ++i) {
        EXPECT_LT(std::pair(all[i - 1].Op, !all[i - 1].ToServer), std::pair(all[i].Op, !all[i].ToServer))
            << all[i].Op.ToString();
    }
    for (const ZqMessage& message : all) {
        EXPECT_NE(message.Speakers, 0) << message.Op.ToString();
        EXPECT_LE(message.Size.Min, message.Size.Max) << message.Op.ToString();
        // Only two messages of the send whitelist go without a name.
        if (message.Op != ZqOp{4, 39} && message.Op != ZqOp{58, 7})
            EXPECT_FALSE(message.Name.empty()) << message.Op.ToString();
    }
    ASSERT_NE(ZqMessages::Find({3, 4}, false), nullptr);
    EXPECT_EQ(ZqMessages::Find({3, 4}, false)->Name, "_base_download_result_zocl");
    EXPECT_EQ(ZqMessages::Find({3, 4}, true), nullptr);
    EXPECT_EQ(ZqMessages::Find({90, 1}, false)->Size.Min, 30u);
}

TEST(MessageCatalogue, EveryRecordFitsItsEntry) {
    size_t linked = 0;
    for (const ZqMessage& message : ZqMessages::All()) {
        if (message.RecordSize == 0) continue;
        ++linked;
        const SizeRule& size = message.Size;
        // A record of a list holds the whole list, a record of a longer message its head.
        const bool fits =
            size.Of == SizeRule::Kind::Exact ? message.RecordSize == size.Min : message.RecordSize <= size.Max;
        EXPECT_TRUE(fits) << message.Op.ToString() << " " << message.Name << " record " << message.RecordSize;
    }
    EXPECT_GT(linked, 20u);
}

/// Where a message's linked record and its entry disagree on the list that ends the body; empty where they agree.
std::string ListProblem(const ZqMessage& message) {
    const SizeRule& size = message.Size;
    const RecordList& list = message.List;
    if (message.RecordSize == 0) return "";
    if (size.Of != SizeRule::Kind::Counted)
        return list.CountBytes ? "the record counts a list that its entry does not" : "";
    std::vector<std::string> found;
    if (size.CountAt != SizeRule::CountByLength) {
        if (list.CountBytes == 0) return "the link names no count";
        if (list.CountAt != size.CountAt || list.CountBytes != size.CountBytes) {
            found.push_back(Format("a count of {0} B at {1}, the record's of {2} B at {3}", size.CountBytes,
                                   size.CountAt, list.CountBytes, list.CountAt));
        }
    }
    // A record may lay out the head of a longer message alone.
    if (list.Entry != 0) {
        // The zero that closes a text stands behind its bytes, and the entry counts it in the head.
        const uint32_t head = size.Text ? size.Min - 1 : size.Min;
        const uint32_t room = size.Text ? size.Limit + 1u : size.Limit;
        if (list.At != head) found.push_back(Format("entries from {0}, the record's from {1}", head, list.At));
        if (list.Entry != size.Entry)
            found.push_back(Format("entries of {0} B, the record's of {1} B", size.Entry, list.Entry));
        if (list.Room < room) found.push_back(Format("up to {0} entries, room in the record for {1}", room, list.Room));
    } else if (size.CountAt == SizeRule::CountByLength) {
        return "a list counted by its length whose record ends in no list";
    }
    std::string all;
    for (const std::string& one : found)
        all += (all.empty() ? "" : "; ") + one;
    return all;
}

TEST(MessageCatalogue, EveryCountedRecordHasItsEntrysLayout) {
    std::vector<std::string> found;
    for (const ZqMessage& message : ZqMessages::All()) {
        if (const std::string problem = ListProblem(message); !problem.empty())
            found.push_back(Format("{0} {1}: {2}\n", message.Op, message.Name, problem));
    }
    EXPECT_TRUE(found.empty()) << fmt::format("{}", fmt::join(found, ""));
}

TEST(MessageCatalogue, NamesEachWayARecordMissesItsCountedEntry) {
    // A head of 2 bytes whose second counts entries of 3 bytes, of which the record holds 4.
    const RecordList counted{.At = 2, .Entry = 3, .Room = 4, .CountAt = 1, .CountBytes = 1};
    const auto linked = [](SizeRule size, RecordList list) {
        return ZqMessage{.Op = {9, 1}, .Name = "listed", .Size = size, .RecordSize = 14, .List = list};
    };
    RecordList uncounted = counted;
    uncounted.CountBytes = 0;
    RecordList wide = counted;
    wide.CountBytes = 2;
    RecordList text = counted;
    text.Entry = 1;
    const std::pair<ZqMessage, std::string> cases[] = {
        {linked(Size::Counted(1, 2, 3, 4), counted), ""},
        {linked(Size::Counted(1, 2, 3, 3), counted), ""},
        {linked(Size::Counted(0, 2, 3, 4), counted), "a count of 1 B at 0, the record's of 1 B at 1"},
        {linked(Size::Counted(1, 2, 3, 4), wide), "a count of 1 B at 1, the record's of 2 B at 1"},
        {linked(Size::Counted(1, 2, 3, 4), uncounted), "the link names no count"},
        {linked(Size::Counted(1, 3, 3, 4), counted), "entries from 3, the record's from 2"},
        {linked(Size::Counted(1, 2, 2, 4), counted), "entries of 2 B, the record's of 3 B"},
        {linked(Size::Counted(1, 2, 3, 5), counted), "up to 5 entries, room in the record for 4"},
        {linked(Size::Exact(14), counted), "the record counts a list that its entry does not"},
        {linked(Size::Exact(14), uncounted), ""},
        // A text's closing zero stands behind its room, and its head counts it.
        {linked(Size::Text(1, 0, 3), text), ""},
        {linked(Size::Text(1, 0, 4), text), "up to 5 entries, room in the record for 4"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ListProblem(cases[i].first), cases[i].second) << "case " << i;
    }
}

TEST(MessageCatalogue, AgreesWithTheSendWhitelist) {
    // Requests that the client may send but that no part of it builds: their layout is not known beyond a range.
    const std::set<ZqOp> unbuilt = {{2, 12}, {2, 13},   {2, 14}, {2, 17}, {2, 18},
                                    {2, 19}, {13, 115}, {26, 1}, {52, 1}, {56, 12}};
    std::string why;
    for (const SendRule& rule : ZqSendRules::Table()) {
        const ZqMessage* message = ZqMessages::Find(rule.Op, true);
        ASSERT_NE(message, nullptr) << rule.Op.ToString() << " is sent but not in the catalogue";
        EXPECT_TRUE(message->Client()) << rule.Op.ToString();
        // A request is held to its lengths or to a list of whole entries; a range would let a body of the wrong
        // shape through.
        const bool ranged = message->Size.Of == SizeRule::Kind::AtLeast;
        EXPECT_EQ(ranged, unbuilt.contains(rule.Op)) << rule.Op.ToString() << " " << message->Name;
    }
    for (const ZqMessage& message : ZqMessages::All()) {
        // The login server's messages go through no whitelist, and leaving the guild's room is built but never sent.
        if (message.ToServer && message.Client() && message.Op.Type != 21 &&
            message.Op != Op::guildroom_out_request_clzo) {
            EXPECT_TRUE(ZqSendRules::Allowed(message.Op, message.Size.Max, why) ||
                        ZqSendRules::Allowed(message.Op, message.Size.Min, why))
                << message.Op.ToString() << " " << why;
        }
    }
}

TEST(SizeRule, JudgesEachKindOfLength) {
    const SizeRule counted = Size::Counted(1, 2, 3, 4);
    const SizeRule wide = Size::Counted(0, 2, 1, 300, 2);
    const SizeRule repeated = Size::Repeated(2, 3, 1, 2);
    const SizeRule refusal = Size::WholeOrRefusal(4);
    const SizeRule listOrCode = Size::Counted(1, 2, 3, 4).OrCode();
    const SizeRule padded = Size::Counted(0, 2, 1, 10).PaddedBehind();
    const SizeRule sized = Size::Counted(2, 3, 1, 4).WithSizeAt(0);
    const SizeRule text = Size::Text(1, 1, 3);
    struct Case {
        SizeRule Rule;
        Bytes Body;
        bool Fits;
    };
    const Case cases[] = {
        {Size::Exact(3), Bytes(3), true},
        {Size::Exact(3), Bytes(2), false},
        {Size::Exact(3), Bytes(4), false},
        {Size::Either(2, 5), Bytes(2), true},
        {Size::Either(2, 5), Bytes(3), false},
        {Size::Either(2, 5), Bytes(5), true},
        {Size::AtLeast(2, 4), Bytes(1), false},
        {Size::AtLeast(2, 4), Bytes(3), true},
        {Size::AtLeast(2, 4), Bytes(5), false},
        {counted, Bytes{0, 0}, true},
        {counted, Bytes{0, 2, 1, 2, 3, 4, 5, 6}, true},
        {counted, Bytes{0, 1, 1, 2, 3, 4, 5, 6}, false},  // the count says one entry, the body holds two
        {counted, Bytes{0, 2, 1, 2, 3}, false},
        {counted, Bytes{}, false},
        {wide,
         [] {
             Bytes b(2 + 259);
             b[0] = 3;
             b[1] = 1;
             return b;
         }(),
         true},
        {wide, Bytes{1}, false},
        {repeated, Bytes(2), false},  // fewer entries than the least
        {repeated, Bytes(5), true},
        {repeated, Bytes(8), true},
        {repeated, Bytes(7), false},
        {repeated, Bytes(11), false},
        // A refusal is one byte of an error code; success comes whole.
        {refusal, Bytes{7}, true},
        {refusal, Bytes{0}, false},
        {refusal, Bytes(4), true},
        {refusal, Bytes(2), false},
        {refusal, Bytes(5), false},
        // A result code alone may be any code, success included; the list still needs its count.
        {listOrCode, Bytes{0}, true},
        {listOrCode, Bytes{3}, true},
        {listOrCode, Bytes{0, 1, 1, 2, 3}, true},
        {listOrCode, Bytes{0, 2, 1, 2, 3}, false},
        {listOrCode, Bytes{}, false},
        // A padded list holds at least what its count names, and may run on to its ceiling.
        {padded, Bytes{2, 0, 1, 2}, true},
        {padded, Bytes{2, 0, 1, 2, 0, 0}, true},
        {padded, Bytes{2, 0, 1}, false},
        {padded, Bytes{3, 0, 1, 2}, false},  // fewer bytes than the count names
        {padded, Bytes(13), false},          // past the ceiling
        // A list whose head also gives the length of all behind its size, and the two must agree.
        {sized, Bytes{2, 0, 1, 9}, true},
        {sized, Bytes{3, 0, 1, 9}, false},
        {sized, Bytes{2, 0, 2, 9}, false},
        {sized, Bytes{1}, false},
        // A text: its size, that many bytes and a zero.
        {text, Bytes{7, 2, 65, 66, 0}, true},
        {text, Bytes{7, 2, 65, 66, 0, 0}, false},
        {text, Bytes{7, 0, 0}, false},  // fewer bytes of text than the least
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].Rule.Fits(cases[i].Body), cases[i].Fits) << "case " << i;
    }
    EXPECT_EQ(refusal.Shortest(), 1u);
    EXPECT_EQ(listOrCode.Shortest(), 1u);
    EXPECT_EQ(repeated.Shortest(), 5u);
    EXPECT_EQ(padded.Shortest(), 2u);
}

}  // namespace
}  // namespace zq
