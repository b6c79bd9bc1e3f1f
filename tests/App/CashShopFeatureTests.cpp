/*
 * Drives the cash shop through the zone messages it answers: catalogue parts, purchase results,
 * purchase errors and sale events. Two helpers build message bodies byte by byte; the fixture
 * makes a login and replaces the shop's sender with a recorder. The tests then feed messages and
 * read the goods, credits, counters, chat lines and log. The counters outlive a login while the
 * shop model is replaced with it, which one test shows by logging in again. The start argument
 * that picks the classic window is tested outside the fixture.
 */
#include <gtest/gtest.h>

#include "App/Features/CashShopFeature.h"
#include "App/Features/PremiumFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"
#include "Platform/Launch.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/CashRecords.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

/// A catalogue part of one potion good a store number.
Bytes Part(uint8_t part, uint8_t parts, std::initializer_list<uint16_t> stores) {
    // The header is 10 bytes. Its 0xAB is the version that the log prints as v000000AB, and parts
    // are numbered from 0, so a catalogue of two is part 0 and part 1.
    ByteWriter out;
    out.U8(1).U32(0xAB).U16(3).U8(part).U8(parts).U8(static_cast<uint8_t>(stores.size()));
    for (const uint16_t store : stores) {
        // A good takes 16 bytes of fields and 32 of filling, 48 in all. Table 13 and index 1 name
        // the potion that the fixture's item file calls Tonic.
        out.U16(store).U8(13).U16(1).I32(100).U8(0).U8(1).U8(0).I32(0);
        out.Fill(32);
    }
    return out.Take();
}

/// A purchase result of these bought serials and 400 credits left.
Bytes Bought(std::initializer_list<uint16_t> serials) {
    ByteWriter out;
    // The credits and the item count come first; the items follow at 20 bytes each. The serial is
    // widened to 32 bits and is the key under which the item is later found in Step3.
    out.I32(400).U8(static_cast<uint8_t>(serials.size())).U8(0);
    for (const uint16_t serial : serials)
        out.U8(13).U16(1).U32(1).U32(0).U32(serial).U8(0).U32(0);
    return out.Take();
}

/// One login with the shop's game texts, whose requests are caught.
class CashShopFeatureTest : public ::testing::Test {
protected:
    CashShopFeatureTest() {
        _data.Write("texts.json", R"({"347": "No room.", "2833": "%s has arrived.", "2849": "Code sixteen.",
                                      "2850": "Wrong (%d).", "2838": "Prices changed.", "3213": "Not now."})");
        _data.WriteItems({{ClientItemTable::Potion, R"([{"i": 1, "n": "Tonic", "p": 10}])"}});
        _login.NewLogin();
        // Returning true tells the shop that the frame went out, so it carries on as if connected.
        Cash().SendFrame = [this](const Bytes& frame) {
            _sent.push_back(frame);
            return true;
        };
    }

    CashShopFeature& Cash() { return _login.Feature<CashShopFeature>(); }
    const std::deque<std::string>& Lines() { return _login.Login().Combat.System; }

    GameData _data;
    MemoryLog _log;
    // Members are built in this order and destroyed in reverse, so the log handed to the login
    // outlives it.
    LoginFixture _login{_log};
    std::vector<Bytes> _sent;
};

TEST_F(CashShopFeatureTest, PurchaseErrorsShowTheirTextAndAnOutdatedCatalogueAsksForTheListAgain) {
    struct Case {
        Bytes Body;
        std::string Line;
        bool AsksAgain;
    };
    // The first byte is the error code and an empty body counts as 0. A code without a text of its
    // own falls back to the general one with its number, so 17 gives "Wrong (17)." Codes 18 and 5
    // also request the list.
    const Case cases[] = {
        {{}, "Wrong (0).", false}, {{16}, "Code sixteen.", false}, {{17}, "Wrong (17).", false},
        {{18}, "Not now.", true},  {{5}, "Prices changed.", true},
    };
    int errors = 0;
    for (const Case& c : cases) {
        // Emptied for each case, so the size check below sees this case's requests alone. The
        // error counter, in contrast, runs on through the cases.
        _sent.clear();
        _login.Zone(Op::result_csi_error, c.Body);
        ++errors;
        EXPECT_EQ(Lines().back(), c.Line);
        EXPECT_EQ(Cash().Counts.CashErrors, errors);
        EXPECT_EQ(Cash().Counts.LastCashError, c.Body.empty() ? 0 : c.Body[0]);
        ASSERT_EQ(_sent.size(), c.AsksAgain ? 1u : 0u) << c.Line;
        if (c.AsksAgain) EXPECT_EQ(_sent[0], ZqCashShopFeed::BuildGoodsList());
    }
    EXPECT_TRUE(_log.Has("(57,0) error 17"));
}

