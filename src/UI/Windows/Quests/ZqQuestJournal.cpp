/*
 * Draws the journal window as a lasting frame around one board that is emptied and rebuilt on
 * every refresh. The frame is made on the first show; RefreshJournal then fills the board with a
 * quest list, the item grid or the quest book, by the chosen tab. Handlers on tabs, rows and page
 * buttons change the selection, set the remembered version to -1 and refresh. TickJournal also
 * refreshes when the quest book's version differs from the one last drawn, so an open window
 * follows the data. Pointers to rows or panels must not be kept across a refresh.
 */
#include <algorithm>
#include <cmath>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Quests/ZqQuestData.h"
#include "Game/Quests/ZqQuestFlow.h"
#include "Game/Text/ZqLang.h"
#include "UI/Kit/ZqLangUi.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {
namespace {

constexpr ZqSpriteRef Back{6, 7, 0}, Row{6, 7, 1}, TitleBar{1, 4, 10}, Slot{1, 7, 9}, Number{1, 6, 0};
// TabFrame and MarkFrame are bases within pack 6, group 7: tab i takes frame 4 + i and legend mark
// i takes 9 + i, so the three marks use 9, 10 and 11.
constexpr int TabFrame = 4, MarkFrame = 9, SwitchOff = 12, SwitchOn = 13;
// TextRaceName is a base as well: LayLegend adds the race index to it, so index 2 reads text 5.
constexpr int TextTitle = 1067, TextLegendRace = 1060, TextLegendDone = 1061, TextLegendFailed = 1062,
              TextProgress = 1063, TextAim = 1064, TextHelpDetail = 1065, TextHelpList = 1066, TextHelpItems = 1072,
              TextTracker = 2050, TextRaceName = 3;
// A row is 21 high and the next starts 29 further down, which leaves 8 clear between them.
constexpr float TabX = 53, TabStep = 66, TabY = 36, TabSide = 34, RowH = 21, RowStep = 29, BoardW = 367;
constexpr float QuestPanelH = 287, BookPanelH = 263, PagerY = 293, BookPagerY = 292;
constexpr Color TitleColor = Color::FromBytes(0xC7, 0xBD, 0xB6, 255);
constexpr Color FillColor = Color::FromBytes(0x22, 0x26, 0x28, 216);
constexpr Color DescColor = Color::FromBytes(0xCE, 0xA2, 0x80, 255);
constexpr Color SwitchText = Color::FromBytes(0x93, 0xEB, 0x7B, 255);
constexpr Color MissingTab{0.3f, 0.3f, 0.35f, 0.9f};
constexpr Color MissingRow{0.2f, 0.2f, 0.24f, 0.8f};
constexpr Color MissingSlot{0.1f, 0.1f, 0.12f, 0.8f};

// The top byte is dropped, so 0x00FF8000 and 0x80FF8000 both give the same opaque orange.
Color Opaque(uint32_t argb) {
    return Color::FromBytes(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), 255);
}

/// A picture of the skin that catches the pointer, in a plain colour when the skin lacks it.
Element& Picture(ZqUi& ui, Element& parent, const ZqSpriteRef& ref, float x, float y, float w, float h, Color missing) {
    Element& image = ui.Sprite(parent, ref, x, y, w, h);
    CanvasImage& picture = *image.As<CanvasImage>();
    picture.SetEnabled(true);
    if (!picture.GetSprite()) picture.SetTint(missing);
    image.HitTarget = true;
    return image;
}

}  // namespace

// Returns the zero-based first page and the number of buttons, a window of at most nine that keeps
// the current page in the middle where it can. With 20 pages, page 10 gives {6, 9}, and page 19 is
// held back to {11, 9} so that the last button is the last page. No pages at all still gives one
// button, {0, 1}.
std::pair<int, int> ZqQuestWindows::BookButtons(int page, int pages) {
    const int n = std::min(std::max(1, pages), 9);
    const int first = std::clamp(page - 4, 0, std::max(0, pages - 9));
    return {first, n};
}

bool ZqQuestWindows::JournalVisible() const {
    return _journal && _journal->Visible();
}

