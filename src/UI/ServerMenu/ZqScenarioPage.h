#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Canvas/Sprite.h"
#include "UI/Kit/ZqBrandWidgets.h"

namespace zq {

class CanvasImage;
class Element;
class Label;
class ZqServerMenuWindow;

/// The server menu's Scenarios tab: a chip for each of the five skill scenarios, the chosen one's three bars, the
/// handle from which it is dragged onto the quick-slot bar and a button that empties it. The choice outlives the
/// page, which the menu rebuilds on every tab switch. Owned by the menu.
class ZqScenarioPage {
public:
    static constexpr int32_t PickSound = 273005;
    static constexpr float PageHeight = 336;

    explicit ZqScenarioPage(ZqServerMenuWindow& menu) : _menu(menu) {}

    void Build(Element& page);
    void Refresh();
    /// The page's widgets are gone with the page.
    void Forget();
    /// Puts the chosen scenario on the cursor; a press while something else is held only ends that drag.
    void Pick();
    /// Empties the chosen scenario's bars and saves at once.
    void Clear();
    /// Chooses scenario 0..4, rebuilding the page when it is shown; other numbers are ignored.
    void Show(int32_t i);
    int32_t Shown() const { return _sel; }

    // Read by the tours and the tests.
    std::vector<std::shared_ptr<ZqBrand::Button>> Chips;
    Label* Title = nullptr;
    Label* Head = nullptr;
    CanvasImage* Icon = nullptr;
    Element* Handle = nullptr;
    std::shared_ptr<ZqBrand::Button> ClearButton;

private:
    ZqServerMenuWindow& _menu;
    int32_t _sel = 0;
    SpritePtr _iconShown;
};

}  // namespace zq
