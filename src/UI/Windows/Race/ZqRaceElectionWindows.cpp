/*
 * Builds each election window when it is first needed and fills it from the race manager's data in
 * _m. The Build methods make the fixed parts, such as backgrounds, headers and buttons, while the
 * Refresh methods write the changing texts and do nothing until their window exists. Opening
 * therefore builds first and refreshes afterwards. The player's choices leave through the
 * Register, Vote and Withdraw callbacks, each tested before it is called. The registration, vote
 * and count lists clear their row texts and make them again at each refresh, whereas the result
 * rewrites fixed labels.
 */
#include <algorithm>
#include <cmath>

#include "Base/Numbers.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Font.h"
#include "Engine/Canvas/Label.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/Race/ZqRaceManagerWindows.h"
#include "UI/Windows/Race/ZqRaceWindowColors.h"

// The race leader election's four windows: registration, vote, running count and result.

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;
using namespace RaceWindowColors;

using ZqUiKit::T;

// A star keeps the guild column from being empty for someone without a guild.
std::string GuildOrStar(const std::string& guild) {
    return guild.empty() ? std::string("*") : guild;
}

/// A background that catches the pointer and drags its window; tinted with the kit's fill when the skin lacks it.
Element& DragBack(ZqUi& ui, Element& window, const ZqSpriteRef& sprite, float w, float h) {
    Element& back = ui.Sprite(window, sprite, 0, 0, w, h);
    back.Name = "background";
    CanvasImage& image = *back.As<CanvasImage>();
    if (!image.GetSprite()) image.SetTint(Kit::Fill);
    image.SetEnabled(true);
    back.HitTarget = true;
    ZqUiDrag& drag = back.Attach<ZqUiDrag>(window);
    // The handler keeps a pointer to the window, which must live as long as its background.
    // Focusing the drag moves the window behind its siblings in order, as the last of them.
    Element* dragged = &window;
    drag.Focused = [dragged] { dragged->SetAsLastSibling(); };
    return back;
}

}  // namespace

// Registration.

void ZqRaceManagerWindows::BuildReg() {
    // Stays null if the kit makes no title label, hence the test before it is tinted.
    Label* title = nullptr;
    Element& w = Kit::Window(_ui, _root,
                             {.Name = "CGUIPatriarchRegWindow",
                              .Back = RegBack,
                              .TitleText = TextRegTitle,
                              .Close = [this] { CloseReg(); },
                              .X = (_ui.SW() - 440) / 2,
                              .Y = (_ui.SH() - 340) / 2,
                              .W = 440,
                              .H = 340,
                              .BarY = 6},
                             &title);
    _reg = w;
    if (title) title->SetTint(Plain);
    if (Element* bar = w.Find("title_bar")) {
        // Still the drag handle, only invisible.
        CanvasImage& image = *bar->As<CanvasImage>();
        image.SetSprite(nullptr);
        image.SetTint({0, 0, 0, 0});
    }
    // The order must match RegCols and the texts array in RefreshReg, because all three are joined
    // by column index.
    const std::array<int, 6> heads = {TextNumber, TextTitle, TextName, TextPvp, TextElectGuild, TextWins};
    for (size_t c = 0; c < heads.size(); ++c) {
        const auto [x, width] = RegCols[c];
        // Taking 10 off the left and adding 20 to the width leaves the column's centre where it
        // was and gives long headers 10 more units on either side. RefreshReg places its cells the
        // same way.
        _ui.Label(w, T(heads[c]), x - 10, 45, width + 20, 12, TextAnchor::MiddleCenter, Head, 12);
    }
    if (_ui.Skin.Get(RegRowBack)) {
        for (int k = 0; k < RegRowsPerPage; ++k)
            _ui.Sprite(w, RegRowBack, 10, 64 + 24.0f * k, 420, 21);
    }
    // This layer for the row texts covers the whole window, so it must not take the pointer, or it
    // would block the controls below it.
    _regRows = &ZqUi::NewRect("rows", w, 0, 0, 440, 340);
    _regRows->HitTarget = false;
    // The page is stored as the pager gives it; RefreshReg brings it into range and reports the
    // result back to the pager.
    _regPager = Kit::PageBoard(_ui, w, 125, 266, [this](int page) {
        _regPage = page;
        RefreshReg();
    });
    _regPager->Prev->Name = "page_prev";
    _regPager->Next->Name = "page_next";
    _regRegister = &Kit::Button(
        _ui, w, 125, 300, T(TextRegister),
        [this] {
            // A candidate already standing cannot stand twice: the disabled button sends nothing.
            if (RegisterEnabled && Register) Register();
        },
        67, 21);
    _regRegister->Name = "register_button";
    Kit::Button(_ui, w, 245, 300, T(TextRegClose), [this] { CloseReg(); }, 67, 21).Name = "close_text_button";
}

