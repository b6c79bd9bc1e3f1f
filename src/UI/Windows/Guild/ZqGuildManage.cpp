// The management tab of the guild window: the applicants, ticked and then accepted or rejected together, and the
// proposals of a case (an expulsion, a withdrawal from the bank, a new leader) that the guild then votes on.

#include <algorithm>

#include "Base/Numbers.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/InputField.h"
#include "Engine/Canvas/Label.h"
#include "Game/Guild/ZqGuildBoard.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Common/ZqPager.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Kit/ZqUiSkin.h"
#include "UI/Windows/Guild/ZqGuildPaint.h"
#include "UI/Windows/Guild/ZqGuildWindow.h"

namespace zq {
namespace {

// X and W place a heading inside its parent element, and Text is the id that T turns into its
// wording. The tables below only lay out headings: the values drawn beneath them carry their own
// coordinates, so moving a column means changing both.
struct Column {
    float X, W;
    int32_t Text;
};
constexpr Column ApplicantColumns[] = {{8, 32, 1334}, {41, 103, 1026}, {145, 42, 902}, {188, 93, 420}};
constexpr Column KickColumns[] = {{7, 90, 1026}, {116, 16, 902}, {148, 80, 420}, {244, 20, 1025}};
constexpr Column LeaderColumns[] = {{0, 32, 1334}, {33, 125, 2393}, {159, 42, 902}, {202, 70, 420}};
// Indexed by case type, so the order matters: KickCase (2) reads 1343, WithdrawCase (6) reads 1347
// and LeaderCase (7) reads 2419.
constexpr int32_t CaseTypeTexts[] = {1341, 1342, 1343, 1344, 1345, 1346, 1347, 2419};
constexpr int32_t TextAccept = 1029, TextReject = 1335, TextKickInfo = 1336, TextKickPick = 1337, TextOk = 861,
                  TextCancel = 862, TextWithdrawTitle = 1329, TextGold = 967, TextWithdrawHint = 1520,
                  TextLeaderTitle = 2391, TextPropose = 2392;
// Each number serves twice: as an index into CaseTypeTexts and as the mode that Submit hands to
// the Suggest callback.
constexpr int KickCase = 2, WithdrawCase = 6, LeaderCase = 7;
constexpr ZqSpriteRef Strip23{23, 0, 1};
constexpr Color StripGrey{0.2f, 0.2f, 0.2f, 0.8f};
constexpr Color StripDark = Color::FromBytes(0x03, 0x03, 0x03, 255);
constexpr Color StripInner = Color::FromBytes(0x31, 0x2E, 0x2C, 255);

// Looks through direct children only and returns the first one with that name. A null parent gives
// null, which lets TopicAdmin pass the content of a handle unchecked.
Element* Child(Element* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
        if (parent->Child(i).Name == name) return &parent->Child(i);
    }
    return nullptr;
}

using ZqUiKit::T;

}  // namespace

// A type outside the table gives an empty string instead of reading past its end.
std::string ZqGuildWindow::CaseTypeName(int type) {
    if (type < 0 || type >= static_cast<int>(std::size(CaseTypeTexts))) return {};
    return T(CaseTypeTexts[type]);
}

// The position in this list is the row in the type dropdown. The leader case depends on the
// board's Grade and comes last, so that rows 0 and 1 keep their meaning whether or not it is
// offered.
std::vector<int> ZqGuildWindow::OfferedTypes() const {
    std::vector<int> types{KickCase, WithdrawCase};
    if (const ZqGuildBoard* board = B(); board && board->Grade > 1) types.push_back(LeaderCase);
    return types;
}

// Builds the parts that stay: the page counter and the two buttons. The rows come from Applicants,
// which also sets the counter and enables the buttons.
void ZqGuildWindow::BuildApplicants() {
    Element& content = *_board;
    _pager = ZqNpcWindowKit::PageBoard(_ui, content, 49, 327, [this](int page) {
        ZqGuildBoard* board = B();
        // The page is checked against the board as it is at the moment of the click, since the
        // number of pages can have changed after the counter was drawn.
        if (!board || page < 0 || page >= board->ApplierPages()) return;
        board->ApplierPage = page;
        board->Touch();
    });
    _btnA = Btn(content, 0, 60, 354, T(TextAccept), [this] { DoAccept(true); }, std::nullopt, "accept_confirm");
    _btnB = Btn(content, 0, 162, 354, T(TextReject), [this] { DoAccept(false); }, std::nullopt, "accept_deny");
}

