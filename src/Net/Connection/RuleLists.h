#pragma once

#include <vector>

#include "Net/Connection/RecvRule.h"

namespace zq {

/// The rules of the session, the connection layer and the oldest feeds.
RecvRuleList CoreRecvRules();

/// Every list of receive rules. Where two name the same message, the later one holds.
std::vector<RecvRuleList> AllRecvRuleLists();

}  // namespace zq
