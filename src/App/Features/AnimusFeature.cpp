#include "App/Features/AnimusFeature.h"

#include "App/Core/ZqGameApp.h"
#include "Game/Combat/ZqRanged.h"
#include "Game/Services/ZqFeatures.h"

namespace zq {

AnimusFeature::AnimusFeature(ZqGameApp& app) : _app(app) {
    // Every callback reads the current login, so that the flow outlives each of them.
    Flow.Send = [this](const Bytes& frame) { return _app.Zone.SendFrame(frame); };
    Flow.Say = [this](const std::string& text) {
        if (_app.Login()) _app.Login()->Combat.Message(text);
    };
    Flow.Log = [this](const std::string& line) { _app.App.Log.Info("obj", "{0}", line); };
    Flow.NowMs = [this] { return _app.Session() ? _app.Session()->NowMs() : int64_t{0}; };
    Flow.Step3 = [this] { return _app.Login() ? _app.Login()->Step3.get() : nullptr; };
    Flow.RaceSex = [this] { return _app.Local() ? int(_app.Local()->RaceSex) : 0; };
    Flow.Stealth = [this] { return _app.Login() && ZqStealth::IsStealth(_app.Login()->Model.SelfStateFlag); };
    Flow.Dead = [this] { return !_app.Login() || _app.Login()->Combat.Dead; };
    Flow.OnMap = [this] { return _app.MapReady && _app.Local() != nullptr; };
    Flow.Target = [this]() -> std::shared_ptr<const WorldEntity> {
        return _app.Login() ? _app.Login()->Combat.Target : nullptr;
    };
    Flow.MasterFp = [this](int fp) {
        if (_app.Login()) _app.Login()->Combat.OnSelfPoints(-1, fp, -1, -1);
    };
    AppContext& context = app.App;
    _subscriptions += context.Router.Add(ZoneRank::Animus, this, &AnimusFeature::OnAnimusPacket);
    _subscriptions += context.Frame.Add(TickRank::Animus, "animus", [this] { TickAnimus(); });
    _subscriptions += context.Life.NewLogin.Connect([this] { Flow.Reset(); });
}

bool AnimusFeature::OnAnimusPacket(ZqOp op, ByteView body) {
    if (!ZqFeatures::Animus() || !_app.Login()) return false;
    return Flow.OnPacket(op, body);
}

void AnimusFeature::TickAnimus() {
    if (ZqFeatures::Animus()) Flow.Tick();
}

}  // namespace zq