// Draws the headings and one page of rows into _dyn, then brings the counter and the buttons from
// BuildApplicants into line with the board.
void ZqGuildWindow::Applicants(ZqGuildBoard& board) {
    Element& dyn = *_dyn;
    for (size_t j = 0; j < std::size(ApplicantColumns); ++j) {
        const Column& c = ApplicantColumns[j];
        DBox(dyn, c.X, 38, c.W, 24, CellFill, CellLine);
        DLabel(dyn, T(c.Text), c.X, 38, j == 0 ? c.W : c.W - 10, 24, TextAnchor::MiddleCenter, Head);
    }
    // An empty list still counts as one page, otherwise pages - 1 would be negative and the row
    // index below with it.
    const int pages = std::max(1, board.ApplierPages());
    // A page beyond the end, after the list has shrunk, is lowered for this drawing only;
    // board.ApplierPage keeps its value.
    const int page = std::min(board.ApplierPage, pages - 1);
    for (int i = 0; i < ZqGuildBoard::ApplierPerPage; ++i) {
        const float y = 63 + 26.0f * static_cast<float>(i);
        DBox(dyn, 8, y, 273, 24, RowOuter);
        Element& inner = *DBox(dyn, 10, y + 2, 269, 20, RowInner).Owner();
        const size_t at = static_cast<size_t>(page * ZqGuildBoard::ApplierPerPage + i);
        // Rows past the last applicant keep their empty frame but get no name, no check mark and
        // no click handler.
        if (at >= board.Appliers.size()) continue;
        const ZqGuildBoard::Applier& a = board.Appliers[at];
        const std::string n = std::to_string(i);
        inner.HitTarget = true;
        inner.Name = "applicant_" + n;
        // The handler holds the row on the page and not the applicant, and it fetches the board
        // anew, so no reference into Appliers outlives this drawing.
        ZqUiMouse::Of(inner).Left = [this, i](PointerEvent&) {
            if (ZqGuildBoard* ticked = B()) ticked->ToggleMark(i);
        };
        Mark(dyn, a.Marked, 18, y + 6, "applicant_check_" + n);
        DLabel(dyn, a.Name, 46, y + 2, 100, 20, TextAnchor::MiddleLeft, Note, "applicant_name_" + n);
        DLabel(dyn, ZqGuildPaint::PadLeft(std::to_string(a.Level), 2), 159, y + 2, 26, 20, TextAnchor::MiddleLeft, Note,
               "applicant_level_" + n);
        DLabel(dyn, ZqUi::Money(a.Pvp), 190, y + 2, 84, 20, TextAnchor::MiddleRight, Note, "applicant_cp_" + n);
    }
    if (_pager) _pager->Set(page, pages);
    // Both verdicts work on the ticked applicants, so with none ticked neither button is enabled.
    Enable(_btnA.Get(), 0, board.AnyMarked());
    Enable(_btnB.Get(), 0, board.AnyMarked());
}

// Sends one verdict for all ticked applicants by their serials. Nothing goes out while the board
// is Waiting, when nobody is ticked or when no Accept callback is set.
void ZqGuildWindow::DoAccept(bool accept) {
    const ZqGuildBoard* board = B();
    if (!board || board->Waiting) return;
    const std::vector<uint32_t> serials = board->MarkedAppliers();
    if (!serials.empty() && Accept) Accept(accept, serials);
}

// Only the type dropdown is built here; the panel beneath it comes from SetCaseType once a row is
// chosen. All three callbacks call OfferedTypes afresh, so names and rows follow the current
// grade.
void ZqGuildWindow::BuildCases() {
    _combo = ZqUiKit::DropDown(
        _ui, *_board, 7, 41, 272, 24,
        [this] {
            std::vector<std::string> names;
            for (const int type : OfferedTypes())
                names.push_back(CaseTypeName(type));
            return names;
        },
        [this] {
            const std::vector<int> types = OfferedTypes();
            // Turns the chosen type into its row. With the types 2, 6 and 7 on offer, type 7 is
            // row 2; if the leader case is no longer offered the result is -1, meaning no row.
            const auto found = std::ranges::find(types, _caseType);
            return found == types.end() ? -1 : static_cast<int>(found - types.begin());
        },
        [this](int row) {
            const std::vector<int> types = OfferedTypes();
            // The list may be shorter than the one the player saw, hence the check of the row
            // before it is used as an index.
            if (row >= 0 && row < static_cast<int>(types.size())) SetCaseType(types[static_cast<size_t>(row)]);
        },
        Note);
    if (Element* head = _combo->Head.Get()) head->Name = "type_choice";
}

