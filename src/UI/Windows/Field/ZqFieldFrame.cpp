/*
 * Builds the common frame and item grid for windows that then add their own contents. Make creates
 * a hidden window with board, title bar and optional close button, and its caller places and shows
 * it. Grid creates its cells once, and Set then compares each new icon and count with what it last
 * wrote, so it can be called on every refresh at little cost.
 */
#include "UI/Windows/Field/ZqFieldFrame.h"

#include <algorithm>
#include <string>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq::ZqFieldFrame {
namespace {

namespace Kit = ZqNpcWindowKit;

constexpr ZqSpriteRef CloseNormal{1, 0, 0}, CloseHover{1, 0, 1}, CloseDown{1, 0, 2};
constexpr float CloseW = 24, CloseH = 14, CountY = 20, CountH = 12, CountPx = 10;
// Almost fully transparent: it gives a cell an image to take the pointer without showing a visible
// square.
constexpr Color Catch = {0, 0, 0, 0.01f};

}  // namespace

Element& Make(ZqUi& ui, Element& root, const Args& args) {
    Element& window = ZqUi::NewRect(std::string(args.Name), root, 0, 0, args.W, args.H);
    Kit::Board(ui, window, args.Back, args.W, args.H, Kit::Fill);
    Element& bar = ui.Sprite(window, args.Bar, args.BarX, args.BarY, args.BarW, args.BarH);
    bar.Name = "title_bar";
    bar.HitTarget = true;
    ZqUiDrag& drag = bar.Attach<ZqUiDrag>(window);
    Element* dragged = &window;
    // Taking hold of the title bar moves the window behind its siblings in order, which brings it
    // to the front.
    drag.Focused = [dragged] { dragged->SetAsLastSibling(); };
    // A title number of 0 or less still makes the label, only empty, so the element named "title"
    // exists either way.
    ui.Label(window, args.TitleText > 0 ? ZqStep3Data::Text(args.TitleText) : std::string(), args.BarX, args.BarY,
             args.BarW, args.BarH, TextAnchor::MiddleCenter, Kit::TitleColor, Kit::TitlePx)
        .Owner()
        ->Name = "title";
    if (args.Close) {
        ZqUiKit::Button(ui, window, CloseNormal, CloseHover, CloseDown, args.CloseX, args.CloseY, CloseW, CloseH, {},
                        Color::White, args.Close, Kit::PressSound)
            .Name = "close_button";
    }
    window.SetActive(false);
    return window;
}

void PlaceLeft(ZqUi& ui, Element& window, float h) {
    // A window taller than the screen is put at the top, not above it: with a screen of 600 and h
    // = 800 the result is 0 instead of -100, and the title bar stays within reach.
    ZqUi::Place(window, 0, std::max(0.0f, ZqUi::Round((ui.SH() - h) / 2)));
}

void PlaceCentre(ZqUi& ui, Element& window, float w, float h) {
    ZqUi::Place(window, std::max(0.0f, ZqUi::Round((ui.SW() - w) / 2)), std::max(0.0f, ZqUi::Round((ui.SH() - h) / 2)));
}

// Cells run left to right, then down: cell 7 is column 2, row 1, at (x + 76, y + 37).
Grid::Grid(ZqUi& ui, Element& parent, float x, float y, std::function<void(int)> clicked) {
    for (int i = 0; i < Cells; ++i) {
        Element& cell = ZqUi::NewRect("cell", parent, x + StepX * static_cast<float>(i % Columns),
                                      y + StepY * static_cast<float>(i / Columns), Size, Size);
        cell.Show<CanvasImage>(nullptr, Catch);
        cell.HitTarget = true;
        Element& icon = ui.Sprite(cell, ZqSpriteRef::Invalid(), 0, 0, Size, Size);
        icon.Name = "icon";
        _icons[i] = icon.As<CanvasImage>();
        if (_icons[i]) {
            _icons[i]->SetEnabled(true);
            // Transparent until Set gives the cell an icon, which matches the null icon and zero
            // count that the arrays start with.
            _icons[i]->SetTint({1, 1, 1, 0});
        }
        _counts[i] = &ui.Label(cell, "", 0, CountY, Size, CountH, TextAnchor::LowerRight, Color::White, CountPx);
        ZqUiMouse& mouse = ZqUiMouse::Of(cell);
        // Each cell keeps its own copy of the callback and doesn't refer to the Grid, so the
        // closure does not depend on the Grid's address.
        mouse.Left = [clicked, i](PointerEvent&) {
            if (clicked) clicked(i);
        };
        _cells[i] = &cell;
    }
}

// Icon and count are compared separately: going from 5 to 4 of the same item rewrites only the
// label, while a count of 0 clears both. A null icon with a positive count shows the number alone.
// A cell number out of range is ignored.
void Grid::Set(int cell, const SpritePtr& icon, int64_t count) {
    if (cell < 0 || cell >= Cells) return;
    const SpritePtr shownIcon = count >= 1 ? icon : nullptr;
    const int64_t shownCount = count >= 1 ? count : 0;
    if (_iconShown[cell] != shownIcon) {
        if (CanvasImage* image = _icons[cell]) {
            image->SetSprite(shownIcon);
            image->SetTint({1, 1, 1, shownIcon ? 1.0f : 0.0f});
        }
        _iconShown[cell] = shownIcon;
    }
    if (_shown[cell] != shownCount) {
        _counts[cell]->SetText(shownCount >= 1 ? std::to_string(shownCount) : std::string());
        _shown[cell] = shownCount;
    }
}

}  // namespace zq::ZqFieldFrame
