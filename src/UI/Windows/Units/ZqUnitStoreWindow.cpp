/*
 * Lists the stored units in a fixed set of rows and asks the owner to hand out the chosen one. The
 * constructor builds the rows once, hidden; Refresh fills them from the unit state, drops a choice
 * that is gone and sets the colours and the button. Selected holds a unit slot, not a row number,
 * so the choice stays with its unit when the list shifts. Clicking a row changes Selected and
 * refreshes, while the take-out button just sends the request and leaves the list as it is.
 */
#include "UI/Windows/Units/ZqUnitStoreWindow.h"

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitState.h"
#include "UI/Common/HudIcons.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/Units/ZqUnitTips.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr std::string_view Layout = "CGUIUnitStoreWindow";
const Color Name = ZqUiKit::Hex("#DCD0B9"), ChosenName = ZqUiKit::Hex("#96BAFF");
const Color Back = ZqUiKit::Hex("#323637"), ChosenBack = ZqUiKit::Hex("#4B423C");
const Color Bar = ZqUiKit::Hex("#383C4F"), ChosenBar = ZqUiKit::Hex("#4C5757");
constexpr int CurrencyText = 10;

// Serves boxes and labels alike by tinting whichever of the two the element carries; an empty
// handle is passed over.
void Tint(const ElementHandle& handle, Color colour) {
    if (Element* element = handle.Get()) {
        if (CanvasImage* image = element->As<CanvasImage>()) image->SetTint(colour);
        if (zq::Label* label = element->As<zq::Label>()) label->SetTint(colour);
    }
}

}  // namespace

ZqUnitStoreWindow::ZqUnitStoreWindow(ZqUi& ui, Element& parent, const ZqUnitState& units, Requests requests)
    : _ui(ui), _units(units), _requests(std::move(requests)) {
    _window = std::make_unique<ZqUiWindow>(ui, std::string(Layout), parent, Vec2{W, H}, false);
    ZqUiWindow& w = *_window;
    Element& root = w.Root;
    CanvasImage& board = ui.Box(root, 0, 0, W, H, ZqUiKit::Hex("#222628", 0.8f), ZqUiKit::Hex("#6A6E72"));
    board.Owner()->HitTarget = true;
    // A layout without a title bar yields a window with no title and no drag area.
    if (w.Has("title_bar")) {
        CanvasImage& title = w.Sprite("title_bar");
        title.Owner()->HitTarget = true;
        w.DragBy(*title.Owner());
        const Vec4 at = w.RectOf("title_bar");
        ui.Label(root, ZqStep3Data::Text(TitleText), at.x, at.y, at.z, at.w, TextAnchor::MiddleCenter,
                 ZqUiKit::Hex("#C7BDB6"))
            .Owner()
            ->Name = "title";
    }
    w.Button("close_button", [this] {
        // The window is already hidden and the choice cleared when the Closed hook runs.
        // CloseStore called from elsewhere does not run that hook.
        CloseStore();
        if (_requests.Closed) _requests.Closed();
    });
    Element& list = w.Rect("unit_list");
    const Vec4 frameAt = w.RectOf("entry_icon_frame");
    const Vec4 barAt = w.RectOf("entry_name_bar");
    for (int k = 0; k < Rows; ++k) {
        Entry& entry = _rows[size_t(k)];
        Element& row = ZqUi::NewRect("STORE_UNIT_INFO" + std::to_string(k), list, 0, RowH * float(k), RowW, RowH);
        entry.Root = ElementHandle(&row);
        entry.Back = ElementHandle(ui.Box(row, 0, 0, RowW, RowH, Back, ZqUiKit::Hex("#5E5E5E")).Owner());
        ui.Sprite(row, w.SpriteOf("entry_icon_frame"), frameAt.x, frameAt.y, 40, 40);
        // Starts without a sprite; Refresh sets the icon of the unit that the row then shows.
        entry.Icon = ElementHandle(&ui.Sprite(row, ZqSpriteRef::Invalid(), 7, 6, 32, 32));
        entry.Bar = ElementHandle(ui.Box(row, barAt.x, barAt.y, barAt.z, barAt.w, Bar).Owner());
        entry.Name =
            ElementHandle(ui.Label(row, "", barAt.x, barAt.y + 3, barAt.z, 14, TextAnchor::UpperCenter, Name).Owner());
        entry.Fee = ElementHandle(ui.Label(row, "", 52, 27, 158, 14, TextAnchor::UpperLeft, Name).Owner());
        // Made last, so that it lies over the row's other parts and the whole row takes the click.
        // It has no sprite, so it is enabled by hand and given an alpha of 0.004, which the eye
        // can't see.
        Element& click = ui.Sprite(row, ZqSpriteRef::Invalid(), 0, 0, RowW, RowH);
        click.Name = "click";
        click.As<CanvasImage>()->SetEnabled(true);
        click.As<CanvasImage>()->SetTint({0, 0, 0, 0.004f});
        click.HitTarget = true;
        ZqUiMouse& mouse = ZqUiMouse::Of(click);
        mouse.Left = [this, k](PointerEvent&) { SelectEntry(k); };
        // The key differs per row, so that leaving a row hides its own tip and not one that
        // another row has just shown.
        const std::string key = "unit" + std::to_string(k);
        // The tip describes the unit of the row; an empty row shows none.
        mouse.Enter = [this, k, key](PointerEvent&) {
            // The row is looked up when the pointer enters, because Refresh may have given it
            // another unit since the handler was made.
            const Entry& shown = _rows[size_t(k)];
            const std::optional<std::string> tip = ZqUnitTips::KeyTip(_units, shown.Slot);
            if (!_requests.ShowTip || shown.Slot < 0 || !tip) return;
            _requests.ShowTip(key, *tip, *shown.Root.Get(), shown.Icon.Get()->As<CanvasImage>()->GetSprite());
        };
        mouse.Exit = [this, key](PointerEvent&) {
            if (_requests.HideTip) _requests.HideTip(key);
        };
        row.SetActive(false);
    }
    const Vec4 take = w.RectOf("take_out_button");
    // Keeps the layout's height and size but centres the button across the window, rounded down to
    // a whole unit: with 61 units to spare it starts at 30.
    _takeOut = ZqUnitButton::Make(w, "take_out_button", root, {std::floor((W - take.z) / 2), take.y, take.z, take.w},
                                  ZqStep3Data::Text(TakeOutText), [this] { PressTakeOut(); });
    // Must follow the assignment to the member, as the handlers keep the address of `_takeOut` and
    // not of the value that Make returned.
    ZqUnitButton::Wire(ui, _takeOut);
    w.SetPos({300, 100});
    w.SetVisible(false);
}