// The marks and their words stand side by side by the words' widths, so a new language lays them out again; the
// first one is a filled format, which no language change could read back.
void ZqQuestWindows::LayLegend() {
    // BuildJournal creates this holder, so a call before the window exists has nothing to lay out.
    if (!_legendKeys) return;
    Element& keys = *_legendKeys;
    keys.DestroyChildren();
    const int race = RaceIndex(_services.RaceSex());
    const std::string texts[3] = {ZqLang::Printf(_services.Text(TextLegendRace), _services.Text(TextRaceName + race)),
                                  _services.Text(TextLegendDone), _services.Text(TextLegendFailed)};
    // Longer words take a smaller size, down to the smallest, so that the three keep clear of the tracker switch.
    float px = ZqUi::FontPx;
    // Each key needs 18 for its mark and gap, then its word, then 9 before the next key; the last
    // 9 is taken off again. Words of 50, 60 and 70 need 261 - 9 = 252, which fits the holder's
    // 260.
    const auto wide = [&] {
        float all = 0;
        for (const std::string& text : texts)
            all += 18 + Width(text, px) + 9;
        return all - 9;
    };
    // At the smallest size the loop stops even if the words are still too wide.
    while (px > ZqLangUi::MinPx && wide() > keys.Layout().SizeDelta.x)
        --px;
    float x = 0;
    for (int i = 0; i < 3; ++i) {
        _ui.Sprite(keys, {6, 7, MarkFrame + i}, x, 5, 15, 15);
        // Measured at the size just chosen, not the default one, because the next key starts from
        // this width.
        const float w = Width(texts[i], px);
        Element& word =
            *_ui.Label(keys, texts[i], x + 18, 0, w + 2, 26, TextAnchor::MiddleLeft, JournalText, px).Owner();
        word.Name = "legend" + std::to_string(i);
        ZqLangUi::Keep(word);
        x += 18 + w + 9;
    }
}

void ZqQuestWindows::BuildJournal() {
    _journal = std::make_unique<ZqUiWindow>(_ui, "CGUIJournalWindow", _root, Vec2{JournalW, JournalH}, false);
    Element& root = _journal->Root;
    Element& back = _ui.Sprite(root, Back, 0, 0, JournalW, JournalH);
    CanvasImage& backImage = *back.As<CanvasImage>();
    backImage.SetEnabled(true);
    // A skin picture is dimmed through its tint, with the same 216 alpha that FillColor carries
    // when there is no picture.
    backImage.SetTint(backImage.GetSprite() ? Color{1, 1, 1, 216.0f / 255} : FillColor);
    back.HitTarget = true;
    _ui.Backing(root, JournalW, JournalH);
    Element& bar = _ui.Sprite(root, TitleBar, 5, 6, 390, 22);
    bar.HitTarget = true;
    _journal->DragBy(bar);
    _ui.Label(root, _services.Text(TextTitle), 5, 6, 390, 22, TextAnchor::MiddleCenter, TitleColor).Owner()->Name =
        "title";
    ZqUiKit::Button(_ui, root, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}, 367, 10, 24, 14, {}, Color::White, [this] {
        ShowJournal(false);
    }).Name = "close";
    ZqUiKit::Button(_ui, root, {1, 0, 3}, {1, 0, 4}, {1, 0, 5}, 9, 10, 24, 14).Name = "help";
    for (int i = 0; i < JournalTabs; ++i) {
        Element& tab =
            Picture(_ui, root, {6, 7, TabFrame + i}, TabX + TabStep * float(i), TabY, TabSide, TabSide, MissingTab);
        tab.Name = "tab" + std::to_string(i);
        ZqUiMouse& mouse = ZqUiMouse::Of(tab);
        mouse.Down = [this, i](PointerEvent&) {
            _services.Play(ClickSound);
            SelectTab(i);
        };
        // The tab index is copied, while the tab is held by reference to the element itself, so
        // the handler depends on that element's lifetime and not on the loop.
        mouse.Enter = [this, i, &tab](PointerEvent&) {
            if (_services.ShowTip) _services.ShowTip("jtab", _services.Text(TabText[size_t(i)]), tab);
        };
        mouse.Exit = [this](PointerEvent&) {
            if (_services.HideTip) _services.HideTip("jtab");
        };
        _journalTabs[size_t(i)] = &tab;
    }
    _journalHighlight = &ZqUi::NewRect("tab_highlight", root, TabX, TabY, TabSide, TabSide);
    // Starts disabled because it has no picture yet; TickJournal supplies one and enables it.
    _journalHighlight->Show<CanvasImage>().SetEnabled(false);
    _helpLine = &_ui.Label(root, "", 0, 84, JournalW, LineH(), TextAnchor::UpperCenter, JournalText);
    _board = &ZqUi::NewRect("board", root, 16, 105, BoardW, 315);
    Element& legend = ZqUi::NewRect("legend", root, 20, 420, 360, 26);
    _legendKeys = &ZqUi::NewRect("legend_keys", legend, 0, 0, 260, 26);
    // Has to follow the creation of the holder, whose width decides the size of the words.
    LayLegend();
    _trackerSwitch = &_ui.Sprite(legend, {6, 7, SwitchOff}, 264, 4.5f, 95, 17);
    _trackerSwitch->As<CanvasImage>()->SetEnabled(true);
    _trackerSwitch->Name = "tracker_switch";
    _trackerSwitch->HitTarget = true;
    _ui.Label(*_trackerSwitch, _services.Text(TextTracker), 15, 0, 80, 17, TextAnchor::MiddleLeft, SwitchText);
    ZqUiMouse::Of(*_trackerSwitch).Down = [this](PointerEvent&) {
        _services.Play(ClickSound);
        ShowTracker(!TrackerVisible());
    };
    _journal->SetPos(JournalPlace());
    _journal->SetVisible(false);
    // Comes last because the refresh inside it needs the window, the board and the help line to
    // exist already.
    SelectTab(0);
}

