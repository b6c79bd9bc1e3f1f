#include "Net/Connection/RuleLists.h"

#include "Net/Feeds/Rules/FeatureRules.h"
#include "Net/Feeds/Services/ZqAuctionFeed.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"
#include "Net/Feeds/Services/ZqMailFeed.h"
#include "Net/Feeds/Services/ZqMoneyLootFeed.h"
#include "Net/Feeds/Services/ZqNoticeFeed.h"
#include "Net/Feeds/Services/ZqQuestFeed.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Net/Feeds/World/ZqWarFeed.h"

namespace zq {

std::vector<RecvRuleList> AllRecvRuleLists() {
    return {
        CoreRecvRules(),
        ZqWarFeed::Rules(),
        ZqItemUseRules::Rules(),
        ZqNuclearRules::Rules(),
        ZqSiegeRules::Rules(),
        ZqQuestFeed::Rules(),
        ZqFieldFeed::Rules(),
        ZqCashShopFeed::Rules(),
        ZqMailFeed::Rules(),
        ZqMoneyLootFeed::Rules(),
        ZqAuctionFeed::Rules(),
        ZqNpcStubRules::Rules(),
        ZqPartyDungeonRules::Rules(),
        ZqNoticeFeed::Rules(),
        ZqGuildRules::Rules(),
    };
}

}  // namespace zq
