#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Common/ZqPager.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Label;
class MakeModel;
class Step3Model;
class ZqHud;

/// The crafting window of a making tool: the recipe tabs of the tool's kind, a page of 20 recipes, the five
/// material lines of the chosen one and the produce button; and the bare Leon window beside it. A view over the
/// crafting model that it reaches through a provider: every frame `Update` shows, hides and redraws both windows
/// from the model's flags. Clicks go to the model or out through the three signals. Owned by the crafting topic of
/// the login, built once.
class ZqMakeWindow {
public:
    static constexpr int Pack = 14;
    static constexpr float W = 228, H = 395;
    static constexpr float LeonW = 800, LeonH = 600;
    static constexpr int Tabs = 9, Slots = 20;
    static constexpr ZqSpriteRef Back{14, 0, 0}, LeonBack{15, 1, 0}, LeonBar{1, 4, 11}, Picked{6, 0, 11};

    struct Providers {
        Hook<MakeModel*()> Model;
        Hook<const Step3Model*()> Character;
        Hook<ZqHud*()> Hud;
    };

    ZqMakeWindow(ZqUi& ui, Element& root, Providers providers);
    ~ZqMakeWindow();
    ZqMakeWindow(const ZqMakeWindow&) = delete;
    ZqMakeWindow& operator=(const ZqMakeWindow&) = delete;

    void Update();
    bool Visible() const { return _window->Visible(); }
    bool LeonVisible() const { return _leon->Visible(); }
    Element& Root() const { return _window->Root; }
    Element& LeonRoot() const { return _leon->Root; }
    MakeModel* M() const { return _providers.Model ? _providers.Model() : nullptr; }

    Signal<> MakePressed, Closed, LeonClosed;

    /// The text of material line 0..4, none outside.
    std::optional<std::string> LineText(int i) const;
    /// The tooltip of recipe slot k: the product as it will come out of the making, empty without a product.
    std::string RecipeTip(int k) const;
    std::optional<Color> LineColor(int i) const;
    bool ProduceEnabled() const { return _produceState; }
    std::string TitleText() const;
    /// The icon of slot k while it shows one.
    SpritePtr SlotIcon(int k) const;
    Element* SlotRect(int k) const { return k >= 0 && k < Slots ? _slots[k] : nullptr; }
    Element* TabRect(int k) const { return k >= 0 && k < Tabs ? _tabs[k] : nullptr; }
    Element* ProduceButton() const { return _produce; }
    ZqPager* Pager() const { return _pager.get(); }

private:
    void Build();
    void BuildLeon();
    void Draw(MakeModel& model);
    void ShowTip(int k);
    void HideTip(int k);

    ZqUi& _ui;
    Element& _root;
    Providers _providers;
    std::unique_ptr<ZqUiWindow> _window;
    std::unique_ptr<ZqUiWindow> _leon;
    Label* _title = nullptr;
    Element* _strip = nullptr;
    std::array<Element*, Tabs> _tabs{};
    std::array<Element*, Slots> _slots{};
    std::array<std::unique_ptr<ZqIconCell>, Slots> _cells;
    Element* _marker = nullptr;
    std::array<Label*, 5> _lines{};
    std::unique_ptr<ZqPager> _pager;
    Element* _produce = nullptr;
    int _shownKind = -1;
    bool _produceState = false;
    bool _produceStateSet = false;
};

}  // namespace zq
