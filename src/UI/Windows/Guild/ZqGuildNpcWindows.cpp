/*
 * Draws two guild windows from one ZqGuildNpc model, a ranking by race and a window with tabs for
 * battle ranking, schedule and score, along with a small box that asks for a name. Each window is
 * built at its first opening and then only shown and hidden; its frame stays, while its rows or
 * page contents are killed and drawn anew at every refresh. Clicks ask for data through optional
 * Ask callbacks, and the model's Changed signal redraws whichever window is open. Drawn cells and
 * page texts are also kept in maps, from which RankCell and NpcText read them back. Tick runs the
 * battle clock down in the model itself.
 */
#include "UI/Windows/Guild/ZqGuildNpcWindows.h"

#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Common/ZqPager.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiText.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

constexpr float WinW = 320, WinH = 470;
constexpr float InputW = 260, InputH = 110;
constexpr Color InputFill = Color::FromBytes(0x22, 0x26, 0x28, 208);
constexpr Color InputLine = Color::FromBytes(0x6A, 0x6E, 0x72, 255);
constexpr Color RedScoreColour = Color::FromBytes(0xF2, 0x30, 0x3B, 255);
constexpr Color BlueScoreColour = Color::FromBytes(0x25, 0x8B, 0xDB, 255);
constexpr Color NoBattleFill = Color::FromBytes(0x11, 0x13, 0x14, 160);
constexpr float BarW = 252;

void Wrap(Label& label) {
    TextStyle style = label.Style();
    style.Wrap = true;
    label.SetStyle(style);
}

/// An image that takes the pointer, tinted where the skin has no sprite for it.
Element& Button(ZqUi& ui, Element& parent, const ZqSpriteRef& ref, float x, float y, float w, float h, Color missing,
                std::function<void()> act, bool onPress) {
    Element& button = ui.Sprite(parent, ref, x, y, w, h);
    button.HitTarget = true;
    CanvasImage& image = *button.As<CanvasImage>();
    if (!image.GetSprite()) image.SetTint(missing);
    image.SetEnabled(true);
    ZqUiMouse& mouse = ZqUiMouse::Of(button);
    mouse.PressActs = onPress;
    // act is called without a check, so callers must pass a function that is not empty.
    mouse.Left = [act = std::move(act)](PointerEvent&) { act(); };
    return button;
}

/// Shows an image only when the skin has its sprite.
void Optional(ZqUi& ui, Element& parent, const ZqSpriteRef& ref, float x, float y, float w, float h) {
    Element& image = ui.Sprite(parent, ref, x, y, w, h);
    if (!image.As<CanvasImage>()->GetSprite()) image.SetActive(false);
}

// Pads both numbers to two digits, so 9 and 5 give "09:05". Neither is checked against a range.
std::string Clock(int a, int b) {
    return Format("{0}:{1}", a < 10 ? "0" + std::to_string(a) : std::to_string(a),
                  b < 10 ? "0" + std::to_string(b) : std::to_string(b));
}

// Pads on the left up to two characters and never cuts: 7 with a space gives " 7", while 123 stays
// "123".
std::string Two(int64_t v, char pad) {
    std::string s = std::to_string(v);
    if (s.size() < 2) s.insert(s.begin(), 2 - s.size(), pad);
    return s;
}

// Rounds down, so 59.9 gives 59. Negative and non-finite times give 0; they are caught first
// because converting such a float to an integer is undefined for values that do not fit.
int64_t WholeSeconds(float t) {
    if (!std::isfinite(t) || t < 0) return 0;
    return static_cast<int64_t>(std::floor(t));
}

using ZqUiKit::T;

}  // namespace

ZqGuildNpcWindows::ZqGuildNpcWindows(ZqUi& ui, Element& root, ZqGuildNpc& model) : _ui(ui), _root(root), _m(model) {
    _changed = model.Changed.Connect([this] { Refresh(); });
    // The pages letter their day buttons and fill their formats in the player's language: a switch draws them again.
    _language = ZqLangUi::Changed().Connect([this] { Refresh(); });
}

ZqGuildNpcWindows::~ZqGuildNpcWindows() {
    Destroy();
}

// The model and language signals are let go first, so that neither can start a Refresh on windows
// that are half gone. The destructor runs this too, also after an earlier explicit call.
void ZqGuildNpcWindows::Destroy() {
    _changed = {};
    _language = {};
    _pager.reset();
    for (ElementHandle* window : {&_rank, &_npc, &_input}) {
        Kit::Kill(window->Get());
        *window = {};
    }
    _inputSubscriptions = {};
    _inputField = nullptr;
    // RefreshRank and RefreshNpc test these pointers and return when they are null, so they must
    // not keep pointing at killed elements.
    _rankDynRoot = _page = nullptr;
    _rkDyn.clear();
    _rkCells.clear();
    _pageDyn.clear();
    _npcTexts.clear();
}