void ZqRaceManagerWindows::OpenReg() {
    // The window must exist before RefreshReg, which returns at once without one. Each opening
    // starts again at the first page.
    Present(_reg, &ZqRaceManagerWindows::BuildReg);
    _regPage = 0;
    RefreshReg();
}

void ZqRaceManagerWindows::CloseReg() {
    Kit::Hide(_reg.Get());
}

bool ZqRaceManagerWindows::RegOpen() const {
    return Kit::IsOpen(_reg.Get());
}

void ZqRaceManagerWindows::RefreshReg() {
    if (!_reg) return;
    Clear(_regDyn);
    const int n = static_cast<int>(_m.Candidates.size());
    // Rounds up, so one candidate more than a full page gives two pages. An empty list still has
    // one page, which keeps the upper bound of the clamp below at 0 instead of -1.
    const int pages = std::max(1, (n + RegRowsPerPage - 1) / RegRowsPerPage);
    // The list may have become shorter since the page was chosen; the last page left is then
    // shown.
    _regPage = std::clamp(_regPage, 0, pages - 1);
    _regPager->Set(_regPage, pages);
    const std::optional<Player> me = ReadMe();
    const std::string own = me ? me->Name : std::string();
    const int race = me ? me->Race : 0;
    // The player is matched with the candidates by name alone. The whole list is searched, not
    // just the page on show.
    const bool candidate = std::ranges::any_of(_m.Candidates, [&](const auto& c) { return c.Name == own; });
    RegRowsShown = 0;
    for (int d = 0; d < RegRowsPerPage; ++d) {
        // Turns a row of the page into an index in the whole list. The first row of the second
        // page has the index RegRowsPerPage and shows the number one higher.
        const int index = RegRowsPerPage * _regPage + d;
        if (index >= n) break;
        const ZqRaceManager::Candidate& c = _m.Candidates[index];
        // Fractions are dropped, not rounded: 1234.9 shows as 1234.
        const double points = std::floor(c.Pvp);
        const std::array<std::string, 6> texts = {std::to_string(index + 1),
                                                  ZqRaceManager::ClassName(c.Grade, race).value_or(std::string()),
                                                  c.Name,
                                                  std::to_string(Saturate<int64_t>(points)),
                                                  GuildOrStar(c.Guild),
                                                  std::to_string(c.Wins)};
        for (size_t col = 0; col < texts.size(); ++col) {
            const auto [x, width] = RegCols[col];
            Text(_regDyn, *_regRows, texts[col], x - 10, 68 + 24.0f * d, width + 20, 13, Row);
        }
        ++RegRowsShown;
    }
    // Read again by the button's own handler, so this flag and the button's look must change
    // together.
    RegisterEnabled = !candidate;
    Kit::Enable(_ui, _regRegister, RegisterEnabled, ButtonOn, ButtonOff);
}

// Vote.

