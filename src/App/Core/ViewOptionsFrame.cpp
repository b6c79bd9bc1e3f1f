#include <cmath>

#include "App/Core/ZqGameApp.h"
#include "App/Play/PointerInput.h"
#include "App/Play/ViewOptions.h"
#include "Engine/Physics/Physics.h"
#include "UI/Options/ZqOptions.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {

void ZqGameApp::PickShadowCasters() {
    // A quarter second between picks, unless the shadow switch asked for one at once.
    if (App.Clock.Real - View.LastShadowPick <= 0.25) return;
    ZqWorldView* world = World();
    if (!world || !_map || !_login) return;
    View.LastShadowPick = App.Clock.Real;
    world->UpdateShadowCasters(_map->Local.Pos, View.ShadowOthers(ZqOptions::V.shadow), !_login->Combat.Dead);
}

}  // namespace zq
