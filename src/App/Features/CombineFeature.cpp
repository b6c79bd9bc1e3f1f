/*
 * Connects the item combine model with the NPC menu, its windows and the server. A press searches
 * for a recipe and asks the player to confirm the fee; confirming starts the animation in the
 * model, which sends its frames through the callback set here. A result goes straight to the model
 * when the windows exist, and otherwise waits in a queue that TickCombine empties. Accepting a
 * result can ask to go again, which depends on the distance to the NPC remembered at opening.
 */
#include "App/Features/CombineFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Session/TextTemplates.h"
#include "Base/Format.h"
#include "Base/Text.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/InvItem.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ItemRecords.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Combine/ZqCombineWindows.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// Box styles for ZqUiKit::Message; the fee question, which needs an answer, uses OkCancelBox.
constexpr int OkBox = 4, OkCancelBox = 3;

}  // namespace

CombineFeature::CombineFeature(LoginContext& login, PlayWindows& windows, NpcFeature& npc)
    : _login(login), _play(windows), _model(&login.Step3) {
    AppContext& app = login.App;
    // The model passes a view, which is copied into a buffer of its own for sending.
    _model.Send = [this](ByteView frame) { return _login.Send(Bytes(frame.begin(), frame.end())); };
    _model.Say = [this](int32_t text, bool box, int32_t code) { Say(text, box, code); };
    _login.Wiring += app.Router.Add(ZoneRank::Npc, this, &CombineFeature::OnCombinePacket);
    _login.Wiring += app.Frame.Add(TickRank::CombineTicker, "combine ticker", [this] { TickCombine(); });
    // The materials stay in the bag until the server takes them, so the bag must not give them away meanwhile.
    _login.Wiring += login.Step3.Locks.Add([this](const InvItem& item) { return _model.Open && _model.Holds(item); });
    _login.Wiring += npc.AddMenuTopic(NpcMenuRank::Combine, [this, &npc](const EntityRef& talking, int code) {
        // Other menu codes are left to the other topics.
        if (ZqNpcMenu::ActionOf(code) != NpcAction::ItemCombine) return false;
        // The NPC may be the dialog's own, which closing the dialog forgets, so it is kept first.
        const EntityRef who = talking;
        npc.CloseDialog();
        OpenCombine(who);
        return true;
    });
    _login.Wiring += app.Close.Add(CloseRank::ItemCombine,
                                   Closable{.Id = CloseId,
                                            .Name = "itemcombine",
                                            .IsOpen = [this] { return _windows && _windows->CombineVisible(); },
                                            .Close = [this] { CloseCombine(); }});
}

CombineFeature::~CombineFeature() = default;

double CombineFeature::Now() const {
    return _login.App.Clock.Real;
}

// A box is shown only if asked for and the HUD has a root. Otherwise the text becomes a combat
// message, so it is not lost without a HUD; only this form fills in the code.
void CombineFeature::Say(int32_t text, bool box, int32_t code) {
    const std::string said = ZqStep3Data::Text(text);
    if (ZqHud* hud = _login.Hud(); box && hud && hud->Root()) {
        ZqUiKit::Message(_login.Owned, hud->Ui, *hud->Root(), said, OkBox);
        return;
    }
    const std::vector<TextTemplates::Argument> args = {std::to_string(code)};
    _login.Combat.Message(TextTemplates::UseFmt(said, &args));
}

// Can be called repeatedly: it does nothing once the windows exist, and until the HUD has a root
// each tick tries again.
void CombineFeature::EnsureCombine() {
    ZqHud* hud = _login.Hud();
    if (!_windows && hud && hud->Root()) {
        ZqCombineWindows::Requests ask{
            .Close = [this] { CloseCombine(); },
            .Press = [this] { CombinePress(); },
            .Accept = [this](bool again) { CombineAccept(again); },
            .Held = [this] { return _play.HeldBagItem(); },
            .HoldingOther = [this] { return _play.Holding() && !_play.HeldBagItem(); },
            .DropHeld = [this] { _play.DropHeld(); },
            .Say = [this](const std::string& text) { _login.Combat.Message(text); },
            .Tips = {.Show =
                         [this](std::string_view key, std::string_view text, const Element& near, SpritePtr icon) {
                             // The tip's owner is read when the callback runs, because _windows is
                             // still null while these requests are being put together.
                             if (ZqHud* shown = _login.Hud()) shown->ShowTip(_windows.get(), key, text, near, icon);
                         },
                     .Hide =
                         [this](std::string_view key) {
                             if (ZqHud* shown = _login.Hud()) shown->HideTip(_windows.get(), key);
                         }},
        };
        _windows = std::make_unique<ZqCombineWindows>(
            hud->Ui, *hud->Root(),
            ZqCombineWindows::Providers{.Model = [this] { return &_model; },
                                        .Character = [this]() -> const Step3Model* { return &_login.Step3; },
                                        .Now = [this] { return Now(); }},
            std::move(ask));
        // Its boxes go with the login, whose features answer them.
        _login.Owned.Hold(_windows->Boxes);
    }
}

