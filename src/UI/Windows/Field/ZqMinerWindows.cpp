/*
 * Draws the two miner windows from a model they only read, and hands clicks back through the
 * `Requests` hooks without changing anything themselves. Both are built on first use: `Build`
 * fills the element handle and the child pointers, and the other methods rely on it having run.
 * `Refresh` stops unless the window is visible, and that check keeps it off a picker or grid that
 * does not exist yet. A click therefore shows its effect only once the model has changed and a
 * refresh has read it.
 */
#include "UI/Windows/Field/ZqMinerWindows.h"

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqMiners.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

// An almost clear fill for the slot's own image, which carries no sprite: the slot takes the
// pointer while the window's background stays in view.
constexpr Color Catch = {0, 0, 0, 0.01f};
// `DurY` counts from the slot's top, the captions from the window's. 50 + 14 = 64, the slot size,
// so the charge sits flush with the slot's lower edge.
constexpr float CaptionY = 35, CaptionH = 16, OreCaptionY = 143, DurY = 50, DurH = 14;

using ZqUiKit::T;

}  // namespace

// The model and the character are kept as references and read on each refresh, so both must
// outlive the window.
ZqMinerControlWindow::ZqMinerControlWindow(ZqUi& ui, Element& root, const ZqMiners& model, const Step3Model& character,
                                           Requests requests)
    : _ui(ui), _root(root), _m(model), _character(character), _ask(std::move(requests)) {}

// The slot and picker callbacks hold `this`, so the elements must not stay behind when the window
// object goes.
ZqMinerControlWindow::~ZqMinerControlWindow() {
    Kit::Kill(_w.Get());
}

void ZqMinerControlWindow::Build() {
    Element& w = ZqFieldFrame::Make(_ui, _root,
                                    {.Name = "UnmannedMinerManagementWindow",
                                     .Back = Background,
                                     .W = W,
                                     .H = H,
                                     .Bar = TitleBar,
                                     .TitleText = TextTitle});
    _w = w;
    ZqFieldFrame::PlaceLeft(_ui, w, H);
    const float xs[2] = {SlotX0, SlotX1};
    for (int i = 0; i < 2; ++i) {
        _ui.Label(w, T(i == 0 ? TextSlot0 : TextSlot1), xs[i], CaptionY, SlotSize, CaptionH, TextAnchor::MiddleCenter,
                  Kit::TitleColor, Kit::TitlePx);
        Element& slot = ZqUi::NewRect("battery_slot", w, xs[i], SlotY, SlotSize, SlotSize);
        slot.Show<CanvasImage>(nullptr, Catch);
        slot.HitTarget = true;
        Element& icon = _ui.Sprite(slot, ZqSpriteRef::Invalid(), 0, 0, SlotSize, SlotSize);
        icon.Name = "icon";
        _icons[i] = icon.As<CanvasImage>();
        // Refresh sets only the sprite and the tint, so the image is enabled here once. Alpha 0
        // keeps it unseen until a battery icon arrives.
        if (_icons[i]) {
            _icons[i]->SetEnabled(true);
            _icons[i]->SetTint({1, 1, 1, 0});
        }
        _durs[i] = &_ui.Label(slot, "", 0, DurY, SlotSize, DurH, TextAnchor::LowerRight, Color::White, Kit::TitlePx);
        ZqUiMouse& mouse = ZqUiMouse::Of(slot);
        // A battery dragged from the bag is dropped by a press.
        mouse.PressActs = true;
        mouse.DropTarget = true;
        mouse.Left = [this, i](PointerEvent&) {
            if (_ask.SlotClicked) _ask.SlotClicked(i);
        };
        _slots[i] = &slot;
    }
    _ui.Label(w, T(TextOre), 0, OreCaptionY, W, 14, TextAnchor::MiddleCenter, Kit::TitleColor, Kit::TitlePx);
    // The pick is only reported and the row is left as it was; the shown ore moves when Refresh
    // finds a new value in the model.
    _picker = std::make_unique<ZqOrePicker>(
        _ui, w, OreX, OreY,
        ZqOrePicker::Args{.Sheet = OreSheet, .FrameSeconds = 0.2, .OnPress = true, .Picked = [this](int i) {
                              if (_ask.OreChosen) _ask.OreChosen(i);
                          }});
}

// Can be called with the same state again and again: hiding a window that was never built does not
// build it, and an unchanged state returns before the window is placed or raised again.
void ZqMinerControlWindow::Show(bool on) {
    if (!on && !_w) return;
    if (!_w) Build();
    // A window fresh from Build must still count as hidden here, or the first show would return
    // before `Kit::Show`.
    if (on == Visible()) return;
    if (on) {
        ZqFieldFrame::PlaceLeft(_ui, *_w, H);
        Kit::Show(_w.Get());
    } else {
        Kit::Hide(_w.Get());
    }
}

