#include "UI/Windows/Units/ZqUnitTuningWindow.h"

#include <algorithm>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitRecords.h"
#include "Game/Units/ZqUnitTuning.h"
#include "UI/Common/HudIcons.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiText.h"
#include "UI/Windows/Units/ZqUnitTips.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

constexpr std::string_view LayoutName = "CGUIUnitTuningWindow";
constexpr int TitleText = 1035, FrameText = 1036, DefenceText = 1037, ArmourText = 1038, MobilityText = 1039;
constexpr int PrimaryText = 1040, SecondaryText = 1044, AttackText = 1042, RoundsText = 1043;
constexpr int PartsTabText = 1045, AmmoTabText = 1046, FeeText = 1047, RepairText = 1048, ConfirmText = 1049;
constexpr int PackText = 1050, CancelText = 862, CurrencyText = 10;
constexpr std::array CategoryText = {1051, 1052, 1053, 1054, 1055, 1050};
constexpr std::array<Vec2, 6> PartSlotPos = {{{82, 304}, {82, 374}, {82, 444}, {12, 374}, {152, 374}, {152, 444}}};
constexpr int SkinPack = 18, InventoryPack = 6;
constexpr float Right = 223, ValueH = 14;

const Color LabelColour = ZqUiKit::Hex("#DCD0B0"), ValueColour = ZqUiKit::Hex("#B1B1B1");
const Color TabColour = ZqUiKit::Hex("#A7A49F"), TabOnColour = ZqUiKit::Hex("#797979");
const Color Red{1, 0, 0, 1};

zq::Label& LabelOf(const ElementHandle& handle) {
    return *handle.Get()->As<zq::Label>();
}

CanvasImage& ImageOf(const ElementHandle& handle) {
    return *handle.Get()->As<CanvasImage>();
}

float TextWidth(const ElementHandle& handle) {
    return ZqUiText::Width(LabelOf(handle));
}

void FitWidth(const ElementHandle& handle, float width) {
    ZqUiText::Fit(LabelOf(handle), width, ZqUnitTuningWindow::LeastFontPx);
}

/// Sizes a value text to its width and puts it at x (its right edge there when right-aligned), on row y.
void PlaceText(const ElementHandle& handle, float x, float y, bool right = false) {
    ZqUiText::Place(LabelOf(handle), x, y, ValueH, right);
}

float RightEdge(const ElementHandle& handle) {
    return ZqUiText::RightEdge(*handle.Get());
}

/// Centres a value between the right edge of one label and the left edge of the next, on row y, two units to the left.
void CentreBetween(const ElementHandle& handle, const ElementHandle& left, const ElementHandle& right, float y) {
    ZqUiText::CentreBetween(LabelOf(handle), RightEdge(left), right.Get()->Layout().Position.x, y, ValueH, -2);
}

}  // namespace

