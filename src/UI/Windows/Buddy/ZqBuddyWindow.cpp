/*
 * Lists buddies or guild members a page at a time and turns button presses into calls of the
 * request hooks. Changes of tab, page or pick, and the list's own signal, all end in Refresh,
 * which destroys the row elements and builds them again from Entries. The pick is a position on
 * the page rather than in the list, so a tab or page change clears it. Build runs from Show, and
 * until then Refresh returns early because there is no rows rect. The add dialog hangs beside the
 * window under the same root and has to be closed separately.
 */
#include "UI/Windows/Buddy/ZqBuddyWindow.h"

#include <algorithm>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;

const Color Hd = ZqUiKit::Hex("#BAAA9F");
const Color Nm = ZqUiKit::Hex("#C3C1BE");
const Color On = ZqUiKit::Hex("#7AF871");
const Color Off = ZqUiKit::Hex("#797979");
const Color TabOff = ZqUiKit::Hex("#8D8D8D");
const Color TabOn = ZqUiKit::Hex("#D5BCA0");
constexpr Color ThirdTab = {0.4f, 0.4f, 0.4f, 1};
constexpr Color TabFallback = {0.15f, 0.15f, 0.15f, 0.8f};
constexpr float RowAlpha = 216.0f / 255;
constexpr int ButtonOn = 4, ButtonOff = 7;
// The step of 93 leaves one pixel between tabs that are 92 wide.
constexpr float TabX[3] = {21, 114, 207};

using ZqUiKit::T;

}  // namespace

ZqBuddyWindow::ZqBuddyWindow(ZqUi& ui, Element& root, const ZqBuddyList& list, Requests requests)
    : _ui(ui), _root(root), _list(list), _requests(std::move(requests)) {
    // The list can change before the window was ever shown; Refresh then finds no rows rect and
    // does nothing.
    _changed = list.Changed.Connect([this] { Refresh(); });
}

ZqBuddyWindow::~ZqBuddyWindow() {
    // The dialog is a child of the root and not of the window, so killing the window alone would
    // leave it standing with buttons that call into this object.
    CloseAsk();
    Kit::Kill(_w.Get());
}

void ZqBuddyWindow::Build() {
    Element& w = Kit::Window(_ui, _root,
                             {.Name = "CGUIBuddyWindow",
                              .Back = Background,
                              .TitleText = TextTitle,
                              .Close = [this] { Close(); },
                              .X = 0,
                              .Y = (_ui.SH() - H) / 2,
                              .W = W,
                              .H = H,
                              .BarY = 6});
    _w = w;
    if (Element* bar = w.Find("title_bar")) {
        // The bar is swapped for a wider one that leaves equal margins: 5 + 310 + 5 makes the
        // window's 320.
        ZqUiKit::Set(_ui, bar, WideTitle);
        ZqUi::Place(*bar, 5, 6);
        bar->SetSize({310, 22});
    }
    for (int i = 0; i < 3; ++i) {
        Element& tab = _ui.Sprite(w, TabOffSprite, TabX[i], 40, 92, 22);
        CanvasImage& image = *tab.As<CanvasImage>();
        // A tab whose sprite the skin lacks gets a dark fill instead, and the image is switched on
        // in both cases.
        if (!image.GetSprite()) image.SetTint(TabFallback);
        image.SetEnabled(true);
        tab.Name = "tab" + std::to_string(i);
        _tabs[i] = &tab;
        _tabT[i] = &_ui.Label(tab,
                              T(i == 0   ? TextBuddiesTab
                                : i == 1 ? TextGuildTab
                                         : TextThirdTab),
                              0, 0, 92, 22, TextAnchor::MiddleCenter, TabOff, 12);
        // The third tab gets no handler, so a click cannot choose it, and Refresh gives it its own
        // tint whatever tab is current.
        if (i < 2) ZqUiMouse::Of(tab).Down = [this, i](PointerEvent&) { SetTab(i); };
    }
    const auto header = [&](float x, float width, int text) {
        _ui.Box(w, x, 68, width, 21, ZqUiKit::Hex("#171513"), ZqUiKit::Hex("#3F3B38"));
        _ui.Label(w, T(text), x, 68, width, 21, TextAnchor::MiddleCenter, Hd, 12);
    };
    header(24, 118, TextNameHeader);
    header(144, 150, TextPlaceHeader);
    // The rows have a rect of their own so that Refresh can destroy them all without touching the
    // tabs, headers and buttons.
    _rows = ZqUi::NewRect("rows", w, 0, 0, W, H);
    _pager = Kit::PageBoard(_ui, w, 66, 361, [this](int page) { SetPage(page); });
    const auto button = [&](float x, int text, std::function<void()> click) {
        return &ZqUiKit::Button(_ui, w, ZqUiKit::ButtonUp, ZqUiKit::ButtonHover, ZqUiKit::ButtonDown, x, 402, 80, 21,
                                T(text), Kit::ButtonText, std::move(click), Kit::PressSound);
    };
    _btnWhisper = button(27, TextWhisper, [this] {
        // The pick is resolved at the press and not when the button was enabled, so the row comes
        // from the list as it stands now.
        const std::optional<Row> row = Picked();
        if (row && row->Online && _requests.Whisper) _requests.Whisper(row->Name);
    });
    _btnAdd = button(120, TextAdd, [this] { AskAdd(); });
    _btnDelete = button(213, TextDelete, [this] {
        const std::optional<Row> row = Picked();
        // Guild members can be picked too, but deleting applies to the buddy tab alone.
        if (row && _tab == 0 && _requests.Delete) _requests.Delete(row->Serial);
    });
}

