/*
 * Draws the guild window inside a frame it is given: a header, tabs with a menu and pages for
 * guild members, and a join form for everyone else. Refresh compares the board's state and version
 * with what was last drawn, then runs Header, Tabs and Draw. Elements have two lifetimes: those
 * listed in _rows are killed and remade by Draw, while controls built directly on _board stay
 * until ClearPage, so typed text survives a redraw. Clicks on a tab, a menu entry or the back
 * button change _tab or _page, call ClearPage, set _seen to -1 and call Refresh.
 */
#include "UI/Windows/Guild/ZqGuildWindow.h"

#include <cmath>
#include <span>

#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Guild/ZqGuildBoard.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Common/ZqPager.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {
namespace {

// The position here is the tab number: it goes to SelectTab, is compared with _tab, and is added
// to TextTab to find the caption, giving 1354 and 1355. Reordering the ids would swap the tabs'
// behaviour.
constexpr std::string_view TabIds[] = {"tab_general", "tab_management"};
// The position of a text is the page number that Draw, Choose, EntryEnabled and BuildPageStatic
// test, so an entry inserted in the middle shifts the meaning of those after it.
constexpr int32_t MenuTexts0[] = {1357, 1359, 1358, 2602, 1360, 1361, 1362, 2991};
constexpr int32_t MenuTexts1[] = {1363, 1364, 1365};
constexpr int32_t TextGuildName = 1351, TextGrade = 1352, TextGradeValue = 1356, TextLeader = 2420, TextTab = 1354;
constexpr int32_t TextJoinTitle = 1307, TextJoinMessage = 1308, TextApply = 1309, TextAppliedTitle = 1310,
                  TextAppliedMessage = 1311, TextCancelApply = 861;
constexpr ZqSpriteRef Strip23{23, 0, 1};
constexpr ZqSpriteRef BackNormal{1, 0, 9}, BackDown{1, 0, 10};
constexpr ZqSpriteRef EmblemBackSheet{24, 0, 0}, EmblemMarkSheet{24, 0, 1};
constexpr Color TabGrey{0.15f, 0.15f, 0.15f, 0.8f};
constexpr Color StripGrey{0.2f, 0.2f, 0.2f, 0.8f};
constexpr Color Backing = Color::FromBytes(0x1B, 0x1D, 0x26, 255);
constexpr int EmblemPack = 24;
constexpr float EmblemCell = 64;
// Indexed by the `set` argument of Btn, which therefore has to be 0, 1 or 2.
constexpr Vec2 ButtonSizes[] = {{67, 21}, {80, 21}, {58, 20}};

// For a tab that is neither of the two the span is empty, so DrawMenu draws no entries and Draw's
// range test on _page fails.
std::span<const int32_t> MenuOf(int tab) {
    if (tab == ZqGuildWindow::General) return MenuTexts0;
    if (tab == ZqGuildWindow::Management) return MenuTexts1;
    return {};
}

// State 0 shows the join form and state 1 the pending application. From 2 up the player counts as
// a member, but state 2 itself is kept out of the Management tab.
bool InGuildState(int state) {
    return state >= 2;
}

using ZqUiKit::T;

}  // namespace

