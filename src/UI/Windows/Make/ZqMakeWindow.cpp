/*
 * Shows the item-making window and a second, separate window, both drawn from a `MakeModel` that
 * may be absent. Both are built hidden in the constructor; `Update` then compares the model's open
 * flags with what is visible, and redraws the making window for as long as it is open. Input goes
 * the other way: tabs, slots and the pager call the model, while the close and produce buttons
 * emit signals. A click therefore changes nothing on screen by itself; the result appears with the
 * next `Update`.
 */
#include "UI/Windows/Make/ZqMakeWindow.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Items/InvItem.h"
#include "Game/Make/MakeModel.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

const Color TitleColor = ZqUiKit::Hex("#C7BDB6");
const Color LabelColor = ZqUiKit::Hex("#C3C1BE");
constexpr Color Found = Color::White;
const Color Short = ZqUiKit::Hex("#FF8B82");
constexpr Color MissingFill = {0.13f, 0.15f, 0.16f, 0.94f};
constexpr float TabW = 23, TabH = 22, TabY = 30;
constexpr float SlotSize = 34, SlotStep = 38, SlotX = 20, SlotY = 63;
constexpr int ButtonOn = 0, ButtonOff = 3;
// Seven F digits, so the lower 28 bits are set and the top four are clear. `RecipeTip` passes it
// both in the item and as a separate argument.
constexpr uint32_t NoUpgrade = 0xFFFFFFF;

// Slots run left to right in rows of five. Slot 7 is column 2 of row 1, so it lies at x = 2 * 38 +
// 20 = 96 and y = 38 + 63 = 101; a step of 38 leaves 4 between slots of 34.
Vec2 SlotAt(int k) {
    return {static_cast<float>(k % 5) * SlotStep + SlotX, static_cast<float>(k / 5) * SlotStep + SlotY};
}

Element& Board(ZqUi& ui, Element& parent, const ZqSpriteRef& ref, float w, float h) {
    return Kit::Board(ui, parent, ref, w, h, MissingFill);
}

// Switches the image and not the element itself; a null element or one without an image is
// ignored.
void Enable(Element* element, bool on) {
    if (CanvasImage* image = element ? element->As<CanvasImage>() : nullptr) image->SetEnabled(on);
}

}  // namespace

// Both windows exist from here on, which is why the methods below use `_window`, `_leon` and their
// parts without null checks.
ZqMakeWindow::ZqMakeWindow(ZqUi& ui, Element& root, Providers providers)
    : _ui(ui), _root(root), _providers(std::move(providers)) {
    Build();
    BuildLeon();
}

// The element trees hang under the shared root, so they are taken down here, while the window
// objects that refer to them still exist.
ZqMakeWindow::~ZqMakeWindow() {
    Kit::Kill(&_window->Root);
    Kit::Kill(&_leon->Root);
}

