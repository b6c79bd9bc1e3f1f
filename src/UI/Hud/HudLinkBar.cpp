/*
 * Draws the quick-link bar and its stacked pages, and turns presses on their slots into hot-bar
 * changes or requests to the login. The constructor builds the cells and rows once; after that
 * `Update` refills them from the model, and rows without a page are hidden, not destroyed. Main
 * bar and stack share one path: a cell works out its absolute slot as page times ten plus column,
 * and the press, tip and icon code takes that number. `_stackPage` links the two halves, since
 * `UpdateStack` writes it and the stack's presses and tips read it.
 */
#include "UI/Hud/HudLinkBar.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqStacking.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {

namespace {

// Link kinds as `Step3HotBar::LinkOf` splits them from a link value. Kinds 0 to 2 have no constant
// here: they are passed on as they are to `ZqStep3Data::Sf`.
constexpr int ItemLink = 4;
constexpr int MacroItemLink = 6;
constexpr int ScenarioLink = 7;

// The rect is x, y, width, height within the parent. Without a sprite the image is tinted clear,
// so an invalid reference gives an invisible element that can still take the pointer, as the
// select zones and stack slots need.
Element& ImageRect(ZqHud& hud, Element& parent, const std::string& name, Vec4 rect, const ZqSpriteRef& ref, bool hits) {
    Element& element = ZqUi::NewRect(name, parent, rect.x, rect.y, rect.z, rect.w);
    CanvasImage& image = element.Show<CanvasImage>();
    const SpritePtr sprite = ref.Valid() ? hud.Ui.Skin.Get(ref) : nullptr;
    image.SetSprite(sprite);
    if (!sprite) image.SetTint(Color::Clear);
    element.HitTarget = hits;
    return element;
}

// Reads as not held when there is no canvas system or no input, so a press then counts as a plain
// one.
bool CtrlHeld() {
    const InputSystem* input = CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
    return input && input->Ctrl();
}

bool AltHeld() {
    const InputSystem* input = CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
    return input && input->Alt();
}

}  // namespace

HudLinkBar::HudLinkBar(ZqHud& hud) : _hud(hud) {
    // The window comes first, because everything below hangs on its root or reads its layout.
    // Buttons and slots are made only where the layout has their entry, so the matching cells and
    // handles can stay empty.
    Link = _hud.Win("CGUILinkWindow", W, H);
    ZqStacking::MarkWidget(Link->Root);
    if (Link->Has("page[i].bg")) Link->Sprite("page[i].bg");
    if (Link->Has("page_next_button"))
        Link->Button("page_next_button", [this] {
            if (Step3Model* st = Model()) st->HotBar.NextPage(1);
        });
    if (Link->Has("page_prev_button"))
        Link->Button("page_prev_button", [this] {
            if (Step3Model* st = Model()) st->HotBar.NextPage(-1);
        });
    _tips.Show = [this](std::string_view key, std::string_view text, const Element& near, SpritePtr) {
        _hud.ShowTip(key, text, near);
    };
    _tips.Hide = [this](std::string_view key) { _hud.HideTip(key); };
    // No tip comes up while an object is held; an unbound `Holding` counts as nothing held.
    _tips.Suppressed = [this] { return _hud.Login().Ask.Holding && _hud.Login().Ask.Holding(); };
    if (Link->Has("page[i].slot")) {
        for (int k = 0; k < Slots; ++k) {
            Link->Sprite("page[i].slot", k);
            auto cell = std::make_unique<ZqIconCell>(_hud.Ui, Link->Rect("page[i].slot", k));
            Wire(
                *cell,
                [this, k] {
                    // Worked out at each call, because the page can change after the cell is
                    // built: on page 2 the cell with k = 3 stands for slot 23. Without a model it
                    // is -1, which the handlers reject.
                    const Step3Model* st = Model();
                    return st ? st->HotBar.LinkPage * Slots + k : -1;
                },
                "slot" + std::to_string(k));
            _cells[static_cast<size_t>(k)] = std::move(cell);
        }
    }
    // The keys stand over the slots' icons and let the pointer through to them.
    if (Link->Has("page[i].key_labels")) {
        Element& labels = *Link->Sprite("page[i].key_labels").Owner();
        labels.HitTarget = false;
        labels.SetAsLastSibling();
    }
    BuildStack();
    Link->SetVisible(false);
}

