/*
 * Builds the common frame of a window in code: a backdrop, a title bar that drags it, a title
 * label and optional close and help buttons. Window leaves its rect inactive, so a caller can fill
 * it before Show activates it, raises it above its siblings and plays a sound. No state is kept
 * here: whether a window is open is read from the element's own active flag. Text buttons and page
 * boards are passed on to ZqUiKit and ZqPager with this kit's colours and sprite group.
 */
#include "UI/Common/ZqNpcWindowKit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq::ZqNpcWindowKit {
namespace {

constexpr ZqSpriteRef CloseNormal{1, 0, 0}, CloseHover{1, 0, 1}, CloseDown{1, 0, 2};
constexpr ZqSpriteRef HelpNormal{1, 0, 3}, HelpHover{1, 0, 4}, HelpDown{1, 0, 5};
constexpr float CornerW = 24, CornerH = 14;

void Background(ZqUi& ui, Element& window, const WindowArgs& args) {
    if (args.Back.Valid()) {
        Board(ui, window, args.Back, args.W, args.H, Fill);
        return;
    }
    CanvasImage& box = ui.Box(window, 0, 0, args.W, args.H, Fill, Border);
    box.Owner()->Name = "background";
    box.Owner()->HitTarget = true;
}

}  // namespace

Element& Board(ZqUi& ui, Element& parent, const ZqSpriteRef& ref, float w, float h, Color missing) {
    Element& back = ui.Sprite(parent, ref, 0, 0, w, h);
    CanvasImage& image = *back.As<CanvasImage>();
    // The tint is applied only when there is no sprite to draw, so a sprite that was found keeps
    // its own colours.
    if (!image.GetSprite()) image.SetTint(missing);
    image.SetEnabled(true);
    back.Name = "background";
    back.HitTarget = true;
    return back;
}

Element& Window(ZqUi& ui, Element& root, const WindowArgs& args, Label** title) {
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
    // not allow. A window 900 wide on a screen 800 wide gets the range 0 to 0 and starts at x = 0.
    const float x = ZqUi::Round(std::clamp(args.X, 0.0f, std::max(0.0f, ui.SW() - args.W)));
    const float y = ZqUi::Round(std::clamp(args.Y, 0.0f, std::max(0.0f, ui.SH() - args.H)));
    Element& window = ZqUi::NewRect(std::string(args.Name), root, x, y, args.W, args.H);
    Background(ui, window, args);

    // Centres the bar: in a window 317 wide it starts at (317 - 217) / 2 = 50. The title label
    // below takes the same rect, so its text is centred on the bar.
    const float barX = ZqUi::Round((args.W - TitleW) / 2);
    Element& bar = ui.Sprite(window, TitleBar, barX, args.BarY, TitleW, TitleH);
    bar.Name = "title_bar";
    bar.HitTarget = true;
    // The bar is the handle, but the window is what the drag is given to move.
    ZqUiDrag& drag = bar.Attach<ZqUiDrag>(window);
    Element* dragged = &window;
    drag.Focused = [dragged] { dragged->SetAsLastSibling(); };

    Label& label = ui.Label(window, args.TitleText >= 1 ? ZqStep3Data::Text(args.TitleText) : std::string(), barX,
                            args.BarY, TitleW, TitleH, TextAnchor::MiddleCenter, TitleColor, TitlePx);
    label.Owner()->Name = "title";
    if (title) *title = &label;

    if (args.Close) {
        // The offset counts from the right edge: in a window 317 wide the button spans 283 to 307.
        ZqUiKit::Button(ui, window, CloseNormal, CloseHover, CloseDown, args.W - 34, args.BarY + 4, CornerW, CornerH,
                        {}, Color::White, args.Close, PressSound)
            .Name = "close_button";
    }
    if (args.Help) {
        ZqUiKit::Button(ui, window, HelpNormal, HelpHover, HelpDown, 9, args.BarY + 4, CornerW, CornerH, {},
                        Color::White, nullptr, PressSound)
            .Name = "help_button";
    }
    window.SetActive(false);
    return window;
}

Element& Button(ZqUi& ui, Element& parent, float x, float y, std::string_view label, std::function<void()> click,
                float w, float h) {
    return ZqUiKit::Button(ui, parent, {ButtonPack, ButtonGroup, 0}, {ButtonPack, ButtonGroup, 1},
                           {ButtonPack, ButtonGroup, 2}, x, y, w, h, label, ButtonText, std::move(click), PressSound);
}

void Enable(ZqUi& ui, Element* button, bool on, int normal, int disabled) {
    if (!button) return;
    ZqPager::Enable(ui, button, on, ButtonPack, ButtonGroup, normal, disabled);
    // The sprite change does not reach the caption, so its colour is switched separately; a button
    // without a label child just skips this.
    if (Element* text = button->Find("label")) {
        if (Label* label = text->As<Label>()) label->SetTint(on ? ButtonText : GreyText);
    }
}

float TextWidth(ZqUi& ui, Element& parent, std::string_view text) {
    if (text.empty()) return 0;
    // Measures with a temporary label, which is destroyed once its width has been copied out.
    // Rounding up means 37.2 is reported as 38, so text placed after it does not overlap.
    Label& probe = ui.Label(parent, text, 0, 0, 400, 14, TextAnchor::MiddleLeft, std::nullopt, 12);
    const float width = probe.Measure().x;
    probe.Owner()->Destroy();
    return std::ceil(width);
}

std::unique_ptr<Pager> PageBoard(ZqUi& ui, Element& parent, float x, float y, std::function<void(int)> go) {
    return ZqPager::Board(ui, parent, x, y, std::move(go));
}

void Show(Element* window) {
    if (!window) return;
    window->SetActive(true);
    window->SetAsLastSibling();
    ZqSound::Play(ShowSound, 1);
}

void Hide(Element* window) {
    if (!window || !window->ActiveSelf()) return;
    window->SetActive(false);
    ZqSound::Play(HideSound, 1);
}

// Null counts as closed, in line with Show, Hide and Kill, which do nothing for a null pointer.
bool IsOpen(const Element* window) {
    return window && window->ActiveSelf();
}

void Kill(Element* object) {
    // The canvas frees a destroyed element at the end of the frame, so this is safe inside the element's own handler.
    if (object) object->Destroy();
}

}  // namespace zq::ZqNpcWindowKit