// Swaps the panel of one case for that of another. Choosing the same type again returns at once
// and so keeps what was typed or picked.
void ZqGuildWindow::SetCaseType(int type) {
    if (type == _caseType) return;
    Element& content = *_board;
    // The dropdown, the pager and the subscriptions belong to the old panel and go before its
    // elements do. The subscriptions of the withdrawal fields hold raw pointers to those fields.
    _kickCombo.reset();
    _pager.reset();
    _pageSubscriptions.Clear();
    // The children are gathered first and killed afterwards, so that the walk by index does not
    // depend on what Kill does to the list of children.
    std::vector<Element*> doomed;
    for (size_t i = 0; i < content.ChildCount(); ++i) {
        if (content.Child(i).Name.starts_with("case_")) doomed.push_back(&content.Child(i));
    }
    for (Element* child : doomed)
        ZqNpcWindowKit::Kill(child);
    // Emptied because not every panel fills all four: the expulsion panel sets no _btnB and no
    // fields, and a handle of the old panel must not stay behind in them.
    _edit = _edit2 = {};
    _btnA = _btnB = {};
    _caseType = type;
    _kickPick = NoPick;
    _nomPage = 0;
    _nomPick = -1;
    _nomSerial = NoPick;
    // The name matters twice: TopicAdmin finds the panel by it, and its "case_" prefix is what
    // gets it removed at the next change of type.
    Element& panel = ZqUi::NewRect("case_panel", content, 7, 74, 272, 350);
    if (type == KickCase) BuildKickPanel(panel);
    if (type == WithdrawCase) BuildWithdrawPanel(panel);
    if (type == LeaderCase) BuildLeaderPanel(panel);
    // The picks live in the window and not on the board. Each change to them here puts _seen back
    // to -1 before it calls Refresh, and new handlers should keep to that pair.
    _seen = -1;
    Refresh();
}

// Lays out the fixed parts of the expulsion case. The empty strip at the bottom is filled by
// TopicAdmin with the picked member's data.
void ZqGuildWindow::BuildKickPanel(Element& panel) {
    Element& info = *_ui.Box(panel, 0, 0, 272, 58, PanelFill).Owner();
    Label& text = _ui.Label(info, T(TextKickInfo), 13, 8, 246, 42, TextAnchor::UpperLeft, Note, 12);
    TextStyle style = text.Style();
    style.Wrap = true;
    text.SetStyle(style);
    _ui.Label(panel, T(TextKickPick), 0, 64, 272, 17, TextAnchor::MiddleCenter, Note, 12);
    // Everyone but the player, by name; a pick goes to the first member of that name.
    const auto names = [this] {
        std::vector<std::string> list;
        if (const ZqGuildBoard* board = B()) {
            for (const ZqGuildBoard::Member& m : board->Members) {
                if (m.Serial != board->SelfSerial) list.push_back(m.Name);
            }
        }
        std::ranges::sort(list);
        return list;
    };
    _kickCombo = ZqUiKit::DropDown(
        _ui, panel, 58, 95, 156, 24, names,
        [this, names] {
            // The pick is kept as a serial, so the row is found by way of the member's name in the
            // freshly sorted list. Where two members share a name, the first of their rows is
            // shown as chosen.
            const ZqGuildBoard* board = B();
            const ZqGuildBoard::Member* member = board ? board->Find(_kickPick) : nullptr;
            if (!member) return -1;
            const std::vector<std::string> list = names();
            const auto found = std::ranges::find(list, member->Name);
            return found == list.end() ? -1 : static_cast<int>(found - list.begin());
        },
        [this, names](int row) {
            const std::vector<std::string> list = names();
            const ZqGuildBoard* board = B();
            const ZqGuildBoard::Member* member = board && row >= 0 && row < static_cast<int>(list.size())
                                                     ? board->FindByName(list[size_t(row)])
                                                     : nullptr;
            // A row that no longer leads to a member clears the pick instead of leaving the former
            // one in place.
            _kickPick = member ? member->Serial : NoPick;
            _seen = -1;
            Refresh();
        },
        Note);
    if (Element* head = _kickCombo->Head.Get()) head->Name = "kick_member";
    _ui.Box(panel, 0, 130, 272, 24, StripDark);
    _ui.Box(panel, 2, 132, 268, 20, StripInner);
    for (const Column& c : KickColumns)
        _ui.Label(panel, T(c.Text), c.X, 132, c.W, 20, TextAnchor::MiddleCenter, Head, 12);
    _ui.Box(panel, 0, 155, 272, 24, StripDark);
    _ui.Box(panel, 2, 157, 268, 20, RowInner);
    _btnA = Btn(panel, 0, 102, 230, T(TextOk), [this] { SubmitKick(); }, std::nullopt, "case_ok");
}

