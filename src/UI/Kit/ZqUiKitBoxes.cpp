#include <cctype>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq::ZqUiKit {
namespace {

constexpr ZqSpriteRef BoxButton{1, 1, 0};
constexpr ZqSpriteRef BoxButtonHover{1, 1, 1};
constexpr ZqSpriteRef BoxButtonDown{1, 1, 2};

/// The owner forgets a box once it has closed, and closes one still open without its answers.
template <class Box>
void Keep(Closers& owner, const std::shared_ptr<Box>& box) {
    const std::weak_ptr<Box> held = box;
    owner.Add(
        [held] {
            const auto shown = held.lock();
            return shown && shown->Open();
        },
        [held] {
            if (const auto shown = held.lock()) shown->Drop();
        });
}

}  // namespace

void MessageBox::Close() {
    if (Element* root = Root.Get()) root->Destroy();
    Root = {};
}

void MessageBox::PressOk() {
    // A box that has gone, with its parent or by its owner, answers nothing.
    if (!Open()) return;
    auto action = std::exchange(Ok, nullptr);
    Close();
    if (action) action();
}

void MessageBox::PressCancel() {
    if (!Open()) return;
    auto action = std::exchange(Cancel, nullptr);
    Close();
    if (action) action();
}

void MessageBox::Drop() {
    Ok = nullptr;
    Cancel = nullptr;
    Close();
}

std::shared_ptr<MessageBox> Own(Closers& owner, std::shared_ptr<MessageBox> box) {
    if (box) Keep(owner, box);
    return box;
}

std::shared_ptr<MessageBox> Message(Closers& owner, ZqUi& ui, Element& parent, std::string text, int32_t type,
                                    std::function<void()> ok, std::function<void()> cancel) {
    auto box = std::make_shared<MessageBox>();
    box->Text = text;
    box->Type = type;
    box->Ok = std::move(ok);
    box->Cancel = std::move(cancel);
    LastMessage = box;

    TextStyle measure;
    measure.Face = ui.Font();
    measure.Size = 12;
    FontLibrary& fonts = CanvasSystem::Current().Fonts();
    const float pw = MeasureText(fonts, measure, text).x;
    measure.Wrap = true;
    const float ph = std::max(MeasureText(fonts, measure, text, 300).y, 0.01f);
    const bool buttons = type == 3 || type == 4;
    const float w = std::max(std::min(pw, 300.0f) + 30, 200.0f);
    const float h = std::max(std::min(ph, 250.0f) + 21 + 30, 100.0f) + (buttons ? 15.0f : 0.0f);
    const float x = ZqUi::Round((ui.SW() - w) / 2);
    const float y = ZqUi::Round((ui.SH() - h) / 2);

    Element& root = ZqUi::NewRect("Messagebox", parent, x, y, w, h);
    root.HitTarget = true;
    CanvasImage& back = root.Show<CanvasImage>(nullptr, Hex("#222628", 208.0f / 255));
    back.SetEffects({{GraphicEffect::Outline, Hex("#6A6E72"), {1, 1}}});
    box->Root = root;
    Label& message =
        ui.Label(root, text, 15, 15, w - 30, buttons ? h - 51 : h - 30, TextAnchor::MiddleCenter, Hex("#E3E0D9"), 12);
    TextStyle style = message.Style();
    style.Wrap = true;
    message.SetStyle(style);

    const Color buttonText{0.91f, 0.91f, 0.91f, 1};
    // The buttons hold their box: it lives as long as its rect, also after a newer box took `LastMessage`.
    const auto ifOpen = [box](void (MessageBox::*press)()) { return [box, press] { (box.get()->*press)(); }; };
    if (type == 3) {
        Button(ui, root, BoxButton, BoxButtonHover, BoxButtonDown, w - 148, h - 28, 67, 21, ZqStep3Data::Text(106),
               buttonText, ifOpen(&MessageBox::PressOk), ClickSound)
            .Name = "ok_button";
        Button(ui, root, BoxButton, BoxButtonHover, BoxButtonDown, w - 74, h - 28, 67, 21, ZqStep3Data::Text(107),
               buttonText, ifOpen(&MessageBox::PressCancel), ClickSound)
            .Name = "cancel_button";
    } else if (type == 4) {
        Button(ui, root, BoxButton, BoxButtonHover, BoxButtonDown, w - 74, h - 28, 67, 21, ZqStep3Data::Text(106),
               buttonText, ifOpen(&MessageBox::PressOk), ClickSound)
            .Name = "ok_button";
    }
    if (type != 5) ZqSound::Play(OpenSound, 1);
    root.SetAsLastSibling();
    return Own(owner, std::move(box));
}

void NumInput::Close() {
    if (Element* root = Root.Get()) root->Destroy();
    Root = {};
    Field = nullptr;
}

