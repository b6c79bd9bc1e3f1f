#pragma once

#include <functional>
#include <memory>

#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqSpriteRef.h"
#include "UI/Windows/Field/ZqOrePicker.h"

namespace zq {

class Label;
class ZqUi;

/// The small mining window: five ores to choose from, the chosen one shown turning, and the button that switches
/// mining mode on and off. A view only; the choice and the button go out through `Requests`. Owned by the mining
/// feature of the login, built on its first show.
class ZqMiningWindow {
public:
    static constexpr float W = 148, H = 69;
    /// Under the status gauges, which stand at the top-left corner 69 units high.
    static constexpr float Left = 0, Top = 71;
    static constexpr int Ores = 5;
    static constexpr float CellX = 9, CellY = 21;
    static constexpr ZqSpriteRef Background{11, 0, 0}, OreStrip{11, 0, 1}, OreSheet{11, 0, 2};
    static constexpr ZqSpriteRef ModeNormal{4, 8, 0}, ModeHover{4, 8, 1}, ModeDown{4, 8, 2};
    static constexpr int TextTitle = 923, TextStop = 924, TextStart = 925;
    /// Seconds per frame of the chosen ore's turn.
    static constexpr double FrameSeconds = 0.2;

    struct Requests {
        Hook<void(int)> OreChosen;
        Hook<void()> ModeToggled;
    };

    ZqMiningWindow(ZqUi& ui, Element& root, Requests requests);
    ~ZqMiningWindow();
    ZqMiningWindow(const ZqMiningWindow&) = delete;
    ZqMiningWindow& operator=(const ZqMiningWindow&) = delete;

    /// Builds the window on the first show; shows it in front or hides it when its state differs.
    void ShowMining(bool on);
    bool MiningVisible() const;
    /// The button's label: stop while mining mode is on, start while it is off.
    void SetMode(bool mining);
    void SelectOre(int i);
    int OreSelected() const { return _picker ? _picker->Shown() : _ore; }
    /// Each frame: the chosen ore's turning frame, by real time in seconds.
    void Tick(double realSeconds);

    Element* Root() const { return _w.Get(); }
    Element* OreCell(int i) const { return _picker ? _picker->Cell(i) : nullptr; }
    Element* ModeButton() const { return _modeBtn; }
    std::string ModeText() const;
    /// The frame of the chosen cell's turn; -1 before the first.
    int LastFrame() const { return _picker ? _picker->LastFrame() : -1; }

private:
    void Build();

    ZqUi& _ui;
    Element& _root;
    Requests _ask;
    ElementHandle _w;
    std::unique_ptr<ZqOrePicker> _picker;
    Element* _modeBtn = nullptr;
    Label* _modeLabel = nullptr;
    int _ore = 0;
    bool _mode = false;
};

}  // namespace zq