// Returns the player's race and guild name. Without a callback the name is empty, which
// RefreshRank takes as having no row of one's own to highlight.
std::pair<int, std::string> ZqGuildNpcWindows::ReadMe() const {
    if (!Me) return {0, ""};
    return Me();
}

// Centres a window unless it would reach below BarsTop. On a screen 768 high a window of 470
// starts at 149 and ends at 619; with BarsTop at 600 it is placed by CentredAbove instead.
float ZqGuildNpcWindows::WindowTop(float h) const {
    const float centred = (_ui.SH() - h) / 2;
    if (!BarsTop) return centred;
    const float floor = BarsTop();
    return centred + h > floor ? ZqUi::CentredAbove(_ui.SH(), h, floor) : centred;
}

// A closed window is skipped, as opening it selects a tab and so draws it from the model anyway.
void ZqGuildNpcWindows::Refresh() {
    if (RankOpen()) RefreshRank();
    if (NpcOpen()) RefreshNpc();
}

// The text argument, when given, receives the caption, which SetTab needs later to recolour it.
Element& ZqGuildNpcWindows::Tab(Element& parent, float x, float y, const std::string& label,
                                std::function<void()> click, Label** text) {
    Element& tab = Button(_ui, parent, TabSprite, x, y, 92, 22, {0.15f, 0.15f, 0.15f, 0.8f}, std::move(click), false);
    Label& caption = _ui.Label(tab, label, 0, 0, 92, 22, TextAnchor::MiddleCenter, TabOff, 12);
    caption.Owner()->Name = "label";
    if (text) *text = &caption;
    return tab;
}

// If the skin has no sprite for the new state, the old image stays and the colour of the caption
// alone shows which tab is on.
void ZqGuildNpcWindows::SetTab(Element* tab, Label* label, bool on) {
    if (tab) {
        const ZqSpriteRef ref = on ? TabSelected : TabSprite;
        if (SpritePtr sprite = _ui.Skin.Get(ref)) tab->As<CanvasImage>()->SetSprite(sprite);
    }
    if (label) label->SetTint(on ? TabOn : TabOff);
}

// Widens the title bar that the window kit made, found by its element names. At x 5 and 310 wide
// it leaves 5 on either side of a window 320 wide.
void ZqGuildNpcWindows::WideBar(Element& window) {
    Element* bar = window.Find("title_bar");
    if (!bar || !bar->As<CanvasImage>()) return;
    if (SpritePtr sprite = _ui.Skin.Get(WideTitle)) bar->As<CanvasImage>()->SetSprite(sprite);
    ZqUi::Place(*bar, 5, 6);
    bar->SetSize({310, 22});
    if (Element* title = window.Find("title")) {
        ZqUi::Place(*title, 5, 6);
        title->SetSize({310, 22});
    }
}

// Whatever a page draws has to be registered here, directly or through the Page helpers:
// RefreshNpc kills only what is in this list, and anything else would pile up under the next
// drawing.
Element& ZqGuildNpcWindows::Add(Element& control) {
    _pageDyn.emplace_back(control);
    return control;
}

// The name box.

void ZqGuildNpcWindows::AskName(int prompt, int maxBytes, std::function<void(const std::string&)> ok) {
    // There is one box at a time; a new question closes the one still open without calling its ok.
    CloseInput();
    Element& box = ZqUi::NewRect("GuildNameInput", _root, ZqUi::Round((_ui.SW() - InputW) / 2),
                                 ZqUi::Round((_ui.SH() - InputH) / 2), InputW, InputH);
    _input = box;
    CanvasImage& back = _ui.Box(box, 0, 0, InputW, InputH, InputFill, InputLine);
    back.Owner()->HitTarget = true;
    Label& text = _ui.Label(box, T(prompt), 15, 12, 230, 30, TextAnchor::MiddleCenter, Plain, 12);
    text.Owner()->Name = "prompt";
    Wrap(text);
    InputField& field =
        ZqUiKit::Edit(_ui, box, 30, 48, 200, 18, static_cast<size_t>(std::max(0, maxBytes)), false, true);
    field.GetElement().Name = "name_field";
    _inputField = &field;
    // Shared by the button and the Enter key. The name is copied out before CloseInput, which
    // kills the field and clears the pointer to it. It goes to ok as typed, an empty one included.
    const auto submit = [this, ok = std::move(ok)] {
        const std::string name = _inputField ? _inputField->Text() : std::string();
        CloseInput();
        if (ok) ok(name);
    };
    // Enter submits; leaving the field in any other way does not.
    _inputSubscriptions += field.Submitted.Connect([submit](const std::string&) { submit(); });
    // SubmitName finds this button by its name and checks its caption, so both have to change
    // together with it.
    Kit::Button(_ui, box, 112, 82, T(TextOk), submit, 67, 21).Name = "ok_button";
    Kit::Button(_ui, box, 186, 82, T(TextCancel), [this] { CloseInput(); }, 67, 21).Name = "cancel_button";
    field.Activate();
    box.SetAsLastSibling();
}

