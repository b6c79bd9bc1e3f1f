#include "Net/Connection/RuleLists.h"

namespace zq {

std::vector<RecvRuleList> AllRecvRuleLists() {
    return {
        CoreRecvRules(),
    };
}

}  // namespace zq
