/*
 * Keeps the auction windows alive, shown and up to date, and holds the drawing helpers that they
 * share. A window is built the first time it is opened, then shown or hidden through its handle.
 * Opening one ends in Refresh, and the model's Changed signal leads to the same Refresh, so both
 * ways draw from the current model. Destroy undoes all of it, and the destructor calls it too.
 */
#include "UI/Windows/Auction/ZqAuctionWindows.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

constexpr ZqSpriteRef TaxBack{16, 0, 6}, TaxBar{1, 4, 1}, TaxClose{1, 0, 0};
constexpr Color TaxValue = Color::FromBytes(0xC1, 0xC2, 0xC0, 255);
constexpr Color TaxLabel = Color::FromBytes(0xC5, 0xB4, 0xA6, 255);

using ZqUiKit::T;

}  // namespace

ZqAuctionWindows::ZqAuctionWindows(ZqUi& ui, Element& root, ZqAuction& model, Step3Model& character, Services services,
                                   Requests ask)
    : _ui(ui), _root(root), _a(model), _character(character), _services(std::move(services)), _ask(std::move(ask)) {
    // The initialiser of the member leaves zeros, so -1 has to be written here, one inner array at
    // a time.
    for (auto& remembered : _remember)
        remembered.fill(-1);
    // The callback holds `this`, so the subscription must not outlive the object; Destroy drops
    // it.
    _changed = _a.Changed.Connect([this] { Refresh(); });
}

ZqAuctionWindows::~ZqAuctionWindows() {
    Destroy();
}

// May run twice, once by an explicit call and once from the destructor, so it leaves handles null
// and lists empty for the second pass.
void ZqAuctionWindows::Destroy() {
    // The subscription goes first: a model change during the teardown would otherwise call Refresh
    // on windows that are half gone.
    _changed = {};
    CloseDialog();
    // The price dialog is not in this list because CloseDialog has dealt with it above.
    for (ElementHandle* root : {&_reg, &_buy, &_tax}) {
        ZqNpcWindowKit::Kill(root->Get());
        *root = nullptr;
    }
    for (auto& combo : _combos)
        combo.reset();
    _filter.reset();
    _regDyn.clear();
    _buyDyn.clear();
    // The parts of the windows go with their roots; a read-out after this must not reach them.
    _regRows = _buyRows = _pager = nullptr;
    _regTitle = _total = _hdrLevel = _hdrInfo = _taxGuild = _taxRate = nullptr;
    _myListings = _search = _refresh = _purchase = nullptr;
}

bool ZqAuctionWindows::RegisterOpen() const {
    return ZqNpcWindowKit::IsOpen(_reg.Get());
}
bool ZqAuctionWindows::BuyOpen() const {
    return ZqNpcWindowKit::IsOpen(_buy.Get());
}
bool ZqAuctionWindows::DialogOpen() const {
    return ZqNpcWindowKit::IsOpen(_dlg.Get());
}
bool ZqAuctionWindows::TaxOpen() const {
    return ZqNpcWindowKit::IsOpen(_tax.Get());
}
Element* ZqAuctionWindows::RegisterRoot() const {
    return _reg.Get();
}
Element* ZqAuctionWindows::BuyRoot() const {
    return _buy.Get();
}
Element* ZqAuctionWindows::DialogRoot() const {
    return _dlg.Get();
}
Element* ZqAuctionWindows::TaxRoot() const {
    return _tax.Get();
}

// Show has to come before Refresh, since Refresh passes over a window that is not open and the old
// rows would stay on screen.
void ZqAuctionWindows::OpenRegister() {
    if (!_reg) BuildRegister();
    ZqNpcWindowKit::Show(_reg.Get());
    Refresh();
}

void ZqAuctionWindows::OpenBuy() {
    if (!_buy) BuildBuy();
    ZqNpcWindowKit::Show(_buy.Get());
    Refresh();
}

// In re-register mode an open window refuses to close. The check comes before CloseDialog, so a
// refused close leaves the price dialog and the tip as they are too.
void ZqAuctionWindows::CloseRegister() {
    if (_a.ReRegisterMode() && RegisterOpen()) return;
    CloseDialog();
    ZqNpcWindowKit::Hide(_reg.Get());
    _services.HideAnyTip();
}

void ZqAuctionWindows::CloseBuy() {
    ZqNpcWindowKit::Hide(_buy.Get());
    _services.HideAnyTip();
}

