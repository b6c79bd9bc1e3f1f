#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Canvas/Element.h"
#include "Game/Presentation/ZqChatRules.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class CombatModel;
class InputField;
class ZqHud;

/// The chat of the running session: the strip at the bottom left with the input field and the last lines, and the
/// chat window with four tabs whose filters the player edits and which are saved across runs. Lines from other
/// people are escaped before they go into the coloured log. Owned by the HUD.
class HudChat {
public:
    static constexpr float WindowW = 316, WindowH = 300;
    /// The strip's lines above it: their place in the strip and their full size.
    static constexpr float LinesX = 5, LinesY = -94, LinesW = 420, LinesH = 90;
    /// The open window's log: its place in the window, its width and its least gap above the chat line.
    static constexpr float LogX = 22, LogY = 44, LogW = 294, LogGap = 2;

    explicit HudChat(ZqHud& hud);

    void Update(CombatModel& combat);
    void Layout();
    /// Narrows the strip's lines to the strip where the hot bar at (x, y, w, h) would cut into them, else gives them
    /// their full width.
    void FitLines(Vec4 bar);
    /// The strip's lines in HUD units, for the tours and tests.
    Vec4 LinesRect() const;
    Vec4 LogRect() const;
    /// Where the chat line ends, in screen units from the left.
    float StripRight() const;
    void Forget() { _chatSeen = -1; }

    void SetChatTab(int tab);
    void ToggleChatFilter();
    void ToggleChatBit(int bit);
    void SetChatOpen(bool open);
    void ToggleChatWindow() { SetChatOpen(!ChatOpen); }
    bool ChatFocused() const;
    void FocusChat();
    /// Focuses the line for this frame's Enter, or the keypad's, and gives it what was typed after that key in the
    /// same frame.
    void FocusChatByEnter();
    void BlurChat();
    void SetInput(std::string_view text);
    void CaretToEndAfterFocus();
    void OnEndEdit(const std::string& text);
    /// The text shown in the window's log or the strip, whichever is in use.
    std::string ShownText() const;

    int ChatTab = 0;
    ZqChatRules::Masks ChatMasks = ZqChatRules::StartMasks;
    bool ChatOpen = false;
    std::unique_ptr<ZqUiWindow> Strip;
    std::unique_ptr<ZqUiWindow> Window;
    InputField* Input = nullptr;
    ElementHandle FilterPopup;

private:
    void BuildTabs();
    void RefreshChatFilter();
    std::string LineText(const CombatModel& combat, size_t index, const std::string& ownName) const;

    ZqHud& _hud;
    ElementHandle _stripLog;
    ElementHandle _log;
    std::vector<ElementHandle> _tabs;
    std::map<int, ElementHandle> _filterChecks;
    ElementHandle _filterTitle;
    int _chatSeen = -1;
    int _streamersSeen = 0;
    int _caretToEnd = 0;
    std::string _text;
    Subscription _editEnded;
};

}  // namespace zq