// The order matters: windows are created first so that waiting results can be delivered at once,
// and Update runs last so that it sees what the model received in this tick.
void CombineFeature::TickCombine() {
    EnsureCombine();
    const double now = Now();
    _model.Tick(now);
    // Looking at the front is enough, since every entry waits equally long: one queued at second
    // 10 runs out before one queued at second 12. Once the windows exist, the whole queue empties
    // in arrival order without waiting.
    while (!_later.empty() && (_windows || now >= _later.front().second)) {
        // Past the wait the model takes the result all the same: the server has made it.
        _model.Deliver(std::move(_later.front().first));
        _later.pop_front();
    }
    if (!_windows) return;
    // Comparing visibility before and after Update catches the moment of opening. The inventory is
    // therefore opened once, and a player who closes it while combining does not see it reopen
    // every frame.
    const bool wasOpen = _windows->CombineVisible();
    _windows->Update();
    if (!wasOpen && _windows->CombineVisible()) {
        if (ZqWindows* windows = _play.EnsureWindows(); windows && !windows->InventoryVisible())
            windows->SetOpen(ZqWindows::Kind::Inventory, true);
    }
}

void CombineFeature::OpenCombine(const EntityRef& npc) {
    EnsureCombine();
    // A result not yet accepted blocks a new opening, and the remembered NPC then stays unchanged.
    if (_model.ResultOpen) return;
    _npc = npc;
    _model.OpenWindow();
    ++CombineOpens;
    _login.App.Log.Info("combine", "combine window at {0}", npc ? npc->Name : std::string());
}

void CombineFeature::CloseCombine() {
    _model.CloseWindow();
}

void CombineFeature::CombinePress() {
    const double now = Now();
    // Ignores presses while a combination is already under way.
    if (!_model.Open || _model.Busy(now)) return;
    ZqHud* hud = _login.Hud();
    const int64_t fee = _model.Search();
    if (!hud || !hud->Root()) return;
    // Only a negative fee means that no recipe matches; a fee of 0 still leads to the
    // confirmation.
    if (fee < 0) {
        ZqUiKit::Message(_login.Owned, hud->Ui, *hud->Root(), ZqStep3Data::Text(TextNoRecipe), OkBox);
        return;
    }
    const std::string text = ReplaceAll(ZqStep3Data::Text(TextFee), "%s", ZqUi::Money(fee));
    ZqUiKit::Message(_login.Owned, hud->Ui, *hud->Root(), text, OkCancelBox, [this] {
        // The box may be answered much later, so the window and recipe are checked again and the
        // clock is read anew.
        if (_model.Open && _model.Recipe >= 0) _model.StartAnim(Now());
    });
}

void CombineFeature::CombineAccept(bool again) {
    if (!_model.ResultOpen) return;
    bool near = false;
    if (again && _npc) {
        // Going again needs the NPC within AgainRange on the ground plane; height is ignored.
        // Without a local player or a remembered NPC the result is still accepted, just with near
        // false.
        if (const LocalPlayer* local = _login.Local()) near = ZqCoords::DistXZ(local->Pos, _npc->Pos) < AgainRange;
    }
    const uint8_t dlg = _model.Result ? _model.Result->Dlg : 0;
    const int chosen = _model.SelectedCount();
    // Read before Accept so that a change in the counter shows whether a request went out. If it
    // is 5 before and 5 after with dlg 0 or 1, nothing was sent and the log entry is skipped; from
    // dlg 2 on the counter is not consulted.
    const int32_t accepts = _model.Accepts;
    _model.Accept(near);
    if (dlg < 2 && _model.Accepts == accepts) return;  // not sent: the result stays open
    _login.App.Log.Info("combine", "{0} accept dlg {1}, {2} chosen{3}", Op::combine_ex_item_accept_request_clzo, dlg,
                        chosen, near ? ", again" : "");
}

bool CombineFeature::OnCombinePacket(ZqOp op, ByteView body) {
    if (op == Op::combine_ex_item_result_zocl) {
        // A last attempt to create the windows, so the result is queued only when there is no HUD
        // root.
        EnsureCombine();
        std::optional<CombineResult> result = ZqCombine::ParseResult(body);
        if (result) {
            _login.App.Log.Info("combine", "{0} err {1} dlg {2} key {3:X8} items {4} select {5}",
                                Op::combine_ex_item_result_zocl, result->Err, result->Dlg, result->Key,
                                result->Items.size(), result->SelectCount);
        }
        // A body that cannot be parsed is still passed on as an empty result, or reported through
        // Answered, so the model learns that the server replied.
        if (_windows) {
            _model.OnResult(result);
        } else {
            // The reply is acknowledged at once, although the result itself may wait in the queue.
            _model.Answered();
            if (result) CombineLater(std::move(*result));
        }
        return true;
    }
    if (op == Op::combine_ex_item_accept_result_zocl) {
        using Accept = _combine_ex_item_accept_result_zocl;
        ++AcceptAnswers;
        // The field is decoded only if the body is long enough to contain it. A shorter body still
        // counts as an answer but leaves LastAccept at its previous value.
        if (Holds(body, &Accept::byErrCode)) {
            LastAccept = DecodeRecord<Accept>(body).byErrCode;
            _login.App.Log.Info("combine", "{0} accept result {1}", Op::combine_ex_item_accept_result_zocl, LastAccept);
        }
        return true;
    }
    return false;
}

void CombineFeature::CombineLater(CombineResult result) {
    // The deadline is fixed on arrival, and TickCombine delivers the result by then even if no
    // window has appeared.
    _later.emplace_back(std::move(result), Now() + LaterSeconds);
}

}  // namespace zq
