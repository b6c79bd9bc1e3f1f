/*
 * Shows the combine window and its result window from the state of a model that is looked up anew
 * for each use. The constructor builds both windows hidden. Update then compares the model's open
 * flags with what is visible, handles each opening or closing once, and redraws whichever window
 * is open. Click handlers draw nothing: they change the model, change _page or call a hook in
 * _ask, and the next Update shows the outcome. Providers and hooks may be unset, so they are
 * tested before each call.
 */
#include "UI/Windows/Combine/ZqCombineWindows.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combine/CombineModel.h"
#include "Game/Items/InvItem.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

const Color Title = ZqUiKit::Hex("#C7BDB6");
const Color Txt = ZqUiKit::Hex("#E8E8E8");
const Color Gold = ZqUiKit::Hex("#FFCA82");
const Color Red = ZqUiKit::Hex("#FF0E10");
const Color BtnTxt = ZqUiKit::Hex("#CBA382");
constexpr Color MissingFill = {0.13f, 0.15f, 0.16f, 0.94f};
// An alpha of 0.004 is about 1 in 255, so hit areas filled with it cannot be seen.
constexpr Color Clear = {0, 0, 0, 0.004f};
constexpr Color Solid = {0.1f, 0.11f, 0.16f, 1};
constexpr uint32_t NoUpgrade = 0xFFFFFFF;
// Top left corners of the five material slots within the combine window. With SlotSize 33, slot 1
// covers x 12 to 45 and y 124 to 157.
constexpr std::array<Vec2, 5> SlotAt = {Vec2(98, 52), Vec2(12, 124), Vec2(184, 124), Vec2(37, 221), Vec2(159, 221)};

/// An image that catches the pointer, with the fill shown where its sprite is missing.
Element& Board(ZqUi& ui, Element& parent, const ZqSpriteRef& ref, float w, float h) {
    // The board's art is a little see-through; a solid fill inside its rim keeps the world from showing behind it.
    ZqUi::NewRect("underlay", parent, 3, 3, w - 6, h - 6).Show<CanvasImage>(nullptr, Solid);
    // Added after the underlay so that it is drawn on top of it. The caller gets the board, not
    // the underlay, and BuildResult uses it as the drag handle.
    return ZqNpcWindowKit::Board(ui, parent, ref, w, h, MissingFill);
}

// The name goes on the label's owner element, which is what Shown looks up in the result window.
Label& Text(ZqUi& ui, Element& parent, std::string name, std::string_view text, float x, float y, float w, float h,
            Color colour, TextAnchor anchor = TextAnchor::UpperLeft) {
    Label& label = ui.Label(parent, text, x, y, w, h, anchor, colour, 12);
    label.Owner()->Name = std::move(name);
    return label;
}

void Show(Label* label, bool on) {
    label->Owner()->SetActive(on);
}

// Shows frame f, or disables the image when the animation is off or its strip gave no frames. The
// clamp keeps an index outside the strip on its first or last frame.
void Animate(CanvasImage* image, const std::vector<SpritePtr>& frames, bool on, int f) {
    if (on && !frames.empty()) {
        image->SetSprite(frames[static_cast<size_t>(std::clamp(f, 0, static_cast<int>(frames.size()) - 1))]);
        image->SetEnabled(true);
    } else {
        image->SetEnabled(false);
    }
}

}  // namespace

ZqCombineWindows::ZqCombineWindows(ZqUi& ui, Element& root, Providers providers, Requests requests)
    : _ui(ui), _root(root), _providers(std::move(providers)), _ask(std::move(requests)) {
    // Both windows exist, hidden, once the constructor is done, so Update and the accessors use
    // them without a null check.
    Build();
    BuildResult();
}

ZqCombineWindows::~ZqCombineWindows() {
    // The box stands on the HUD, which outlives a login: it goes with the windows that answer it.
    if (Quantity) Quantity->Close();
    // The roots go while the window and cell objects still exist, because members are destroyed
    // only after this body ends.
    ZqNpcWindowKit::Kill(&_combine->Root);
    ZqNpcWindowKit::Kill(&_result->Root);
}

double ZqCombineWindows::Now() const {
    return _providers.Now ? _providers.Now() : 0;
}