void NumInput::Set(int64_t value) {
    Value = std::clamp<int64_t>(value, 0, std::max<int64_t>(Max, 0));
    // The field goes with the rect, also when a parent window takes the box down with it.
    if (Field && Root) {
        Field->SetText(ZqUi::Money(Value), false);
        Field->SetCaret(Field->Text().size());
    }
}

void NumInput::Drop() {
    Ok = nullptr;
    Close();
}

void NumInput::PressOk() {
    if (!Open()) return;
    const int64_t value = Value;
    auto action = std::exchange(Ok, nullptr);
    Close();
    if (value > 0 && action) action(value);
}

std::shared_ptr<NumInput> Quantity(Closers& owner, ZqUi& ui, Element& parent, Vec2 mouseTopLeft, int64_t max,
                                   int64_t preset, std::function<void(int64_t)> ok) {
    auto box = std::make_shared<NumInput>();
    box->Ok = std::move(ok);
    box->Max = std::max<int64_t>(0, max);
    LastQuantity = box;
    const Vec2 at = QuantityPlace(mouseTopLeft, ui.SW(), ui.SH());
    Element& root = ZqUi::NewRect("NumInputDlg", parent, at.x, at.y, 109, 70);
    box->Root = root;
    Element& back = ui.Sprite(root, {1, 3, 0}, 0, 0, 109, 70);
    back.HitTarget = true;
    if (!back.As<CanvasImage>()->GetSprite()) {
        back.As<CanvasImage>()->SetEnabled(true);
        back.As<CanvasImage>()->SetTint(Hex("#222628", 0.9f));
    }

    InputField& field = Edit(ui, root, 7, 19, 84, 13, 13, false, false, Color::White);
    field.GetElement().Find("Text")->As<Label>()->SetAlignment(TextAnchor::MiddleRight);
    // The field shows separators, which typing never adds.
    field.Accept = [](char32_t character, const std::u32string&, size_t) {
        return character == ',' || (character >= '0' && character <= '9');
    };
    // The box offers an amount: what is typed, after a click into it too, replaces the offer.
    field.SelectsWhole = true;
    // The box waits for its amount: a click on a bag slot or the world beside it leaves the keys with the box, which
    // would otherwise reach the game as its keys ("a" draws the weapon).
    field.HoldsFocus = true;
    box->Field = &field;
    // The box's own handlers and signals hold it, so that it keeps working after a newer box took `LastQuantity`.
    field.Changed
        .Connect([box](const std::string& text) {
            std::string digits;
            for (const char c : text) {
                if (std::isdigit(uint8_t(c))) digits += c;
            }
            box->Set(ParseInt<int64_t>(digits).value_or(0));
        })
        .Detach();
    field.EditEnded
        .Connect([box](const std::string&) {
            const InputSystem* input = CanvasSystem::Current().Input();
            if (input && input->WasPressed(Key::Return)) box->PressOk();
        })
        .Detach();
    if (ZqPlatformPaths::IsMobile()) {
        // A touch keyboard's submit key takes the amount too.
        field.Submitted.Connect([box](const std::string&) { box->PressOk(); }).Detach();
    }
    box->Set(preset);

    ui.Sprite(root, {1, 3, 1}, 3, 2, 27, 8);
    const auto step = [box](int64_t by) { return [box, by] { box->Set(box->Value + by); }; };
    Button(ui, root, {1, 2, 0}, ZqSpriteRef::Invalid(), {1, 2, 1}, 91, 11, 12, 8, {}, Color::White, step(1));
    Button(ui, root, {1, 2, 2}, ZqSpriteRef::Invalid(), {1, 2, 3}, 91, 29, 12, 8, {}, Color::White, step(-1));
    Button(ui, root, {1, 3, 2}, ZqSpriteRef::Invalid(), {1, 3, 3}, 4, 47, 49, 19, ZqStep3Data::Text(861),
           Hex("#E8E8E8"), [box] { box->PressOk(); });
    Button(ui, root, {1, 3, 2}, ZqSpriteRef::Invalid(), {1, 3, 3}, 56, 47, 49, 19, ZqStep3Data::Text(862),
           Hex("#E8E8E8"), [box] { box->Close(); });
    // The caption strip is a picture of the skin; the words over it, in the game's language, say what is asked.
    ui.Label(root, ZqLang::T(QuantityTitleText, QuantityTitleEnglish), 5, 2, 84, 15, TextAnchor::MiddleLeft,
             Hex("#E8E8E8"), QuantityTitlePx)
        .Owner()
        ->Name = "title";
    root.SetAsLastSibling();
    field.Activate();
    Keep(owner, box);
    return box;
}

}  // namespace zq::ZqUiKit
