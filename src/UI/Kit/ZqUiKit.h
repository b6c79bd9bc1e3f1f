#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Closers.h"
#include "Engine/Canvas/InputField.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

/// The widget kit of the classic skin: skin buttons, input fields, message and quantity boxes and drop-down
/// lists, made in one call each. It remembers the last message and quantity box, which Enter and Esc act on.
namespace ZqUiKit {

inline constexpr int ClickSound = 273002;
inline constexpr int OpenSound = 273000;

/// The skin's plain button frame, normal, hover and pressed, that most windows give their text buttons.
inline constexpr ZqSpriteRef ButtonUp{1, 1, 4}, ButtonHover{1, 1, 5}, ButtonDown{1, 1, 6};

/// A numbered game text as a window shows it: its translation, else the game's own wording, else empty.
std::string T(int32_t id);

/// One message box. Type 3 has OK and Cancel, 4 only OK, 5 is a notice without buttons that is not modal.
struct MessageBox {
    ElementHandle Root;
    std::function<void()> Ok;
    std::function<void()> Cancel;
    std::string Text;
    int32_t Type = 4;

    bool Open() const { return bool(Root); }
    void Close();
    void PressOk();
    void PressCancel();
    /// Closes the box and forgets its answers, as when the one who asked has gone.
    void Drop();
};

/// One quantity box: an amount from 0 to `Max`.
struct NumInput {
    ElementHandle Root;
    InputField* Field = nullptr;
    int64_t Max = 0;
    int64_t Value = 0;
    std::function<void(int64_t)> Ok;

    bool Open() const { return bool(Root); }
    void Close();
    /// Clamped, and shown with thousands separators without telling the field's listeners.
    void Set(int64_t value);
    void PressOk();
    /// Closes the box and forgets its answer.
    void Drop();
};

/// The quantity box's title, a text of the game's language.
constexpr int QuantityTitleText = 907962;
constexpr std::string_view QuantityTitleEnglish = "How many?";
constexpr float QuantityTitlePx = 10;

inline std::shared_ptr<MessageBox> LastMessage;
inline std::shared_ptr<NumInput> LastQuantity;

/// A skin-sprite button with normal, hover and pressed sprites; the label is shown as it stands.
Element& Button(ZqUi& ui, Element& parent, ZqSpriteRef n, ZqSpriteRef h, ZqSpriteRef d, float x, float y, float w,
                float hgt, std::string_view label = {}, Color textColor = Color::White,
                std::function<void()> click = nullptr, int sound = ClickSound,
                std::optional<Vec2> textAt = std::nullopt);
/// A one-line field, limited to `max` characters (0 for none).
InputField& Edit(ZqUi& ui, Element& parent, float x, float y, float w, float h, size_t max, bool password, bool boxed,
                 std::optional<Color> color = std::nullopt);
/// A box belongs to `owner`, the scope of whoever asks: when it closes, the box goes without an answer, so that no
/// answer reaches an asker that has gone, however long the parent lives.
std::shared_ptr<MessageBox> Message(Closers& owner, ZqUi& ui, Element& parent, std::string text, int32_t type,
                                    std::function<void()> ok = nullptr, std::function<void()> cancel = nullptr);
std::shared_ptr<NumInput> Quantity(Closers& owner, ZqUi& ui, Element& parent, Vec2 mouseTopLeft, int64_t max,
                                   int64_t preset, std::function<void(int64_t)> ok);
/// Puts a box made elsewhere in `owner`'s keeping; the box itself.
std::shared_ptr<MessageBox> Own(Closers& owner, std::shared_ptr<MessageBox> box);
/// Whether a modal box is open, which keeps the world's input away.
bool ModalOpen();
/// The mouse in UI units from the top left; (0, 0) of the screen without a mouse.
Vec2 MouseTopLeft(ZqUi& ui);
Vec2 ToTopLeft(const ZqUi* ui, Vec2 screen);
/// The top-left corner of a quantity box whose bottom-right corner is at the pointer, kept on screen.
Vec2 QuantityPlace(Vec2 mouseTopLeft, float sw, float sh);
/// Dims a button, its picture and its words, to alpha 0.5 when off. An off button stays off when its owner shows it
/// at full alpha again with a disabled sprite (`ShowWhole`).
void SetEnabled(Element* button, bool on);
/// Shows a button's picture and words at full alpha, whether it is on or off: for an owner that gives an off button
/// a disabled look of its own.
void ShowWhole(Element* button);
/// Darkens a button's picture when off and leaves it clickable, at full alpha: for a button whose press says why it
/// cannot act yet.
void SetLit(Element* button, bool on);
/// Above alpha 0.6 and not switched off.
bool Enabled(const Element* image);
/// Shows the skin sprite on the image when the skin has one.
void Set(ZqUi& ui, Element* image, const ZqSpriteRef& ref);
/// Shows the image with the skin sprite at alpha `alpha` when `on` and the skin has it; hides the image otherwise.
void ShowSprite(ZqUi& ui, Element* image, const ZqSpriteRef& ref, bool on, float alpha = 1);
/// "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA", the "#" optional; white when it cannot be read. Alpha times `a`.
Color Hex(std::optional<std::string_view> text, float a = 1);
inline ZqSpriteRef Invalid(const ZqSpriteRef&) {
    return ZqSpriteRef::Invalid();
}

}  // namespace ZqUiKit

}  // namespace zq