// Builds the window on the first show. Asking for the state it is already in, or hiding a window
// that was never built, returns before any sound is played.
void ZqQuestWindows::ShowJournal(bool on) {
    if (on && !_journal) BuildJournal();
    if (!_journal || JournalVisible() == on) return;
    _journal->SetVisible(on);
    _services.Play(on ? 273000 : 273001);
    if (on) {
        _journal->Root.SetAsLastSibling();
        // TickJournal does nothing while the window is hidden, so the board may be out of date and
        // is redrawn on each show.
        _journalVersion = -1;
        RefreshJournal();
    } else if (_services.HideTip) {
        _services.HideTip("jtab");
    }
}

void ZqQuestWindows::ToggleJournal() {
    ShowJournal(!JournalVisible());
}

// Ignores a tab out of range. Both open details are closed, but ItemPage and BookPage are kept, so
// coming back to a paged tab finds the same page.
void ZqQuestWindows::SelectTab(int tab) {
    if (tab < 0 || tab >= JournalTabs) return;
    JournalTab = tab;
    DetailSlot = BookDetail = -1;
    if (_journalHighlight) ZqUi::Place(*_journalHighlight, TabX + TabStep * float(tab), TabY);
    // RefreshJournal overwrites this once it draws. If it returns early for want of Flow, the -1
    // stays behind and lets TickJournal draw when the data arrives.
    _journalVersion = -1;
    RefreshJournal();
}

// Takes the quest's own Slot, not its row on the board, so the detail stays with its quest when
// the list shifts. -1 goes back to the list.
void ZqQuestWindows::SelectDetail(int slot) {
    DetailSlot = slot;
    _journalVersion = -1;
    RefreshJournal();
}

// Takes an index into the whole book of the race, not a row of the current page; -1 goes back to
// the list.
void ZqQuestWindows::SelectBookDetail(int k) {
    BookDetail = k;
    _journalVersion = -1;
    RefreshJournal();
}

// Does nothing until the window, the board and Flow all exist. JournalRows is emptied with the
// board, since the board methods fill it again as they draw.
void ZqQuestWindows::RefreshJournal() {
    if (!_journal || !Flow || !_board) return;
    _journalVersion = Flow->Book.Version;
    _board->DestroyChildren();
    JournalRows.clear();
    // For tabs 0 to 2 the tab number is itself the quest group that is asked for.
    if (JournalTab <= 2) {
        QuestBoard(JournalTab);
    } else if (JournalTab == 3) {
        ItemBoard();
    } else {
        BookBoard();
    }
    // Read after the board is drawn, because QuestBoard and BookBoard set a detail they cannot
    // find back to -1, and the help text must match what is really shown.
    const bool detail = DetailSlot >= 0 || BookDetail >= 0;
    JournalHelp = _services.Text(JournalTab == 3 ? TextHelpItems : detail ? TextHelpDetail : TextHelpList);
    _helpLine->SetText(JournalHelp);
}

