#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/CashShop/ZqCashShop.h"
#include "Game/Pass/ZqPass.h"
#include "Game/Premium/ZqPremium.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Connection/ZqConnection.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"
#include "Platform/Files.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"
#include "Support/server/LocalServer.h"
#include "server/People/BattlePassFeature.h"
#include "server/People/CreditShopFeature.h"

namespace zq {
namespace {

/// The last message of that kind.
Bytes Last(HeadlessClient& client, ZqOp op) {
    for (auto it = client.Packets.rbegin(); it != client.Packets.rend(); ++it)
        if (it->first == op) return it->second;
    ADD_FAILURE() << "no message " << int(op.Type) << "," << int(op.Sub);
    return {};
}

/// Feeds the catalogue's parts to the shop as they come, until it holds the whole of it: how many parts there are
/// follows from the goods that the sample game sells.
void TakeCatalogue(HeadlessClient& client, ZqCashShop& shop) {
    size_t fed = 0;
    client.PumpUntil(
        [&] {
            for (; fed < client.Packets.size(); ++fed) {
                const auto& [op, body] = client.Packets[fed];
                if (op == Op::cash_catalog) EXPECT_TRUE(shop.OnCatalogPart(body));
            }
            return shop.CatalogFromServer;
        },
        "the whole catalogue");
}

/// The stand-in's cash shop, read by the client's model: the catalogue comes unasked in parts, the goods list tells
/// the balance and the events; a good dearer than the balance and a price that the shop no longer asks are refused
/// with their codes, and a set of one good from each row is bought at the set rate into the bag.
TEST(ServerCreditShop, TheCatalogueComesInPartsAndPurchasesArePaidOrRefused) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    ZqCashShop shop;
    TakeCatalogue(ada, shop);
    ASSERT_TRUE(shop.CatalogFromServer);
    EXPECT_GE(shop.Goods.size(), 9u);
    // Every good that the stand-in offers reaches the client's model whole, field for field and in its order.
    EXPECT_EQ(shop.Goods, server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.Catalog(); }));
    // The set offer and the one-plus offer are told unasked too; the shop-wide sale, which would hide the one-plus
    // offer, is over, while the goods' own sales run.
    ada.PumpUntil([&] { return ada.Received({57, 7}) == 1 && ada.Received({57, 8}) == 2; }, "the events");
    const std::optional<CashEventInfo> sale =
        ZqCashShopFeed::ParseDiscountEvent(Last(ada, Op::cash_discount_event_inform_zocl));
    std::vector<CashEventInfo> events;
    for (const auto& [op, body] : ada.Packets)
        if (op == Op::cash_event_inform_zocl) events.push_back(*ZqCashShopFeed::ParseCashEvent(body));
    ASSERT_TRUE(sale);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Kind, CashEventKind::Set);
    EXPECT_EQ(events[1].Kind, CashEventKind::OnePlusOne);
    EXPECT_EQ(events[1].Status, 2);
    EXPECT_NE(sale->Status, 2);

    const auto ask = [&](const Bytes& frame, ZqOp answer, const char* what) {
        const int before = ada.Received(answer);
        ASSERT_TRUE(ada.Session.Zone->Send(frame));
        ada.PumpUntil([&] { return ada.Received(answer) > before; }, what);
    };
    ask(ZqCashShopFeed::BuildGoodsList(), Op::result_csi_goods_list_zocl, "the goods list");
    ASSERT_TRUE(shop.OnGoodsList(Last(ada, Op::result_csi_goods_list_zocl)));
    EXPECT_EQ(shop.Credits, int32_t{CreditsFeature::Start});
    EXPECT_TRUE(shop.SetOn && shop.OnePlusOn);
    EXPECT_FALSE(shop.DiscountOn);
    EXPECT_TRUE(std::ranges::any_of(shop.Goods, [&](const CashGood& good) { return shop.EventTypeOf(&good) == 1; }))
        << "a good's own sale";

    // The dearest good costs more than a new account has.
    const auto dearest = std::ranges::max_element(shop.Goods, {}, &CashGood::Price);
    ASSERT_GT(dearest->Price, shop.Credits);
    ZqCashShopFeed::BuyLine line{.Good = *dearest, .Count = 1};
    ask(*ZqCashShopFeed::BuildBuy({&line, 1}, 0), Op::result_csi_error, "the refusal for credits");
    EXPECT_EQ(Last(ada, Op::result_csi_error), Bytes{CreditShopFeature::NoCredits});
    line.Good.Price = 1;
    ask(*ZqCashShopFeed::BuildBuy({&line, 1}, 0), Op::result_csi_error, "the refusal for an old price");
    EXPECT_EQ(Last(ada, Op::result_csi_error), Bytes{CreditShopFeature::Outdated});
    EXPECT_TRUE(ZqCashShop::CatalogMismatch(CreditShopFeature::Outdated));

    shop.SetSetMode(3);
    for (int32_t row = 0; row < 3; ++row) {
        const std::vector<const CashGood*> goods = shop.SetRow(row);
        ASSERT_FALSE(goods.empty()) << "row " << row;
        shop.PickSet(row, goods.front());
    }
    const auto [listSum, setCost] = shop.SetTotals();
    EXPECT_LT(setCost, listSum);
    Bytes frame;
    ASSERT_EQ(shop.BuySet(frame), ZqCashShop::BuyCheck::Ok);
    ask(frame, Op::result_csi_buy_zocl, "the set");
    std::vector<CashBought> items;
    ASSERT_TRUE(shop.OnBuy(Last(ada, Op::result_csi_buy_zocl), items));
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(shop.Credits, int32_t{CreditsFeature::Start} - setCost);
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.Purchases; }), 1);

    // A good of the one-plus offer is bought once and given twice: a stack of twice the count, or two pieces.
    for (const auto& [count, stacks] : {std::pair{3, true}, std::pair{1, false}}) {
        const auto offered = std::ranges::find_if(shop.Goods, [&](const CashGood& good) {
            const ItemDef* def = ZqStep3Data::ItemOf(good.Table, good.Index);
            return shop.EventTypeOf(&good) == 3 && def && def->Overlap() == stacks;
        });
        ASSERT_NE(offered, shop.Goods.end());
        const int32_t before = shop.Credits;
        ZqCashShopFeed::BuyLine twice{.Good = *offered, .Count = uint8_t(count), .EventType = 3};
        ask(*ZqCashShopFeed::BuildBuy({&twice, 1}, 0), Op::result_csi_buy_zocl, "the one-plus purchase");
        std::vector<CashBought> given;
        ASSERT_TRUE(shop.OnBuy(Last(ada, Op::result_csi_buy_zocl), given));
        EXPECT_EQ(shop.Credits, before - offered->Price * count) << "paid once";
        uint32_t pieces = 0;
        for (const CashBought& item : given)
            pieces += stacks ? item.Dur : 1;
        EXPECT_EQ(pieces, uint32_t(shop.Receives(&*offered, count)));
        EXPECT_EQ(pieces, uint32_t(2 * count));
        EXPECT_EQ(given.size(), stacks ? 1u : 2u);
    }

    // Six lines of a one-plus good that does not stack would give twelve pieces, more than one answer can list: the
    // purchase is refused before it is paid for.
    const auto pieces = std::ranges::find_if(shop.Goods, [&](const CashGood& good) {
        const ItemDef* def = ZqStep3Data::ItemOf(good.Table, good.Index);
        return shop.EventTypeOf(&good) == 3 && def && !def->Overlap();
    });
    const std::vector<ZqCashShopFeed::BuyLine> six(6, {.Good = *pieces, .Count = 1, .EventType = 3});
    // Credits and room would not stop it.
    server.Command(Format("/credits {0} 1000000", ada.Session.Base.ZoneIndex));
    server.Command("/cash rule room off");
    const int purchases = server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.Purchases; });
    ask(*ZqCashShopFeed::BuildBuy(six, 0), Op::result_csi_error, "the refusal of twelve pieces");
    EXPECT_EQ(Last(ada, Op::result_csi_error), Bytes{CreditShopFeature::TooMany});
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.CreditShop.Purchases; }), purchases);
}

