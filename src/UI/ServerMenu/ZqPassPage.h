#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Game/Pass/ZqPass.h"
#include "UI/Kit/ZqBrandWidgets.h"

namespace zq {

class CanvasImage;
class Label;
class ZqServerMenuWindow;

/// The server menu's Pass tab: the season box with its time, points, level and progress, the premium branch's line
/// with the button that buys the season pass, Take all, the chips of the running and the previous season, and the
/// table of levels (a free and a premium cell each) and bonus chests. The table is rebuilt only when what it shows
/// changed, and repainted on every refresh. The season chosen outlives the page. Owned by the menu.
class ZqPassPage {
public:
    static constexpr float PageHeight = 536, RowStep = 44, TableH = 318, BarW = 544;
    static constexpr double QueryEvery = 10, ConfirmFor = 5;

    /// One reward cell.
    struct Cell {
        CanvasImage* Bg = nullptr;
        CanvasImage* Icon = nullptr;
        Label* Text = nullptr;
        Label* State = nullptr;
        std::shared_ptr<ZqBrand::Button> Take;
        std::optional<ZqPass::Reward> Item;
        ZqPass::Cell Shown = ZqPass::Cell::NoReward;
    };
    /// One level row or chest row.
    struct Row {
        int32_t Level = 0;  ///< the level, or the chest number of a chest row
        bool Chest = false;
        Label* Num = nullptr;
        Cell Free;
        std::optional<Cell> Prem;
    };

    explicit ZqPassPage(ZqServerMenuWindow& menu) : _menu(menu) {}

    void Build(Element& page);
    void Refresh();
    void Forget();
    /// The season to show: the previous one while it is chosen and exists, else the current one.
    const ZqPass::Season* Shown(const ZqPass& pass);
    void ShowSeason(bool previous);
    /// The first press arms the purchase for five seconds; a second one within them buys the season pass.
    void BuyTicket();
    /// The table's offset in units.
    float Scroll() const;

    // Read by the tours and the tests.
    std::vector<Row> Rows;
    Label* Title = nullptr;
    Label* Points = nullptr;
    Label* Level = nullptr;
    Label* Next = nullptr;
    Label* Premium = nullptr;
    Label* Grace = nullptr;
    Label* Note = nullptr;
    Label* Empty = nullptr;
    Element* Fill = nullptr;
    std::shared_ptr<ZqBrand::Button> Ticket, All, Current, Previous;

private:
    void BuildRows(const ZqPass& pass, const ZqPass::Season* season);
    Cell MakeCell(Element& row, const std::string& name, const ZqPass& pass, const ZqPass::Season& season,
                  int32_t level, uint8_t branch, bool ready, float x, float w, int32_t chest);
    void PaintRow(const ZqPass& pass, const ZqPass::Season& season, Row& row, int32_t charLevel);
    static void PaintCell(Cell& cell, ZqPass::Cell state, const ZqPass& pass);
    void Claim(uint8_t branch, int32_t level);

    ZqServerMenuWindow& _menu;
    std::optional<std::string> _sig;
    bool _showPrev = false;
    double _nextQuery = 0;
    double _ticketArmed = 0;
    ZqBrand::Scrolled _scroll;
    ElementHandle _content;
};

}  // namespace zq