void ZqRaceManagerWindows::BuildVote() {
    Label* title = nullptr;
    Element& w = Kit::Window(_ui, _root,
                             {.Name = "CGUIPatriarchVoteWindow",
                              .Back = VoteBack,
                              .TitleText = TextVoteTitle,
                              .X = (_ui.SW() - 320) / 2,
                              .Y = (_ui.SH() - 310) / 2,
                              .W = 320,
                              .H = 310,
                              .BarY = 6},
                             &title);
    _vote = w;
    if (title) title->SetTint(Plain);
    // Without the wide bar in the skin, the bar and title stay as the kit placed them. With it,
    // both take the same rectangle, 310 wide with a margin of 5 on each side.
    if (Element* bar = w.Find("title_bar"); bar && _ui.Skin.Get(WideBar)) {
        bar->As<CanvasImage>()->SetSprite(_ui.Skin.Get(WideBar));
        ZqUi::Place(*bar, 5, 6);
        bar->SetSize({310, 22});
        if (title) {
            ZqUi::Place(*title->Owner(), 5, 6);
            title->Owner()->SetSize({310, 22});
        }
    }
    const std::array<int, 4> heads = {TextNumber, TextName, TextElectGuild, TextWins};
    std::array<float, 4> widths{};
    for (size_t c = 0; c < heads.size(); ++c)
        widths[c] = Kit::TextWidth(_ui, w, T(heads[c]));
    // The first header starts at 10, the last ends at 310, and the two between share the free room.
    const float free = 300 - (widths[0] + widths[3]);
    // The middle headers are centred at one and three quarters of the free room. Widths of 20, 40,
    // 40 and 30 leave 250 free, so the lefts are 10, 72.5, 197.5 and 280.
    const std::array<float, 4> lefts = {10, 10 + widths[0] + free / 4 - widths[1] / 2,
                                        10 + widths[0] + 3 * free / 4 - widths[2] / 2, 310 - widths[3]};
    for (size_t c = 0; c < heads.size(); ++c) {
        // The centre is kept for RefreshVote, which lays a cell 100 wide around it: a centre of
        // 92.5 gives a cell from 42.5 to 142.5. The columns thus follow the width of the
        // translated headers.
        _voteCols[c] = lefts[c] + widths[c] / 2;
        _ui.Label(w, T(heads[c]), ZqUi::Round(lefts[c]), 45, widths[c] + 4, 12, TextAnchor::UpperLeft, Head, 12);
    }
    for (int j = 0; j < VoteRows; ++j) {
        Element& row = _ui.Sprite(w, VoteRowBack, 10, 64 + 24.0f * j, 300, 21);
        row.Name = "row" + std::to_string(j);
        CanvasImage& image = *row.As<CanvasImage>();
        // Without its sprite the row is tinted almost invisible, yet its image stays enabled and
        // the row can still be clicked.
        if (!image.GetSprite()) image.SetTint({0, 0, 0, 0.01f});
        image.SetEnabled(true);
        row.HitTarget = true;
        // Every row is clickable, filled or not, and PickVote ignores those without a paper. The
        // row number is captured by value because the loop variable does not outlive the loop.
        ZqUiMouse::Of(row).Left = [this, j](PointerEvent&) { PickVote(j); };
    }
    _voteRows = &ZqUi::NewRect("rows", w, 0, 0, 320, 310);
    // The text layer lies over the rows and must let clicks through to them.
    _voteRows->HitTarget = false;
    Kit::Button(_ui, w, 68, 266, T(TextVote), [this] { PressVote(); }, 67, 21).Name = "vote_button";
    Kit::Button(
        _ui, w, 188, 266, T(TextWithdraw),
        [this] {
            // Withdrawing needs no picked row, and the window closes even if no callback is set.
            if (Withdraw) Withdraw();
            CloseVote();
        },
        67, 21)
        .Name = "withdraw_button";
}

void ZqRaceManagerWindows::OpenVote() {
    Present(_vote, &ZqRaceManagerWindows::BuildVote);
    // The pick is cleared before the refresh, so no row from an earlier opening is drawn as
    // chosen.
    _votePick = -1;
    RefreshVote();
}

void ZqRaceManagerWindows::CloseVote() {
    Kit::Hide(_vote.Get());
}

bool ZqRaceManagerWindows::VoteOpen() const {
    return Kit::IsOpen(_vote.Get());
}

