#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Hook.h"
#include "Engine/Canvas/Events.h"
#include "Engine/Canvas/Sprite.h"
#include "Engine/Core/Math.h"
#include "Game/Keys/ZqAction.h"

namespace zq {

class Element;
class ZqHud;
class ZqUi;

/// The popup of the hot-key bar's system button: a 40 x 40 icon for each game window or service, in rows of six
/// from the bottom left, with a tooltip of its name and shortcut. A click runs the entry and closes the popup; so
/// does the pointer leaving it and its button. Entries whose window this client lacks are dimmed. Part of `ZqHud`.
class ZqGameMenu {
public:
    static constexpr float Cell = 40;
    static constexpr int PerRow = 6;
    static constexpr int ClickSound = 273002;
    static constexpr int ShortcutText = 1146;

    struct Item {
        std::string Name;
        int Frame = 0;
        int TextId = -1;
        std::optional<ZqAction> Key;
        /// A caption of its own, in the current language; optional, since most items show their game text.
        OptionalHook<std::string()> Label;
        std::optional<std::string> KeyText;
        /// An icon of the item's own; optional, since most items show their frame of the menu's sprite.
        OptionalHook<SpritePtr()> Icon;
    };

    ZqGameMenu(ZqHud& hud, ZqUi& ui, Element& parent, Element& button);
    ~ZqGameMenu();
    ZqGameMenu(const ZqGameMenu&) = delete;
    ZqGameMenu& operator=(const ZqGameMenu&) = delete;

    void Open();
    void Close();
    /// Once a frame: closes when the mouse is over neither the popup nor its button.
    void Tick(std::optional<Vec2> pointer);
    bool Visible() const;
    const std::vector<Item>& Items() const { return _items; }
    /// Entry k's rect in the bar's units, y down; none while closed.
    std::optional<Vec4> ItemRect(size_t k) const;
    std::string Tip(const Item& item) const;
    /// The entries for a race (0, 1 or 2).
    static std::vector<Item> Entries(int race);

private:
    void Run(const Item& item);

    ZqHud& _hud;
    ZqUi& _ui;
    ElementHandle _parent;
    ElementHandle _button;
    ElementHandle _popup;
    /// Where the bar stood among the HUD's windows before the open popup brought it to the front; -1 while closed.
    int _barIndex = -1;
    std::vector<Item> _items;
    std::vector<ElementHandle> _icons;
};

}  // namespace zq
