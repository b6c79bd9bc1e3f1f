#include "App/Features/WindowsFeature.h"

#include "App/Core/LoginContext.h"
#include "Engine/Core/Engine.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqSession.h"
#include "UI/Hud/ZqHud.h"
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

WindowsFeature::WindowsFeature(LoginContext& login, ZqWindowLayout& layout) : _login(login), _layout(layout) {
    AppContext& app = _login.App;
    _subscriptions += app.Commands.Add(Command::ToggleWindow, [this](int kind) { return ToggleWindow(kind); });
    _subscriptions += app.Commands.Add(Command::OpenWindow, [this](int kind) {
        if (kind < 0 || kind >= ZqWindows::Kinds) return false;
        ZqWindows* windows = EnsureWindows();
        if (!windows) return false;
        windows->SetOpen(static_cast<ZqWindows::Kind>(kind), true);
        return true;
    });
    _subscriptions += app.Frame.Add(TickRank::Windows, "windows", [this] { TickWindows(); });
    _subscriptions += app.Commands.Add(Command::DropHeld, [this](int) {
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
    // A question about this login's item must not be answered in the next one.
    if (_throwBox) _throwBox->Close();
}

ZqWindows* WindowsFeature::EnsureWindows() {
    if (_windows || _login.Retired) return _windows.get();
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root()) return nullptr;
    _windows = std::make_unique<ZqWindows>(hud->Ui, *hud->Root(), _layout, &_login.Step3);
    _screen = {hud->Ui.SW(), hud->Ui.SH()};
    Fill(*_windows);
    SignIn();
    return _windows.get();
}

void WindowsFeature::Fill(ZqWindows& windows) {
    ZqHud& hud = *_login.Hud();
    windows.Ask.Sound = [](int sound) { ZqSound::Play(sound, 1); };
    windows.Ask.ConfirmThrow = [this](const HeldItem& item, int amount) { ConfirmThrow(item, amount); };
    windows.Ask.Learned = [this](const SfDef& sf) { return _login.Step3.Abilities.Learned(&sf); };
    windows.Tips.Show = [&hud](std::string_view key, std::string_view text, const Element& near, SpritePtr icon) {
        hud.ShowTip(key, text, near, std::move(icon));
    };
    windows.Tips.Hide = [&hud](std::string_view key) { hud.HideTip(key); };
    windows.Hold.HideTips = [&hud] { hud.HideTip(hud.TipKey()); };
    windows.Hold.OverHud = [&hud](Vec2 screen) { return hud.Over(screen); };
}

void WindowsFeature::ConfirmThrow(const HeldItem& item, int amount) {
    ZqHud* hud = _login.Hud();
    if (!item || !hud || !hud->Root()) return;
    if (_throwBox) _throwBox->Close();
    // The question keeps the serial, so that the answer throws that item or, once it is gone, nothing.
    const uint16_t serial = item->Serial;
    _throwBox = ZqUiKit::Message(hud->Ui, *hud->Root(), ZqStep3Data::Text(ZqDragState::TextThrowAsk), 3,
                                 [this, serial, amount] {
                                     if (_login.Retired) return;
                                     if (const HeldItem now = _login.Step3.Items.Find(serial))
                                         _login.Step3.Loot.Throw(now, amount);
                                 });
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
        _closables +=
            close.Add(Closables[k].Rank, Closable{.Id = WindowIdBase + k,
                                                  .Name = std::string(Closables[k].Name),
                                                  .IsOpen = [this, kind] { return _windows && _windows->IsOpen(kind); },
                                                  .Close = [this, kind] { _windows->SetOpen(kind, false); }});
    }
    for (int b = 0; b < ZqWindows::Bags; ++b) {
        _closables +=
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
    windows->Update(_login.App.FrameSeconds);
    windows->TickDrag(DragFacts(), ++_frames);
    // Every frame, so that the next login finds the places however this one ends.
    windows->Remember();
}

}  // namespace zq
