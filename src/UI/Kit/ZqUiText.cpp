#include "UI/Kit/ZqUiText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Base/Text.h"
#include "UI/Kit/ZqLangUi.h"

namespace zq::ZqUiText {

float Width(const zq::Label& label) {
    return std::max(1.0f, std::ceil(label.Measure().x));
}

float RightEdge(const Element& rect) {
    return rect.Layout().Position.x + rect.Layout().SizeDelta.x;
}

void Fit(zq::Label& label, float width, float leastPx, float px) {
    label.SetSize(px);
    while (px > leastPx && Width(label) > width) {
        px -= 1;
        label.SetSize(px);
    }
    // The language's shrinker of the label starts from the size chosen here: from its own base it would set the
    // label back to the full size when the text is next laid out, and an English text would outgrow its room.
    if (ZqTextFit* shrinker = label.Owner() ? label.Owner()->Get<ZqTextFit>() : nullptr) shrinker->BaseSize = px;
    if (Width(label) <= width) return;
    const std::string whole = label.Text();
    for (size_t units = Utf16Length(whole); units > 1 && Width(label) > width; --units)
        label.SetText(std::string(TrimEnd(CutUtf16(whole, units - 1))) + std::string(Ellipsis));
}

void Place(zq::Label& label, float x, float y, float h, bool right) {
    Element& rect = *label.Owner();
    const float w = Width(label);
    label.SetAlignment(TextAnchor::UpperLeft);
    rect.SetSize({w, h});
    ZqUi::Place(rect, ZqUi::Round(right ? x - w : x), y);
}

void CentreBetween(zq::Label& label, float from, float to, float y, float h, float shift) {
    Element& rect = *label.Owner();
    const float w = Width(label);
    label.SetAlignment(TextAnchor::UpperLeft);
    rect.SetSize({w, h});
    ZqUi::Place(rect, ZqUi::Round(from + (to - from - w) / 2 + shift), y);
}

}  // namespace zq::ZqUiText
