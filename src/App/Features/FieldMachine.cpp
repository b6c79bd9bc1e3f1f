/*
 * Connects the logic in Machine to the login's connection, messages and clock, and shows it in a
 * window. The NPC menu, the Opened callback and the window's close request set only the Shown flag
 * and the machine's state; the window itself follows Shown on the next frame tick. The field
 * feed's switch gates the menu, the packets and the tick alike.
 */
#include "App/Features/FieldMachine.h"

#include "App/Core/LoginContext.h"
#include "App/Features/NpcFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Field/ZqMachineWindow.h"

namespace zq {

FieldMachine::FieldMachine(LoginContext& login, NpcFeature& npc) : Machine(login.Step3), _login(login), _npc(npc) {
    Machine.Send = [&login](const Bytes& frame) { return login.Send(frame); };
    Machine.Say = [&login](const std::string& text) {
        if (!text.empty()) login.Combat.Message(text);
    };
    Machine.Log = [&login](const std::string& line) { FieldShared::Log(login, line); };
    Machine.NowMs = [&login] { return FieldShared::NowMs(login); };
    Machine.Opened = [this] { Shown = true; };
    login.Wiring += login.App.Router.Add(ZoneRank::Field, this, &FieldMachine::OnFieldPacket);
    login.Wiring += login.App.Frame.Add(TickRank::Field, "TickField machine", [this] { Tick(); });
    login.Wiring += npc.AddMenuTopic(NpcMenuRank::Field, [this](const EntityRef&, int code) {
        if (code != NpcCode || !ZqFieldFeed::Enabled()) return false;
        Menu();
        return true;
    });
}

FieldMachine::~FieldMachine() = default;

void FieldMachine::Menu() {
    _npc.CloseDialog();
    if (Machine.Open()) Shown = true;
}

void FieldMachine::Close() {
    // Shown is tested and lowered before Machine.Close, so a repeated call, or one that comes back
    // while closing, ends here and the machine is closed once.
    if (!Shown) return;
    Shown = false;
    Machine.Close();
}

bool FieldMachine::OnFieldPacket(ZqOp op, ByteView body) {
    // Stands before the switch test, so that the former character's machine state is dropped even
    // while the field feed is off.
    if (_character.Changed(_login, op)) {
        Machine.Reset();
        Shown = false;
    }
    if (!ZqFieldFeed::Enabled() || !ZqRecvRules::IsHandled(op)) return false;
    return Machine.OnPacket(op, body);
}

void FieldMachine::Tick() {
    if (!ZqFieldFeed::Enabled()) return;
    // The machine moves first, so that the window drawn after it shows this frame's state.
    Machine.Tick(FieldShared::NowMs(_login));
    TickWindow();
}

void FieldMachine::TickWindow() {
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root()) return;
    // A new interface takes a new window.
    if (_hud != hud) _window.reset();
    _hud = hud;
    // Nothing is built until the machine is first shown; from then on the window is hidden and
    // reused until the interface changes.
    if (!_window && !Shown) return;
    if (!_window) {
        _window = std::make_unique<ZqMachineWindow>(
            hud->Ui, *hud->Root(), Machine,
            ZqMachineWindow::Requests{.Close = [this] { Close(); },
                                      .Start = [this] { Machine.Start(); },
                                      .Stop = [this] { Machine.Stop(); },
                                      .OreChosen = [this](int ore) { Machine.SelectOre(ore); },
                                      .Charge = [this](int64_t gold) { return Machine.Charge(gold); },
                                      .GetOut = [this](int slot) { Machine.GetOut(slot); }});
    }
    // Wanted and actual state are compared, so Open and Hide are called only when they differ.
    // Refresh below runs for a hidden window too.
    if (Shown && !_window->Visible()) _window->Open();
    if (!Shown && _window->Visible()) _window->Hide();
    _window->Refresh(_login.App.Clock.Real);
}

}  // namespace zq
