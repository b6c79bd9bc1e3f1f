#include "App/Features/WindowsFeature.h"

#include "App/Core/LoginContext.h"
#include "Game/Character/Step3Model.h"
#include "UI/Hud/ZqHud.h"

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
    // Items that the character model puts away go to the bag that the inventory shows.
    login.Step3.CurrentBag = [this] { return _windows ? _windows->CurrentBag() : 0; };
    // The windows are made by the first tick: by then the last login's windows are gone and have left their places
    // in the record.
}

WindowsFeature::~WindowsFeature() = default;

ZqWindows* WindowsFeature::EnsureWindows() {
    if (_windows || _login.Retired) return _windows.get();
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root()) return nullptr;
    _windows = std::make_unique<ZqWindows>(hud->Ui, *hud->Root(), _layout, &_login.Step3);
    _screen = {hud->Ui.SW(), hud->Ui.SH()};
    SignIn();
    return _windows.get();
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
    // Every frame, so that the next login finds the places however this one ends.
    windows->Remember();
}

}  // namespace zq