// The board comes first because later siblings are drawn over earlier ones; for the same reason
// the selection marker is made after the slots.
void ZqMakeWindow::Build() {
    _window = std::make_unique<ZqUiWindow>(_ui, "CGUIItemMakeWindow", _root, Vec2(W, H), false);
    Element& w = _window->Root;
    Board(_ui, w, Back, W, H);
    Element& bar = _ui.Sprite(w, {1, 4, 0}, 5, 6, 217, 22);
    bar.Name = "title_bar";
    bar.HitTarget = true;
    _window->DragBy(bar);
    _title = &_ui.Label(w, "", 5, 6, 217, 22, TextAnchor::MiddleCenter, TitleColor, 12);
    _title->Owner()->Name = "title";
    ZqUiKit::Button(_ui, w, {1, 0, 3}, {1, 0, 4}, {1, 0, 5}, 9, 10, 24, 14, {}, Color::White, nullptr, Kit::PressSound)
        .Name = "help_button";
    ZqUiKit::Button(
        _ui, w, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, 194, 10, 24, 14, {}, Color::White, [this] { Closed.Emit(); },
        Kit::PressSound)
        .Name = "close_button";

    // Stays switched off until `Draw` finds a sprite for the kind being shown.
    _strip = &ZqUi::NewRect("tab_strip", w, 4, TabY, 219, TabH);
    _strip->Show<CanvasImage>().SetEnabled(false);
    for (int k = 0; k < Tabs; ++k) {
        Element& tab = ZqUi::NewRect("tab" + std::to_string(k), w, 0, TabY, TabW, TabH);
        // An alpha of 0.004 is about 1 part in 255: the tab is not seen but still has an image to
        // take clicks and, when selected, a sprite. Its x of 0 is provisional, as `Draw` places
        // the tabs.
        tab.Show<CanvasImage>(nullptr, Color{1, 1, 1, 0.004f});
        tab.HitTarget = true;
        ZqUiMouse::Of(tab).Left = [this, k](PointerEvent&) {
            // The model is fetched at the click and not captured, since it can be missing or
            // replaced after the window was built.
            if (MakeModel* model = M()) model->SelectTab(k);
        };
        _tabs[k] = &tab;
    }
    for (int k = 0; k < Slots; ++k) {
        const Vec2 at = SlotAt(k);
        Element& slot = ZqUi::NewRect("slot" + std::to_string(k), w, at.x, at.y, SlotSize, SlotSize);
        slot.Show<CanvasImage>(nullptr, Color{0, 0, 0, 0.004f});
        slot.HitTarget = true;
        _slots[k] = &slot;
        _cells[k] = std::make_unique<ZqIconCell>(_ui, slot);
        ZqUiMouse& mouse = ZqUiMouse::Of(slot);
        mouse.Left = [this, k](PointerEvent&) {
            // `k` counts within the visible page, while `model.Selected` counts over all pages.
            if (MakeModel* model = M()) model->Pick(k);
        };
        mouse.Enter = [this, k](PointerEvent&) { ShowTip(k); };
        mouse.Exit = [this, k](PointerEvent&) { HideTip(k); };
    }
    _marker = &_ui.Sprite(w, Picked, 0, 0, SlotSize, SlotSize);
    _marker->Name = "picked";
    _pager = Kit::PageBoard(_ui, w, 19, 222, [this](int page) {
        if (MakeModel* model = M()) model->SetPage(page);
    });
    _ui.Label(w, ZqStep3Data::Text(977), 32, 261, 60, 14, TextAnchor::UpperLeft, LabelColor, 12).Owner()->Name =
        "label_main";
    _ui.Label(w, ZqStep3Data::Text(978), 32, 285, 60, 14, TextAnchor::UpperLeft, LabelColor, 12).Owner()->Name =
        "label_sub";
    for (int i = 0; i < 5; ++i) {
        const float y = i == 0 ? 261 : 271 + 14 * static_cast<float>(i);
        _lines[i] = &_ui.Label(w, "", 0, y, 200, 14, TextAnchor::UpperRight, Found, 12);
        _lines[i]->Owner()->Name = "line" + std::to_string(i);
    }
    _produce = &Kit::Button(_ui, w, 80, 363, ZqStep3Data::Text(976), [this] { MakePressed.Emit(); }, 67, 21);
    _produce->Name = "produce";
    // The dimmed look only says that something is missing: the press still reaches the model, which says what.
    ZqUiMouse& press = ZqUiMouse::Of(*_produce);
    // The capture moves the button's own handler out before the new one is stored, so a lit button
    // still behaves as the kit made it. The dimmed branch bypasses that handler and has to play
    // the sound itself.
    press.Left = [this, lit = std::move(press.Left)](PointerEvent& event) {
        if (ZqUiKit::Enabled(_produce)) {
            lit(event);
            return;
        }
        ZqSound::Play(Kit::PressSound, 1);
        MakePressed.Emit();
    };
    _window->SetVisible(false);
}

// Has a frame, a drag bar and a close button, and no contents drawn from the model. The button
// just emits `LeonClosed`; the window hides when `LeonOpen` turns false.
void ZqMakeWindow::BuildLeon() {
    _leon = std::make_unique<ZqUiWindow>(_ui, "CGUILeonCombineWindow", _root, Vec2(LeonW, LeonH), false);
    Element& w = _leon->Root;
    Board(_ui, w, LeonBack, LeonW, LeonH);
    Element& bar = _ui.Sprite(w, LeonBar, 0, 0, LeonW, 26);
    bar.Name = "title_bar";
    bar.HitTarget = true;
    _leon->DragBy(bar);
    ZqUiKit::Button(
        _ui, w, {1, 0, 21}, {1, 0, 22}, {1, 0, 23}, 776, 4, 20, 20, {}, Color::White, [this] { LeonClosed.Emit(); },
        Kit::PressSound)
        .Name = "close_button";
    _leon->SetVisible(false);
}

