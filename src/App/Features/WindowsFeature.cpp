#include "App/Features/WindowsFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/ItemUser.h"
#include "App/Features/LootFeature.h"
#include "App/Features/Step3Feature.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Items/UseDecision.h"
#include "Game/Presentation/ZqTipText.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "View/Sound/ZqSound.h"

namespace zq {

namespace {

struct Entry {
    CloseRank Rank;
    std::string_view Name;
};

// By kind.
constexpr Entry Closables[ZqWindows::Kinds] = {
    {CloseRank::Inventory, "inventory"}, {CloseRank::Skill, "skill"}, {CloseRank::Force, "force"},
    {CloseRank::Shop, "shop"},           {CloseRank::Party, "party"}, {CloseRank::Guild, "guild"},
};
constexpr CloseRank BagRanks[ZqWindows::Bags] = {CloseRank::Bag1, CloseRank::Bag2, CloseRank::Bag3, CloseRank::Bag4,
                                                 CloseRank::Bag5};

}  // namespace

WindowsFeature::WindowsFeature(LoginContext& login, ZqWindowLayout& layout, Step3Feature& step3, ItemUser& use,
                               LootFeature& loot)
    : _login(login), _layout(layout), _step3(step3), _use(use), _loot(loot) {
    AppContext& app = _login.App;
    _login.Wiring += app.Commands.Add(Command::ToggleWindow, [this](int kind) { return ToggleWindow(kind); });
    _login.Wiring += app.Commands.Add(Command::OpenWindow, [this](int kind) {
        if (kind < 0 || kind >= ZqWindows::Kinds) return false;
        ZqWindows* windows = EnsureWindows();
        if (!windows) return false;
        windows->SetOpen(static_cast<ZqWindows::Kind>(kind), true);
        return true;
    });
    _login.Wiring += app.Frame.Add(TickRank::Windows, "windows", [this] { TickWindows(); });
    // Moves made just before leaving are not lost with the session.
    _login.Wiring += app.Life.BeforeLogout.Connect([this] {
        if (_inventory) _inventory->FlushMoves(true);
    });
    _login.Wiring += app.Queries.Add(Query::Holding, [this] { return _windows && _windows->Holding(); });
    // A press on the world while something is held is the second click of a drag: the world takes the object.
    _login.Wiring += app.Interceptors.Add(InterceptRank::Hud,
                                          [this] { return _windows && _windows->Holding() && _windows->ClickWorld(); });
    _login.Wiring += app.Commands.Add(Command::DropOnLink, [this](int slot) {
        if (!_windows) return false;
        _windows->DropOnLink(slot);
        return true;
    });
    _login.Wiring += app.Commands.Add(Command::PickUpLink, [this](int arg) {
        if (!_windows) return false;
        _windows->PickUpLink(arg & ~LinkCopyFlag, (arg & LinkCopyFlag) != 0);
        return _windows->Holding();
    });
    _login.Wiring += app.Commands.Add(Command::CancelHold, [this](int) {
        if (!_windows || !_windows->Holding()) return false;
        _windows->EndDrag("right click");
        return true;
    });
    _login.Wiring += app.Commands.Add(Command::DropHeld, [this](int) {
        if (!_windows || !_windows->Holding()) return false;
        _windows->DropHeld();
        return true;
    });
    // Items that the character model puts away go to the bag that the inventory shows.
    login.Step3.CurrentBag = [this] { return _windows ? _windows->CurrentBag() : 0; };
    // The windows are made by the first tick: by then the last login's windows are gone and have left their places
    // in the record.
}

WindowsFeature::~WindowsFeature() {
    // The character model outlives the login's features: it keeps no current bag of theirs.
    _login.Step3.CurrentBag = nullptr;
    _inventory.reset();
}

ZqWindows* WindowsFeature::EnsureWindows() {
    if (_windows || _login.Retired) return _windows.get();
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root()) return nullptr;
    _windows = std::make_unique<ZqWindows>(hud->Ui, *hud->Root(), _layout, &_login.Step3);
    // Its boxes go with the login, whose features answer them.
    _login.Owned.Hold(_windows->Boxes);
    // Macro items and scenarios picked up from the quick-link bar carry the bar's icon of them.
    _windows->LinkIcon = [hud](uint16_t link) { return hud->LinkBar->LinkIcon(link); };
    _windows->BarsTop = [hud] { return hud->BarsTop(); };
    _screen = {hud->Ui.SW(), hud->Ui.SH()};
    Fill(*_windows);
    MakeInventory(*_windows);
    SignIn();
    Made.Emit(*_windows);
    return _windows.get();
}

void WindowsFeature::Fill(ZqWindows& windows) {
    ZqHud& hud = *_login.Hud();
    windows.Ask.Sound = [](int sound) { ZqSound::Play(sound, 1); };
    // A release over the world asks the one question that every throw asks.
    windows.Ask.ConfirmThrow = [this](const HeldItem& item, int amount) { _loot.ConfirmThrow(item, amount); };
    windows.Ask.Learned = [this](const SfDef& sf) { return _login.Step3.Abilities.Learned(&sf); };
    windows.Tips.Show = [&hud](std::string_view key, std::string_view text, const Element& near, SpritePtr icon) {
        hud.ShowTip(key, text, near, std::move(icon));
    };
    windows.Tips.Hide = [&hud](std::string_view key) { hud.HideTip(key); };
    windows.Hold.HideTips = [&hud] { hud.HideTip(hud.TipKey()); };
    windows.Hold.OverHud = [&hud](Vec2 screen) { return hud.Over(screen); };
}