TEST_F(CashShopFeatureTest, OnlyTheShopsOwnMessagesAreTaken) {
    // The first number does not decide ownership: (57,0) and (57,4) are the shop's, but these with
    // the same 57 are left to others. False means not taken.
    for (const uint8_t sub : {1, 3, 5, 6, 9})
        EXPECT_FALSE(Cash().OnCashShopPacket({57, sub}, Bytes{1, 2})) << int(sub);
    EXPECT_FALSE(Cash().OnCashShopPacket({90, 5}, Bytes{1}));
    const auto body = [](const auto& record) {
        const auto bytes = EncodeRecord(record);
        return Bytes(bytes.begin(), bytes.end());
    };
    // An event of an unknown kind is taken and changes nothing.
    EXPECT_TRUE(Cash().OnCashShopPacket(Op::cash_event_inform_zocl,
                                        body(_cash_event_inform_zocl{.byEventType = 2, .Status = 3})));
    EXPECT_FALSE(Cash().Shop.SetOn || Cash().Shop.OnePlusOn || Cash().Shop.DiscountOn);
    // A discount event that has ended switches the sale off.
    Cash().Shop.DiscountOn = true;
    // The flag was raised by hand, so finding it lowered proves that status 5 cleared it. Status 3
    // then raises it again.
    EXPECT_TRUE(Cash().OnCashShopPacket(Op::cash_discount_event_inform_zocl,
                                        body(_cash_discount_event_inform_zocl{.Status = 5})));
    EXPECT_FALSE(Cash().Shop.DiscountOn);
    EXPECT_TRUE(Cash().OnCashShopPacket(Op::cash_discount_event_inform_zocl,
                                        body(_cash_discount_event_inform_zocl{.Status = 3})));
    EXPECT_TRUE(Cash().Shop.DiscountOn);
}

TEST_F(CashShopFeatureTest, TheCountersGoOnOverANewLogin) {
    // Bought items need a free slot to be counted as received. Each login therefore first gets one
    // empty bag.
    const auto emptyBag = [this] { _login.Login().Step3.Inventory.OnInventory(1, {}); };
    emptyBag();
    _login.Zone(Op::cash_catalog, Part(0, 2, {1, 2}));
    _login.Zone(Op::result_csi_error, {7});
    _login.Zone(Op::result_csi_buy_zocl, Bought({200}));
    _login.NewLogin();
    EXPECT_TRUE(Cash().Shop.Goods.empty()) << "the model is the new login's";
    emptyBag();
    // The new login gets the second part without the first. The counter is of parts, not of
    // complete catalogues, so it still goes from 1 to 2.
    _login.Zone(Op::cash_catalog, Part(1, 2, {3}));
    _login.Zone(Op::result_csi_error, {16});
    _login.Zone(Op::result_csi_buy_zocl, Bought({300}));
    const MenuMemory::CashCounters& counts = Cash().Counts;
    EXPECT_EQ(counts.CashCatalogParts, 2);
    EXPECT_EQ(counts.CashErrors, 2);
    // Unlike the totals around it, this holds the latest code: 16 replaces the 7 of the first
    // login.
    EXPECT_EQ(counts.LastCashError, 16);
    EXPECT_EQ(counts.CashItemsReceived, 2);
}

