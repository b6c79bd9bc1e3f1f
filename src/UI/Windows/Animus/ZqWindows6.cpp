/*
 * Builds and updates two windows: the recall list, with one row for each item in the animus
 * storage, and the small control panel of the animus that is out, with its bars and a command
 * strip that slides out. Tick drives both: Refresh fills the rows from the Step3 model, and
 * TickMob and TickStrip update the panel while _state reports a held animus. Scrolling, resizing
 * and a changed number of rows all end in LayoutRecall, which corrects the scroll position and
 * places the parts. The windows send nothing themselves; clicks and tips go out through optional
 * callbacks.
 */
#include "UI/Windows/Animus/ZqWindows6.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Animus/ZqAnimusData.h"
#include "Game/Animus/ZqAnimusFlow.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/HudIcons.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

const Color Board = ZqUiKit::Hex("#222628");
const Color Line = ZqUiKit::Hex("#6A6E72");
const Color Title = ZqUiKit::Hex("#C7BDB6");
const Color ThumbColor = ZqUiKit::Hex("#70635D");
const Color LevelColor = ZqUiKit::Hex("#FFB847");
const Color EntryExpTint = ZqUiKit::Hex("#FFFEC6");
const Color MobExpTint = ZqUiKit::Hex("#CABAA6");
const Color MobNameColor = ZqUiKit::Hex("#D6D4CF");
const Color ExpLine = ZqUiKit::Hex("#BFFCDD");
// Fully clear, so a normal row shows no tint although its frame still lies over it and takes the
// pointer.
constexpr Color EntryNormal = {1, 1, 1, 0};
constexpr Color Separator = Color::FromBytes(2, 2, 2, 160);
constexpr Color Dimmed = Color::FromBytes(0, 0, 0, 176);
constexpr Color Current = Color::FromBytes(160, 80, 80, 128);
constexpr Color Clear = {1, 1, 1, 0};
constexpr float ViewW = 208, ListX = 6, ListY = 40, BarX = 213, BarW = 12, ArrowH = 8;
constexpr float ExpBarW = 89;
// Counted in calls of Tick; see the test in Refresh.
constexpr int RedrawEvery = 15;
constexpr uint32_t NoUpgrade = 0xFFFFFFF;
constexpr ZqSpriteRef TitleBar{1, 4, 0}, GripSprite{1, 4, 2};

Element& Place(std::string name, Element& parent, float x, float y, float w, float h) {
    return ZqUi::NewRect(std::move(name), parent, x, y, w, h);
}

// Makes a bar that keeps its full width and is drawn from the left up to its fill amount, starting
// empty. Fill changes the amount later.
CanvasImage& Filled(ZqUi& ui, Element& parent, std::string name, const ZqSpriteRef& ref, float x, float y, float w,
                    float h) {
    Element& bar = ui.Sprite(parent, ref, x, y, w, h);
    bar.Name = std::move(name);
    CanvasImage& image = *bar.As<CanvasImage>();
    image.SetKind(ImageKind::Filled);
    image.SetFill({.Method = FillMethod::Horizontal, .Amount = 0});
    return image;
}

void Fill(CanvasImage* image, double ratio) {
    if (!image) return;
    // The ratio is cut to 0 to 1, so 150 of 100 draws a full bar. A ratio that is not finite, as 0
    // / 0 gives, draws an empty one; clamp alone would let it through.
    const float amount = std::isfinite(ratio) ? static_cast<float>(std::clamp(ratio, 0.0, 1.0)) : 0.0f;
    image->SetFill({.Method = FillMethod::Horizontal, .Amount = amount});
}

float RoundEven(float v) {
    return std::nearbyint(v);
}

/// Where the window's layout puts an element, or the built-in place while the layout lacks it.
Vec4 PlaceIn(const ZqUiWindow& layout, std::string_view id, Vec4 fallback) {
    return layout.Has(id) ? layout.RectOf(id) : fallback;
}

/// The layout's sprite of an element in a state, or the built-in one while the layout names none.
ZqSpriteRef LookIn(const ZqUiWindow& layout, std::string_view id, ZqSpriteRef fallback,
                   std::optional<std::string_view> state = std::nullopt) {
    if (!layout.El(id)) return fallback;
    const ZqSpriteRef ref = layout.SpriteOf(id, state);
    // An element that exists but names no sprite for this state also falls back, so a layout may
    // give the normal look and leave out hover or pressed.
    return ref.Valid() ? ref : fallback;
}

