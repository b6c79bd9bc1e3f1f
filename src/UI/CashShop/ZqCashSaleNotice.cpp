/*
 * Turns a cash event into a small message window that needs no open shop. OnEvent drives it: it
 * builds the window if there is none, places it, takes the message and the show flag from the
 * static EventText, sets the icon and, for a shown event, lets BringForward pick its depth among
 * its siblings. A click only hides the window, so the next event reuses it, while Destroy drops it
 * together with the two pointers into it.
 */
#include "UI/CashShop/ZqCashSaleNotice.h"

#include <algorithm>

#include "Base/Format.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {
namespace {

// The half-day mark comes first and the hour is taken modulo 12, so 13:05 gives "PM01:05" and noon
// gives "PM00:00".
std::string Clock(int hour, int minute) {
    return std::string(hour >= 12 && hour <= 23 ? "PM" : "AM") + Format("{0:00}:{1:00}", hour % 12, minute);
}

}  // namespace

ZqCashSaleNotice::ZqCashSaleNotice(ZqUi& ui, Element& root, ZqCashShop::TextFn text)
    : _ui(ui), _root(root), _text(text ? std::move(text) : ZqCashShop::TextFn(&ZqStep3Data::Text)) {}

ZqCashSaleNotice::~ZqCashSaleNotice() {
    Destroy();
}

std::pair<std::string, bool> ZqCashSaleNotice::EventText(const CashEventInfo& e, const ZqCashShop::TextFn& text) {
    const auto t = [&text](int32_t id) { return text ? std::string(Trim(text(id))) : std::string(); };
    // Statuses outside 2 to 4 still get a text, which Text() can report while the notice stays
    // hidden.
    const bool show = e.Status >= 2 && e.Status <= 4;
    const int kind = e.Kind == CashEventKind::Discount ? 0 : e.Kind == CashEventKind::OnePlusOne ? 1 : 2;
    switch (e.Status) {
        case 2:
            return {Clock(e.Period.Hour0, e.Period.Minute0) + " - " + Clock(e.Period.Hour1, e.Period.Minute1), show};
        case 3: return {t(3205), show};
        case 4: return {t(3206), show};
        case 5: return {t(kind == 0 ? 3207 : kind == 1 ? 3209 : 3210), show};
        default: return {t(kind == 0 ? 3208 : kind == 1 ? 3211 : 3212), show};
    }
}

bool ZqCashSaleNotice::Shown() const {
    return _win && _win->Visible();
}

std::string ZqCashSaleNotice::Text() const {
    return _message ? std::string(_message->Text()) : std::string();
}

Element* ZqCashSaleNotice::Root() const {
    return _win ? &_win->Root : nullptr;
}

void ZqCashSaleNotice::Destroy() {
    if (_win) _win->Root.Destroy();
    _win.reset();
    _icon = nullptr;
    _message = nullptr;
}

void ZqCashSaleNotice::Build() {
    if (_win) return;
    _win = std::make_unique<ZqUiWindow>(_ui, Class, _root, Vec2(W, H), false);
    ZqUiWindow& s = *_win;
    s.Sprite("mascot");
    Element& panel = *s.Sprite("panel").Owner();
    panel.HitTarget = true;
    ZqUiMouse::Of(panel).Left = [this](PointerEvent&) {
        if (_win) _win->SetVisible(false);
    };
    _icon = &s.Sprite("event_icon");
    const Vec4 message = s.RectOf("message", 0);
    _message = &_ui.Label(s.Root, "", message.x, message.y, 135, 14, TextAnchor::MiddleLeft, Color::White);
    _message->Owner()->Name = "message";
}

void ZqCashSaleNotice::OnEvent(const CashEventInfo& event) {
    Build();
    const float sw = _ui.SW(), sh = _ui.SH();
    // A smaller y is higher up: with a top of 500, a touch limit of 430 moves the notice to 430,
    // and one of 520 leaves it.
    float y = ZqHudRules::SaleBoxTop(sw, sh);
    // Without the hot bar the touch buttons stand where the notice would: it keeps above them.
    if (const std::optional<float> above = TouchTop ? TouchTop(H) : std::nullopt) y = std::min(y, *above);
    _win->SetPos({sw - W, y});
    const auto [message, show] = EventText(event, _text);
    _message->SetText(message);
    const int frame = event.Kind == CashEventKind::Discount ? 6 : event.Kind == CashEventKind::OnePlusOne ? 7 : 8;
    SpritePtr sprite = _ui.Skin.Get(ZqSpriteRef{Pack, 0, frame});
    // The null test must come before the next line moves the sprite away.
    _icon->SetEnabled(sprite != nullptr);
    _icon->SetSprite(std::move(sprite));
    _win->SetVisible(show);
    if (show) BringForward();
}

void ZqCashSaleNotice::BringForward() {
    Element& notice = _win->Root;
    notice.SetAsLastSibling();
    const Rect place = notice.ScreenRect();
    // Starts from the front and sinks to the lowest window it meets: with overlapping windows at 4
    // and 7 it takes index 4, behind both.
    int below = notice.SiblingIndex();
    for (const Element* window : ShownWindows()) {
        // While the world loads the whole screen may be hidden, the windows with it; they count as they will show.
        if (!window || !window->ActiveSelf() || !window->ScreenRect().Overlaps(place)) continue;
        // The window may stand inside a layer of its own; the notice goes behind that layer.
        const Element* layer = window;
        // Climbs to the ancestor that is the notice's sibling, since only siblings' indices
        // compare; a window under another parent ends at null and is ignored.
        while (layer && layer->Parent() != notice.Parent())
            layer = layer->Parent();
        if (layer && layer != &notice) below = std::min(below, layer->SiblingIndex());
    }
    notice.SetSiblingIndex(below);
}

}  // namespace zq