// The upper half has room for the two balances that TopicAdmin draws, the lower half holds the two
// amounts to ask for. Without a Currency callback the first money has no caption.
void ZqGuildWindow::BuildWithdrawPanel(Element& panel) {
    const std::string currency = Currency ? Currency() : std::string();
    _ui.Box(panel, 1, 7, 270, 68, PanelFill);
    _ui.Label(panel, T(TextWithdrawTitle), 0, 10, 272, 17, TextAnchor::MiddleCenter, TitleC, 12);
    _ui.Label(panel, currency, 215, 31, 50, 17, TextAnchor::MiddleLeft, TitleC, 12);
    _ui.Label(panel, T(TextGold), 215, 50, 50, 17, TextAnchor::MiddleLeft, TitleC, 12);
    _ui.Label(panel, T(TextWithdrawHint), 0, 90, 272, 17, TextAnchor::MiddleCenter, Note, 12);
    // Builds one amount field and returns its handle. The race flag decides which balance limits
    // it: Rizazi when true, Gold when false.
    const auto amount = [&](std::string_view name, float y, size_t max, bool race) {
        InputField& field = ZqUiKit::Edit(_ui, panel, 30, y, 175, 15, max, false, true);
        field.Filter = InputFilter::Integer;
        field.GetElement().Name = std::string(name);
        InputField* self = &field;
        // This handler outlives the call, so it captures its values by copy and none of the
        // references that the enclosing lambda uses.
        _pageSubscriptions += field.Changed.Connect([this, self, race](const std::string&) {
            const ZqGuildBoard* board = B();
            const double bank = board ? (race ? board->Rizazi : board->Gold) : 0;
            Clamp(self, race ? ZqGuildBoard::WithdrawRizaziMax(bank) : ZqGuildBoard::WithdrawGoldMax(bank));
        });
        return ElementHandle(field.GetElement());
    };
    _edit = amount("case_rizazi", 117, 10, true);
    _edit2 = amount("case_gold", 135, 7, false);
    _ui.Label(panel, currency, 215, 117, 50, 15, TextAnchor::MiddleLeft, TitleC, 12);
    _ui.Label(panel, T(TextGold), 215, 135, 50, 15, TextAnchor::MiddleLeft, TitleC, 12);
    _btnA = Btn(panel, 0, 49, 169, T(TextOk), [this] { SubmitWithdraw(); }, std::nullopt, "case_ok");
    _btnB = Btn(
        panel, 0, 156, 169, T(TextCancel),
        [this] {
            // Cancel empties both fields but leaves the panel open; an emptied field counts as 0
            // in SubmitWithdraw.
            if (InputField* field = Field(_edit)) field->SetText("");
            if (InputField* field = Field(_edit2)) field->SetText("");
        },
        std::nullopt, "case_cancel");
}