// Hides the register window directly, because CloseRegister would return early in re-register
// mode.
void ZqAuctionWindows::ForceClose() {
    CloseDialog();
    ZqNpcWindowKit::Hide(_reg.Get());
    ZqNpcWindowKit::Hide(_buy.Get());
    _services.HideAnyTip();
}

// A hidden window is not rebuilt on a model change; it catches up when it is next opened. For the
// dialog only the fee is worked out again.
void ZqAuctionWindows::Refresh() {
    if (RegisterOpen()) RebuildRegister();
    if (BuyOpen()) RebuildBuy();
    if (DialogOpen()) UpdateFee();
}

// The frame and the fixed texts are made once. Later calls only write the two labels kept in
// _taxGuild and _taxRate, so those pointers are valid just as long as _tax is.
void ZqAuctionWindows::ShowTax(uint8_t rate, const std::optional<std::string>& guild) {
    if (!_tax) {
        const Vec2 at = Centre(TaxW, TaxH);
        Element& window = ZqUi::NewRect("CGUIVendingMachineTaxRateWindow", _root, at.x, at.y, TaxW, TaxH);
        _tax = window;
        Backdrop(window, TaxBack, TaxW, TaxH);
        Element& bar = _ui.Sprite(window, TaxBar, 5, 6, 310, 22);
        bar.HitTarget = true;
        ZqUiDrag& drag = bar.Attach<ZqUiDrag>(window);
        Element* dragged = &window;
        // Taking hold of the bar puts the window last among its siblings, which draws it above
        // them.
        drag.Focused = [dragged] { dragged->SetAsLastSibling(); };
        Text(window, T(2594), 5, 6, 310, 22, TextAnchor::MiddleCenter, Title);
        Btn(window, TaxClose, 287, 10, 24, 14, {}, [this] { ZqNpcWindowKit::Hide(_tax.Get()); }).Name = "close_button";
        Text(window, T(2675), 121, 64, 70, 14, TextAnchor::MiddleLeft, TaxValue);
        _taxGuild = &Text(window, {}, 190, 64, 120, 14, TextAnchor::MiddleLeft, TaxValue);
        Text(window, T(2592), 131, 135, 150, 14, TextAnchor::MiddleLeft, TaxLabel);
        _taxRate = &Text(window, {}, 0, 173, 320, 14, TextAnchor::MiddleCenter, TaxValue);
    }
    // Without a guild the label is emptied, or the name from an earlier call would still stand
    // there.
    _taxGuild->SetText(guild.value_or(""));
    // uint8_t is a character type; widening it to int makes the rate a number for the formatter,
    // so 10 reads "10" and not a line feed.
    _taxRate->SetText(zq::Fill(FillStyle::Bare, T(2676), int{rate}));
    ZqNpcWindowKit::Show(_tax.Get());
}

// Gives nullopt before the first ShowTax and again after Destroy.
std::optional<std::string> ZqAuctionWindows::TaxText() const {
    if (!_tax || !_taxRate) return std::nullopt;
    return _taxRate->Text();
}

std::string ZqAuctionWindows::Currency() const {
    return ZqStep3Data::CurrencyName(_character.RaceSex);
}

// Never less than 12, which is also the answer without a font. BuyHeight builds on it: 12 + 544
// gives 556, or 584 with the port row.
float ZqAuctionWindows::Fh() const {
    const FontPtr font = _ui.Font();
    if (!font) return 12;
    return std::max(12.0f, font->LineHeight(static_cast<int>(ZqUi::FontPx)));
}

// Changes a copy of the label's style, so its other settings survive. Text too long for its box
// wraps and shrinks, down to size 7 at the least.
void ZqAuctionWindows::Fit(Label& text) {
    TextStyle style = text.Style();
    style.BestFit = true;
    style.MinSize = 7;
    style.Wrap = true;
    text.SetStyle(style);
}

// Relies on the order of frames in the sprite group: the hover frame follows the normal one and
// the pressed frame comes next. TaxClose, at frame 0, thus uses frames 0, 1 and 2.
Element& ZqAuctionWindows::Btn(Element& parent, ZqSpriteRef sprite, float x, float y, float w, float h,
                               std::string_view label, std::function<void()> click) {
    const ZqSpriteRef hover{sprite.Pack, sprite.Group, sprite.Frame + 1};
    const ZqSpriteRef down{sprite.Pack, sprite.Group, sprite.Frame + 2};
    return ZqUiKit::Button(_ui, parent, sprite, hover, down, x, y, w, h, label, ButtonText, std::move(click),
                           ClickSound);
}

