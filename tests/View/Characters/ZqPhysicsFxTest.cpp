/*
 * Tests the settings side of the physics effects: the stored level, cloth detail and frame
 * statistics. The level is kept in a static and read from Settings after a reset, so tests that
 * store a value must reset before they look. Set and Cycle change the level and signal Changed,
 * and Set's second argument decides whether the choice is saved.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Platform/Settings.h"
#include "View/Characters/ZqPhysicsFx.h"

namespace zq {
namespace {

class ZqPhysicsFxTest : public testing::Test {
protected:
    ZqPhysicsFxTest() { ZqPhysicsFx::ResetForTests(); }
    ~ZqPhysicsFxTest() override {
        // The key goes first, so that the reset cannot leave a level behind that was read from
        // this test's setting.
        Settings::Current().DeleteKey(ZqPhysicsFx::PrefKey);
        ZqPhysicsFx::ResetForTests();
    }
};

TEST_F(ZqPhysicsFxTest, TheStoredLevelIsClampedAndHighWithoutOne) {
    // Numbers out of range go to the nearest end, -3 to Off and 7 to High, while a missing key
    // means High.
    const std::pair<std::optional<int>, PhysicsLevel> cases[] = {
        {std::nullopt, PhysicsLevel::High}, {-3, PhysicsLevel::Off}, {1, PhysicsLevel::Low}, {7, PhysicsLevel::High}};
    for (const auto& [stored, level] : cases) {
        if (stored) {
            Settings::Current().SetInt(ZqPhysicsFx::PrefKey, *stored);
        } else {
            Settings::Current().DeleteKey(ZqPhysicsFx::PrefKey);
        }
        ZqPhysicsFx::ResetForTests();
        EXPECT_EQ(ZqPhysicsFx::Level(), level) << stored.value_or(-99);
    }
}

TEST_F(ZqPhysicsFxTest, SettingTheSameLevelDoesNothingAndCyclingSaves) {
    int changes = 0;
    const Subscription watch = ZqPhysicsFx::Changed.Connect([&] { ++changes; });
    EXPECT_EQ(ZqPhysicsFx::Level(), PhysicsLevel::High);
    ZqPhysicsFx::Set(PhysicsLevel::High, true);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(Settings::Current().HasKey(ZqPhysicsFx::PrefKey)) << "nothing saved";
    // High is the last level, so cycling wraps round to Off, which is saved as 0.
    EXPECT_EQ(ZqPhysicsFx::Cycle(), PhysicsLevel::Off);
    EXPECT_EQ(Settings::Current().GetInt(ZqPhysicsFx::PrefKey, -1), 0);
    EXPECT_EQ(changes, 1);
    ZqPhysicsFx::Set(PhysicsLevel::Low, false);
    EXPECT_EQ(Settings::Current().GetInt(ZqPhysicsFx::PrefKey, -1), 0) << "the bench switches without saving";
    EXPECT_EQ(ZqPhysicsFx::Name(PhysicsLevel::Low), "Low");
    EXPECT_EQ(ZqPhysicsFx::MaxInteractors(PhysicsLevel::Low), 8);
}

TEST_F(ZqPhysicsFxTest, DetailFollowsLevelDistanceAndTheOwnAvatar) {
    using enum ClothLod;
    // The limits are inclusive: 15 is still Full and 15.01 is not. The own avatar keeps Full up to
    // 40 at the high level, but gains nothing at the low one. A NaN distance gives None, since
    // every ordered comparison with it is false.
    const std::tuple<PhysicsLevel, float, bool, ClothLod> cases[] = {
        {PhysicsLevel::High, 15, false, Full},    {PhysicsLevel::High, 15.01f, false, Reduced},
        {PhysicsLevel::High, 40, false, Reduced}, {PhysicsLevel::High, 39, true, Full},
        {PhysicsLevel::High, 40.01f, true, None}, {PhysicsLevel::Low, 20, true, Reduced},
        {PhysicsLevel::Low, 20.5f, false, None},  {PhysicsLevel::Off, 1, true, None},
        {PhysicsLevel::High, NAN, true, None},
    };
    for (const auto& [level, dist, avatar, lod] : cases)
        EXPECT_EQ(ZqPhysicsFx::ClothLodFor(level, dist, avatar), lod) << int(level) << " " << dist << " " << avatar;
}

TEST_F(ZqPhysicsFxTest, FrameStatisticsKeepTheLast600) {
    // Without any frames the statistics are plain zeros, not the result of a division by zero.
    EXPECT_EQ(ZqPhysicsFx::Stats(), std::make_tuple(0.0f, 0.0f, 0.0f, 0));
    // The 601st value is a 0 that replaces the first 0, so the kept window holds each of 0 to 99
    // six times. Sorted, place 570 of 600, counted from zero, is the first 95, and the mean is
    // 49.5.
    for (int i = 0; i < 601; ++i)
        ZqPhysicsFx::RecordFrame(float(i % 100));
    const auto [mean, p95, most, count] = ZqPhysicsFx::Stats();
    EXPECT_EQ(count, 600);
    EXPECT_FLOAT_EQ(most, 99);
    EXPECT_FLOAT_EQ(p95, 95);
    EXPECT_NEAR(mean, 49.5f, 0.2f);
}

}  // namespace
}  // namespace zq
