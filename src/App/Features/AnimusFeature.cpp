#include "App/Features/AnimusFeature.h"

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Combat/ZqRanged.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"

namespace zq {

AnimusFeature::AnimusFeature(LoginContext& context) : _context(context) {
    Flow.Send = [&context](const Bytes& frame) { return context.Send(frame); };
    Flow.Say = [&context](const std::string& text) { context.Say(text); };
    Flow.Log = [&context](const std::string& line) { context.App.Log.Info("obj", "{0}", line); };
    Flow.NowMs = [&context] { return context.Session.NowMs(); };
    Flow.Step3 = [&context] { return &context.Step3; };
    Flow.RaceSex = [&context] { return context.Local() ? int(context.Local()->RaceSex) : 0; };
    Flow.Stealth = [&context] { return ZqStealth::IsStealth(context.Model.SelfStateFlag); };
    Flow.Dead = [&context] { return context.Combat.Dead; };
    Flow.OnMap = [&context] { return context.MapReady() && context.Local() != nullptr; };
    Flow.Target = [&context]() -> std::shared_ptr<const WorldEntity> { return context.Combat.Target; };
    Flow.MasterFp = [&context](int fp) { context.Combat.OnSelfPoints(-1, fp, -1, -1); };
    context.Wiring += context.App.Router.Add(ZoneRank::Animus, this, &AnimusFeature::OnAnimusPacket);
    context.Wiring += context.App.Frame.Add(TickRank::Animus, "animus", [this] { TickAnimus(); });
}

bool AnimusFeature::OnAnimusPacket(ZqOp op, ByteView body) {
    if (!ZqFeatures::Animus()) return false;
    return Flow.OnPacket(op, body);
}

void AnimusFeature::TickAnimus() {
    if (ZqFeatures::Animus()) Flow.Tick();
}

}  // namespace zq
