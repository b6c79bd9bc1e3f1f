#include "App/Features/OptionsFeature.h"

#include "App/Core/SessionScope.h"
#include "UI/Options/ZqOptions.h"

namespace zq {

OptionsFeature::OptionsFeature(AppContext& app, const ScopeHost& scopes) : _app(app), _scopes(scopes) {
    _subscriptions += _app.Life.StateChanged.Connect([this](SessionState state) {
        if (state == SessionState::InWorld) SendAllBlocks();
    });
}

bool OptionsFeature::SendBlock(std::string_view id) {
    SessionScope* login = _scopes.Login();
    if (!login || login->Session.State != SessionState::InWorld) return false;
    const Bytes frame = ZqOptions::BlockFrame(id);
    if (frame.empty() || !login->Context.Send(frame)) return false;
    ++BlocksSent;
    _app.Log.Info("app", "({0},{1}) {2} {3}", frame[2], frame[3], id, frame[4] != 0 ? "True" : "False");
    return true;
}

bool OptionsFeature::SendAllBlocks() {
    bool all = true;
    for (const BlockReport& report : ZqOptions::BlockReports)
        all = SendBlock(report.Id) && all;
    return all;
}

}  // namespace zq
