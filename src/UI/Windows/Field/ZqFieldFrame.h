#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Sprite.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class CanvasImage;
class Label;
class ZqUi;

/// What the miner and machine windows share: their frame (board, a title bar that drags the window, the title and
/// an optional close button) and the grid of 40 item cells, five by eight, that a storage shows.
namespace ZqFieldFrame {

struct Args {
    std::string_view Name;
    ZqSpriteRef Back;
    float W = 0, H = 0;
    ZqSpriteRef Bar;
    /// The title bar's rect.
    float BarX = 5, BarY = 6, BarW = 217, BarH = 22;
    int TitleText = 0;
    /// Unset: no close button.
    std::function<void()> Close;
    float CloseX = 0, CloseY = 10;
};

/// The window's rect under `root`, hidden, at (0, 0); its owner places it.
Element& Make(ZqUi& ui, Element& root, const Args& args);
/// Puts the window at the left edge, centred from top to bottom, or centred both ways.
void PlaceLeft(ZqUi& ui, Element& window, float h);
void PlaceCentre(ZqUi& ui, Element& window, float w, float h);

/// Forty cells of 32 x 32 from (x, y), 38 units apart across and 37 down, each an icon with its count in the lower
/// right; a left click reports the cell's number. A cell is written only when what it shows changes.
class Grid {
public:
    static constexpr int Cells = 40, Columns = 5;
    static constexpr float Size = 32, StepX = 38, StepY = 37;

    Grid(ZqUi& ui, Element& parent, float x, float y, std::function<void(int)> clicked);

    /// Shows an icon with its count; a count below 1 leaves the cell empty.
    void Set(int cell, const SpritePtr& icon, int64_t count);
    Element* Cell(int i) const { return i >= 0 && i < Cells ? _cells[i] : nullptr; }
    int64_t CountShown(int i) const { return i >= 0 && i < Cells ? _shown[i] : 0; }

private:
    std::array<Element*, Cells> _cells{};
    std::array<CanvasImage*, Cells> _icons{};
    std::array<Label*, Cells> _counts{};
    std::array<int64_t, Cells> _shown{};
    std::array<SpritePtr, Cells> _iconShown{};
};

}  // namespace ZqFieldFrame
}  // namespace zq
