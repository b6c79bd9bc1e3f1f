/*
 * Builds one hidden dialog panel and refills it for each step of an explanation. Create lays out
 * the frame, the dark text area and its label and must come first; Show then sets texts, actions,
 * size and place in one pass and raises the panel above its siblings. The button captions are
 * separate labels, laid over the buttons and found again by name.
 */
#include "UI/Windows/Tutorial/ZqTutorialWindow.h"

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Element.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq::ZqTutorialWindow {
namespace {

constexpr Color PanelFill = Color::FromBytes(34, 38, 40, 232);
constexpr Color Outline = Color::FromBytes(106, 110, 114, 255);
constexpr Color GreetingFill = Color::FromBytes(18, 18, 18, 160);

/// Shrinks the text between the sizes until it fits its rect.
void Shrink(zq::Label& label, float least, float most, bool wrap, TextAnchor alignment) {
    // The style is copied, changed and set back, so the fields not named here keep their values.
    TextStyle style = label.Style();
    style.Wrap = wrap;
    style.TruncateHeight = true;
    style.BestFit = true;
    style.MinSize = least;
    style.Size = most;
    style.Alignment = alignment;
    label.SetStyle(style);
}

}  // namespace

void LabelOverButton(ZqUiWindow& w, int k, std::string_view text, Color colour) {
    // The name is the sole link between a button copy and its caption, so HideButtonLabel has to
    // build the same string.
    const std::string name = "menu_label_" + std::to_string(k);
    Element* rect = w.Root.Find(name);
    if (!rect) {
        // The size of 10 by 10 is a placeholder; the button's own rect replaces it below, on the
        // first call as on later ones.
        rect = w.Ui.Label(w.Root, "", 0, 0, 10, 10, TextAnchor::MiddleCenter, std::nullopt, 12).Owner();
        rect->Name = name;
    }
    zq::Label& label = *rect->As<zq::Label>();
    label.SetText(text);
    label.SetTint(colour);
    const Vec4 at = w.RectOf("menu_button", k);
    ZqUi::Place(*rect, at.x, at.y);
    rect->SetSize({at.z, at.w});
    // Brings back a caption that an earlier step without a Skip button had hidden.
    rect->SetActive(true);
    rect->SetAsLastSibling();
}

void HideButtonLabel(ZqUiWindow& w, int k) {
    if (Element* label = w.Root.Find("menu_label_" + std::to_string(k))) label->SetActive(false);
}

std::unique_ptr<ZqUiWindow> Create(ZqUi& ui, Element& parent) {
    auto w = std::make_unique<ZqUiWindow>(ui, "CGUINpcSelectWindow", parent, Vec2(Width, 247), true);
    CanvasImage& back = w->Root.Show<CanvasImage>(nullptr, PanelFill);
    back.SetEffects({{GraphicEffect::Outline, Outline, {1, 1}}});
    w->Root.HitTarget = true;
    w->Sprite("title_bar").Owner()->SetAsLastSibling();
    Element& greeting = w->Rect("greeting");
    greeting.Show<CanvasImage>(nullptr, GreetingFill);
    greeting.HitTarget = false;
    // The text sits inside the dark area, made at its size now, since a hidden window is not laid out.
    const Vec4 area = w->RectOf("greeting");
    // Leaves a margin of 6 at the sides and 4 above and below: an area of 200 by 100 gives a label
    // of 188 by 92.
    Element& text = ZqUi::NewRect("label", greeting, 6, 4, area.z - 12, area.w - 8);
    ui.Style(text.Show<zq::Label>(), 12, TextAnchor::UpperLeft);
    w->SetVisible(false);
    return w;
}

void Show(ZqUiWindow& w, float sw, float sh, std::string_view title, std::string_view text, std::string_view nextLabel,
          std::function<void()> next, std::string_view skipLabel, std::function<void()> skip) {
    // The label decides whether the second button shows, not whether `skip` holds an action.
    const bool skips = !skipLabel.empty();
    // The panel is filled at scale 1 and enlarged again once everything is in place.
    w.Root.SetScale({1, 1});
    w.SetSize({Width, skips ? 247.0f : 216.0f});
    const Vec4 bar = w.RectOf("title_bar");
    Element& titleRect = w.Rect("npc_name");
    titleRect.SetAsLastSibling();
    ZqUi::Place(titleRect, 47, bar.y);
    titleRect.SetSize({138, bar.w});
    zq::Label& heading = w.Text("npc_name", title, 0, TitleColor);
    Shrink(heading, 8, 12, true, TextAnchor::MiddleCenter);
    Shrink(w.Text("greeting", text), 9, 12, true, TextAnchor::UpperLeft);

    // Closing counts as skipping where a skip action exists and as Next otherwise; with neither,
    // the button does nothing.
    auto closeAction = skip ? skip : next;
    w.Button("close_button", [closeAction] {
        if (closeAction) closeAction();
    });
    w.Rect("close_button").SetAsLastSibling();
    for (int k = 0; k < 2; ++k) {
        const bool shown = k == 0 || skips;
        w.Show("menu_button", shown, k);
        if (!shown) {
            HideButtonLabel(w, k);
            continue;
        }
        std::function<void()> action = k == 0 ? next : skip;
        w.Button(
            "menu_button",
            [action] {
                if (action) action();
            },
            k);
        LabelOverButton(w, k, k == 0 ? nextLabel : skipLabel, k == 0 ? NextColor : TitleColor);
    }
    w.Root.SetScale({Scale, Scale});
    const Vec2 size = w.Size();
    // The scaled size is what gets centred. On 1024 x 768 the tall panel covers 348 x 370.5, so x
    // is 338 and y is 397.5 * 0.42, about 167, where the exact middle would be near 199.
    w.SetPos({ZqUi::Round((sw - Scale * size.x) / 2), ZqUi::Round((sh - Scale * size.y) * 0.42f)});
    w.SetVisible(true);
    w.Root.SetAsLastSibling();
}

}  // namespace zq::ZqTutorialWindow
