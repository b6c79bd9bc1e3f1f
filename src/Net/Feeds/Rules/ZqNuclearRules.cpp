/*
 * Lists the server messages on nuclear bombs that this feature receives and hands that list out
 * through Rules. The entries carry opcodes alone, with no check of a message's body beside them.
 */
#include "Net/Feeds/Rules/FeatureRules.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqNuclearRules {
namespace {

constexpr RecvRule Table[] = {
    Handles(Op::nuclear_result_code),
    Handles(Op::nuclear_position_result),
    Handles(Op::nuclear_find_rader_result_zocl),
    Handles(Op::nuclear_bomb_drop_result),
    Handles(Op::nuclear_bomb_explosion_result_zocl),
    Handles(Op::nuclear_bomb_position_inform_zocl),
    Handles(Op::nuclear_explosion_success_zocl),
    Handles(Op::nuclear_bomb_destruction),
    Handles(Op::nuclear_bomb_current_state),
};

}  // namespace

RecvRuleList Rules() {
    return Table;
}

}  // namespace zq::ZqNuclearRules