ZqGuildWindow::ZqGuildWindow(ZqUi& ui, ZqUiWindow& frame, Element& root) : _ui(ui), _w(frame), _root(root) {
    // The skin's panel lets the world show through; the guild's pages want a solid board under them.
    const Vec2 size = _w.Size();
    // The board is inset by 4 on every side, so a 320 wide frame gets one 312 wide; the clamp
    // keeps a frame smaller than 8 from giving a negative size.
    CanvasImage& back = _ui.Box(_w.Root, 4, 4, std::max(0.0f, size.x - 8), std::max(0.0f, size.y - 8), Backing);
    back.Owner()->Name = "guild_back";
    // As the first sibling it lies behind everything else in the frame, including parts the frame
    // had before this constructor ran.
    back.Owner()->SetAsFirstSibling();
    for (int k = 0; k < 2; ++k) {
        const std::string_view id = TabIds[k];
        if (!_w.Has(id)) continue;
        Element& tab = _w.Rect(id);
        CanvasImage& image = _w.ImageOf(tab);
        tab.HitTarget = true;
        // Without a sprite in the layout the tab would have nothing to show, so its image is
        // switched on as a plain grey plate.
        if (!_w.SpriteOf(id).Valid()) {
            image.SetEnabled(true);
            image.SetTint(TabGrey);
        }
        TabText(k, TabOff);
        ZqUiMouse::Of(tab).Left = [this, k](PointerEvent&) { SelectTab(k); };
    }
    // The back is created before the mark so that the mark is drawn on top. Both start with the
    // whole sheet reference; SetEmblem later cuts out the cell or hides the layer.
    if (_w.Has("emblem")) {
        Element& emblem = _w.Rect("emblem");
        Element& back = _ui.Sprite(emblem, EmblemBackSheet, 0, 0, EmblemCell, EmblemCell);
        back.Name = "emblem_back";
        Element& mark = _ui.Sprite(emblem, EmblemMarkSheet, 0, 0, EmblemCell, EmblemCell);
        mark.Name = "emblem_mark";
        _emBack = back;
        _emMark = mark;
    }
    // A layout that has no "content" part falls back to this fixed rectangle: x 16, y 134, 288
    // wide and 430 high.
    const Vec4 content = _w.Has("content") ? _w.RectOf("content") : Vec4(16, 134, 288, 430);
    Element& board = ZqUi::NewRect("board", _w.Root, content.x, content.y, content.z, content.w);
    _board = board;
    // The name "dyn" matters: ClearPage kills every child of the board except the one so named,
    // and the redrawn rows are placed in it.
    _dyn = ZqUi::NewRect("dyn", board, 0, 0, content.z, content.w);
}

// The dropdowns and the pager are released first, while the handles and the other members still
// exist.
ZqGuildWindow::~ZqGuildWindow() {
    _combo.reset();
    _kickCombo.reset();
    _pager.reset();
}

bool ZqGuildWindow::Visible() const {
    return _w.Visible();
}

Element& ZqGuildWindow::Root() const {
    return _w.Root;
}

// Direct children of the root win over deeper elements of the same name; the deep search runs only
// when none of them matches.
Element* ZqGuildWindow::Named(std::string_view name) const {
    for (size_t i = 0; i < _w.Root.ChildCount(); ++i) {
        if (_w.Root.Child(i).Name == name) return &_w.Root.Child(i);
    }
    return _w.Root.FindDeep(name);
}

// Reads the element's own label or, for composite controls such as the menu strips, the label of
// its child named "label". No value means that no text was found, which differs from an empty
// text.
std::optional<std::string> ZqGuildWindow::Shown(std::string_view name) const {
    Element* element = Named(name);
    if (!element) return std::nullopt;
    if (const Label* label = element->As<Label>()) return label->Text();
    if (Element* child = element->Find("label")) {
        if (const Label* label = child->As<Label>()) return label->Text();
    }
    return std::nullopt;
}

bool ZqGuildWindow::IsShown(std::string_view name) const {
    const Element* element = Named(name);
    return element && element->IsActive();
}

// Looks the field up through the handle at the moment of use, so an empty handle, as ClearPage
// leaves behind, gives null.
InputField* ZqGuildWindow::Field(const ElementHandle& rect) {
    Element* element = rect.Get();
    return element ? element->Get<InputField>() : nullptr;
}

// Starts at the menu, on General for a member and on no tab otherwise. Refresh does nothing while
// the window is hidden, so the frame has to be visible before this call for anything to be drawn.
void ZqGuildWindow::Opened() {
    const ZqGuildBoard* board = B();
    _tab = board && InGuildState(board->State) ? General : NoTab;
    _page = Menu;
    ClearPage();
    _seen = -1;
    Refresh();
}

