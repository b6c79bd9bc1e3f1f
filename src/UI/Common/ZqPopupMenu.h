#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Canvas/Events.h"
#include "Engine/Core/Color.h"
#include "UI/Kit/ZqSpriteRef.h"

namespace zq {

class Element;
class ZqUi;
class Label;

/// The look of the small pop-ups of the HUD and the windows: dark panels with a grey outline.
namespace ZqPopupLook {
inline constexpr Color Outline = Color::FromBytes(106, 110, 114, 255);
inline constexpr Color MenuFill = Color::FromBytes(34, 38, 40, 216);
inline constexpr Color TitleFill = Color::FromBytes(8, 8, 8, 192);
inline constexpr Color EntryText = Color::FromBytes(161, 161, 161, 255);
inline constexpr Color DimmedText = Color::FromBytes(90, 90, 90, 255);
inline constexpr Color ButtonText = Color::FromBytes(232, 232, 232, 255);
/// The rows of a menu: frame 0 normally, frame 1 while pointed at.
inline constexpr ZqSpriteRef MenuRow{4, 8, 0};
}  // namespace ZqPopupLook

/// One clickable row of a pop-up: a skin sprite that shows `hoverFrame` while pointed at, with a centred label over
/// it whose colour turns `hoverText` then. The label is plain, so names in it stay text. Answers the row's rect.
Element& PopupRow(ZqUi& ui, Element& parent, std::string name, ZqSpriteRef normal, int hoverFrame, float x, float y,
                  float w, float h, std::string_view text, Color textColour, Color hoverText,
                  std::function<void()> click);

/// A rect with a filled background and an outline, made under `parent` at (x, y), y down.
Element& PopupPanel(Element& parent, std::string name, float x, float y, float w, float h, Color fill);

/// A list of actions beside something on the screen: a panel 106 wide with a name strip and one row an entry, kept
/// inside the screen. A row without an action is dimmed and takes no pointer. Its owner makes one for each opening
/// and drops it to close it; a click closes it through `close` before the entry's action runs, so an action may open
/// the next menu.
class ZqPopupMenu {
public:
    struct Entry {
        std::string Text;
        std::function<void()> Action;
    };

    static constexpr float Width = 106;
    static constexpr float RowTop = 22;
    static constexpr float RowStep = 24;
    static float Height(size_t entries) { return static_cast<float>(entries) * RowStep + 26; }
    /// The top-left corner for an anchor point, y down, kept inside a screen of that size.
    static Vec2 Place(Vec2 anchor, size_t entries, float sw, float sh);

    /// `close` is called when a row is clicked, before its action; it is expected to drop this menu.
    ZqPopupMenu(ZqUi& ui, Element& parent, std::string_view title, std::vector<Entry> entries, Vec2 topLeft,
                std::function<void()> close);
    ~ZqPopupMenu();
    ZqPopupMenu(const ZqPopupMenu&) = delete;
    ZqPopupMenu& operator=(const ZqPopupMenu&) = delete;

    /// Chooses entry i as a click would, also a dimmed one, which only closes: false when i is outside the list.
    bool Press(size_t i);
    Element* Root() const { return _root.Get(); }
    const std::vector<Entry>& Entries() const { return _entries; }

private:
    void Choose(size_t i);

    std::vector<Entry> _entries;
    std::function<void()> _close;
    ElementHandle _root;
};

}  // namespace zq
