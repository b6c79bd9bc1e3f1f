#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqSpriteRef.h"
#include "UI/Windows/Field/ZqFieldFrame.h"
#include "UI/Windows/Field/ZqOrePicker.h"

namespace zq {

class InputField;
class Label;
class ZqMachine;
class ZqUi;

/// The auto-mining machine's window: a control tab with the charged time against a full day, the gold to charge,
/// the ore and the switch, and an inventory tab with two pages of 40 cells of mined ore. A view over the machine
/// model, refreshed every frame while it stands; what it is asked to do goes out through `Requests`. Owned by the
/// machine feature of the login, built on its first opening.
class ZqMachineWindow {
public:
    static constexpr float W = 320, H = 470, TabX = 15, TabY = 70, TabW = 290, TabH = 380;
    static constexpr float GaugeX = 18, GaugeY = 44, GaugeW = 254, GaugeH = 11;
    static constexpr ZqSpriteRef Background{11, 1, 0}, ControlBack{11, 1, 1}, Gauge{11, 1, 2}, PendingBar{11, 1, 3},
        InventoryBack{11, 1, 4}, OreSheet{11, 0, 2}, TitleBar{1, 4, 1}, TabSprite{1, 9, 4}, TabDown{1, 9, 5};
    static constexpr int TextTitle = 2545, TextControlTab = 2609, TextInventoryTab = 1147, TextCaption = 2603,
                         TextGoldCaption = 2604, TextTimeCaption = 2605, TextGold = 9, TextCharge = 2608, TextOre = 923,
                         TextStart = 2606, TextStop = 2607, TextNoCharge = 2610, TextLeft = 2611, TextSeconds = 2612,
                         TextHoursMinutes = 2613, TextMinutes = 2045, TextWaiting = 103;
    static constexpr size_t GoldDigits = 7;

    struct Requests {
        Hook<void()> Close;
        Hook<void()> Start;
        Hook<void()> Stop;
        Hook<void(int)> OreChosen;
        /// The gold typed in; true when the charge went out, which empties the input.
        Hook<bool(int64_t)> Charge;
        /// A slot of the two pages, 0 to 79.
        Hook<void(int)> GetOut;
    };

    ZqMachineWindow(ZqUi& ui, Element& root, const ZqMachine& model, Requests requests);
    ~ZqMachineWindow();
    ZqMachineWindow(const ZqMachineWindow&) = delete;
    ZqMachineWindow& operator=(const ZqMachineWindow&) = delete;

    /// A time left as the window words it: seconds, minutes, or hours and minutes.
    static std::string FormatTime(uint32_t seconds);

    /// Opens the window at the left edge on the control tab; the page stays as it was.
    void Open();
    void Hide();
    bool Visible() const;
    /// 0 the control tab, 1 the inventory tab.
    void Tab(int t);
    void Page(int page);
    /// Each frame while visible.
    void Refresh(double realSeconds);

    Element* Root() const { return _w.Get(); }
    Element* CloseButton() const { return _w ? _w->Find("close_button") : nullptr; }
    Element* TabButton(int t) const { return t == 0 ? _tabBtn[0] : t == 1 ? _tabBtn[1] : nullptr; }
    Element* PageButton(int p) const { return p == 0 ? _pageBtn[0] : p == 1 ? _pageBtn[1] : nullptr; }
    Element* ChargeButton() const { return _charge; }
    Element* StartButton() const { return _start; }
    Element* StopButton() const { return _stop; }
    Element* GoldInput() const;
    Element* OreCell(int i) const { return _picker ? _picker->Cell(i) : nullptr; }
    Element* Cell(int j) const { return _grid ? _grid->Cell(j) : nullptr; }
    int64_t CountShown(int j) const { return _grid ? _grid->CountShown(j) : 0; }
    int TabShown() const { return _tab; }
    int PageShown() const { return _page; }
    int OreShown() const { return _picker ? _picker->Shown() : 0; }
    std::string TimeText() const;
    std::string PendingText() const;
    /// Types into the gold input as a player would have, for the tours.
    void SetGold(const std::string& text);

    /// The bars as the last refresh drew them, from the tab's left edge.
    float GaugeWidth = 0, PendingX = GaugeX, PendingWidth = 0;

private:
    void Build();
    void BuildControl(Element& tab);
    void BuildInventory(Element& tab);
    int64_t GoldTyped() const;

    ZqUi& _ui;
    Element& _root;
    const ZqMachine& _m;
    Requests _ask;
    ElementHandle _w;
    Element* _control = nullptr;
    Element* _inventory = nullptr;
    Element* _tabBtn[2] = {};
    Element* _pageBtn[2] = {};
    Element* _gauge = nullptr;
    Element* _pending = nullptr;
    Label* _time = nullptr;
    Label* _pendingTime = nullptr;
    InputField* _gold = nullptr;
    Element* _charge = nullptr;
    Element* _start = nullptr;
    Element* _stop = nullptr;
    std::unique_ptr<ZqOrePicker> _picker;
    std::unique_ptr<ZqFieldFrame::Grid> _grid;
    int _tab = 0;
    int _page = 0;
};

}  // namespace zq