/// The console seeds a character before it is made: its bag filled up to five free slots and its credits enough for
/// seven of the cheapest good. A purchase into the full bag is told the room (16) even when the credits are short
/// too, one above the balance 13, a changed price 5; each rule that the console lifts lets that purchase through.
TEST(ServerCreditShop, ASeededCharacterIsRefusedByRoomBeforeCreditsAndLiftedRulesLetPurchasesThrough) {
    LocalServer server;
    EXPECT_NE(server.Command("/cash seed Bea 5").find("5 free slots, 140 credits"), std::string::npos);
    EXPECT_NE(server.Command("/cash rule spare off").find("credits, price and room"), std::string::npos);
    HeadlessClient bea(server);
    bea.EnterWorld("bea", "pw", "Bea");
    const auto bag = [&server] {
        return server.With([](ServerContext&, ServerFeatures& f) {
            size_t held = 0;
            f.Clients.ForEach([&](ZoneClient& client) {
                if (client.Character && client.Character->Name == "Bea")
                    held = std::ranges::count(client.Character->Items, StorageCode::Bag, &StoredItem::Storage);
            });
            return held;
        });
    };
    EXPECT_EQ(bag(), 15u);
    const int index = server.With([](ServerContext&, ServerFeatures& f) {
        int found = -1;
        f.Clients.ForEach([&](ZoneClient& client) {
            if (client.Character && client.Character->Name == "Bea") found = client.Index;
        });
        return found;
    });
    EXPECT_EQ(server.Command(Format("/credits {0}", index)), "credits 140");
    ZqCashShop shop;
    TakeCatalogue(bea, shop);
    const auto buy = [&](const CashGood& good, const char* what) {
        const int before = bea.Received(Op::result_csi_error) + bea.Received(Op::result_csi_buy_zocl);
        const ZqCashShopFeed::BuyLine line{.Good = good, .Count = 1};
        EXPECT_TRUE(bea.Session.Zone->Send(*ZqCashShopFeed::BuildBuy({&line, 1}, 0)));
        bea.PumpUntil(
            [&] { return bea.Received(Op::result_csi_error) + bea.Received(Op::result_csi_buy_zocl) > before; }, what);
        const Bytes& last = bea.Packets.back().second;
        return bea.Packets.back().first == Op::result_csi_error ? int(last.at(0)) : 0;
    };
    std::vector<CashGood> items;
    std::ranges::copy_if(shop.Goods, std::back_inserter(items),
                         [](const CashGood& good) { return !ZqCashShopFeed::IsPremium(good); });
    ASSERT_FALSE(items.empty()) << "the shop sells items";
    const CashGood cheap = *std::ranges::min_element(items, {}, &CashGood::Price);
    const CashGood dear = *std::ranges::max_element(items, {}, &CashGood::Price);
    CashGood wrong = cheap;
    wrong.Price += 1;
    const struct {
        const char* Rule;
        const CashGood& Good;
        int Refused;
    } cases[] = {{"price", wrong, CreditShopFeature::Outdated}, {"credits", dear, CreditShopFeature::NoCredits}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rule);
        EXPECT_EQ(buy(c.Good, "the refusal"), c.Refused);
        server.Command(Format("/cash rule {0} off", c.Rule));
        EXPECT_EQ(buy(c.Good, "the purchase without the rule"), 0);
        server.Command(Format("/cash rule {0} on", c.Rule));
    }
    EXPECT_EQ(bag(), 17u);
    server.Command(Format("/credits {0} 1000", index));
    for (size_t held = bag(); held < 20; held = bag())
        ASSERT_EQ(buy(cheap, "a purchase into a free slot"), 0) << held;
    server.Command(Format("/credits {0} 0", index));
    EXPECT_EQ(buy(cheap, "the full bag without credits"), CreditShopFeature::NoRoom);
    server.Command("/cash rule room off");
    server.Command("/cash rule credits off");
    EXPECT_EQ(buy(cheap, "the purchase past both rules"), 0);
    EXPECT_EQ(bag(), 21u);
}

