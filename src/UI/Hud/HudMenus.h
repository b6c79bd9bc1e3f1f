#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Canvas/Events.h"
#include "Engine/Core/Math.h"

namespace zq {

class ZqHud;
class ZqPopupMenu;
struct WorldEntity;

/// One entry of the object menu: a game text and what choosing it does; no action shows it dimmed.
struct ObjectMenuItem {
    int32_t Text = 0;
    std::function<void()> Action;
};

/// One destination of a map move: the number the server gave it and its label.
struct MapMoveItem {
    int32_t Number = 0;
    std::string Label;
};

/// The HUD's small pop-ups: the yes-or-no confirmation, the menu beside a character or object (one at a time), and
/// the list of a map move's destinations. Each is made when it opens and destroyed when it closes. Part of `ZqHud`.
class HudMenus {
public:
    static constexpr int YesText = 106, NoText = 107;
    static constexpr int MapMoveTitle = 1000, MapMoveHint = 1001;
    /// The character menu's entries: whisper, trade, party, guild, buddy, follow.
    static constexpr int CharTexts[] = {1156, 1157, 1158, 1159, 1160, 1161};
    static constexpr size_t MapMoveRows = 14;

    explicit HudMenus(ZqHud& hud);
    ~HudMenus();

    // The confirmation box.
    void Confirm(std::string_view text, std::function<void()> yes);
    bool ConfirmOpen() const { return static_cast<bool>(_msgBox); }
    /// Closes the box; with `ok`, runs its yes action.
    void ConfirmKey(bool ok);
    void CloseConfirm();

    // The character and object menus, which share one place.
    void OpenObjectMenu(const WorldEntity* e, std::vector<ObjectMenuItem> items);
    /// The menu of actions on another player; none for null.
    void OpenCharMenu(const WorldEntity* e);
    void CloseCharMenu();
    /// Chooses entry i of the open object menu as a click would.
    bool PressObjectMenu(int i);
    bool CharMenuOpen() const;
    /// The open character or object menu's frame, whose rows are "entry0", "entry1" and so on; null while closed.
    Element* MenuRoot() const;

    // The map-move list.
    void ShowMapMove(std::vector<MapMoveItem> items, std::function<void(int)> choose);
    void CloseMapMove();
    /// Closes the open list and runs its action with `number`; false when none is open.
    bool ChooseMapMove(int number);
    bool MapMoveOpen() const { return static_cast<bool>(_mapMove); }
    const std::vector<MapMoveItem>& MapMoveItems() const { return _mapMoveItems; }

    /// Closes every pop-up: the player left the world, and what they asked belongs to that session.
    void CloseAll();

    /// The open object menu's entries, for the tours; empty while a character menu or nothing is open.
    std::vector<ObjectMenuItem> ObjMenuItems;
    /// Where the open menu stands (x, y, w, h from the top left), for the tours.
    Vec4 MenuRect{0};

private:
    Vec2 Anchor(const WorldEntity* e) const;
    void OpenMenu(const WorldEntity* e, std::vector<std::pair<std::string, std::function<void()>>> entries);

    ZqHud& _hud;
    ElementHandle _msgBox;
    std::function<void()> _confirmYes;
    std::unique_ptr<ZqPopupMenu> _charMenu;
    ElementHandle _mapMove;
    std::vector<MapMoveItem> _mapMoveItems;
    std::function<void(int)> _mapMoveChoose;
};

}  // namespace zq