// Fetched from the login on each use and not stored, as a new login can replace the model. It can
// be null, so callers check it.
Step3Model* HudLinkBar::Model() const {
    return _hud.Login().Step3;
}

// Gives a cell its presses and its tip. `slot` is a function, not a number, so one wiring serves
// whichever page the cell shows at that moment. The key tells the tips of different cells apart,
// such as "slot3" and "stack1_3".
void HudLinkBar::Wire(ZqIconCell& cell, std::function<int()> slot, std::string key) {
    ZqUiMouse& relay = cell.Mouse();
    relay.Left = [this, slot](PointerEvent&) { LinkSlotLeftAt(slot()); };
    relay.RightDown = [this, slot](PointerEvent&) { LinkSlotRightAt(slot()); };
    cell.SetTip(&_tips, std::move(key), [this, slot] { return LinkTipAt(slot()); });
}

void HudLinkBar::BuildStack() {
    if (Link->Has("expand_button")) {
        CanvasImage& image = Link->Sprite("expand_button");
        Element& button = *image.Owner();
        button.HitTarget = true;
        _expand = button;
        ZqUiMouse& relay = ZqUiMouse::Of(button);
        relay.Down = [this](PointerEvent&) {
            _expandDown = true;
            SetExpandSprite();
        };
        // Leaving the button drops the pressed look without toggling anything.
        relay.Exit = [this](PointerEvent&) {
            if (!_expandDown) return;
            _expandDown = false;
            SetExpandSprite();
        };
        relay.Left = [this](PointerEvent&) {
            // Cleared before the toggle, since `SetExpandSprite` puts the pressed look above the
            // expanded one.
            _expandDown = false;
            ToggleLinkExpanded();
        };
    }
    if (Link->Has("show_all_pages_button"))
        Link->Button("show_all_pages_button", [this] {
            if (Step3Model* st = Model()) st->HotBar.EnableAllPages();
        });
    // The stacked rows reuse the rects and sprites of the main bar's own page, so both have the
    // same arrangement.
    const Vec4 bg = Link->RectOf("page[i].bg"), labels = Link->RectOf("page[i].key_labels");
    const Vec4 disable = Link->RectOf("page[i].disable_button"), select = Link->RectOf("page[i].select_zone");
    const Vec4 number = Link->RectOf("page[i].number");
    const ZqSpriteRef bgSprite = Link->SpriteOf("page[i].bg"), labelSprite = Link->SpriteOf("page[i].key_labels");
    const ZqSpriteRef xNormal = Link->SpriteOf("page[i].disable_button");
    const ZqSpriteRef xDown = Link->SpriteOf("page[i].disable_button", "down");
    for (int j = 0; j < StackRows; ++j) {
        // Rows go upward from the bar, y being down: row 0 stands at -46 and row 3 at -184. As
        // children of the window's root they follow its scale and position.
        Element& row = ZqUi::NewRect("stack_page_" + std::to_string(j), Link->Root, 0, -PageH * (j + 1), W, PageH);
        _stackRow[static_cast<size_t>(j)] = row;
        Element& back = ImageRect(_hud, row, "bg", bg, bgSprite, true);
        back.As<CanvasImage>()->SetTint(Color(1, 1, 1, StackAlpha));
        Element& x = ImageRect(_hud, row, "disable_button", disable, xNormal, true);
        _stackX[static_cast<size_t>(j)] = x;
        ZqUiMouse& xRelay = ZqUiMouse::Of(x);
        CanvasImage* xImage = x.As<CanvasImage>();
        ZqUiSkin* skin = &_hud.Ui.Skin;
        xRelay.Down = [xImage, skin, xDown](PointerEvent&) { xImage->SetSprite(skin->Get(xDown)); };
        xRelay.Exit = [xImage, skin, xNormal](PointerEvent&) { xImage->SetSprite(skin->Get(xNormal)); };
        xRelay.Left = [this, j, xImage, skin, xNormal](PointerEvent&) {
            xImage->SetSprite(skin->Get(xNormal));
            ZqSound::Play(ClickSound, 1);
            // The row's page is read at the press, not captured, because `UpdateStack` can give
            // the row another page. It is -1 while the row has none, and then nothing is changed.
            const int page = _stackPage[static_cast<size_t>(j)];
            if (Step3Model* st = Model(); st && page >= 0) st->HotBar.SetPageEnabled(page, false);
        };
        // Added before the slots and the key labels, so those lie over it wherever they overlap.
        Element& zone = ImageRect(_hud, row, "select_zone", select, ZqSpriteRef::Invalid(), true);
        _stackSelect[static_cast<size_t>(j)] = zone;
        ZqUiMouse::Of(zone).Left = [this, j](PointerEvent&) {
            ZqSound::Play(ClickSound, 1);
            const int page = _stackPage[static_cast<size_t>(j)];
            if (Step3Model* st = Model(); st && page >= 0) st->HotBar.SetPage(page);
        };
        _stackNumber[static_cast<size_t>(j)] = ZqUi::NewRect("number", row, number.x, number.y, number.z, number.w);
        for (int k = 0; k < Slots; ++k) {
            const Vec4 at = Link->RectOf("page[i].slot", k);
            Element& slot = ImageRect(_hud, row, "slot_" + std::to_string(k), at, ZqSpriteRef::Invalid(), true);
            auto cell = std::make_unique<ZqIconCell>(_hud.Ui, slot);
            Wire(
                *cell, [this, j, k] { return StackSlot(j, k); }, "stack" + std::to_string(j) + "_" + std::to_string(k));
            _stackCells[static_cast<size_t>(j)][static_cast<size_t>(k)] = std::move(cell);
        }
        // Added last to stand over the icons, and not a hit target, so presses reach the slots
        // below.
        ImageRect(_hud, row, "key_labels", labels, labelSprite, false);
        // Hidden until `UpdateStack` finds a page for the row.
        row.SetActive(false);
    }
    SetExpandSprite();
}