void ZqQuestWindows::QuestBoard(int type) {
    std::vector<QuestEntryPtr> quests = Flow->Book.Group(type);
    // The cut comes before the search below, so a detail opens just for a quest that also has a
    // row in the list.
    if (quests.size() > size_t(QuestRows)) quests.resize(QuestRows);
    if (DetailSlot >= 0) {
        const auto shown =
            std::ranges::find_if(quests, [this](const QuestEntryPtr& q) { return q->Slot == DetailSlot; });
        if (shown != quests.end() && (*shown)->Def) {
            JournalRow(4, *(*shown)->Def, {}, true, [this] { SelectDetail(-1); });
            Detail(*(*shown)->Def, shown->get(), QuestPanelH);
            return;
        }
        // The quest has left the list or has no definition, so the selection is dropped and the
        // list is drawn instead.
        DetailSlot = -1;
    }
    for (size_t i = 0; i < quests.size(); ++i) {
        // A quest without a definition leaves its place blank: y comes from i, so the third quest
        // stays at 62 even if the second is skipped.
        if (!quests[i]->Def) continue;
        const int slot = quests[i]->Slot;
        JournalRow(4 + RowStep * float(i), *quests[i]->Def, {}, true, [this, slot] { SelectDetail(slot); });
    }
}

// Draws one page of the items held, in the order of their ids, since the map is sorted by key.
// Unfilled slots are drawn too, so the grid keeps its shape.
void ZqQuestWindows::ItemBoard() {
    const std::map<int32_t, int32_t>& items = Flow->QuestItems;
    // Rounds up: exactly ItemSlots items make one page and one more makes two. An empty map still
    // counts as one page, which keeps the clamp below valid.
    const int pages = std::max(1, int((items.size() + ItemSlots - 1) / ItemSlots));
    // Items may have gone since the page was chosen, so the page is pulled back to the last one
    // that exists.
    ItemPage = std::clamp(ItemPage, 0, pages - 1);
    auto it = items.begin();
    // Advancing a map iterator past the end is undefined, hence the limit to the map's size.
    std::advance(it, std::min<size_t>(items.size(), size_t(ItemPage * ItemSlots)));
    for (int i = 0; i < ItemSlots; ++i) {
        // Five slots to a row, 71 apart: slot 7 is column 2 of row 1, at x 151 and y 78.
        Element& slot = _ui.Sprite(*_board, Slot, 9 + 71 * float(i % 5), 7 + 71 * float(i / 5), 66, 66);
        CanvasImage& image = *slot.As<CanvasImage>();
        image.SetEnabled(true);
        if (!image.GetSprite()) image.SetTint(MissingSlot);
        if (it == items.end()) continue;
        const QuestItemDef* def = ZqQuestData::QuestItem(it->first);
        // An item with no definition still shows its count, with an empty name in its tip and in
        // JournalRows.
        const std::string name = def ? def->Name() : std::string();
        slot.HitTarget = true;
        _ui.Label(slot, std::to_string(it->second), 0, 50, 62, 14, TextAnchor::LowerRight, Color::White);
        ZqUiMouse& mouse = ZqUiMouse::Of(slot);
        mouse.Enter = [this, name, &slot](PointerEvent&) {
            if (_services.ShowTip) _services.ShowTip("jitem", name, slot);
        };
        mouse.Exit = [this](PointerEvent&) {
            if (_services.HideTip) _services.HideTip("jitem");
        };
        JournalRows.push_back(name);
        ++it;
    }
    PageControl(PagerY, ItemPage, pages, [this](int page) {
        ItemPage = page;
        _journalVersion = -1;
        RefreshJournal();
    });
}

// Lists the quests of the player's race book, whether taken or not, or the detail of one of them.
// An empty book gives zero pages, which the clamp and BookButtons both turn into page 0.
void ZqQuestWindows::BookBoard() {
    const std::span<const int32_t> book = ZqQuestData::Book(RaceIndex(_services.RaceSex()));
    const int pages = int((book.size() + BookRows - 1) / BookRows);
    BookPage = std::clamp(BookPage, 0, std::max(0, pages - 1));
    const auto prefix = [](int k) { return Format("[{0:000}]", k + 1); };
    if (BookDetail >= 0) {
        const QuestDef* def = size_t(BookDetail) < book.size() ? ZqQuestData::Get(book[size_t(BookDetail)]) : nullptr;
        if (def) {
            JournalRow(4, *def, prefix(BookDetail), false, [this] { SelectBookDetail(-1); });
            Detail(*def, nullptr, BookPanelH);
            return;
        }
        BookDetail = -1;
    }
    for (int i = 0; i < BookRows; ++i) {
        const int k = i + BookPage * BookRows;
        if (size_t(k) >= book.size()) break;
        // An id without a definition leaves a blank row. Numbers come from the place in the book,
        // so the entries after it keep theirs.
        if (const QuestDef* def = ZqQuestData::Get(book[size_t(k)]))
            JournalRow(4 + RowStep * float(i), *def, prefix(k), false, [this, k] { SelectBookDetail(k); });
    }
    const auto [first, n] = BookButtons(BookPage, pages);
    for (int j = 0; j < n; ++j) {
        const int page = first + j;
        // Buttons are 20 wide and centred as a group: three of them start at (367 - 60) / 2 =
        // 153.5, then 173.5 and 193.5.
        auto [box, label] = TextButton(*_board, std::to_string(page + 1), (BoardW - 20 * float(n)) / 2 + 20 * float(j),
                                       BookPagerY, 20, 18, [this, page] {
                                           BookPage = page;
                                           _journalVersion = -1;
                                           RefreshJournal();
                                       });
        box->Name = "page";
        if (page == BookPage) label->SetTint(Color::White);
    }
}

