#include "Tours/ZqTours.h"

#include "Engine/Core/Engine.h"
#include "Platform/Launch.h"
#include "Tours/Bench/ZqPhysicsBench.h"

namespace zq {

ClientHooks TourHooks() {
    ClientHooks hooks;
    hooks.Started = [](ZqGameApp&) {
        if (Engine::Exists()) ZqPhysicsBench::StartUp(Engine::Current().GetScene(), Launch::Current().Arguments);
    };
    return hooks;
}

}  // namespace zq