/// The console's premium is kept by the shop as its own: the status that answers the auto-loot switch still tells it,
/// and taking it away leaves the premium that was bought.
TEST(ServerCreditShop, TheConsolesPremiumLastsBeyondItsOwnMessageAndLeavesTheBoughtOne) {
    LocalServer server;
    HeadlessClient ada(server);
    ada.EnterWorld("ada", "pw", "Ada");
    constexpr ZqOp Status{90, 6}, Switch{90, 8};
    ada.PumpUntil([&] { return ada.Received(Status) == 1; }, "the premium status of the entry");
    const auto active = [&](int statuses, const char* what) {
        ada.PumpUntil([&] { return ada.Received(Status) >= statuses; }, what);
        ZqPremium premium;
        EXPECT_TRUE(premium.OnInfo(Last(ada, Status))) << what;
        return premium.Active;
    };
    EXPECT_FALSE(active(1, "the entry"));
    const std::string zone = std::to_string(ada.Session.Base.ZoneIndex);
    ASSERT_TRUE(server.Server->Command("/premium " + zone + " 30").starts_with("premium"));
    EXPECT_TRUE(active(2, "the grant"));
    ASSERT_TRUE(ada.Session.Zone->Send(ZqWire::Build(Switch, ZqPremium::AutoLootSetBody(true))));
    EXPECT_TRUE(active(3, "the switch's answer")) << "the grant holds after the next status";
    ASSERT_TRUE(server.Server->Command("/premium " + zone + " off").starts_with("premium"));
    EXPECT_FALSE(active(4, "the grant taken away"));

    ZqCashShop shop;
    TakeCatalogue(ada, shop);
    const auto week = std::ranges::find_if(
        shop.Goods, [](const CashGood& good) { return ZqCashShopFeed::IsPremium(good) && good.Index == 7; });
    ASSERT_NE(week, shop.Goods.end());
    ZqCashShopFeed::BuyLine line{.Good = *week, .Count = 1};
    ASSERT_TRUE(ada.Session.Zone->Send(*ZqCashShopFeed::BuildBuy({&line, 1}, 0)));
    EXPECT_TRUE(active(5, "the bought week"));
    ASSERT_TRUE(server.Server->Command("/premium " + zone + " 1").starts_with("premium"));
    ASSERT_TRUE(server.Server->Command("/premium " + zone + " off").starts_with("premium"));
    EXPECT_TRUE(active(7, "the grant taken away again")) << "the bought week stays";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The cash shop, the season pass and the auction spend one balance: what one takes, the others no longer see, and
/// the balance is kept across a restart of the server.
TEST(ServerCredits, ACreditSpentInOneServiceIsGoneInTheOthersAndAfterARestart) {
    TempDir folder;
    const auto told = [](HeadlessClient& client) {
        const int before = client.Received(Op::result_csi_goods_list_zocl);
        EXPECT_TRUE(client.Session.Zone->Send(ZqCashShopFeed::BuildGoodsList()));
        client.PumpUntil([&] { return client.Received(Op::result_csi_goods_list_zocl) > before; }, "the goods list");
        ZqCashShop shop;
        EXPECT_TRUE(shop.OnGoodsList(Last(client, Op::result_csi_goods_list_zocl)));
        return shop.Credits;
    };
    constexpr uint32_t Week = 1500;
    const uint32_t left = CreditsFeature::Start - Week - BattlePassFeature::TicketPrice;
    {
        LocalServer server(folder.Root());
        HeadlessClient ada(server);
        ada.EnterWorld("ada", "pw", "Ada");
        const std::string index = std::to_string(ada.Session.Base.ZoneIndex);
        const CashGood week = server.With([](ServerContext&, ServerFeatures& f) {
            return *std::ranges::find_if(f.CreditShop.Catalog(), [](const CashGood& good) {
                return ZqCashShopFeed::IsPremium(good) && good.Index == 7;
            });
        });
        ASSERT_EQ(week.Price, int32_t{Week});

        ASSERT_TRUE(ada.Session.Zone->Send(*ZqCashShopFeed::BuildPremiumBuy(week)));
        ada.PumpUntil([&] { return ada.Received(Op::result_csi_buy_zocl) == 1; }, "the package");
        EXPECT_EQ(server.Command("/credits " + index), Format("credits {0}", CreditsFeature::Start - Week));
        EXPECT_EQ(server.Command("/auction credits Ada"), Format("credits {0}", CreditsFeature::Start - Week));

        constexpr ZqOp PassState{90, 35}, PassClaim{90, 34};
        ada.PumpUntil([&] { return ada.Received(PassState) >= 1; }, "the pass's state");
        ASSERT_TRUE(ada.Session.Zone->Send(ZqWire::Build(PassClaim, ZqPass::ClaimBody(254, 0, 0))));
        ada.PumpUntil([&] { return ada.Received(PassState) >= 2; }, "the season pass");
        ZqPass pass;
        ZqPass::StateMsg state;
        ASSERT_TRUE(pass.OnState(Last(ada, PassState), state));
        EXPECT_EQ(state.Result, 0);
        EXPECT_TRUE(pass.PremiumOpen);
        EXPECT_EQ(told(ada), int32_t(left)) << "the shop sees what the pass took";
        EXPECT_EQ(server.Command("/auction credits Ada"), Format("credits {0}", left));

        // What the console sets, every service reads.
        EXPECT_EQ(server.Command("/auction credits Ada 40"), "credits 40");
        EXPECT_EQ(told(ada), 40);
        EXPECT_EQ(server.Command("/credits " + index + " " + std::to_string(left)), Format("credits {0}", left));
    }
    LocalServer again(folder.Root());
    HeadlessClient ada(again);
    ada.EnterWorld("ada", "pw", "Ada");
    EXPECT_EQ(told(ada), int32_t(left));
    EXPECT_EQ(again.Command("/auction credits Ada"), Format("credits {0}", left));
    HeadlessClient ben(again);
    ben.EnterWorld("ben", "pw", "Ben");
    EXPECT_EQ(told(ben), int32_t{CreditsFeature::Start}) << "an account without a balance starts with the full one";
}

}  // namespace
}  // namespace zq