void ZqRaceManagerWindows::RefreshVote() {
    if (!_vote) return;
    Clear(_voteDyn);
    const std::optional<Player> me = ReadMe();
    // A missing player, or one below VoteLevel, sees no rows, and PickVote then refuses every
    // click. Otherwise the papers are shown from the first up to VoteRows, without paging.
    VoteRowsShown = !me || me->Level < VoteLevel ? 0 : std::min(VoteRows, static_cast<int>(_m.Papers.size()));
    for (int i = 0; i < VoteRowsShown; ++i) {
        const ZqRaceManager::Paper& paper = _m.Papers[i];
        const Color color = i == _votePick ? Pick : Row;
        const std::array<std::string, 4> texts = {std::to_string(paper.Rank), paper.Name, GuildOrStar(paper.Guild),
                                                  std::to_string(paper.Wins)};
        for (size_t c = 0; c < texts.size(); ++c)
            Text(_voteDyn, *_voteRows, texts[c], _voteCols[c] - 50, 68 + 24.0f * i, 100, 13, color);
    }
}

void ZqRaceManagerWindows::PickVote(int row) {
    if (row < 0 || row >= VoteRowsShown) return;
    _votePick = row;
    // The colour is set when a row's texts are made, so the rows are drawn again to move the
    // highlight.
    RefreshVote();
}

void ZqRaceManagerWindows::PressVote() {
    // With nothing picked, the window stays open and nothing is sent. The upper bound is tested
    // again because the list can have shrunk since the click.
    if (_votePick < 0 || _votePick >= static_cast<int>(_m.Papers.size())) return;
    // A copy, so that the paper stays valid even if the callback changes the list.
    const ZqRaceManager::Paper paper = _m.Papers[_votePick];
    if (Vote) Vote(paper);
    CloseVote();
}

// The running count.

void ZqRaceManagerWindows::BuildCast() {
    const float sw = _ui.SW(), sh = _ui.SH();
    // A screen 768 high gives 768 - 270 - 47 = 451. The upper bound keeps the window's 195 units
    // on screen: at 200 high the formula gives 25 and the clamp 5. The inner max holds that bound
    // at 0 on screens lower than 195, since clamp needs its bounds in order.
    const float y = std::clamp(sh - 270 - (sh / 2 - 290) / 2, 0.0f, std::max(0.0f, sh - 195));
    Element& w = ZqUi::NewRect("CGUIPatriarchBroadcastWindow", _root, ZqUi::Round(sw - 166), ZqUi::Round(y), 166, 195);
    _cast = w;
    DragBack(_ui, w, CastBack, 166, 195);
    _ui.Label(w, T(TextNumber), 12, 14, 60, 12, TextAnchor::UpperLeft, Head, 12);
    const std::string name = T(TextName);
    const float nameW = Kit::TextWidth(_ui, w, name);
    // Centred on 83, half the window's width: a name header 30 wide starts at 68.
    _ui.Label(w, name, ZqUi::Round(83 - nameW / 2), 14, nameW + 4, 12, TextAnchor::UpperLeft, Head, 12);
    _ui.Label(w, T(TextRate), 120, 14, 44, 12, TextAnchor::UpperLeft, Head, 12);
    if (_ui.Skin.Get(CastRowBack)) {
        for (int k = 0; k < CastRows; ++k)
            _ui.Sprite(w, CastRowBack, 10, 29 + 17.0f * k, 144, 16);
    }
    _castRows = &ZqUi::NewRect("rows", w, 0, 0, 166, 195);
    _castRows->HitTarget = false;
    _castVotes = &_ui.Label(w, "", 12, 168, 150, 12, TextAnchor::UpperLeft, Row, 12);
    _castNon = &_ui.Label(w, "", 12, 181, 150, 12, TextAnchor::UpperLeft, Row, 12);
    // Built hidden; ShowCast activates it.
    w.SetActive(false);
}

void ZqRaceManagerWindows::ShowCast() {
    // Builds only once; hiding leaves the window in place, so a later call just shows it again
    // with fresh rows.
    if (!_cast) BuildCast();
    _cast->SetActive(true);
    RefreshCast();
}

void ZqRaceManagerWindows::HideCast() {
    if (_cast) _cast->SetActive(false);
}

bool ZqRaceManagerWindows::CastOpen() const {
    return Kit::IsOpen(_cast.Get());
}