void ZqGuildWindow::Refresh() {
    if (!Visible()) return;
    ZqGuildBoard* board = B();
    const int state = board ? board->State : 0;
    // State and version are folded into one number: state 3 with version 4 gives 3 + 124 = 127.
    // Different pairs can share a number, so the state is compared separately below. A missing
    // board counts as state 0 with signature 0.
    const int64_t signature = board ? state + 31LL * board->Version : 0;
    if (signature == _seen && state == _shownState) return;
    _seen = signature;
    Header(board);
    if (state != _shownState) {
        // The old state is kept before it is overwritten, because the test below has to know
        // whether the player was outside a guild until now.
        const int previous = _shownState;
        _shownState = state;
        ShownState = state;
        // Entering or leaving a guild starts over; -1 (nothing drawn yet) is no state below 2.
        if (!InGuildState(state) || (previous >= 0 && previous < 2)) {
            _tab = InGuildState(state) ? General : NoTab;
            _page = Menu;
            ClearPage();
        }
        // Covers a member who loses access to Management while on it. Going from state 3 to 2, the
        // block above does not run, as both are guild states, so this one alone leads back to the
        // General menu.
        if (state <= 2 && _tab == Management) {
            _tab = General;
            _page = Menu;
            ClearPage();
        }
    }
    // Tabs and Draw come after the corrections above, since both read _tab and _page.
    Tabs(static_cast<uint8_t>(state));
    Draw(board);
    ++RedrawsShown;
}

// Outside a guild the values are blank and both emblem layers are hidden, even in state 1, where
// the board's guild name appears only in JoinBoard's message.
void ZqGuildWindow::Header(const ZqGuildBoard* board) {
    const bool in = board && InGuildState(board->State);
    std::string grade, leader;
    if (in) {
        grade = std::string(TrimEnd(ZqLang::Printf(T(TextGradeValue), int{board->Grade}), " "));
        if (const ZqGuildBoard::Member* master = board->Leader()) leader = master->Name;
    }
    Pair("label_name", "value_name", T(TextGuildName), in ? board->Name : std::string());
    Pair("label_grade", "value_grade", T(TextGrade), grade);
    Pair("label_leader", "value_leader", T(TextLeader), leader);
    SetEmblem(in ? board->EmblemBack : NoPick, in ? board->EmblemMark : NoPick);
}

// Sets the value right behind its caption, whose width depends on the language. A caption measured
// at 52.3 is rounded up to 53, gets a rect 55 wide, and the value starts 58 to the right of the
// caption's left edge. If the layout lacks either part, neither is written.
void ZqGuildWindow::Pair(std::string_view labelId, std::string_view valueId, std::string_view label,
                         std::string_view value) {
    if (!_w.Has(labelId) || !_w.Has(valueId)) return;
    Label& caption = _w.Text(labelId, label, 0, Note);
    const float width = std::ceil(caption.Measure().x);
    Element& labelRect = _w.Rect(labelId);
    labelRect.SetSize({width + 2, 14});
    const Vec4 at = _w.RectOf(labelId);
    _w.Text(valueId, value, 0, Note);
    Element& valueRect = _w.Rect(valueId);
    valueRect.SetSize({150, 14});
    ZqUi::Place(valueRect, at.x + width + 5, at.y);
    // The text elements inside the rects do not follow the new sizes by themselves here, so they
    // are resized to match.
    if (Element* inner = valueRect.Find("label")) inner->SetSize({150, 14});
    if (Element* inner = labelRect.Find("label")) inner->SetSize({width + 2, 14});
}

void ZqGuildWindow::SetEmblem(uint32_t back, uint32_t mark) {
    if (Element* image = _emBack.Get()) EmblemLayer(_ui, *image->As<CanvasImage>(), 0, back);
    if (Element* image = _emMark.Get()) EmblemLayer(_ui, *image->As<CanvasImage>(), 1, mark);
}

// The upper 16 bits of the code choose a 64 by 64 cell of the sheet and the lower 16 its colour.
// For 0x0003F800 that is cell 3, tinted pure red. NoPick, a sheet narrower than one cell, a cell
// below the sheet's end or a missing sprite hides the layer.
void ZqGuildWindow::EmblemLayer(ZqUi& ui, CanvasImage& image, int layer, uint32_t code) {
    if (code == NoPick) return image.SetEnabled(false);
    const Vec2 sheet = ui.Skin.Size(EmblemPack, 0, layer);
    if (sheet.x < EmblemCell) return image.SetEnabled(false);
    const glm::ivec2 cell = ZqStep3Data::IconCell(static_cast<int>(code >> 16), static_cast<int>(sheet.x));
    // The whole cell has to fit: one in row 4 needs a sheet at least 4 * 64 + 64 = 320 high.
    if (static_cast<float>(cell.y) * EmblemCell + EmblemCell > sheet.y) return image.SetEnabled(false);
    SpritePtr sprite = ui.Skin.Sub(EmblemPack, 0, layer, static_cast<float>(cell.x) * EmblemCell,
                                   static_cast<float>(cell.y) * EmblemCell, EmblemCell, EmblemCell);
    // Has to be read before the move below, which leaves `sprite` empty.
    const bool shown = sprite != nullptr;
    image.SetSprite(std::move(sprite));
    image.SetTint(Color565(code));
    image.SetEnabled(shown);
}