// Makes a square, nearly invisible hit area and hands its icon cell back through `cell`. The
// caller owns the cell and adds the click handlers and the tip.
Element& ZqCombineWindows::Slot(Element& parent, std::string name, float x, float y, float w,
                                std::unique_ptr<ZqIconCell>& cell) {
    Element& slot = ZqUi::NewRect(std::move(name), parent, x, y, w, w);
    slot.Show<CanvasImage>(nullptr, Clear);
    slot.HitTarget = true;
    cell = std::make_unique<ZqIconCell>(_ui, slot);
    cell->Mouse().PressActs = true;
    cell->Mouse().DropTarget = true;
    return slot;
}

// `label` does double duty: it names the elements and picks the caption. "continue" takes
// TextContinue, and anything else takes TextOk. The box is named label + "_button", while the text
// inside it carries the bare label.
Element& ZqCombineWindows::TextButton(Element& parent, float x, float y, const std::string& label,
                                      std::function<void()> action) {
    Element& box = ZqUi::NewRect(label + "_button", parent, x, y, 45, 20);
    box.Show<CanvasImage>(nullptr, Clear);
    box.HitTarget = true;
    Label& text = _ui.Label(box, ZqStep3Data::Text(label == "continue" ? TextContinue : TextOk), 0, 0, 45, 20,
                            TextAnchor::MiddleCenter, BtnTxt, 12);
    text.Owner()->Name = label;
    ZqUiMouse& mouse = ZqUiMouse::Of(box);
    mouse.Enter = [&text](PointerEvent&) { text.SetTint(Gold); };
    mouse.Exit = [&text](PointerEvent&) { text.SetTint(BtnTxt); };
    mouse.Left = [action = std::move(action)](PointerEvent&) {
        ZqSound::Play(ClickSound, 1);
        if (action) action();
    };
    return box;
}

void ZqCombineWindows::Build() {
    _combine = std::make_unique<ZqUiWindow>(_ui, "CGUIItemCombineWindow", _root, Vec2(W, H), false);
    Element& w = _combine->Root;
    Board(_ui, w, Back, W, H);
    Element& bar = _ui.Sprite(w, ZqNpcWindowKit::TitleBar, 5, 6, 217, 22);
    bar.Name = "title_bar";
    bar.HitTarget = true;
    // Only the title bar drags this window, which leaves the slots below it free for clicks. The
    // result window is dragged by its whole board instead.
    _combine->DragBy(bar);
    Text(_ui, w, "title", ZqStep3Data::Text(TextTitle), 5, 6, 217, 22, Title, TextAnchor::MiddleCenter);
    ZqUiKit::Button(
        _ui, w, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, 194, 10, 24, 14, {}, Color::White,
        [this] {
            if (_ask.Close) _ask.Close();
        },
        ClickSound)
        .Name = "close_button";
    Element& big = ZqUi::NewRect("anim204", w, 12, 51, 204, 204);
    _big = &big.Show<CanvasImage>();
    // Starts disabled; Draw enables it only while the model's animation runs.
    _big->SetEnabled(false);
    for (int k = 0; k < 5; ++k) {
        Element& slot = Slot(w, "slot" + std::to_string(k), SlotAt[k].x, SlotAt[k].y, SlotSize, _slotCells[k]);
        _slots[k] = &slot;
        ZqUiMouse& mouse = _slotCells[k]->Mouse();
        mouse.Left = [this, k](PointerEvent&) { ClickSlot(k); };
        mouse.Right = [this, k](PointerEvent&) { RightSlot(k); };
        // The cell gets the address of a member and lambdas that capture `this`. That holds
        // because the class cannot be copied and so stays at one address. The tip text is built
        // from the model when it is asked for, so it follows the slot's present content.
        _slotCells[k]->SetTip(&_ask.Tips, std::to_string(slot.Id()), [this, k] {
            CombineModel* model = M();
            return model && model->Slots[k] ? SlotTip(model->Slots[k]->Item.get()) : std::string();
        });
    }
    _button = &ZqUiKit::Button(
        _ui, w, {Pack, 1, 0}, {Pack, 1, 1}, {Pack, 1, 2}, 88, 138, 51, 51, {}, Color::White,
        [this] {
            if (_ask.Press) _ask.Press();
        },
        ClickSound);
    _button->Name = "combine";
    // Has the same rectangle as the combine button. Draw hides the button while the animation
    // runs, so the strip plays in its place.
    Element& small = ZqUi::NewRect("anim51", w, 88, 138, 51, 51);
    _small = &small.Show<CanvasImage>();
    _small->SetEnabled(false);
    // The strips are cut once, here. If a sprite is missing its list stays empty and Animate keeps
    // that image disabled.
    _bigFrames = Strip(_ui.Skin.Get(BigStrip), AnimFrames);
    _smallFrames = Strip(_ui.Skin.Get(SmallStrip), AnimFrames);
    _combine->SetVisible(false);
}

