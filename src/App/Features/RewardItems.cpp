/*
 * Turns a reward message into an item in the bag model and tells the player where it landed.
 * FieldRewards listens on the zone chain and passes a fitting message to Place while the field
 * feed is on. Place reads the body without checking it, so Fits has to come first.
 */
#include "App/Features/RewardItems.h"

#include "App/Core/LoginContext.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "Net/Feeds/Services/ZqQuestFeed.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {
namespace {

constexpr int BagSlots = 20;

}  // namespace

bool RewardItems::Fits(ByteView body) {
    return ZqMessages::Fits(Op::reward_add_item_zocl, false, body);
}

void RewardItems::Place(LoginContext& context, ByteView body, const char* tag) {
    const ZqQuestFeed::Reward reward = ZqQuestFeed::RewardItem(body);
    Step3Model& step3 = context.Step3;
    // A serial already held is neither inserted nor announced a second time, but the log line
    // below is still written.
    if (!step3.Items.Contains(reward.Serial)) {
        step3.Inventory.Insert(StorageCode::Bag, reward.Table, reward.ItemIndex, reward.Serial, reward.Dur, -1,
                               reward.Lv);
        // The item is looked up again because the insert may not have left one; then there is no
        // place to announce.
        if (const HeldItem item = step3.Items.Find(reward.Serial)) {
            item->Upt = reward.Lv;
            // Bag and place are counted from 1: slot 45 gives bag 45 / 20 + 1 = 3 and place 45 %
            // 20 + 1 = 6.
            context.Combat.Message(Fill(FillStyle::Bare, ZqStep3Data::Text(TextPlaced), item->Slot / BagSlots + 1,
                                        item->Slot % BagSlots + 1));
        }
    }
    context.App.Log.Info(tag, "{0} reward item table {1} #{2} serial {3} reason {4}", Op::reward_add_item_zocl,
                         int(reward.Table), reward.ItemIndex, reward.Serial, reward.Reason);
}

FieldRewards::FieldRewards(LoginContext& context) : _context(context) {
    context.Wiring += context.App.Router.Add(ZoneRank::Field, this, &FieldRewards::OnFieldPacket);
}

bool FieldRewards::OnFieldPacket(ZqOp op, ByteView body) {
    // False leaves the message to the handlers further down the chain, also when its length is
    // wrong.
    if (op != Op::reward_add_item_zocl || !RewardItems::Fits(body) || !ZqFieldFeed::Enabled()) return false;
    RewardItems::Place(_context, body, "field");
    ++Placed;
    return true;
}

}  // namespace zq
