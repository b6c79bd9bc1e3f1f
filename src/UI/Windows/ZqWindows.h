#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "Base/Closers.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Presentation/ZqWindowDock.h"
#include "Game/Presentation/ZqWindowLayout.h"
#include "UI/Common/ZqHold.h"
#include "UI/Common/ZqIconCell.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"

namespace zq {

class Step3Model;
struct InvItem;
struct SfDef;

/// The root of the play windows of one login: the inventory with its five bag windows, the skill and force lists, the
/// shop, the party window and the guild frame. It opens, closes and places them, docks the bags to the inventory,
/// opens the inventory along with the shop, trade and storage windows, and decides when the shown windows rebuild.
/// What the player arranged lives in the run's `ZqWindowLayout`, which it reads at construction and writes back when
/// it goes. Owned by the windows' feature of the login.
class ZqWindows {
public:
    /// The boxes that the window opens on its parent: they close with the window, and with the scope that holds them.
    Closers Boxes;

    enum class Kind : int { Inventory = 0, Skill = 1, Force = 2, Shop = 3, Party = 4, Guild = 5 };
    static constexpr int Kinds = ZqWindowLayout::Kinds;
    static constexpr int Bags = ZqWindowLayout::Bags;
    static constexpr Vec2 InventorySize{228, 395};
    static constexpr Vec2 BagSize{228, 176};
    static constexpr Vec2 GuildSize{320, 571};
    /// The scale the guild frame is drawn at.
    float GuildScale() const;
    static constexpr Vec2 PartySize{203, 63};

    /// A window that opens the inventory when it opens and closes again what it opened when it closes.
    struct Link {
        bool Active = false;
        bool InventoryWasOpen = false;
        bool BagWasOpen = false;
        int Bag = 0;
    };

    // Shared by the tooltips and the bag icons of the windows.
    static constexpr char SocketMark = 4;
    static constexpr int SiegeKitSection = 27;
    static constexpr char WrapOpen = 2;
    static constexpr char WrapClose = 3;
    static constexpr float PendingAlpha = 144.0f / 255.0f;
    static constexpr float SfScrollStep = 11.0f;
    /// An item effect code's game text, and whether its value is a fraction shown times 100.
    static const std::map<int, std::pair<int, bool>>& EffectTexts();
    static bool PercentEffect(int code);

    ZqWindows(ZqUi& ui, Element& root, ZqWindowLayout& layout, Step3Model* model);
    ~ZqWindows();
    ZqWindows(const ZqWindows&) = delete;
    ZqWindows& operator=(const ZqWindows&) = delete;

    void Toggle(Kind k);
    /// Opens or closes a window; nothing when it is already so.
    void SetOpen(Kind k, bool open);
    bool IsOpen(Kind k) const;
    ZqUiWindow* Of(Kind k) const;
    /// The roots of the windows shown now, the bag windows among them.
    std::vector<const Element*> ShownRoots() const;
    /// The default places for the current screen.
    void Layout();
    /// Closes every play window and ends any drag.
    void CloseAll();
    /// Moves every window back on screen, the docked group as a whole.
    void KeepOnScreen();

    void TickWindowLinks();
    void TickLinks() { TickWindowLinks(); }
    void LinkOpened(Link* link);
    void LinkClosed(Link* link);
    void Track(Link* link, bool open);

    // The inventory and its bag windows.
    void SetInventory(bool open);
    void ToggleBag(int b);
    void SetBagShown(int b, bool on);
    void ShowBag(int b);
    void CloseBag(int b) { SetBagShown(b, false); }
    void HideBags();
    bool BagVisible(int b) const;
    void CloseBagsWithInventory();

    // Docking.
    void SyncDockIn();
    void SyncDockOut();
    /// The scale that the inventory and its bags are drawn at: below 1 where the screen above the bar is too small
    /// for the group, as an inventory with a bag docked below it is at 800 x 600.
    float GroupScale() const;
    float FittingScale() const;
    static constexpr float LeastGroupScale = 0.5f;
    void DragInventoryTo(Vec2 topLeft);
    void DragBagTo(int bag, Vec2 topLeft);
    void PlaceInventory(Vec2 topLeft);
    void ClampDock();
    std::array<bool, Bags> DockedMask() const;
    float DockSW() const { return _ui.SW(); }
    /// The screen's height above the HUD's bottom bar, which the windows keep clear, and above the attack button
    /// where the touch controls stand.
    float DockSH() const;
    /// The highest bottom of a window that keeps clear of the touch controls' attack button, in HUD units. Optional:
    /// only the touch scheme has the button, and sets it while the buttons are on.
    static inline OptionalHook<std::optional<float>()> TouchFloor;
    static ZqDockWin BagDock();

    /// The per-frame step: links, then a rebuild of the shown windows when the change signature moved.
    void Update(double unscaledSeconds);
    /// The rebuild alone: of the shown windows, when the change signature moved. A login's frame runs it after the
    /// held object's step, so that what a drop changed is drawn in the frame of the drop.
    void Rebuild(double unscaledSeconds);
    /// The signature of the model's counters and the half-second clock; wraps around.
    static int32_t Signature(const Step3Model& model, double unscaledSeconds);
    void ForceRefresh() { _seen = -1; }
    /// Writes what the player arranged into the run's layout record.
    void Remember();

