/*
 * Checks the rules of ranged combat and of sight as plain calls on hand-made values, without a
 * model or a feed. The first test covers weapon codes, shots in flight and the choice of
 * ammunition; the second decides by distance and state bits who is seen, half seen or hidden.
 */
#include <gtest/gtest.h>

#include "Game/Combat/ZqRanged.h"

namespace zq {
namespace {

TEST(RangedRules, NameWeaponsAndMoveShots) {
    EXPECT_EQ(ZqRanged::WeaponCode("tbow"), 15);
    EXPECT_EQ(ZqRanged::WeaponCode("BOW"), -1);
    EXPECT_EQ(ZqRanged::WeaponCode(""), 0);
    EXPECT_EQ(ZqRanged::KindOf(32), RangedKind::Gun);
    EXPECT_EQ(ZqRanged::KindOf(20), RangedKind::Launcher);
    EXPECT_EQ(ZqRanged::KindOf(12), RangedKind::None);
    EXPECT_FLOAT_EQ(ZqRanged::StuckAlpha(9), 1);
    EXPECT_FLOAT_EQ(ZqRanged::StuckAlpha(10.5f), 0.5f);
    EXPECT_FLOAT_EQ(ZqRanged::StuckAlpha(13), 0);
    glm::vec3 rocket(0, 0, 0);
    glm::vec3 direction{};
    EXPECT_TRUE(ZqRanged::StepRocket(rocket, {10, 0, 0}, 1, direction));
    EXPECT_EQ(rocket, glm::vec3(10, 0, 0));
    // A speed of 0 is raised to 100, while a missing one gives 300, so the two must be kept apart.
    EXPECT_FLOAT_EQ(ZqForceRules::FlightSpeed(0.0f), 100);
    EXPECT_FLOAT_EQ(ZqForceRules::FlightSpeed(std::nullopt), 300);
    EXPECT_FALSE(ZqForceRules::InvokeSlotAtTarget(100));
    EXPECT_EQ(ZqForceRules::InvokeSlotAtTarget(245), false);

    const uint8_t bow[] = {3, 4};
    const uint8_t arrows[] = {4};
    const uint8_t shells[] = {9};
    const ZqRanged::AmmoSlot slots[] = {{5, shells, true}, {4, arrows, false}, {3, arrows, true}};
    // The result is a position in slots. Position 0 has type 9, which the bow does not take,
    // position 1 fits but its flag is false, and position 2 shares type 4.
    EXPECT_EQ(ZqRanged::PickAmmo(bow, slots), 2);
    EXPECT_TRUE(ZqRanged::NeedsAmmo(11));
    EXPECT_FALSE(ZqRanged::NeedsAmmo(8));
}

TEST(SightAndStealth, HideByDistanceAndDetection) {
    const WorldEntity near{.Kind = ObjKind::Monster, .Pos = {399, 0, 0}};
    const WorldEntity far{.Kind = ObjKind::Monster, .Pos = {401, 0, 0}};
    const WorldEntity store{.Kind = ObjKind::Npc, .Pos = {1349, 0, 0}};
    EXPECT_FALSE(ZqSight::Hidden(&near, {}, -500, false, false));
    EXPECT_TRUE(ZqSight::Hidden(&far, {}, -500, false, false));
    EXPECT_FALSE(ZqSight::Hidden(&far, {}, -500, false, true));
    EXPECT_FALSE(ZqSight::Hidden(&store, {}, 0, true, false));

    // The ground distance is 150, but with the height of 200 it is sqrt(200 * 200 + 150 * 150) =
    // 250, beyond 230. With y at 0 the same DetectBit finds the player.
    WorldEntity sneak{.Kind = ObjKind::Player, .Pos = {0, 200, 150}, .StateFlag = ZqStealth::StealthBit};
    EXPECT_EQ(ZqStealth::LookOf(&sneak, 0, false, false, true, {}), StealthLook::Translucent);
    EXPECT_EQ(ZqStealth::LookOf(&sneak, 0, false, false, false, {}), StealthLook::Hidden);
    // Within 230 on the ground but not in three dimensions.
    EXPECT_EQ(ZqStealth::LookOf(&sneak, ZqStealth::DetectBit, false, false, false, {}), StealthLook::Hidden);
    sneak.Pos.y = 0;
    EXPECT_EQ(ZqStealth::LookOf(&sneak, ZqStealth::DetectBit, false, false, false, {}), StealthLook::Translucent);
    EXPECT_EQ(ZqStealth::LookOf(&sneak, ZqStealth::DetectBit, true, false, false, {}), StealthLook::Hidden);
    // With the observer bit the fifth argument no longer helps, but the fourth does. Riding a unit
    // gives the normal look in spite of both bits.
    sneak.StateFlag |= ZqStealth::ObserverBit;
    EXPECT_EQ(ZqStealth::LookOf(&sneak, 0, false, false, true, {}), StealthLook::Hidden);
    EXPECT_EQ(ZqStealth::LookOf(&sneak, 0, false, true, true, {}), StealthLook::Translucent);
    sneak.RidingUnit = true;
    EXPECT_EQ(ZqStealth::LookOf(&sneak, 0, false, false, false, {}), StealthLook::Normal);
}

}  // namespace
}  // namespace zq