HeldItem WindowsFeature::HeldBagItem() const {
    if (!_windows) return nullptr;
    const HeldPtr& held = _windows->Hold.Held();
    return held ? held->Item() : nullptr;
}

void WindowsFeature::MakeInventory(ZqWindows& windows) {
    LoginContext& login = _login;
    InventoryWindow::Requests ask;
    ask.Equip = [this](const HeldItem& item) { _step3.EquipItem(item); };
    ask.Use = [this](const HeldItem& item) { _use.UseItem(item); };
    ask.SendDecided = [this](const HeldItem& item, const UseDecision& decision) { _use.SendUse(item, decision); };
    ask.SwapWorn = [this](const HeldItem& worn, const HeldItem& bagItem) { _use.SwapWorn(worn, bagItem); };
    // A stack dropped on a like stack joins it; the server answers with both amounts.
    ask.Merge = [&login](const HeldItem& from, const HeldItem& onto) {
        for (const Bytes& frame : LootFeature::MergeFrames(from, onto, login.Step3.Inventory.OverlapCap))
            login.Send(frame);
    };
    ask.CastPending = [&login] { return login.App.Queries.Any(Query::CastPending); };
    ask.ItemTip = [&login](const InvItem& item, int priceMode) {
        return ZqTipText::ItemTip(item.Def(), &item, priceMode, &login.Step3);
    };
    ask.Send = [&login](const Bytes& frame) { return login.Send(frame); };
    // A stored item dropped on a bag slot is taken out of the storage there.
    ask.Withdraw = [&login](const HeldItem& item, BagSlot to) { login.Step4.Trunk.Withdraw(item, to); };
    ask.Trading = [&login] { return login.Step3.Trading && login.Step3.Trading(); };
    _inventory = std::make_unique<InventoryWindow>(windows, login.Step3, std::move(ask));
    InventoryWindow* inventory = _inventory.get();
    windows.Refresh[static_cast<size_t>(ZqWindows::Kind::Inventory)] = [inventory] { inventory->Refresh(); };
}

DragFrame WindowsFeature::DragFacts() const {
    const ZqHud* hud = _login.Hud();
    const InputSystem* input = _login.App.Devices;
    const bool inWorld = !_login.Retired && _login.Session.State == SessionState::InWorld;
    return {
        .InWorld = inWorld,
        .HudVisible = hud && hud->Visible() && !hud->HideUi,
        .Loading = _login.App.Queries.Any(Query::LoadingHoldsInput),
        .Focused = !Engine::Exists() || Engine::Current().GetWindow().HasFocus(),
        .RightPressed = input && input->Mouse().Present && input->Mouse().Pressed[1],
        .SourceOpen = true,
    };
}

void WindowsFeature::SignIn() {
    CloseRegistry& close = _login.App.Close;
    for (int k = 0; k < ZqWindows::Kinds; ++k) {
        const auto kind = static_cast<ZqWindows::Kind>(k);
        _login.Wiring +=
            close.Add(Closables[k].Rank, Closable{.Id = WindowIdBase + k,
                                                  .Name = std::string(Closables[k].Name),
                                                  .IsOpen = [this, kind] { return _windows && _windows->IsOpen(kind); },
                                                  .Close = [this, kind] { _windows->SetOpen(kind, false); }});
    }
    for (int b = 0; b < ZqWindows::Bags; ++b) {
        _login.Wiring +=
            close.Add(BagRanks[b], Closable{.Id = BagIdBase + b,
                                            .Name = "bag " + std::to_string(b + 1),
                                            .IsOpen = [this, b] { return _windows && _windows->BagVisible(b); },
                                            .Close = [this, b] { _windows->CloseBag(b); }});
    }
}

bool WindowsFeature::ToggleWindow(int kind) {
    if (kind < 0 || kind >= ZqWindows::Kinds) return false;
    ZqWindows* windows = EnsureWindows();
    if (!windows) return false;
    windows->Toggle(static_cast<ZqWindows::Kind>(kind));
    return true;
}

void WindowsFeature::TickWindows() {
    if (_login.Retired) return;
    ZqWindows* windows = EnsureWindows();
    if (!windows) return;
    ZqHud* hud = _login.Hud();
    const Vec2 screen{hud->Ui.SW(), hud->Ui.SH()};
    if (screen != _screen) {
        _screen = screen;
        windows->Layout();
    }
    // Links first, then the held object and the move report, then the rebuild, which so draws a drop's result in
    // the frame of the drop.
    if (windows->S()) windows->TickWindowLinks();
    windows->TickDrag(DragFacts(), ++_frames);
    if (_inventory) _inventory->FlushMoves(false);
    // The half-second clock of the rebuilds runs on the real time since the start, not on the frame's length.
    windows->Rebuild(_login.App.Clock.Real);
    // Every frame, so that the next login finds the places however this one ends.
    windows->Remember();
}

}  // namespace zq