void ZqGuildNpcWindows::CloseInput() {
    _inputSubscriptions = {};
    _inputField = nullptr;
    Kit::Kill(_input.Get());
    _input = {};
}

// Fills in the box and runs the OK button's own handler, so a name given here takes the same path
// as a click. True means that the handler ran, not that the name was accepted.
bool ZqGuildNpcWindows::SubmitName(const std::string& name) {
    if (!_input || !_inputField) return false;
    _inputField->SetText(name);
    Element* ok = _input->Find("ok_button");
    if (!ok) return false;
    const Element* label = ok->Find("label");
    const Label* caption = label ? label->As<Label>() : nullptr;
    ZqUiMouse* mouse = ok->Get<ZqUiMouse>();
    // The caption is compared with the wording of OK so that a button which has come to mean
    // something else is not pressed.
    if (!caption || caption->Text() != T(TextOk) || !mouse || !mouse->Left) return false;
    PointerEvent event{};
    mouse->Left(event);
    return true;
}

// The ranking window.

void ZqGuildNpcWindows::BuildRank() {
    Label* title = nullptr;
    Element& w = Kit::Window(_ui, _root,
                             {.Name = "CGUIGuildRankingWindow",
                              .Back = Back,
                              .TitleText = TextRankTitle,
                              .Close = [this] { CloseRank(); },
                              .X = (_ui.SW() - WinW) / 2,
                              .Y = WindowTop(WinH),
                              .W = WinW,
                              .H = WinH,
                              .BarY = 6,
                              .Help = true},
                             &title);
    _rank = w;
    if (title) title->SetTint(Plain);
    WideBar(w);
    _rkTab0 = &Tab(w, 20, 39, T(TextTotal), [this] { SelectRankTab(0); }, &_rkTabT0);
    _rkTab0->Name = "tab_total";
    _rkTab1 = &Tab(w, 109, 39, T(TextWeekly), [this] { SelectRankTab(1); }, &_rkTabT1);
    _rkTab1->Name = "tab_weekly";
    // The buttons stand at x 70, 144 and 218; RefreshRank uses the same formula to move the
    // highlight, so the two must agree.
    for (int i = 0; i < 3; ++i) {
        Button(
            _ui, w, RaceButton(i), 70 + 74.0f * i, 70, 34, 34, {0.3f, 0.3f, 0.3f, 0.8f},
            [this, i] { SelectRankRace(i); }, true)
            .Name = "race" + std::to_string(i);
    }
    Element& hi = _ui.Sprite(w, RaceHighlight, 70, 70, 34, 34);
    hi.Name = "race_highlight";
    // Without its own sprite the highlight is cut from the tab highlight's image, and if that is
    // missing as well it is hidden.
    if (!hi.As<CanvasImage>()->GetSprite()) {
        SpritePtr cut = _ui.Skin.Sub(TabHighlight.Pack, TabHighlight.Group, TabHighlight.Frame, 0, 0, 34, 34);
        hi.As<CanvasImage>()->SetSprite(cut);
        hi.SetActive(bool(cut));
    }
    _rkHi = &hi;
    // The order is that of RankHeads and of the column numbers under which RefreshRank draws its
    // cells.
    constexpr std::array<int, 4> Heads = {TextRank, TextName, TextGrade, TextLast};
    for (size_t c = 0; c < RankHeads.size(); ++c) {
        const Rect& r = RankHeads[c];
        Optional(_ui, w, HeadSprite(static_cast<int>(c)), r.X, r.Y, r.W, r.H);
        Label& head = _ui.Label(w, T(Heads[c]), r.X, r.Y, r.W, r.H, TextAnchor::MiddleCenter, Head, 12);
        // The narrow rank column takes its word at a smaller size rather than past its edges.
        ZqUiText::Fit(head, r.W, HeadLeastPx);
        // Only the last heading depends on the tab, so it is kept for SelectRankTab to reword.
        if (c == 3) _rkLastHead = &head;
    }
    // The bars begin at 132 and follow every 24; RefreshRank sets its text 4 lower, from 136 on,
    // with the same step.
    for (int k = 0; k < 10; ++k)
        Optional(_ui, w, RowBar, 23, 132 + 24.0f * k, 274, 21);
    _ui.Label(w, T(TextFooter), 0, 383, WinW, 14, TextAnchor::MiddleCenter, Head, 12);
    Optional(_ui, w, OwnBar, 23, 402, 274, 21);
    _rankDynRoot = &ZqUi::NewRect("rows", w, 0, 0, WinW, WinH);
    // This rect covers the whole window, so it must not take the pointer, or it would come between
    // the player and the tabs and race buttons.
    _rankDynRoot->HitTarget = false;
}

