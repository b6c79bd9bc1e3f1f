#pragma once

#include <array>
#include <functional>

#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class ZqUi;

/// The row of five ore cells that the field windows share: the chosen cell turns through the frames of an ore sheet
/// by real time, the others stay clear. A click goes out through `Picked`; what the row shows as chosen is the
/// owner's to set, since some windows wait for the server before they show a choice. Owned by its window.
class ZqOrePicker {
public:
    static constexpr int Ores = 5;
    static constexpr float CellW = 22, CellH = 19, CellStep = 26;

    struct Args {
        ZqSpriteRef Sheet;
        /// Seconds per frame of the chosen ore's turn.
        double FrameSeconds = 0.2;
        /// Acts on the press rather than on the release.
        bool OnPress = false;
        std::function<void(int)> Picked;
    };

    /// Five cells under `parent` from (x, y) to the right.
    ZqOrePicker(ZqUi& ui, Element& parent, float x, float y, Args args);

    /// Shows cell `i` (kept within 0 to 4) as chosen, from its first frame.
    void Show(int i);
    int Shown() const { return _ore; }
    /// Each frame while the window stands.
    void Tick(double realSeconds);

    Element* Cell(int i) const { return i >= 0 && i < Ores ? _cells[i] : nullptr; }
    /// The frame of the chosen cell's turn; -1 before the first.
    int LastFrame() const { return _lastFrame; }

private:
    void ShowFrame(int frame);

    ZqUi& _ui;
    Args _args;
    std::array<Element*, Ores> _cells{};
    int _ore = 0;
    int _lastFrame = -1;
    bool _sheetFits = false;
};

}  // namespace zq
