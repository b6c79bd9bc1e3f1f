#include <gtest/gtest.h>

#include "Game/Field/ZqClassChange.h"
#include "Game/Tables/ZqField.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/FieldMessages.h"
#include "server/Core/ServerFeatures.h"
#include "server/People/ClassChangeFeature.h"

namespace zq {
namespace {

/// The class model of the client against the server: a refine capsule with nothing to reset is refused and kept; a
/// promotion with a reward puts the item in the bag and moves the former class into the history that the next world
/// entry brings, and the reset goes back to the first class, which may then be promoted again.
TEST(ServerClassChange, PromotesWithARewardKeepsTheHistoryAndResets) {
    LocalServer server;
    auto owned = std::make_unique<PlayedClient>(server);
    PlayedClient* player = owned.get();
    PlayedClient& ada = *owned;
    ada.EnterWorld("ada", "pw", "Ada");
    ada.PumpUntil([&] { return ada.Character.Inventory.InventoryLoaded; }, "the bag");
    const uint16_t capsule = GiveItem(server, ada, "ipcls01", 1);
    ASSERT_TRUE(ada.Session.Send(ZqStep3Feed::BuildUsePotion(CombatKind::Player, ada.Session.Base.ZoneIndex,
                                                             ada.Session.AvatarSerial, StorageCode::Bag, capsule)));
    EXPECT_EQ(AwaitLast(ada, Op::init_class_result_zocl, 0), Bytes{ClassChangeFeature::NotReset});
    EXPECT_EQ(AwaitLast(ada, {7, 8}, 0).at(0), ItemFeature::Unfit);
    EXPECT_TRUE(ada.Character.Items.Contains(capsule));
    EXPECT_EQ(CountOf(ada, Op::change_class_command_zocl), 0u);
    std::array<uint16_t, 3> history{ZqField::NoClass, ZqField::NoClass, ZqField::NoClass};
    int index = ZqField::ClassByCode("BWB0")->index;
    ZqClassChange change(history, index);
    std::vector<const ClassDef*> offered;
    change.Send = [&](const Bytes& frame) { return player->Session.Send(frame); };
    change.OpenChoice = [&](const std::vector<const ClassDef*>& list, const ClassDef*) { offered = list; };
    const auto answer = [&](ZqOp op, size_t before) {
        const Bytes body = AwaitLast(*player, op, before);
        change.OnPacket(op, body);
        return body;
    };

    ASSERT_TRUE(change.Ask());
    answer(Op::can_select_class_result, 0);
    ASSERT_FALSE(offered.empty());
    const ClassDef* ranger = ZqField::ClassByCode("BWR1");
    ASSERT_TRUE(ranger);
    ASSERT_TRUE(change.OffersReward(*ranger));
    ASSERT_TRUE(change.Select(*ranger, 0));
    ada.PumpUntil([&] { return CountOf(ada, Op::reward_add_item_zocl) > 0; }, "the reward");
    EXPECT_EQ(answer(Op::select_class_result_zocl, 0), Bytes{0});
    EXPECT_EQ(index, ranger->index);
    EXPECT_EQ(history[0], ZqField::ClassByCode("BWB0")->index);

    // The next world entry of the character brings the history back.
    ada.Session.Logout();
    ada.Client.PumpUntil(SessionState::Closed);
    owned = std::make_unique<PlayedClient>(server);
    player = owned.get();
    PlayedClient& again = *owned;
    again.EnterWorld("ada", "pw", "Ada");
    again.PumpUntil([&] { return again.Character.Inventory.InventoryLoaded; }, "the bag again");
    EXPECT_EQ(again.Session.Selected->ClassCode, "BWR1");
    const auto base =
        std::ranges::find(again.Client.Packets, Op::base_download_result_zocl, &std::pair<ZqOp, Bytes>::first);
    ASSERT_NE(base, again.Client.Packets.end());
    const auto record = ZqWire::Read<_base_download_result_zocl>(base->second);
    EXPECT_EQ(record.wClassHistory[0], history[0]);
    EXPECT_EQ(record.wClassHistory[1], ZqField::NoClass);

    // The reset.
    ASSERT_TRUE(change.Refine());
    EXPECT_EQ(answer(Op::init_class_result_zocl, 0), Bytes{ClassChangeFeature::Reset});
    EXPECT_EQ(index, ZqField::ClassByCode("BWB0")->index);
    EXPECT_EQ(history[0], ZqField::NoClass);
    AwaitLast(again, Op::change_class_command_zocl, 0);
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Classes.Resets; }), 1);
}

}  // namespace
}  // namespace zq
