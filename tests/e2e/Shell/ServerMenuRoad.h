#pragma once

#include <string>

#include <gtest/gtest.h>

#include "App/Features/ServerMenuFeature.h"
#include "Base/Format.h"
#include "PlayRoad.h"
#include "UI/ServerMenu/ZqServerMenuWindow.h"

namespace zq {

/// What the server menu's roads share: the screens they run on, the menu of the running client and the console's
/// lines for its player.
struct MenuScreen {
    std::string Size;
    std::string Lang;
};

/// The two screens of the menu's roads, the larger in English and the smaller in Ukrainian.
inline auto MenuScreens() {
    return testing::Values(MenuScreen{"1280x720", "en"}, MenuScreen{"1024x640", "uk"});
}

inline std::string MenuScreenName(const testing::TestParamInfo<MenuScreen>& info) {
    return info.param.Size.substr(0, info.param.Size.find('x')) + info.param.Lang;
}

inline ZqServerMenuWindow* MenuOf(ZqGameApp& app) {
    return FeatureOf<ServerMenuFeature>(*app.OfLogin()).Window();
}

/// Runs a console line in which {0} stands for the player's index in the world.
inline std::string ConsoleFor(LocalServer& server, ZqGameApp& app, const std::string& line) {
    const uint32_t avatar = app.Session()->AvatarSerial;
    return server.With([avatar, line](ServerContext&, ServerFeatures& features) {
        const ZoneClient* client = features.Clients.ByAvatar(avatar);
        return client ? features.Commands.Execute(Format(line, client->Index)) : std::string("no client");
    });
}

}  // namespace zq