void ZqRaceManagerWindows::RefreshCast() {
    if (!_cast) return;
    Clear(_castDyn);
    CastRowsShown = std::min(CastRows, static_cast<int>(_m.Scores.size()));
    for (int k = 0; k < CastRowsShown; ++k) {
        const ZqRaceManager::Score& score = _m.Scores[k];
        // Two units below the top of the row's background, which starts at 29 and has the same
        // step of 17.
        const float y = 31 + 17.0f * k;
        Text(_castDyn, *_castRows, std::to_string(score.Rank), 10, y, 30, 12, Plain);
        Text(_castDyn, *_castRows, score.Name, 40, y, 86, 12, Plain);
        Text(_castDyn, *_castRows, std::to_string(score.Rate) + "%", 120, y, 34, 12, Plain);
    }
    // Both rates share this one label, so the second label is left empty.
    _castVotes->SetText(T(TextVoteRate) + " " + std::to_string(_m.VoteRate) + "/  " + T(TextNonVoteRate) + " " +
                        std::to_string(_m.NonVoteRate));
    _castNon->SetText("");
}

// The result.

void ZqRaceManagerWindows::BuildResult() {
    Element& w = ZqUi::NewRect("CGUIPatriarchResultWindow", _root, ZqUi::Round((_ui.SW() - 238) / 2),
                               ZqUi::Round((_ui.SH() - 214) / 2), 238, 214);
    _result = w;
    DragBack(_ui, w, ResultBack, 238, 214);
    float e = 12;
    // The title is 12 high unless the font's line needs 13 or more. A height of 12 puts it at 6,
    // one of 14 at 5, so its middle stays at 12.
    if (const FontPtr font = _ui.Font(); font && font->LineHeight(12) >= 13) e = font->LineHeight(12);
    _ui.Label(w, T(TextResultTitle), 0, ZqUi::Round((214 - e) / 2 - 95), 238, e, TextAnchor::MiddleCenter, Plain, 12);
    for (const auto& [y, text] : {std::pair{42.0f, TextLeader}, {72.0f, TextDeputies}}) {
        _ui.Sprite(w, ResultCaption, 26, y, 58, 21);
        _ui.Label(w, T(text), 26, y + 2, 58, 21, TextAnchor::MiddleCenter, Name, 12);
    }
    for (int i = 0; i < Winners; ++i) {
        // The first slot lines up with the leader's caption at 42. The others start at 49 + 23 =
        // 72, level with the deputies' caption, and go on at 95 and in steps of 23.
        const float y = i == 0 ? 42 : 49 + 23.0f * i;
        _ui.Sprite(w, ResultSlot, 90, y, 121, 21);
        _resultNames[i] = &_ui.Label(w, "", 90, y + 2, 121, 21, TextAnchor::MiddleCenter, Name, 12);
        _resultNames[i]->Owner()->Name = "winner" + std::to_string(i);
    }
    Kit::Button(_ui, w, 87, 170, T(TextOk), [this] { CloseResult(); }, 67, 21).Name = "ok_button";
    w.SetActive(false);
}

void ZqRaceManagerWindows::OpenResult() {
    Present(_result, &ZqRaceManagerWindows::BuildResult);
    RefreshResult();
}

void ZqRaceManagerWindows::CloseResult() {
    Kit::Hide(_result.Get());
}

bool ZqRaceManagerWindows::ResultOpen() const {
    return Kit::IsOpen(_result.Get());
}

void ZqRaceManagerWindows::RefreshResult() {
    if (!_result) return;
    // The labels last as long as the window, so only their text is replaced.
    for (int i = 0; i < Winners; ++i)
        _resultNames[i]->SetText(_m.Winners[i]);
}

std::optional<std::string> ZqRaceManagerWindows::ResultName(int i) const {
    // Gives nothing for an index out of range or before the window was first built. Otherwise it
    // returns the text on the label, which is as old as the last refresh and may differ from _m.
    if (i < 0 || i >= Winners || !_resultNames[i]) return std::nullopt;
    return _resultNames[i]->Text();
}

}  // namespace zq
