#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Net/Connection/RuleLists.h"
#include "Net/Connection/ZqSendRules.h"
#include "Protocol/Catalogue/Messages.h"

namespace zq {
namespace {

/// Every way in which the receive rules and the catalogue's messages from the server disagree, one line each. The
/// rules take their lengths from the entries, so what is left to disagree on is which messages the client handles.
std::vector<std::string> Disagreements(const std::vector<RecvRuleList>& lists, std::span<const ZqMessage> messages) {
    std::map<ZqOp, const RecvRule*> rules;
    for (const RecvRuleList list : lists) {
        for (const RecvRule& rule : list)
            rules[rule.Op] = &rule;
    }
    std::vector<std::string> found;
    for (const ZqMessage& message : messages) {
        if (message.ToServer || !message.Client()) continue;
        if (rules.erase(message.Op) == 0)
            found.push_back(Format("{0} {1}: handled by the client without a rule", message.Op, message.Name));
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
        EXPECT_EQ(Disagreements({Listed}, c.Messages), c.Found) << c.Messages.size();
    }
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

TEST(MessageCatalogue, AgreesWithTheSendWhitelist) {
    std::string why;
    for (const SendRule& rule : ZqSendRules::Table()) {
        const ZqMessage* message = ZqMessages::Find(rule.Op, true);
        ASSERT_NE(message, nullptr) << rule.Op.ToString() << " is sent but not in the catalogue";
        EXPECT_TRUE(message->Client()) << rule.Op.ToString();
        // A sized message is held to one length or a list of whole entries; a range would let a body of the wrong
        // shape through.
        if (rule.Of == SendRule::Form::Sized) {
            const bool definite =
                message->Size.Of == SizeRule::Kind::Exact || message->Size.Of == SizeRule::Kind::Counted;
            EXPECT_TRUE(definite) << rule.Op.ToString() << " " << message->Name;
        }
    }
    for (const ZqMessage& message : ZqMessages::All()) {
        // The login server's messages go through no whitelist.
        if (message.ToServer && message.Client() && message.Op.Type != 21) {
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
