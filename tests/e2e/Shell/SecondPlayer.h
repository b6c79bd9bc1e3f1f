#pragma once

#include <string>

#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "PlayRoad.h"
#include "Support/server/PlayedClient.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {

/// A screen size and language of a road with a second player, named "1280en" and the like.
struct RoadScreen {
    std::string Size;
    std::string Lang;

    std::string Tag() const { return Size.substr(0, Size.find('x')) + "-" + Lang; }
    static std::string Name(const testing::TestParamInfo<RoadScreen>& info) {
        return info.param.Size.substr(0, info.param.Size.find('x')) + info.param.Lang;
    }
};

/// A second player beside the road's client: a headless client of the real session, which plays along in every frame
/// of the road's steps.
namespace SecondPlayer {

/// The step, with a frame of the other player before it.
inline PlayRoad::Step Along(PlayedClient& other, PlayRoad::Step step) {
    return [&other, step = std::move(step)](ZqGameApp& app) mutable {
        other.Frame();
        return step(app);
    };
}

/// The other player's view in the road's world; empty while he is not in view.
inline Handle<CharacterView> ViewOf(ZqGameApp& app, const PlayedClient& other) {
    const EntityRef seen = app.Login()->Model.TryGet(ObjKind::Player, other.Session.AvatarSerial);
    return Handle<CharacterView>(seen ? app.World()->ViewOf(seen.get()) : nullptr);
}

}  // namespace SecondPlayer
}  // namespace zq
