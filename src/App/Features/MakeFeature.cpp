/*
 * Joins the item-making model to its window, the item use and the zone connection for one login.
 * Using a tool leads to OpenMakeForUse, the window's button to MakePress and the model's Make, and
 * the server's result through OnMakePacket back to the model. EnsureMake builds model and window
 * on demand, and the frame tick calls it too, so the window follows once a HUD is there. The open
 * state is changed in the model; the window is refreshed after each model tick.
 */
#include "App/Features/MakeFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/PlayWindows.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Make/MakeModel.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Make/ZqMakeWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Sound/ZqSound.h"

namespace zq {

MakeFeature::MakeFeature(LoginContext& login, PlayWindows& windows, ItemUseFeature& itemUse)
    : _login(login), _windows(windows) {
    AppContext& app = login.App;
    _login.Wiring += app.Router.Add(ZoneRank::Npc, this, &MakeFeature::OnMakePacket);
    _login.Wiring += app.Frame.Add(TickRank::MakeTicker, "make ticker", [this] { TickMake(); });
    _login.Wiring += itemUse.UseWindowRequested.Connect(
        [this](const ItemRef& item, const std::string& name) { OpenMakeForUse(item, name); });
    // Whether it is open is asked of the window, but closing goes through the model. The second
    // entry does the same for the LeonOpen state, so the two can be closed separately.
    _login.Wiring +=
        app.Close.Add(CloseRank::ItemMake, Closable{.Id = ItemMakeCloseId,
                                                    .Name = "itemmake",
                                                    .IsOpen = [this] { return _window && _window->Visible(); },
                                                    .Close =
                                                        [this] {
                                                            if (_make) _make->Close();
                                                        }});
    _login.Wiring +=
        app.Close.Add(CloseRank::Leon, Closable{.Id = LeonCloseId,
                                                .Name = "leon",
                                                .IsOpen = [this] { return _window && _window->LeonVisible(); },
                                                .Close =
                                                    [this] {
                                                        if (_make) _make->LeonOpen = false;
                                                    }});
}

// Defined here because unique_ptr needs the complete types of the model and the window to delete
// them.
MakeFeature::~MakeFeature() = default;

// Model and window are made independently: the model at the first call, the window at the first
// call that finds a HUD with a root. The result is never null, but `_window` may still be, so
// callers test it.
MakeModel* MakeFeature::EnsureMake() {
    if (!_make) {
        _make = std::make_unique<MakeModel>(&_login.Step3);
        MakeModel& m = *_make;
        // The model hands over a view, so the bytes are copied into an owned buffer for the send.
        m.Send = [this](ByteView frame) { return _login.Send(Bytes(frame.begin(), frame.end())); };
        m.Say = [this](const std::string& text) { _login.Combat.Message(text); };
        m.Sound = [](int32_t sound) { ZqSound::Play(sound, 1); };
        m.Classes = [this] { return MakeClasses(); };
        m.CurrentBag = [this] {
            const ZqWindows* windows = _windows.Windows();
            return windows ? windows->CurrentBag() : 0;
        };
        // Without an inventory window no item is skipped.
        m.Skip = [this](const InvItem& item) {
            const InventoryWindow* inventory = _windows.Inventory();
            return inventory && inventory->IsBagLocked(&item);
        };
    }
    ZqHud* hud = _login.Hud();
    if (!_window && hud && hud->Root()) {
        _window = std::make_unique<ZqMakeWindow>(
            hud->Ui, *hud->Root(),
            ZqMakeWindow::Providers{.Model = [this] { return _make.get(); },
                                    .Character = [this]() -> const Step3Model* { return &_login.Step3; },
                                    .Hud = [this] { return _login.Hud(); }});
        // Connected inside the creation branch, so each signal is wired once and one press can't
        // start two requests.
        _login.Wiring += _window->MakePressed.Connect([this] { MakePress(); });
        _login.Wiring += _window->Closed.Connect([this] {
            if (_make) _make->Close();
        });
        _login.Wiring += _window->LeonClosed.Connect([this] {
            if (_make) _make->LeonOpen = false;
        });
    }
    return _make.get();
}

void MakeFeature::TickMake() {
    // Nothing is built before there is a HUD. Once the model exists it keeps ticking even without
    // one.
    if (!_make && !_login.Hud()) return;
    EnsureMake();
    // The model goes first, so the window shows this frame's state and not the last one's.
    _make->Tick();
    if (_window) _window->Update();
}

// The current class comes first, or 0 when no source for it is set, then the earlier ones in
// order. An entry of 0xFFFF becomes -1 and keeps its place: class 3 with the history 1, 0xFFFF
// gives 3, 1, -1.
std::vector<int32_t> MakeFeature::MakeClasses() const {
    const Step3Abilities& abilities = _login.Step3.Abilities;
    std::vector<int32_t> classes{abilities.ClassIndexOf ? abilities.ClassIndexOf() : 0};
    for (const uint16_t earlier : abilities.ClassHistory)
        classes.push_back(earlier == 0xFFFF ? -1 : earlier);
    return classes;
}

int MakeFeature::CountRecipes() const {
    if (!_make) return 0;
    size_t count = 0;
    for (const auto& list : _make->Lists)
        count += list.size();
    return static_cast<int>(count);
}

void MakeFeature::MakePress() {
    MakeModel* model = _make.get();
    // When the model refuses, nothing is logged here.
    if (!model || !model->Make(_login.App.Clock.Real)) return;
    _login.App.Log.Info("make", "{0} recipe {1} tool {2}, {3} stacks", Op::make_item_request_clzo,
                        model->Recipe ? std::to_string(model->Recipe->Index) : std::string(), model->ToolSerial,
                        model->Entries.size());
}

bool MakeFeature::OnMakePacket(ZqOp op, ByteView body) {
    if (op != Op::make_item_result_zocl) return false;
    // A result may come before anything built the model, so it is ensured before use.
    EnsureMake();
    const int result = ZqMake::ParseResult(body);
    _login.App.Log.Info("make", "{0} make result {1}", Op::make_item_result_zocl, result);
    _make->OnResult(result);
    return true;
}

// False means only that the request isn't for this feature: another window name or no tool. Once
// the name matches, the use counts as handled, even when the model then declines to open.
bool MakeFeature::OpenMakeForUse(const ItemRef& tool, const std::string& window) {
    if ((window != "make" && window != "make4") || !tool) return false;
    MakeModel* model = EnsureMake();
    // The upgrade and both making states are closed first, so whichever opens next starts from a
    // closed state.
    _login.Step4.Upgrade.CloseUpgrade();
    model->Close();
    model->LeonOpen = false;
    if (window == "make4") {
        model->LeonOpen = true;
        ++LeonOpens;
        return true;
    }
    // A nonzero result or a model that stayed closed ends here, so MakeOpens counts only real
    // openings.
    if (model->OpenWith(tool.get()) != 0 || !model->Open) return true;
    ++MakeOpens;
    // Opened only when hidden, so an inventory already on screen is left as it is.
    if (ZqWindows* windows = _windows.EnsureWindows(); windows && !windows->InventoryVisible())
        windows->SetOpen(ZqWindows::Kind::Inventory, true);
    _login.App.Log.Info("make", "make window kind {0} tool {1}, level {2}, {3} recipes", model->Kind, model->ToolSerial,
                        model->ListLevel, CountRecipes());
    return true;
}

}  // namespace zq
