#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Closers.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "UI/Kit/ZqUi.h"

namespace zq {

class CanvasImage;
class InputField;
class ZqDropdown;
class ZqGuildBoard;
class ZqPager;
class ZqUiWindow;

/// The player's own guild window: the header with the guild's name, grade, leader and emblem, the general tab (the
/// roster, the running case with its vote, leaving) and the management tab of the senior ranks (the applicants and
/// the case proposals), or the board for applying while outside a guild. It reads the guild board on each redraw and
/// asks for everything through its delegates, which its feature fills. Owned by the guild feature of a login; the
/// frame is the play windows' guild frame.
class ZqGuildWindow {
public:
    /// The boxes that the window opens on its parent: they close with the window, and with the scope that holds them.
    Closers Boxes;

    static constexpr uint32_t NoPick = 0xFFFFFFFF;
    static constexpr int General = 0, Management = 1, NoTab = 255, Menu = 255;

    static constexpr Color Note = Color::FromBytes(0xC3, 0xC1, 0xBE, 255);
    static constexpr Color Head = Color::FromBytes(0xA1, 0xAF, 0xC5, 255);
    static constexpr Color TitleC = Color::FromBytes(0xC5, 0xB3, 0xA5, 255);
    static constexpr Color MenuText = Color::FromBytes(0xE8, 0xE8, 0xE8, 255);
    static constexpr Color CellFill = Color::FromBytes(0x17, 0x15, 0x13, 255);
    static constexpr Color CellLine = Color::FromBytes(0x3F, 0x3B, 0x38, 255);
    static constexpr Color RowOuter = Color::FromBytes(0x01, 0x01, 0x01, 216);
    static constexpr Color RowInner = Color::FromBytes(0x22, 0x26, 0x28, 216);
    static constexpr Color RowPicked = Color::FromBytes(0x2F, 0x1A, 0x1C, 216);
    static constexpr Color PanelFill = Color::FromBytes(0x11, 0x13, 0x14, 160);
    static constexpr Color TabOff = Color::FromBytes(0x8D, 0x8D, 0x8D, 255);
    static constexpr Color TabOn = Color::FromBytes(0xD5, 0xBC, 0xA0, 255);
    static constexpr Color Agree = Color::FromBytes(0x7E, 0xC9, 0xFF, 255);
    static constexpr Color Disagree = Color::FromBytes(0xFF, 0x9A, 0x6A, 255);
    static constexpr Color Dim = {0.45f, 0.45f, 0.45f, 1};
    static constexpr Color SearchText = Color::FromBytes(0xF1, 0xC0, 0xAE, 255);

    // Delegates; a missing one makes its action do nothing.
    Hook<ZqGuildBoard*()> Board{"ZqGuildWindow.Board"};
    Hook<std::string()> Currency{"ZqGuildWindow.Currency"};
    /// The player's own money, held for a deposit page. The game offers no such page: its menu entry stays dim,
    /// so nothing sets these and nothing asks them.
    OptionalHook<int64_t()> OwnRizazi;
    OptionalHook<int64_t()> OwnGold;
    Hook<void(const std::string& guild)> Apply{"ZqGuildWindow.Apply"};
    Hook<void()> CancelApply{"ZqGuildWindow.CancelApply"};
    Hook<void()> Leave{"ZqGuildWindow.Leave"};
    Hook<void()> CancelCase{"ZqGuildWindow.CancelCase"};
    Hook<void(bool accept, const std::vector<uint32_t>& appliers)> Accept{"ZqGuildWindow.Accept"};
    Hook<void(bool agree)> Vote{"ZqGuildWindow.Vote"};
    Hook<void(int32_t mode, uint32_t target, uint32_t value1, uint32_t value2)> Suggest{"ZqGuildWindow.Suggest"};
    /// The deposit into the guild bank, which the controller sends. The window holds it and never calls it.
    Hook<void(uint32_t rizazi, uint32_t gold)> PushMoney{"ZqGuildWindow.PushMoney"};
    /// Whether a menu entry that the window does not decide itself is offered, and the page that draws it. The game
    /// draws no such page, so these stay unset and those entries stay dim.
    OptionalHook<bool(int tab, int entry)> PageAvailable;
    OptionalHook<void(int tab, int entry, Element& board, ZqGuildBoard& guild)> ExtraPage;

    ZqGuildWindow(ZqUi& ui, ZqUiWindow& frame, Element& root);
    ~ZqGuildWindow();
    ZqGuildWindow(const ZqGuildWindow&) = delete;
    ZqGuildWindow& operator=(const ZqGuildWindow&) = delete;

    /// Each time the frame is opened: the general menu in a guild, the join board outside one.
    void Opened();
    /// Redraws what changed; cheap while hidden or unchanged, so it may run every frame.
    void Refresh();
    void SelectTab(int tab);
    void Choose(int entry);
    void BackToMenu();
    void SetEmblem(uint32_t back, uint32_t mark);

