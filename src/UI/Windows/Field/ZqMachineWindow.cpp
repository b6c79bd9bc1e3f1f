/*
 * Shows a machine's state and turns input into requests, without changing the model itself. Open
 * builds the window once, places it and shows the control tab; from then on Refresh copies the
 * model into the gauge, texts, buttons, ore picker and item grid, and must be called repeatedly
 * for changes to appear. Button presses go out through the optional hooks, and their effect is
 * seen once the model has changed and Refresh runs again. The tab, the page and the typed gold are
 * the window's own state.
 */
#include "UI/Windows/Field/ZqMachineWindow.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Field/ZqMachine.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Placeholders.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

const Color TabText = ZqUiKit::Hex("#BAAA9F");
const Color Caption = ZqUiKit::Hex("#A1ACC4");
const Color Currency = ZqUiKit::Hex("#C6B3A4");
using ZqUiKit::ButtonDown, ZqUiKit::ButtonHover, ZqUiKit::ButtonUp;
// Indexed by page, then in the order normal, hover, pressed that the button call expects.
constexpr ZqSpriteRef PageSprites[2][3] = {{{11, 1, 5}, {11, 1, 6}, {11, 1, 7}}, {{11, 1, 8}, {11, 1, 9}, {11, 1, 10}}};
constexpr float ButtonX = 105, ButtonW = 80, ButtonH = 21, RowH = 14;

using ZqUiKit::T;

// Part of a full day as a fraction for the bar widths: half of FullDay gives 0.5, and anything
// above FullDay stays at 1 so that a bar can't outgrow the gauge.
float Share(uint32_t seconds) {
    return std::min(1.0f, static_cast<float>(seconds) / static_cast<float>(ZqMachine::FullDay));
}

}  // namespace

// Keeps a reference to the model, which must outlive the window. Nothing is built until Open.
ZqMachineWindow::ZqMachineWindow(ZqUi& ui, Element& root, const ZqMachine& model, Requests requests)
    : _ui(ui), _root(root), _m(model), _ask(std::move(requests)) {}

ZqMachineWindow::~ZqMachineWindow() {
    Kit::Kill(_w.Get());
}

// Below a minute the text is fixed and has no number. 3599 seconds gives 59 minutes, since the
// remainder is dropped, and 7325 gives 2 hours and 2 minutes.
std::string ZqMachineWindow::FormatTime(uint32_t seconds) {
    if (seconds <= 59) return T(TextSeconds);
    if (seconds >= 3600) return Fill(FillStyle::Bare, T(TextHoursMinutes), seconds / 3600, (seconds % 3600) / 60);
    return Fill(FillStyle::Bare, T(TextMinutes), seconds / 60);
}

void ZqMachineWindow::Build() {
    Element& w = ZqFieldFrame::Make(_ui, _root,
                                    {.Name = "CGUIAutoMiningMachineWindow",
                                     .Back = Background,
                                     .W = W,
                                     .H = H,
                                     .Bar = TitleBar,
                                     .BarW = 310,
                                     .TitleText = TextTitle,
                                     .Close =
                                         [this] {
                                             // The close button only asks; the window stays up
                                             // until Hide is called.
                                             if (_ask.Close) _ask.Close();
                                         },
                                     .CloseX = 287});
    _w = w;
    for (int t = 0; t < 2; ++t) {
        _tabBtn[t] = &ZqUiKit::Button(
            _ui, w, TabSprite, TabSprite, TabDown, t == 0 ? 19 : 114, 39, 92, 22,
            T(t == 0 ? TextControlTab : TextInventoryTab), TabText, [this, t] { Tab(t); }, Kit::PressSound);
        _tabBtn[t]->Name = t == 0 ? "tab_control" : "tab_inventory";
    }
    // Both tabs fill the same rect, so Tab must run before the window is used, to hide one of
    // them. Open does this.
    _control = &ZqUi::NewRect("control", w, TabX, TabY, TabW, TabH);
    _inventory = &ZqUi::NewRect("inventory", w, TabX, TabY, TabW, TabH);
    BuildControl(*_control);
    BuildInventory(*_inventory);
}

