#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqSiegeRules {
namespace {

constexpr LayoutCheck IsSiegeAttack = CountedList<12, 13, BodyReader::DamageEntrySize, 32>;

constexpr RecvRule Table[] = {
    Handles(Op::transform_siege_mode_other_inform),
    Handles(Op::release_siege_mode_other_inform),
    Handles(Op::attack_siege_result, IsSiegeAttack),
};

}  // namespace

RecvRuleList Rules() {
    return Table;
}

std::optional<AttackResult> ParseAttack(ByteView body) {
    if (!IsSiegeAttack(body)) return std::nullopt;

    BodyReader in(body);
    return AttackResult{.AttackerKind = in.Kind(),
                        .AttackerSerial = in.U32(),
                        .Part = in.U8(),
                        .Critical = in.Past(1).Bool(),        // past the bullet
                        .Targets = in.Past(4).DamageList()};  // past the point aimed at
}

}  // namespace zq::ZqSiegeRules
