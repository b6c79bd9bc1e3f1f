#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Game/Daily/ZqDaily.h"
#include "UI/Kit/ZqBrandWidgets.h"

namespace zq {

class Element;
class Label;
class ZqServerMenuWindow;

/// The server menu's Daily tab: five task rows with their goal, progress, reward and Take, Vote or Replace, the bonus
/// of the day, the time to the next reset and the pass points. While the server's tasks are known it asks for them
/// again every ten seconds that it is shown. Owned by the menu, which rebuilds it on every tab switch.
class ZqDailyPage {
public:
    static constexpr float PageHeight = 548, BarW = 420;
    static constexpr double QueryEvery = 10;

    /// One task row.
    struct Row {
        Label* Title = nullptr;
        Label* Goal = nullptr;
        Label* Reward = nullptr;
        Label* State = nullptr;
        Element* Fill = nullptr;
        std::shared_ptr<ZqBrand::Button> Take, Go, Replace;
    };

    explicit ZqDailyPage(ZqServerMenuWindow& menu) : _menu(menu) {}

    void Build(Element& page);
    void Refresh();
    /// The page's widgets are gone with the page.
    void Forget();

    // Read by the tours and the tests.
    std::array<Row, ZqDaily::Tasks> Rows{};
    Label* Reset = nullptr;
    Label* Points = nullptr;
    Label* Bonus = nullptr;
    Label* Note = nullptr;
    std::shared_ptr<ZqBrand::Button> BonusButton;

private:
    void PaintRow(Row& row, const ZqDaily& daily, const ZqDaily::Entry* entry, int32_t level);

    ZqServerMenuWindow& _menu;
    double _nextQuery = 0;
};

}  // namespace zq