void ZqGuildWindow::BuildLeaderPanel(Element& panel) {
    Element& strip = _ui.Sprite(panel, Strip23, 0, 0, 272, 21);
    CanvasImage& image = *strip.As<CanvasImage>();
    // Without the sprite the strip is drawn as a plain grey bar, so that the title still has
    // something behind it.
    if (!image.GetSprite()) image.SetTint(StripGrey);
    image.SetEnabled(true);
    _ui.Label(panel, T(TextLeaderTitle), 0, 0, 272, 21, TextAnchor::MiddleCenter, TitleC, 12);
    for (const Column& c : LeaderColumns) {
        _ui.Box(panel, c.X, 26, c.W, 24, CellFill, CellLine);
        _ui.Label(panel, T(c.Text), c.X, 26, c.W, 24, TextAnchor::MiddleCenter, Head, 12);
    }
    _pager = ZqNpcWindowKit::PageBoard(_ui, panel, 42, 239, [this](int page) {
        // Turning the page drops the pick, both the row and the serial, so a nominee picked on one
        // page is not carried over to another.
        _nomPage = page;
        _nomPick = -1;
        _nomSerial = NoPick;
        _seen = -1;
        Refresh();
    });
    _btnA = Btn(panel, 0, 49, 270, T(TextPropose), [this] { SubmitLeader(); }, std::nullopt, "case_ok");
    _btnB = Btn(
        panel, 0, 156, 270, T(TextCancel),
        [this] {
            _nomPick = -1;
            _nomSerial = NoPick;
            _seen = -1;
            Refresh();
        },
        std::nullopt, "case_cancel");
}

// Draws the part of the open case panel that depends on the board. It does nothing until
// SetCaseType has made a panel.
void ZqGuildWindow::TopicAdmin(ZqGuildBoard& board) {
    Element* found = Child(_board.Get(), "case_panel");
    if (!found) return;
    Element& panel = *found;
    if (_caseType == WithdrawCase) {
        DLabel(panel, ZqUi::Money(Saturate<int64_t>(board.Rizazi)), 0, 31, 207, 17, TextAnchor::MiddleRight, Note,
               "funds_rizazi");
        DLabel(panel, ZqUi::Money(Saturate<int64_t>(board.Gold)), 0, 50, 207, 17, TextAnchor::MiddleRight, Note,
               "funds_gold");
    } else if (_caseType == KickCase) {
        // The serial is looked up again at each drawing. A member who has left the guild is not
        // found, which clears the pick and disables the button.
        const ZqGuildBoard::Member* member = board.Find(_kickPick);
        if (member) {
            DLabel(panel, member->Name, 7, 157, 105, 20, TextAnchor::MiddleLeft, Note, "kick_name");
            DLabel(panel, ZqGuildPaint::PadLeft(std::to_string(member->Level), 2), 116, 157, 26, 20,
                   TextAnchor::MiddleLeft, Note, "kick_level");
            DLabel(panel, ZqUi::Money(member->Pvp), 140, 157, 96, 20, TextAnchor::MiddleRight, Note, "kick_cp");
            DLabel(panel, ZqGuildPaint::PadLeft(std::to_string(member->Rank), 3), 244, 157, 26, 20,
                   TextAnchor::MiddleLeft, Note, "kick_rank");
        } else {
            _kickPick = NoPick;
        }
        Enable(_btnA.Get(), 0, member != nullptr);
    } else if (_caseType == LeaderCase) {
        const int pages = std::max(1, ZqGuildBoard::Pages(board.Members.size(), ZqGuildBoard::NomineePerPage));
        // The roster can shrink while a later page is open; the last page that still exists is
        // shown then.
        _nomPage = std::min(_nomPage, pages - 1);
        // The pick follows its member, not its row: a roster change must not propose somebody else.
        _nomPick = -1;
        if (_nomSerial != NoPick) {
            const auto at = std::ranges::find(board.Members, _nomSerial, &ZqGuildBoard::Member::Serial);
            if (at == board.Members.end()) {
                _nomSerial = NoPick;
            } else if (const auto index = static_cast<int>(at - board.Members.begin());
                       index / ZqGuildBoard::NomineePerPage == _nomPage) {
                // Divided by the rows per page, a member's index gives the page, and the remainder
                // gives the row. A picked member who has moved to another page keeps the serial
                // but has no row here, and NomineeSerial then reports no pick.
                _nomPick = index % ZqGuildBoard::NomineePerPage;
            }
        }
        for (int d = 0; d < ZqGuildBoard::NomineePerPage; ++d) {
            const float y = 51 + 26.0f * static_cast<float>(d);
            DBox(panel, 0, y, 272, 24, RowOuter);
            Element& inner = *DBox(panel, 2, y + 2, 268, 20, d == _nomPick ? RowPicked : RowInner).Owner();
            const size_t at = static_cast<size_t>(_nomPage * ZqGuildBoard::NomineePerPage + d);
            if (at >= board.Members.size()) continue;
            const ZqGuildBoard::Member& m = board.Members[at];
            const std::string n = std::to_string(d);
            inner.HitTarget = true;
            inner.Name = "nominee_" + n;
            // Row and serial are set together, and the serial is the one drawn in this row, not
            // whatever stands at that index when the click comes.
            ZqUiMouse::Of(inner).Left = [this, d, serial = m.Serial](PointerEvent&) {
                _nomPick = d;
                _nomSerial = serial;
                _seen = -1;
                Refresh();
            };
            Mark(panel, d == _nomPick, 10, y + 6, "nominee_mark_" + n);
            DLabel(panel, m.Name, 38, y + 2, 118, 20, TextAnchor::MiddleLeft, CodeColor(m.Code), "nominee_name_" + n);
            DLabel(panel, ZqGuildPaint::PadLeft(std::to_string(m.Level), 2), 168, y + 2, 30, 20, TextAnchor::MiddleLeft,
                   Note);
            DLabel(panel, ZqUi::Money(m.Pvp), 202, y + 2, 64, 20, TextAnchor::MiddleRight, Note);
        }
        if (_pager) _pager->Set(_nomPage, pages);
        // Must follow the search above, because NomineeSerial relies on the _nomPick worked out
        // there.
        Enable(_btnA.Get(), 0, NomineeSerial() != NoPick);
    }
}