// Unpacks 5 bits of red, 6 of green and 5 of blue to the range 0 to 1, fully opaque. The masks
// drop the cell number in the upper half, so callers can pass the whole code.
Color ZqGuildWindow::Color565(uint32_t code) {
    return {static_cast<float>((code >> 11) & 31) / 31.0f, static_cast<float>((code >> 5) & 63) / 63.0f,
            static_cast<float>(code & 31) / 31.0f, 1};
}

// Only the lowest byte counts, so 0x0103 gives the same colour as 3; values without a case get the
// ordinary note colour.
Color ZqGuildWindow::CodeColor(uint32_t code) {
    switch (code & 0xFF) {
        case 3: return Color::FromBytes(0xFF, 0xFF, 0x80, 255);
        case 4: return Color::FromBytes(0x00, 0xFF, 0x80, 255);
        case 5: return Color::FromBytes(0xFF, 0x0B, 0xFF, 255);
        default: return Note;
    }
}

void ZqGuildWindow::TabText(int k, Color colour) {
    const std::string_view id = TabIds[k];
    Label& text = _w.Text(id, T(TextTab + k), 0, colour, TextAnchor::MiddleCenter);
    // The text sits over the whole tab, whatever size its rect had when the text was made.
    const Vec4 rect = _w.RectOf(id);
    // If the label sits on the tab element itself, its rect is already the tab's and is left
    // alone.
    if (text.Owner() != &_w.Rect(id)) text.Owner()->SetSize({rect.z, rect.w});
}

void ZqGuildWindow::Tabs(uint8_t state) {
    const bool shown = InGuildState(state);
    for (int k = 0; k < 2; ++k) {
        const std::string_view id = TabIds[k];
        if (!_w.Has(id)) continue;
        Element& tab = _w.Rect(id);
        tab.SetActive(shown);
        CanvasImage& image = _w.ImageOf(tab);
        // The selected tab wears the layout's "disabled" sprite, and SelectTab ignores a click on
        // it.
        const ZqSpriteRef ref = k == _tab ? _w.SpriteOf(id, "disabled") : _w.SpriteOf(id);
        if (SpritePtr sprite = ref.Valid() ? _ui.Skin.Get(ref) : nullptr) {
            image.SetSprite(std::move(sprite));
            image.SetTint(Color::White);
        } else {
            image.SetSprite(nullptr);
            image.SetTint(TabGrey);
        }
        image.SetEnabled(true);
        tab.HitTarget = true;
        // Management is dimmed in state 2 to match SelectTab, which refuses it in that state.
        TabText(k, k == _tab ? TabOn : (k == Management && state == 2 ? Dim : TabOff));
    }
}

void ZqGuildWindow::Draw(ZqGuildBoard* board) {
    // Only listed elements go here. Input fields and buttons standing on _board are kept, so a
    // change in the model does not wipe what the player is typing.
    for (const ElementHandle& row : _rows)
        ZqNpcWindowKit::Kill(row.Get());
    _rows.clear();
    if (!board || !InGuildState(board->State)) return JoinBoard(board, board ? board->State : 0);
    if (_tab > 1) return;
    if (_page == Menu) return DrawMenu();
    const std::span<const int32_t> texts = MenuOf(_tab);
    if (_page < 0 || _page >= static_cast<int>(texts.size())) return;
    TitleStrip(texts[static_cast<size_t>(_page)]);
    if (_tab == General && _page == 0) return Roster(*board);
    if (_tab == General && _page == 2) return Topic(*board);
    // This page gets only its title strip here; its controls come from BuildLeave when the entry
    // is chosen.
    if (_tab == General && _page == 6) return;
    if (_tab == Management && _page == 0) return Applicants(*board);
    if (_tab == Management && _page == 1) return TopicAdmin(*board);
    // The remaining pages are drawn by the ExtraPage callback on the board element. Only the
    // presence of PageAvailable is tested here; its answer for the entry was already required when
    // Choose let the page open.
    if (PageAvailable && ExtraPage && _board) ExtraPage(_tab, _page, *_board, *board);
}