// Draws one clickable title line at height y of the board. An empty prefix leaves the number out
// and moves the mark and title left; button keeps the right end free for the small button.
void ZqQuestWindows::JournalRow(float y, const QuestDef& def, const std::string& prefix, bool button,
                                std::function<void()> click) {
    Element& row = Picture(_ui, *_board, Row, 4, y, 359, RowH, MissingRow);
    row.Name = "row";
    float x = 13;
    if (!prefix.empty()) {
        _ui.Label(row, prefix, 6, 0, 40, RowH, TextAnchor::MiddleLeft, JournalText);
        x = Width(prefix) + 13;
    }
    _ui.Sprite(row, {6, 7, MarkFrame}, x, 3, 15, 15);
    // The title gets what is left after the mark. With a button and no prefix, x is 13 and w is
    // 332 - 33 = 299.
    const float w = (button ? 332 : 353) - (x + 20);
    const std::string title = def.Title();
    const Color colour = Opaque(ZqQuestData::LevelColour(def.Level, _services.Level()));
    // The row shows the title fitted to w, whereas the tip and JournalRows take it in full.
    _ui.Label(row, Fit(title, w), x + 20, 0, w, RowH, TextAnchor::MiddleLeft, colour);
    if (button) ZqUiKit::Button(_ui, row, {1, 0, 11}, {1, 0, 12}, {1, 0, 12}, 335, 3, 15, 15);
    ZqUiMouse& mouse = ZqUiMouse::Of(row);
    mouse.Left = [this, click = std::move(click)](PointerEvent&) {
        _services.Play(ClickSound);
        click();
    };
    mouse.Enter = [this, title, &row](PointerEvent&) {
        if (_services.ShowTip) _services.ShowTip("jrow", title, row);
    };
    mouse.Exit = [this](PointerEvent&) {
        if (_services.HideTip) _services.HideTip("jrow");
    };
    JournalRows.push_back(title);
}