ZqUnitTuningWindow::ZqUnitTuningWindow(ZqUi& ui, Element& parent, ZqUnitTuning& tuning, Requests requests)
    : Tuning(tuning), _ui(ui), _requests(std::move(requests)) {
    _window = std::make_unique<ZqUiWindow>(ui, std::string(LayoutName), parent, Vec2{W, H}, false);
    ZqUiWindow& w = *_window;
    Element& root = w.Root;
    const auto text = [&](Element& under, int id, float x, float y, float width, float height, TextAnchor anchor,
                          Color colour) {
        zq::Label& label = ui.Label(under, ZqStep3Data::Text(id), x, y, width, height, anchor, colour);
        return ElementHandle(label.Owner());
    };
    const auto value = [&](Element& under, float x, float y, Color colour) {
        return ElementHandle(ui.Label(under, "", x, y, 1, ValueH, TextAnchor::UpperLeft, colour).Owner());
    };
    const auto backdrop = [&](CanvasImage& image) {
        image.SetTint({1, 1, 1, 0.8f});
        image.Owner()->HitTarget = true;
    };

    // 1. Background: the top panel and the two lower panels, one per tab.
    CanvasImage& top = *ui.Sprite(root, w.SpriteOf("top_panel"), 0, 0, 228, 300).As<CanvasImage>();
    top.Owner()->Name = "top_panel";
    backdrop(top);
    Element& bottom = ZqUi::NewRect("bottom", root, 0, 300, 228, 271);
    for (const auto& [id, handle] : {std::pair{"parts_panel", &_partsPanel}, std::pair{"ammo_panel", &_ammoPanel}}) {
        Element& panel = ZqUi::NewRect(id, bottom, 0, 0, 228, 271);
        CanvasImage& image = *ui.Sprite(panel, w.SpriteOf(id), 0, 0, 228, 271).As<CanvasImage>();
        backdrop(image);
        *handle = ElementHandle(&panel);
    }

    // 2. Title and its buttons.
    CanvasImage& title = *ui.Sprite(root, w.SpriteOf("title_bar"), 5, 6, 217, 22).As<CanvasImage>();
    title.Owner()->HitTarget = true;
    w.DragBy(*title.Owner());
    text(root, TitleText, 5, 6, 217, 22, TextAnchor::MiddleCenter, ZqUiKit::Hex("#C3C1BE")).Get()->Name = "title";
    w.Button("close_button", [this] { CloseTuning(); });
    w.Button("help_button", [] {});

    // 3. The frame's facts.
    const std::array<std::pair<int, Vec2>, 4> infos = {
        {{FrameText, {9, 33}}, {DefenceText, {9, 47}}, {ArmourText, {115, 33}}, {MobilityText, {115, 47}}}};
    constexpr std::array<std::string_view, 4> facts = {"frame", "defence", "armour", "mobility"};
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
    for (size_t i = 0; i < facts.size(); ++i)
        std::array{_frameName, _defence, _armour, _mobility}[i].Get()->Name = std::string(facts[i]) + "_value";

    // 4. The frame slot, where a key loads its unit.
    const Vec4 frameAt = w.RectOf("frame_item");
    Element& frame = MakeSlot(root, "frame_item", frameAt.x, frameAt.y, frameAt.z, frameAt.w, "frame_item");
    _frame = ElementHandle(&frame);
    // A key dragged from the bag and let go here loads its unit as a click with the key on the cursor does.
    ZqUiMouse::Of(frame).DropTarget = true;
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
        _tabTexts[size_t(t)] = t == 0 ? text(tab, PartsTabText, 28, 15, 76, 14, TextAnchor::UpperLeft, TabColour)
                                      : text(tab, AmmoTabText, 37, 15, 67, 14, TextAnchor::UpperLeft, TabColour);
        FitWidth(_tabTexts[size_t(t)], t == 0 ? 76 : 67);
        ZqUiMouse& mouse = ZqUiMouse::Of(tab);
        mouse.Enter = [this, t, id](PointerEvent&) {
            if (Tuning.Tab != t) ZqUiKit::Set(_ui, _tabs[size_t(t)].Get(), _window->SpriteOf(id, "hover"));
        };
        mouse.Exit = [this, t, id](PointerEvent&) {
            if (Tuning.Tab != t) ZqUiKit::Set(_ui, _tabs[size_t(t)].Get(), _window->SpriteOf(id));
        };
        mouse.Left = [this, t](PointerEvent&) { PressTab(t); };
    }

    // 8. The category strip of the parts panel.
    Element& parts = *_partsPanel.Get();
    const Vec4 box = w.RectOf("category_box");
    Element& categoryBox = ZqUi::NewRect("category_box", root, box.x, box.y, 75, 29);
    _categoryBox = ElementHandle(&categoryBox);
    for (size_t i = 0; i < _lines.size(); ++i) {
        _lines[i] = ElementHandle(ui.Box(root, 0, 0, 1, 1, ZqUiKit::Hex("#7C828D")).Owner());
        _lines[i].Get()->Name = "category_line" + ToText(int(i));
    }
    _categoryLabel = value(root, 0, 230, ValueColour);
    for (int k = 0; k < Parts; ++k) {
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
        Relay(slot, [this, k] { PressCandidate(k); });
        Tip(slot, "cand" + ToText(k), [this, k] { return CandidateTip(k); });
    }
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
        const Vec2 at = PartSlotPos[size_t(k)] - Vec2{0, 300};
        _partHolders[size_t(k)] = ElementHandle(&ui.Sprite(parts, {SkinPack, 2, k}, at.x, at.y, 64, 64));
        ImageOf(_partHolders[size_t(k)]).SetTint({1, 1, 1, 112 / 255.0f});
        Element& slot = MakeSlot(parts, "part_" + ToText(k), at.x, at.y, 64, 64);
        _parts[size_t(k)] = ElementHandle(&slot);
        Relay(slot, [this, k] { PressPart(k); });
        Tip(slot, "part" + ToText(k), [this, k]() -> std::optional<std::string> {
            const int index = int(Tuning.Working(k));
            if (!Tuning.Loaded() || index == UnitPart::NoPart) return std::nullopt;
            return ZqUnitTips::PartTip(k, index);
        });
        _partMarks[size_t(k)] =
            ElementHandle(&ui.Sprite(parts, w.SpriteOf("part_change_marker"), at.x - 1, at.y - 1, 66, 66));
    }

    // 11. The magazines and the spare packs.
    Element& ammo = *_ammoPanel.Get();
    _ammoHighlight = ElementHandle(&ui.Sprite(ammo, {InventoryPack, 0, 8}, 0, 0, 66, 66));
    for (int k = 0; k < Mags; ++k) {
        const Vec4 at = w.RectOf("magazine_slots", k) - Vec4{0, 300, 0, 0};
        Backing(ammo, "magazine_slots", at.x, at.y, 64, 64);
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
        _packHolders[size_t(j)] = ElementHandle(&ui.Sprite(ammo, {SkinPack, 2, 7}, at.x, at.y, 32, 32));
        Element& slot = MakeSlot(ammo, "pack_" + ToText(j), at.x, at.y, 32, 32);
        _packs[size_t(j)] = ElementHandle(&slot);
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
    _cancel = ZqUnitButton::Make(w, "cancel_button", root, w.RectOf("cancel_button"), ZqStep3Data::Text(CancelText),
                                 [this] { CloseTuning(); });
    ZqUnitButton::Wire(ui, _confirm);
    ZqUnitButton::Wire(ui, _cancel);
    for (const ZqUnitButton* button : {&_repair, &_confirm, &_cancel}) {
        if (Element* label = button->Label.Get()) FitWidth(button->Label, label->Layout().SizeDelta.x - 4);
    }

    // The category strip draws over the parts panel, so it follows the tab.
    for (const ElementHandle& line : _lines)
        line.Get()->SetAsLastSibling();
    w.SetPos({300, 0});
    w.SetVisible(false);
}

