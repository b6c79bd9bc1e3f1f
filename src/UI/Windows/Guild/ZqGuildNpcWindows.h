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

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/TextLayout.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class InputField;
class Label;
class ZqPager;
class ZqUi;

/// The three windows of the guild NPCs: the guild ranking by race (total and weekly), the guild battle NPC window
/// with its rank, schedule and score pages, and the small box that asks for a new guild's name. They read the guild
/// NPC model, redraw on its `Changed`, and ask for every answer through the callbacks that their feature sets; they
/// send nothing themselves. The ranking and battle windows are built on their first opening and kept, hidden; the
/// name box exists only while it is open.
class ZqGuildNpcWindows {
public:
    static constexpr Color Head = Color::FromBytes(0x9E, 0xAC, 0xC0, 255);
    static constexpr Color RowC = Color::FromBytes(0xC1, 0xC1, 0xC0, 255);
    static constexpr Color White{1, 1, 1, 1};
    static constexpr Color TabOff = Color::FromBytes(0x79, 0x79, 0x79, 255);
    static constexpr Color TabOn = Color::FromBytes(0xD6, 0xB9, 0x9E, 255);
    static constexpr Color PHead = Color::FromBytes(0xA1, 0xAF, 0xC5, 255);
    static constexpr Color BoxFill = Color::FromBytes(0x17, 0x15, 0x13, 255);
    static constexpr Color BoxLine = Color::FromBytes(0x3F, 0x3B, 0x38, 255);
    static constexpr Color Outer = Color::FromBytes(0x01, 0x01, 0x01, 216);
    static constexpr Color Inner = Color::FromBytes(0x1D, 0x21, 0x24, 216);
    static constexpr Color Note = Color::FromBytes(0xC3, 0xC1, 0xBE, 255);
    static constexpr Color Plain = Color::FromBytes(0xE3, 0xE0, 0xD9, 255);
    static constexpr Color Red = Color::FromBytes(0xF0, 0x32, 0x3D, 255);
    static constexpr Color Blue = Color::FromBytes(0x20, 0x8E, 0xDE, 255);
    static constexpr Color Names = Color::FromBytes(0xC2, 0xC2, 0xBE, 255);

    struct Rect {
        float X, Y, W, H;
    };
    /// The least size that a column's header takes to fit its cell.
    static constexpr float HeadLeastPx = 9;
    static constexpr std::array<Rect, 4> RankHeads = {
        {{23, 107, 27, 24}, {51, 107, 111, 24}, {163, 107, 35, 24}, {199, 107, 99, 24}}};
    static constexpr std::array<float, 7> BattleCols = {5, 34, 68, 180, 198, 216, 250};
    static constexpr int OwnRow = 10;

    static constexpr ZqSpriteRef TabSprite{1, 9, 4}, TabSelected{1, 9, 5}, WideTitle{1, 4, 1}, TabHighlight{1, 7, 6},
        Back{23, 1, 0}, RaceHighlight{22, 1, 5}, RowBar{23, 0, 4}, OwnBar{23, 0, 1}, ScoreHead{23, 1, 1},
        ScoreFrame{23, 1, 6}, BarRed{23, 1, 7}, BarBack{23, 1, 8};
    static constexpr ZqSpriteRef RaceButton(int race) { return {22, 1, race + 2}; }
    static constexpr ZqSpriteRef HeadSprite(int column) { return {23, 4, column}; }
    static constexpr ZqSpriteRef DaySprite(int day, bool on) { return {23, 1, (day == 0 ? 2 : 4) + (on ? 1 : 0)}; }

    static constexpr int TextRankTitle = 2374, TextTotal = 2410, TextWeekly = 2679, TextRank = 1025, TextName = 305,
                         TextGrade = 921, TextLast = 2295, TextWeekLast = 2678, TextFooter = 2408, TextNpcTitle = 2375,
                         TextSchedule = 2406, TextScore = 2407, TextRecord = 2394, TextPoints = 2677, TextGuilds = 2396,
                         TextRace = 307, TextTime = 2397, TextDay = 2398, TextNoSchedule = 2399, TextRedSide = 2400,
                         TextBlueSide = 2401, TextShare = 2402, TextGoals = 2403, TextLeft = 2404, TextNoBattle = 2405,
                         TextOk = 106, TextCancel = 107;

    ZqGuildNpcWindows(ZqUi& ui, Element& root, ZqGuildNpc& model);
    ~ZqGuildNpcWindows();
    ZqGuildNpcWindows(const ZqGuildNpcWindows&) = delete;
    ZqGuildNpcWindows& operator=(const ZqGuildNpcWindows&) = delete;

