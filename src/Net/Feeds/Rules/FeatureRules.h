#pragma once

#include <optional>

#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Common/AttackResult.h"

// The receive rules of messages that have no feed, because their feature models decode them.
namespace zq {

/// The guild board, join requests, votes, member changes and guild money.
namespace ZqGuildRules {
RecvRuleList Rules();
}

/// The results of using, combining and exchanging items.
namespace ZqItemUseRules {
RecvRuleList Rules();
}

/// NPC services and their neighbours: economy, rankings, elections, guild battles, buddies.
namespace ZqNpcStubRules {
RecvRuleList Rules();
}

/// The nuclear strike.
namespace ZqNuclearRules {
RecvRuleList Rules();
}

/// Party extras and the dark hole dungeon.
namespace ZqPartyDungeonRules {
RecvRuleList Rules();
}

/// Siege kits.
namespace ZqSiegeRules {
RecvRuleList Rules();

/// Reads the attack of a siege kit; nothing when the body does not fit its rule.
std::optional<AttackResult> ParseAttack(ByteView body);
}  // namespace ZqSiegeRules

}  // namespace zq