void ZqMachineWindow::BuildControl(Element& tab) {
    _ui.Sprite(tab, ControlBack, 0, 0, TabW, 263);
    _ui.Label(tab, T(TextCaption), 0, 15, TabW, RowH, TextAnchor::MiddleCenter, Caption, Kit::TitlePx);
    _gauge = &_ui.Sprite(tab, Gauge, GaugeX, GaugeY, GaugeW, GaugeH);
    _gauge->Name = "gauge";
    // Starts with no width; Refresh sizes it from the typed gold and moves it to the end of the
    // gauge.
    _pending = &_ui.Sprite(tab, PendingBar, GaugeX, GaugeY, 0, GaugeH);
    _pending->Name = "pending";
    _time = &_ui.Label(tab, T(TextWaiting), 0, 64, TabW, RowH, TextAnchor::MiddleCenter, Color::White, Kit::TitlePx);
    _ui.Label(tab, T(TextGoldCaption), 28, 98, 140, RowH, TextAnchor::MiddleLeft, Caption, Kit::TitlePx);
    _ui.Label(tab, T(TextTimeCaption), 176, 98, 110, RowH, TextAnchor::MiddleLeft, Caption, Kit::TitlePx);
    _gold = &ZqUiKit::Edit(_ui, tab, 14, 122, 90, 20, GoldDigits, false, true);
    // Limits typing to digits; the text is still parsed by GoldTyped whenever a number is needed.
    _gold->Filter = InputFilter::Digits;
    _gold->GetElement().Name = "gold";
    _ui.Label(tab, T(TextGold), 109, 125, 40, RowH, TextAnchor::MiddleLeft, Currency, Kit::TitlePx);
    _pendingTime = &_ui.Label(tab, "", 150, 125, 130, RowH, TextAnchor::MiddleCenter, Color::White, Kit::TitlePx);
    _charge = &ZqUiKit::Button(_ui, tab, ButtonUp, ButtonHover, ButtonDown, ButtonX, 157, ButtonW, ButtonH,
                               T(TextCharge), Kit::ButtonText, [this] {
                                   // The field is cleared only when the hook accepts the charge,
                                   // so a refused amount stays there to be corrected. Clearing it
                                   // also removes the pending bar at the next Refresh.
                                   if (_ask.Charge && _ask.Charge(GoldTyped())) _gold->SetText("");
                               });
    _charge->Name = "btn_charge";
    _ui.Label(tab, T(TextOre), 0, 205, TabW, RowH, TextAnchor::MiddleCenter, Caption, Kit::TitlePx);
    _picker = std::make_unique<ZqOrePicker>(
        _ui, tab, 80, 234, ZqOrePicker::Args{.Sheet = OreSheet, .FrameSeconds = 0.1, .Picked = [this](int i) {
                                                 // Reports the choice without storing it. Refresh
                                                 // sets the picker back to the model's ore if the
                                                 // model did not take the choice over.
                                                 if (_ask.OreChosen) _ask.OreChosen(i);
                                             }});
    _start = &ZqUiKit::Button(_ui, tab, ButtonUp, ButtonHover, ButtonDown, ButtonX, 281, ButtonW, ButtonH, T(TextStart),
                              Kit::ButtonText, [this] {
                                  if (_ask.Start) _ask.Start();
                              });
    _start->Name = "btn_start";
    // Lies on exactly the same spot as the start button; Refresh keeps one of the two active,
    // according to Working.
    _stop = &ZqUiKit::Button(_ui, tab, ButtonUp, ButtonHover, ButtonDown, ButtonX, 281, ButtonW, ButtonH, T(TextStop),
                             Kit::ButtonText, [this] {
                                 if (_ask.Stop) _ask.Stop();
                             });
    _stop->Name = "btn_stop";
}

void ZqMachineWindow::BuildInventory(Element& tab) {
    _ui.Sprite(tab, InventoryBack, 34, 10, 222, 346);
    for (int p = 0; p < 2; ++p) {
        const auto& s = PageSprites[p];
        _pageBtn[p] = &ZqUiKit::Button(
            _ui, tab, s[0], s[1], s[2], p == 0 ? 39 : 147, 15, 104, 32, p == 0 ? "1" : "2", TabText,
            [this, p] { Page(p); }, Kit::PressSound);
        _pageBtn[p]->Name = p == 0 ? "page_0" : "page_1";
    }
    _grid = std::make_unique<ZqFieldFrame::Grid>(_ui, tab, 50, 64, [this](int j) {
        // Turns a cell number into a slot number with the page open at the time of the click: cell
        // 3 is slot 3 on the first page and slot 43 on the second.
        if (_ask.GetOut) _ask.GetOut(j + _page * ZqFieldFrame::Grid::Cells);
    });
}

