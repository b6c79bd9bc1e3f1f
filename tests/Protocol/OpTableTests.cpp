#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/ZqOpTable.h"

namespace zq {
namespace {

/// Every message from the server whose record in the vocabulary lies outside the lengths of its entry, one line each.
/// Only the first row of an opcode counts: the later ones name records that pass between the servers.
std::vector<std::string> Disagreements(std::span<const ZqOpInfo> rows, std::span<const ZqMessage> messages) {
    std::vector<std::string> found;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ZqOpInfo& row = rows[i];
        const bool first = i == 0 || rows[i - 1].Op != row.Op || rows[i - 1].ServerReceives != row.ServerReceives;
        if (row.ServerReceives || row.Size <= 0 || !first) continue;
        const auto entry = std::ranges::find_if(
            messages, [&](const ZqMessage& message) { return !message.ToServer && message.Op == row.Op; });
        const auto size = static_cast<uint32_t>(row.Size);
        if (entry == messages.end() || (size >= entry->Size.Shortest() && size <= entry->Size.Max)) continue;
        found.push_back(Format("{0} {1}: the vocabulary's record has {2} B, the entry takes {3}..{4}", row.Op,
                               entry->Name, row.Size, entry->Size.Shortest(), entry->Size.Max));
    }
    return found;
}

TEST(OpTable, AgreesWithTheMessageEntries) {
    EXPECT_EQ(Disagreements(ZqOpTable::All(), ZqMessages::All()), std::vector<std::string>{});
}

TEST(OpTable, NamesARecordThatItsEntryRefuses) {
    const ZqOpInfo rows[] = {
        {.Op = {9, 1}, .Size = 4, .Name = "_plain_zocl"},
        {.Op = {9, 1}, .Size = 30, .Name = "_between_servers_wrac"},
        {.Op = {9, 2}, .Size = 12, .Name = "_listed_zocl"},
        {.Op = {9, 3}, .ServerReceives = true, .Size = 1, .Name = "_asked_clzo"},
    };
    const ZqMessage plain{.Op = {9, 1}, .Name = "plain", .Size = Size::Exact(4)};
    const ZqMessage shorter{.Op = {9, 1}, .Name = "plain", .Size = Size::AtLeast(1, 3)};
    const ZqMessage listed{.Op = {9, 2}, .Name = "listed", .Size = Size::Counted(1, 2, 5, 2)};
    const ZqMessage mislisted{.Op = {9, 2}, .Name = "listed", .Size = Size::Counted(1, 2, 3, 2)};
    const ZqMessage asked{.Op = {9, 3}, .ToServer = true, .Name = "asked", .Size = Size::Exact(0)};
    struct Case {
        std::vector<ZqMessage> Messages;
        std::vector<std::string> Found;
    };
    // The rows between the servers and those to the server are no business of the receive guard.
    const Case cases[] = {
        {{plain, listed, asked}, {}},
        {{shorter, listed}, {"(9,1) plain: the vocabulary's record has 4 B, the entry takes 1..3"}},
        {{plain, mislisted}, {"(9,2) listed: the vocabulary's record has 12 B, the entry takes 2..8"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Disagreements(rows, c.Messages), c.Found) << c.Messages.size();
    }
}

}  // namespace
}  // namespace zq
