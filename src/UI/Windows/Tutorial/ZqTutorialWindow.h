#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "Engine/Core/Color.h"

namespace zq {

class Element;
class ZqUi;
class ZqUiWindow;

/// One step of a guided explanation: a title, a text, Next and an optional Skip, on the NPC dialog's layout drawn
/// half as large again, centred a little above the middle of the screen. Its owner keeps the window and shows it for
/// every step; the buttons only run the step's actions.
namespace ZqTutorialWindow {

inline constexpr float Scale = 1.5f;
inline constexpr float Width = 232;
inline constexpr Color TitleColor = Color::FromBytes(199, 189, 182, 255);
inline constexpr Color NextColor{0.96f, 0.84f, 0.52f, 1};

/// Shows `text` on the label "menu_label_" k of a window of the NPC dialog's layout, made on first use, exactly over
/// copy k of its "menu_button" and in front of it.
void LabelOverButton(ZqUiWindow& w, int k, std::string_view text, Color colour);
/// Hides that label when it exists.
void HideButtonLabel(ZqUiWindow& w, int k);

/// The hidden panel under `parent`.
std::unique_ptr<ZqUiWindow> Create(ZqUi& ui, Element& parent);
/// Fills, sizes, places and shows the panel on a screen of sw x sh units; no skip label, no Skip button.
void Show(ZqUiWindow& w, float sw, float sh, std::string_view title, std::string_view text, std::string_view nextLabel,
          std::function<void()> next, std::string_view skipLabel, std::function<void()> skip);

}  // namespace ZqTutorialWindow

}  // namespace zq
