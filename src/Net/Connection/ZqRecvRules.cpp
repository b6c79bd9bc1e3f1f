#include "Net/Connection/ZqRecvRules.h"

#include <algorithm>
#include <array>
#include <exception>

#include "Net/Connection/RuleLists.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/ZqOpTable.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqRecvRules {
namespace {

/// What is known about one opcode.
struct Entry {
    const RecvRule* Rule = nullptr;
    const ZqMessage* Message = nullptr;  ///< The catalogue's entry of a handled message; null when it has none.
    bool ServerSends = false;
    size_t ServerMax = 0;  ///< The catalogue's largest size for it; 0 when it gives none.
};

/// Indexed by type and then by sub. A type's row ends at its last known sub, which keeps the table small.
class RuleTable {
public:
    RuleTable() {
        for (const RecvRuleList list : AllRecvRuleLists()) {
            for (const RecvRule& rule : list) {
                Entry& entry = Make(rule.Op);
                entry.Rule = &rule;
                entry.Message = ZqMessages::Find(rule.Op, false);
            }
        }
        for (const ZqOpInfo& row : ZqOpTable::All()) {
            if (row.ServerReceives) continue;
            Entry& entry = Make(row.Op);
            entry.ServerSends = true;
            entry.ServerMax = std::max<size_t>(entry.ServerMax, std::max(row.Size, 0));
        }
        // What an entry lets the server send is never refused as too long, even where the vocabulary knows less of
        // the message; an entry of no length leaves the vocabulary's ceiling.
        for (const ZqMessage& message : ZqMessages::All()) {
            if (message.ToServer || message.Size.Max == 0) continue;
            Entry& entry = Make(message.Op);
            entry.ServerSends = true;
            entry.ServerMax =
                std::max<size_t>(entry.ServerMax == 0 ? MaxUnknownBody : entry.ServerMax, message.Size.Max);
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

/// Where a refusal's name is not its record's, because several messages share a record or the record is named for
/// another use of its opcode.
constexpr std::pair<ZqOp, std::string_view> OwnNames[] = {
    {{1, 16}, "server_notify_inform_zone"},
    {{2, 13}, "all_user_msg_inform"},
    {{2, 14}, "all_user_gm_notice_inform"},
    {{3, 24}, "monster_destroy"},
    {{3, 55}, "automine_download"},
    {{4, 10}, "object_real_fixposition"},
    {{13, 33}, "holystone_hp_inform"},
    {{13, 34}, "holystone_hp_close"},
    {{13, 105}, "notify_raceboss_cry_msg"},
    {{13, 109}, "release_group_target_object"},
    {{17, 17}, "last_effect_change_inform"},
    {{25, 2}, "holystone_inform_2"},
    {{25, 11}, "holystone_inform_11"},
    {{25, 25}, "holystone_inform_25"},
    {{25, 26}, "holystone_inform_26"},
    {{25, 27}, "holystone_inform_27"},
    {{27, 59}, "guild_battle_reserved_schedule_unchanged"},
    {{30, 25}, "unmannedtrader_regist_item_inform"},
    {{31, 2}, "buddy_logoff_inform"},
    {{31, 5}, "buddy_position_inform"},
};

/// The name that a refusal gives: the message's record without its mark and the suffix that says its direction.
std::string_view NameOf(const ZqMessage& message) {
    if (const auto* own = std::ranges::find(OwnNames, message.Op, &std::pair<ZqOp, std::string_view>::first);
        own != std::end(OwnNames))
        return own->second;
    std::string_view name = message.Name;
    if (!name.starts_with('_')) return name;
    name.remove_prefix(1);
    for (const std::string_view direction : {"_zocl", "_locl", "_zone", "_clzo", "_udp"}) {
        if (name.ends_with(direction)) return name.substr(0, name.size() - direction.size());
    }
    return name;
}

bool HasConsistentLayout(const RecvRule& rule, ByteView body) {
    try {
        return rule.Check == nullptr || rule.Check(body);
    } catch (const std::exception&) {
        return false;
    }
}

RecvVerdict CheckRule(const Entry& entry, ByteView body, std::string& why) {
    const size_t size = body.size();
    const ZqMessage* message = entry.Message;
    if (message == nullptr) {
        why = fmt::format("{}: {} B, handled without a catalogue entry", entry.Rule->Op, size);
        return RecvVerdict::Reject;
    }
    const SizeRule& lengths = message->Size;
    const size_t shortest = lengths.Shortest();
    if (size >= shortest && size <= lengths.Max) {
        if (lengths.Fits(body) && HasConsistentLayout(*entry.Rule, body)) return RecvVerdict::Accept;
        why = fmt::format("{}: {} B, inconsistent layout", NameOf(*message), size);
    } else if (shortest == lengths.Max) {
        why = fmt::format("{}: {} B, expected {}", NameOf(*message), size, shortest);
    } else {
        why = fmt::format("{}: {} B, expected {}..{}", NameOf(*message), size, shortest, lengths.Max);
    }
    return RecvVerdict::Reject;
}

}  // namespace

RecvVerdict Check(ZqOp op, ByteView body, std::string& why) {
    why.clear();
    const Entry entry = Find(op);
    if (entry.Rule != nullptr) return CheckRule(entry, body, why);

    const size_t ceiling = entry.ServerMax > 0 ? entry.ServerMax : MaxUnknownBody;
    if (body.size() <= ceiling && !ZqWire::IsInternal(op)) return RecvVerdict::Ignore;
    why = entry.ServerSends ? fmt::format("{}: {} B > server size {}", op, body.size(), ceiling)
                            : fmt::format("{}: not a server-to-client opcode ({} B)", op, body.size());
    return RecvVerdict::Reject;
}

const RecvRule* TryGetRule(ZqOp op) {
    return Find(op).Rule;
}

const ZqMessage* HandledMessage(ZqOp op) {
    return Find(op).Message;
}

}  // namespace zq::ZqRecvRules