// Decides both how DrawMenu shows an entry and whether Choose accepts it. Starting a case is open
// only while no vote is running. Entries without a rule here are put to PageAvailable and stay
// disabled when it is unset.
bool ZqGuildWindow::EntryEnabled(int tab, int entry) const {
    if (tab == General && (entry == 0 || entry == 2 || entry == 6)) return true;
    if (tab == General && (entry == 4 || entry == 5)) return false;
    if (tab == Management && entry == 0) return true;
    if (tab == Management && entry == 1) {
        const ZqGuildBoard* board = B();
        return board && !board->Vote;
    }
    return PageAvailable && PageAvailable(tab, entry);
}

// With `listed` false the strip is not entered in _rows, so it lasts as long as its parent instead
// of going at the next Draw.
void ZqGuildWindow::Strip(Element& parent, float x, float y, float w, float h, bool listed) {
    Element& strip = _ui.Sprite(parent, Strip23, x, y, w, h);
    CanvasImage& image = *strip.As<CanvasImage>();
    if (!image.GetSprite()) image.SetTint(StripGrey);
    image.SetEnabled(true);
    if (listed) Dyn(strip);
}

void ZqGuildWindow::DrawMenu() {
    const std::span<const int32_t> texts = MenuOf(_tab);
    Element& dyn = *_dyn;
    for (size_t i = 0; i < texts.size(); ++i) {
        const int entry = static_cast<int>(i);
        const bool on = EntryEnabled(_tab, entry);
        // Rows are 35 apart starting at 31, so entry 2 lies at 101 and the last General entry, 7,
        // at 276.
        Element& strip = _ui.Sprite(dyn, Strip23, 7, 31 + 35.0f * static_cast<float>(i), 274, 21);
        CanvasImage& image = *strip.As<CanvasImage>();
        if (!image.GetSprite()) image.SetTint(StripGrey);
        image.SetEnabled(true);
        strip.HitTarget = true;
        strip.Name = "menu_" + std::to_string(i);
        Dyn(strip);
        Label& label = _ui.Label(strip, T(texts[i]), 0, 0, 274, 21, TextAnchor::MiddleCenter, on ? MenuText : Dim);
        // Shown looks for a child of this name, which lets the entry's text be read through
        // "menu_0" and so on.
        label.Owner()->Name = "label";
        if (on) ZqUiMouse::Of(strip).Left = [this, entry](PointerEvent&) { Choose(entry); };
    }
}

void ZqGuildWindow::SelectTab(int tab) {
    const ZqGuildBoard* board = B();
    // Choosing the current tab again is ignored, so it does not lead from a page back to the menu.
    if (!board || !InGuildState(board->State) || tab < 0 || tab > 1 || tab == _tab) return;
    if (tab == Management && board->State == 2) return;
    _tab = tab;
    _page = Menu;
    ClearPage();
    // The board itself has not changed, so without this Refresh would find the same signature and
    // return before drawing.
    _seen = -1;
    Refresh();
}

void ZqGuildWindow::Choose(int entry) {
    ZqGuildBoard* board = B();
    if (!board || !board->InGuild() || (_tab != General && _tab != Management) || !EntryEnabled(_tab, entry)) return;
    // The applicants entry looks enabled even when nobody has applied; the click then simply has
    // no effect.
    if (_tab == Management && entry == 0 && board->ApplierPages() <= 0) return;
    if (_tab == Management && entry == 1 && board->Vote) return;
    // The order is fixed: ClearPage kills the old page's controls, BuildPageStatic reads _page to
    // create the new ones, and Refresh then draws the changing rows.
    _page = entry;
    ClearPage();
    // Brings the remembered page back into range when the roster has shrunk: with 3 pages left,
    // page 4 becomes page 2.
    if (_tab == General && entry == 0) board->RosterPage = std::min(board->RosterPage, board->RosterPages() - 1);
    if (_tab == Management && entry == 0) board->ApplierPage = 0;
    BuildPageStatic();
    _seen = -1;
    Refresh();
}

