/*
 * Builds the race manager's reward and ranking windows and keeps them in step with the model. An
 * Open call goes through Present, which builds the window if its handle is empty, and then runs
 * that window's refresh, which copies model state into the widgets. The model's Changed signal
 * reaches the same refreshes through Refresh. Race tabs and pager only ask through RequestRank,
 * and OK asks through SendReward; the screen follows when the model changes or OnRewardResult
 * arrives.
 */
#include "UI/Windows/Race/ZqRaceManagerWindows.h"

#include <algorithm>
#include <cmath>

#include "Base/Numbers.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/Label.h"
#include "Game/Text/Money.h"
#include "UI/Common/ZqMoneySlider.h"
#include "UI/Common/ZqNpcWindowKit.h"
#include "UI/Kit/ZqUi.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiMouse.h"
#include "UI/Windows/Race/ZqRaceWindowColors.h"

namespace zq {
namespace {

namespace Kit = ZqNpcWindowKit;
using namespace RaceWindowColors;

using ZqUiKit::T;

}  // namespace

ZqRaceManagerWindows::ZqRaceManagerWindows(ZqUi& ui, Element& root, ZqRaceManager& model)
    : _ui(ui), _root(root), _m(model) {
    _changed = model.Changed.Connect([this] { Refresh(); });
}

ZqRaceManagerWindows::~ZqRaceManagerWindows() {
    Destroy();
}

// The subscription goes first, so no change of the model can start a refresh while the windows are
// being taken down. Emptying each handle makes a later Present build that window again.
void ZqRaceManagerWindows::Destroy() {
    _changed = {};
    for (ElementHandle* window : {&_reward, &_rank, &_reg, &_vote, &_cast, &_result}) {
        Kit::Kill(window->Get());
        *window = {};
    }
    _rankPager.reset();
    _regPager.reset();
    _rankDyn.clear();
    _regDyn.clear();
    _voteDyn.clear();
    _castDyn.clear();
    _rankCells.clear();
}

// The build method must store its window in the handle passed here, because the handle is read
// again right after the build to show it. A window that already exists is only shown, with its
// widgets as they were, so the Open methods refresh it afterwards.
void ZqRaceManagerWindows::Present(ElementHandle& window, void (ZqRaceManagerWindows::*build)()) {
    if (!window) (this->*build)();
    Kit::Show(window.Get());
}

std::optional<ZqRaceManagerWindows::Player> ZqRaceManagerWindows::ReadMe() const {
    if (!Me) return std::nullopt;
    return Me();
}

Label& ZqRaceManagerWindows::Text(std::vector<ElementHandle>& made, Element& parent, std::string_view text, float x,
                                  float y, float w, float h, Color color) {
    // Names and guilds of other players go in as they stand, never as rich text.
    Label& label = _ui.Label(parent, text, x, y, w, h, TextAnchor::MiddleCenter, color, 12);
    made.emplace_back(*label.Owner());
    return label;
}

void ZqRaceManagerWindows::Clear(std::vector<ElementHandle>& made) {
    for (const ElementHandle& handle : made)
        Kit::Kill(handle.Get());
    made.clear();
}

void ZqRaceManagerWindows::Refresh() {
    if (RewardOpen()) RefreshReward(false);
    if (RankOpen()) RefreshRank();
    if (RegOpen()) RefreshReg();
    if (VoteOpen()) RefreshVote();
    // The running count is refreshed whenever its window exists, even hidden, whereas the other
    // windows wait until they are open.
    if (_cast) RefreshCast();
    if (ResultOpen()) RefreshResult();
}

// The PvP reward window.

void ZqRaceManagerWindows::BuildReward() {
    Element& w = Kit::Window(_ui, _root,
                             {.Name = "CGUIPvPRewardWindow",
                              .Back = RewardBack,
                              .TitleText = TextRewardTitle,
                              .Close = [this] { CloseReward(); },
                              .X = (_ui.SW() - 228) / 2,
                              .Y = (_ui.SH() - 395) / 2,
                              .W = 228,
                              .H = 395,
                              .BarY = 6,
                              .Help = true});
    _reward = w;
    _ui.Label(w, T(TextCashLeft), 16, 260, 94, 15, TextAnchor::MiddleCenter, Lbl, 12);
    _ui.Label(w, T(TextGoldDrawn), 120, 260, 94, 15, TextAnchor::MiddleCenter, Lbl, 12);
    _rwCash = &_ui.Label(w, "", 0, 277, 93, 15, TextAnchor::MiddleRight, Val, 12);
    _rwCash->Owner()->Name = "cash_left";
    _rwGold = &_ui.Label(w, "", 100, 277, 99, 15, TextAnchor::MiddleRight, Val, 12);
    _rwGold->Owner()->Name = "gold_drawn";
    _ui.Label(w, T(TextDraw), 78, 311, 74, 14, TextAnchor::MiddleCenter, Lbl, 12);
    _rwSlider = &ZqMoneySlider::Create(_ui, w, 17, 327, 192, [this](int64_t) { RewardMoved(); });
    _rwOk = &Kit::Button(_ui, w, 18, 361, T(TextOk), [this] { PressRewardOk(); }, 67, 21);
    _rwOk->Name = "ok_button";
    _rwRestore = &Kit::Button(_ui, w, 143, 361, T(TextRestore), [this] { RefreshReward(true); }, 67, 21);
    _rwRestore->Name = "restore_button";
}

void ZqRaceManagerWindows::OpenReward() {
    Present(_reward, &ZqRaceManagerWindows::BuildReward);
    RefreshReward(true);
}

void ZqRaceManagerWindows::CloseReward() {
    Kit::Hide(_reward.Get());
}

bool ZqRaceManagerWindows::RewardOpen() const {
    return Kit::IsOpen(_reward.Get());
}

// Sets the slider up again only on request or when the cash differs from the last seen. Other
// model changes, such as a new ranking page, thus leave the chosen amount alone. The labels and
// buttons are redone either way.
void ZqRaceManagerWindows::RefreshReward(bool reset) {
    if (!_reward) return;
    if (reset || _m.PvpCash != _rwShownCash) {
        _rwShownCash = _m.PvpCash;
        const std::optional<Player> me = ReadMe();
        _rwSlider->Setup(_m.RewardMax(me ? me->Gold : 0), 0);
    }
    RewardMoved();
}

void ZqRaceManagerWindows::RewardMoved() {
    if (!_reward) return;
    const int64_t v = _rwSlider->Value;
    // Brings the cash, a double, to a whole number that can be shown: not-a-number and negative
    // amounts count as 0, fractions are cut and huge values are saturated to int64. So 1234.9 is
    // shown as 1234 while the slider stands at 0.
    const int64_t cash = std::isnan(_m.PvpCash) ? 0 : Saturate<int64_t>(std::floor(std::max(0.0, _m.PvpCash)));
    _rwCash->SetText(Money(cash - v * ZqRaceManager::CashPerGold));
    _rwGold->SetText(Money(v));
    Kit::Enable(_ui, _rwOk, v >= 1 && !_m.RewardWaiting, ButtonOn, ButtonOff);
    Kit::Enable(_ui, _rwRestore, v > 0, ButtonOn, ButtonOff);
}

void ZqRaceManagerWindows::PressRewardOk() {
    if (!_rwSlider) return;
    const int64_t v = _rwSlider->Value;
    const std::optional<Player> me = ReadMe();
    // The limit is worked out again from the player's present gold, which may have changed since
    // the slider was set up.
    if (v < 1 || _m.RewardWaiting || v > _m.RewardMax(me ? me->Gold : 0)) return;
    // Set before the call, because an answer that came during SendReward would otherwise have its
    // cleared flag set again.
    _m.RewardWaiting = true;
    if (SendReward) SendReward(static_cast<uint32_t>(v));
    RewardMoved();
}

void ZqRaceManagerWindows::OnRewardResult(bool ok) {
    // Cleared before the refresh, since RewardMoved reads the flag to decide whether OK is
    // enabled. The refresh then resets the slider after success and failure alike.
    _m.RewardWaiting = false;
    if (!ok) {
        ++RewardFailures;
        ZqUiKit::Message(Boxes, _ui, _root, T(TextFailed), 4);
    }
    RefreshReward(true);
}

int64_t ZqRaceManagerWindows::RewardSlider() const {
    return _rwSlider ? _rwSlider->Value : 0;
}

int64_t ZqRaceManagerWindows::RewardSliderMax() const {
    return _rwSlider ? _rwSlider->Max : 0;
}

void ZqRaceManagerWindows::SetRewardSlider(int64_t value) {
    if (_rwSlider) _rwSlider->Set(value, true);
}

Element* ZqRaceManagerWindows::RewardSliderTrack() const {
    return _rwSlider ? &_rwSlider->Track() : nullptr;
}

std::string ZqRaceManagerWindows::RewardCashText() const {
    return _rwCash ? std::string(_rwCash->Text()) : std::string();
}

// The PvP ranking window.

void ZqRaceManagerWindows::BuildRank() {
    Element& w = Kit::Window(_ui, _root,
                             {.Name = "CGUIRankingWindow",
                              .Back = RankBack,
                              .TitleText = TextRankTitle,
                              .Close = [this] { CloseRank(); },
                              .X = (_ui.SW() - 320) / 2,
                              .Y = (_ui.SH() - 395) / 2,
                              .W = 320,
                              .H = 395,
                              .BarY = 6});
    _rank = w;
    if (Element* bar = w.Find("title_bar"); bar && _ui.Skin.Get(WideBar)) {
        bar->As<CanvasImage>()->SetSprite(_ui.Skin.Get(WideBar));
        ZqUi::Place(*bar, 5, 6);
        bar->SetSize({310, 22});
        if (Element* title = w.Find("title")) {
            ZqUi::Place(*title, 5, 6);
            title->SetSize({310, 22});
        }
    }
    // Tabs stand 75 apart, so race 2 sits at 67 + 150 = 217. RefreshRank places the highlight with
    // the same two numbers, so they have to change together.
    for (int r = 0; r < ZqRaceManager::Races; ++r) {
        Element& tab = _ui.Sprite(w, RaceTab(r), 67 + 75.0f * r, 33, 34, 34);
        tab.Name = "race_tab" + std::to_string(r);
        tab.HitTarget = true;
        CanvasImage& image = *tab.As<CanvasImage>();
        if (!image.GetSprite()) image.SetTint({0.3f, 0.3f, 0.3f, 0.8f});
        image.SetEnabled(true);
        ZqUiMouse& mouse = ZqUiMouse::Of(tab);
        mouse.PressActs = true;
        // The press changes nothing on screen by itself. It asks for the page last held for that
        // race, and the highlight moves once the model's RankRace does.
        mouse.Left = [this, r](PointerEvent&) {
            if (RequestRank) RequestRank(r, _m.RankPage[r]);
        };
        _rankTabs[r] = &tab;
    }
    if (SpritePtr cut = _ui.Skin.Sub(TabHighlight.Pack, TabHighlight.Group, TabHighlight.Frame, 0, 0, 34, 34)) {
        Element& hi = _ui.Sprite(w, ZqSpriteRef::Invalid(), 67, 33, 34, 34);
        CanvasImage& image = *hi.As<CanvasImage>();
        image.SetSprite(cut);
        // A glow over the chosen tab, which leaves its race mark visible beneath.
        image.SetTint(HighlightTint);
        image.SetEnabled(true);
        hi.Name = "race_tab_highlight";
        _rankHi = &hi;
    }
    const std::array<int, 4> heads = {TextRank, TextTitle, TextName, TextGuild};
    // RankCols holds centres. The heading at 78 runs from 33 to 123 and the cells beneath it from
    // 28 to 128, so both are centred on 78.
    for (size_t c = 0; c < heads.size(); ++c)
        _ui.Label(w, T(heads[c]), RankCols[c] - 45, 79, 90, 14, TextAnchor::MiddleCenter, Head, 12);
    if (_ui.Skin.Get(RankRowBack)) {
        for (int k = 0; k < ZqRaceManager::Rows; ++k)
            _ui.Sprite(w, RankRowBack, 10, 98 + 24.0f * k, 300, 21);
        _ui.Sprite(w, RankRowBack, 10, 360, 300, 21);
    }
    _rankRows = &ZqUi::NewRect("rows", w, 0, 0, 320, 395);
    // This layer covers the whole window and is made after the tabs, so it must let presses
    // through to them.
    _rankRows->HitTarget = false;
    _rankPager = Kit::PageBoard(_ui, w, 66, 339, [this](int page) {
        if (RequestRank) RequestRank(_m.RankRace, page);
    });
    _rankPager->Prev->Name = "page_prev";
    _rankPager->Next->Name = "page_next";
}

void ZqRaceManagerWindows::OpenRank() {
    Present(_rank, &ZqRaceManagerWindows::BuildRank);
    RefreshRank();
}

void ZqRaceManagerWindows::CloseRank() {
    Kit::Hide(_rank.Get());
}

bool ZqRaceManagerWindows::RankOpen() const {
    return Kit::IsOpen(_rank.Get());
}

// Throws away every cell label and makes them again, so no text of the previous page can stay
// behind on a row that is now empty.
void ZqRaceManagerWindows::RefreshRank() {
    if (!_rank) return;
    Clear(_rankDyn);
    _rankCells.clear();
    // Race and page index the model's arrays below, so numbers outside the range are pulled to the
    // nearest valid one.
    const int race = std::clamp(_m.RankRace, 0, ZqRaceManager::Races - 1);
    const int page = std::clamp(_m.RankPage[race], 0, ZqRaceManager::Pages - 1);
    if (_rankHi) {
        ZqUi::Place(*_rankHi, 67 + 75.0f * race, 33);
        _rankHi->SetAsLastSibling();
    }
    _rankPager->Set(page, ZqRaceManager::Pages);
    // Draws a cell and notes its text under the same row and column, so RankCell reports what is
    // on screen. Row 2 is drawn at 102 + 48 = 150, while OwnRow has a fixed place.
    const auto cell = [this](int row, int column, const std::string& text, Color color) {
        const float y = row == OwnRow ? 364 : 102 + 24.0f * row;
        Text(_rankDyn, *_rankRows, text, RankCols[column] - 50, y, 100, 14, color);
        _rankCells[{row, column}] = text;
    };
    for (int row = 0; row < ZqRaceManager::Rows; ++row) {
        const std::optional<ZqRaceManager::RankEntry>& entry = _m.RankRows[race][page][row];
        if (!entry) continue;
        const ZqRaceManager::TitleOf title = ZqRaceManager::Title(entry->Boss, entry->Grade, race);
        const Color color = entry->Boss == 0 ? Yellow : entry->Boss <= 8 ? Green : Cell;
        cell(row, 0, std::to_string(entry->Rank), color);
        cell(row, 1, title.UseText && title.Text >= 1 ? T(title.Text) : title.Name, color);
        cell(row, 2, entry->Name, color);
        if (entry->Guild.empty()) {
            cell(row, 3, T(TextNoGuild), NoGuild);
        } else {
            cell(row, 3, entry->Guild, color);
        }
    }
    const std::optional<Player> me = ReadMe();
    // A rank of 0 or an unknown player leaves the own row blank.
    if (_m.PvpRank != 0 && me) {
        cell(OwnRow, 0, std::to_string(_m.PvpRank), Own);
        cell(OwnRow, 1, ZqRaceManager::ClassName(_m.PvpClass, me->Race).value_or(std::string()), Own);
        cell(OwnRow, 2, me->Name, Own);
        if (me->Guild.empty()) {
            cell(OwnRow, 3, T(TextNoGuild), NoGuild);
        } else {
            cell(OwnRow, 3, me->Guild, Own);
        }
    }
}

// No value means that the cell was not drawn, while an empty string means that it was drawn
// without text, as for a class that has no name.
std::optional<std::string> ZqRaceManagerWindows::RankCell(int row, int column) const {
    const auto found = _rankCells.find({row, column});
    if (found == _rankCells.end()) return std::nullopt;
    return found->second;
}

}  // namespace zq