void ZqCombineWindows::BuildResult() {
    _result = std::make_unique<ZqUiWindow>(_ui, "CGUIItemCombineResultWindow", _root, Vec2(ResultW, ResultH), false);
    Element& w = _result->Root;
    _result->DragBy(Board(_ui, w, ResultBack, ResultW, ResultH));
    using ZqUiKit::T;
    _choose = &Text(_ui, w, "choose", T(TextChoose), 21, 11, 420, 14, Txt);
    _success = &Text(_ui, w, "success", T(TextSuccess), 18, 43, 420, 14, Txt);
    _footer = &Text(_ui, w, "footer", T(TextFooter), 18, 185, 420, 14, Txt);
    _destroyed = &Text(_ui, w, "destroyed", T(TextDestroyed), 18, 170, 420, 14, Txt);
    _deselect = &Text(_ui, w, "deselect", T(TextDeselect), 18, 163, 420, 14, Txt);
    _number = &Text(_ui, w, "number", T(TextNumber), 18, 138, 52, 14, Gold);
    // Shares its place with the success line; DrawResult shows at most one of the two.
    _failure = &Text(_ui, w, "failure", T(TextFailure), 18, 43, 420, 14, Red);
    _counterBox = &_ui.Sprite(w, CounterBack, 70, 134, 43, 18);
    _counterBox->Name = "counter_box";
    _counter = &Text(_ui, w, "counter", "0/1", 70, 134, 43, 18, Txt, TextAnchor::MiddleCenter);
    for (int k = 0; k < 6; ++k) {
        // Frames are 65 wide and 70 apart, so the last one runs from x 372 to 437, inside the
        // window's 462.
        const float x = 22 + 70 * static_cast<float>(k);
        Element& frame = ZqUi::NewRect("frame" + std::to_string(k), w, x, 64, 65, 65);
        frame.Show<CanvasImage>(nullptr, Color{0, 0, 0, 0.25f});
        for (const Vec4& edge : {Vec4(0, 0, 65, 1), Vec4(0, 64, 65, 1), Vec4(0, 0, 1, 65), Vec4(64, 0, 1, 65)})
            ZqUi::NewRect("edge", frame, edge.x, edge.y, edge.z, edge.w)
                .Show<CanvasImage>(nullptr, Color{0.42f, 0.43f, 0.45f, 0.9f});
        // The 64 pixel cell sits one pixel inside its frame. It is a child of the window, not of
        // the frame, so hiding an empty cell leaves its frame visible.
        Element& item = Slot(w, "item" + std::to_string(k), x + 1, 65, CellSize, _itemCells[k]);
        _items[k] = &item;
        _itemCells[k]->Mouse().Left = [this, k](PointerEvent&) { ClickItem(k); };
        _itemCells[k]->SetTip(&_ask.Tips, std::to_string(item.Id()), [this, k] {
            const std::shared_ptr<InvItem> shown = ItemAt(k);
            return shown ? SlotTip(shown.get()) : std::string();
        });
        Element& mark = _ui.Sprite(item, Selected, 0, 0, CellSize, CellSize);
        mark.Name = "selected";
        _marks[k] = mark.As<CanvasImage>();
    }
    _prev = &ZqUiKit::Button(
        _ui, w, ZqSpriteRef::Invalid(), ZqSpriteRef::Invalid(), ZqSpriteRef::Invalid(), 137, 134, 16, 16, "<", Txt,
        [this] {
            // Only the page number changes here; DrawResult fills the cells for it at the next
            // Update.
            if (_page > 0) --_page;
        },
        ClickSound);
    _prev->Name = "previous";
    _pageText = &Text(_ui, w, "page", "", 153, 134, 40, 16, Txt, TextAnchor::MiddleCenter);
    _next = &ZqUiKit::Button(
        _ui, w, ZqSpriteRef::Invalid(), ZqSpriteRef::Invalid(), ZqSpriteRef::Invalid(), 193, 134, 16, 16, ">", Txt,
        [this] {
            if (_page + 1 < Pages()) ++_page;
        },
        ClickSound);
    _next->Name = "next";
    _continue = &TextButton(w, 365, 207, "continue", [this] {
        if (_ask.Accept) _ask.Accept(true);
    });
    _ok = &TextButton(w, 407, 207, "ok", [this] {
        if (_ask.Accept) _ask.Accept(false);
    });
    _result->SetVisible(false);
}