// Creates the controls that must outlive a redraw. It runs once per opening of a page, after
// ClearPage, and pages not named here have nothing of that kind from this class.
void ZqGuildWindow::BuildPageStatic() {
    if (_tab == General && _page == 0) BuildRoster();
    if (_tab == General && _page == 6) BuildLeave();
    if (_tab == Management && _page == 0) BuildApplicants();
    if (_tab == Management && _page == 1) BuildCases();
}

void ZqGuildWindow::TitleStrip(int32_t text) {
    Element& dyn = *_dyn;
    Strip(dyn, 7, 13, 274, 21, true);
    DLabel(dyn, T(text), 7, 13, 274, 21, TextAnchor::MiddleCenter, TitleC, "page_title");
    Element& back = ZqUiKit::Button(
        _ui, dyn, BackNormal, ZqSpriteRef::Invalid(), BackDown, 263, 16, 15, 15, {}, Color::White,
        [this] { BackToMenu(); }, ZqUiKit::ClickSound);
    back.Name = "back_button";
    // The button is listed as a row, so it is remade with the title on each redraw and is gone
    // when the menu is drawn.
    Dyn(back);
}

void ZqGuildWindow::BackToMenu() {
    _page = Menu;
    ClearPage();
    _seen = -1;
    Refresh();
}

// Reached only with state 0 or 1. The handles _edit and _btnB tell whether that state's controls
// already stand, so they are built once and kept, while the strip and the texts are drawn anew
// every time.
void ZqGuildWindow::JoinBoard(const ZqGuildBoard* board, uint8_t state) {
    Element& content = *_board;
    if (state == 0 && !_edit) {
        // Removes the other state's controls and empties the handles. It has to come before the
        // new field is made, as it would kill that too.
        ClearPage();
        InputField& field = ZqUiKit::Edit(_ui, content, 30, 86, 160, 17, 16, false, true);
        field.GetElement().Name = "join_name";
        _edit = field.GetElement();
        // Shared by the Enter key and the button. It fetches the field through the handle when it
        // runs and sends nothing for an empty name or an unset callback.
        const auto apply = [this] {
            InputField* name = Field(_edit);
            if (name && !name->Text().empty() && Apply) Apply(name->Text());
        };
        _pageSubscriptions += field.Submitted.Connect([apply](const std::string&) { apply(); });
        _btnA = Btn(content, 2, 195, 85, T(TextApply), apply, std::nullopt, "join_apply");
    } else if (state == 1 && !_btnB) {
        ClearPage();
        _btnB = Btn(
            content, 0, 110, 96, T(TextCancelApply),
            [this] {
                if (CancelApply) CancelApply();
            },
            std::nullopt, "join_cancel");
    }
    Element& dyn = *_dyn;
    Strip(dyn, 7, 13, 274, 21, true);
    DLabel(dyn, T(state == 0 ? TextJoinTitle : TextAppliedTitle), 7, 13, 274, 21, TextAnchor::MiddleCenter, TitleC,
           "join_title");
    const std::string message =
        state == 0 ? T(TextJoinMessage) : ZqLang::Printf(T(TextAppliedMessage), board ? board->Name : std::string());
    Label& text =
        DLabel(dyn, message, 14, 50, 260, state == 0 ? 20 : 40, TextAnchor::UpperCenter, Note, "join_message");
    TextStyle style = text.Style();
    style.Wrap = true;
    text.SetStyle(style);
}

// Takes the page down to an empty board: helpers and subscriptions first, then the controls, then
// the rows, with all picks back to none. Anything to be kept across pages must live outside _board
// or inside "dyn" without being listed.
void ZqGuildWindow::ClearPage() {
    _combo.reset();
    _kickCombo.reset();
    _pager.reset();
    _pageSubscriptions.Clear();
    if (Element* board = _board.Get()) {
        // The children are gathered first, so that killing them cannot disturb the walk by index.
        std::vector<Element*> doomed;
        for (size_t i = 0; i < board->ChildCount(); ++i) {
            if (board->Child(i).Name != "dyn") doomed.push_back(&board->Child(i));
        }
        for (Element* child : doomed)
            ZqNpcWindowKit::Kill(child);
    }
    _edit = _edit2 = {};
    _btnA = _btnB = {};
    _caseType = -1;
    _nomPage = 0;
    _nomPick = -1;
    _kickPick = NoPick;
    _nomSerial = NoPick;
    for (const ElementHandle& row : _rows)
        ZqNpcWindowKit::Kill(row.Get());
    _rows.clear();
}