void ZqBuddyWindow::Show() {
    if (!_w) Build();
    _page = 0;
    _pick = -1;
    Kit::Show(_w.Get());
    Refresh();
}

void ZqBuddyWindow::Close() {
    CloseAsk();
    Kit::Hide(_w.Get());
}

bool ZqBuddyWindow::Open() const {
    return Kit::IsOpen(_w.Get());
}

// Page and pick are positions in the list being left, so both start over. Tab 0 lists the buddies;
// Entries answers any other value with the guild.
void ZqBuddyWindow::SetTab(int tab) {
    _tab = tab;
    _page = 0;
    _pick = -1;
    Refresh();
}

void ZqBuddyWindow::SetPage(int page) {
    _page = page;
    _pick = -1;
    Refresh();
}

void ZqBuddyWindow::Pick(int row) {
    _pick = row;
    Refresh();
}

// Builds the rows of the current tab anew on each call, in the order of their source. Unset hooks
// are allowed: without MapName places are blank, and without GuildMembers the guild tab is empty.
std::vector<ZqBuddyWindow::Row> ZqBuddyWindow::Entries() const {
    std::vector<Row> rows;
    const auto mapName = [this](uint8_t map) { return _requests.MapName ? _requests.MapName(map) : std::string(); };
    if (_tab == 0) {
        for (const ZqBuddyList::Entry& entry : _list.Buddies) {
            const ZqBuddyList::State state = _list.StateOf(entry.Serial);
            rows.push_back({entry.Name, entry.Serial, state.Online, state.Online ? mapName(state.Map) : ""});
        }
        return rows;
    }
    const uint32_t self = _requests.SelfSerial ? _requests.SelfSerial() : 0;
    if (!_requests.GuildMembers) return rows;
    for (const Member& member : _requests.GuildMembers()) {
        // The player's own entry is left out of the guild list.
        if (member.Serial == self) continue;
        // 255 is the default of Member::Map and means no known place, so such a member is listed
        // as online with a blank location.
        const bool placed = member.Online && member.Map != 255;
        rows.push_back({member.Name, member.Serial, member.Online, placed ? mapName(member.Map) : ""});
    }
    return rows;
}

// Turns the position on the page into one in the whole list: row 3 of page 2 is entry 23. The
// result is empty without a pick or when the list has become too short, and it is a copy because
// Entries returns a temporary.
std::optional<ZqBuddyWindow::Row> ZqBuddyWindow::Picked() const {
    if (_pick < 0) return std::nullopt;
    const std::vector<Row> rows = Entries();
    const size_t at = static_cast<size_t>(_pick + _page * RowsPerPage);
    if (at >= rows.size()) return std::nullopt;
    return rows[at];
}