// Lays the panel out from the bottom up: the aim block, the progress block above it, and the
// description in the space that remains. A null entry, as BookBoard passes, has no counts, so the
// progress block is left out and the description gets its room.
void ZqQuestWindows::Detail(const QuestDef& def, const QuestEntry* entry, float h) {
    Element& panel = ZqUi::NewRect("detail", *_board, 4, 25, 359, h);
    const float l = LineH();
    std::vector<std::pair<int, const QuestAct*>> acts;
    // The original index is kept beside each act because Counts is indexed by it. If acts 0 and 2
    // are set, the second line must read Counts[2].
    for (int a = 0; a < 3; ++a) {
        if (def.Acts[size_t(a)]) acts.emplace_back(a, &*def.Acts[size_t(a)]);
    }
    // A quest with no acts still reserves one line. With a line height of 14, two acts and h 287,
    // block is 48, aimY 229, progressY 176 and textH 163.
    const float block = l + (l + 2) * float(std::max<size_t>(1, acts.size())) + 2;
    const float aimY = h - block - 10;
    const float progressY = aimY - block - 5;
    const float textH = (entry ? progressY : aimY) - 13;
    // The description names its acts' monsters and items by keyword, as the act lines do.
    const auto named = std::ranges::find_if(acts, [](const auto& act) {
        return act.second->Monster >= 0 || act.second->ItemIndex >= 0 || act.second->QuestItem >= 0;
    });
    const std::string described =
        named == acts.end() ? def.DescText() : ZqQuestData::Substitute(def.DescText(), named->second);
    const std::vector<std::string> lines = Wrap(described, 339);
    // Counts whole lines of l + 4: a textH of 163 with l 14 holds 9. At least one line is kept,
    // and lines beyond the room are dropped.
    const size_t room = size_t(std::max(1.0f, std::floor(textH / (l + 4))));
    std::string description;
    for (size_t i = 0; i < lines.size() && i < room; ++i)
        description += (i ? "\n" : "") + lines[i];
    Label& text = _ui.Label(panel, description, 4, 3, 347, textH, TextAnchor::UpperLeft, DescColor);
    TextStyle style = text.Style();
    // Spacing is a ratio to the line height, so 18 / 14 gives the same l + 4 step that room was
    // worked out with. The lower bound of 1 prevents a division by zero.
    style.LineSpacing = (l + 4) / std::max(1.0f, l);
    text.SetStyle(style);
    if (entry) {
        Element& progress = ZqUi::NewRect("prog", panel, 0, progressY, 293, block);
        _ui.Label(progress, _services.Text(TextProgress), 7, 2, 80, l, TextAnchor::MiddleLeft, SectionTitle);
        for (size_t j = 0; j < acts.size(); ++j) {
            const auto [a, act] = acts[j];
            const int count = entry->Counts[size_t(a)];
            const Color colour = count < act->Count ? RowText : DoneColor;
            const std::string line = ZqQuestData::ActText(act, false);
            _ui.Label(progress, line, 49, 16 + 14 * float(j), 230, l, TextAnchor::MiddleLeft, colour);
            _ui.Label(progress, Format("{0}/{1}", count, act->Count), 49 + Width(line) + 12, 16 + 14 * float(j), 80, l,
                      TextAnchor::MiddleLeft, colour);
        }
    }
    Element& aim = ZqUi::NewRect("aim", panel, 0, aimY, 293, block);
    _ui.Label(aim, _services.Text(TextAim), 7, 2, 80, l, TextAnchor::MiddleLeft, SectionTitle);
    for (size_t j = 0; j < acts.size(); ++j) {
        _ui.Label(aim, ZqQuestData::ActText(acts[j].second, true), 49, 16 + 14 * float(j), 244, l,
                  TextAnchor::MiddleLeft, SectionTitle);
    }
}

// Draws the previous and next buttons around the page number. Pages count from zero and are shown
// from one. The handlers hold the page as it was when drawn, so turn has to redraw the board to
// give them the new one; at either end they do nothing.
void ZqQuestWindows::PageControl(float y, int page, int pages, std::function<void(int)> turn) {
    ZqUiKit::Button(_ui, *_board, {1, 6, 1}, {1, 6, 2}, {1, 6, 3}, 90, y, 56, 18, {}, Color::White, [page, turn] {
        if (page > 0) turn(page - 1);
    }).Name = "prev";
    Element& number = _ui.Sprite(*_board, Number, 146, y, 75, 18);
    _ui.Label(number, std::to_string(page + 1), 0, 0, 75, 18, TextAnchor::MiddleCenter, JournalText);
    ZqUiKit::Button(_ui, *_board, {1, 6, 4}, {1, 6, 5}, {1, 6, 6}, 221, y, 56, 18, {}, Color::White,
                    [page, pages, turn] {
                        if (page + 1 < pages) turn(page + 1);
                    })
        .Name = "next";
}

void ZqQuestWindows::TickJournal() {
    if (!JournalVisible()) return;
    const double t = _services.Now();
    // Steps through four pictures stacked 34 apart, five a second: at 0.7 s the offset is 3 * 34 =
    // 102, and at 0.8 s it is 0 again.
    const SpritePtr cut = _ui.Skin.Sub(1, 7, 6, 0, float((int(std::floor(t * 5)) % 4) * 34), 34, 34);
    CanvasImage& highlight = *_journalHighlight->As<CanvasImage>();
    highlight.SetSprite(cut);
    highlight.SetEnabled(cut != nullptr);
    // Polled here because the tracker can also be closed by its own button. If the skin lacks the
    // picture, the previous one stays.
    if (const SpritePtr mark = _ui.Skin.Get(ZqSpriteRef{6, 7, TrackerVisible() ? SwitchOn : SwitchOff}))
        _trackerSwitch->As<CanvasImage>()->SetSprite(mark);
    if (Flow && Flow->Book.Version != _journalVersion) RefreshJournal();
}

}  // namespace zq
