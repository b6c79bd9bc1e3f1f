/*
 * Builds the element tree of the tuning window once, in the constructor, and leaves it hidden.
 * Elements are created in drawing order and kept as handles in the members, through which they are
 * reached later. The slots share one path: MakeSlot makes the element, Relay sends its left press
 * to a Press method, and Tip asks for the text when the pointer enters. The handlers capture the
 * window and read the tuning model only when they fire, so the model must outlive the window, and
 * the destructor takes the elements down with it.
 */
#include <string>
#include <utility>

#include "Base/Format.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Units/ZqUnitTuning.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/Units/ZqUnitTips.h"
#include "UI/Windows/Units/ZqUnitTuningLook.h"
#include "UI/Windows/Units/ZqUnitTuningWindow.h"

// The tuning window's building: its layout, slots, tabs and tips. What it shows is filled in by the refreshes.
namespace zq {

using namespace UnitTuningLook;

// The order of the steps matters: a later sibling draws over an earlier one, so moving a block can
// hide a slot or a marker. The tuning model is kept by reference and not copied.
ZqUnitTuningWindow::ZqUnitTuningWindow(ZqUi& ui, Element& parent, ZqUnitTuning& tuning, Requests requests)
    : Tuning(tuning), _ui(ui), _requests(std::move(requests)) {
    _window = std::make_unique<ZqUiWindow>(ui, std::string(LayoutName), parent, Vec2{W, H}, false);
    ZqUiWindow& w = *_window;
    Element& root = w.Root;
    // Hands back the label's owning element and not the label, so that callers can name it, place
    // it or fit its width.
    const auto text = [&](Element& under, int id, float x, float y, float width, float height, TextAnchor anchor,
                          Color colour) {
        zq::Label& label = ui.Label(under, ZqStep3Data::Text(id), x, y, width, height, anchor, colour);
        return ElementHandle(label.Owner());
    };
    const auto value = [&](Element& under, float x, float y, Color colour) {
        return ElementHandle(ui.Label(under, "", x, y, 1, ValueH, TextAnchor::UpperLeft, colour).Owner());
    };
    // Draws a panel at 80 percent opacity and makes it a hit target, so that the pointer meets the
    // panel itself between the slots.
    const auto backdrop = [&](CanvasImage& image) {
        image.SetTint({1, 1, 1, 0.8f});
        image.Owner()->HitTarget = true;
    };

    // 1. Background: the top panel and the two lower panels, one per tab.
    CanvasImage& top = *ui.Sprite(root, w.SpriteOf("top_panel"), 0, 0, 228, 300).As<CanvasImage>();
    top.Owner()->Name = "top_panel";
    backdrop(top);
    // The lower area begins where the top panel ends, and 300 + 271 gives the window height H of
    // 571. Both tab panels fill this same rectangle, so they cover each other unless one is
    // hidden.
    Element& bottom = ZqUi::NewRect("bottom", root, 0, 300, 228, 271);
    // The id serves as the element's name and as the name of its picture in the layout; the
    // pointer says which member receives the handle.
    for (const auto& [id, handle] : {std::pair{"parts_panel", &_partsPanel}, std::pair{"ammo_panel", &_ammoPanel}}) {
        Element& panel = ZqUi::NewRect(id, bottom, 0, 0, 228, 271);
        CanvasImage& image = *ui.Sprite(panel, w.SpriteOf(id), 0, 0, 228, 271).As<CanvasImage>();
        backdrop(image);
        *handle = ElementHandle(&panel);
    }

    // 2. Title and its buttons.
    CanvasImage& title = *ui.Sprite(root, w.SpriteOf("title_bar"), 5, 6, 217, 22).As<CanvasImage>();
    title.Owner()->HitTarget = true;
    // The title bar is the handle the window is dragged by.
    w.DragBy(*title.Owner());
    text(root, TitleText, 5, 6, 217, 22, TextAnchor::MiddleCenter, ZqUiKit::Hex("#C3C1BE")).Get()->Name = "title";
    w.Button("close_button", [this] { CloseTuning(); });
    w.Button("help_button", [] {});

    // 3. The frame's facts.
    const std::array<std::pair<int, Vec2>, 4> infos = {
        {{FrameText, {9, 33}}, {DefenceText, {9, 47}}, {ArmourText, {115, 33}}, {MobilityText, {115, 47}}}};
    constexpr std::array<std::string_view, 4> facts = {"frame", "defence", "armour", "mobility"};
    // The index ties three lists together: the place and text in infos, the name in facts and the
    // handle in _infoLabels. A new fact must take the same position in each, and in the list of
    // values below.
    for (size_t i = 0; i < infos.size(); ++i) {
        _infoLabels[i] = text(root, infos[i].first, infos[i].second.x, infos[i].second.y, 1, ValueH,
                              TextAnchor::UpperLeft, LabelColour);
        _infoLabels[i].Get()->Name = std::string(facts[i]) + "_label";
        PlaceText(_infoLabels[i], infos[i].second.x, infos[i].second.y);
    }
    _frameName = value(root, 0, 33, ValueColour);
    _defence = value(root, 0, 47, ValueColour);
    _armour = value(root, 0, 33, ValueColour);
    _mobility = value(root, 0, 47, ValueColour);
    // The temporary array holds copies of the handles, but a copy leads to the same element, so
    // the name lands on the real label.
    for (size_t i = 0; i < facts.size(); ++i)
        std::array{_frameName, _defence, _armour, _mobility}[i].Get()->Name = std::string(facts[i]) + "_value";

    // 4. The frame slot, where a key loads its unit.
    const Vec4 frameAt = w.RectOf("frame_item");
    Element& frame = MakeSlot(root, "frame_item", frameAt.x, frameAt.y, frameAt.z, frameAt.w, "frame_item");
    _frame = ElementHandle(&frame);
    // A key dragged from the bag and let go here loads its unit as a click with the key on the cursor does.
    ZqUiMouse::Of(frame).DropTarget = true;
    // Set together with DropTarget on the slot's mouse object; Relay and Tip below add their
    // handlers to that same object, so these flags stay.
    ZqUiMouse::Of(frame).PressActs = true;
    Relay(frame, [this] { PressFrame(); });
    Tip(frame, "frame", [this]() -> std::optional<std::string> {
        if (!Tuning.Loaded()) return std::nullopt;
        return ZqUnitTips::KeyTip(Tuning.Units, Tuning.Slot);
    });

    // 5. Repair.
    _repair = ZqUnitButton::Make(w, "repair_button", root, w.RectOf("repair_button"), ZqStep3Data::Text(RepairText),
                                 [this] { PressRepair(); });
    ZqUnitButton::Wire(ui, _repair);

    // 6. The two weapons.
    for (int k = 0; k < 2; ++k) {
        const float y0 = k == 0 ? 79.0f : 140.0f;
        text(root, k == 0 ? PrimaryText : SecondaryText, 95, k == 0 ? 65.0f : 126.0f, 120, ValueH,
             TextAnchor::UpperLeft, ZqUiKit::Hex("#EEEAE4"));
        // The first row has no label text, because the weapon's name stands there alone.
        const std::array<std::string, 3> rows = {"", ZqStep3Data::Text(AttackText), ZqStep3Data::Text(RoundsText)};
        for (size_t r = 0; r < rows.size(); ++r) {
            _weaponRows[size_t(k)][r] = ElementHandle(
                ui.Label(root, rows[r], 83, y0 + 16 * float(r), 1, ValueH, TextAnchor::UpperLeft, LabelColour).Owner());
            PlaceText(_weaponRows[size_t(k)][r], 83, y0 + 16 * float(r));
        }
        _weaponName[size_t(k)] = value(root, 0, y0, ValueColour);
        _weaponName[size_t(k)].Get()->Name = "weapon_name" + ToText(k);
        _weaponAttack[size_t(k)] = value(root, 0, y0 + 16, ValueColour);
        _weaponRounds[size_t(k)] = value(root, 0, y0 + 32, ValueColour);
        _weaponAttack[size_t(k)].Get()->Name = "weapon_attack" + ToText(k);
        _weaponRounds[size_t(k)].Get()->Name = "weapon_rounds" + ToText(k);
    }

    // 7. Tabs.
    const std::array<std::pair<std::string_view, int>, 2> tabs = {
        {{"tab_parts", PartsTabText}, {"tab_ammo", AmmoTabText}}};
    for (int t = 0; t < 2; ++t) {
        const std::string_view id = tabs[size_t(t)].first;
        const Vec4 at = w.RectOf(id);
        Element& tab = ui.Sprite(root, w.SpriteOf(id), at.x, at.y, at.z, at.w);
        tab.Name = std::string(id);
        tab.HitTarget = true;
        tab.As<CanvasImage>()->SetEnabled(true);
        _tabs[size_t(t)] = ElementHandle(&tab);
        // Both labels end at the same x inside their tab: 28 + 76 and 37 + 67 are both 104. The
        // widths given to FitWidth below must change along with these.
        _tabTexts[size_t(t)] = t == 0 ? text(tab, PartsTabText, 28, 15, 76, 14, TextAnchor::UpperLeft, TabColour)
                                      : text(tab, AmmoTabText, 37, 15, 67, 14, TextAnchor::UpperLeft, TabColour);
        FitWidth(_tabTexts[size_t(t)], t == 0 ? 76 : 67);
        ZqUiMouse& mouse = ZqUiMouse::Of(tab);
        // Only the tab that is not selected reacts to the pointer. The test runs at the time of
        // the event, so it follows the current tab.
        mouse.Enter = [this, t, id](PointerEvent&) {
            if (Tuning.Tab != t) ZqUiKit::Set(_ui, _tabs[size_t(t)].Get(), _window->SpriteOf(id, "hover"));
        };
        // If the tab was pressed while the pointer was over it, it is now the selected one and is
        // left alone here; otherwise leaving would overwrite its selected look with the plain
        // picture.
        mouse.Exit = [this, t, id](PointerEvent&) {
            if (Tuning.Tab != t) ZqUiKit::Set(_ui, _tabs[size_t(t)].Get(), _window->SpriteOf(id));
        };
        mouse.Left = [this, t](PointerEvent&) { PressTab(t); };
    }

    // 8. The category strip of the parts panel.
    Element& parts = *_partsPanel.Get();
    const Vec4 box = w.RectOf("category_box");
    // The strip hangs under the root and not under the parts panel, so hiding that panel does not
    // hide it; its elements have to be switched separately.
    Element& categoryBox = ZqUi::NewRect("category_box", root, box.x, box.y, 75, 29);
    _categoryBox = ElementHandle(&categoryBox);
    for (size_t i = 0; i < _lines.size(); ++i) {
        // The lines begin as 1 by 1 boxes in the corner; only their colour and name are settled
        // here.
        _lines[i] = ElementHandle(ui.Box(root, 0, 0, 1, 1, ZqUiKit::Hex("#7C828D")).Owner());
        _lines[i].Get()->Name = "category_line" + ToText(int(i));
    }
    _categoryLabel = value(root, 0, 230, ValueColour);
    for (int k = 0; k < Parts; ++k) {
        // The icons are 18 wide at a step of 21, which leaves gaps of 3: icon 0 starts at x 30 and
        // icon 5 at 135.
        Element& icon = ui.Sprite(root, {SkinPack, 1, k}, 30 + 21 * float(k), 231, 18, 18);
        icon.Name = "category_" + ToText(k);
        icon.HitTarget = true;
        icon.As<CanvasImage>()->SetEnabled(true);
        ZqUiMouse::Of(icon).Left = [this, k](PointerEvent&) { PressCategory(k); };
        _categoryIcons[size_t(k)] = ElementHandle(&icon);
    }

    // 9. The candidates.
    for (int k = 0; k < Strip; ++k) {
        const Vec4 at = w.RectOf("candidate_slots", k);
        Element& slot = MakeSlot(root, "candidate_" + ToText(k), at.x, at.y, at.z, at.w, "candidate_slots");
        _candidates[size_t(k)] = ElementHandle(&slot);
        // The number passed on is the position in the visible strip, from 0 to 4, and not the
        // candidate's place in the whole list, which also depends on the offset.
        Relay(slot, [this, k] { PressCandidate(k); });
        Tip(slot, "cand" + ToText(k), [this, k] { return CandidateTip(k); });
    }
    // Moves the strip by one candidate. The offset belongs to the model, so Refresh has to follow
    // for the window to show the change.
    _prev = ZqUnitButton::Make(w, "candidate_prev", root, w.RectOf("candidate_prev"), "", [this] {
        Tuning.SetOffset(Tuning.Offset() - 1);
        Refresh();
    });
    _next = ZqUnitButton::Make(w, "candidate_next", root, w.RectOf("candidate_next"), "", [this] {
        Tuning.SetOffset(Tuning.Offset() + 1);
        Refresh();
    });
    ZqUnitButton::Wire(ui, _prev);
    ZqUnitButton::Wire(ui, _next);

    // 10. The part slots, in panel coordinates below the top panel.
    _partHighlight = ElementHandle(&ui.Sprite(parts, w.SpriteOf("part_select_highlight"), 0, 0, 66, 66));
    for (int k = 0; k < Parts; ++k) {
        // PartSlotPos is given in window coordinates, while the panel starts at y 300; a slot at y
        // 340 in the window is therefore at 40 in the panel.
        const Vec2 at = PartSlotPos[size_t(k)] - Vec2{0, 300};
        _partHolders[size_t(k)] = ElementHandle(&ui.Sprite(parts, {SkinPack, 2, k}, at.x, at.y, 64, 64));
        // The placeholder picture is drawn at 112 of 255, about 44 percent, so it looks fainter
        // than a real part's icon.
        ImageOf(_partHolders[size_t(k)]).SetTint({1, 1, 1, 112 / 255.0f});
        Element& slot = MakeSlot(parts, "part_" + ToText(k), at.x, at.y, 64, 64);
        _parts[size_t(k)] = ElementHandle(&slot);
        Relay(slot, [this, k] { PressPart(k); });
        // Without a loaded unit, or with no part in this place, there is no text, and Tip then
        // hides its key instead of showing an empty box.
        Tip(slot, "part" + ToText(k), [this, k]() -> std::optional<std::string> {
            const int index = int(Tuning.Working(k));
            if (!Tuning.Loaded() || index == UnitPart::NoPart) return std::nullopt;
            return ZqUnitTips::PartTip(k, index);
        });
        // Created after the slot so that it draws over the part's icon, reaching one pixel past
        // each side.
        _partMarks[size_t(k)] =
            ElementHandle(&ui.Sprite(parts, w.SpriteOf("part_change_marker"), at.x - 1, at.y - 1, 66, 66));
    }

    // 11. The magazines and the spare packs.
    Element& ammo = *_ammoPanel.Get();
    _ammoHighlight = ElementHandle(&ui.Sprite(ammo, {InventoryPack, 0, 8}, 0, 0, 66, 66));
    for (int k = 0; k < Mags; ++k) {
        const Vec4 at = w.RectOf("magazine_slots", k) - Vec4{0, 300, 0, 0};
        Backing(ammo, "magazine_slots", at.x, at.y, 64, 64);
        // Pictures 0 to 5 of this group belong to the six parts above, so the magazines go on with
        // 6 and 7.
        _magHolders[size_t(k)] = ElementHandle(&ui.Sprite(ammo, {SkinPack, 2, 6 + k}, at.x, at.y, 64, 64));
        Element& slot = MakeSlot(ammo, "magazine_" + ToText(k), at.x, at.y, 64, 64);
        _mags[size_t(k)] = ElementHandle(&slot);
        Relay(slot, [this, k] { PressAmmo(k); });
        Tip(slot, "mag" + ToText(k), [this, k] { return AmmoTip(ZqUnitTuning::MagCode + k); });
        _magFrames[size_t(k)] = ElementHandle(&ui.Sprite(ammo, {InventoryPack, 0, 12}, at.x - 1, at.y - 1, 66, 66));
    }
    text(ammo, PackText, 0, 100, 228, 14, TextAnchor::UpperCenter, ValueColour).Get()->Name = "pack_label";
    for (int j = 0; j < Packs; ++j) {
        const Vec4 at = w.RectOf("pack_slots", j) - Vec4{0, 300, 0, 0};
        Backing(ammo, "pack_slots", at.x, at.y, 32, 32);
        // Every pack uses picture 7, the same as the second magazine, at half the size.
        _packHolders[size_t(j)] = ElementHandle(&ui.Sprite(ammo, {SkinPack, 2, 7}, at.x, at.y, 32, 32));
        Element& slot = MakeSlot(ammo, "pack_" + ToText(j), at.x, at.y, 32, 32);
        _packs[size_t(j)] = ElementHandle(&slot);
        // PressAmmo counts magazines and packs in one row: magazines come first from 0, and pack j
        // is ZqUnitTuning::Mags + j. The tips use other numbers, based on MagCode and PackCode, so
        // the two must not be swapped.
        Relay(slot, [this, j] { PressAmmo(ZqUnitTuning::Mags + j); });
        Tip(slot, "pack" + ToText(j), [this, j] { return AmmoTip(ZqUnitTuning::PackCode + j); });
        _packFrames[size_t(j)] = ElementHandle(&ui.Sprite(ammo, {InventoryPack, 0, 9}, at.x - 1, at.y - 1, 34, 34));
    }

    // 12. The fee.
    _feeLabel = value(root, 0, 516, LabelColour);
    _feeValue = value(root, 0, 516, Color::White);
    LabelOf(_feeValue).SetText("0");

    // 13. Confirm and cancel.
    _confirm = ZqUnitButton::Make(w, "confirm_button", root, w.RectOf("confirm_button"), ZqStep3Data::Text(ConfirmText),
                                  [this] { PressConfirm(); });
    // Cancel runs the same CloseTuning as the close button in the title.
    _cancel = ZqUnitButton::Make(w, "cancel_button", root, w.RectOf("cancel_button"), ZqStep3Data::Text(CancelText),
                                 [this] { CloseTuning(); });
    ZqUnitButton::Wire(ui, _confirm);
    ZqUnitButton::Wire(ui, _cancel);
    // Keeps each caption 4 narrower than its label's box, so a box of 80 leaves 76 for the text. A
    // button without a label is passed over.
    for (const ZqUnitButton* button : {&_repair, &_confirm, &_cancel}) {
        if (Element* label = button->Label.Get()) FitWidth(button->Label, label->Layout().SizeDelta.x - 4);
    }

    // The category strip draws over the parts panel, so it follows the tab.
    for (const ElementHandle& line : _lines)
        line.Get()->SetAsLastSibling();
    w.SetPos({300, 0});
    // The window is built hidden, so nothing half filled appears before it is opened.
    w.SetVisible(false);
}

// The elements' handlers hold a plain pointer to this window, so the tree has to go when the
// window does.
ZqUnitTuningWindow::~ZqUnitTuningWindow() {
    if (_window) _window->Root.Destroy();
}

void ZqUnitTuningWindow::Backing(Element& parent, std::string_view id, float x, float y, float w, float h) {
    // The layout's picture of a slot lies under it, so that an empty slot shows where it is.
    if (const ZqSpriteRef ref = _window->SpriteOf(id); ref.Valid()) _ui.Sprite(parent, ref, x, y, w, h);
}

// Layers a slot from the bottom up: the optional backing, the element that takes the pointer, then
// its icon. Callers that put a holder picture in between call Backing themselves and pass none
// here.
Element& ZqUnitTuningWindow::MakeSlot(Element& parent, std::string name, float x, float y, float w, float h,
                                      std::string_view backing) {
    if (!backing.empty()) Backing(parent, backing, x, y, w, h);
    Element& slot = _ui.Sprite(parent, ZqSpriteRef::Invalid(), x, y, w, h);
    slot.Name = std::move(name);
    CanvasImage& back = *slot.As<CanvasImage>();
    back.SetEnabled(true);
    // An alpha of 0.004 is about 1 of 255, so the slot's own image is practically invisible and
    // the backing shows through.
    back.SetTint({0, 0, 0, 0.004f});
    slot.HitTarget = true;
    Element& icon = _ui.Sprite(slot, ZqSpriteRef::Invalid(), 0, 0, w, h);
    // Tip looks the child up by this name, so renaming it would cost the tips their picture. It
    // stays inactive while the slot is empty.
    icon.Name = "icon";
    icon.SetActive(false);
    return slot;
}

// Adapts a plain action to the mouse handler's form and drops the event. It replaces the Left
// handler that the slot had before.
void ZqUnitTuningWindow::Relay(Element& slot, std::function<void()> left) {
    ZqUiMouse::Of(slot).Left = [left = std::move(left)](PointerEvent&) { left(); };
}

// The text function runs on each entry of the pointer, so the tip matches the model at that
// moment. The key pairs a show with its hide, so it must differ from slot to slot.
void ZqUnitTuningWindow::Tip(Element& slot, std::string key, std::function<std::optional<std::string>()> text) {
    ZqUiMouse& mouse = ZqUiMouse::Of(slot);
    ElementHandle handle(&slot);
    mouse.Enter = [this, handle, key, text = std::move(text)](PointerEvent&) {
        Element* at = handle.Get();
        if (!at || !_requests.ShowTip) return;
        const std::optional<std::string> shown = text();
        // No text means the slot has nothing to tell, so a tip still up under this key is taken
        // down.
        if (!shown) {
            if (_requests.HideTip) _requests.HideTip(key);
            return;
        }
        const Element* icon = at->Find("icon");
        const CanvasImage* image = icon ? icon->As<CanvasImage>() : nullptr;
        // The icon's sprite goes along only while the icon is active; an inactive one may still
        // hold an earlier sprite, so null is passed instead.
        _requests.ShowTip(key, *shown, *at, image && icon->ActiveSelf() ? image->GetSprite() : nullptr);
    };
    mouse.Exit = [this, key](PointerEvent&) {
        if (_requests.HideTip) _requests.HideTip(key);
    };
}

}  // namespace zq
