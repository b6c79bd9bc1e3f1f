#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Macros/MacroInventory.h"
#include "Game/Macros/MacroSet.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class CastEntry;
class ChatInput;
class ItemUseFeature;
class LoginContext;
class PlayWindows;
class ZqMacroWindow;
struct SfDef;

/// The macro set of the selected character and its window: reads the record of each world entry, forgets it when
/// another character is chosen, saves it when the window closes and before logout, runs the launcher items and uses
/// potions or the recovery forces below their thresholds. A feature of the login.
class MacroFeature {
public:
    static constexpr int32_t CloseId = 1035;
    static constexpr double PotionPause = 1.0;
    static constexpr double ForcePause = 1.0;

    MacroFeature(LoginContext& context, PlayWindows& windows, CastEntry& cast, ItemUseFeature& items, ChatInput& chat);
    ~MacroFeature();
    MacroFeature(const MacroFeature&) = delete;
    MacroFeature& operator=(const MacroFeature&) = delete;

    void ShowMacro(bool on);
    bool MacroVisible() const;
    ZqMacroWindow* Window() const { return _window.get(); }
    /// Sends the set when a record was read for this character; true when a frame went out.
    bool Save();
    /// Starts or stops the run of launcher item 0..4.
    void UseMacroItem(int item);
    void StopMacroRuns();
    void TickMacros();
    /// The automatic potions and forces of one frame; true when a row acted.
    bool AutoPotions(double now);
    const MacroInventory& Inventory() const { return _inventory; }

    MacroSet Set;
    int Saves = 0, PotionsUsed = 0, ForcesCast = 0;

private:
    class Host;

    bool OnZone(ZqOp op, ByteView body);
    ZqMacroWindow* EnsureWindow();
    void PotionLeft(int row);
    void StepLeft(int step);
    void LauncherLeft(int item);
    void UsePotionRow(int row);
    void UseStep(int step);
    void Say(int32_t text) const;
    bool Learned(const SfDef& sf) const;
    void ActionRunEnded();
    void TickRuns(double now);
    /// The held object as the macro models read it: a bag item is named by its serial.
    HeldObject HeldModel() const;
    /// Lets go of what is held and drops it by `drop`, which names a refusal; false when nothing was held.
    bool DropHeldOn(const std::function<int32_t(const HeldObject&, bool&)>& drop);
    void PickUpSlot(const HeldMacroSlot& slot, const SfDef* sf);

    LoginContext& _context;
    PlayWindows& _windows;
    CastEntry& _cast;
    ItemUseFeature& _items;
    ChatInput& _chat;
    MacroInventory _inventory;
    std::unique_ptr<Host> _host;
    std::unique_ptr<ZqMacroWindow> _window;
    double _forceUntil = 0, _pendingUntil = 0;
    bool _savedAutoAttack = false, _savedAttacking = false;
    EntityRef _savedTarget;
    int64_t _frames = 0;
    /// The HUD binding whose macro items this feature answers.
    int _hudTicket = -1;
};

}  // namespace zq