void ZqBuddyWindow::Refresh() {
    Element* rowsRoot = _rows.Get();
    if (!rowsRoot) return;
    rowsRoot->DestroyChildren();
    for (int i = 0; i < 3; ++i) {
        const bool chosen = i == _tab;
        ZqUiKit::Set(_ui, _tabs[i], chosen ? TabOnSprite : TabOffSprite);
        _tabT[i]->SetTint(i == 2 ? ThirdTab : chosen ? TabOn : TabOff);
    }
    const std::vector<Row> rows = Entries();
    // Rounds up and keeps at least one page: 0 and 10 rows give 1 page, 11 rows give 2. The clamp
    // then pulls the page back when the list has shrunk.
    const int pages = std::max(1, static_cast<int>((rows.size() + RowsPerPage - 1) / RowsPerPage));
    _page = std::clamp(_page, 0, pages - 1);
    _pager->Set(_page, pages);

    RowsShown = 0;
    for (int i = 0; i < RowsPerPage; ++i) {
        const float y = 100 + 26.0f * static_cast<float>(i);
        // The two boxes are drawn for all ten rows, so a short page keeps its full height.
        _ui.Box(*rowsRoot, 24, y - 6, 272, 24, ZqUiKit::Hex("#010101", RowAlpha));
        CanvasImage& box =
            _ui.Box(*rowsRoot, 26, y - 4, 268, 20, ZqUiKit::Hex(i == _pick ? "#2F1A1C" : "#222628", RowAlpha));
        const size_t at = static_cast<size_t>(i + _page * RowsPerPage);
        if (at >= rows.size()) continue;
        const Row& row = rows[at];
        // Only a filled row gets a name and a handler. RowAt searches by this name, so blank rows
        // are not found and cannot be picked.
        box.Owner()->Name = "row" + std::to_string(i);
        ZqUiMouse::Of(*box.Owner()).Down = [this, i](PointerEvent&) { Pick(i); };
        if (_tab == 0 && _list.New.contains(row.Serial) && _ui.Skin.Get(NewMark)) {
            // The mark covers x 26 to 39, just left of the name at 40.
            _ui.Sprite(*rowsRoot, NewMark, 26, y, 13, 13).Name = "new";
        }
        _ui.Label(*rowsRoot, row.Name, 40, y - 2, 110, 16, TextAnchor::MiddleLeft, Nm, 12).Owner()->Name = "name";
        _ui.Label(*rowsRoot, row.Online ? row.Location : T(TextOffline), 154, y - 2, 132, 16, TextAnchor::MiddleLeft,
                  row.Online ? On : Off, 12)
            .Owner()
            ->Name = "place";
        ++RowsShown;
    }

    // The buttons follow the same conditions that their click handlers test, so the two must
    // change together. Add needs no pick, only the buddy tab and room in the list.
    const std::optional<Row> picked = Picked();
    Kit::Enable(_ui, _btnWhisper, picked && picked->Online, ButtonOn, ButtonOff);
    Kit::Enable(_ui, _btnAdd, _tab == 0 && !_list.Full(), ButtonOn, ButtonOff);
    Kit::Enable(_ui, _btnDelete, picked && _tab == 0, ButtonOn, ButtonOff);
}

void ZqBuddyWindow::CloseAsk() {
    Kit::Kill(_ask.Get());
    // The field and button pointers lead into the dialog's elements, so they are cleared together
    // with the handle.
    _ask = {};
    _askField = nullptr;
    _askOk = nullptr;
}

Element* ZqBuddyWindow::RowAt(int row) const {
    Element* rows = _rows.Get();
    return rows ? rows->Find("row" + std::to_string(row)) : nullptr;
}

void ZqBuddyWindow::AskAdd() {
    // Any earlier dialog goes first, so there is one at most and its field starts fresh.
    CloseAsk();
    constexpr float AskW = 260, AskH = 110;
    Element& ask = ZqUi::NewRect("BuddyAdd", _root, ZqUi::Round((_ui.SW() - AskW) / 2),
                                 ZqUi::Round((_ui.SH() - AskH) / 2), AskW, AskH);
    _ask = ask;
    CanvasImage& back = _ui.Box(ask, 0, 0, AskW, AskH, ZqUiKit::Hex("#222628", 208.0f / 255), ZqUiKit::Hex("#6A6E72"));
    back.Owner()->HitTarget = true;
    _ui.Label(ask, T(TextAskName), 15, 12, 230, 30, TextAnchor::MiddleCenter, Nm, 12);
    InputField& field = ZqUiKit::Edit(_ui, ask, 30, 48, 200, 18, ZqBuddyList::MaxName, false, true);
    _askField = &field;
    _askOk = &Kit::Button(
        _ui, ask, 112, 82, T(TextOk),
        [this] {
            // The text is read before CloseAsk, which clears the field pointer. An empty name is
            // passed on as it is.
            const std::string name = _askField ? _askField->Text() : std::string();
            CloseAsk();
            if (_requests.AddByName) _requests.AddByName(name);
        },
        67, 21);
    Kit::Button(_ui, ask, 186, 82, T(TextCancel), [this] { CloseAsk(); }, 67, 21);
    ask.SetAsLastSibling();
    field.Activate();
}

}  // namespace zq