/// A sprite of the layout at its place.
Element& LaidSprite(ZqUi& ui, const ZqUiWindow& layout, std::string_view id, ZqSpriteRef look, Vec4 place) {
    const Vec4 at = PlaceIn(layout, id, place);
    Element& sprite = ui.Sprite(layout.Root, LookIn(layout, id, look), at.x, at.y, at.z, at.w);
    sprite.Name = std::string(id);
    return sprite;
}

/// A button of the layout, with its hover and pressed looks.
Element& LaidButton(ZqUi& ui, const ZqUiWindow& layout, std::string_view id, std::array<ZqSpriteRef, 3> looks,
                    Vec4 place, std::function<void()> click) {
    const Vec4 at = PlaceIn(layout, id, place);
    Element& button = ZqUiKit::Button(ui, layout.Root, LookIn(layout, id, looks[0]),
                                      LookIn(layout, id, looks[1], "hover"), LookIn(layout, id, looks[2], "down"), at.x,
                                      at.y, at.z, at.w, {}, Color::White, std::move(click), ZqNpcWindowKit::PressSound);
    button.Name = std::string(id);
    return button;
}

std::string KindName(int kind) {
    return ZqLang::Data(ZqAnimusData::Name(kind));
}

}  // namespace

ZqWindows6::ZqWindows6(ZqUi& ui, Element& root, std::shared_ptr<ZqAnimusState> state)
    : _ui(ui), _root(root), _state(state ? std::move(state) : std::make_shared<ZqAnimusState>()) {
    BuildRecall();
    BuildMob();
}

ZqWindows6::~ZqWindows6() {
    // The windows hang under the caller's root and not under this object, so they have to be
    // removed here. Their handlers hold this.
    Kit::Kill(_recall.Get());
    Kit::Kill(_mob.Get());
}

