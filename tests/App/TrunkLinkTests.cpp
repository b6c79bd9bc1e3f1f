// An item that links to the account storage: the storage opens from afar and the talk on the screen gives way.
#include <gtest/gtest.h>

#include "App/Features/ItemUseFeature.h"
#include "App/Features/TrunkWindowFeature.h"
#include "Support/App/NpcTalkFixture.h"
#include "UI/Windows/Trunk/ZqTrunkWindow.h"

namespace zq {
namespace {

TEST(TrunkLink, TheTrunkServiceOpensTheStorageFromAfarAndEndsTheTalkOtherServicesDoNot) {
    NpcTalkFixture talk;
    NpcFeature& npc = talk.Npc();
    ItemUseFeature& use = talk.Logins.Feature<ItemUseFeature>();
    TrunkWindowFeature& trunk = talk.Logins.Feature<TrunkWindowFeature>();
    ASSERT_TRUE(talk.Talk());

    use.NpcLinkOpened.Emit("elsewhere");
    EXPECT_TRUE(npc.Talking) << "a service that is not the storage leaves the talk";
    EXPECT_TRUE(!trunk.Window() || trunk.Window()->TrunkMode() == ZqTrunkWindow::Hidden);
    const QueryRegistry& queries = talk.Logins.App.Queries;
    EXPECT_FALSE(queries.Any(Query::NpcTradeOpen));

    // The item's answer runs the storage's command without a keeper.
    ASSERT_TRUE(talk.Logins.App.Commands.Run(Command::OpenTrunk, -1));
    ASSERT_NE(trunk.Window(), nullptr);
    EXPECT_EQ(trunk.Window()->TrunkMode(), ZqTrunkWindow::Create) << "without a storage yet, it opens to make one";
    EXPECT_TRUE(trunk.Window()->Remote()) << "no keeper to walk away from";
    EXPECT_TRUE(queries.Any(Query::NpcTradeOpen)) << "a press on the ground does not walk away from the open storage";
    EXPECT_FALSE(npc.Talking);
    EXPECT_FALSE(talk.Hud.NpcDialog->DialogOpen());
}

}  // namespace
}  // namespace zq