    /// The player's race index and own guild name ("" without one).
    Hook<std::pair<int, std::string>()> Me{"ZqGuildNpcWindows.Me"};
    Hook<void(bool weekly, int race)> AskRank{"ZqGuildNpcWindows.AskRank"};
    Hook<void(int race, int page)> AskBattleRank{"ZqGuildNpcWindows.AskBattleRank"};
    Hook<void(int day, int page)> AskSchedule{"ZqGuildNpcWindows.AskSchedule"};
    Hook<void()> AskScore{"ZqGuildNpcWindows.AskScore"};
    /// The top of the HUD's bars: a window that would reach below it when centred goes above it. Unset: centred.
    Hook<float()> BarsTop{"ZqGuildNpcWindows.BarsTop"};

    void Destroy();
    void Refresh();

    // The name box.
    void AskName(int prompt, int maxBytes, std::function<void(const std::string&)> ok);
    void CloseInput();
    bool InputOpen() const { return bool(_input); }
    /// Types the name and presses OK; false when no box is open.
    bool SubmitName(const std::string& name);
    Element* InputRoot() const { return _input.Get(); }

    // The ranking window.
    void OpenRank();
    void CloseRank();
    bool RankOpen() const;
    void SelectRankTab(int tab);
    void SelectRankRace(int race);
    void RefreshRank();
    Element* RankRoot() const { return _rank.Get(); }
    int RankTab() const { return _rkTab; }
    int RankRace() const { return _rkRace; }
    std::optional<std::string> RankCell(int row, int column) const;

    // The battle NPC window.
    void OpenNpc();
    void CloseNpc();
    bool NpcOpen() const;
    void SelectNpcTab(int page);
    void SelectBattleRace(int race);
    void RefreshNpc();
    /// Counts the running battle's time down by the unscaled frame time.
    void Tick(float dt);
    Element* NpcRoot() const { return _npc.Get(); }
    int NpcTab() const { return _npcTab; }
    std::optional<std::string> NpcText(const std::string& key) const;
    /// The page board of the page shown, if it has one.
    ZqPager* Pager() const { return _pager.get(); }

    int NpcRedraws = 0;

private:
    Element& Tab(Element& parent, float x, float y, const std::string& label, std::function<void()> click,
                 Label** text);
    void SetTab(Element* tab, Label* label, bool on);
    void WideBar(Element& window);
    Element& Add(Element& control);
    std::pair<int, std::string> ReadMe() const;
    float WindowTop(float h) const;

    void BuildRank();
    void RankCellAt(int row, int column, float y, const std::string& text, Color color);

    void BuildNpc();
    void PageText(const std::string& key, float x, float y, const std::string& text, Color color, float w,
                  TextAnchor alignment);
    void PageBox(float x, float y, float w, float h, Color fill, std::optional<Color> outline = std::nullopt);
    void HeadBox(float x, float y, float w, float h, int text);
    void RowFrame(float x, float y, float w, float h);
    void Reservation(const ZqGuildNpc::Reservation& r, float x, float y, const std::string& key);
    void PageBoard(float x, float y, int page, int count, std::function<void(int)> go);
    void NoteText(float x, float y, const std::string& text, const std::string& key);
    void DrawRankPage();
    void DrawSchedulePage();
    void DrawScorePage();

    ZqUi& _ui;
    Element& _root;
    ZqGuildNpc& _m;
    Subscription _changed, _language;

    ElementHandle _rank;
    Element* _rankDynRoot = nullptr;
    Element* _rkTab0 = nullptr;
    Element* _rkTab1 = nullptr;
    Element* _rkHi = nullptr;
    Label* _rkTabT0 = nullptr;
    Label* _rkTabT1 = nullptr;
    Label* _rkLastHead = nullptr;
    int _rkTab = 0;
    int _rkRace = 0;
    std::vector<ElementHandle> _rkDyn;
    std::map<std::pair<int, int>, std::string> _rkCells;

    ElementHandle _npc;
    Element* _page = nullptr;
    std::array<Element*, 3> _npcTabs{};
    std::array<Label*, 3> _npcTabT{};
    int _npcTab = 0;
    int _bRace = 0;
    std::vector<ElementHandle> _pageDyn;
    std::map<std::string, std::string> _npcTexts;
    std::unique_ptr<ZqPager> _pager;

    ElementHandle _input;
    InputField* _inputField = nullptr;
    Subscriptions _inputSubscriptions;
};

}  // namespace zq