// Creates the parts at the starting height RecallH, then lets LayoutRecall bring them to _height,
// and leaves the window hidden. The rows are not made here but in Refresh, when items need them.
void ZqWindows6::BuildRecall() {
    _recallLayout = std::make_unique<ZqUiWindow>(_ui, "CGUIRecallWindow", _root, Vec2(RecallW, RecallH), false);
    const ZqUiWindow& layout = *_recallLayout;
    Element& w = layout.Root;
    ZqUi::Place(w, 400, 60);
    _recall = w;
    CanvasImage& board = _ui.Box(w, 0, 0, RecallW, RecallH, Board);
    _board = board.Owner();
    _board->Name = "board";
    _board->HitTarget = true;
    constexpr const char* LineNames[] = {"board_line_left", "board_line_right", "board_line_top", "board_line_bottom"};
    const std::array<Vec4, 4> lines = BoardLineRects(RecallW, RecallH, BoardInset, BoardLine);
    for (size_t i = 0; i < lines.size(); ++i) {
        _lines[i] = _ui.Box(w, lines[i].x, lines[i].y, lines[i].z, lines[i].w, Line).Owner();
        _lines[i]->Name = LineNames[i];
    }
    Element& bar = LaidSprite(_ui, layout, "title_bar", TitleBar, {5, 6, 217, 22});
    bar.HitTarget = true;
    bar.Attach<ZqUiDrag>(w);
    const Vec4 title = PlaceIn(layout, "title_bar", {5, 6, 217, 22});
    _ui.Label(w, ZqStep3Data::Text(TitleText), title.x, title.y, title.z, title.w, TextAnchor::MiddleCenter, Title, 12)
        .Owner()
        ->Name = "title";
    LaidButton(_ui, layout, "help_button", {{{1, 0, 3}, {1, 0, 4}, {1, 0, 5}}}, {9, 10, 24, 14}, nullptr);
    _close = &LaidButton(_ui, layout, "close_button", {{{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}}, {194, 10, 24, 14},
                         [this] { ShowRecall(false); });

    // The grip keeps the layout's left and width; its height follows the window's (`LayoutRecall`).
    _grip = &LaidSprite(_ui, layout, "resize_grip", GripSprite, {5, RecallH - 20, 218, 14});
    _gripX = PlaceIn(layout, "resize_grip", {5, 0, 0, 0}).x;
    ZqDragPoint& grip = _grip->Attach<ZqDragPoint>();
    // Both handlers share this one float. The height is worked out from where the drag began, not
    // from the last step, so rounding in SetRecallHeight does not add up. Upward movement is
    // positive: from 400, a d.y of -30 gives 430.
    auto startHeight = std::make_shared<float>(RecallH);
    grip.Begin = [this, startHeight](Vec2) { *startHeight = _height; };
    grip.Moved = [this, startHeight](Vec2 d) { SetRecallHeight(*startHeight - d.y); };

    _list = &Place("animus_list", w, ListX, ListY, ViewW, RecallH - ListInsetH);
    // Rows scrolled out of the list's area are cut off here. The clear image gives the area
    // nothing visible, while the list itself takes the pointer and the wheel.
    _list->SetClips(true);
    _list->Show<CanvasImage>(nullptr, Clear);
    _list->HitTarget = true;
    // One wheel unit moves the list by one row, and a positive one moves it towards the top.
    _list->Attach<ZqUiWheel>().Scrolled = [this](float d) { ScrollRecall(-EntryH * d); };
    _inner = &Place("animus_entries", *_list, 0, 0, ViewW, 0);

    _bar = &Place("scrollbar", w, BarX, ListY, BarW, 335);
    ZqUiKit::Button(
        _ui, *_bar, {1, 2, 0}, ZqSpriteRef::Invalid(), {1, 2, 1}, 0, 0, BarW, ArrowH, {}, Color::White,
        [this] { ScrollRecall(-EntryH); }, 0)
        .Name = "scroll_up";
    _down = &ZqUiKit::Button(
        _ui, *_bar, {1, 2, 2}, ZqSpriteRef::Invalid(), {1, 2, 3}, 0, 92, BarW, ArrowH, {}, Color::White,
        [this] { ScrollRecall(EntryH); }, 0);
    _down->Name = "scroll_down";
    _thumb = _ui.Box(*_bar, 3, 8, 5, 20, ThumbColor).Owner();
    _thumb->Name = "thumb";
    ZqDragPoint& thumb = _thumb->Attach<ZqDragPoint>();
    // The start is kept for the whole drag. LayoutRecall snaps _scroll to full rows at each step,
    // so adding small movements to _scroll itself would lose them and the list might not move.
    auto startScroll = std::make_shared<float>(0);
    thumb.Begin = [this, startScroll](Vec2) { *startScroll = _scroll; };
    thumb.Moved = [this, startScroll](Vec2 d) {
        const float viewH = _height - ListInsetH, barH = _height - 60;
        const float content = EntryH * static_cast<float>(RecallSerials().size());
        const ThumbPlace t = Thumb(content, viewH, barH, _scroll);
        const float free = barH - 16 - t.Height;
        if (t.Range <= 0 || free <= 0) return;
        // The reverse of the sum in Thumb: pixels on the track become pixels of content. With a
        // range of 600 and 280 free, a drag of 28 down scrolls by 60. The test above keeps the
        // division away from a free length of 0.
        _scroll = *startScroll - d.y * t.Range / free;
        LayoutRecall();
    };
    // Keeps the grip in front of the list and the scroll bar, which were made after it.
    _grip->SetAsLastSibling();
    LayoutRecall();
    w.SetActive(false);
}

void ZqWindows6::BuildMob() {
    _mobLayout = std::make_unique<ZqUiWindow>(_ui, "CGUIMobControl", _root, Vec2(MobW, MobH), false);
    const ZqUiWindow& layout = *_mobLayout;
    Element& w = layout.Root;
    ZqUi::Place(w, 0, 69);
    _mob = w;
    LaidSprite(_ui, layout, "back", {13, 1, 0}, {0, 0, MobW, MobH});
    Element& over = LaidSprite(_ui, layout, "frame", {13, 1, 1}, {0, 0, MobW, MobH});
    over.HitTarget = true;
    over.Attach<ZqUiDrag>(w);
    // The captured id serves as both the layout's key and the element's name, so each bar can be
    // moved or given a new look by the layout.
    const auto bar = [&](std::string_view id, ZqSpriteRef look, Vec4 place) {
        const Vec4 at = PlaceIn(layout, id, place);
        return &Filled(_ui, w, std::string(id), LookIn(layout, id, look), at.x, at.y, at.z, at.w);
    };
    _mobHp = bar("hp_bar", {4, 0, 1}, {26, 6, 130, 11});
    _mobFp = bar("fp_bar", {4, 0, 2}, {26, 20, 130, 11});
    _mobExp = bar("exp_bar", {13, 1, 2}, {26, 39, ExpBarW, 3});
    _mobExpSub = _ui.Box(w, 25, 46, 90, 1, ExpLine).Owner();
    _mobExpSub->Name = "exp_sub";
    _mobLevel = &Place("level", w, 0, 38, 30, 9);
    _mobHpText = &Place("hp_text", w, 41, 7, 115, 9);
    _mobFpText = &Place("fp_text", w, 41, 21, 115, 9);
    _mobExpText = &Place("exp_text", w, 57, 38, 100, 9);
    _mobName = &_ui.Label(w, "", 158, 37, 42, 12, TextAnchor::MiddleCenter, MobNameColor, 12);
    _mobName->Owner()->Name = "name";

    // The clip begins at the panel's right edge and the strip starts a full width to its left,
    // outside the clip and so unseen. TickStrip slides it to 0 to show it.
    Element& clip = Place("command_strip_clip", w, MobW, 5, StripW, StripH);
    clip.SetClips(true);
    _strip = &Place("command_strip", clip, -StripW, 0, StripW, StripH);
    for (int k = 0; k < 3; ++k) {
        const ZqSpriteRef look{13, 2, k};
        Element& button = ZqUiKit::Button(
            _ui, *_strip, look, look, look, 30 * static_cast<float>(k), 0, 30, 30, {}, Color::White,
            [this, k] {
                // A click lets the strip close and removes the tip before the command goes out.
                // The tip's key has to be built exactly as in the Enter and Exit handlers below.
                _stripWant = false;
                if (HideTip) HideTip(this, "cmd" + std::to_string(k));
                if (Command) Command(k);
            },
            Kit::PressSound);
        const int tip = CommandTips[static_cast<size_t>(k)];
        button.Name = "command_" + std::to_string(k) + "_" + std::to_string(tip);
        ZqUiMouse& mouse = ZqUiMouse::Of(button);
        Element* self = &button;
        // The button already has its own Enter handler. It is moved into the new one and called
        // first, so the button's own reaction is kept; plain assignment would lose it. Exit is
        // wrapped in the same way.
        mouse.Enter = [this, k, tip, self, own = std::move(mouse.Enter)](PointerEvent& event) {
            if (own) own(event);
            // Leaving the toggle clears _stripWant; entering a button sets it again, so the strip
            // stays open while the pointer is on one of the commands.
            _stripWant = true;
            if (ShowTip) ShowTip(this, "cmd" + std::to_string(k), ZqStep3Data::Text(tip), *self, nullptr);
        };
        mouse.Exit = [this, k, own = std::move(mouse.Exit)](PointerEvent& event) {
            if (own) own(event);
            _stripWant = false;
            if (HideTip) HideTip(this, "cmd" + std::to_string(k));
        };
        _commands[static_cast<size_t>(k)] = &button;
    }
    _toggle = &LaidSprite(_ui, layout, "command_toggle", {13, 2, 1}, {163, 5, 30, 30});
    _toggle->HitTarget = true;
    ZqUiMouse& toggle = ZqUiMouse::Of(*_toggle);
    toggle.Enter = [this](PointerEvent&) { _stripWant = true; };
    toggle.Exit = [this](PointerEvent&) { _stripWant = false; };
    w.SetActive(false);
}

// Gives the left, right, top and bottom lines, m inside the edge and b thick. The top and bottom
// lines run between the side lines, so the corners do not overlap. For 100 x 50 with m = 3 and b =
// 1 they are (3,3,1,44), (96,3,1,44), (4,3,92,1) and (4,46,92,1).
std::array<Vec4, 4> ZqWindows6::BoardLineRects(float w, float h, float m, float b) {
    return {Vec4(m, m, b, h - 2 * m), Vec4(w - m - b, m, b, h - 2 * m), Vec4(m + b, m, w - 2 * (m + b), b),
            Vec4(m + b, h - m - b, w - 2 * (m + b), b)};
}

// Works out the scroll range and the thumb's height and top. 16 is the room of the two arrows, and
// 8 puts the track below the upper one. Content 900 in a view of 300 with a bar of 316 gives range
// 600, track 300 and height 20; at position 300 the top is 300 * 280 / 600 + 8 = 148. Content that
// fits returns an empty place, which callers recognise by its range.
ZqWindows6::ThumbPlace ZqWindows6::Thumb(float content, float viewH, float barH, float pos) {
    const float range = std::max(0.0f, content - viewH);
    if (range <= 0) return {};
    const float track = std::max(0.0f, barH - 16);
    const float height = std::min(track, std::max(20.0f, track - range));
    const float top = std::floor(std::clamp(pos, 0.0f, range) * (track - height) / range) + 8;
    return {range, height, top};
}

std::string ZqWindows6::ExpPercent(double r) {
    // 0.5 reads 50.00%, and a full ratio stops at 99.99%, so 100% is not shown.
    return fmt::format("{:.2f}%", std::min(99.99, r * 100));
}

HeldItem ZqWindows6::ItemOf(int serial) const {
    const Step3Model* model = Step3 ? Step3() : nullptr;
    // The range test comes before the cast, which would turn 65536 into serial 0. The -1 of an
    // unused row also ends here. An item that has left the animus storage counts as not found.
    if (!model || serial < 0 || serial > 0xFFFF) return nullptr;
    HeldItem item = model->Items.Find(static_cast<uint16_t>(serial));
    return item && item->Storage == ZqAnimusFlow::StorageAnimus ? item : nullptr;
}

void ZqWindows6::ShowRecall(bool on) {
    if (!on) {
        // A tip may still be open for a row under the pointer, so the tips are taken away with the
        // window.
        for (size_t i = 0; i < _entries.size(); ++i)
            HideEntryTip(i);
    }
    // Has to come before Refresh, which returns at once while the window is hidden.
    _recall->SetActive(on);
    if (!on) return;
    _recall->SetAsLastSibling();
    _seenVersion = -1;
    Refresh(true);
}

bool ZqWindows6::RecallVisible() const {
    return _recall && _recall->ActiveSelf();
}

void ZqWindows6::ShowMob(bool on) {
    // Tick calls this every time, so the element is touched only when the state changes.
    if (on != MobVisible()) _mob->SetActive(on);
}

bool ZqWindows6::MobVisible() const {
    return _mob && _mob->ActiveSelf();
}

std::vector<int> ZqWindows6::RecallSerials() const {
    std::vector<int> serials;
    // Rows kept for later use carry serial -1 and are left out.
    for (const Entry& e : _entries)
        if (e.Serial >= 0) serials.push_back(e.Serial);
    return serials;
}

ZqWindows6::EntryTexts ZqWindows6::EntryOf(size_t i) const {
    if (i >= _entries.size()) return {};
    const Entry& e = _entries[i];
    // The digits are drawn as images and cannot be read back, so Refresh keeps their strings in
    // the entry.
    return {.Name = e.Name->Text(),
            .Level = e.Level->Text(),
            .Hp = e.HpS,
            .Fp = e.FpS,
            .Exp = e.ExpS,
            .Back = e.Back->As<CanvasImage>()->Tint()};
}

// Adds one row at the end of _entries. Rows are not removed when items go; Refresh hides them and
// uses them again, so a row's index and place stay fixed while its item changes.
void ZqWindows6::MakeEntry() {
    const size_t i = _entries.size();
    Entry e;
    e.Root = &Place("CGUIRecallUnit" + std::to_string(i), *_inner, 0, EntryH * static_cast<float>(i), 204, EntryH);
    Element& root = *e.Root;
    e.Icon = _ui.Sprite(root, ZqSpriteRef::Invalid(), 2, 4, 38, 38).As<CanvasImage>();
    e.Icon->Owner()->Name = "entry_icon";
    e.Name = &_ui.Label(root, "", 45, 5, 115, 14, TextAnchor::UpperLeft, Color::White, 12);
    e.Name->Owner()->Name = "entry_name";
    e.Level = &_ui.Label(root, "", 165, 5, 38, 14, TextAnchor::UpperLeft, LevelColor, 12);
    e.Level->Owner()->Name = "entry_level";
    _ui.Sprite(root, {13, 0, 0}, 40, 21, 162, 29).Name = "entry_gauge_frame";
    e.Hp = &Filled(_ui, root, "entry_hp_bar", {13, 0, 1}, 62, 21, 140, 8);
    e.Fp = &Filled(_ui, root, "entry_fp_bar", {13, 0, 2}, 62, 32, 140, 8);
    e.Exp = &Filled(_ui, root, "entry_exp_bar", {13, 0, 3}, 62, 45, 140, 3);
    e.HpText = &Place("entry_hp_text", root, 65, 21, 135, 9);
    e.FpText = &Place("entry_fp_text", root, 65, 32, 135, 9);
    // A patch in the board's colour behind the percentage, so the digits stay readable over the
    // gauge frame. Its width is set in Refresh, once the text is known.
    e.ExpBack = _ui.Box(root, 114, 42, 0, 9, Board).Owner();
    e.ExpBack->Name = "entry_exp_back";
    e.ExpText = &Place("entry_exp_text", root, 114, 42, 88, 9);
    _ui.Box(root, 0, 55, 204, 1, Separator).Owner()->Name = "entry_separator";
    e.Back = _ui.Box(root, 0, 0, 204, EntryH, EntryNormal).Owner();
    e.Back->Name = "entry_frame";
    e.Back->HitTarget = true;
    // The frame lies above the rest of the row. It takes the pointer for the whole row and also
    // tints it.
    e.Back->SetAsLastSibling();
    ZqUiMouse& mouse = ZqUiMouse::Of(*e.Back);
    mouse.RightDown = [this, i](PointerEvent&) {
        // The handler holds the index, not the serial, and so acts on the item that the row shows
        // at the time of the click.
        const int serial = _entries[i].Serial;
        if (serial >= 0 && RightClicked) RightClicked(serial);
    };
    mouse.Enter = [this, i](PointerEvent&) { ShowEntryTip(i); };
    mouse.Exit = [this, i](PointerEvent&) { HideEntryTip(i); };
    _entries.push_back(e);
}

std::string ZqWindows6::EntryTipKey(size_t i) const {
    // The key comes from the row's element, which lives on when the item changes, so HideEntryTip
    // finds the tip that ShowEntryTip opened.
    return "entry" + std::to_string(_entries[i].Root->Id());
}

void ZqWindows6::ShowEntryTip(size_t i) {
    const HeldItem item = ItemOf(_entries[i].Serial);
    const ItemDef* def = item ? item->Def() : nullptr;
    // No tip is shown when the item is gone or has no definition.
    if (!def || !ShowTip) return;
    ShowTip(this, EntryTipKey(i), ZqTipText::ItemTip(def, item.get(), -1, Step3 ? Step3() : nullptr, 1, NoUpgrade),
            *_entries[i].Root, _entries[i].Icon->GetSprite());
}

void ZqWindows6::HideEntryTip(size_t i) {
    if (HideTip) HideTip(this, EntryTipKey(i));
}

void ZqWindows6::DrawDigits(Element& rect, std::string_view text, std::string_view align, const Color* tint) {
    _ui.DrawDigits(rect, Digits, Vec2(GlyphW, GlyphH), text, align);
    if (!tint) return;
    // The glyphs are children of the rectangle, so the tint is put on them after each drawing.
    for (size_t k = 0; k < rect.ChildCount(); ++k)
        if (CanvasImage* image = rect.Child(k).As<CanvasImage>()) image->SetTint(*tint);
}

void ZqWindows6::Refresh(bool force) {
    if (!RecallVisible()) return;
    const Step3Model* model = Step3 ? Step3() : nullptr;
    if (!model) {
        // Without a model the rows are released rather than destroyed, and the layout is run again
        // so that the scroll position goes back to 0.
        for (Entry& e : _entries) {
            e.Serial = -1;
            e.Root->SetActive(false);
        }
        LayoutRecall();
        return;
    }
    // A new inventory version is drawn at once. The live points and the pending request are in
    // _state and not covered by that version, so the list is also redrawn on every fifteenth tick.
    if (!force && _seenVersion == model->InventoryVersion && _frames % RedrawEvery != 0) return;
    _seenVersion = model->InventoryVersion;
    std::vector<HeldItem> items;
    model->Items.ForEach([&](const HeldItem& item) {
        if (item->Storage == ZqAnimusFlow::StorageAnimus) items.push_back(item);
    });
    // Rows follow the slot, and the serial decides between equal slots, so the order does not
    // depend on how the model walks its items.
    std::ranges::sort(items, [](const HeldItem& a, const HeldItem& b) {
        return std::pair(a->Slot, a->Serial) < std::pair(b->Slot, b->Serial);
    });
    while (_entries.size() < items.size())
        MakeEntry();
    const ZqAnimusState& s = *_state;
    for (size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (i >= items.size()) {
            e.Serial = -1;
            e.Root->SetActive(false);
            continue;
        }
        e.Root->SetActive(true);
        const InvItem& item = *items[i];
        e.Serial = item.Serial;
        uint32_t exp = item.Dur;
        const int kind = item.Index;
        auto [hp, fp] = ZqAnimusFlow::Points(kind, exp, item.Upt);
        // Marks the item whose animus is held. Once it has an object, the state's live points and
        // experience replace those stored in the item. This has to happen before the level is
        // looked up, because the level follows from the experience.
        const bool current = item.Serial == s.ItemSerial && s.Held();
        if (current && s.ObjectSerial != 0) {
            hp = s.Hp, fp = s.Fp, exp = s.Exp;
        }
        const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(kind, exp);
        // At least 1, so the divisions below are defined. A kind or experience without a row shows
        // level 1 with maximum 1.
        const int maxHp = row ? std::max(1, row->hp) : 1;
        const int maxFp = row ? std::max(1, row->fp) : 1;
        const ItemDef* def = item.Def();
        std::string name = def ? def->Name() : std::string();
        if (name.empty()) name = KindName(kind);
        e.Name->SetText(name);
        e.Level->SetText("Lv " + std::to_string(row ? row->lv : 1));
        Fill(e.Hp, static_cast<double>(hp) / maxHp);
        Fill(e.Fp, static_cast<double>(fp) / maxFp);
        const float ratio = ZqAnimusData::ExpRatio(kind, exp);
        Fill(e.Exp, ratio);
        // The current value is padded to eight places, which keeps the slash in one place while
        // the number changes: 57 and 1057 end in the same column.
        e.HpS = fmt::format("{:>8} / {}", hp, maxHp);
        e.FpS = fmt::format("{:>8} / {}", fp, maxFp);
        e.ExpS = ExpPercent(ratio);
        DrawDigits(*e.HpText, e.HpS, "", nullptr);
        DrawDigits(*e.FpText, e.FpS, "", nullptr);
        DrawDigits(*e.ExpText, e.ExpS, "", &EntryExpTint);
        e.ExpBack->SetSize({GlyphW * static_cast<float>(e.ExpS.size()), GlyphH});
        const SpritePtr icon = def ? HudIcons::Item(_ui.Skin, def) : nullptr;
        e.Icon->SetSprite(icon);
        // Without a sprite the image is switched off rather than drawn empty.
        e.Icon->SetEnabled(icon != nullptr);
        Color back = EntryNormal;
        // While a request is pending, the requested row is dimmed, and so is the held one if it
        // has no object yet; the highlight of the current row waits until the request is over.
        if (s.RequestPending) {
            if (item.Serial == s.RequestItem || (current && s.ObjectSerial == 0)) back = Dimmed;
        } else if (current) {
            back = Current;
        }
        e.Back->As<CanvasImage>()->SetTint(back);
    }
    LayoutRecall();
}

// Brings every part to _height and _scroll. It may be called at any time after BuildRecall and
// changes no row's content.
void ZqWindows6::LayoutRecall() {
    _recall->SetSize({RecallW, _height});
    _board->SetSize({RecallW, _height});
    const std::array<Vec4, 4> lines = BoardLineRects(RecallW, _height, BoardInset, BoardLine);
    for (size_t i = 0; i < lines.size(); ++i) {
        ZqUi::Place(*_lines[i], lines[i].x, lines[i].y);
        _lines[i]->SetSize({lines[i].z, lines[i].w});
    }
    ZqUi::Place(*_grip, _gripX, _height - 20);
    const float viewH = _height - ListInsetH;
    _list->SetSize({ViewW, viewH});
    float shown = 0;
    for (const Entry& e : _entries)
        if (e.Root->ActiveSelf()) shown += 1;
    const float content = EntryH * shown;
    _inner->SetSize({ViewW, content});
    const float barH = _height - 60;
    ThumbPlace t = Thumb(content, viewH, barH, _scroll);
    // Snaps to the nearest full row and then limits to the range. In this order the end of the
    // list can be reached even when the range is no multiple of EntryH, and a list that became
    // shorter pulls the position back. The first Thumb call supplies the range, the second the
    // thumb's place for the corrected position.
    _scroll = std::clamp(RoundEven(_scroll / EntryH) * EntryH, 0.0f, t.Range);
    t = Thumb(content, viewH, barH, _scroll);
    ZqUi::Place(*_inner, 0, -_scroll);
    _bar->SetActive(t.Range > 0);
    // With everything in view the bar is hidden, so its parts need no place.
    if (t.Range <= 0) return;
    _bar->SetSize({BarW, barH});
    ZqUi::Place(*_down, 0, barH - ArrowH);
    ZqUi::Place(*_thumb, 3, t.Top);
    _thumb->SetSize({5, t.Height});
}

void ZqWindows6::SetRecallHeight(float h) {
    // The upper limit is the screen height less 50, but not below the minimum: std::clamp requires
    // its limits in order, and a very low screen would otherwise reverse them. A screen of 600
    // allows 550.
    const float most = std::max(MinRecallHeight, _ui.SH() - 50);
    _height = RoundEven(std::clamp(h, MinRecallHeight, most));
    LayoutRecall();
}

void ZqWindows6::ScrollRecall(float px) {
    // May run past either end; LayoutRecall brings it back.
    _scroll += px;
    LayoutRecall();
}

void ZqWindows6::Tick(float dt) {
    ++_frames;
    const double now = Now ? Now() : 0;
    // A negative dt asks for the time to be measured with Now. The first such call, with _lastNow
    // still negative, gives 0, and a clock that goes back gives 0 as well.
    if (dt < 0) dt = _lastNow < 0 ? 0 : static_cast<float>(std::max(0.0, now - _lastNow));
    _lastNow = now;
    Refresh(false);
    // The panel has no switch of its own: it follows the held state. While it is hidden, its bars
    // and the strip stand still.
    ShowMob(_state->Held());
    if (!MobVisible()) return;
    TickMob();
    TickStrip(dt);
}

float ZqWindows6::MobExpFill() const {
    return _mobExp->Fill().Amount;
}

float ZqWindows6::MobExpLine() const {
    return _mobExpSub->RectSize().x;
}

void ZqWindows6::TickMob() {
    const ZqAnimusState& s = *_state;
    const int kind = std::max(0, s.Kind);
    const int maxHp = s.MaxHp(), maxFp = s.MaxFp();
    // Cut to the maximum, so the text cannot read more than full.
    const int hp = std::min(s.Hp, maxHp), fp = std::min(s.Fp, maxFp);
    Fill(_mobHp, static_cast<double>(hp) / maxHp);
    Fill(_mobFp, static_cast<double>(fp) / maxFp);
    const double ratio = ZqAnimusData::ExpRatio(kind, s.Exp);
    int tenths = std::isfinite(ratio) ? std::clamp(static_cast<int>(std::floor(ratio * 10)), 0, 10) : 0;
    Fill(_mobExp, tenths * 9.0 / ExpBarW);
    const double within = std::isfinite(ratio) ? ratio * 10 - tenths : 0;
    _mobExpSub->SetSize({static_cast<float>(std::max(0, static_cast<int>(within * 90))), 1});
    const std::array<std::string, 5> texts = {std::to_string(s.Level()), fmt::format("{:>6} / {}", hp, maxHp),
                                              fmt::format("{:>6} / {}", fp, maxFp), ExpPercent(ratio),
                                              s.ItemSerial < 0 ? std::string("NONE") : KindName(kind)};
    // The first four texts are drawn as digits, and if one of them differs all four are drawn
    // again. The fifth is the name, which has its own label and is compared separately.
    if (!std::equal(texts.begin(), texts.begin() + 4, _mobTexts.begin())) {
        DrawDigits(*_mobLevel, texts[0], "center", nullptr);
        DrawDigits(*_mobHpText, texts[1], "", nullptr);
        DrawDigits(*_mobFpText, texts[2], "", nullptr);
        DrawDigits(*_mobExpText, texts[3], "right", &MobExpTint);
    }
    if (texts[4] != _mobTexts[4]) _mobName->SetText(texts[4]);
    _mobTexts = texts;
}

void ZqWindows6::TickStrip(float dt) {
    // _stripOpen runs from 0, closed, to 1, open, and moves by rate times dt, so the speed does
    // not depend on the frame rate. If the pointer comes back halfway, the strip turns round from
    // where it is.
    if (_stripWant) {
        _stripOpen = std::min(1.0f, _stripOpen + StripOpenRate * dt);
    } else {
        _stripOpen = std::max(0.0f, _stripOpen - StripCloseRate * dt);
    }
    // 0 places the strip at -StripW, outside the clip, 0.5 shows half of it, and 1 places it at 0,
    // fully in view.
    ZqUi::Place(*_strip, _stripOpen * StripW - StripW, 0);
}

}  // namespace zq