// Each piece is a copy of the sprite with its own part of the area and no border. An area 70 wide
// at X 10 cut into 7 gives pieces 10 wide at X 10, 20 and so on up to 70. The height and Y stay as
// they are.
std::vector<SpritePtr> ZqCombineWindows::Strip(const SpritePtr& sprite, int n) {
    std::vector<SpritePtr> frames;
    if (!sprite || !sprite->Picture || n < 1) return frames;
    const Rect& area = sprite->Area;
    const float width = area.Width / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        auto piece = std::make_shared<Sprite>(*sprite);
        piece->Name = sprite->Name + "#" + std::to_string(i);
        piece->Area = {area.X + static_cast<float>(i) * width, area.Y, width, area.Height};
        piece->Border = Vec4(0);
        frames.push_back(std::move(piece));
    }
    return frames;
}

// The model keeps only the end time, so the start is found by subtracting AnimSeconds. At 5 frames
// a second, 0.5 seconds after the start gives floor(2.5) = frame 2, and 1.5 seconds gives 7, which
// wraps to frame 0. A time before the start counts as the start.
int ZqCombineWindows::FrameAt(double now, double until) {
    const double since = now - (until - ZqCombine::AnimSeconds);
    return static_cast<int>(std::fmod(std::floor(std::max(0.0, since) * AnimFps), AnimFrames));
}

std::string ZqCombineWindows::SlotTip(const InvItem* item) const {
    if (!item) return {};
    const Step3Model* character = _providers.Character ? _providers.Character() : nullptr;
    return ZqTipText::ItemTip(item->Def(), item, -1, character, 1, NoUpgrade);
}

// A held bag item is put into the slot; with an empty cursor the slot's content is taken out.
// While something other than a bag item is held, the click does nothing.
void ZqCombineWindows::ClickSlot(int k) {
    CombineModel* model = M();
    if (!model) return;
    const double now = Now();
    // The item is kept in a local before DropHeld clears the cursor, so PutHeld still has it. The
    // cursor is emptied even when PutHeld then turns the item down.
    if (const HeldItem held = _ask.Held ? _ask.Held() : nullptr) {
        if (_ask.DropHeld) _ask.DropHeld();
        PutHeld(k, held, now);
        return;
    }
    if (_ask.HoldingOther && _ask.HoldingOther()) return;
    model->Take(k, now);
}

// Takes the slot's content out, but only with nothing at all on the cursor. Unlike a left click it
// never puts an item in.
void ZqCombineWindows::RightSlot(int k) {
    CombineModel* model = M();
    if (!model || (_ask.Held && _ask.Held()) || (_ask.HoldingOther && _ask.HoldingOther())) return;
    model->Take(k, Now());
}

