/*
 * Builds two small boxes, one for the layout's code and one for the warning, and fills them in
 * Refresh. Refresh reads the keyboard state at intervals, lets a test variable replace it, then
 * sets texts, positions and visibility. Code turns a language id into the text shown.
 */
#include "UI/Lobby/ZqKeyboardHint.h"

#include <algorithm>
#include <cmath>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "Platform/Launch.h"
#include "UI/Kit/ZqSpriteText.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

namespace {

const Color Back{0.05f, 0.07f, 0.18f, 0.78f};

/// Primary language ids (the low ten bits of a language id) and their two-letter codes.
constexpr std::pair<int, std::string_view> Languages[] = {
    {0x01, "ar"}, {0x02, "bg"}, {0x03, "ca"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"}, {0x07, "de"}, {0x08, "el"},
    {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"}, {0x0D, "he"}, {0x0E, "hu"}, {0x0F, "is"}, {0x10, "it"},
    {0x11, "ja"}, {0x12, "ko"}, {0x13, "nl"}, {0x14, "nb"}, {0x15, "pl"}, {0x16, "pt"}, {0x18, "ro"}, {0x19, "ru"},
    {0x1A, "hr"}, {0x1B, "sk"}, {0x1C, "sq"}, {0x1D, "sv"}, {0x1E, "th"}, {0x1F, "tr"}, {0x21, "id"}, {0x22, "uk"},
    {0x23, "be"}, {0x24, "sl"}, {0x25, "et"}, {0x26, "lv"}, {0x27, "lt"}, {0x29, "fa"}, {0x2A, "vi"}, {0x2B, "hy"},
    {0x2C, "az"}, {0x37, "ka"}, {0x3F, "kk"}, {0x43, "uz"},
};

}  // namespace

ZqKeyboardHint::ZqKeyboardHint(ZqUi& ui, Element& parent, float x, float y, double now) {
    Element& layout = ZqUi::NewRect("KeyboardLayout", parent, x, y, 26, 20);
    layout.Show<CanvasImage>(nullptr, Back);
    _layout = ElementHandle(layout);
    _x = x;
    _y = y;
    _lang = &ZqSpriteText::Label(ui, layout, "--", 0, 0, 26, 20, TextAnchor::MiddleCenter, {0.93f, 0.94f, 1, 1});
    Element& caps = ZqUi::NewRect("CapsLock", parent, x + 30, y, 150, 20);
    caps.Show<CanvasImage>(nullptr, Back);
    _caps = &ZqSpriteText::Label(ui, caps, "", 5, 0, 300, 20, TextAnchor::MiddleLeft, {1, 0.78f, 0.42f, 1});
    caps.SetActive(false);
    _capsBack = ElementHandle(caps);
    // Comes last, since Refresh uses both boxes and both labels; forced, so that the first state
    // does not depend on the time.
    Refresh(now, true);
}

std::string ZqKeyboardHint::Code(int langId) {
    if (langId <= 0) return "--";
    // The higher bits tell regional variants apart and are dropped: 0x0407 becomes 0x07 and gives
    // DE. An id whose low bits are not in the table, such as 0x17, gives the dashes.
    const int primary = langId & 0x3FF;
    const auto found = std::ranges::find(Languages, primary, &std::pair<int, std::string_view>::first);
    return found == std::end(Languages) ? "--" : ToUpper(found->second);
}

void ZqKeyboardHint::Refresh(double now, bool force) {
    if (!force && now < _next) return;
    _next = now + Every;
    std::string code = Code(CurrentLangId());
    bool caps = CapsLock();
    // A test or a tour may say what the keyboard is: "de" or "de+caps".
    if (const auto test = Launch::Current().Variable("ZQ_TEST_KB"); test && !test->empty()) {
        code = ToUpper(test->substr(0, test->find('+')));
        // The length test keeps the subtraction from wrapping below zero. For "de+caps" the part
        // before the plus gives DE, and the last five characters turn the warning on.
        caps = test->size() >= 5 && EqualsIgnoreCase(std::string_view(*test).substr(test->size() - 5), "+caps");
    }
    if (_lang->Text() != code) _lang->SetText(code);
    // An unknown layout has nothing to say: its box would only stand beside the field, looking like a control.
    const bool known = code != "--";
    _layout->SetActive(known);
    // The warning stands beside the layout's box, 30 to the right, or takes its place when that
    // box is hidden.
    ZqUi::Place(*_capsBack, known ? _x + 30 : _x, _y);
    const std::string warning = ZqLang::T(901066, "Caps Lock is on");
    if (_caps->Text() != warning) {
        _caps->SetText(warning);
        // Measured only when the text changes. The added 10 leaves 5 on either side of the label:
        // a width of 100.3 gives 101 + 10 = 111, and without a measurement the box is 150 wide.
        const float width = std::ceil(_caps->PreferredSize().value_or(Vec2(140, 20)).x) + 10;
        _capsBack->SetSize({width, 20});
    }
    _capsBack->SetActive(caps);
}

std::string ZqKeyboardHint::LanguageText() const {
    return _lang->Text();
}

bool ZqKeyboardHint::LayoutShown() const {
    return _layout->ActiveSelf();
}

bool ZqKeyboardHint::WarningShown() const {
    return _capsBack->ActiveSelf();
}

}  // namespace zq
