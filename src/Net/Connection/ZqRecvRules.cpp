#include "Net/Connection/ZqRecvRules.h"

#include <algorithm>
#include <array>
#include <exception>

#include "Net/Connection/RuleLists.h"
#include "Protocol/Catalogue/ZqOpTable.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqRecvRules {
namespace {

/// What is known about one opcode.
struct Entry {
    const RecvRule* Rule = nullptr;
    bool ServerSends = false;
    size_t ServerMax = 0;  ///< The catalogue's largest size for it; 0 when it gives none.
};

/// Indexed by type and then by sub. A type's row ends at its last known sub, which keeps the table small.
class RuleTable {
public:
    RuleTable() {
        for (const RecvRuleList list : AllRecvRuleLists()) {
            for (const RecvRule& rule : list) {
                Make(rule.Op).Rule = &rule;
            }
        }
        for (const ZqOpInfo& row : ZqOpTable::All()) {
            if (row.ServerReceives) continue;
            Entry& entry = Make(row.Op);
            entry.ServerSends = true;
            entry.ServerMax = std::max<size_t>(entry.ServerMax, std::max(row.Size, 0));
        }
    }

    Entry Find(ZqOp op) const {
        const std::vector<Entry>& row = _rows[op.Type];
        return op.Sub < row.size() ? row[op.Sub] : Entry{};
    }

private:
    Entry& Make(ZqOp op) {
        std::vector<Entry>& row = _rows[op.Type];
        if (op.Sub >= row.size()) row.resize(op.Sub + 1);
        return row[op.Sub];
    }

    std::array<std::vector<Entry>, UINT8_MAX + 1> _rows;
};

Entry Find(ZqOp op) {
    static const RuleTable table;
    return table.Find(op);
}

bool HasConsistentLayout(const RecvRule& rule, ByteView body) {
    try {
        return rule.Check == nullptr || rule.Check(body);
    } catch (const std::exception&) {
        return false;
    }
}

RecvVerdict CheckRule(const RecvRule& rule, ByteView body, std::string& why) {
    const size_t size = body.size();
    if (size >= rule.Min && size <= rule.Max) {
        if (HasConsistentLayout(rule, body)) return RecvVerdict::Accept;
        why = fmt::format("{}: {} B, inconsistent layout", rule.Name, size);
    } else if (rule.Min == rule.Max) {
        why = fmt::format("{}: {} B, expected {}", rule.Name, size, rule.Min);
    } else {
        why = fmt::format("{}: {} B, expected {}..{}", rule.Name, size, rule.Min, rule.Max);
    }
    return RecvVerdict::Reject;
}

}  // namespace

RecvVerdict Check(ZqOp op, ByteView body, std::string& why) {
    why.clear();
    const Entry entry = Find(op);
    if (entry.Rule != nullptr) return CheckRule(*entry.Rule, body, why);

    const size_t ceiling = entry.ServerMax > 0 ? entry.ServerMax : MaxUnknownBody;
    if (body.size() <= ceiling && !ZqWire::IsInternal(op)) return RecvVerdict::Ignore;
    why = entry.ServerSends ? fmt::format("{}: {} B > server size {}", op, body.size(), ceiling)
                            : fmt::format("{}: not a server-to-client opcode ({} B)", op, body.size());
    return RecvVerdict::Reject;
}

const RecvRule* TryGetRule(ZqOp op) {
    return Find(op).Rule;
}

}  // namespace zq::ZqRecvRules