// Puts a single item in at once and asks for an amount when a stack holds two or more. Nothing
// happens while the model is busy, and a refused item only produces a line through Say.
void ZqCombineWindows::PutHeld(int k, const HeldItem& item, double now) {
    CombineModel* model = M();
    if (!model || !item || model->Busy(now)) return;
    // Zero means the item may be put in; any other value is the id of the text that says why not.
    // The TextStorage text also has the storage number formatted into it.
    if (const int32_t refusal = ZqCombine::PutRefusal(item->Storage); refusal != 0) {
        std::string text = ZqStep3Data::Text(refusal);
        if (refusal == TextStorage) text = ZqLang::Printf(text, int{item->Storage});
        if (_ask.Say) _ask.Say(text);
        return;
    }
    const ItemDef* def = item->Def();
    // An item without a definition is treated like one that does not stack and goes in with amount
    // 1.
    if (!def || !def->Stackable() || item->Amount() < 2) {
        model->Put(k, item, 1, now);
        return;
    }
    // The offer is limited both by the stack and by MaxWireAmount. An earlier box is closed first,
    // so that Quantity refers to the only one open.
    const int64_t most = std::min<int64_t>(item->Amount(), ZqCombine::MaxWireAmount);
    if (Quantity) Quantity->Close();
    // The box keeps the serial and finds the item again on OK: a stack used up meanwhile is put in no more.
    const uint16_t serial = item->Serial;
    Quantity =
        ZqUiKit::Quantity(Boxes, _ui, _root, ZqUiKit::MouseTopLeft(_ui), most, most, [this, k, serial](int64_t n) {
            // Time passes between opening the box and OK, so the character, the item, the model
            // and the clock are all read again. The model must still be open, or the answer is
            // dropped. Here `now` is the item found again, not a time.
            const Step3Model* character = _providers.Character ? _providers.Character() : nullptr;
            const HeldItem now = character ? character->Items.Find(serial) : nullptr;
            CombineModel* model = M();
            if (now && model && model->Open) model->Put(k, now, static_cast<int32_t>(n), Now());
        });
}

void ZqCombineWindows::ClickItem(int k) {
    // The model counts through the whole result list, not the page. With six cells to a page, cell
    // 2 on page 1 (the second page) is entry 8.
    if (CombineModel* model = M()) model->Toggle(_page * ZqCombine::ResultPage + k);
}

// Builds a new item on each call from the result entry, for drawing and tips only; it is not an
// item from the bag. Null means there is no result, k is off the page, or the entry lies past the
// end of the list, as on a last page that is not full.
std::shared_ptr<InvItem> ZqCombineWindows::ItemAt(int k) const {
    const CombineModel* model = M();
    if (!model || !model->Result || k < 0 || k >= ZqCombine::ResultPage) return nullptr;
    const size_t at = static_cast<size_t>(_page * ZqCombine::ResultPage + k);
    if (at >= model->Result->Items.size()) return nullptr;
    const CombineOut& out = model->Result->Items[at];
    return std::make_shared<InvItem>(InvItem{.Storage = 0,
                                             .Table = ServerItemTable{out.Table},
                                             .Index = out.Index,
                                             .Serial = 0xFFFF,
                                             .Dur = out.Dur,
                                             .Upt = out.Upt});
}

int ZqCombineWindows::Pages() const {
    const CombineModel* model = M();
    if (!model || !model->Result) return 1;
    const int n = static_cast<int>(model->Result->Items.size());
    // Rounds up: with six to a page, 6 items give 5 / 6 + 1 = 1 page and 7 give 2. An empty result
    // still counts as one page, so the clamp in DrawResult has a valid range.
    return std::max(1, (n - 1) / ZqCombine::ResultPage + 1);
}

// Position, order and sound are set only when a window changes between hidden and shown, so a
// window the player has dragged stays put until it is opened again. A missing model counts as
// closed for both windows.
void ZqCombineWindows::Update() {
    CombineModel* model = M();
    const double now = Now();
    const bool open = model && model->Open;
    if (open != CombineVisible()) {
        _combine->SetVisible(open);
        if (open) {
            _combine->SetPos({ZqUi::Round(_ui.SW() - 471), 0});
            _combine->Root.SetAsLastSibling();
            ZqSound::Play(ShowSound, 1);
        } else {
            // An amount box has no use without its window, so it closes along with it.
            if (Quantity) Quantity->Close();
            ZqSound::Play(HideSound, 1);
        }
    }
    if (open) Draw(*model, now);
    const bool result = model && model->ResultOpen && model->Result;
    if (result != ResultVisible()) {
        _result->SetVisible(result);
        if (result) {
            // A new result starts on its first page, whatever page the last one was left on.
            _page = 0;
            _result->SetPos({ZqUi::Round((_ui.SW() - ResultW) / 2), ZqUi::Round((_ui.SH() - ResultH) / 2)});
            _result->Root.SetAsLastSibling();
            ZqSound::Play(ShowSound, 1);
        } else {
            ZqSound::Play(HideSound, 1);
        }
    }
    if (result) DrawResult(*model);
}