ZqUnitTuningWindow::~ZqUnitTuningWindow() {
    if (_window) _window->Root.Destroy();
}

void ZqUnitTuningWindow::Backing(Element& parent, std::string_view id, float x, float y, float w, float h) {
    // The layout's picture of a slot lies under it, so that an empty slot shows where it is.
    if (const ZqSpriteRef ref = _window->SpriteOf(id); ref.Valid()) _ui.Sprite(parent, ref, x, y, w, h);
}

Element& ZqUnitTuningWindow::MakeSlot(Element& parent, std::string name, float x, float y, float w, float h,
                                      std::string_view backing) {
    if (!backing.empty()) Backing(parent, backing, x, y, w, h);
    Element& slot = _ui.Sprite(parent, ZqSpriteRef::Invalid(), x, y, w, h);
    slot.Name = std::move(name);
    CanvasImage& back = *slot.As<CanvasImage>();
    back.SetEnabled(true);
    back.SetTint({0, 0, 0, 0.004f});
    slot.HitTarget = true;
    Element& icon = _ui.Sprite(slot, ZqSpriteRef::Invalid(), 0, 0, w, h);
    icon.Name = "icon";
    icon.SetActive(false);
    return slot;
}

void ZqUnitTuningWindow::Relay(Element& slot, std::function<void()> left) {
    ZqUiMouse::Of(slot).Left = [left = std::move(left)](PointerEvent&) { left(); };
}