// Opens on the player's own race, or race 0 if that is unknown, with the tab that was chosen last.
// SelectRankTab then does the asking and the drawing.
void ZqGuildNpcWindows::OpenRank() {
    if (!_rank) BuildRank();
    Kit::Show(_rank.Get());
    _rkRace = std::clamp(Me ? Me().first : 0, 0, 2);
    SelectRankTab(_rkTab);
}

void ZqGuildNpcWindows::CloseRank() {
    Kit::Hide(_rank.Get());
}

bool ZqGuildNpcWindows::RankOpen() const {
    return Kit::IsOpen(_rank.Get());
}

// Any number other than 1 means the first tab, which keeps _rkTab valid as an index into the
// model's lists.
void ZqGuildNpcWindows::SelectRankTab(int tab) {
    _rkTab = tab == 1 ? 1 : 0;
    SetTab(_rkTab0, _rkTabT0, _rkTab == 0);
    SetTab(_rkTab1, _rkTabT1, _rkTab == 1);
    if (_rkLastHead) _rkLastHead->SetText(T(_rkTab != 0 ? TextWeekLast : TextLast));
    // A list that was already asked for is not requested again on a change of tab. SelectRankRace
    // differs: it asks each time.
    if (!_m.RankAsked[_rkTab][_rkRace] && AskRank) AskRank(_rkTab == 1, _rkRace);
    RefreshRank();
}

// The clamp keeps the race within the three that the model's lists are indexed by.
void ZqGuildNpcWindows::SelectRankRace(int race) {
    _rkRace = std::clamp(race, 0, 2);
    if (AskRank) AskRank(_rkTab == 1, _rkRace);
    RefreshRank();
}

void ZqGuildNpcWindows::RankCellAt(int row, int column, float y, const std::string& text, Color color) {
    const Rect& head = RankHeads[column];
    // Guild names are other players' words: never rich text.
    Label& cell = _ui.Label(*_rankDynRoot, text, head.X - 6, y, head.W + 12, 14, TextAnchor::MiddleCenter, color, 12);
    _rkDyn.emplace_back(*cell.Owner());
    _rkCells[{row, column}] = text;
}

// Replaces all cells with those for the chosen tab and race. The frame from BuildRank is left
// alone apart from the highlight, which moves to the chosen race.
void ZqGuildNpcWindows::RefreshRank() {
    if (!_rank || !_rankDynRoot) return;
    for (const ElementHandle& cell : _rkDyn)
        Kit::Kill(cell.Get());
    _rkDyn.clear();
    _rkCells.clear();
    if (_rkHi) {
        ZqUi::Place(*_rkHi, 70 + 74.0f * _rkRace, 70);
        _rkHi->SetAsLastSibling();
    }
    const auto [race, guild] = ReadMe();
    const auto draw = [&](int row, const ZqGuildNpc::GuildRank& e, float y, Color color) {
        RankCellAt(row, 0, y, std::to_string(e.Rank), color);
        RankCellAt(row, 1, y, e.Name, color);
        RankCellAt(row, 2, y, std::to_string(e.Grade), color);
        RankCellAt(row, 3, y, e.Last, color);
    };
    const std::vector<ZqGuildNpc::GuildRank>& list = _m.RankLists[_rkTab][_rkRace];
    for (size_t r = 0; r < std::min<size_t>(10, list.size()); ++r) {
        // A row counts as the player's own only while the player's race is on view and the names
        // match. The test for an empty name keeps players without a guild from matching a nameless
        // entry.
        const bool own = race == _rkRace && !guild.empty() && list[r].Name == guild;
        draw(static_cast<int>(r), list[r], 136 + 24.0f * static_cast<float>(r), own ? White : RowC);
    }
    // The player's own guild has a line beneath the list, whether or not it is among the ten rows.
    // Its cells are stored under OwnRow, apart from the row numbers of the list.
    if (const std::optional<ZqGuildNpc::GuildRank>& own = _m.OwnRank[_rkTab][_rkRace]) draw(OwnRow, *own, 406, White);
}