TEST_F(CashShopFeatureTest, TheCatalogueIsCountedByPartAndLoggedWhenComplete) {
    // Twelve bytes of 1 form a full header announcing one good, with 2 bytes left where 48 are
    // needed. The part is refused but still counted, which is why the count below is 3 and not 2.
    _login.Zone(Op::cash_catalog, Bytes(12, 1));
    EXPECT_TRUE(_log.Has("(90,4) malformed part (12 B)"));
    _login.Zone(Op::cash_catalog, Part(0, 2, {1, 2}));
    EXPECT_FALSE(Cash().Shop.CatalogFromServer);
    _login.Zone(Op::cash_catalog, Part(1, 2, {3}));
    EXPECT_EQ(Cash().Counts.CashCatalogParts, 3);
    EXPECT_EQ(Cash().Shop.Goods.size(), 3u);
    EXPECT_TRUE(_log.Has("(90,4) catalogue v000000AB: 3 goods"));
}

TEST_F(CashShopFeatureTest, BoughtItemsStopAtTheFirstThatFindsNoRoom) {
    // One free slot: the first bag full but for one.
    Step3Items& bag = _login.Login().Step3.Inventory;
    std::vector<NetItem> held;
    // Slots 0 to 18 are filled, and the assertion below confirms that one more is free.
    for (int slot = 0; slot < 19; ++slot)
        held.push_back({.Table = ServerItemTable{13}, .Index = 1, .Dur = 1, .Slot = slot});
    bag.OnInventory(1, held);
    ASSERT_EQ(bag.FreeBagSlots(), 1);
    // Serial 200 takes the last slot and 201 finds none. The arrival line stands directly before
    // the no-room line, so 202 added no second complaint. The credits are taken over although the
    // delivery was cut short.
    _login.Zone(Op::result_csi_buy_zocl, Bought({200, 201, 202}));
    EXPECT_EQ(Cash().Counts.CashItemsReceived, 1);
    EXPECT_TRUE(_login.Login().Step3.Items.Contains(200));
    EXPECT_FALSE(_login.Login().Step3.Items.Contains(201));
    EXPECT_EQ(Lines().back(), "No room.");
    EXPECT_EQ(Lines()[Lines().size() - 2], "Tonic has arrived.");
    EXPECT_EQ(Cash().Shop.Credits, 400);
    EXPECT_TRUE(_log.Has("(57,4) 3 item(s), credits 400"));
}

TEST_F(CashShopFeatureTest, ThePremiumBoughtIsAnnouncedOnceByTheNextStatus) {
    // Set by hand in place of a purchase; the next premium status reads it.
    Cash().Shop.PremiumBoughtDays = 30;
    PremiumFeature& premium = _login.Feature<PremiumFeature>();
    const auto status = EncodeRecord(premium_info{.Ver = 1});
    const size_t before = Lines().size();
    ASSERT_TRUE(premium.OnPremiumPacket({90, 6}, status));
    EXPECT_EQ(Lines().size(), before + 1);
    EXPECT_EQ(Lines().back(), ZqPremium::GoodName(30) + " has arrived.");
    EXPECT_EQ(Cash().Shop.PremiumBoughtDays, 0);
    // The first status set the bought days back to 0, so the same message again has nothing to
    // announce.
    ASSERT_TRUE(premium.OnPremiumPacket({90, 6}, status));
    EXPECT_EQ(Lines().size(), before + 1);
}

TEST_F(CashShopFeatureTest, WithoutAZoneConnectionTheShopNeitherOpensNorIsBuilt) {
    Cash().ToggleCashShop();
    EXPECT_EQ(Cash().View(), nullptr);
}

TEST(CashShopChoice, OnlyTheExactArgumentChoosesTheClassicWindow) {
    // The argument list is shared by the whole process and held here by reference. The test keeps
    // a copy and puts it back, or later tests would start with a changed command line.
    std::vector<std::string>& arguments = Launch::Current().Arguments;
    const std::vector<std::string> kept = arguments;
    // The whole argument must match, letter case included, at whatever position it stands. An
    // added value or digit makes it a different argument.
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"-zqOldCashShop"}, true},   {{"--size", "1x1", "-zqOldCashShop"}, true},
        {{"-zqoldcashshop"}, false},  {{"-zqOldCashShop=1"}, false},
        {{"-zqOldCashShop1"}, false}, {{}, false},
    };
    for (const auto& [given, classic] : cases) {
        arguments = given;
        EXPECT_EQ(CashShopFeature::OldCashShop(), classic) << (given.empty() ? "" : given.back());
    }
    arguments = kept;
}

}  // namespace
}  // namespace zq