void ZqUnitTuningWindow::Tip(Element& slot, std::string key, std::function<std::optional<std::string>()> text) {
    ZqUiMouse& mouse = ZqUiMouse::Of(slot);
    ElementHandle handle(&slot);
    mouse.Enter = [this, handle, key, text = std::move(text)](PointerEvent&) {
        Element* at = handle.Get();
        if (!at || !_requests.ShowTip) return;
        const std::optional<std::string> shown = text();
        if (!shown) {
            if (_requests.HideTip) _requests.HideTip(key);
            return;
        }
        const Element* icon = at->Find("icon");
        const CanvasImage* image = icon ? icon->As<CanvasImage>() : nullptr;
        _requests.ShowTip(key, *shown, *at, image && icon->ActiveSelf() ? image->GetSprite() : nullptr);
    };
    mouse.Exit = [this, key](PointerEvent&) {
        if (_requests.HideTip) _requests.HideTip(key);
    };
}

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

std::string ZqUnitTuningWindow::TextOf(std::string_view name) const {
    const Element* found = _window->Root.Find(name);
    const zq::Label* label = found ? found->As<zq::Label>() : nullptr;
    return label ? std::string(label->Text()) : std::string();
}

SpritePtr ZqUnitTuningWindow::UnitIcon(int page, const ItemDef* item) const {
    return item ? HudIcons::PackCell(_ui.Skin, UnitPartsPack, page, item->IconIndex) : nullptr;
}

std::string ZqUnitTuningWindow::Currency() const {
    std::string name = _requests.Currency ? _requests.Currency() : std::string();
    return name.empty() ? ZqStep3Data::Text(CurrencyText) : name;
}

bool ZqUnitTuningWindow::TuningVisible() const {
    return _window && _window->Visible();
}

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
    const float scale = std::clamp((floor - At.y) / H, 0.5f, 1.0f);
    _window->Root.SetScale({scale, scale});
    _window->SetPos(At);
}

float ZqUnitTuningWindow::Scale() const {
    return _window->Root.Layout().Scale.x;
}

void ZqUnitTuningWindow::Tick() {
    if (!TuningVisible()) return;
    Place();
    if (std::optional<Bytes> frame = Tuning.Advance()) {
        if (_requests.Send) _requests.Send(*frame);
        ++Sent;
    }
    if (Tuning.Finished) {
        Tuning.Finished = false;
        if (_requests.Say) _requests.Say(ZqStep3Data::Text(FinishedText));
        Refresh();
    }
}

// Actions -------------------------------------------------------------------------------------------------------------

void ZqUnitTuningWindow::PressFrame() {
    if (Tuning.Step != 0) return;
    if (Tuning.Loaded()) {
        Tuning.Unload();
    } else {
        std::shared_ptr<const InvItem> held = _requests.HeldItem ? _requests.HeldItem() : nullptr;
        if (!held) return;
        if (_requests.ReleaseHeld) _requests.ReleaseHeld();
        if (!Tuning.Load(std::move(held))) return;
    }
    if (_requests.KeyChanged) _requests.KeyChanged();
    Refresh();
}

void ZqUnitTuningWindow::PressRepair() {
    if (Tuning.Step != 0 || !Tuning.CanRepair()) return;
    if (std::optional<Bytes> frame = Tuning.BuildRepair(); frame && _requests.Send) {
        _requests.Send(*frame);
        ++Sent;
    }
}

void ZqUnitTuningWindow::PressAmmo(int target) {
    if (_requests.Holding && _requests.Holding()) {
        if (_requests.ReleaseHeld) _requests.ReleaseHeld();
        return;
    }
    if (Tuning.Step == 0 && Tuning.PressAmmo(target)) Refresh();
}

void ZqUnitTuningWindow::PressConfirm() {
    const int result = Tuning.Confirm(_requests.Rizazi ? _requests.Rizazi() : 0);
    if (result == ZqUnitTuning::TextNoMoney && _requests.Say) {
        std::string line = ZqStep3Data::Text(NoMoneyText);
        if (const size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, Currency());
        _requests.Say(line);
    }
    Refresh();
}

void ZqUnitTuningWindow::PressCandidate(int k) {
    if (_requests.Holding && _requests.Holding()) {
        if (_requests.ReleaseHeld) _requests.ReleaseHeld();
        return;
    }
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
    if (k < 0 || k >= Parts) return;
    Tuning.SelectCategory(k);
    Refresh();
}

void ZqUnitTuningWindow::PressTab(int tab) {
    if (tab == Tuning.Tab || tab < 0 || tab > 1) return;
    ZqSound::Play(ZqUiKit::ClickSound, 1);
    Tuning.Tab = tab;
    Refresh();
}

