#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"
#include "Game/Quests/ZqQuestBook.h"
#include "Protocol/RaceCode.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class Element;
class Label;
class ZqDarkHole;
class ZqQuestFlow;
class ZqRaceInfo;
class ZqUi;
class ZqUiWindow;
struct ItemDef;

/// The windows through which the player sees quests: the briefing that tells a quest's story page by page, with the
/// NPC's portrait when the sample game has one, and the reward window with its rows and item slots. It reads what it
/// is shown and answers through its three callbacks. One per login, owned by the login's quest feature.
class ZqQuestWindows {
public:
    static constexpr float PortraitW = 611;
    static constexpr float PlainW = 462;
    static constexpr float BriefH = 207;
    static constexpr float TextW = 412;
    static constexpr float PageH = 118;
    static constexpr float RewardW = 462;
    static constexpr double TypeStep = 0.08;
    static constexpr double TypeDelay = 0.25;
    static constexpr int MaxSlots = 6;
    static constexpr int BriefSound = 273024;
    static constexpr int ClickSound = 273002;
    static constexpr int TextNext = 1059;
    static constexpr int TextOk = 106;
    static constexpr std::string_view RewardTip = "qreward";
    /// The tracker's default top-left corner with touch controls.
    static constexpr Vec2 TouchTrackerAt{68, 73};
    static constexpr std::array<std::string_view, 19> FaceKinds = {
        "weapon",  "potion",   "armor",   "sundries", "unit",        "ore",       "loot",
        "general", "peddler",  "gambler", "exchange", "keeping",     "guild_mgr", "guild_trunk",
        "casino",  "race_mgr", "force",   "none",     "tship_ticket"};
    static constexpr ZqSpriteRef TopStrip{1, 4, 3};
    static constexpr ZqSpriteRef BottomStrip{1, 4, 4};
    static constexpr ZqSpriteRef TopStripPortrait{1, 9, 6};
    static constexpr ZqSpriteRef BottomStripPortrait{1, 9, 7};
    static constexpr ZqSpriteRef PortraitOverlay{1, 9, 8};
    static constexpr ZqSpriteRef CloseNormal{1, 0, 15};
    static constexpr ZqSpriteRef Highlight{6, 0, 12};

    /// What the owner fills: the clock, the random idle length of the portrait, the texts, tooltips and icons.
    struct Services {
        Hook<double()> Now;
        /// A whole number from 0 to 4.
        Hook<int()> Random;
        Hook<std::string(int32_t)> Text;
        Hook<SpritePtr(const ItemDef*)> ItemIcon;
        Hook<std::string(const ItemDef*)> ItemTip;
        Hook<void(std::string_view key, const std::string& text, const Element& near)> ShowTip;
        Hook<void(std::string_view key)> HideTip;
        Hook<void(int sound)> Play;
        /// The race information of the login and its dark hole, either may be missing.
        Hook<const ZqRaceInfo*()> RaceInfo;
        Hook<const ZqDarkHole*()> DarkHole;
        /// The touch controls are active.
        Hook<bool()> Touch;
        /// The race-sex byte of the selected character (0 without one) and the avatar's level.
        Hook<uint8_t()> RaceSex;
        Hook<int()> Level;
        /// The data translation of a name.
        Hook<std::string(std::string_view)> DataText;
        /// The top of the HUD's bars along the bottom of the screen, which the journal leaves clear.
        Hook<float()> BarsTop;
        /// With touch controls: the HUD rect that their top-left buttons cover, which the tracker's default place
        /// keeps clear of, and the side of their tracker handle, which the tracker's head is at least as tall as;
        /// none and 0 without them.
        Hook<std::optional<Rect>()> TouchTopLeft;
        Hook<float()> TouchHandleSide;
    };

    ZqQuestWindows(ZqUi& ui, Element& root, Services services);
    ~ZqQuestWindows();
    ZqQuestWindows(const ZqQuestWindows&) = delete;
    ZqQuestWindows& operator=(const ZqQuestWindows&) = delete;

    // Shared drawing
    float LineH() const;
    float Width(std::string_view text, float px = 12) const;
    std::vector<std::string> Wrap(std::string_view text, float width) const;
    std::string Fit(std::string_view text, float width) const;
    /// A transparent box with a centred label that lights under the pointer; the label is the second result.
    std::pair<Element*, Label*> TextButton(Element& parent, std::string_view label, float x, float y, float w, float h,
                                           std::function<void()> click);
    /// The frame of a window: top strip, inner fill that catches the pointer, side lines and bottom strip.
    void Strips(Element& root, float w, float h, bool portrait);
    /// Where a centred window of that size goes.
    Vec2 Centred(float w, float h) const;
    /// Centred, or centred in the room above the HUD's bars where the screen is too low for both.
    Vec2 JournalPlace() const;

