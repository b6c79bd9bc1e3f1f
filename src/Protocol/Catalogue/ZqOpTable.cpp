/*
 * Joins three groups of opcode rows into one list on first use and looks rows up in it by opcode,
 * then by direction.
 */
#include "Protocol/Catalogue/ZqOpTable.h"

#include <algorithm>
#include <vector>

#include "Protocol/Catalogue/CatalogueRows.h"

namespace zq::ZqOpTable {
namespace {

std::vector<ZqOpInfo> JoinRows() {
    std::vector<ZqOpInfo> all;
    // The joined rows are not sorted afterwards, so the groups must follow one another in opcode
    // order for the binary search in `TryGet` to work.
    for (const auto rows : {Catalogue::WorldRows(), Catalogue::PlayRows(), Catalogue::ServiceRows()}) {
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
}

}  // namespace

std::span<const ZqOpInfo> All() {
    static const std::vector<ZqOpInfo> all = JoinRows();
    return all;
}

const ZqOpInfo* TryGet(ZqOp op, bool serverReceives) {
    const auto all = All();
    // Compares opcodes alone, so the range holds the rows of both directions.
    const auto [first, last] = std::equal_range(all.begin(), all.end(), ZqOpInfo{.Op = op},
                                                [](const ZqOpInfo& a, const ZqOpInfo& b) { return a.Op < b.Op; });
    const auto row = std::ranges::find(first, last, serverReceives, &ZqOpInfo::ServerReceives);
    return row == last ? nullptr : &*row;
}

}  // namespace zq::ZqOpTable