void HudLinkBar::Layout(float barTop, float scale, float minX) {
    Link->Root.SetScale({scale, scale});
    // With a screen width of 1024 and scale 1 the centred left edge is (1024 - 481) / 2 = 271.5; a
    // `minX` of 300 pushes the bar to 300. Sizes are multiplied by the scale because the position
    // is in unscaled units.
    const float centred = (_hud.SW() - W * scale) / 2;
    Link->SetPos({ZqUi::Round(std::max(centred, minX)), ZqUi::Round(barTop - H * scale)});
}

void HudLinkBar::Show(bool on) {
    // The bar stays hidden during touch play, whatever the caller asks.
    const bool shown = on && !_hud.TouchActive;
    if (Link->Visible() != shown) Link->SetVisible(shown);
}

// Presses -------------------------------------------------------------------------------------------------------------

void HudLinkBar::LinkSlotLeftAt(int slot) {
    Step3Model* st = Model();
    // Also stops the -1 that a cell gives when it has no page or no model.
    if (slot < 0 || slot >= Step3HotBar::LinkSlots || !st) return;
    const HudLogin::Requests& ask = _hud.Login().Ask;
    // A held object goes first: the press drops it and does nothing else. This stands before the
    // check for an empty slot, so that an empty slot can take a drop.
    if (ask.Holding && ask.Holding()) {
        if (ask.DropOnLink) ask.DropOnLink(slot);
        return;
    }
    if (st->HotBar.Links[static_cast<size_t>(slot)] == Step3HotBar::Empty) return;
    // Alt clears the slot instead of picking its link up.
    if (AltHeld()) {
        st->HotBar.SetLink(slot, -1, 0);
        return;
    }
    // With Ctrl the pick-up is asked for as a copy.
    if (ask.PickUpLink) ask.PickUpLink(slot, CtrlHeld());
}

void HudLinkBar::LinkSlotRightAt(int slot) {
    const HudLogin::Requests& ask = _hud.Login().Ask;
    // While something is held, a right press ends the hold and does not use the slot, even if the
    // slot number is invalid.
    if (ask.Holding && ask.Holding()) {
        if (ask.EndDrag) ask.EndDrag("right click");
        return;
    }
    if (slot >= 0 && slot < Step3HotBar::LinkSlots && ask.UseLinkSlot) ask.UseLinkSlot(slot);
}

void HudLinkBar::ToggleLinkExpanded() {
    Step3Model* st = Model();
    if (!st) return;
    ZqSound::Play(ClickSound, 1);
    st->HotBar.SetLinkExpanded(!st->HotBar.LinkExpanded);
    SetExpandSprite();
}