// Tooltip texts -------------------------------------------------------------------------------------------------------

std::optional<std::string> ZqUnitTuningWindow::CandidateTip(int j) const {
    const int n = Tuning.Loaded() ? Tuning.CandidateAt(j) : -1;
    if (n < 0) return std::nullopt;
    if (Tuning.Tab == 1) return ZqUnitTips::BulletTip(n, ZqUnitRecords::Rounds(n));
    return ZqUnitTips::PartTip(Tuning.Category, n);
}

std::optional<std::string> ZqUnitTuningWindow::AmmoTip(int code) const {
    if (!Tuning.Loaded() || code < ZqUnitTuning::MagCode || code >= ZqUnitTuning::Codes) return std::nullopt;
    const uint32_t bullet = Tuning.Working(code);
    if (bullet == ZqUnitSlot::EmptyBullet) return std::nullopt;
    return ZqUnitTips::BulletTip(ZqUnitSlot::BulletIndex(bullet), ZqUnitSlot::BulletLeft(bullet));
}

// Refresh -------------------------------------------------------------------------------------------------------------

void ZqUnitTuningWindow::Refresh() {
    if (!_window) return;
    RefreshInfo();
    RefreshWeapons();
    RefreshCategories();
    RefreshSlots();
    RefreshFee();
    const bool loaded = Tuning.Loaded();
    const bool idle = Tuning.Step == 0;
    _repair.Enable(_ui, Tuning.CanRepair() && idle);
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
    LabelOf(_defence).SetText(unit ? ToText(ZqUnitRecords::UnitDefense(Tuning.Parts)) : "0");
    const int armour = unit ? int(Tuning.Durability() * 100) : 0;
    LabelOf(_armour).SetText(ToText(armour) + "%");
    LabelOf(_armour).SetTint(armour > 99 ? ValueColour : Red);
    LabelOf(_mobility).SetText(unit ? ZqStep3Data::Text(ZqUnitRecords::MobilityText(ZqUnitRecords::Seed(unit->Frame)))
                                    : std::string());
    PlaceFacts(0, _frameName, _armour);
    PlaceFacts(1, _defence, _mobility);
    SpritePtr icon;
    if (unit) {
        const ItemDef* def = Tuning.Key ? Tuning.Key->Def() : nullptr;
        icon = HudIcons::Item(_ui.Skin, def);
        if (!icon) icon = HudIcons::Item(_ui.Skin, ZqUnitRecords::KeyItem(unit->Frame));
    }
    SetIcon(_frame, icon);
}

void ZqUnitTuningWindow::PlaceFacts(int row, const ElementHandle& middle, const ElementHandle& right) {
    constexpr float Gap = 4, RightLabelX = 115;
    const ElementHandle& first = _infoLabels[size_t(row)];
    const ElementHandle& second = _infoLabels[size_t(2 + row)];
    const float y = row == 0 ? 33 : 47;
    LabelOf(middle).SetSize(ZqUi::FontPx);
    LabelOf(right).SetSize(ZqUi::FontPx);
    // The second label stays at its place while both values fit at full size. When one does not, the label moves
    // into the room the other value leaves, as far as that value still fits: a language with longer words then keeps
    // its names whole rather than drawing them too small to read.
    const float least = RightEdge(first) + Gap + TextWidth(middle) + Gap;
    const float most = Right - TextWidth(right) - Gap - TextWidth(second);
    float x = RightLabelX;
    if (x < least) x = std::max(x, std::min(least, most));
    if (x > most) x = std::min(x, std::max(most, least));
    PlaceText(second, x, y);
    // The middle value sits between two labels, so it keeps a blank's room on either side.
    FitWidth(middle, second.Get()->Layout().Position.x - RightEdge(first) - 2 * Gap);
    CentreBetween(middle, first, second, y);
    FitWidth(right, Right - RightEdge(second) - Gap);
    PlaceText(right, Right, y, true);
}