// No value means that the cell was not drawn in the last refresh; an empty string means it was
// drawn with no text.
std::optional<std::string> ZqGuildNpcWindows::RankCell(int row, int column) const {
    const auto found = _rkCells.find({row, column});
    if (found == _rkCells.end()) return std::nullopt;
    return found->second;
}

// The battle NPC window.

void ZqGuildNpcWindows::BuildNpc() {
    Element& w = Kit::Window(_ui, _root,
                             {.Name = "CGUIGuildNpcWindow",
                              .Back = Back,
                              .TitleText = TextNpcTitle,
                              .Close = [this] { CloseNpc(); },
                              .X = (_ui.SW() - WinW) / 2,
                              .Y = WindowTop(WinH),
                              .W = WinW,
                              .H = WinH,
                              .BarY = 6});
    _npc = w;
    WideBar(w);
    // The position in this table is the page number that SelectNpcTab and RefreshNpc go by: 0
    // ranking, 1 schedule, 2 score.
    constexpr std::array<std::pair<float, int>, 3> Tabs = {
        {{21, TextRankTitle}, {114, TextSchedule}, {206, TextScore}}};
    for (int i = 0; i < 3; ++i) {
        _npcTabs[i] = &Tab(w, Tabs[i].first, 39, T(Tabs[i].second), [this, i] { SelectNpcTab(i); }, &_npcTabT[i]);
        _npcTabs[i]->Name = "page_tab" + std::to_string(i);
    }
    // The page drawing helpers all place things relative to this rect, so their x and y start at
    // 14, 60 of the window.
    _page = &ZqUi::NewRect("page", w, 14, 60, 288, 389);
}

// Unlike the ranking window, this one forgets the last choice: it reopens on the first tab with
// race 0.
void ZqGuildNpcWindows::OpenNpc() {
    if (!_npc) BuildNpc();
    Kit::Show(_npc.Get());
    _bRace = 0;
    SelectNpcTab(0);
}

void ZqGuildNpcWindows::CloseNpc() {
    Kit::Hide(_npc.Get());
}

bool ZqGuildNpcWindows::NpcOpen() const {
    return Kit::IsOpen(_npc.Get());
}

// Requests fresh data at each selection and draws at once what the model already holds. An answer
// that changes the model brings a second drawing through Changed.
void ZqGuildNpcWindows::SelectNpcTab(int page) {
    _npcTab = page;
    for (int i = 0; i < 3; ++i)
        SetTab(_npcTabs[i], _npcTabT[i], i == page);
    if (page == 1) {
        // The schedule is asked for from its first page, for the day that the model has at
        // present.
        if (AskSchedule) AskSchedule(_m.Day, 0);
    } else if (page == 0) {
        if (AskBattleRank) AskBattleRank(_bRace, 0);
    } else if (AskScore) {
        AskScore();
    }
    RefreshNpc();
}

void ZqGuildNpcWindows::SelectBattleRace(int race) {
    _bRace = std::clamp(race, 0, 2);
    if (AskBattleRank) AskBattleRank(_bRace, 0);
    RefreshNpc();
}

// Throws the current page away and draws the chosen one from the model. Controls of a page
// therefore live only until the next refresh, and no pointer to them should be kept beyond it.
void ZqGuildNpcWindows::RefreshNpc() {
    if (!_npc || !_page) return;
    ++NpcRedraws;
    // The pager goes before the controls, since its buttons sit in a holder that is killed with
    // them.
    _pager.reset();
    for (const ElementHandle& control : _pageDyn)
        Kit::Kill(control.Get());
    _pageDyn.clear();
    _npcTexts.clear();
    if (_npcTab == 0) {
        DrawRankPage();
    } else if (_npcTab == 1) {
        DrawSchedulePage();
    } else {
        DrawScorePage();
    }
}

std::optional<std::string> ZqGuildNpcWindows::NpcText(const std::string& key) const {
    const auto found = _npcTexts.find(key);
    if (found == _npcTexts.end()) return std::nullopt;
    return found->second;
}

