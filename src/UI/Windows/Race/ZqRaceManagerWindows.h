/*
 * Ties each window of the race manager to one shared model and to the callbacks that carry the
 * player's wishes out. For a window the class keeps an ElementHandle, which is empty until the
 * window is built, and plain pointers to elements inside it, which live no longer than the window
 * does. Lists of label handles hold what a refresh throws away and makes again. The callbacks
 * should be wired before the windows open, because an unwired Me reads as no player and an unwired
 * RequestRank is skipped silently.
 */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Base/Closers.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Game/Race/ZqRaceManager.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class Label;
class ZqPager;
class ZqSlider;
class ZqUi;

/// The six windows of the race manager NPC: the PvP reward (cash drawn as gold), the PvP ranking by race and page,
/// and the leader election's registration, vote, running count and result. They read the race manager model, redraw
/// on its `Changed`, and ask for every action through the callbacks that their feature wires; they send nothing
/// themselves. Each window is built on its first opening and kept, hidden, until the object goes with its session.
class ZqRaceManagerWindows {
public:
    /// The boxes that the window opens on its parent: they close with the window, and with the scope that holds them.
    Closers Boxes;

    /// The player as the windows need them.
    struct Player {
        int64_t Gold = 0;
        int32_t Race = 0;
        std::string Name;
        // Empty means no guild, which the ranking shows as TextNoGuild in grey.
        std::string Guild;
        int32_t Level = 0;
        int64_t Currency = 0;
    };

    static constexpr int ButtonOn = 0, ButtonOff = 3;
    static constexpr int VoteLevel = 30;
    static constexpr int RegRowsPerPage = 8, VoteRows = 8, CastRows = 8, Winners = 5;
    // Row number of the player's own line in the ranking. It must lie outside the rows of a page,
    // or the own line would be noted in the place of a ranked player.
    static constexpr int OwnRow = 10;
    static constexpr std::array<float, 4> RankCols = {31, 78, 164, 258};
    static constexpr std::array<std::pair<float, float>, 6> RegCols = {
        {{13, 21}, {39, 45}, {89, 90}, {184, 90}, {279, 90}, {374, 45}}};

    static constexpr ZqSpriteRef RewardBack{22, 0, 0}, RankBack{22, 1, 0}, RankRowBack{22, 1, 1}, WideBar{1, 4, 1},
        TabHighlight{1, 7, 6}, RegBack{28, 0, 2}, RegRowBack{28, 0, 3}, VoteBack{28, 1, 0}, VoteRowBack{28, 1, 1},
        CastBack{28, 2, 0}, CastRowBack{28, 2, 1}, ResultBack{28, 3, 0}, ResultSlot{28, 3, 1}, ResultCaption{28, 3, 2};
    // Frames 0 and 1 of this group are RankBack and RankRowBack, so the races start at 2: race 1
    // gives {22, 1, 3}.
    static constexpr ZqSpriteRef RaceTab(int race) { return {22, 1, race + 2}; }

    static constexpr int TextRewardTitle = 960, TextCashLeft = 961, TextGoldDrawn = 962, TextDraw = 963, TextOk = 861,
                         TextRestore = 935, TextFailed = 408, TextRankTitle = 1024, TextRank = 1025, TextTitle = 921,
                         TextName = 1026, TextGuild = 1027, TextNoGuild = 103, TextNumber = 954, TextPvp = 420,
                         TextElectGuild = 2451, TextWins = 2452, TextRegister = 1516, TextRegClose = 2453,
                         TextRegTitle = 2450, TextVoteTitle = 2457, TextVote = 1411, TextWithdraw = 2458,
                         TextRate = 2447, TextVoteRate = 2448, TextNonVoteRate = 2449, TextResultTitle = 2454,
                         TextLeader = 2455, TextDeputies = 2456;

    // Keeps references to all three arguments, so they have to outlive this object.
    ZqRaceManagerWindows(ZqUi& ui, Element& root, ZqRaceManager& model);
    ~ZqRaceManagerWindows();
    // The subscription to the model captures this object's address, so a copy would still be tied
    // to the first one.
    ZqRaceManagerWindows(const ZqRaceManagerWindows&) = delete;
    ZqRaceManagerWindows& operator=(const ZqRaceManagerWindows&) = delete;

    Hook<Player()> Me{"ZqRaceManagerWindows.Me"};
    // The amount is in gold, not in cash. OnRewardResult has to follow with the answer, since OK
    // is refused until then.
    Hook<void(uint32_t gold)> SendReward{"ZqRaceManagerWindows.SendReward"};
    Hook<void(int race, int page)> RequestRank{"ZqRaceManagerWindows.RequestRank"};
    Hook<void()> Register{"ZqRaceManagerWindows.Register"};
    Hook<void()> Withdraw{"ZqRaceManagerWindows.Withdraw"};
    Hook<void(const ZqRaceManager::Paper&)> Vote{"ZqRaceManagerWindows.Vote"};

