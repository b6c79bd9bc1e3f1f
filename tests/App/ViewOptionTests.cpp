/*
 * Drives ViewOptions by hand and checks what it reports. Tick takes both the elapsed seconds and
 * the current milliseconds as arguments, so the camera's movement and the targeting interval are
 * tested without waiting. Auto-target is observed through the Target of a real CombatModel, while
 * the shadow counts need no tick at all.
 */
#include <gtest/gtest.h>

#include "App/Play/ViewOptions.h"
#include "Game/Combat/CombatModel.h"

namespace zq {
namespace {

TEST(ViewOptionTest, TheSkyCameraRisesInTwoSecondsAndTurnsBackHalfWay) {
    ViewOptions view;
    view.SkyCameraToggle(true, std::nullopt);
    EXPECT_EQ(view.SkyCameraState(), ViewOptions::Sky::Down) << "typing keeps the camera";
    view.SkyCameraToggle(false, 10.0f);
    EXPECT_FLOAT_EQ(view.SkyHeight, 8.5f);
    view.Tick(1, 0, nullptr, 0, nullptr);
    EXPECT_FLOAT_EQ(view.Sky01(), 0.5f);
    // Toggled at 0.5, the camera comes back from there: 0.6 s at half a unit per second leaves
    // 0.2, still Coming, and the next 0.6 s overshoots and must stop at exactly 0.
    view.SkyCameraToggle(false, std::nullopt);
    EXPECT_EQ(view.SkyCameraState(), ViewOptions::Sky::Coming);
    view.Tick(0.6f, 0, nullptr, 0, nullptr);
    EXPECT_EQ(view.SkyCameraState(), ViewOptions::Sky::Coming);
    view.Tick(0.6f, 0, nullptr, 0, nullptr);
    EXPECT_EQ(view.SkyCameraState(), ViewOptions::Sky::Down);
    EXPECT_FLOAT_EQ(view.Sky01(), 0);
    view.SkyCameraToggle(false, std::nullopt);
    EXPECT_FLOAT_EQ(view.SkyHeight, ViewOptions::DefaultSkyHeight);
    view.Tick(3, 0, nullptr, 0, nullptr);
    EXPECT_EQ(view.SkyCameraState(), ViewOptions::Sky::Up);
    EXPECT_FLOAT_EQ(view.Sky01(), 1);
}

TEST(ViewOptionTest, ShadowCountsFollowTheOptionAndTheSwitch) {
    ViewOptions view;
    const int without[] = {0, 1, 10, -1};
    // With the switch flipped, options 0 to 2 all give 20, but option 3 keeps its -1.
    const int with[] = {20, 20, 20, -1};
    for (int option = 0; option < 4; ++option)
        EXPECT_EQ(view.ShadowOthers(option), without[option]) << option;
    view.FlipShadows();
    EXPECT_EQ(view.LastShadowPick, -10);
    for (int option = 0; option < 4; ++option)
        EXPECT_EQ(view.ShadowOthers(option), with[option]) << option;
}

TEST(ViewOptionTest, AutoTargetSelectsEnemiesAtMostOnceASecond) {
    GameClock clock;
    WorldModel world(clock);
    CombatModel combat(world, clock, [] { return int64_t{0}; });
    const auto make = [](ObjKind kind, uint32_t serial, uint8_t raceSex) {
        auto entity = std::make_shared<WorldEntity>();
        entity->Kind = kind;
        entity->Serial = serial;
        entity->RaceSex = raceSex;
        return entity;
    };
    const EntityRef first = make(ObjKind::Monster, 1, 0);
    const EntityRef second = make(ObjKind::Monster, 2, 0);
    const EntityRef friendPlayer = make(ObjKind::Player, 3, 1);  // race-sex 0 and 1 are one race
    const EntityRef enemyPlayer = make(ObjKind::Player, 4, 2);
    const EntityRef merchant = make(ObjKind::Npc, 5, 0);

    ViewOptions view;
    view.Tick(0, 0, first, 0, &combat);
    EXPECT_FALSE(combat.Target) << "off until switched on";
    view.FlipAutoTarget();
    view.Tick(0, 5000, first, 0, &combat);
    EXPECT_EQ(combat.Target, first);
    view.Tick(0, 5500, second, 0, &combat);
    EXPECT_EQ(combat.Target, first) << "within a second of the first";
    // 1001 ms after the first selection. The refused try at 5500 must not restart the wait, or
    // this one would fail too.
    view.Tick(0, 6001, second, 0, &combat);
    EXPECT_EQ(combat.Target, second);
    // These ticks lie three seconds apart, so the interval cannot be what keeps the target: the
    // race and the kind of entity are.
    view.Tick(0, 9000, friendPlayer, 0, &combat);
    view.Tick(0, 12000, merchant, 0, &combat);
    EXPECT_EQ(combat.Target, second);
    view.Tick(0, 15000, enemyPlayer, 0, &combat);
    EXPECT_EQ(combat.Target, enemyPlayer);
}

}  // namespace
}  // namespace zq