// The key names the element and also files its text for NpcText, so it has to be unique within a
// page; a second use would overwrite the first text.
void ZqGuildNpcWindows::PageText(const std::string& key, float x, float y, const std::string& text, Color color,
                                 float w, TextAnchor alignment) {
    Label& label = _ui.Label(*_page, text, x, y, w, 14, alignment, color, 12);
    label.Owner()->Name = key;
    Add(*label.Owner());
    _npcTexts[key] = text;
}

void ZqGuildNpcWindows::PageBox(float x, float y, float w, float h, Color fill, std::optional<Color> outline) {
    Add(*_ui.Box(*_page, x, y, w, h, fill, outline).Owner());
}

void ZqGuildNpcWindows::HeadBox(float x, float y, float w, float h, int text) {
    PageBox(x, y, w, h, BoxFill, BoxLine);
    Add(*_ui.Label(*_page, T(text), x, y, w, h, TextAnchor::MiddleCenter, PHead, 12).Owner());
}

// A frame made of two boxes, the inner one 2 smaller on each side: 274 by 22 outside leaves 270 by
// 18 inside.
void ZqGuildNpcWindows::RowFrame(float x, float y, float w, float h) {
    PageBox(x, y, w, h, Outer);
    PageBox(x + 2, y + 2, w - 4, h - 4, Inner);
}

void ZqGuildNpcWindows::Reservation(const ZqGuildNpc::Reservation& r, float x, float y, const std::string& key) {
    // The race number is itself the text id; values of 3 and above fall back to text 0.
    const auto race = [](uint8_t b) { return T(b < 3 ? b : 0); };
    PageText(key + ".n1", x, y, r.Name1, Plain, 114, TextAnchor::UpperLeft);
    PageText(key + ".n2", x, y + 20, r.Name2, Plain, 114, TextAnchor::UpperLeft);
    PageText(key + ".r1", x + 118, y, race(r.Race1), Plain, 70, TextAnchor::UpperLeft);
    PageText(key + ".r2", x + 118, y + 20, race(r.Race2), Plain, 70, TextAnchor::UpperLeft);
    PageText(key + ".s", x + 204, y, Clock(r.SH, r.SM), Plain, 60, TextAnchor::UpperLeft);
    PageText(key + ".e", x + 204, y + 20, Clock(r.EH, r.EM), Plain, 60, TextAnchor::UpperLeft);
}

void ZqGuildNpcWindows::PageBoard(float x, float y, int page, int count, std::function<void(int)> go) {
    // The board goes in a rect of the page, so that the next redraw takes its counter back away with the rest.
    Element& holder = Add(ZqUi::NewRect("pager", *_page, x, y, 187, 18));
    _pager = Kit::PageBoard(_ui, holder, 0, 0, std::move(go));
    _pager->Prev->Name = "page_prev";
    _pager->Next->Name = "page_next";
    // The counter shows at least one page, even when the model reports none.
    _pager->Set(page, std::max(1, count));
}

void ZqGuildNpcWindows::NoteText(float x, float y, const std::string& text, const std::string& key) {
    Label& label = _ui.Label(*_page, text, x, y, 254, 48, TextAnchor::UpperLeft, Note, 12);
    label.Owner()->Name = key;
    Wrap(label);
    Add(*label.Owner());
    _npcTexts[key] = text;
}