// Position, stacking order and sound belong to the change between open and closed, so a window the
// player has dragged stays put until it is reopened. A missing model counts as closed for both
// windows.
void ZqMakeWindow::Update() {
    MakeModel* model = M();
    const bool open = model && model->Open;
    if (open != Visible()) {
        _window->SetVisible(open);
        if (open) {
            // On a canvas 1024 wide this gives x = 553, at the top edge.
            _window->SetPos({ZqUi::Round(_ui.SW() - 471), 0});
            _window->Root.SetAsLastSibling();
            // No kind is -1 after the clamp in `Draw`, so this forces the title, strip and tabs to
            // be set up again on opening.
            _shownKind = -1;
            ZqSound::Play(Kit::ShowSound, 1);
        } else {
            ZqSound::Play(Kit::HideSound, 1);
        }
    }
    if (open) Draw(*model);
    const bool leon = model && model->LeonOpen;
    if (leon != LeonVisible()) {
        _leon->SetVisible(leon);
        if (leon) {
            _leon->SetPos({ZqUi::Round((_ui.SW() - LeonW) / 2), ZqUi::Round((_ui.SH() - LeonH) / 2)});
            _leon->Root.SetAsLastSibling();
            ZqSound::Play(Kit::ShowSound, 1);
        } else {
            ZqSound::Play(Kit::HideSound, 1);
        }
    }
}

void ZqMakeWindow::Draw(MakeModel& model) {
    // The kind indexes the tables of tab counts and titles, so a value outside 0 to 2 is pulled to
    // the nearest end.
    const int kind = std::clamp(model.Kind, 0, 2);
    const int n = ZqMake::TabCounts[kind];
    if (kind != _shownKind) {
        _shownKind = kind;
        _title->SetText(ZqStep3Data::Text(ZqMake::TitleTexts[kind]));
        CanvasImage& strip = *_strip->As<CanvasImage>();
        // The strip's sprite follows those of the tabs in the same group: with three tabs, 0 to 2
        // are the selected looks and 3 is the strip.
        const SpritePtr sprite = _ui.Skin.Get({Pack, kind + 1, n});
        strip.SetSprite(sprite);
        strip.SetEnabled(sprite != nullptr);
        // Centres the tabs in use across the window; rounding down keeps them on whole pixels.
        const float left = std::floor((W - TabW * static_cast<float>(n)) / 2);
        for (int i = 0; i < Tabs; ++i) {
            _tabs[i]->SetActive(i < n);
            ZqUi::Place(*_tabs[i], left + TabW * static_cast<float>(i), TabY);
        }
    }
    for (int i = 0; i < n; ++i) {
        CanvasImage& tab = *_tabs[i]->As<CanvasImage>();
        if (i == model.Tab) {
            const SpritePtr sprite = _ui.Skin.Get({Pack, kind + 1, i});
            tab.SetSprite(sprite);
            // Without a sprite the selected tab becomes a faint white patch, so the selection can
            // still be seen.
            tab.SetTint({1, 1, 1, sprite ? 1.0f : 0.25f});
        } else {
            tab.SetSprite(nullptr);
            tab.SetTint({1, 1, 1, 0.004f});
        }
    }
    for (int k = 0; k < Slots; ++k) {
        const MakeRecipe* recipe = model.At(k);
        const ItemDef* output = recipe ? recipe->Output() : nullptr;
        // Null clears the cell, so that no icon of the previous page or tab remains in a slot
        // without a recipe.
        _cells[k]->Set(output ? HudIcons::Item(_ui.Skin, output) : nullptr);
    }
    // Turns the overall selection into a slot of this page. A selection of `Slots + 3` is slot 3
    // on page 1; on page 0 it falls outside the range and the marker is hidden, though the
    // selection stands.
    const int a = model.Selected - model.Page * Slots;
    if (model.Selected < 0 || a < 0 || a >= Slots) {
        Enable(_marker, false);
    } else {
        Enable(_marker, _ui.Skin.Get(Picked) != nullptr);
        const Vec2 at = SlotAt(a);
        ZqUi::Place(*_marker, at.x, at.y);
    }
    _pager->Set(model.Page, model.Pages());
    std::string templ = ZqStep3Data::Text(ZqMake::TextLine);
    // Used when the text table has no template: the amount is padded to three places, so 5 of
    // "Iron" reads "  5 Iron".
    if (templ.empty()) templ = "%3d %s";
    for (int i = 0; i < 5; ++i) {
        const MakeLine& line = model.Lines[i];
        // The argument refers to the name, which must outlive it.
        const std::string name = line.Def ? line.Def->Name() : std::string();
        const std::array<FormatArg, 2> args = {FormatArg(line.Amount), FormatArg(name)};
        const std::string text = line.Shown() ? ZqMake::Format(templ, args) : std::string();
        // `Draw` runs on each update while the window is open, so the label is touched just when
        // its text differs.
        if (_lines[i]->Text() != text) _lines[i]->SetText(text);
        _lines[i]->SetTint(line.Found ? Found : Short);
    }
    // The extra flag makes the first draw set the button's look even if `_produceState` already
    // happens to equal `CanMake`.
    if (!_produceStateSet || _produceState != model.CanMake) {
        Kit::Enable(_ui, _produce, model.CanMake, ButtonOn, ButtonOff);
        _produceState = model.CanMake;
        _produceStateSet = true;
    }
}

