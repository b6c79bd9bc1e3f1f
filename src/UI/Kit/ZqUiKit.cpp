/*
 * Makes buttons and input fields out of ZqUi's sprites and labels, and keeps a button's state in
 * the button itself. Enabled reads that state from the picture's alpha and the Off flag of its
 * ZqUiMouse, which SetEnabled, ShowWhole and SetLit write. The pointer handlers that Button
 * installs ask Enabled before they change the picture, play the sound or run the click.
 */
#include "UI/Kit/ZqUiKit.h"

#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq::ZqUiKit {

std::string T(int32_t id) {
    return ZqStep3Data::Text(id);
}

Color Hex(std::optional<std::string_view> text, float a) {
    if (!text) return Color::White.WithAlpha(a);
    const std::string html = text->starts_with('#') ? std::string(*text) : "#" + std::string(*text);
    const size_t digits = html.size() - 1;
    // Length and digits are checked before parsing, so "12345" gives white. The cast matters
    // because isxdigit is undefined for negative char values.
    const bool hex =
        std::ranges::all_of(std::string_view(html).substr(1), [](char c) { return std::isxdigit(uint8_t(c)) != 0; });
    const std::optional<Color> parsed =
        hex && (digits == 3 || digits == 4 || digits == 6 || digits == 8) ? Color::Parse(html) : std::nullopt;
    if (!parsed) return Color::White.WithAlpha(a);
    // The text's own alpha is kept and scaled: "#FF000080" with a = 0.5 ends near 0.25.
    return parsed->WithAlpha(parsed->A * a);
}

void SetEnabled(Element* button, bool on) {
    CanvasImage* image = button ? button->As<CanvasImage>() : nullptr;
    if (!image) return;
    // 0.5 lies below the 0.6 limit in Enabled, so an element without a ZqUiMouse is switched off
    // by its alpha alone.
    const float alpha = on ? 1.0f : 0.5f;
    image->SetTint(image->Tint().WithAlpha(alpha));
    // The words fade with the picture: bright words on a faded button read as a button that can be pressed.
    if (Element* words = button->Find("label")) words->SetAlpha(alpha);
    if (ZqUiMouse* mouse = button->Get<ZqUiMouse>()) mouse->Off = !on;
}

// Off is left untouched, which is what keeps a button off here. An element without a ZqUiMouse has
// only its alpha, so this makes it count as on.
void ShowWhole(Element* button) {
    CanvasImage* image = button ? button->As<CanvasImage>() : nullptr;
    if (!image) return;
    image->SetTint(image->Tint().WithAlpha(1));
    if (Element* words = button->Find("label")) words->SetAlpha(1);
}

void SetLit(Element* button, bool on) {
    CanvasImage* image = button ? button->As<CanvasImage>() : nullptr;
    if (!image) return;
    // A dimmed alpha would read as switched off to the kit's buttons, which then take no click.
    const float shade = on ? 1.0f : 0.55f;
    image->SetTint({shade, shade, shade, 1});
    // Clears what SetEnabled may have set, so the button takes clicks even when drawn dark.
    if (ZqUiMouse* mouse = button->Get<ZqUiMouse>()) mouse->Off = false;
}

bool Enabled(const Element* image) {
    const CanvasImage* shown = image ? image->As<CanvasImage>() : nullptr;
    if (!shown || shown->Tint().A <= 0.6f) return false;
    const ZqUiMouse* mouse = image->Get<ZqUiMouse>();
    return !mouse || !mouse->Off;
}

// When the skin lacks the sprite the old picture stays. Enabling the image matters for one that
// Sprite left disabled.
void Set(ZqUi& ui, Element* image, const ZqSpriteRef& ref) {
    CanvasImage* shown = image ? image->As<CanvasImage>() : nullptr;
    if (!shown || !ref.Valid()) return;
    if (SpritePtr sprite = ui.Skin.Get(ref)) {
        shown->SetSprite(std::move(sprite));
        shown->SetEnabled(true);
    }
}

void ShowSprite(ZqUi& ui, Element* image, const ZqSpriteRef& ref, bool on, float alpha) {
    if (!image) return;
    const SpritePtr sprite = on ? ui.Skin.Get(ref) : nullptr;
    // The element must carry a CanvasImage here; Set, by contrast, passes over one that has none.
    CanvasImage& shown = *image->As<CanvasImage>();
    if (sprite) {
        shown.SetSprite(sprite);
        shown.SetTint({1, 1, 1, alpha});
        shown.SetEnabled(true);
    }
    image->SetActive(sprite != nullptr);
}