void HudLinkBar::SetExpandSprite() {
    Element* button = _expand.Get();
    if (!button) return;
    const Step3Model* st = Model();
    // Pressed wins over expanded, and with neither the state stays unset for the normal sprite. If
    // the skin has no sprite for the state, the button keeps its present one.
    std::optional<std::string_view> state;
    if (_expandDown)
        state = "down";
    else if (st && st->HotBar.LinkExpanded)
        state = "on";
    if (const SpritePtr sprite = _hud.Ui.Skin.Get(Link->SpriteOf("expand_button", state)))
        button->As<CanvasImage>()->SetSprite(sprite);
}

// What a slot shows --------------------------------------------------------------------------------------------------

std::string HudLinkBar::LinkTipAt(int slot) const {
    const Step3Model* st = Model();
    if (!st || slot < 0 || slot >= Step3HotBar::LinkSlots) return {};
    const auto [kind, index] = Step3HotBar::LinkOf(st->HotBar.Links[static_cast<size_t>(slot)]);
    if (kind >= 0 && kind <= 2) return ZqTipText::SfTip(ZqStep3Data::Sf(kind, index), st);
    if (kind == ItemLink) {
        // The link holds only an index, so the item is looked up among the held items each time;
        // once it is gone the tip is empty.
        const HeldItem item = st->Items.Find(static_cast<uint16_t>(index));
        return item ? ZqTipText::ItemTip(item->Def(), item.get(), ZqTipText::PriceNone, st) : std::string();
    }
    if (kind == MacroItemLink && _hud.Login().MacroItemTip) return _hud.Login().MacroItemTip(index);
    if (kind == ScenarioLink && _hud.Login().ScenarioTip) return _hud.Login().ScenarioTip(index);
    return {};
}

SpritePtr HudLinkBar::LinkSlotIconAt(const Step3Model& st, int slot, int64_t now, float& cd, bool& disabled) const {
    // Both outputs are reset before the range check, so a caller never reads values left from
    // another slot.
    cd = 0;
    disabled = false;
    if (slot < 0 || slot >= Step3HotBar::LinkSlots) return nullptr;
    return LinkIcon(st, st.HotBar.Links[static_cast<size_t>(slot)], now, cd, disabled);
}

SpritePtr HudLinkBar::LinkIcon(uint16_t link) const {
    // Drops the cool-down and disabled results, which this form has no use for.
    const Step3Model* st = Model();
    float cd = 0;
    bool disabled = false;
    return st ? LinkIcon(*st, link, st->NowMs(), cd, disabled) : nullptr;
}

SpritePtr HudLinkBar::LinkIcon(const Step3Model& st, uint16_t link, int64_t now, float& cd, bool& disabled) const {
    cd = 0;
    disabled = false;
    const auto [kind, index] = Step3HotBar::LinkOf(link);
    if (kind >= 0 && kind <= 2) {
        const SfDef* def = ZqStep3Data::Sf(kind, index);
        if (!def) return nullptr;
        cd = st.Cooldowns.Fraction(def, now);
        return HudIcons::Sf(_hud.Ui.Skin, def);
    }
    if (kind == ItemLink) {
        const HeldItem item = st.Items.Find(static_cast<uint16_t>(index));
        if (!item) return nullptr;
        cd = st.Abilities.ItemCooldownFraction(item.get());
        return HudIcons::Item(_hud.Ui.Skin, item->Def());
    }
    if (kind == MacroItemLink) {
        const HudLogin& login = _hud.Login();
        if (!login.MacroItemIcon) return nullptr;
        // The macro and scenario hooks may be unbound: without a sweep the share is 0, and without
        // an icon hook the slot shows nothing.
        cd = login.MacroItemSweep ? login.MacroItemSweep(index) : 0;
        disabled = login.MacroItemDisabled && login.MacroItemDisabled(index);
        return login.MacroItemIcon(index);
    }
    if (kind == ScenarioLink) {
        const HudLogin& login = _hud.Login();
        cd = login.ScenarioSweep ? login.ScenarioSweep(index) : 0;
        return login.ScenarioIcon ? login.ScenarioIcon(index) : nullptr;
    }
    return nullptr;
}

