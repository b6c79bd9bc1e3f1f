#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqBrandWidgets.h"

namespace zq {

class Label;
class ZqServerMenuWindow;
class ZqPlayChoices;

/// The server menu's Autofarm and Training tabs, one class for both: today's use of the service, the list of farm
/// zones or training dummies with where the player stands, the three farm bars, the switches, the potion thresholds
/// and Start and Stop with the reason why Start cannot go. The page keeps no state of its own: every control writes
/// the player's saved choices through the menu's requests, and every refresh reads the service's model. Owned by the
/// menu.
class ZqFarmPage {
public:
    static constexpr float ListY = 120, ListW = 558, ListFull = 76, ListOne = 36, RowStep = 40;

    /// One row of the list: its status label and the zone or dummy it stands for.
    struct ZoneRow {
        Label* Status = nullptr;
        uint16_t Id = 0;
    };

    ZqFarmPage(ZqServerMenuWindow& menu, bool training) : _menu(menu), _training(training) {}

    void Build(Element& page);
    void Refresh();
    void Forget();

    // The controls, as their buttons call them.
    void StepPct(int kind, int dir);
    void SetOnly(bool on);
    void TogglePickup();
    void ToggleNormal();
    void ToggleSiege();

    // Read by the tours and the tests.
    std::vector<ZoneRow> Rows;
    Label* Status = nullptr;
    Label* Used = nullptr;
    Label* Left = nullptr;
    Label* Warn = nullptr;
    Label* Reason = nullptr;
    Label* PremiumHint = nullptr;
    std::array<Label*, 3> Pct{};
    std::shared_ptr<ZqBrand::Button> Start, Stop, Normal, Siege, Pickup, Any, Only;
    Element* Below = nullptr;
    ZqBrand::Scrolled List;

private:
    ZqPlayChoices* Choices() const;
    /// Saves the choices and repaints.
    void Changed();
    std::shared_ptr<ZqBrand::Button> Chip(Element& parent, float& x, float y, const std::string& label,
                                          std::function<void()> action);
    void Steppers(Element& parent, float y);
    void RefreshList();
    /// Sizes the list for its rows, moves what lies below it and fits the window.
    void FitLists(size_t rows);
    void PaintChoices();

    ZqServerMenuWindow& _menu;
    const bool _training;
    std::string _sig;
    ElementHandle _content;
};

}  // namespace zq