// Describes an item that does not exist yet, by building a stand-alone `InvItem` from the recipe.
// The result is empty when there is no model, no recipe in the slot or no output for it.
std::string ZqMakeWindow::RecipeTip(int k) const {
    const MakeModel* model = M();
    const MakeRecipe* recipe = model ? model->At(k) : nullptr;
    const ItemDef* output = recipe ? recipe->Output() : nullptr;
    if (!output) return {};
    // The server hands made gear over unworn, as the shop's and the starter's, which the tooltip reads as
    // unbreakable; a count of 1 there would promise a blade at its last use. Anything else is made one at a time.
    const bool gear = static_cast<int>(output->Table) >= 1 && static_cast<int>(output->Table) <= 8;
    const InvItem shown{.Storage = 0,
                        .Table = ServerItemTable{static_cast<uint8_t>(recipe->ServerTable())},
                        .Index = static_cast<uint16_t>(recipe->Record),
                        .Serial = 0xFFFF,
                        .Dur = gear ? 0u : 1u,
                        .Upt = NoUpgrade};
    const Step3Model* character = _providers.Character ? _providers.Character() : nullptr;
    return ZqTipText::ItemTip(output, &shown, -1, character, 1, NoUpgrade);
}

void ZqMakeWindow::ShowTip(int k) {
    ZqHud* hud = _providers.Hud ? _providers.Hud() : nullptr;
    const MakeModel* model = M();
    const MakeRecipe* recipe = model ? model->At(k) : nullptr;
    const ItemDef* output = recipe ? recipe->Output() : nullptr;
    if (!hud || !output) return;
    // The tip is keyed by the slot element's id, and `HideTip` must build the same key to take it
    // down.
    hud->ShowTip(this, std::to_string(_slots[k]->Id()), RecipeTip(k), *_slots[k], HudIcons::Item(_ui.Skin, output));
}

// Does not ask for a recipe, unlike `ShowTip`: the slot may have emptied under the cursor, and its
// tip has to go all the same.
void ZqMakeWindow::HideTip(int k) {
    if (ZqHud* hud = _providers.Hud ? _providers.Hud() : nullptr) hud->HideTip(this, std::to_string(_slots[k]->Id()));
}

// Reads back what the label shows, which is the model's state as of the last `Draw`. An index
// outside 0 to 4 gives no value.
std::optional<std::string> ZqMakeWindow::LineText(int i) const {
    if (i < 0 || i >= 5) return std::nullopt;
    return _lines[i]->Text();
}

std::optional<Color> ZqMakeWindow::LineColor(int i) const {
    if (i < 0 || i >= 5) return std::nullopt;
    return _lines[i]->Style().Tint;
}

// Empty until the window has been drawn for the first time.
std::string ZqMakeWindow::TitleText() const {
    return _title->Text();
}

SpritePtr ZqMakeWindow::SlotIcon(int k) const {
    return k >= 0 && k < Slots ? _cells[k]->IconShown() : nullptr;
}

}  // namespace zq