// The window has to be shown before Refresh, which returns at once while it is hidden. Passing 0
// fills everything without advancing the ore animation. The page is not reset, so the inventory
// reopens where it was left.
void ZqMachineWindow::Open() {
    if (!_w) Build();
    ZqFieldFrame::PlaceLeft(_ui, *_w, H);
    Kit::Show(_w.Get());
    Tab(0);
    Refresh(0);
}

void ZqMachineWindow::Hide() {
    Kit::Hide(_w.Get());
}

bool ZqMachineWindow::Visible() const {
    return Kit::IsOpen(_w.Get());
}

// Out-of-range numbers go to the nearest tab. The number is stored even before the window is
// built, when there are no elements to switch.
void ZqMachineWindow::Tab(int t) {
    _tab = std::clamp(t, 0, 1);
    if (!_w) return;
    _control->SetActive(_tab == 0);
    _inventory->SetActive(_tab == 1);
}

// Only stores the number; the grid shows the new page at the next Refresh, while clicks use it at
// once.
void ZqMachineWindow::Page(int page) {
    _page = std::clamp(page, 0, 1);
}

Element* ZqMachineWindow::GoldInput() const {
    return _gold ? &_gold->GetElement() : nullptr;
}

void ZqMachineWindow::SetGold(const std::string& text) {
    if (_gold) _gold->SetText(text);
}

// Gives 0 before the window is built, so callers need no check of their own.
int64_t ZqMachineWindow::GoldTyped() const {
    return _gold ? ZqMachine::ParseGold(_gold->Text()) : 0;
}

void ZqMachineWindow::Refresh(double realSeconds) {
    if (!Visible()) return;
    GaugeWidth = ZqUi::Round(Share(_m.Gauge) * GaugeW);
    _gauge->SetSize({GaugeWidth, GaugeH});
    const uint32_t typed = ZqMachine::ChargeSeconds(GoldTyped());
    // The pending bar begins where the filled gauge ends, showing what the typed gold would add.
    // With a quarter of a day stored and a quarter typed, each bar takes a quarter of GaugeW, side
    // by side.
    PendingX = GaugeX + GaugeWidth;
    PendingWidth = ZqUi::Round(Share(typed) * GaugeW);
    ZqUi::Place(*_pending, PendingX, GaugeY);
    _pending->SetSize({PendingWidth, GaugeH});
    const std::string time = _m.Gauge != 0 ? FormatTime(_m.Gauge) + T(TextLeft) : T(TextNoCharge);
    // The label is written only when its text differs, since this runs on each refresh while the
    // text changes far less often.
    if (_time->Text() != time) _time->SetText(time);
    const std::string pending = typed != 0 ? FormatTime(typed) : std::string();
    if (_pendingTime->Text() != pending) _pendingTime->SetText(pending);
    _stop->SetActive(_m.Working);
    _start->SetActive(!_m.Working);
    // Compared first so that an unchanged ore is not shown anew on each refresh, just before Tick
    // advances the picker.
    if (_picker->Shown() != _m.Ore) _picker->Show(_m.Ore);
    _picker->Tick(realSeconds);
    for (int j = 0; j < ZqFieldFrame::Grid::Cells; ++j) {
        const ZqFieldFeed::MachineSlot& slot = _m.SlotsHeld[static_cast<size_t>(j + _page * ZqFieldFrame::Grid::Cells)];
        // An empty slot skips the item lookup, as its table and index need not name an item;
        // Grid::Set then clears the cell because the amount is below 1.
        _grid->Set(j,
                   slot.Amount >= 1 ? HudIcons::Item(_ui.Skin, ZqStep3Data::ItemOf(slot.Table, slot.Index)) : nullptr,
                   slot.Amount);
    }
}

// Empty until the window is first built, as is PendingText.
std::string ZqMachineWindow::TimeText() const {
    return _time ? _time->Text() : std::string();
}

std::string ZqMachineWindow::PendingText() const {
    return _pendingTime ? _pendingTime->Text() : std::string();
}

}  // namespace zq
