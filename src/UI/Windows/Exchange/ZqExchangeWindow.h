#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Base/Closers.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Game/Exchange/ZqExchange.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {

class Label;
class ZqSlider;
class ZqUi;

/// The currency exchange at an NPC: the three races' rate history as a line graph, the rate, the tax and the notes,
/// and a money slider whose one end buys as much gold as the race currency pays for and whose other end sells as
/// much gold as the race currency may take. It keeps no money of its own: it reads the player's purse through
/// `Money` and asks `Send` to carry the exchange out. Owned by the exchange topic of the login, built on first show.
class ZqExchangeWindow {
public:
    /// The boxes that the window opens on its parent: they close with the window, and with the scope that holds them.
    Closers Boxes;

    static constexpr float W = 228, H = 571;
    static constexpr float GraphW = 180, GraphH = 45;
    static constexpr ZqSpriteRef Background{12, 0, 0};
    static constexpr int TextTitle = 927, TextHeading = 928, TextLegend = 929, TextTax = 930, TextRate = 931,
                         TextAmount = 932, TextSlider = 933, TextExchange = 934, TextRestore = 935, TextNote1 = 936,
                         TextNote2 = 937, TextRateNote1 = 938, TextRateNote2 = 939, TextRateValue = 942,
                         TextFailed = 408, TextBuyWhat = 409, TextConfirm = 410, TextHistory = 1760, TextCurrent = 1761,
                         TextGold = 9;

    struct Purse {
        int64_t Gold = 0;
        int64_t Currency = 0;
        int32_t Race = 0;
    };

    ZqExchangeWindow(ZqUi& ui, Element& root, ZqExchange& model, std::function<Purse()> money,
                     std::function<void(ZqExchange::Kind, uint32_t)> send);
    ~ZqExchangeWindow();
    ZqExchangeWindow(const ZqExchangeWindow&) = delete;
    ZqExchangeWindow& operator=(const ZqExchangeWindow&) = delete;

    void Show();
    void Close();
    void Restore();
    void Refresh();
    void PressExchange();
    void OnResult(bool ok);
    bool Open() const;
    Element* Root() const { return _w.Get(); }

    int64_t SliderValue() const;
    int64_t SliderMax() const;
    /// Moves the slider as a drag would, so that the plan follows.
    void SetSlider(int64_t value);
    std::pair<int64_t, int64_t> Planned() const { return _planned; }
    bool ConfirmOpen() const { return _confirm && _confirm->Open(); }
    /// Presses OK of the open confirmation; false when none is open.
    bool ConfirmYes();
    int GraphSegments() const { return static_cast<int>(_segments.size()); }
    /// Draws the history graph for the own race `race`: the tours and benches call it directly.
    void DrawGraph(int race);
    Element* ExchangeButton() const { return _btnExchange; }
    Element* RestoreButton() const { return _btnRestore; }
    Element* Slider() const;
    Element* Graph() const { return _graph.Get(); }

    int ConfirmsShown = 0;

private:
    void Build();
    void Moved();
    void CloseConfirm();
    void Segment(float ax, float ay, float bx, float by, Color color);
    Purse Read() const { return _money ? _money() : Purse{}; }

    ZqUi& _ui;
    Element& _root;
    ZqExchange& _model;
    std::function<Purse()> _money;
    std::function<void(ZqExchange::Kind, uint32_t)> _send;
    ElementHandle _w;
    ElementHandle _graph;
    Label* _history = nullptr;
    Label* _current = nullptr;
    Label* _tax = nullptr;
    Label* _rate = nullptr;
    Label* _rateNote = nullptr;
    Label* _currency = nullptr;
    Label* _plannedGold = nullptr;
    Label* _plannedCurrency = nullptr;
    ZqSlider* _slider = nullptr;
    Element* _btnExchange = nullptr;
    Element* _btnRestore = nullptr;
    std::shared_ptr<ZqUiKit::MessageBox> _confirm;
    std::vector<ElementHandle> _segments;
    std::pair<int64_t, int64_t> _planned{0, 0};
    Subscription _changed;
};

}  // namespace zq
