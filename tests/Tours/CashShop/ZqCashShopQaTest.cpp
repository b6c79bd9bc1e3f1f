#include <gtest/gtest.h>

#include "Game/Tables/ItemDef.h"
#include "Tours/CashShop/ZqCashShopQa.h"

namespace zq {
namespace {

CashGood Good(uint16_t store, int32_t price, uint16_t index = 1) {
    return {.Store = store, .Table = ServerItemTable{13}, .Index = index, .Price = price, .View = 1};
}

/// Index 0 has no item definition: a good that the tables do not know is never picked.
const ItemDef* Known(ServerItemTable, uint16_t index) {
    static const ItemDef def{};
    return index == 0 ? nullptr : &def;
}

TEST(CashShopTour, TheCheapestAndTheDearestAreJudgedAgainstTheBalanceAndTheTables) {
    const std::vector<CashGood> goods{Good(1, 0),     Good(2, 50),  Good(3, 30), Good(4, 30),
                                      Good(5, 10, 0), Good(6, 100), Good(7, 90), Good(8, 500, 0)};
    const struct {
        int32_t Credits;
        int CheapStore;  ///< 0 for none.
        int DearStore;
    } cases[] = {
        {30, 3, 6},   // equal prices give the lower store; a price at the balance is affordable
        {29, 0, 6},   // nothing known is affordable (the unknown good at 10 does not count)
        {100, 3, 0},  // the good at the balance is never above it; the unknown one at 500 does not count
        {99, 3, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Credits);
        const std::optional<CashGood> cheap = ZqCashShopQa::Cheapest(goods, c.Credits, Known);
        const std::optional<CashGood> dear = ZqCashShopQa::Dearest(goods, c.Credits, Known);
        EXPECT_EQ(cheap ? cheap->Store : 0, c.CheapStore);
        EXPECT_EQ(dear ? dear->Store : 0, c.DearStore);
    }
    EXPECT_FALSE(ZqCashShopQa::Cheapest(goods, 1000, {})) << "without tables nothing is an item";
}

TEST(CashShopTour, TheWrongPriceKeepsTheGoodAndTheBagIsFilledOnlyWhenItCanBe) {
    CashGood good = Good(9, 20);
    good.Discount = 10;
    good.View = 0;
    good.Method = 1;
    good.Lend = 3600;
    good.Event = {1, 2, 3, 4, 5, 6, 7, 8};
    CashGood expected = good;
    expected.Price = 21;
    expected.View = 1;
    EXPECT_EQ(ZqCashShopQa::WrongPriced(good), expected);

    const struct {
        int Free;
        int32_t Price;
        int32_t Credits;
        bool Fill;
    } cases[] = {{0, 20, 1, true},
                 {5, 20, 101, true},
                 {5, 20, 100, false},
                 {60, 1, 61, true},
                 {61, 1, 1000, false},
                 {-1, 20, 1000, false},
                 {60, 2000000000, 2000000000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(ZqCashShopQa::CanFill(c.Free, c.Price, c.Credits), c.Fill) << c.Free << " x " << c.Price;
}

}  // namespace
}  // namespace zq