void ZqGuildNpcWindows::DrawRankPage() {
    for (int i = 0; i < 3; ++i) {
        Add(Button(
                _ui, *_page, RaceButton(i), 67 + 75.0f * i, 0, 34, 34, {0.3f, 0.3f, 0.3f, 0.8f},
                [this, i] { SelectBattleRace(i); }, true))
            .Name = "race" + std::to_string(i);
    }
    // Here the highlight is made anew with each drawing, and simply left out when the skin cannot
    // supply the cut.
    if (SpritePtr cut = _ui.Skin.Sub(TabHighlight.Pack, TabHighlight.Group, TabHighlight.Frame, 0, 0, 34, 34)) {
        Element& hi = Add(_ui.Sprite(*_page, ZqSpriteRef::Invalid(), 67 + 75.0f * _bRace, 0, 34, 34));
        hi.As<CanvasImage>()->SetSprite(cut);
        hi.Name = "race_highlight";
    }
    constexpr std::array<std::array<int, 3>, 5> Heads = {
        {{8, 28, TextRank}, {38, 32, TextGrade}, {72, 109, TextName}, {183, 66, TextRecord}, {251, 30, TextPoints}}};
    for (const auto& [x, w, text] : Heads)
        HeadBox(static_cast<float>(x), 32, static_cast<float>(w), 24, text);
    // The model holds the ranking of one race at a time. Until the answer for a newly chosen race
    // is in, the rows stay empty instead of showing another race's guilds under its button.
    const bool shown = _m.BattleRace == _bRace;
    // The order matches BattleCols. Entry 2 is the guild name, which is why that column gets a
    // width of 110 and the others 30.
    const auto values = [](const ZqGuildNpc::BattleRank& e) {
        return std::array<std::string, 7>{std::to_string(e.Rank), std::to_string(e.Grade), e.Name,
                                          std::to_string(e.Win),  std::to_string(e.Lose),  std::to_string(e.Draw),
                                          std::to_string(e.Score)};
    };
    for (int k = 0; k < 10; ++k) {
        RowFrame(8, 60 + 26.0f * k, 274, 22);
        // All ten frames are drawn in any case; only the texts depend on the data. The name in the
        // first row has the key "rank0.2".
        if (!shown || k >= static_cast<int>(_m.BattleRanks.size())) continue;
        const auto cells = values(_m.BattleRanks[k]);
        for (int i = 0; i < 7; ++i)
            PageText(Format("rank{0}.{1}", k, i), BattleCols[i] + 10, 66 + 26.0f * k, cells[i], Plain,
                     i == 2 ? 110 : 30, TextAnchor::UpperLeft);
    }
    // A click only asks for the other page. The counter shows the model's BattlePage, so it moves
    // when the model does.
    PageBoard(44, 319, _m.BattlePage, _m.BattleMaxPage, [this](int page) {
        if (AskBattleRank) AskBattleRank(_bRace, page);
    });
    PageBox(8, 348, 274, 22, Outer);
    if (_m.OwnBattle && shown) {
        const auto cells = values(*_m.OwnBattle);
        for (int i = 0; i < 7; ++i)
            PageText("own." + std::to_string(i), BattleCols[i] + 8, 354, cells[i], White, i == 2 ? 110 : 30,
                     TextAnchor::UpperLeft);
    }
}

void ZqGuildNpcWindows::DrawSchedulePage() {
    for (int d = 0; d < 2; ++d) {
        // The lit button follows the model's day. A click below asks for the other day but does
        // not switch the button itself.
        const bool on = d == _m.Day;
        Element& day = Add(Button(
            _ui, *_page, DaySprite(d, on), 8 + 136.0f * d, 10, 136, 40,
            on ? Color{0.3f, 0.3f, 0.2f, 0.9f} : Color{0.15f, 0.15f, 0.15f, 0.9f},
            [this, d] {
                if (AskSchedule) AskSchedule(d, 0);
            },
            false));
        day.Name = d == 0 ? "day_today" : "day_tomorrow";
        // The day's word is lettered on the button in the player's language, where the content has it so.
        if (SpritePtr word = _ui.Skin.Lettered(DaySprite(d, on), ZqLang::Code())) {
            CanvasImage& image = *day.As<CanvasImage>();
            image.SetSprite(std::move(word));
            // White takes away the tint that Button gave in place of a missing sprite, which would
            // otherwise darken the lettered image.
            image.SetTint(Color::White);
        }
    }
    PageText("today", 26, 26, ZqLang::Printf(T(TextDay), int{_m.Today}), Plain, 100, TextAnchor::UpperLeft);
    PageText("tomorrow", 242, 26, ZqLang::Printf(T(TextDay), int{_m.Tomorrow}), Plain, 40, TextAnchor::UpperLeft);
    HeadBox(8, 56, 114, 24, TextGuilds);
    HeadBox(124, 56, 68, 24, TextRace);
    HeadBox(194, 56, 90, 24, TextTime);
    // Four frames at y 85, 134, 183 and 232, drawn even when there are fewer reservations.
    for (int k = 0; k < 4; ++k) {
        const float y = 85 + 49.0f * k;
        PageBox(8, y, 274, 44, Outer);
        PageBox(10, y + 2, 270, 40, Inner);
        if (k < static_cast<int>(_m.Schedule.size()))
            Reservation(_m.Schedule[k], 14, 91 + 49.0f * k, "sched" + std::to_string(k));
    }
    PageBoard(44, 288, _m.SchedPage, _m.SchedMaxPage, [this](int page) {
        if (AskSchedule) AskSchedule(_m.Day, page);
    });
    // The place below the counter holds either the player's own reservation or the note that there
    // is nothing scheduled; with an empty schedule the own one is not drawn.
    if (!_m.Schedule.empty()) {
        PageBox(8, 314, 274, 44, Outer);
        if (_m.OwnReservation) Reservation(*_m.OwnReservation, 12, 320, "own");
    } else {
        NoteText(18, 332, T(TextNoSchedule), "nodata");
    }
}