    void Destroy();
    void Refresh();

    void OpenReward();
    void CloseReward();
    bool RewardOpen() const;
    void OnRewardResult(bool ok);
    void PressRewardOk();
    int64_t RewardSlider() const;
    int64_t RewardSliderMax() const;
    void SetRewardSlider(int64_t value);
    std::string RewardCashText() const;
    Element* RewardRoot() const { return _reward.Get(); }
    Element* RewardOk() const { return _rwOk; }
    Element* RewardSliderTrack() const;

    void OpenRank();
    void CloseRank();
    bool RankOpen() const;
    // Column runs from 0 to 3, and OwnRow asks for the player's own line.
    std::optional<std::string> RankCell(int row, int column) const;
    Element* RankRoot() const { return _rank.Get(); }

    void OpenReg();
    void CloseReg();
    bool RegOpen() const;
    Element* RegRoot() const { return _reg.Get(); }

    void OpenVote();
    void CloseVote();
    bool VoteOpen() const;
    void PickVote(int row);
    void PressVote();
    // Starts at -1, before any row is picked.
    int VotePick() const { return _votePick; }
    Element* VoteRoot() const { return _vote.Get(); }

    void ShowCast();
    void HideCast();
    bool CastOpen() const;
    Element* CastRoot() const { return _cast.Get(); }

    void OpenResult();
    void CloseResult();
    bool ResultOpen() const;
    std::optional<std::string> ResultName(int i) const;
    Element* ResultRoot() const { return _result.Get(); }

    bool RegisterEnabled = true;
    int RegRowsShown = 0;
    int VoteRowsShown = 0;
    int CastRowsShown = 0;
    int RewardFailures = 0;

private:
    void BuildReward();
    // With reset true the slider is set up again even if the cash is unchanged.
    void RefreshReward(bool reset);
    void RewardMoved();
    void BuildRank();
    void RefreshRank();
    void BuildReg();
    void RefreshReg();
    void BuildVote();
    void RefreshVote();
    void BuildCast();
    void RefreshCast();
    void BuildResult();
    void RefreshResult();

    /// Builds a window on its first opening, then shows it in front with the opening sound.
    void Present(ElementHandle& window, void (ZqRaceManagerWindows::*build)());
    std::optional<Player> ReadMe() const;
    Label& Text(std::vector<ElementHandle>& made, Element& parent, std::string_view text, float x, float y, float w,
                float h, Color color);
    static void Clear(std::vector<ElementHandle>& made);

    ZqUi& _ui;
    Element& _root;
    ZqRaceManager& _m;
    Subscription _changed;

    ElementHandle _reward;
    Label* _rwCash = nullptr;
    Label* _rwGold = nullptr;
    ZqSlider* _rwSlider = nullptr;
    Element* _rwOk = nullptr;
    Element* _rwRestore = nullptr;
    // Last cash that the slider was set up for. The -1 differs from any cash of zero or more, so a
    // first refresh sets the slider up.
    double _rwShownCash = -1;

    ElementHandle _rank;
    Element* _rankRows = nullptr;
    // Null when the skin has no picture for the highlight.
    Element* _rankHi = nullptr;
    // Indexed by race in BuildRank, so it needs at least ZqRaceManager::Races places.
    std::array<Element*, 3> _rankTabs{};
    // ZqPager is only declared in this header, so the destructor must stay in a source file that
    // sees the full type.
    std::unique_ptr<ZqPager> _rankPager;
    std::vector<ElementHandle> _rankDyn;
    // Text of each drawn cell by row and column, emptied and filled again by RefreshRank.
    std::map<std::pair<int, int>, std::string> _rankCells;

    ElementHandle _reg;
    Element* _regRows = nullptr;
    Element* _regRegister = nullptr;
    std::unique_ptr<ZqPager> _regPager;
    int _regPage = 0;
    std::vector<ElementHandle> _regDyn;

    ElementHandle _vote;
    Element* _voteRows = nullptr;
    int _votePick = -1;
    std::vector<ElementHandle> _voteDyn;
    std::array<float, 4> _voteCols{};

    ElementHandle _cast;
    Element* _castRows = nullptr;
    Label* _castVotes = nullptr;
    Label* _castNon = nullptr;
    std::vector<ElementHandle> _castDyn;

    ElementHandle _result;
    std::array<Label*, Winners> _resultNames{};
};

}  // namespace zq
