/*
 * Plays one player through a recipe trade and checks two things along the way: the code that the
 * client is answered, and the purse and bag as the server holds them. One lambda takes the
 * server-side snapshot, another sends a combination and waits for its answer. The steps build on
 * one another, from a purse too small, through bad materials and the successful trade, to a
 * request from too far away, so they cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/NpcRecords.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "server/People/RecipeDeskFeature.h"

namespace zq {
namespace {

/// The gem trader's recipe at the stand-in: the sealed parcel (20:362 in the client's tables) and the fee become the
/// master's small gift (31:10). Refused are a missing fee, a material that is not the recipe's or is named twice, and
/// a player out of the trader's reach; each refusal leaves the purse and the bag as they were.
TEST(ServerRecipeDesk, AParcelAndTheFeeBecomeTheGiftAndEveryShortfallIsRefusedWithItsCode) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    // Parcel and Other keep the serial of the last matching bag item, while Parcels adds up the
    // amounts, which the server keeps in Dur: one stack of two parcels counts as 2. An Index of -1
    // means that Ada was not found.
    struct Held {
        int Index = -1;
        uint16_t Parcel = 0, Other = 0;
        uint32_t Parcels = 0, Rizazi = 0;
        bool Gift = false;
    };
    const auto held = [&server] {
        return server.With([](ServerContext&, ServerFeatures& f) {
            Held out;
            f.Clients.ForEach([&](ZoneClient& client) {
                if (!client.Character || client.Character->Name != "Ada") return;
                out.Index = client.Index;
                out.Rizazi = client.Character->Rizazi;
                for (const StoredItem& item : client.Character->Items) {
                    if (item.Storage != StorageCode::Bag) continue;
                    if (item.Table == 20 && item.Index == 362) {
                        out.Parcel = item.Serial;
                        out.Parcels += item.Dur;
                    } else if (item.Table == 31 && item.Index == 10) {
                        out.Gift = true;
                    } else {
                        out.Other = item.Serial;
                    }
                }
            });
            return out;
        });
    };
    const int index = held().Index;
    server.Command(Format("/player give {0} iygem02 2", index));
    const auto ask = [&](ZqNpcMenu::Mats mats) {
        const int before = ada.Received(Op::combine_item_result_zocl);
        EXPECT_TRUE(ada.Session.Zone->Send(ZqNpcMenu::BuildCombine(7, RecipeDeskFeature::NoStack, mats)));
        ada.PumpUntil([&] { return ada.Received(Op::combine_item_result_zocl) > before; }, "the recipe's answer");
        const auto answer = ZqMessages::TryRead<_combine_item_result_zocl>(ada.Packets.back().second);
        EXPECT_TRUE(answer) << "an answer of the wrong length";
        return answer ? int(answer->byErrCode) : -1;
    };
    const Held start = held();
    ASSERT_EQ(start.Parcels, 2u);
    ASSERT_LT(start.Rizazi, 1000u) << "a new character cannot pay the fee";
    // This is the very request that succeeds later; only the purse differs.
    EXPECT_EQ(ask({{start.Parcel, 1}}), RecipeDeskFeature::NoMoney);
    server.Command("/gm as Ada show me the rizazi 5000");
    const uint32_t purse = held().Rizazi;
    ASSERT_GE(purse, 5000u);
    ASSERT_NE(start.Other, 0) << "the starter charms";
    // The purse now covers the fee, so the material alone can cause the refusal. The stack holds
    // two parcels, so naming it twice or asking for two fails on the recipe's terms and not for
    // want of parcels.
    const struct {
        const char* What;
        ZqNpcMenu::Mats Mats;
        int Code;
    } refused[] = {{"no material", {}, RecipeDeskFeature::NoMaterial},
                   {"another item", {{start.Other, 1}}, RecipeDeskFeature::NoMaterial},
                   {"the parcel twice", {{start.Parcel, 1}, {start.Parcel, 1}}, RecipeDeskFeature::NoMaterial},
                   {"two where one is asked", {{start.Parcel, 2}}, RecipeDeskFeature::NoMaterial}};
    for (const auto& c : refused) {
        EXPECT_EQ(ask(c.Mats), c.Code) << c.What;
        EXPECT_EQ(held().Parcels, 2u) << c.What;
        EXPECT_EQ(held().Rizazi, purse) << c.What;
    }
    EXPECT_EQ(ask({{start.Parcel, 1}}), RecipeDeskFeature::Ok);
    const Held after = held();
    EXPECT_TRUE(after.Gift);
    EXPECT_EQ(after.Parcels, 1u);
    EXPECT_EQ(after.Rizazi, purse - 1000);
    // Bytes 9 and 10 name the item made, 31:10.
    const Bytes& answer = ada.Packets.back().second;
    EXPECT_EQ(answer.at(9), 31);
    EXPECT_EQ(answer.at(10), 10);

    // One parcel and at least 4,000 of the purse are left, so only the distance can refuse this
    // request.
    server.Command(Format("/move setpos {0} -4440 395 5260", index));
    EXPECT_EQ(ask({{after.Parcel, 1}}), RecipeDeskFeature::TooFar);
    EXPECT_EQ(held().Parcels, 1u);
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Recipes.Made; }), 1);
}

}  // namespace
}  // namespace zq