    /// One emblem layer (0 the back, 1 the mark) of a code on any image: the icon's 64-px cell of the layer's sheet,
    /// tinted by the code's low 16 bits; hidden for 0xFFFFFFFF, a missing sheet or an icon outside it.
    static void EmblemLayer(ZqUi& ui, CanvasImage& image, int layer, uint32_t code);
    static Color Color565(uint32_t code);
    static Color CodeColor(uint32_t code);
    static std::string CaseTypeName(int type);
    /// Lowers the field's number to `max` (or 0 when `max` is negative); other texts stay.
    static void Clamp(InputField* field, int64_t max);

    int Tab() const { return _tab; }
    int Page() const { return _page; }
    int CaseType() const { return _caseType; }
    bool Visible() const;
    Element& Root() const;
    /// The text of the element of that name: a child of the frame first, else the first in the whole tree.
    std::optional<std::string> Shown(std::string_view name) const;
    /// Whether a named element exists and is shown.
    bool IsShown(std::string_view name) const;
    Element* Named(std::string_view name) const;

    // General pages.
    void Search();
    void AskLeave();
    // Management pages.
    void SetCaseType(int type);
    void DoAccept(bool accept);
    void SubmitKick();
    void SubmitWithdraw();
    void SubmitLeader();
    void Submit(int32_t mode, uint32_t target, uint32_t value1, uint32_t value2);
    uint32_t NomineeSerial() const;
    /// The case types that the proposal page offers: expulsion, withdrawal, and a new leader from grade 2.
    std::vector<int> OfferedTypes() const;

    /// The drop-downs of the proposal page, while it shows them.
    ZqDropdown* TypeChoice() const { return _combo.get(); }
    ZqDropdown* KickChoice() const { return _kickCombo.get(); }

    // Read by the tours.
    int RedrawsShown = 0;
    int ShownState = -1;

private:
    ZqGuildBoard* B() const { return Board ? Board() : nullptr; }
    bool EntryEnabled(int tab, int entry) const;
    void ClearPage();
    void Header(const ZqGuildBoard* board);
    void Tabs(uint8_t state);
    void TabText(int k, Color colour);
    void Draw(ZqGuildBoard* board);
    void DrawMenu();
    void TitleStrip(int32_t text);
    void JoinBoard(const ZqGuildBoard* board, uint8_t state);
    void BuildPageStatic();
    void Strip(Element& parent, float x, float y, float w, float h, bool listed);
    // Shared drawing.
    Element& Dyn(Element& element);
    Label& DLabel(Element& parent, std::string_view text, float x, float y, float w, float h, TextAnchor alignment,
                  Color colour, std::string_view name = {});
    Label& SLabel(std::string_view text, float x, float y, float w, float h, TextAnchor alignment, Color colour,
                  std::string_view name = {});
    Element& Btn(Element& parent, int set, float x, float y, std::string_view label, std::function<void()> action,
                 std::optional<Color> textColour, std::string_view name);
    void Enable(Element* button, int set, bool on);
    void Pair(std::string_view labelId, std::string_view valueId, std::string_view label, std::string_view value);
    CanvasImage& DBox(Element& parent, float x, float y, float w, float h, Color fill,
                      std::optional<Color> outline = std::nullopt);
    void Mark(Element& parent, bool on, float x, float y, std::string_view name);
    // General pages.
    void BuildRoster();
    void BuildLeave();
    void Roster(ZqGuildBoard& board);
    void Topic(ZqGuildBoard& board);
    // Management pages.
    void BuildApplicants();
    void BuildCases();
    void Applicants(ZqGuildBoard& board);
    void TopicAdmin(ZqGuildBoard& board);
    void BuildKickPanel(Element& panel);
    void BuildWithdrawPanel(Element& panel);
    void BuildLeaderPanel(Element& panel);
    static InputField* Field(const ElementHandle& rect);

    ZqUi& _ui;
    ZqUiWindow& _w;
    Element& _root;
    ElementHandle _board;
    ElementHandle _dyn;
    ElementHandle _emBack, _emMark;
    int _tab = NoTab;
    int _page = Menu;
    int _shownState = -1;
    int64_t _seen = -1;
    std::vector<ElementHandle> _rows;
    /// The rects of the open page's input fields.
    ElementHandle _edit, _edit2;
    std::shared_ptr<ZqDropdown> _combo;
    std::shared_ptr<ZqDropdown> _kickCombo;
    std::unique_ptr<ZqPager> _pager;
    ElementHandle _btnA, _btnB;
    int _caseType = -1;
    int _nomPage = 0;
    int _nomPick = -1;
    uint32_t _kickPick = NoPick;
    /// The member picked as leader, kept by serial.
    uint32_t _nomSerial = NoPick;
    /// The listeners of the open page's fields, dropped with the page.
    Subscriptions _pageSubscriptions;
};

}  // namespace zq
