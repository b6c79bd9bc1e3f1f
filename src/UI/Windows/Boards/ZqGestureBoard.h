#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "Game/Gestures/ZqGestures.h"

namespace zq {

class Element;
class ZqTabBoard;
class ZqUi;
struct ZqTips;

/// The gesture icons of the character window's action tab: one open section per group of the gesture table, four
/// icons to a row. A click asks its owner to make the gesture; the board keeps nothing but its icons.
namespace ZqGestureBoard {

constexpr int TextFirstSection = 1123;
constexpr float Icon = 38, Step = 45, Left = 17, Top = 5;
constexpr int PerRow = 4;

/// The body height of a section of `icons` gestures.
constexpr float ActionBodyHeight(int icons) {
    return 10 + Step * static_cast<float>((icons + PerRow - 1) / PerRow);
}

/// Fills `board` with the sections and icons, lays it out; `use` gets a clicked gesture's id.
void Build(ZqUi& ui, ZqTabBoard& board, std::function<void(int32_t id)> use, const ZqTips* tips);
/// One icon "gesture" + id at (x, y) of `parent`, y down.
Element& GestureIcon(ZqUi& ui, Element& parent, const Gesture& gesture, float x, float y,
                     std::function<void(int32_t id)> use, const ZqTips* tips);

}  // namespace ZqGestureBoard
}  // namespace zq