// Lists an element for removal at the next Draw or ClearPage and hands it back, so that it can
// wrap a creation.
Element& ZqGuildWindow::Dyn(Element& element) {
    _rows.emplace_back(element);
    return element;
}

Label& ZqGuildWindow::DLabel(Element& parent, std::string_view text, float x, float y, float w, float h,
                             TextAnchor alignment, Color colour, std::string_view name) {
    Label& label = _ui.Label(parent, text, x, y, w, h, alignment, colour, 12);
    Dyn(*label.Owner());
    if (!name.empty()) label.Owner()->Name = std::string(name);
    return label;
}

// Unlike DLabel this is not listed: it stands on the board through redraws until ClearPage, so it
// suits captions that do not change with the model.
Label& ZqGuildWindow::SLabel(std::string_view text, float x, float y, float w, float h, TextAnchor alignment,
                             Color colour, std::string_view name) {
    Label& label = _ui.Label(*_board, text, x, y, w, h, alignment, colour, 12);
    if (!name.empty()) label.Owner()->Name = std::string(name);
    return label;
}

CanvasImage& ZqGuildWindow::DBox(Element& parent, float x, float y, float w, float h, Color fill,
                                 std::optional<Color> outline) {
    CanvasImage& box = _ui.Box(parent, x, y, w, h, fill, outline);
    Dyn(*box.Owner());
    return box;
}

// Each set takes four neighbouring sprites, so set 2 uses 8, 9 and 10 here and 11 in Enable for
// the disabled look. The button is not listed in _rows; one that should go with the next redraw
// has to be passed to Dyn.
Element& ZqGuildWindow::Btn(Element& parent, int set, float x, float y, std::string_view label,
                            std::function<void()> action, std::optional<Color> textColour, std::string_view name) {
    const int base = 4 * set;
    const Vec2 size = ButtonSizes[set];
    Element& button =
        ZqUiKit::Button(_ui, parent, {1, 1, base}, {1, 1, base + 1}, {1, 1, base + 2}, x, y, size.x, size.y, label,
                        textColour.value_or(ZqNpcWindowKit::ButtonText), std::move(action), ZqUiKit::ClickSound);
    if (!name.empty()) button.Name = std::string(name);
    return button;
}

// Swaps the picture as well as the state: for set 1 it is sprite 4 when on and 7 when off. `set`
// has to be the one the button was made with, or it takes on another size's picture.
void ZqGuildWindow::Enable(Element* button, int set, bool on) {
    if (!button) return;
    ZqUiKit::SetEnabled(button, on);
    const ZqSpriteRef look{1, 1, on ? 4 * set : 4 * set + 3};
    if (SpritePtr sprite = _ui.Skin.Get(look)) {
        if (CanvasImage* image = button->As<CanvasImage>()) {
            image->SetSprite(std::move(sprite));
            ZqUiKit::ShowWhole(button);
        }
        button->HitTarget = on;
    }
    if (Element* text = button->Find("label")) {
        // Turning a button on gives it the common text colour, not one passed to Btn.
        if (Label* label = text->As<Label>()) label->SetTint(on ? ZqNpcWindowKit::ButtonText : Dim);
    }
}

// Draws a listed 12 by 12 check mark. If the sprite is missing, a white or dim square still tells
// on from off.
void ZqGuildWindow::Mark(Element& parent, bool on, float x, float y, std::string_view name) {
    const ZqSpriteRef ref{1, 9, on ? 3 : 2};
    Element& mark = _ui.Sprite(parent, ref, x, y, 12, 12);
    CanvasImage& image = *mark.As<CanvasImage>();
    if (!image.GetSprite()) {
        image.SetTint(on ? Color::White : Dim);
        image.SetEnabled(true);
    }
    if (!name.empty()) mark.Name = std::string(name);
    Dyn(mark);
}

}  // namespace zq