int HudLinkBar::StackSlot(int row, int k) const {
    if (row < 0 || row >= StackRows || k < 0 || k >= Slots) return -1;
    const int page = _stackPage[static_cast<size_t>(row)];
    // A row showing page 3 gives slot 34 for k = 4; a row without a page gives -1.
    return page < 0 ? -1 : page * Slots + k;
}

void HudLinkBar::ShowSlot(ZqIconCell& cell, const Step3Model& st, int slot, int64_t now) {
    float cd = 0;
    bool disabled = false;
    const SpritePtr icon = LinkSlotIconAt(st, slot, now, cd, disabled);
    cell.Set(icon, 0, cd, disabled);
}

void HudLinkBar::Update(Step3Model& st, int64_t nowMs) {
    const int page = st.HotBar.LinkPage;
    // The digits are redrawn only when the page changes. `_pageShown` starts at -1, so the first
    // call draws them, and page 0 is shown as "1".
    if (page != _pageShown && Link->Has("current_page_number")) {
        Link->Digits("current_page_number", std::to_string(page + 1), 0, "center");
        _pageShown = page;
    }
    for (int k = 0; k < Slots; ++k)
        if (ZqIconCell* cell = _cells[static_cast<size_t>(k)].get()) ShowSlot(*cell, st, page * Slots + k, nowMs);
    UpdateStack(st, nowMs);
}

void HudLinkBar::UpdateStack(Step3Model& st, int64_t now) {
    const std::vector<int> pages = st.HotBar.StackedPages();
    SetExpandSprite();
    const ZqSpriteRef strip = Link->SpriteOf("page[i].number");
    for (int j = 0; j < StackRows; ++j) {
        const int page = static_cast<size_t>(j) < pages.size() ? pages[static_cast<size_t>(j)] : -1;
        // With pages {2, 4}, rows 0 and 1 get 2 and 4 and the others get -1. It is stored before
        // the row is shown or hidden, so presses and tips agree with what is visible.
        _stackPage[static_cast<size_t>(j)] = page;
        Element& row = *_stackRow[static_cast<size_t>(j)];
        if (row.ActiveSelf() != (page >= 0)) row.SetActive(page >= 0);
        if (page < 0) continue;
        // The number last drawn is remembered even while the row is hidden, so a row that returns
        // with the same page needs no redraw.
        if (_stackNumberShown[static_cast<size_t>(j)] != page && strip.Valid()) {
            _hud.Ui.DrawDigits(*_stackNumber[static_cast<size_t>(j)], strip, ZqUi::DigitFont(strip),
                               std::to_string(page + 1), "center");
            _stackNumberShown[static_cast<size_t>(j)] = page;
        }
        for (int k = 0; k < Slots; ++k)
            ShowSlot(*_stackCells[static_cast<size_t>(j)][static_cast<size_t>(k)], st, page * Slots + k, now);
    }
}

// Probes -------------------------------------------------------------------------------------------------------------

Element* HudLinkBar::LinkSlotRect(int k) const {
    const ZqIconCell* cell = SlotCell(k);
    return cell ? cell->Slot() : nullptr;
}

const ZqIconCell* HudLinkBar::StackCell(int row, int k) const {
    // A hidden row still returns its cell, so a result here doesn't mean that the slot is on
    // screen.
    if (row < 0 || row >= StackRows || k < 0 || k >= Slots) return nullptr;
    return _stackCells[static_cast<size_t>(row)][static_cast<size_t>(k)].get();
}

Element* HudLinkBar::StackSlotRect(int row, int k) const {
    const ZqIconCell* cell = StackCell(row, k);
    return cell ? cell->Slot() : nullptr;
}

Element* HudLinkBar::StackDisableRect(int row) const {
    return row >= 0 && row < StackRows ? _stackX[static_cast<size_t>(row)].Get() : nullptr;
}

Element* HudLinkBar::StackSelectRect(int row) const {
    return row >= 0 && row < StackRows ? _stackSelect[static_cast<size_t>(row)].Get() : nullptr;
}

Element* HudLinkBar::LinkExpandRect() const {
    // Null when the window's layout has no expand button.
    return _expand.Get();
}

Element* HudLinkBar::LinkShowAllRect() const {
    return Link->Has("show_all_pages_button") ? &Link->Rect("show_all_pages_button") : nullptr;
}

}  // namespace zq
