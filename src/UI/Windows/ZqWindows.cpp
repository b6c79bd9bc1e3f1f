/*
 * Makes the frames, opens and closes them, and rebuilds their contents when a sum over the model's
 * counters changes. Most control passes through Toggle, which hands the inventory to SetInventory
 * because its docked bags must go with it. Update first lets the links open or close the
 * inventory, then calls Rebuild, which compares Signature with the stored `_seen`. ForceRefresh
 * resets that stored value, so a window just opened is filled on the next step. The constructor
 * ends by restoring the run's layout record and the destructor starts by writing it.
 */
#include "UI/Windows/ZqWindows.h"

#include <algorithm>
#include <cmath>

#include "Game/Character/Step3Model.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "UI/Common/ZqWindowFrame.h"

namespace zq {

namespace {

struct FrameRow {
    std::string_view Class;
    Vec2 Size;
    // A text number; below 1 the frame gets an empty title.
    int Title;
    bool Panel;
};

// By kind.
constexpr FrameRow Rows[ZqWindows::Kinds] = {
    {"CGUIInventoryWindow", ZqWindows::InventorySize, 1147, false},
    {"CGUISkillWindow", {228, 395}, 855, true},
    {"CGUIForceWindow", {228, 395}, 856, true},
    {"CGUIShopWindow", {228, 395}, 966, false},
    {"CGUIPartyWindow", ZqWindows::PartySize, 0, false},
    {"CGUIGuildWindow", ZqWindows::GuildSize, 1350, false},
};

}  // namespace

ZqWindows::ZqWindows(ZqUi& ui, Element& root, ZqWindowLayout& layout, Step3Model* model)
    : Hold(ui, root), _ui(ui), _root(root), _layout(layout), _model(model) {
    Hold.ClickWorld = [this] { return ClickWorld(); };
    Tips.Suppressed = [this] { return Hold.Active(); };
    for (int b = 0; b < Bags; ++b)
        Dock.Children.push_back(BagDock());
    // The inventory and the bags get their own close and drag handlers, because moving or closing
    // one of them can affect the docked group. The other kinds pass none.
    _frames[0] = Frame(
        Rows[0].Class, Rows[0].Size, Rows[0].Title, Rows[0].Panel, [this] { SetInventory(false); },
        [this](Vec2 p) { DragInventoryTo(p); });
    _all.push_back(_frames[0].get());
    for (int b = 0; b < Bags; ++b) {
        // The bags are closed by their own step, so they are not among the framed windows.
        _bags[static_cast<size_t>(b)] = Frame(
            "CGUIInventoryBoard", BagSize, 0, false, [this, b] { SetBagShown(b, false); },
            [this, b](Vec2 p) { DragBagTo(b, p); });
        Dock.Dock(b, ZqWindowDock::Below);
    }
    for (int k = 1; k < Kinds; ++k) {
        const FrameRow& row = Rows[k];
        _frames[static_cast<size_t>(k)] = Frame(row.Class, row.Size, row.Title, row.Panel);
        _all.push_back(_frames[static_cast<size_t>(k)].get());
    }
    // Comes last because it places and opens the windows: each frame and each dock child must
    // exist by then.
    Restore();
}

ZqWindows::~ZqWindows() {
    // Reads places and visibility from the frames, so it has to run before their roots are
    // destroyed.
    Remember();
    if (Quantity) Quantity->Close();
    // The frames' rects belong to the root, which outlives a login: take them with the windows.
    for (auto& frame : _frames)
        if (frame) frame->Root.Destroy();
    for (auto& bag : _bags)
        if (bag) bag->Root.Destroy();
}

std::unique_ptr<ZqUiWindow> ZqWindows::Frame(std::string_view cls, Vec2 size, int titleText, bool panel,
                                             std::function<void()> close, std::function<void(Vec2)> dragTo) {
    const std::string title = titleText >= 1 ? ZqStep3Data::Text(titleText) : std::string();
    return ZqWindowFrame::Make(_ui, cls, _root, size, title,
                               {.Panel = panel, .Close = std::move(close), .DragTo = std::move(dragTo)});
}

void ZqWindows::Toggle(Kind k) {
    if (k == Kind::Inventory) {
        SetInventory(!InventoryVisible());
        return;
    }
    ZqUiWindow* window = Of(k);
    if (!window) return;
    const bool now = !window->Visible();
    window->SetVisible(now);
    if (!now) {
        Hidden.Emit(k);
        return;
    }
    Front(*window);
    // Rebuild skips hidden windows, so this one may have missed changes. Resetting the stored
    // signature has it filled even if no counter moves now.
    ForceRefresh();
    if (k != Kind::Guild) return;
    FitGuild();
    if (GuildOpened) GuildOpened();
}

// Example: with the floor at 500 and the frame at (240, 100), 100 + 571 passes the floor, so y
// becomes max(0, -71) = 0. The scale is then 500 / 571, about 0.88, and x moves right by 320 *
// 0.12 / 2 to 260, which keeps the middle in place.
void ZqWindows::FitGuild() {
    ZqUiWindow& guild = *Of(Kind::Guild);
    const float floor = BarsTop ? BarsTop() : DockSH();
    Vec2 at = guild.Pos();
    if (at.y + GuildSize.y > floor) at.y = std::max(0.0f, floor - GuildSize.y);
    const float was = GuildScale(), scale = std::clamp((floor - at.y) / GuildSize.y, LeastGroupScale, 1.0f);
    guild.Root.SetScale({scale, scale});
    // Drawn smaller or larger, it keeps its middle where it was.
    at.x = ZqUi::Round(at.x + GuildSize.x * (was - scale) / 2);
    guild.SetPos(at);
}

float ZqWindows::GuildScale() const {
    return Of(Kind::Guild)->Root.Layout().Scale.x;
}

void ZqWindows::SetOpen(Kind k, bool open) {
    if (IsOpen(k) != open) Toggle(k);
}

bool ZqWindows::IsOpen(Kind k) const {
    const ZqUiWindow* window = Of(k);
    return window && window->Visible();
}

std::vector<const Element*> ZqWindows::ShownRoots() const {
    std::vector<const Element*> roots;
    for (const ZqUiWindow* window : _all)
        if (window && window->Visible()) roots.push_back(&window->Root);
    for (const auto& bag : _bags)
        if (bag && bag->Visible()) roots.push_back(&bag->Root);
    return roots;
}

ZqUiWindow* ZqWindows::Of(Kind k) const {
    const int index = static_cast<int>(k);
    return index >= 0 && index < Kinds ? _frames[static_cast<size_t>(index)].get() : nullptr;
}

float ZqWindows::DockSH() const {
    const float bar = _ui.SH() - ZqHudRules::BarH * ZqHudRules::BarScale(_ui.SW());
    const std::optional<float> touch = TouchFloor ? TouchFloor() : std::nullopt;
    // The touch floor can only lower the limit, and a missing, zero or negative one is ignored.
    return touch && *touch > 0 ? std::min(bar, *touch) : bar;
}

void ZqWindows::Layout() {
    const float sw = DockSW();
    // The screen size is kept in whole units with the places made for it. Remember saves it, and
    // Restore compares it with the next screen before it trusts the saved places.
    _placedW = static_cast<int>(ZqUi::Round(sw));
    _placedH = static_cast<int>(ZqUi::Round(DockSH()));
    PlaceInventory({sw - 228, 40});
    Of(Kind::Shop)->SetPos({sw - 471, 0});
    Of(Kind::Skill)->SetPos({sw - 468, 40});
    Of(Kind::Force)->SetPos({sw - 468, 40});
    Of(Kind::Party)->SetPos({0, 129});
    Of(Kind::Guild)->SetPos({ZqUi::Round((sw - GuildSize.x) / 2), ZqUi::Round((_ui.SH() - GuildSize.y) / 2)});
    KeepOnScreen();
}

void ZqWindows::KeepOnScreen() {
    const Vec2 screen{DockSW(), DockSH()};
    // Starts at 1: the inventory must move together with its docked bags, which ClampDock does.
    for (int k = 1; k < Kinds; ++k)
        ZqWindowFrame::KeepInside(*_frames[static_cast<size_t>(k)], screen);
    ClampDock();
}

void ZqWindows::CloseAll() {
    // The inventory goes first, so that CloseBagsWithInventory still sees which docked bags were
    // open and can pass that to the inventory rules. The bag loop below then takes the bags that
    // lie free.
    SetInventory(false);
    for (int k = 1; k < Kinds; ++k)
        SetOpen(static_cast<Kind>(k), false);
    for (int b = 0; b < Bags; ++b)
        SetBagShown(b, false);
    EndDrag("windows closed");
}

void ZqWindows::TickWindowLinks() {
    // The open state is polled and Track acts on a change against `Active`, so running this each
    // frame opens or closes nothing twice.
    Track(&ShopLink, IsOpen(Kind::Shop));
    if (TradeVisible) Track(&TradeLink, TradeVisible());
    if (TrunkOpen) Track(&TrunkLink, TrunkOpen());
    if (!InventoryVisible()) {
        for (int b = 0; b < Bags; ++b) {
            if (BagVisible(b) && BagDocked(b)) {
                // One call closes every docked bag that is shown, so the search can stop at the
                // first.
                CloseBagsWithInventory();
                break;
            }
        }
    }
}

void ZqWindows::Track(Link* link, bool open) {
    if (!link) return;
    if (open && !link->Active)
        LinkOpened(link);
    else if (!open && link->Active)
        LinkClosed(link);
}

// Notes what was open before it opens anything, so that LinkClosed can undo just that. Example:
// with the inventory open and its bag closed, the link opens the bag alone, and later closes the
// bag alone.
void ZqWindows::LinkOpened(Link* link) {
    if (!link) return;
    const bool inventoryOpen = InventoryVisible();
    const int bag = CurrentBag();
    const bool bagOpen = BagVisible(bag);
    link->InventoryWasOpen = inventoryOpen;
    link->Active = true;
    link->Bag = bag;
    link->BagWasOpen = inventoryOpen && bagOpen;
    if (!inventoryOpen) SetInventory(true);
    // SetInventory may already have reopened this bag, so its visibility is asked again: ToggleBag
    // would close a bag that is open.
    if (!(inventoryOpen && bagOpen) && _model && bag < _model->BagNum && !BagVisible(bag)) ToggleBag(bag);
}

void ZqWindows::LinkClosed(Link* link) {
    if (!link || !link->Active) return;
    const int bag = link->Bag;
    link->Active = false;
    // Both decisions are taken before anything closes. SetInventory(false) takes docked bags
    // along, hence the second look at the bag below.
    const bool closeInventory = !link->InventoryWasOpen && InventoryVisible();
    const bool closeBag = !link->BagWasOpen && BagVisible(bag);
    if (closeInventory) SetInventory(false);
    if (closeBag && BagVisible(bag)) SetBagShown(bag, false);
}

void ZqWindows::Update(double unscaledSeconds) {
    if (!_model) return;
    TickWindowLinks();
    Rebuild(unscaledSeconds);
}

void ZqWindows::Rebuild(double unscaledSeconds) {
    if (!_model) return;
    const int32_t signature = Signature(*_model, unscaledSeconds);
    if (signature == _seen) return;
    // Stored before the refreshes run, so a refresh that calls ForceRefresh still gets its rebuild
    // on the next step.
    _seen = signature;
    ++RebuildsShown;
    for (int k = 0; k < Kinds; ++k) {
        // The inventory refreshes its buttons, money and equipment even while closed; the others only when shown.
        if (k != 0 && !IsOpen(static_cast<Kind>(k))) continue;
        // A kind whose owner is not made yet is skipped; the wiring check names one that stays unbound.
        if (const auto& refresh = Refresh[static_cast<size_t>(k)]) refresh();
    }
}

// Each counter has its own weight, so that different changes seldom give the same sum. The
// arithmetic is unsigned because it may overflow, and unsigned sums wrap by definition.
int32_t ZqWindows::Signature(const Step3Model& model, double unscaledSeconds) {
    const auto count = [](const auto& list) { return static_cast<uint32_t>(list.size()); };
    uint32_t sum = static_cast<uint32_t>(model.Casting.Casts);
    sum += static_cast<uint32_t>(model.InventoryVersion) * 7919u;
    sum += static_cast<uint32_t>(model.Casting.CastResults) * 31u;
    sum += count(model.Group.Party) * 1009u;
    sum += count(model.Group.GuildMembers) * 17u;
    sum += count(model.Effects.Buffs) * 3u;
    // Counts half seconds: 10.3 s gives 20 and 10.5 s gives 21. The shown windows therefore
    // rebuild about twice a second even when no counter moves.
    sum += static_cast<uint32_t>(static_cast<int64_t>(std::trunc(unscaledSeconds * 2)));
    return static_cast<int32_t>(sum);
}

const std::map<int, std::pair<int, bool>>& ZqWindows::EffectTexts() {
    return ZqTipText::EffectTexts();
}

bool ZqWindows::PercentEffect(int code) {
    return ZqTipText::PercentEffect(code);
}

}  // namespace zq