    // Briefing
    bool ShowBriefing(const QuestDef* def, uint8_t raceSex);
    bool ShowResult(const QuestDef* def, bool ok, uint8_t raceSex);
    bool ShowPlain(const std::string* title, const std::string& text, int32_t face, uint8_t raceSex);
    void PressBriefingButton();
    void CloseBriefing();
    bool BriefingVisible() const;
    std::string BriefingTitle() const;
    std::string BriefingPageText() const;
    /// The lines of the page that the label has room to draw, and the button's label as shown.
    int BriefingLinesDrawn() const;
    std::string BriefingButtonText() const;
    int BriefingPage() const { return _page; }
    int BriefingPages() const { return _pages; }
    bool BriefingTyping() const { return BriefingVisible() && !_typingDone; }
    bool BriefingIsResult() const { return _result; }
    bool BriefingIsPlain() const { return BriefingVisible() && _plain; }
    bool BriefingHasPortrait() const { return _portraitPack.has_value(); }
    /// The portrait's pack for a face number and race-sex, none when it has no picture of 128 units or more.
    std::optional<std::string> PortraitPack(int32_t face, uint8_t raceSex) const;

    // Reward
    void ShowReward(const QuestEntry& entry, bool select, uint8_t raceSex,
                    const std::function<double(double)>& expConversion = nullptr);
    void SelectReward(int slot);
    void PressRewardOk();
    void CloseReward();
    bool RewardVisible() const;
    bool RewardSelectMode() const { return _select; }
    int RewardSelected = -1;
    int RewardItemCount() const { return int(RewardItems.size()); }
    /// The label and value texts of the reward rows, in order, for the tours.
    std::vector<std::pair<std::string, std::string>> RewardRows;
    std::vector<QuestRewardItem> RewardItems;
    Element* RewardSlot(int k) const { return k >= 0 && k < int(_slots.size()) ? _slots[size_t(k)] : nullptr; }
    ZqUiWindow* RewardWindow() const { return _reward.get(); }
    ZqUiWindow* BriefingWindow() const { return _brief.get(); }
    Element* BriefingButton() const { return _briefButton; }
    Element* RewardOkButton() const { return _rewardOk; }

    // Tracker
    static constexpr int TrackerTabs = 6;
    static constexpr int DungeonTab = 5;
    static constexpr int RaceTab = 4;
    static constexpr float DungeonDescW = 260;
    static constexpr ZqSpriteRef TabFirst{6, 7, 15};
    static constexpr ZqSpriteRef TabHighlight{6, 7, 14};
    static constexpr std::string_view TrackerTipKey = "ttab";
    static constexpr std::string_view CollapsedKey = "zq.touch.tracker.collapsed";
    static constexpr std::string_view TrackerXKey = "zq.touch.tracker.x";
    static constexpr std::string_view TrackerYKey = "zq.touch.tracker.y";
    /// One line of the tracker: a text and its count, each in its colour.
    struct TrackerLine {
        std::string Text;
        std::string Count;
        Color TextColor;
        Color CountColor;
    };
    void EnsureTracker();
    void ShowTracker(bool on);
    void SelectTrackerTab(int tab);
    void RefreshTracker();
    void PlaceTracker();
    void MoveTrackerTouch(Vec2 topLeft, bool save);
    bool TrackerVisible() const;
    int TrackerTab = RaceTab;
    bool TrackerCollapsed() const { return _collapsed; }
    void SetTrackerCollapsed(bool collapsed);
    std::optional<Rect> TrackerBarHud() const;
    std::optional<Rect> TrackerHud() const;
    bool DungeonTabShown() const;
    int TabCount() const { return _dungeonTab ? 6 : 5; }
    float BarW() const { return _dungeonTab ? 131 : 113; }
    /// The groups of lines that the selected tab shows, as the last refresh drew them.
    std::vector<std::vector<TrackerLine>> TrackerGroups;
    Element* TrackerRoot() const { return _tracker; }
    Element* TrackerTabRect(int tab) const { return tab >= 0 && tab < TrackerTabs ? _tabs[size_t(tab)] : nullptr; }