Label& ZqAuctionWindows::Text(Element& parent, std::string_view text, float x, float y, float w, float h,
                              TextAnchor anchor, Color color) {
    return _ui.Label(parent, text, x, y, w, h, anchor, color);
}

void ZqAuctionWindows::Backdrop(Element& window, const ZqSpriteRef& sprite, float w, float h) {
    Element& back = _ui.Sprite(window, sprite, 0, 0, w, h);
    CanvasImage& image = *back.As<CanvasImage>();
    // With a sprite the tint only sets the opacity, 216 of 255 as in Fill. Without one, Fill
    // itself colours a plain box, which is why the image is enabled in either case.
    image.SetTint(image.GetSprite() ? Color{1, 1, 1, 216.0f / 255} : Fill);
    image.SetEnabled(true);
    back.Name = "background";
    back.HitTarget = true;
}

Element& ZqAuctionWindows::HitBox(Element& parent, float x, float y, float w, float h, Color fill) {
    CanvasImage& box = _ui.Box(parent, x, y, w, h, fill);
    box.Owner()->HitTarget = true;
    return *box.Owner();
}

// The text and icon are functions, called each time the pointer enters, so the tip shows the state
// of that moment. Empty text shows no tip. Enter and Exit share the key, so that leaving hides the
// tip of this element.
void ZqAuctionWindows::Hover(Element& element, std::string key, std::function<std::string()> text,
                             std::function<SpritePtr()> icon) {
    element.HitTarget = true;
    ZqUiMouse& mouse = ZqUiMouse::Of(element);
    Element* near = &element;
    mouse.Enter = [this, key, text = std::move(text), icon = std::move(icon), near](PointerEvent&) {
        const std::string shown = text();
        if (!shown.empty()) _services.ShowTip(key, shown, *near, icon ? icon() : nullptr);
    };
    mouse.Exit = [this, key](PointerEvent&) { _services.HideTip(key); };
}

// Rounds to whole pixels: a width of 320 on a screen 1024 wide starts at 352. A window larger than
// the screen gets a negative position.
Vec2 ZqAuctionWindows::Centre(float w, float h) const {
    return {ZqUi::Round((_ui.SW() - w) / 2), ZqUi::Round((_ui.SH() - h) / 2)};
}

Element& ZqAuctionWindows::Window(const Frame& frame, Label** title) {
    // Clamped to 0 so that the title bar stays in reach on a small screen. A height of 556 on a
    // screen of 540 would start at -8 and is moved to 0.
    const Vec2 at = glm::max(Centre(frame.W, frame.H), Vec2(0));
    Element& window = ZqUi::NewRect(std::string(frame.Name), _root, at.x, at.y, frame.W, frame.H);
    CanvasImage& back = _ui.Box(window, 0, 0, frame.W, frame.H, Fill, Border);
    back.Owner()->Name = "background";
    back.Owner()->HitTarget = true;
    const auto& [bx, by, bw, bh] = frame.BarRect;
    Element& bar = _ui.Sprite(window, frame.Bar, bx, by, bw, bh);
    bar.HitTarget = true;
    ZqUiDrag& drag = bar.Attach<ZqUiDrag>(window);
    Element* dragged = &window;
    drag.Focused = [dragged] { dragged->SetAsLastSibling(); };
    Label& label = Text(window, T(frame.TitleText), bx, by, bw, bh, TextAnchor::MiddleCenter, Title);
    label.Owner()->Name = "title";
    if (title) *title = &label;
    // A frame without a Close function gets no close button.
    if (frame.Close) {
        const auto& [cx, cy, cw, ch] = frame.CloseRect;
        Btn(window, frame.CloseSprite, cx, cy, cw, ch, {}, frame.Close).Name = "close_button";
    }
    // Handed over inactive, so the caller can fill the window before Show makes it visible.
    window.SetActive(false);
    return window;
}

void ZqAuctionWindows::Message(const std::string& text, std::function<void()> ok, bool question) {
    ZqUiKit::Message(Boxes, _ui, _root, text, question ? 3 : 4, std::move(ok));
}

}  // namespace zq