void ZqGuildNpcWindows::DrawScorePage() {
    // Without a battle the page is this one note, and none of the score keys exist for NpcText.
    if (!_m.BattleRunning) {
        PageBox(6, 30, 278, 68, NoBattleFill);
        NoteText(18, 40, T(TextNoBattle), "nobattle");
        return;
    }
    if (_ui.Skin.Get(ScoreHead)) Add(_ui.Sprite(*_page, ScoreHead, 8, 10, 272, 43));
    PageText("red_label", 16, 15, T(TextRedSide), Red, 120, TextAnchor::UpperLeft);
    PageText("blue_label", 180, 15, T(TextBlueSide), Blue, 100, TextAnchor::UpperRight);
    PageText("red", 16, 33, _m.RedName, Names, 130, TextAnchor::UpperLeft);
    PageText("blue", 150, 33, _m.BlueName, Names, 130, TextAnchor::UpperRight);
    HeadBox(8, 73, 274, 22, TextShare);
    if (_ui.Skin.Get(ScoreFrame)) Add(_ui.Sprite(*_page, ScoreFrame, 8, 100, 272, 43));
    // The bar is two images: a blue one at full width, and a red one laid over it from the left.
    // The red one must therefore be added second.
    Element& back = Add(_ui.Sprite(*_page, BarBack, 18, 106, BarW, 11));
    back.Name = "bar_back";
    if (!back.As<CanvasImage>()->GetSprite()) back.As<CanvasImage>()->SetTint(Blue);
    back.As<CanvasImage>()->SetEnabled(true);
    // A red share of 0.25 covers 63 of the 252, and the other 189 stay blue.
    Element& red = Add(_ui.Sprite(*_page, BarRed, 18, 106, ZqUi::Round(_m.RedShare() * BarW), 11));
    red.Name = "bar_red";
    if (!red.As<CanvasImage>()->GetSprite()) red.As<CanvasImage>()->SetTint(Red);
    red.As<CanvasImage>()->SetEnabled(true);
    const auto [redPct, bluePct] = _m.Percent();
    // The two sides mirror each other around the middle: 12 with 60 percent reads "12(60%)" on the
    // left, 8 with 40 percent reads "(40%)8" on the right.
    PageText("red_score", 18, 123, Format("{0}({1}%)", _m.RedScore, redPct), RedScoreColour, 120,
             TextAnchor::UpperLeft);
    PageText("blue_score", 150, 123, Format("({0}%){1}", bluePct, _m.BlueScore), BlueScoreColour, 120,
             TextAnchor::UpperRight);
    HeadBox(8, 157, 274, 22, TextGoals);
    RowFrame(8, 182, 274, 24);
    PageText("goals", 0, 188, Two(_m.RedGoals, ' ') + " : " + Two(_m.BlueGoals, ' '), Plain, 288,
             TextAnchor::UpperCenter);
    HeadBox(8, 221, 274, 22, TextLeft);
    RowFrame(8, 246, 274, 24);
    // For 3725.8 seconds left this is 3725, shown as "01 : 02 : 05". Minutes and seconds wrap at
    // 60, hours do not.
    const int64_t s = WholeSeconds(_m.TimeLeft);
    PageText("time", 0, 252, Two(s / 3600, '0') + " : " + Two((s / 60) % 60, '0') + " : " + Two(s % 60, '0'), Plain,
             288, TextAnchor::UpperCenter);
}

// Counts down even while the window is closed, so the time is right when it is opened. The model
// is written directly, with no Changed signal raised here.
void ZqGuildNpcWindows::Tick(float dt) {
    // Written as a negated comparison so that a time that is not a number stops here as well.
    if (!_m.BattleRunning || !(_m.TimeLeft > 0)) return;
    const float before = _m.TimeLeft;
    _m.TimeLeft = std::max(0.0f, before - dt);
    // A redraw rebuilds the whole page, so it happens only when the displayed second changes: from
    // 10.4 to 10.2 nothing is drawn, from 10.1 to 9.9 it is.
    if (NpcOpen() && _npcTab == 2 && WholeSeconds(before) != WholeSeconds(_m.TimeLeft)) RefreshNpc();
}

}  // namespace zq