void ZqCombineWindows::Draw(CombineModel& model, double now) {
    // Runs before the slots are read, so the icons and the busy state below reflect the model
    // after its check.
    model.Validate();
    for (int k = 0; k < 5; ++k) {
        const auto& slot = model.Slots[k];
        const ItemDef* def = slot ? slot->Item->Def() : nullptr;
        // The amount is read only when there is a definition, which also means that the slot is
        // filled. Items that do not stack pass 0.
        _slotCells[k]->Set(def ? HudIcons::Item(_ui.Skin, def) : nullptr, def && def->Stackable() ? slot->Amount : 0);
    }
    // A negative AnimUntil means that no animation is set.
    _animating = model.AnimUntil >= 0 && now < model.AnimUntil;
    _button->SetActive(!_animating);
    const bool on = !model.Busy(now);
    // The button is restyled only when its state changes. _buttonSet forces the first pass
    // through, since _buttonOn holds no applied state until then.
    if (!_buttonSet || on != _buttonOn) {
        ZqUiKit::SetEnabled(_button, on);
        _buttonOn = on;
        _buttonSet = true;
    }
    const int f = _animating ? FrameAt(now, model.AnimUntil) : 0;
    Animate(_big, _bigFrames, _animating, f);
    Animate(_small, _smallFrames, _animating, f);
}

void ZqCombineWindows::DrawResult(CombineModel& model) {
    const CombineResult& r = *model.Result;
    // Dlg picks the layout: 0 to choose, 1 for success, 2 for failure. Any other value shows none
    // of these groups of lines, and the footer takes the same text as for success and failure.
    const bool choose = r.Dlg == 0, success = r.Dlg == 1, failure = r.Dlg == 2;
    for (Label* label : {_choose, _deselect, _number, _counter})
        Show(label, choose);
    _counterBox->SetActive(choose && _ui.Skin.Get(CounterBack) != nullptr);
    Show(_success, success);
    Show(_failure, failure);
    Show(_destroyed, failure);
    _footer->SetText(ZqStep3Data::Text(choose ? TextFooterChoose : TextFooterTaken));
    _counter->SetText(std::to_string(model.SelectedCount()) + "/" + std::to_string(r.SelectCount));
    const int pages = Pages();
    // Must come before ItemAt, which reads _page: a result with fewer pages than the last one
    // drawn would otherwise show an empty page.
    _page = std::clamp(_page, 0, pages - 1);
    for (Element* e : {_prev, _next, _pageText->Owner()})
        e->SetActive(pages > 1);
    _pageText->SetText(std::to_string(_page + 1) + "/" + std::to_string(pages));
    for (int k = 0; k < ZqCombine::ResultPage; ++k) {
        const std::shared_ptr<InvItem> shown = ItemAt(k);
        _items[k]->SetActive(shown != nullptr);
        // A hidden cell keeps its old icon and mark, which is why MarkShown also asks whether the
        // cell is active. Past this point the entry is known to exist, so indexing r.Items is
        // within range.
        if (!shown) continue;
        const CombineOut& out = r.Items[static_cast<size_t>(_page * ZqCombine::ResultPage + k)];
        const ItemDef* def = shown->Def();
        const bool counted = ZqStep3Data::ClientTable(shown->Table) != ClientItemTable{24};
        // Dur is passed as the cell's amount, except for items of client table 24, which pass 0.
        _itemCells[k]->Set(def ? HudIcons::Item(_ui.Skin, def) : nullptr, counted ? int64_t{out.Dur} : 0);
        _marks[k]->SetEnabled(out.Selected && _ui.Skin.Get(Selected) != nullptr);
    }
}

std::string ZqCombineWindows::CounterText() const {
    return _counter->Text();
}

std::string ZqCombineWindows::FooterText() const {
    return _footer->Text();
}

std::string ZqCombineWindows::PageText() const {
    // The page label is hidden when there is one page, and the text is then reported as empty.
    return _pageText->Owner()->ActiveSelf() ? _pageText->Text() : std::string();
}

// Looks up an element by the name BuildResult gave it, such as "choose" or "counter_box". An
// unknown name gives false.
bool ZqCombineWindows::Shown(const char* name) const {
    const Element* found = _result->Root.Find(name);
    return found && found->IsActive();
}

bool ZqCombineWindows::MarkShown(int k) const {
    return k >= 0 && k < 6 && _items[k]->ActiveSelf() && _marks[k]->Enabled();
}

}  // namespace zq
