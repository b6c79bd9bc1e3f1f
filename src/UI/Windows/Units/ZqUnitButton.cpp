/*
 * Picks a button's sprite from two flags, whether it is enabled and whether the pointer is over
 * it. Make builds the image and returns the button by value, so Wire is a separate step for when
 * the button has reached its final place. The handlers read the flags at each event, so Enable
 * works without wiring again.
 */
#include "UI/Windows/Units/ZqUnitButton.h"

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

const Color Greyed = ZqUiKit::Hex("#797979");

}  // namespace

ZqUnitButton ZqUnitButton::Make(ZqUiWindow& window, std::string_view id, Element& parent, Vec4 rect,
                                std::string_view label, std::function<void()> click) {
    ZqUi& ui = window.Ui;
    ZqUnitButton button{.N = window.SpriteOf(id),
                        .H = window.SpriteOf(id, "hover"),
                        .D = window.SpriteOf(id, "down"),
                        .X = window.SpriteOf(id, "disabled"),
                        .Click = std::move(click)};
    Element& image = ui.Sprite(parent, button.N, rect.x, rect.y, rect.z, rect.w);
    image.Name = std::string(id);
    image.HitTarget = true;
    CanvasImage& shown = *image.As<CanvasImage>();
    shown.SetEnabled(true);
    // Without a normal sprite, a dark translucent fill keeps the button visible.
    if (!shown.GetSprite()) shown.SetTint({0.2f, 0.22f, 0.25f, 0.8f});
    button.Img = ElementHandle(&image);
    if (!label.empty()) {
        zq::Label& text = ui.Label(image, label, 0, 0, rect.z, rect.w, TextAnchor::MiddleCenter, Color::White);
        text.Owner()->Name = "label";
        button.Label = ElementHandle(text.Owner());
    }
    return button;
}

void ZqUnitButton::Set(ZqUi& ui, const ZqSpriteRef& ref) const {
    ZqUiKit::Set(ui, Img.Get(), ref);
}

void ZqUnitButton::Enable(ZqUi& ui, bool on) {
    On = on;
    if (on) {
        // `In` is kept up to date while disabled, so a button enabled under the pointer shows its
        // hover look at once.
        Set(ui, In && H.Valid() ? H : N);
    } else {
        Set(ui, X.Valid() ? X : N);
    }
    if (Element* label = Label.Get()) label->As<zq::Label>()->SetTint(on ? Color::White : Greyed);
}

void ZqUnitButton::Wire(ZqUi& ui, ZqUnitButton& self) {
    Element* image = self.Img.Get();
    if (!image) return;
    ZqUiMouse& mouse = ZqUiMouse::Of(*image);
    ZqUi* owner = &ui;
    // The handlers keep this address; moving the button afterwards would leave them working on the
    // old object.
    ZqUnitButton* button = &self;
    mouse.Enter = [owner, button](PointerEvent&) {
        button->In = true;
        if (button->On && button->H.Valid()) button->Set(*owner, button->H);
    };
    mouse.Exit = [owner, button](PointerEvent&) {
        button->In = false;
        if (button->On) button->Set(*owner, button->N);
    };
    mouse.Down = [owner, button](PointerEvent&) {
        if (!button->On) return;
        // A missing down sprite leaves the current look, but the sound still plays.
        if (button->D.Valid()) button->Set(*owner, button->D);
        ZqSound::Play(ZqUiKit::ClickSound, 1);
    };
    mouse.Left = [owner, button](PointerEvent&) {
        if (!button->On) return;
        // The look is set before the action runs, so that a Click which disables the button keeps
        // the disabled look.
        button->Set(*owner, button->In && button->H.Valid() ? button->H : button->N);
        if (button->Click) button->Click();
    };
}

}  // namespace zq