    // Journal
    static constexpr float JournalW = 400, JournalH = 459;
    static constexpr int JournalTabs = 5;
    static constexpr int QuestRows = 5;
    static constexpr int BookRows = 10;
    static constexpr int ItemSlots = 20;
    static constexpr std::array<int, JournalTabs> TabText = {2047, 2048, 1070, 1071, 2049};
    static constexpr Color JournalText = Color::FromBytes(0xC4, 0xC4, 0xC4, 255);
    static constexpr Color RowText = Color::FromBytes(0xC5, 0xB3, 0xA5, 255);
    static constexpr Color DoneColor = Color::FromBytes(0, 0xFF, 0, 255);
    static constexpr Color SectionTitle = Color::FromBytes(0xAF, 0xAA, 0xBA, 255);
    void ShowJournal(bool on);
    void ToggleJournal();
    void SelectTab(int tab);
    void SelectDetail(int slot);
    void SelectBookDetail(int k);
    void RefreshJournal();
    bool JournalVisible() const;
    int JournalTab = 0;
    int DetailSlot = -1;
    int BookDetail = -1;
    int BookPage = 0;
    int ItemPage = 0;
    /// The race index of a race-sex byte: 0 to 2.
    static int RaceIndex(uint8_t raceSex) { return RaceOfCode(raceSex); }
    /// The first page button and how many there are, for a book of that many pages.
    static std::pair<int, int> BookButtons(int page, int pages);
    /// The rows that the board shows, by their title, and its help line, as the last refresh drew them.
    std::vector<std::string> JournalRows;
    std::string JournalHelp;
    ZqUiWindow* JournalWindow() const { return _journal.get(); }
    Element* JournalTabRect(int tab) const {
        return tab >= 0 && tab < JournalTabs ? _journalTabs[size_t(tab)] : nullptr;
    }
    Element* JournalBoard() const { return _board; }

    /// The quests that the tracker lists; set by the owner.
    const ZqQuestFlow* Flow = nullptr;

    /// Typing, the portrait's animation and the tracker's redraws.
    void Tick();
    void Relayout();
    /// Hides the briefing and the reward window without telling anyone.
    void CloseAll();
    void Destroy();

    Hook<void()> BriefingClosed{"ZqQuestWindows.BriefingClosed"};
    Hook<bool(int)> RewardOk{"ZqQuestWindows.RewardOk"};
    Hook<void()> RewardClosed{"ZqQuestWindows.RewardClosed"};
    int BriefingsShown = 0;
    int RewardsShown = 0;

private:
    bool ShowText(const QuestDef* def, const std::string& text, uint8_t raceSex, bool result);
    void BuildBriefing(bool portrait);
    void GoToPage(int page);
    std::string PageText() const;
    void TickTyping();
    void TickPortrait();
    void NewIdle();
    void SetButtonLabel(int text);

    ZqUi& _ui;
    Element& _root;
    Services _services;

    std::unique_ptr<ZqUiWindow> _brief;
    bool _briefPortrait = false;
    Label* _title = nullptr;
    Label* _text = nullptr;
    Label* _buttonLabel = nullptr;
    Element* _briefButton = nullptr;
    Element* _portrait = nullptr;
    std::vector<std::string> _lines;
    int _page = 0;
    int _pages = 0;
    int _linesPerPage = 1;
    double _typingStart = 0;
    size_t _shownChars = 0;
    bool _typingDone = true;
    bool _result = false;
    bool _plain = false;
    std::optional<std::string> _portraitPack;
    double _cycleStart = 0;
    int _idleCycles = 0;
    int _idleTarget = 10;
    bool _gesture = false;
    int _portraitFrame = -1;

    std::vector<std::vector<TrackerLine>> TrackerGroupsOf(int tab);
    void TickDungeonTab();
    float HeadH() const;
    int DungeonVersion() const;

    Element* _tracker = nullptr;
    Element* _tabBar = nullptr;
    Element* _trackerClose = nullptr;
    Element* _list = nullptr;
    Element* _tabHighlight = nullptr;
    std::array<Element*, TrackerTabs> _tabs{};
    int _questVersion = -1;
    int _raceVersion = -1;
    int _dungeonVersion = -1;
    bool _dungeonTab = false;
    int _tabBeforeDungeon = RaceTab;
    bool _collapsed = false;
    std::optional<Vec2> _touchAt;
    /// The tracker's lines are made of several texts and numbers, which a language change cannot read back: they are
    /// made again.
    Subscription _language;

    void BuildJournal();
    void LayLegend();
    void TickJournal();
    void QuestBoard(int type);
    void ItemBoard();
    void BookBoard();
    void JournalRow(float y, const QuestDef& def, const std::string& prefix, bool button, std::function<void()> click);
    void Detail(const QuestDef& def, const QuestEntry* entry, float h);
    void PageControl(float y, int page, int pages, std::function<void(int)> turn);

    std::unique_ptr<ZqUiWindow> _journal;
    std::array<Element*, JournalTabs> _journalTabs{};
    Element* _journalHighlight = nullptr;
    Element* _legendKeys = nullptr;
    Element* _trackerSwitch = nullptr;
    Label* _helpLine = nullptr;
    Element* _board = nullptr;
    int _journalVersion = -1;

    std::unique_ptr<ZqUiWindow> _reward;
    bool _select = false;
    std::vector<Element*> _slots;
    Element* _highlight = nullptr;
    Element* _rewardOk = nullptr;
};

}  // namespace zq
