// Fuzzes: game
// Any bytes give a list of portals that the file is large enough to hold, and that can be searched.

#include <cstdlib>

#include "Game/Navigation/ZqPortals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t SmallestRecord = 372;
    const zq::PortalDummy dummies[] = {
        {.Name = "a", .Min = glm::vec3(-5), .Max = glm::vec3(5)},
        {.Name = "b", .Min = glm::vec3(-5), .Max = glm::vec3(5), .Matrix = glm::mat4(0)},
    };
    const std::vector<zq::ZqPortal> portals = zq::ZqPortals::Parse({data, size}, dummies);
    if (portals.size() * SmallestRecord > size) std::abort();

    for (const uint8_t raceSex : {0, 4, 63, 255}) {
        const bool any = zq::ZqPortals::At(portals, {}, raceSex) >= 0;
        if (any == zq::ZqPortals::AllAt(portals, {}, raceSex).empty()) std::abort();
    }
    return 0;
}
