#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "Engine/Canvas/Label.h"
#include "UI/Kit/ZqBrandWidgets.h"

namespace zq {

// What the server menu's pages do to their labels and buttons on every refresh.

/// Sets a label's text and, when given, its colour; nothing for no label.
inline void Paint(Label* label, std::string_view text, std::optional<Color> colour = std::nullopt) {
    if (!label) return;
    label->SetText(text);
    if (!colour) return;
    TextStyle style = label->Style();
    style.Tint = *colour;
    label->SetStyle(style);
}

inline void Tint(Label* label, Color colour) {
    if (!label) return;
    TextStyle style = label->Style();
    style.Tint = colour;
    label->SetStyle(style);
}

/// Makes a one-line label shrink, and at last cut its text, to stay inside its width.
inline Label* FitLine(Label& label) {
    TextStyle style = label.Style();
    style.BestFit = true;
    style.MinSize = 9;
    style.TruncateWidth = true;
    label.SetStyle(style);
    return &label;
}

/// Shows or hides a button, enables it or not, and repaints it; nothing for no button.
inline void Repaint(const std::shared_ptr<ZqBrand::Button>& button, bool shown, bool enabled) {
    if (!button) return;
    button->SetVisible(shown);
    button->Enabled = enabled;
    button->Paint();
}

}  // namespace zq
