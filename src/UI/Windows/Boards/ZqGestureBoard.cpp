/*
 * Turns the gesture table into clickable icons on a tab board. Build adds one open section per
 * group and places its gestures in a grid, and GestureIcon makes each icon with its click and tip
 * handlers. A click only passes the gesture's id to `use`.
 */
#include "UI/Windows/Boards/ZqGestureBoard.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/Boards/ZqTabBoard.h"

namespace zq::ZqGestureBoard {

void Build(ZqUi& ui, ZqTabBoard& board, std::function<void(int32_t id)> use, const ZqTips* tips) {
    for (int section = 0; section < 2; ++section) {
        // Counted beforehand because Add needs the body height: 6 gestures take 2 rows, so 10 + 2
        // * 45 = 100.
        const auto count =
            std::ranges::count_if(ZqGestures::All, [&](const Gesture& g) { return g.Section == section; });
        ZqTabBoard::Section& made =
            board.Add(TextFirstSection + section, ActionBodyHeight(static_cast<int>(count)), true);
        int j = 0;
        for (const Gesture& gesture : ZqGestures::All) {
            if (gesture.Section != section) continue;
            // `j` counts within the section only. For the sixth gesture it is 5, which is column
            // 1, row 1, at x 62 and y 50. The integer division gives the row.
            GestureIcon(ui, *made.Body, gesture, float(j % PerRow) * Step + Left, float(j / PerRow) * Step + Top, use,
                        tips);
            ++j;
        }
    }
    board.Layout();
}

Element& GestureIcon(ZqUi& ui, Element& parent, const Gesture& gesture, float x, float y,
                     std::function<void(int32_t id)> use, const ZqTips* tips) {
    Element& icon = ZqUi::NewRect("gesture" + std::to_string(gesture.Id), parent, x, y, Icon, Icon);
    CanvasImage& image = icon.Show<CanvasImage>();
    const SpritePtr cell = HudIcons::Cell(ui.Skin, ZqGestures::IconPage, gesture.Id);
    image.SetSprite(cell);
    // Without a sprite the image is off, yet the icon still takes clicks and tips.
    image.SetEnabled(cell != nullptr);
    icon.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(icon);
    const int32_t id = gesture.Id;
    mouse.Left = [use = std::move(use), id](PointerEvent&) {
        if (use) use(id);
    };
    if (!tips) return icon;
    const std::string key = "gesture" + std::to_string(id);
    std::string name = ZqLang::Data(gesture.Name);
    std::ranges::replace(name, '_', ' ');
    Element* self = &icon;
    // Holds the bare `tips` pointer, so the tips must outlive the icon.
    mouse.Enter = [tips, key, name = std::move(name), self](PointerEvent&) {
        if (tips->Show && !(tips->Suppressed && tips->Suppressed())) tips->Show(key, name, *self, nullptr);
    };
    mouse.Exit = [tips, key](PointerEvent&) {
        if (tips->Hide) tips->Hide(key);
    };
    return icon;
}

}  // namespace zq::ZqGestureBoard