void ZqUnitTuningWindow::RefreshWeapons() {
    const bool loaded = Tuning.Loaded();
    for (int w = 0; w < 2; ++w) {
        const int part = UnitPart::Arms + w;
        const float y0 = w == 0 ? 79.0f : 140.0f;
        const int index = loaded ? Tuning.Parts[size_t(part)] : UnitPart::NoPart;
        std::string name;
        if (index != UnitPart::NoPart) {
            const ItemDef* item = ZqUnitRecords::PartItem(part, index);
            name = item ? item->Name() : std::string();
            if (name.empty()) name = std::string(ZqUnitData::PartName(part, index));
        }
        LabelOf(_weaponName[size_t(w)]).SetText(name);
        const float nameX = RightEdge(_weaponRows[size_t(w)][0]) - 3;
        PlaceText(_weaponName[size_t(w)], nameX, y0);
        // A long name is fitted to what is left of the row rather than running past the window's edge.
        FitWidth(_weaponName[size_t(w)], Right - nameX);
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
        label.SetTint(w == 0 && left == 0 ? Red : ValueColour);
        PlaceText(_weaponRounds[size_t(w)], Right, y0 + 32, true);
    }
}

void ZqUnitTuningWindow::RefreshCategories() {
    const int c = Tuning.Category;
    const float d = 30 + 21 * float(c);
    ZqUi::Place(*_categoryBox.Get(), d, 224);
    for (int i = 0; i < Parts; ++i) {
        const float x = i < c ? 30 + 21 * float(i) : i == c ? 33 + 21 * float(c) : 85 + 21 * float(i);
        ZqUi::Place(*_categoryIcons[size_t(i)].Get(), x, i == c ? 227 : 231);
    }
    LabelOf(_categoryLabel).SetText(ZqStep3Data::Text(CategoryText[size_t(std::clamp(c, 0, Parts - 1))]));
    const float width = TextWidth(_categoryLabel);
    PlaceText(_categoryLabel, d + 24 + ZqUi::Round((50 - width) / 2), 230);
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
        ZqUiKit::ShowSprite(_ui, _partHolders[size_t(k)].Get(), {SkinPack, 2, k}, !icon, 112 / 255.0f);
        ZqUiKit::ShowSprite(_ui, _partMarks[size_t(k)].Get(), _window->SpriteOf("part_change_marker"),
                            Tuning.Pending(k));
    }
    const Vec2 high = PartSlotPos[size_t(std::clamp(c, 0, Parts - 1))] - Vec2{1, 301};
    ZqUi::Place(*_partHighlight.Get(), high.x, high.y);
    ZqUiKit::ShowSprite(_ui, _partHighlight.Get(), _window->SpriteOf("part_select_highlight"), true, 144 / 255.0f);

    for (int k = 0; k < Mags; ++k) {
        const bool locked = Tuning.MagazineLocked(k);
        const uint32_t value = Tuning.Bullet[size_t(k)];
        SpritePtr icon;
        if (loaded && !locked && value != ZqUnitSlot::EmptyBullet && ZqUnitSlot::BulletIndex(value) != 0)
            icon = UnitIcon(BulletPage, ZqUnitRecords::BulletItem(ZqUnitSlot::BulletIndex(value)));
        SetIcon(_mags[size_t(k)], icon);
        ZqUiKit::ShowSprite(_ui, _magHolders[size_t(k)].Get(), {SkinPack, 2, 6 + k}, locked || !icon);
        const bool pending = Tuning.Pending(ZqUnitTuning::MagCode + k);
        ZqUiKit::ShowSprite(_ui, _magFrames[size_t(k)].Get(), {InventoryPack, 0, locked ? 10 : 12}, locked || pending,
                            160 / 255.0f);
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
        ZqUiKit::ShowSprite(_ui, _packFrames[size_t(j)].Get(), {InventoryPack, 0, locked ? 9 : 11}, locked || pending,
                            locked ? 160 / 255.0f : 1);
        ZqUiMouse::Of(*_packs[size_t(j)].Get()).Off = locked;
    }
    const int t = Tuning.AmmoTarget;
    const Vec4 at = t < Mags ? _window->RectOf("magazine_slots", t) : _window->RectOf("pack_slots", t - Mags);
    ZqUi::Place(*_ammoHighlight.Get(), at.x - 1, at.y - 301);
    _ammoHighlight.Get()->SetSize(t < Mags ? Vec2{66, 66} : Vec2{34, 34});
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
    PlaceText(_feeValue, x + width - 50, 516, true);
}

}  // namespace zq
