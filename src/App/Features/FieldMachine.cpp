#include "App/Features/FieldMachine.h"

#include "App/Core/LoginContext.h"
#include "App/Features/NpcFeature.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Net/Connection/ZqRecvRules.h"
#include "Net/Feeds/World/ZqFieldFeed.h"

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
    _menu = npc.AddMenuTopic(NpcMenuRank::Field, [this](const EntityRef&, int code) {
        if (code != NpcCode || !ZqFieldFeed::Enabled()) return false;
        Menu();
        return true;
    });
}

void FieldMachine::Menu() {
    _npc.CloseDialog();
    if (Machine.Open()) Shown = true;
}

void FieldMachine::Close() {
    if (!Shown) return;
    Shown = false;
    Machine.Close();
}

bool FieldMachine::OnFieldPacket(ZqOp op, ByteView body) {
    if (_character.Changed(_login, op)) {
        Machine.Reset();
        Shown = false;
    }
    if (!ZqFieldFeed::Enabled() || !ZqRecvRules::IsHandled(op)) return false;
    return Machine.OnPacket(op, body);
}

void FieldMachine::Tick() {
    if (ZqFieldFeed::Enabled()) Machine.Tick(FieldShared::NowMs(_login));
}

}  // namespace zq
