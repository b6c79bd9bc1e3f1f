// The general tab of the guild window: the roster, the running case with its vote, and leaving the guild.

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Guild/ZqGuildBoard.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/Money.h"
#include "Game/Text/ZqLang.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Common/ZqPager.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Guild/ZqGuildPaint.h"
#include "UI/Windows/Guild/ZqGuildWindow.h"

namespace zq {
namespace {

// Each column starts one unit after the last one ends: 8 + 104 = 112, then 113. The final edge,
// 281, is also that of the row boxes, 8 + 273.
constexpr float RosterX[] = {8, 113, 156, 239};
constexpr float RosterW[] = {104, 42, 82, 42};
constexpr int32_t RosterHeads[] = {1026, 902, 420, 1025};
struct LegendEntry {
    float X;
    uint8_t Code;
    int32_t Text;
};
constexpr LegendEntry Legend[] = {{3, 5, 2412}, {88, 4, 1670}, {159, 3, 1669}, {219, 2, 1668}};
constexpr int32_t TextSearchLabel = 1312, TextSearch = 1313, TextNoCase = 1317, TextSeniors = 1318,
                  TextAgreeCount = 1327, TextDisagreeCount = 1328, TextYes = 1315, TextNo = 1316, TextEndCase = 1462,
                  TextLeaveInfo = 1332, TextLeaveQuestion = 1333, TextLeaveYes = 104, TextLeaveNo = 105,
                  TextLeaveConfirm = 1671, TextGold = 9;
constexpr ZqSpriteRef ArrowUp{1, 0, 14}, ArrowDown{1, 0, 13}, AgreeBar{1, 7, 10}, DisagreeBar{1, 7, 11};
constexpr ZqSpriteRef EmblemBackSheet{24, 0, 0}, EmblemMarkSheet{24, 0, 1};

using ZqUiKit::T;

}  // namespace

// Text already as wide as asked comes back unchanged; "7" padded to 2 becomes " 7".
std::string ZqGuildPaint::PadLeft(std::string text, size_t width) {
    // Figures and their separators are ASCII, so bytes count as characters here.
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// Words the running case by its mode; a mode without a branch gives an empty text. `Obj1` and
// `Obj2` are amounts of money in mode 6, and a zero amount gets no line.
std::string ZqGuildPaint::CaseText(const ZqGuildBoard::Case& vote, const std::string& currency) {
    std::string text;
    switch (vote.Mode) {
        case 0: text = ZqStep3Data::Text(1412) + " : " + vote.DestName; break;
        case 2: text = ZqLang::Printf(ZqStep3Data::Text(1321), vote.SuggesterName, vote.DestName); break;
        case 5: text = ZqLang::Printf(ZqStep3Data::Text(1324), vote.SuggesterName); break;
        case 6:
            text = ZqLang::Printf(ZqStep3Data::Text(1325), vote.SuggesterName);
            if (vote.Obj1 != 0) text += "    " + PadLeft(Money(vote.Obj1), 20) + "  " + currency + "\n";
            if (vote.Obj2 != 0) text += "    " + PadLeft(Money(vote.Obj2), 20) + "  " + ZqStep3Data::Text(TextGold);
            break;
        case 7: text = ZqLang::Printf(ZqStep3Data::Text(2416), vote.SuggesterName, vote.DestName); break;
        default: break;
    }
    // In mode 6 with only the first amount set, the text ends in a line break. Left there, it
    // would count as another line in `Lines` and make the case panel 17 units too tall.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Counts line breaks only, so an empty text is one line and lines wrapped by a label are not seen.
int ZqGuildPaint::Lines(std::string_view text) {
    return 1 + static_cast<int>(std::ranges::count(text, '\n'));
}

// The agreeing part of a bar 270 units wide: 2 for and 1 against give 180. Without votes it is 0,
// which also avoids dividing by zero.
float ZqGuildPaint::AgreeWidth(int agree, int disagree) {
    if (agree + disagree <= 0) return 0;
    const float ratio = static_cast<float>(agree) / static_cast<float>(agree + disagree);
    return ZqUi::Round(270.0f * ratio);
}

// Builds the parts of the roster page that stay while the rows are redrawn: the pager, the search
// row and the colour legend. The callbacks ask `B()` for the board when they run, as there may be
// none by then.
void ZqGuildWindow::BuildRoster() {
    Element& content = *_board;
    _pager = ZqNpcWindowKit::PageBoard(_ui, content, 49, 327, [this](int page) {
        if (ZqGuildBoard* board = B()) {
            board->RosterPage = page;
            board->Touch();
        }
    });
    SLabel(T(TextSearchLabel), 13, 355, 80, 16, TextAnchor::MiddleLeft, TitleC);
    InputField& field = ZqUiKit::Edit(_ui, content, 95, 354, 120, 19, 16, false, true);
    field.GetElement().Name = "search_name";
    _edit = field.GetElement();
    // Submitting the field and pressing the button both lead to Search.
    _pageSubscriptions += field.Submitted.Connect([this](const std::string&) { Search(); });
    Btn(content, 2, 220, 354, T(TextSearch), [this] { Search(); }, SearchText, "search_button");
    for (const LegendEntry& entry : Legend) {
        // The legend takes its colours from the same `CodeColor` as the member names, so the two
        // cannot drift apart.
        _ui.Box(content, entry.X, 384, 12, 12, CodeColor(entry.Code));
        SLabel(T(entry.Text), entry.X + 18, 382, 70, 16, TextAnchor::MiddleLeft, Note);
    }
}

void ZqGuildWindow::Search() {
    ZqGuildBoard* board = B();
    InputField* field = Field(_edit);
    if (!board || !field || field->Text().empty()) return;
    int page = 0;
    board->FindPage(field->Text(), page);
}

// Draws headers, rows and page number into the dynamic layer from the board's current state. The
// header callbacks keep `this` and not `board`, which is only an argument of this call.
void ZqGuildWindow::Roster(ZqGuildBoard& board) {
    Element& dyn = *_dyn;
    for (int j = 0; j < 4; ++j) {
        const float x = RosterX[j], w = RosterW[j];
        CanvasImage& cell = DBox(dyn, x, 38, w, 24, CellFill, CellLine);
        Element& head = *cell.Owner();
        head.HitTarget = true;
        head.Name = "head_" + std::to_string(j);
        // The column's position is what `SortBy` receives and what is compared with `SortColumn`
        // below, so the header arrays must keep the board's column order.
        ZqUiMouse::Of(head).Left = [this, j](PointerEvent&) {
            if (ZqGuildBoard* sorted = B()) sorted->SortBy(j);
        };
        Label& label = DLabel(dyn, T(RosterHeads[j]), x, 38, w - 10, 24, TextAnchor::MiddleCenter, Head);
        if (j != board.SortColumn) continue;
        // Places the arrow 3 units after the centred heading. In a column 42 wide the label has
        // 32: a text of 20 puts the arrow at 6 + 20 + 3 = 29. The cap on the text width matters
        // for long headings, where the arrow starts at 35 and its 7 units end exactly at the
        // column's edge.
        const float tw = std::min(w - 10, std::ceil(label.Measure().x));
        Element& arrow =
            _ui.Sprite(dyn, board.SortAscending ? ArrowUp : ArrowDown, x + (w - 10 - tw) / 2 + tw + 3, 46, 7, 7);
        arrow.Name = "sort_arrow";
        Dyn(arrow);
    }
    // The stored page can lie past the end once the roster has shrunk, so the last page is shown
    // instead. Only this local value is corrected, and the pager below gets the same one.
    const int page = std::min(board.RosterPage, board.RosterPages() - 1);
    for (int i = 0; i < ZqGuildBoard::RosterPerPage; ++i) {
        const float y = 63 + 26.0f * static_cast<float>(i);
        DBox(dyn, 8, y, 273, 24, RowOuter);
        DBox(dyn, 10, y + 2, 269, 20, RowInner);
        const size_t at = static_cast<size_t>(page * ZqGuildBoard::RosterPerPage + i);
        // Checked after the row's boxes are drawn, so a short last page still shows its full set
        // of empty rows.
        if (at >= board.Members.size()) continue;
        const ZqGuildBoard::Member& m = board.Members[at];
        // The names count rows on the page, not members: the first row is `roster_name_0` on every
        // page.
        const std::string n = std::to_string(i);
        DLabel(dyn, m.Name, 15, y + 2, 110, 20, TextAnchor::MiddleLeft, CodeColor(m.Code), "roster_name_" + n);
        DLabel(dyn, ZqGuildPaint::PadLeft(std::to_string(m.Level), 2), 128, y + 2, 26, 20, TextAnchor::MiddleLeft, Note,
               "roster_level_" + n);
        DLabel(dyn, ZqUi::Money(m.Pvp), 158, y + 2, 76, 20, TextAnchor::MiddleRight, Note, "roster_cp_" + n);
        DLabel(dyn, std::to_string(m.Rank), 240, y + 2, 34, 20, TextAnchor::MiddleRight, Note, "roster_rank_" + n);
    }
    if (_pager) _pager->Set(page, board.RosterPages());
}

// Stacks the case from top to bottom, with `y` as the top of the next block; a change in one
// height moves everything below it.
void ZqGuildWindow::Topic(ZqGuildBoard& board) {
    Element& dyn = *_dyn;
    if (!board.Vote) {
        Element& panel = *DBox(dyn, 8, 44, 270, 37, PanelFill).Owner();
        _ui.Label(panel, T(TextNoCase), 15, 10, 255, 17, TextAnchor::UpperLeft, Note, 12).Owner()->Name = "case_text";
        return;
    }
    const ZqGuildBoard::Case& vote = *board.Vote;
    const std::string text = ZqGuildPaint::CaseText(vote, Currency ? Currency() : std::string());
    // 17 units per line plus 20 of margin: two lines give 54, one gives 37, the height of the
    // panel shown when there is no case.
    const float h = 17.0f * static_cast<float>(ZqGuildPaint::Lines(text)) + 20;
    Element& panel = *DBox(dyn, 8, 44, 270, h, PanelFill).Owner();
    Label& caseText = _ui.Label(panel, text, 15, 10, 255, h - 20, TextAnchor::UpperLeft, Note, 12);
    caseText.Owner()->Name = "case_text";
    // With two lines of text the next block starts at 44 + 54 + 25 = 123, or at 128 in mode 7.
    float y = 44 + h + (vote.Mode == 7 ? 30 : 25);
    // In mode 5 the case is about an emblem, and `Obj1` and `Obj2` describe its back and its mark,
    // which are laid over each other.
    if (vote.Mode == 5) {
        DBox(dyn, 110, y, 66, 66, PanelFill);
        Element& back = Dyn(_ui.Sprite(dyn, EmblemBackSheet, 111, y + 1, 64, 64));
        back.Name = "case_emblem_back";
        EmblemLayer(_ui, *back.As<CanvasImage>(), 0, vote.Obj1);
        Element& mark = Dyn(_ui.Sprite(dyn, EmblemMarkSheet, 111, y + 1, 64, 64));
        mark.Name = "case_emblem_mark";
        EmblemLayer(_ui, *mark.As<CanvasImage>(), 1, vote.Obj2);
        // The frame's 66 units and a gap of 25.
        y += 91;
    }
    DBox(dyn, 8, y, 270, 23, PanelFill);
    DLabel(dyn, ZqLang::Printf(T(TextSeniors), int{vote.Login}, int{vote.Total}), 8, y + 3, 270, 17,
           TextAnchor::MiddleCenter, Note, "seniors_online");
    // Without votes there is no ratio to draw, so both bars are left out and only the counts below
    // appear.
    if (vote.Appr + vote.Oppo > 0) {
        const float ratio = static_cast<float>(vote.Appr) / static_cast<float>(vote.Appr + vote.Oppo);
        const float wa = ZqGuildPaint::AgreeWidth(vote.Appr, vote.Oppo);
        // A side without votes gets no bar, nor does one whose sprite is missing. With 2 for and 1
        // against, the first bar runs from 8 to 188 and the second from there to 278.
        if (ratio > 0 && _ui.Skin.Get(AgreeBar)) Dyn(_ui.Sprite(dyn, AgreeBar, 8, y + 42, wa, 11)).Name = "agree_bar";
        if (ratio < 1 && _ui.Skin.Get(DisagreeBar))
            Dyn(_ui.Sprite(dyn, DisagreeBar, 8 + wa, y + 42, 270 - wa, 11)).Name = "disagree_bar";
    }
    DLabel(dyn, ZqLang::Printf(T(TextAgreeCount), int{vote.Appr}), 8, y + 58, 140, 17, TextAnchor::MiddleLeft, Agree,
           "agree_text");
    DLabel(dyn, ZqLang::Printf(T(TextDisagreeCount), int{vote.Oppo}), 153, y + 58, 125, 17, TextAnchor::MiddleLeft,
           Disagree, "disagree_text");
    // The board decides which buttons the player gets; neither may apply, and the row then stays
    // empty.
    const auto [mayVote, mayCancel] = board.VoteButtons();
    if (mayVote) {
        Dyn(Btn(
            dyn, 0, 56, y + 93, T(TextYes),
            [this] {
                // `Vote` here is the window's own hook, not the board's case of the same name; it
                // may be unset.
                if (Vote) Vote(true);
            },
            std::nullopt, "vote_yes"));
        Dyn(Btn(
            dyn, 0, 163, y + 93, T(TextNo),
            [this] {
                if (Vote) Vote(false);
            },
            std::nullopt, "vote_no"));
    }
    if (mayCancel) {
        Dyn(Btn(
            dyn, 1, 103, y + 93, T(TextEndCase),
            [this] {
                if (CancelCase) CancelCase();
            },
            std::nullopt, "vote_end"));
    }
}

void ZqGuildWindow::BuildLeave() {
    Element& content = *_board;
    Element& info = *_ui.Box(content, 7, 42, 273, 63, PanelFill).Owner();
    Label& text = _ui.Label(info, T(TextLeaveInfo), 15, 8, 243, 47, TextAnchor::UpperLeft, Note, 12);
    text.Owner()->Name = "leave_info";
    // Wrapping is switched on through a copy of the style, which takes effect only when set back
    // on the label.
    TextStyle style = text.Style();
    style.Wrap = true;
    text.SetStyle(style);
    // Made before the question and the buttons, which lie on top of it: it spans 142 to 205, they
    // start at 147 and 174.
    _ui.Box(content, 7, 142, 273, 63, PanelFill);
    SLabel(T(TextLeaveQuestion), 7, 147, 273, 20, TextAnchor::MiddleCenter, Note, "leave_question");
    // Yes does not leave yet; it only opens the confirmation in AskLeave.
    Btn(content, 0, 56, 174, T(TextLeaveYes), [this] { AskLeave(); }, std::nullopt, "leave_yes");
    Btn(content, 1, 163, 174, T(TextLeaveNo), [this] { BackToMenu(); }, std::nullopt, "leave_no");
}

// The `Leave` hook runs from the message box's callback, so putting up the question alone changes
// nothing.
void ZqGuildWindow::AskLeave() {
    ZqUiKit::Message(Boxes, _ui, _root, T(TextLeaveConfirm), 3, [this] {
        if (Leave) Leave();
    });
}

}  // namespace zq
