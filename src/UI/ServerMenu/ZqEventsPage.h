#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "Game/Chains/ZqChain.h"
#include "UI/Kit/ZqBrandWidgets.h"

namespace zq {

class CanvasImage;
class Label;
class ZqServerMenuWindow;

/// The server menu's Events tab: a chip for each event chain, the chosen chain's header (title, end, rules and what
/// it gives) and its stages with their goals, progress, prizes and Take. The chips and rows are rebuilt only when the
/// chains, the language or the choice changed, and repainted on every refresh; the choice outlives the page. While
/// the chains are known it asks for them again every ten seconds that it is shown. Owned by the menu.
class ZqEventsPage {
public:
    static constexpr float PageHeight = 536, RowStep = 80, ListH = 380;
    static constexpr double QueryEvery = 10;

    /// One stage row.
    struct Row {
        int32_t Stage = 0;
        Label* Num = nullptr;
        Label* Title = nullptr;
        Label* State = nullptr;
        Label* Goal = nullptr;
        Label* Reward = nullptr;
        Element* Fill = nullptr;
        float BarW = 410;
        Element* Prize = nullptr;
        CanvasImage* Icon = nullptr;
        CanvasImage* Bg = nullptr;
        std::shared_ptr<ZqBrand::Button> Take;
    };

    explicit ZqEventsPage(ZqServerMenuWindow& menu) : _menu(menu) {}

    void Build(Element& page);
    void Refresh();
    /// The page's widgets are gone with the page; the choice stays.
    void Forget();
    /// Chooses a chain, as its chip does, and repaints the page when it is shown.
    void Show(uint16_t chain);
    uint16_t Shown() const { return _sel; }
    /// The chip's text: the period, its number among chains of that period when there are several, and a mark while
    /// a reward is due.
    static std::string ChipLabel(const std::vector<std::shared_ptr<const ZqChain::Chain>>& list,
                                 const ZqChain::Chain& chain);
    /// The list's offset in units.
    float Scroll() const;

    // Read by the tours and the tests.
    std::vector<Row> Rows;
    /// The chain chips in the model's order, with their chain's id.
    std::vector<std::pair<std::shared_ptr<ZqBrand::Button>, uint16_t>> Chips;
    Label* Title = nullptr;
    Label* Ends = nullptr;
    Label* Rules = nullptr;
    Label* Info = nullptr;
    Label* Note = nullptr;
    Label* Empty = nullptr;

private:
    void BuildRows(const ZqChain& chains, const std::vector<std::shared_ptr<const ZqChain::Chain>>& list,
                   const ZqChain::Chain* selected);
    void PaintRow(Row& row, const ZqChain::Chain& chain, const ZqChain::Stage& stage, int32_t level, int32_t below,
                  int32_t above, bool claim);

    ZqServerMenuWindow& _menu;
    double _nextQuery = 0;
    /// What the chips and rows were built for; empty forces a rebuild.
    std::string _sig;
    uint16_t _sel = 0;
    ElementHandle _chipRow, _content;
    ZqBrand::Scrolled _scroll;
};

}  // namespace zq
