/*
 * Lets the player load a unit key, change its parts and ammunition, repair it and confirm the
 * changes. Presses alter the Tuning model, and Refresh then redraws the elements from it, so the
 * model is the one source of what is shown. A nonzero Tuning.Step means that an operation is under
 * way; loading, unloading by the frame slot, repair and ammo choice wait until it is 0 again. Tick
 * must run while the window is open, because it sends the frames that Tuning.Advance hands out and
 * reports the end. The hooks in _requests are optional and are tested before each call.
 */
#include "UI/Windows/Units/ZqUnitTuningWindow.h"

#include <algorithm>

#include "Base/Format.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitTuning.h"
#include "UI/Common/HudIcons.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/Units/ZqUnitTips.h"
#include "UI/Windows/Units/ZqUnitTuningLook.h"
#include "View/Sound/ZqSound.h"

namespace zq {

using namespace UnitTuningLook;

// A null sprite hides the icon and leaves the old picture on it; a slot that is missing or has no
// "icon" child is left alone.
void ZqUnitTuningWindow::SetIcon(const ElementHandle& slot, SpritePtr sprite) const {
    Element* at = slot.Get();
    Element* icon = at ? at->Find("icon") : nullptr;
    if (!icon) return;
    if (sprite) {
        icon->As<CanvasImage>()->SetSprite(sprite);
        icon->As<CanvasImage>()->SetEnabled(true);
    }
    icon->SetActive(sprite != nullptr);
}

bool ZqUnitTuningWindow::IconShown(const Element* slot) const {
    const Element* icon = slot ? slot->Find("icon") : nullptr;
    return icon && icon->ActiveSelf();
}

// Gives an empty string for a missing element and for one that is no label, so a caller cannot
// tell these from a label without text.
std::string ZqUnitTuningWindow::TextOf(std::string_view name) const {
    const Element* found = _window->Root.Find(name);
    const zq::Label* label = found ? found->As<zq::Label>() : nullptr;
    return label ? std::string(label->Text()) : std::string();
}

// The page is the part's category, or BulletPage for ammunition. A missing item gives null, which
// SetIcon turns into an empty slot.
SpritePtr ZqUnitTuningWindow::UnitIcon(int page, const ItemDef* item) const {
    return item ? HudIcons::PackCell(_ui.Skin, UnitPartsPack, page, item->IconIndex) : nullptr;
}

// An unset hook and an empty answer both fall back to the default currency text.
std::string ZqUnitTuningWindow::Currency() const {
    std::string name = _requests.Currency ? _requests.Currency() : std::string();
    return name.empty() ? ZqStep3Data::Text(CurrencyText) : name;
}

bool ZqUnitTuningWindow::TuningVisible() const {
    return _window && _window->Visible();
}

// Unloading first makes the window start without a unit. KeyChanged is called here even when
// nothing was loaded, whereas CloseTuning calls it only after a key was let go.
void ZqUnitTuningWindow::OpenTuning() {
    Tuning.Unload();
    Place();
    _window->SetVisible(true);
    _window->Root.SetAsLastSibling();
    ZqSound::Play(ZqUiKit::OpenSound, 1);
    if (_requests.KeyChanged) _requests.KeyChanged();
    Refresh();
}

void ZqUnitTuningWindow::CloseTuning() {
    if (!TuningVisible()) return;
    // Read before Unload, which would otherwise hide from the test below that a key was in the
    // window.
    const bool loaded = Tuning.Loaded();
    Tuning.Unload();
    _window->SetVisible(false);
    ZqSound::Play(273001, 1);
    if (loaded && _requests.KeyChanged) _requests.KeyChanged();
    if (_requests.TuningClosed) _requests.TuningClosed();
}

void ZqUnitTuningWindow::Place() {
    // The window is as tall as a small screen: there it shrinks to end above the hot-key bar rather than cover it.
    const float floor = _requests.BarsTop ? _requests.BarsTop() : _ui.SH();
    // With room for 80 percent of H the scale is 0.8. More room than H keeps it at 1, and less
    // than half of H stops at 0.5, where the window does reach past the floor.
    const float scale = std::clamp((floor - At.y) / H, 0.5f, 1.0f);
    _window->Root.SetScale({scale, scale});
    _window->SetPos(At);
}

float ZqUnitTuningWindow::Scale() const {
    return _window->Root.Layout().Scale.x;
}

void ZqUnitTuningWindow::Tick() {
    if (!TuningVisible()) return;
    // Placed anew on each tick, so the window follows a change of screen height or of the bars
    // while it is open.
    Place();
    if (std::optional<Bytes> frame = Tuning.Advance()) {
        if (_requests.Send) _requests.Send(*frame);
        ++Sent;
    }
    // Finished works as a one-time signal: it is cleared before the message and the redraw, so the
    // next tick does not report the same end again.
    if (Tuning.Finished) {
        Tuning.Finished = false;
        if (_requests.Say) _requests.Say(ZqStep3Data::Text(FinishedText));
        Refresh();
    }
}

// Actions -------------------------------------------------------------------------------------------------------------

void ZqUnitTuningWindow::PressFrame() {
    // The slot is a toggle: a loaded key is unloaded, and an empty slot takes the held item.
    // Neither happens during a running step.
    if (Tuning.Step != 0) return;
    if (Tuning.Loaded()) {
        Tuning.Unload();
    } else {
        // Fetched before the hand is emptied; the shared pointer keeps the item alive until Load
        // takes it over.
        std::shared_ptr<const InvItem> held = _requests.HeldItem ? _requests.HeldItem() : nullptr;
        if (!held) return;
        if (_requests.ReleaseHeld) _requests.ReleaseHeld();
        // An item that Load refuses has already left the hand, but the model holds no new key, so
        // nobody is told and nothing is redrawn.
        if (!Tuning.Load(std::move(held))) return;
    }
    if (_requests.KeyChanged) _requests.KeyChanged();
    Refresh();
}

// Repeats the conditions that Refresh sets on the button, since the model can change between a
// redraw and the press. The repair frame is sent from here at once and does not pass through Tick.
void ZqUnitTuningWindow::PressRepair() {
    if (Tuning.Step != 0 || !Tuning.CanRepair()) return;
    if (std::optional<Bytes> frame = Tuning.BuildRepair(); frame && _requests.Send) {
        _requests.Send(*frame);
        ++Sent;
    }
}

void ZqUnitTuningWindow::PressAmmo(int target) {
    // A press with an item in hand just lets that item go and leaves the ammo target as it was.
    // PressCandidate and PressPart treat a held item the same way.
    if (_requests.Holding && _requests.Holding()) {
        if (_requests.ReleaseHeld) _requests.ReleaseHeld();
        return;
    }
    if (Tuning.Step == 0 && Tuning.PressAmmo(target)) Refresh();
}

// Starts the change but sends nothing itself; the frames leave later through Tick. Without a money
// hook the player counts as having 0.
void ZqUnitTuningWindow::PressConfirm() {
    const int result = Tuning.Confirm(_requests.Rizazi ? _requests.Rizazi() : 0);
    if (result == ZqUnitTuning::TextNoMoney && _requests.Say) {
        std::string line = ZqStep3Data::Text(NoMoneyText);
        // Puts the currency in place of the first "%s"; a text without one is said as it stands.
        if (const size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, Currency());
        _requests.Say(line);
    }
    // Runs whatever the result, so the buttons match the model after a refusal as well as after a
    // start.
    Refresh();
}

void ZqUnitTuningWindow::PressCandidate(int k) {
    if (_requests.Holding && _requests.Holding()) {
        if (_requests.ReleaseHeld) _requests.ReleaseHeld();
        return;
    }
    // The step is not tested here, so whether a pick counts during a running step is left to Pick.
    // A refused pick causes no redraw.
    if (Tuning.Pick(k)) Refresh();
}

void ZqUnitTuningWindow::PressPart(int k) {
    if (_requests.Holding && _requests.Holding()) {
        if (_requests.ReleaseHeld) _requests.ReleaseHeld();
        return;
    }
    if (Tuning.Revert(k)) Refresh();
}

void ZqUnitTuningWindow::PressCategory(int k) {
    // The range matters beyond the model: RefreshCategories clamps the category for its label text
    // but not for the places it computes from it.
    if (k < 0 || k >= Parts) return;
    Tuning.SelectCategory(k);
    Refresh();
}

void ZqUnitTuningWindow::PressTab(int tab) {
    // Pressing the tab that is already open returns before the click sound, so the sound marks a
    // real change.
    if (tab == Tuning.Tab || tab < 0 || tab > 1) return;
    ZqSound::Play(ZqUiKit::ClickSound, 1);
    Tuning.Tab = tab;
    Refresh();
}

// Tooltip texts -------------------------------------------------------------------------------------------------------

std::optional<std::string> ZqUnitTuningWindow::CandidateTip(int j) const {
    // Here j is a place in the visible strip, and n is the index in the records of the part or
    // bullet shown there, negative for an empty place.
    const int n = Tuning.Loaded() ? Tuning.CandidateAt(j) : -1;
    if (n < 0) return std::nullopt;
    // A candidate bullet is described with its full load, while AmmoTip gives the rounds left in
    // the slot.
    if (Tuning.Tab == 1) return ZqUnitTips::BulletTip(n, ZqUnitRecords::Rounds(n));
    return ZqUnitTips::PartTip(Tuning.Category, n);
}

std::optional<std::string> ZqUnitTuningWindow::AmmoTip(int code) const {
    // Magazine and pack codes start at MagCode; lower codes, such as those of the parts, get no
    // ammo tip.
    if (!Tuning.Loaded() || code < ZqUnitTuning::MagCode || code >= ZqUnitTuning::Codes) return std::nullopt;
    // One number holds both the bullet's index and its rounds left, which BulletIndex and
    // BulletLeft take apart.
    const uint32_t bullet = Tuning.Working(code);
    if (bullet == ZqUnitSlot::EmptyBullet) return std::nullopt;
    return ZqUnitTips::BulletTip(ZqUnitSlot::BulletIndex(bullet), ZqUnitSlot::BulletLeft(bullet));
}

// Refresh -------------------------------------------------------------------------------------------------------------

void ZqUnitTuningWindow::Refresh() {
    // Lets callers refresh before the window is built.
    if (!_window) return;
    RefreshInfo();
    RefreshWeapons();
    RefreshCategories();
    RefreshSlots();
    RefreshFee();
    const bool loaded = Tuning.Loaded();
    const bool idle = Tuning.Step == 0;
    _repair.Enable(_ui, Tuning.CanRepair() && idle);
    // Confirming needs a unit, a real difference and no running step. Cancel, below, needs just a
    // unit and so stays enabled during a step.
    _confirm.Enable(_ui, loaded && Tuning.Differs() && idle);
    _cancel.Enable(_ui, loaded);
    _prev.Enable(_ui, loaded && Tuning.CanPrev());
    _next.Enable(_ui, loaded && Tuning.CanNext());
    for (int t = 0; t < 2; ++t) {
        const std::string_view id = t == 0 ? "tab_parts" : "tab_ammo";
        const bool on = Tuning.Tab == t;
        ZqUiKit::Set(_ui, _tabs[size_t(t)].Get(), on ? _window->SpriteOf(id, "on") : _window->SpriteOf(id));
        LabelOf(_tabTexts[size_t(t)]).SetTint(on ? TabOnColour : TabColour);
    }
    ZqUi::Show(_partsPanel, Tuning.Tab == 0);
    ZqUi::Show(_ammoPanel, Tuning.Tab == 1);
}

void ZqUnitTuningWindow::RefreshInfo() {
    const ZqUnitSlot* unit = Tuning.Unit();
    LabelOf(_frameName).SetText(unit ? ZqUnitTips::FrameName(unit->Frame) : std::string());
    // Counts the parts in the model rather than the unit's own, so the value follows picks that
    // are not confirmed yet.
    LabelOf(_defence).SetText(unit ? ToText(ZqUnitRecords::UnitDefense(Tuning.Parts)) : "0");
    // The cast drops the fraction: a durability of 0.995 shows as 99% and in red, so the normal
    // colour is kept for full armour. Without a unit it is a red 0%.
    const int armour = unit ? int(Tuning.Durability() * 100) : 0;
    LabelOf(_armour).SetText(ToText(armour) + "%");
    LabelOf(_armour).SetTint(armour > 99 ? ValueColour : Red);
    LabelOf(_mobility).SetText(unit ? ZqStep3Data::Text(ZqUnitRecords::MobilityText(ZqUnitRecords::Seed(unit->Frame)))
                                    : std::string());
    // Comes after the texts are set, because the places depend on their measured widths.
    PlaceFacts(0, _frameName, _armour);
    PlaceFacts(1, _defence, _mobility);
    SpritePtr icon;
    if (unit) {
        const ItemDef* def = Tuning.Key ? Tuning.Key->Def() : nullptr;
        icon = HudIcons::Item(_ui.Skin, def);
        // When the loaded key has no picture of its own, the key item listed for the frame
        // supplies one.
        if (!icon) icon = HudIcons::Item(_ui.Skin, ZqUnitRecords::KeyItem(unit->Frame));
    }
    SetIcon(_frame, icon);
}

void ZqUnitTuningWindow::PlaceFacts(int row, const ElementHandle& middle, const ElementHandle& right) {
    constexpr float Gap = 4, RightLabelX = 115;
    const ElementHandle& first = _infoLabels[size_t(row)];
    const ElementHandle& second = _infoLabels[size_t(2 + row)];
    const float y = row == 0 ? 33 : 47;
    // An earlier refresh may have shrunk these fonts; without the reset the widths below would be
    // measured at the old size.
    LabelOf(middle).SetSize(ZqUi::FontPx);
    LabelOf(right).SetSize(ZqUi::FontPx);
    // The second label stays at its place while both values fit at full size. When one does not, the label moves
    // into the room the other value leaves, as far as that value still fits: a language with longer words then keeps
    // its names whole rather than drawing them too small to read.
    const float least = RightEdge(first) + Gap + TextWidth(middle) + Gap;
    const float most = Right - TextWidth(right) - Gap - TextWidth(second);
    // Say the first label ends at 40 and the middle value is 90 wide: least is 138. With a right
    // value of 30 and a second label of 45, most is 144, so the label moves from 115 to 138. With
    // a right value of 50, most is 124; the label stops there and the middle value is fitted to
    // 76.
    float x = RightLabelX;
    if (x < least) x = std::max(x, std::min(least, most));
    if (x > most) x = std::min(x, std::max(most, least));
    PlaceText(second, x, y);
    // The middle value sits between two labels, so it keeps a blank's room on either side.
    FitWidth(middle, second.Get()->Layout().Position.x - RightEdge(first) - 2 * Gap);
    // Centred after the fitting, since a smaller font changes the width.
    CentreBetween(middle, first, second, y);
    FitWidth(right, Right - RightEdge(second) - Gap);
    PlaceText(right, Right, y, true);
}

void ZqUnitTuningWindow::RefreshWeapons() {
    const bool loaded = Tuning.Loaded();
    for (int w = 0; w < 2; ++w) {
        // The same w picks the part category counted from Arms and the magazine that feeds it.
        const int part = UnitPart::Arms + w;
        const float y0 = w == 0 ? 79.0f : 140.0f;
        const int index = loaded ? Tuning.Parts[size_t(part)] : UnitPart::NoPart;
        std::string name;
        if (index != UnitPart::NoPart) {
            const ItemDef* item = ZqUnitRecords::PartItem(part, index);
            name = item ? item->Name() : std::string();
            // The item's name comes first; the unit data's own name is used when the item is
            // missing or nameless.
            if (name.empty()) name = std::string(ZqUnitData::PartName(part, index));
        }
        LabelOf(_weaponName[size_t(w)]).SetText(name);
        const float nameX = RightEdge(_weaponRows[size_t(w)][0]) - 3;
        PlaceText(_weaponName[size_t(w)], nameX, y0);
        // A long name is fitted to what is left of the row rather than running past the window's edge.
        FitWidth(_weaponName[size_t(w)], Right - nameX);
        // Placed a second time because fitting may have shrunk the font, and PlaceText sizes the
        // element to the text's width.
        PlaceText(_weaponName[size_t(w)], nameX, y0);
        LabelOf(_weaponAttack[size_t(w)])
            .SetText(index == UnitPart::NoPart ? "0 - 0"
                                               : Format("{0} - {1}", ZqUnitRecords::AttackMin(part, index),
                                                        ZqUnitRecords::AttackMax(part, index)));
        PlaceText(_weaponAttack[size_t(w)], Right, y0 + 16, true);
        // Without a unit the magazine is empty, and an empty magazine shows no rounds of none.
        const uint32_t bullet = loaded ? Tuning.Bullet[size_t(w)] : ZqUnitSlot::EmptyBullet;
        const bool filled = ZqUnitSlot::BulletFilled(bullet);
        const int left = filled ? ZqUnitSlot::BulletLeft(bullet) : 0;
        zq::Label& label = LabelOf(_weaponRounds[size_t(w)]);
        label.SetText(Format("{0} / {1}", left, filled ? ZqUnitRecords::Rounds(ZqUnitSlot::BulletIndex(bullet)) : 0));
        // Running empty is marked red for the first weapon; the second keeps the normal colour at
        // 0.
        label.SetTint(w == 0 && left == 0 ? Red : ValueColour);
        PlaceText(_weaponRounds[size_t(w)], Right, y0 + 32, true);
    }
}

void ZqUnitTuningWindow::RefreshCategories() {
    const int c = Tuning.Category;
    // The open category is a box 75 wide, and each category before it takes 21.
    const float d = 30 + 21 * float(c);
    ZqUi::Place(*_categoryBox.Get(), d, 224);
    for (int i = 0; i < Parts; ++i) {
        // Icons after the open one are pushed past its box. With c = 2 the box runs from 72 to
        // 147, icons 0 and 1 stand at 30 and 51, icon 2 inside at 75, and icon 3 at 148.
        const float x = i < c ? 30 + 21 * float(i) : i == c ? 33 + 21 * float(c) : 85 + 21 * float(i);
        ZqUi::Place(*_categoryIcons[size_t(i)].Get(), x, i == c ? 227 : 231);
    }
    LabelOf(_categoryLabel).SetText(ZqStep3Data::Text(CategoryText[size_t(std::clamp(c, 0, Parts - 1))]));
    const float width = TextWidth(_categoryLabel);
    // Centres the name in the 50 units beside the icon: with c = 2 and a width of 30 it starts at
    // 72 + 24 + 10 = 106.
    PlaceText(_categoryLabel, d + 24 + ZqUi::Round((50 - width) / 2), 230);
    // Each entry is x, y, width and height. The first two draw the base line on either side of the
    // box, the rest its left, top and right edges. The right piece shrinks as the box moves and
    // ends at 225: for c = 2 it starts at 147 and is 78 wide.
    const std::array<Vec4, 5> lines = {{{3, 252, d - 3, 2},
                                        {d + 75, 252, 120 - 21 * float(c), 2},
                                        {d, 224, 1, 29},
                                        {d, 224, 75, 1},
                                        {d + 74, 224, 1, 29}}};
    for (size_t i = 0; i < lines.size(); ++i) {
        Element& line = *_lines[i].Get();
        const float w = std::max(0.0f, lines[i].z);
        ZqUi::Place(line, lines[i].x, lines[i].y);
        line.SetSize({w, lines[i].w});
        line.SetActive(w > 0 && Tuning.Tab == 0);
    }
    for (int i = 0; i < Parts; ++i)
        ZqUi::Show(_categoryIcons[size_t(i)], Tuning.Tab == 0);
    ZqUi::Show(_categoryLabel, Tuning.Tab == 0);
}

void ZqUnitTuningWindow::RefreshSlots() {
    const bool loaded = Tuning.Loaded();
    const int c = Tuning.Category;
    for (int k = 0; k < Strip; ++k) {
        // Without a unit each place gets -1, which clears icons left from the last one.
        const int n = loaded ? Tuning.CandidateAt(k) : -1;
        SpritePtr icon;
        if (n >= 0) {
            icon = Tuning.Tab == 0 ? UnitIcon(c, ZqUnitRecords::PartItem(c, n))
                                   : UnitIcon(BulletPage, ZqUnitRecords::BulletItem(n));
        }
        SetIcon(_candidates[size_t(k)], icon);
    }
    for (int k = 0; k < Parts; ++k) {
        const int index = Tuning.Parts[size_t(k)];
        const SpritePtr icon =
            loaded && index != UnitPart::NoPart ? UnitIcon(k, ZqUnitRecords::PartItem(k, index)) : nullptr;
        SetIcon(_parts[size_t(k)], icon);
        // The holder picture shows whenever there is no icon, so also when a fitted part has no
        // picture to draw.
        ZqUiKit::ShowSprite(_ui, _partHolders[size_t(k)].Get(), {SkinPack, 2, k}, !icon, 112 / 255.0f);
        ZqUiKit::ShowSprite(_ui, _partMarks[size_t(k)].Get(), _window->SpriteOf("part_change_marker"),
                            Tuning.Pending(k));
    }
    // PartSlotPos is shifted by 1 and 301 for the highlight: category 0 at 82, 304 puts it at 81,
    // 3. The ammo highlight further down takes the same shift.
    const Vec2 high = PartSlotPos[size_t(std::clamp(c, 0, Parts - 1))] - Vec2{1, 301};
    ZqUi::Place(*_partHighlight.Get(), high.x, high.y);
    ZqUiKit::ShowSprite(_ui, _partHighlight.Get(), _window->SpriteOf("part_select_highlight"), true, 144 / 255.0f);

    for (int k = 0; k < Mags; ++k) {
        const bool locked = Tuning.MagazineLocked(k);
        const uint32_t value = Tuning.Bullet[size_t(k)];
        SpritePtr icon;
        // A magazine goes by its value not being EmptyBullet and its index not being 0, whereas
        // the packs below go by BulletFilled.
        if (loaded && !locked && value != ZqUnitSlot::EmptyBullet && ZqUnitSlot::BulletIndex(value) != 0)
            icon = UnitIcon(BulletPage, ZqUnitRecords::BulletItem(ZqUnitSlot::BulletIndex(value)));
        SetIcon(_mags[size_t(k)], icon);
        ZqUiKit::ShowSprite(_ui, _magHolders[size_t(k)].Get(), {SkinPack, 2, 6 + k}, locked || !icon);
        const bool pending = Tuning.Pending(ZqUnitTuning::MagCode + k);
        // One frame element marks both states, and locked wins over pending in the choice of
        // picture.
        ZqUiKit::ShowSprite(_ui, _magFrames[size_t(k)].Get(), {InventoryPack, 0, locked ? 10 : 12}, locked || pending,
                            160 / 255.0f);
        // Set on every refresh, so a slot that is unlocked later takes the mouse again.
        ZqUiMouse::Of(*_mags[size_t(k)].Get()).Off = locked;
    }
    for (int j = 0; j < Packs; ++j) {
        const bool locked = Tuning.PackLocked(j);
        const uint32_t value = Tuning.Spare[size_t(j)];
        SpritePtr icon;
        if (loaded && !locked && ZqUnitSlot::BulletFilled(value))
            icon = UnitIcon(BulletPage, ZqUnitRecords::BulletItem(ZqUnitSlot::BulletIndex(value)));
        SetIcon(_packs[size_t(j)], icon);
        ZqUiKit::ShowSprite(_ui, _packHolders[size_t(j)].Get(), {SkinPack, 2, 7}, locked || !icon);
        const bool pending = Tuning.Pending(ZqUnitTuning::PackCode + j);
        // A locked pack's frame is drawn faint and a pending one at full strength.
        ZqUiKit::ShowSprite(_ui, _packFrames[size_t(j)].Get(), {InventoryPack, 0, locked ? 9 : 11}, locked || pending,
                            locked ? 160 / 255.0f : 1);
        ZqUiMouse::Of(*_packs[size_t(j)].Get()).Off = locked;
    }
    const int t = Tuning.AmmoTarget;
    // Targets count the magazines first and then the packs, so a target equal to Mags is pack 0.
    const Vec4 at = t < Mags ? _window->RectOf("magazine_slots", t) : _window->RectOf("pack_slots", t - Mags);
    ZqUi::Place(*_ammoHighlight.Get(), at.x - 1, at.y - 301);
    _ammoHighlight.Get()->SetSize(t < Mags ? Vec2{66, 66} : Vec2{34, 34});
    // The target is kept without a unit, but its highlight is hidden until one is loaded.
    ZqUiKit::ShowSprite(_ui, _ammoHighlight.Get(),
                        t < Mags ? ZqSpriteRef{InventoryPack, 0, 8} : ZqSpriteRef{InventoryPack, 0, 7}, loaded);
}

void ZqUnitTuningWindow::RefreshFee() {
    std::string label = ZqStep3Data::Text(FeeText);
    if (const size_t at = label.find("%s"); at != std::string::npos) label.replace(at, 2, Currency());
    LabelOf(_feeLabel).SetText(label);
    const float width = TextWidth(_feeLabel);
    const float x = ZqUi::Round((W - width) / 2);
    PlaceText(_feeLabel, x, 516);
    LabelOf(_feeValue).SetText(ZqUi::Money(Tuning.Fee()));
    // The amount is laid within the label's width and ends 50 units before the label's right edge:
    // a label 150 wide has it end 100 after the label's start. It has to follow the label's
    // measured width, as the currency name changes that.
    PlaceText(_feeValue, x + width - 50, 516, true);
}

}  // namespace zq