bool ZqMinerControlWindow::Visible() const {
    return Kit::IsOpen(_w.Get());
}

void ZqMinerControlWindow::Refresh(double realSeconds) {
    if (!Visible()) return;
    for (int i = 0; i < 2; ++i) {
        const uint16_t serial = _m.Battery[i];
        // An icon needs both a serial in the slot and an item with that serial among the
        // character's items. If the item is not found the icon goes, while the charge below still
        // shows, since it depends on the serial alone.
        const HeldItem item = serial != ZqMiners::NoSerial ? _character.Items.Find(serial) : nullptr;
        const SpritePtr icon = item ? HudIcons::Item(_ui.Skin, item->Def()) : nullptr;
        // The tint changes together with the sprite: alpha 1 with an icon, 0 without, so an
        // emptied slot turns clear again.
        if (_icons[i] && _icons[i]->GetSprite() != icon) {
            _icons[i]->SetSprite(icon);
            _icons[i]->SetTint({1, 1, 1, icon ? 1.0f : 0.0f});
        }
        const std::string dur = serial != ZqMiners::NoSerial ? std::to_string(_m.BatteryDur[i]) : std::string();
        if (_durs[i]->Text() != dur) _durs[i]->SetText(dur);
    }
    // Show puts the row back on frame 0, so it runs only when the ore differs. The Tick after it
    // moves the new cell straight to the frame of the current time.
    if (_picker->Shown() != _m.Ore) _picker->Show(_m.Ore);
    _picker->Tick(realSeconds);
}

// Empty for a slot other than 0 or 1, and before the first Build, when the label pointers are
// still null.
std::string ZqMinerControlWindow::DurText(int slot) const {
    return slot >= 0 && slot < 2 && _durs[slot] ? _durs[slot]->Text() : std::string();
}

bool ZqMinerControlWindow::SlotHasIcon(int slot) const {
    return slot >= 0 && slot < 2 && _icons[slot] && _icons[slot]->GetSprite();
}

ZqMinerStorageWindow::ZqMinerStorageWindow(ZqUi& ui, Element& root, const ZqMiners& model, Requests requests)
    : _ui(ui), _root(root), _m(model), _ask(std::move(requests)) {}

ZqMinerStorageWindow::~ZqMinerStorageWindow() {
    Kit::Kill(_w.Get());
}

void ZqMinerStorageWindow::Build() {
    Element& w = ZqFieldFrame::Make(_ui, _root,
                                    {.Name = "UnmannedMinerOreInventoryWindow",
                                     .Back = Background,
                                     .W = W,
                                     .H = H,
                                     .Bar = TitleBar,
                                     .TitleText = TextTitle,
                                     .Close =
                                         [this] {
                                             // The close button only asks; the window stays until
                                             // its owner calls Hide.
                                             if (_ask.Close) _ask.Close();
                                         },
                                     .CloseX = 194});
    _w = w;
    // The cell number sent out is the same number that Refresh uses as the key into the model's
    // storage.
    _grid = std::make_unique<ZqFieldFrame::Grid>(_ui, w, GridX, GridY, [this](int i) {
        if (_ask.CellClicked) _ask.CellClicked(i);
    });
}

// Refresh must come after `Kit::Show`, because it does nothing while the window is hidden and the
// grid would open with its old content.
void ZqMinerStorageWindow::Open() {
    if (!_w) Build();
    ZqFieldFrame::PlaceCentre(_ui, *_w, W, H);
    Kit::Show(_w.Get());
    Refresh();
}

void ZqMinerStorageWindow::Hide() {
    Kit::Hide(_w.Get());
}

bool ZqMinerStorageWindow::Visible() const {
    return Kit::IsOpen(_w.Get());
}

// Rewrites the whole grid, so a cell whose ore has left the storage is cleared too. Nothing here
// listens to the model: a change made while the window stands appears with the next call.
void ZqMinerStorageWindow::Refresh() {
    if (!Visible()) return;
    for (int i = 0; i < ZqFieldFrame::Grid::Cells; ++i) {
        const auto found = _m.Storage.find(i);
        if (found == _m.Storage.end()) {
            _grid->Set(i, nullptr, 0);
            continue;
        }
        const ItemDef* def = ZqStep3Data::ItemOf(ZqField::TblOre, found->second.Index);
        _grid->Set(i, HudIcons::Item(_ui.Skin, def), found->second.Dur);
    }
}

}  // namespace zq