ZqUnitStoreWindow::~ZqUnitStoreWindow() {
    if (_window) _window->Root.Destroy();
}

void ZqUnitStoreWindow::OpenStore() {
    // Each opening starts without a choice, so the Refresh below leaves the take-out button
    // disabled.
    Selected = -1;
    _window->SetVisible(true);
    _window->Root.SetAsLastSibling();
    ZqSound::Play(ZqUiKit::OpenSound, 1);
    Refresh();
}

void ZqUnitStoreWindow::CloseStore() {
    // The sound depends on the window being visible, so closing it twice plays it once.
    if (_window && _window->Visible()) ZqSound::Play(273001, 1);
    if (_window) _window->SetVisible(false);
    Selected = -1;
}

bool ZqUnitStoreWindow::StoreVisible() const {
    return _window && _window->Visible();
}

void ZqUnitStoreWindow::SelectEntry(int i) {
    // The bounds are tested before the row is read; a row without a unit has slot -1 and ignores
    // the click.
    if (i < 0 || i >= Rows || _rows[size_t(i)].Slot < 0) return;
    const int slot = _rows[size_t(i)].Slot;
    // A second click on the chosen unit clears the choice.
    Selected = Selected == slot ? -1 : slot;
    Refresh();
}

void ZqUnitStoreWindow::PressTakeOut() {
    // The choice is not cleared here; it goes when a later Refresh no longer finds the unit in the
    // list.
    if (Selected >= 0 && _requests.TakeOut) _requests.TakeOut(Selected);
}

std::string ZqUnitStoreWindow::FeeLine(std::string_view format, uint32_t fee, std::string_view currency) {
    std::string money = ZqUi::Money(fee);
    // Pads on the left to six characters, as "%6s" would; longer amounts stay whole.
    if (money.size() < 6) money.insert(0, 6 - money.size(), ' ');
    std::string line(format);
    // The placeholders are replaced by hand, and one that is absent is skipped. With the format
    // "Fee: %6s %s", the amount "1500" and the currency "gold", the amount becomes "  1500" and
    // the line "Fee:   1500 gold".
    if (const size_t at = line.find("%6s"); at != std::string::npos) line.replace(at, 3, money);
    if (const size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, currency);
    return line;
}

void ZqUnitStoreWindow::Refresh() {
    if (!_window) return;
    const std::vector<int> list = ZqUnitDelivery::Entries(&_units);
    // Has to run before the rows are coloured and the button is set, since both go by Selected.
    // With no choice, -1 simply stays.
    if (std::ranges::find(list, Selected) == list.end()) Selected = -1;
    const std::string currency = _requests.Currency ? _requests.Currency() : ZqStep3Data::Text(CurrencyText);
    // Without a Tax hook the fee is worked out with a rate of 0.1. The rate is read once per
    // refresh, so a change shows at the next one.
    const float tax = _requests.Tax ? _requests.Tax() : 0.1f;
    for (int k = 0; k < Rows; ++k) {
        Entry& entry = _rows[size_t(k)];
        // Entries beyond the last row are not shown; rows beyond the last entry are hidden.
        const bool shown = k < int(list.size());
        entry.Root.Get()->SetActive(shown);
        if (!shown) {
            // Clears the old unit, so that SelectEntry and the tip treat the row as empty.
            entry.Slot = -1;
            continue;
        }
        entry.Slot = list[size_t(k)];
        const ZqUnitSlot& unit = _units.Slots[size_t(entry.Slot)];
        const ItemDef* key = ZqUnitRecords::KeyItem(unit.Frame);
        entry.Name.Get()->As<zq::Label>()->SetText(ZqUnitTips::FrameName(unit.Frame));
        const uint32_t fee = ZqUnitRecords::DeliveryFee(unit.PullingFee, tax, false);
        entry.Fee.Get()->As<zq::Label>()->SetText(FeeLine(ZqStep3Data::Text(FeeText), fee, currency));
        CanvasImage& icon = *entry.Icon.Get()->As<CanvasImage>();
        const SpritePtr sprite = HudIcons::Item(_ui.Skin, key);
        icon.SetSprite(sprite);
        // An enabled image without a sprite would draw as a plain filled box, so it is switched
        // off instead.
        icon.SetEnabled(sprite != nullptr);
        const bool chosen = entry.Slot == Selected;
        Tint(entry.Back, chosen ? ChosenBack : Back);
        Tint(entry.Bar, chosen ? ChosenBar : Bar);
        Tint(entry.Name, chosen ? ChosenName : Name);
        Tint(entry.Fee, chosen ? ChosenName : Name);
    }
    // Enabled exactly while a listed unit is chosen, which the check at the top has made certain.
    _takeOut.Enable(_ui, Selected >= 0);
}

}  // namespace zq