Element& Button(ZqUi& ui, Element& parent, ZqSpriteRef n, ZqSpriteRef h, ZqSpriteRef d, float x, float y, float w,
                float hgt, std::string_view label, Color textColor, std::function<void()> click, int sound,
                std::optional<Vec2> textAt) {
    Element& button = ui.Sprite(parent, n, x, y, w, hgt);
    CanvasImage& image = *button.As<CanvasImage>();
    // Sprite disables an image without a sprite; here it is shown as a dark plate instead, whose
    // alpha of 0.8 still counts as on in Enabled.
    image.SetEnabled(true);
    if (!image.GetSprite()) image.SetTint({0.2f, 0.22f, 0.25f, 0.8f});
    button.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(button);
    // Enter, Exit and Left share this flag. It is kept up to date while the button is off too, so
    // the picture after a release fits where the pointer is.
    auto inside = std::make_shared<bool>(false);
    ZqUi* owner = &ui;
    Element* self = &button;
    mouse.Enter = [owner, self, inside, h](PointerEvent&) {
        *inside = true;
        if (h.Valid() && Enabled(self)) Set(*owner, self, h);
    };
    mouse.Exit = [owner, self, inside, n](PointerEvent&) {
        *inside = false;
        if (Enabled(self)) Set(*owner, self, n);
    };
    mouse.Down = [owner, self, d, sound](PointerEvent&) {
        if (!Enabled(self)) return;
        if (d.Valid()) Set(*owner, self, d);
        if (sound > 0) ZqSound::Play(sound, 1);
    };
    mouse.Left = [owner, self, inside, n, h, click = std::move(click)](PointerEvent&) {
        if (!Enabled(self)) return;
        // The picture is restored before the click runs, because the click may close the window
        // and destroy the button that self points to.
        Set(*owner, self, *inside && h.Valid() ? h : n);
        if (click) click();
    };
    if (!label.empty()) {
        if (textAt) {
            const FontPtr font = ui.Font();
            const float line = font ? font->LineHeight(int(ZqUi::FontPx)) : ZqUi::FontPx;
            ui.Label(button, label, textAt->x, textAt->y, w, line, TextAnchor::UpperLeft, textColor, ZqUi::FontPx)
                .Owner()
                ->Name = "label";
        } else {
            // SetEnabled and ShowWhole find the words by this name; under another one they would
            // not fade with the picture.
            ui.Label(button, label, 0, 0, w, hgt, TextAnchor::MiddleCenter, textColor, ZqUi::FontPx).Owner()->Name =
                "label";
        }
    }
    return button;
}

InputField& Edit(ZqUi& ui, Element& parent, float x, float y, float w, float h, size_t max, bool password, bool boxed,
                 std::optional<Color> color) {
    Element& rect = ZqUi::NewRect("Edit", parent, x, y, w, h);
    CanvasImage& back = rect.Show<CanvasImage>(nullptr, boxed ? Color::FromBytes(3, 3, 3, 96) : Color{0, 0, 0, 0.004f});
    if (boxed) back.SetEffects({{GraphicEffect::Outline, Color::FromBytes(145, 145, 129, 144), {1, 1}}});
    // The text is inset 2 units on both sides: a field 100 wide leaves 96 for it.
    Label& text = ui.Label(rect, "", 2, 0, w - 4, h, TextAnchor::MiddleLeft, color.value_or(Color::White), 12);
    InputField& field = rect.Attach<InputField>(*text.Owner());
    field.Limit = max;
    field.MultiLine = false;
    if (password) field.Mask = U'*';
    field.CaretTint = Color::White;
    return field;
}

bool ModalOpen() {
    // Only the last message box is asked, and type 5, the notice without buttons, does not count.
    return LastMessage && LastMessage->Open() && LastMessage->Type != 5;
}

Vec2 ToTopLeft(const ZqUi* ui, Vec2 screen) {
    if (!ui) return {screen.x, -screen.y};
    const float s = ui->Scale() > 0 ? ui->Scale() : 1;
    // Screen y runs up from the bottom: at scale 2 with SH 360, a y of 100 becomes 360 - 50 = 310.
    return {screen.x / s, ui->SH() - screen.y / s};
}

Vec2 MouseTopLeft(ZqUi& ui) {
    const InputSystem* input = CanvasSystem::Current().Input();
    // Without a mouse the screen's origin is used, which ToTopLeft turns into the bottom-left
    // corner, (0, SH).
    const Vec2 at = input && input->Mouse().Present ? input->Mouse().Position : Vec2(0);
    return ToTopLeft(&ui, at);
}

Vec2 QuantityPlace(Vec2 mouseTopLeft, float sw, float sh) {
    const auto place = [](float at, float size, float room) {
        // For x with sw 800, a pointer at 150 gives 41, one at 50 gives -59 and so 0, and one at
        // 900 is held at 800 - 109 = 691. The test against 0 comes last, so the left and top edges
        // win.
        float x = at - size;
        if (room > size && x > room - size) x = room - size;
        if (x < 0) x = 0;
        return ZqUi::Round(x);
    };
    return {place(mouseTopLeft.x, 109, sw), place(mouseTopLeft.y, 70, sh)};
}

}  // namespace zq::ZqUiKit
