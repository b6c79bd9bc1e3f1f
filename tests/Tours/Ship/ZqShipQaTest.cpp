#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "Engine/Canvas/CanvasFixture.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Navigation/ZqPortals.h"
#include "Platform/Files.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Tours/Harness/TourLog.h"
#include "Tours/Ship/ZqShipQa.h"

namespace zq {
namespace {

/// A portal box of 20 by 20 units around the origin, in map coordinates.
ZqPortal Box() {
    ZqPortal portal;
    portal.HasBox = portal.Aabb = true;
    portal.Min = {-10, -5, -10};
    portal.Max = {10, 20, 10};
    return portal;
}

/// Flat ground at height 0 where `walkable` holds, none elsewhere.
ZqShipQa::GroundFn Ground(std::function<bool(glm::vec3)> walkable) {
    return [walkable = std::move(walkable)](glm::vec3 at, float above, float below) -> std::optional<float> {
        if (!walkable(at) || at.y + above < 0 || at.y - below > 0) return std::nullopt;
        return 0.0f;
    };
}

/// The approach lies on continuous ground 25 units beyond the first step outside the box (12 along an axis from the
/// centre of a box 20 wide, so 39), in the first direction that qualifies; a narrow bridge leaves only the one-lane
/// attempts; ground that ends inside the box, or none under the aim, gives none.
TEST(ShipTourApproach, FindsAPointOutsideTheBoxOverContinuousGround) {
    const ZqPortal portal = Box();
    struct Case {
        const char* Name;
        std::function<bool(glm::vec3)> Walkable;
        std::optional<glm::vec3> Expected;
    };
    const Case cases[] = {
        {"open ground", [](glm::vec3) { return true; }, glm::vec3(39, 0, 0)},
        {"narrow bridge", [](glm::vec3 at) { return std::abs(at.x) < 2 && at.z <= 1; }, glm::vec3(0, 0, -39)},
        {"island", [](glm::vec3 at) { return glm::length(glm::vec2(at.x, at.z)) < 15; }, std::nullopt},
        {"no ground under the aim", [](glm::vec3 at) { return at.x > 1000; }, std::nullopt},
    };
    for (const Case& row : cases) {
        const std::optional<glm::vec3> found = ZqShipQa::Approach(portal, {0, 0, 0}, Ground(row.Walkable));
        ASSERT_EQ(found.has_value(), row.Expected.has_value()) << row.Name;
        if (!found) continue;
        EXPECT_LT(glm::distance(*found, *row.Expected), 0.01f) << row.Name;
        EXPECT_FALSE(portal.Contains(*found)) << row.Name;
    }
}

/// The plain shape: the time to the second, then the check as "PASS name - detail".
TEST(ShipTourLog, ThePlainShapeWritesTheTimeToTheSecondAndTheCheck) {
    TempDir folder;
    TourLog log({.Lines = TourLines::Plain, .ConsolePrefix = "[zq] shipqa "});
    log.Open(folder.Root() / "ship_qa_run.log", true);
    log.Check("boarding at the HQ dock", false, "map 0");
    log.Info("admin", "/ship step -> ship phase 1");
    const std::string file = Files::ReadText(folder.Root() / "ship_qa_run.log");
    ASSERT_GE(file.size(), 9u);
    EXPECT_EQ(file.substr(2, 1), ":");
    EXPECT_EQ(file.substr(8),
              " FAIL boarding at the HQ dock - map 0\n"
              "" + file.substr(0, 8) +
                  " INFO admin - /ship step -> ship phase 1\n")
        << file;
    EXPECT_EQ(log.Failed(), 1);
}

/// The tour switches the player's keyboard and mouse off as it starts, before it waits for the controller, and they
/// stay off while it waits.
TEST(ShipTourInput, TheRealDevicesGoOffBeforeTheWaitForTheController) {
    CanvasFixture screen;
    const TempDir folder;
    MemoryLog log;
    ZqGameApp app(log, ZqGameConfig{.Host = "127.0.0.1"}, ZqGameApp::Options{.Deferred = false});
    const std::vector<std::string> arguments{"zqclient", std::string(ZqShipQa::Option), folder.Root().string()};
    ASSERT_FALSE(app.Started) << "the tour is still waiting for the controller";
    const ZqShipQa tour(app, arguments);
    EXPECT_FALSE(screen.Input.RealKeyboard);
    EXPECT_FALSE(screen.Input.RealPointer);
}

}  // namespace
}  // namespace zq