    Step3Model* S() const { return _model; }
    void UseModel(Step3Model* model) {
        _model = model;
        ForceRefresh();
    }
    int LastQuantity() const { return _layout.Quantity; }
    void SetQuantity(int quantity) { _layout.Quantity = quantity; }
    int CurrentBag() const { return InvRules().CurrentBag; }
    ZqInventoryWindows& InvRules() const { return _layout.InvRules; }
    /// What the skill (0) or force (1) list showed, kept for the run.
    ZqWindowLayout::SfView& SfMemory(int type) const { return _layout.SfLists[type == 1 ? 1 : 0]; }
    ZqUiWindow* InventoryWindow() const { return _frames[0].get(); }
    bool InventoryVisible() const { return IsOpen(Kind::Inventory); }
    Vec2 InventoryPos() const { return _frames[0]->Pos(); }
    ZqUiWindow* Bag(int b) const { return b >= 0 && b < Bags ? _bags[static_cast<size_t>(b)].get() : nullptr; }
    Vec2 BagPos(int b) const { return Bag(b) ? Bag(b)->Pos() : Vec2(0); }
    bool BagDocked(int b) const { return Dock.Docked(b); }

    ZqWindowDock Dock{ZqDockWin(228, 395)};
    Link ShopLink, TradeLink, TrunkLink;

    // The held object (its frame step runs from the per-frame update of the owner).
    void PickUp(HeldPtr o, int slot = -1, DragSource source = DragSource::None) {
        Hold.PickUp(std::move(o), slot, source);
    }
    /// Picks up a hot-bar slot's link; Ctrl copies it instead of moving it.
    void PickUpLink(int slot, bool copy);
    void DropHeld() { Hold.DropHeld(); }
    void EndDrag(std::string_view why) { Hold.EndDrag(why); }
    bool Holding() const { return Hold.Active(); }
    /// Drops the held object on hot-bar slot 0..49.
    void DropOnLink(int slot);
    /// Drops the held object on the world: an item is thrown away after a question; true when it took it.
    bool ClickWorld();
    /// The last quantity box of these windows is closed and a new one opens at the pointer.
    void AskQuantity(int64_t max, int64_t preset, std::function<void(int64_t)> ok);
    /// Tells the player a refusal by its game text, in a box for the shop's own refusals.
    void Refuse(int text);
    /// A held item of the own character by storage and serial, open while `open` holds.
    HeldPtr HeldItemOf(const InvItem& item, std::function<bool()> open = {}) const;
    /// The frame step of the hold, after the window links.
    void TickDrag(DragFrame f, uint64_t frameNumber);

    static constexpr int DropSound = 273005;
    static constexpr int TextPassiveLink = 130;

    /// What the windows ask of the rest of the client; their feature binds each one.
    struct Requests {
        /// Throws an amount of an item away after the player confirmed (text 447).
        Hook<void(const HeldItem&, int amount)> ConfirmThrow{"ZqWindows.Ask.ConfirmThrow"};
        Hook<void(int sound)> Sound{"ZqWindows.Ask.Sound"};
        /// Whether the player has learned a skill or force.
        Hook<bool(const SfDef&)> Learned{"ZqWindows.Ask.Learned"};
    } Ask;
    /// A farm bar's slot released over the world goes back to its bar's owner, which empties it.
    Signal<const HeldFarmSlot&> FarmSlotReleased;

    ZqHold Hold;
    ZqTips Tips;
    std::shared_ptr<ZqUiKit::NumInput> Quantity;
    ZqDragState::ThrowDecision LastThrow;
    int LastRefusal = 0;
    int ThrowsAsked = 0;

    /// Rebuilds one kind's contents, in kind order when the signature moves; only shown windows, but the inventory.
    /// The feature that owns each kind's window binds its own.
    std::array<Hook<void()>, Kinds> Refresh{
        Hook<void()>{"ZqWindows.Refresh.Inventory"}, Hook<void()>{"ZqWindows.Refresh.Skill"},
        Hook<void()>{"ZqWindows.Refresh.Force"},     Hook<void()>{"ZqWindows.Refresh.Shop"},
        Hook<void()>{"ZqWindows.Refresh.Party"},     Hook<void()>{"ZqWindows.Refresh.Guild"}};
    /// A window of a kind was hidden, whatever hid it.
    Signal<Kind> Hidden;
    Hook<bool()> TradeVisible{"ZqWindows.TradeVisible"};
    /// A bag window was shown or hidden, by its index.
    Signal<int> BagShownChanged;
    Hook<bool()> TrunkOpen{"ZqWindows.TrunkOpen"};
    Hook<void()> GuildOpened{"ZqWindows.GuildOpened"};
    /// Where the HUD's bars begin, from the top; the screen above the bottom bar without it.
    Hook<float()> BarsTop{"ZqWindows.BarsTop"};
    /// The icon of a hot-bar link whose thing these windows do not hold (a macro item, a scenario), for the cursor
    /// while it is dragged from the bar.
    Hook<SpritePtr(uint16_t link)> LinkIcon{"ZqWindows.LinkIcon"};

    // Read by the tours.
    int RebuildsShown = 0;

private:
    std::unique_ptr<ZqUiWindow> Frame(std::string_view cls, Vec2 size, int titleText, bool panel,
                                      std::function<void()> close = {}, std::function<void(Vec2)> dragTo = {});
    void Restore();
    void Front(ZqUiWindow& window) { window.Root.SetAsLastSibling(); }
    /// The guild frame is as tall as a small screen: there it moves up and is drawn smaller to end above the bars.
    void FitGuild();

    ZqUi& _ui;
    Element& _root;
    ZqWindowLayout& _layout;
    Step3Model* _model;
    std::array<std::unique_ptr<ZqUiWindow>, Kinds> _frames;
    std::array<std::unique_ptr<ZqUiWindow>, Bags> _bags;
    std::array<bool, Bags> _bagOpen{};
    std::vector<ZqUiWindow*> _all;
    int32_t _seen = -1;
    /// The screen the windows were last placed for, in whole units.
    int _placedW = 0, _placedH = 0;
};

}  // namespace zq