// Only ever lowers a value: with a limit of 500 the text "700" becomes "500" and "300" stays. Text
// that is no whole number, an empty one included, is left alone, and a negative limit is written
// as 0.
void ZqGuildWindow::Clamp(InputField* field, int64_t max) {
    if (!field) return;
    const std::optional<int64_t> value = ParseInt64(field->Text());
    if (value && *value > max) field->SetText(std::to_string(std::max<int64_t>(0, max)));
}

// Gives a serial only if its row is on the open page and the member is still on the board. The
// button's state and SubmitLeader both go by it, so they cannot disagree about what counts as a
// pick.
uint32_t ZqGuildWindow::NomineeSerial() const {
    const ZqGuildBoard* board = B();
    if (!board || _nomPick < 0 || _nomSerial == NoPick || !board->Find(_nomSerial)) return NoPick;
    return _nomSerial;
}

void ZqGuildWindow::SubmitKick() {
    if (_kickPick != NoPick) Submit(KickCase, _kickPick, 0, 0);
}

void ZqGuildWindow::SubmitWithdraw() {
    // An empty field asks for nothing of that money; a text that is no amount is refused rather than sent as 0.
    const auto amount = [](const ElementHandle& rect) -> std::optional<uint32_t> {
        const InputField* field = Field(rect);
        // A missing field counts as an empty one.
        if (!field || Trim(field->Text()).empty()) return 0;
        return ParseInt<uint32_t>(field->Text());
    };
    const std::optional<uint32_t> rizazi = amount(_edit), gold = amount(_edit2);
    if (!rizazi || !gold) return;
    // With the first field empty and "250" in the second, this sends the amounts 0 and 250. The
    // target is 0 because this case concerns no member.
    Submit(WithdrawCase, 0, *rizazi, *gold);
}

void ZqGuildWindow::SubmitLeader() {
    if (const uint32_t serial = NomineeSerial(); serial != NoPick) Submit(LeaderCase, serial, 0, 0);
}

// The common way out for all three cases. The window goes back to its menu before Suggest is
// called, and the arguments are plain values, so clearing the page cannot change what is proposed.
void ZqGuildWindow::Submit(int32_t mode, uint32_t target, uint32_t value1, uint32_t value2) {
    const ZqGuildBoard* board = B();
    if (!board || board->Waiting) return;
    _page = Menu;
    ClearPage();
    _seen = -1;
    Refresh();
    if (Suggest) Suggest(mode, target, value1, value2);
}

}  // namespace zq
