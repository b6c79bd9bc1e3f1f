#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "Game/Items/UseDecision.h"
#include "Game/World/WorldEntity.h"
#include "UI/Touch/ZqTouchQuickMenu.h"

namespace zq {

class CastEntry;
class ItemUser;
class LoginContext;
class QuestFeature;
class ReviveFeature;
class ZqGamepadControls;
class ZqTouchControls;
class ZqTouchGestures;
class ZqTouchMouse;
class ZqTouchTargetRow;
struct ZqTouchPointer;

/// The game's side of the touch buttons and the gamepad in one login: attack, quick slots, monster cycling, the
/// nearest enemy player, loot, revive and potions. Each acting entry checks that the world is ready, notes what it
/// did in the key-action log with a text beginning "Touch:", and leaves the game's rules to the play topics. It
/// also makes the gamepad adapter when the run plays by touch or asks for a pad, and feeds it every frame, and under
/// the touch scheme the on-screen buttons and stick with their pointer handling.
class TouchFeature {
public:
    static constexpr float TouchTargetRange = 200;
    static constexpr float TouchEnemyRange = 250;
    /// The quick menu's title, a game text.
    static constexpr int MenuTitleText = 1151;
    static constexpr int ClickSound = 273002;

    TouchFeature(LoginContext& context, ItemUser& items, CastEntry& cast, QuestFeature& quest,
                 const ReviveFeature& revive);
    TouchFeature(const TouchFeature&) = delete;
    TouchFeature& operator=(const TouchFeature&) = delete;
    ~TouchFeature();

    /// In the world with a local player and a combat model, the map ready and the loading gate leaving the input.
    bool TouchReady() const;
    /// The attack button: `press` on the press, false while it is held.
    void TouchAttack(bool press);
    /// A quick slot of the current hot-bar page, 0 to 9.
    void TouchSlot(int n);
    /// An absolute quick slot, 0 to 49.
    void TouchSlotAt(int slot);
    /// Takes an absolute quick slot's content onto the cursor, as a left click on it does.
    void TouchSlotPickAt(int slot);
    /// A quick slot dragged onto a screen pixel: its skill or force is cast on what lies there, anything else in the
    /// slot is used. False when the drag was not taken.
    bool TouchDragCastAt(int slot, Vec2 px);
    void TouchNextTarget();
    void TouchEnemyPlayer();
    void TouchLoot();
    void TouchRevive();
    /// The potion that the button of that kind would use: the bag's automatic potion of the kind in the lowest slot.
    ItemRef TouchPotion(int kind) const;
    void TouchUsePotion(int kind);
    /// Whether the entity lies inside the camera's view.
    bool OnScreen(const WorldEntity& entity) const;
    /// Whether the own character is under a screen pixel.
    bool AvatarUnder(Vec2 px) const;
    /// The quick menu's entries of the moment, built afresh: the windows and switches that keys reach on the desktop.
    std::vector<ZqTouchQuickMenu::Entry> TouchMenuItems();

    /// Made at start when the run plays by touch or the command line asks for a pad.
    ZqGamepadControls* Pad() const { return _pad.get(); }
    /// The on-screen buttons under the touch scheme, made at the first frame with a HUD.
    ZqTouchControls* Overlay() const { return _overlay.get(); }
    ZqTouchGestures* Gestures() const { return _gestures.get(); }
    /// The virtual mouse of the touches on the interface, made once the run is a phone's.
    ZqTouchMouse* VirtualMouse() const { return _vmouse.get(); }
    ZqTouchQuickMenu* Menu() const { return _menu.get(); }
    ZqTouchTargetRow* TargetRow() const { return _targetRow.get(); }
    /// Drags of HUD and play windows refused outside the layout editor.
    int LockedDragTried = 0;

private:
    void Note(std::string_view note) const;
    void TickPad();
    void MakeOverlay();
    void MakeEditorAndTutorial();
    void TickOverlay();
    void MakeMenu();
    void TickTrackerHandle(bool world);
    void RefreshTargetRow(bool world);

    LoginContext& _context;
    ItemUser& _items;
    CastEntry& _cast;
    QuestFeature& _quest;
    const ReviveFeature& _revive;
    std::unique_ptr<ZqGamepadControls> _pad;
    std::unique_ptr<ZqTouchMouse> _vmouse;
    std::unique_ptr<ZqTouchControls> _overlay;
    std::unique_ptr<ZqTouchGestures> _gestures;
    std::unique_ptr<ZqTouchQuickMenu> _menu;
    std::unique_ptr<ZqTouchTargetRow> _targetRow;
    std::vector<ZqTouchPointer> _ptrs;
};

}  // namespace zq
