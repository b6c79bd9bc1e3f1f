/*
 * Checks the options record from its JSON text through to what it drives in the engine. Text goes
 * into the settings store, Load or FromJson turns it into a record, and Set clamps a value, saves
 * the record, applies it and signals the id. The tests share the static record ZqOptions::V, which
 * the fixture resets around each one. Where a test looks at the volume, the lights or a camera, it
 * builds a HeadlessEngine before the first Load or Set. Several tests write V directly, which
 * skips clamping, saving and signalling.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/PostVolume.h"
#include "Platform/Settings.h"
#include "Support/Engine/TestEngine.h"
#include "Support/ScopedPlatform.h"
#include "UI/Options/ZqOptions.h"
#include "View/Effects/ZqFx.h"
#include "View/Sound/ZqSound.h"

namespace zq {
namespace {

/// Empty settings and a default record, and the same again afterwards.
struct OptionsTest : ::testing::Test {
    // V is static and outlives the fixture, so a value left by one test would otherwise become the
    // starting point of the next in the same process.
    OptionsTest() { ZqOptions::V = {}; }
    ~OptionsTest() override { ZqOptions::V = {}; }

    // Writes raw text under the key that Load reads, without touching V, so a test can store text
    // that ToJson would not produce.
    static void Store(std::string_view text) { Settings::Current().SetString(ZqOptions::Key, text); }
    static std::string Stored() { return Settings::Current().GetString(ZqOptions::Key); }

    ScopedPlatform _platform;
};

TEST_F(OptionsTest, ADefaultRecordStoresEveryKeyInOrder) {
    EXPECT_EQ(ZqOptions::ToJson({}),
              R"({"sfx":32,"bgm":64,"gamma":4,"lighting":3,"shadow":0,"viewRange":5,"sharpness":0,)"
              R"("tellBlock":false,"partyBlock":false,"tradeBlock":false,"helpOn":true,"autoCam":false,)"
              R"("particleOff":false,"cameraMode":1,"effects":1,"twGlow":false,"glowRays":true})");
    // One number, one switch that is off by default and one that is on: a FromJson that merely
    // returned the defaults would fail here.
    ZqOptionValues changed;
    changed.sfx = 7;
    changed.tradeBlock = true;
    changed.glowRays = false;
    EXPECT_EQ(ZqOptions::FromJson(ZqOptions::ToJson(changed)), changed);
}

/// Each of the seventeen keys reaches its own field: a stored record that differs from the default in one key alone
/// loads into a record that is stored again with that key changed and no other. A key wired to another field of its
/// kind would pass a record in which both keep their defaults.
TEST_F(OptionsTest, EachKeyReachesItsOwnFieldAndNoOther) {
    const std::string defaults = ZqOptions::ToJson({});
    ASSERT_TRUE(defaults.starts_with('{') && defaults.ends_with('}')) << defaults;
    // The cut at commas works because the values are plain numbers and switches, with no comma
    // inside. The entries are views into defaults, so that string must stay alive and unchanged
    // while they are used.
    const std::vector<std::string_view> entries = Split(std::string_view(defaults).substr(1, defaults.size() - 2), ",");
    ASSERT_EQ(entries.size(), 17u) << defaults;
    for (const std::string_view entry : entries) {
        SCOPED_TRACE(entry);
        const size_t colon = entry.find(':');
        ASSERT_NE(colon, std::string_view::npos);
        const std::string_view value = entry.substr(colon + 1);
        // A switch turned over; a number one step along, which stays within its range and needs no mending.
        std::string other = value == "true" ? "false" : value == "false" ? "true" : "";
        if (other.empty()) {
            const int number = std::stoi(std::string(value));
            // Zero goes up and other numbers go down, so nothing turns negative: shadow 0 becomes
            // 1 and viewRange 5 becomes 4.
            other = std::to_string(number == 0 ? 1 : number - 1);
        }
        std::string changed = defaults;
        // The entry's offset in defaults gives the place to edit in the copy. For bgm the entry
        // starts at 10 and its colon is at 5, so the two characters at 16 change from 64 to 63.
        changed.replace(static_cast<size_t>(entry.data() - defaults.data()) + colon + 1, value.size(), other);
        const ZqOptionValues loaded = ZqOptions::FromJson(changed);
        // A key that is ignored loads as the default record and fails here; a key that lands in
        // another field passes here and fails the comparison of the texts below.
        EXPECT_NE(loaded, ZqOptionValues{}) << "the key reaches no field";
        EXPECT_EQ(ZqOptions::ToJson(loaded), changed);
    }
}

TEST_F(OptionsTest, LoadingKeepsDefaultsForWhatIsMissingAndMendsOnlyTheViewRange) {
    struct Case {
        std::string_view Stored;
        int Sfx;
        int Bgm;
        int ViewRange;
    };
    // A view range outside its limits falls back to the default 5, not to the nearest end: both 9
    // and -1 give 5. The volume of 200 is kept as stored.
    const Case cases[] = {
        {R"({"sfx":200})", 200, 64, 5},  // no clamp on load
        {R"({"viewRange":9,"bgm":3})", 32, 3, 5},
        {R"({"viewRange":-1})", 32, 64, 5},
        {R"({"viewRange":2,"unknown":1})", 32, 64, 2},
        {R"({"glowRays":true,"ground3D":false,"sfx":9})", 9, 64, 5},  // a key that earlier builds stored
        {R"({"sfx":)", 32, 64, 5},                                    // broken: the defaults
        {"", 32, 64, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        // Starts each case from the defaults, so that a value left by the case before cannot pass
        // for this one's result.
        ZqOptions::V = {};
        Store(c.Stored);
        ZqOptions::Load();
        EXPECT_EQ(ZqOptions::V.sfx, c.Sfx);
        EXPECT_EQ(ZqOptions::V.bgm, c.Bgm);
        EXPECT_EQ(ZqOptions::V.viewRange, c.ViewRange);
        EXPECT_EQ(Stored(), c.Stored) << "loading writes nothing back";
    }
    Store(R"({"sfx":200})");
    ZqOptions::Load();
    // Load also passes the volume on to the sound side, where the stored 200 arrives as 1.25.
    EXPECT_FLOAT_EQ(ZqSound::SfxVolume, 1.25f);
}

TEST_F(OptionsTest, AStoredBrightnessBelowItsStepsIsLiftedSoThatThePictureStaysFinite) {
    HeadlessEngine engine;
    // Only the low end is mended in the record: -8 and -40 become 0, while 99 stays 99 and its
    // offset must still lie within -1 to 1. The factors in TheReadersFollowTheirTables rise by 0.1
    // a step from 0.8 at step 0; carried on downwards, that line reaches zero at -8.
    const std::pair<std::string_view, int> cases[] = {
        {R"({"gamma":-8})", 0}, {R"({"gamma":-40})", 0}, {R"({"gamma":99})", 99}, {R"({"gamma":3})", 3}};
    for (const auto& [stored, step] : cases) {
        SCOPED_TRACE(stored);
        Store(stored);
        ZqOptions::Load();
        EXPECT_EQ(ZqOptions::V.gamma, step);
        ASSERT_NE(ZqOptions::Volume(), nullptr);
        EXPECT_TRUE(std::isfinite(*ZqOptions::Volume()->GammaOffset));
        EXPECT_GE(*ZqOptions::Volume()->GammaOffset, -1);
        EXPECT_LE(*ZqOptions::Volume()->GammaOffset, 1);
    }
}

TEST_F(OptionsTest, TheLightingLevelSwitchesEffectLightsAndLimitsTheLightsOfAnObject) {
    HeadlessEngine engine;
    // Level 3 limits an object to 8 lights, although DynamicLights() answers 10 for that level, so
    // the two numbers are not interchangeable.
    const std::tuple<int, bool, int> cases[] = {{0, false, 0}, {1, true, 3}, {2, true, 6}, {3, true, 8}};
    for (const auto& [level, lights, limit] : cases) {
        ZqOptions::Set("lighting", level);
        EXPECT_EQ(ZqFx::Lights, lights) << level;
        EXPECT_EQ(engine.GetGraphics().Settings.PointLightLimit, limit) << level;
    }
}

TEST_F(OptionsTest, ABlockReportCarriesTheFlagAsTheStoreHoldsIt) {
    // The flag is written straight into V, and BlockFrame reads it from there. It travels as the
    // last byte: 1 for tellBlock, 0 for the two left off.
    ZqOptions::V.tellBlock = true;
    EXPECT_EQ(ZqOptions::BlockFrame("tellBlock"), (Bytes{5, 0, 13, 31, 1}));
    EXPECT_EQ(ZqOptions::BlockFrame("partyBlock"), (Bytes{5, 0, 13, 30, 0}));
    EXPECT_EQ(ZqOptions::BlockFrame("tradeBlock"), (Bytes{5, 0, 13, 32, 0}));
    // An id that is no block switch gives an empty frame, even though helpOn is a valid option and
    // on by default.
    EXPECT_TRUE(ZqOptions::BlockFrame("helpOn").empty());
}

TEST_F(OptionsTest, SettingClampsSavesAndTellsTheId) {
    std::vector<std::string> told;
    // The ids are copied into strings because a string_view does not keep its text alive after the
    // callback returns.
    const Subscription listening = ZqOptions::Changed().Connect([&](std::string_view id) { told.emplace_back(id); });
    // Setting the view range also turns autoCam off. The list at the end holds just "viewRange"
    // for this step, so the side effect is not signalled under its own id.
    ZqOptions::V.autoCam = true;
    ZqOptions::Set("viewRange", 2);
    EXPECT_EQ(ZqOptions::V.viewRange, 2);
    EXPECT_FALSE(ZqOptions::V.autoCam);
    EXPECT_EQ(ZqOptions::FromJson(Stored()).viewRange, 2);

    struct Case {
        std::string_view Id;
        int Given;
        // A pointer to member lets one loop read a different field of V for each case.
        int32_t ZqOptionValues::* Field;
        int Kept;
    };
    const Case cases[] = {
        {"sfx", -5, &ZqOptionValues::sfx, 0},
        {"gamma", 11, &ZqOptionValues::gamma, 10},
        {"effects", 7, &ZqOptionValues::effects, 2},
        {"cameraMode", 9, &ZqOptionValues::cameraMode, 4},
    };
    for (const Case& c : cases) {
        ZqOptions::Set(c.Id, c.Given);
        EXPECT_EQ(ZqOptions::V.*c.Field, c.Kept) << c.Id;
    }
    const ZqOptionValues before = ZqOptions::V;
    // An unknown id leaves the record alone but is still signalled, as "nonsense" in the list
    // below shows; listeners must cope with ids they do not know.
    ZqOptions::Set("nonsense", 3);
    ZqOptions::SetFlag("twGlow", true);
    EXPECT_EQ(ZqOptions::V.twGlow, true);
    ZqOptionValues expected = before;
    expected.twGlow = true;
    EXPECT_EQ(ZqOptions::V, expected) << "an unknown id changes nothing";
    EXPECT_EQ(told,
              (std::vector<std::string>{"viewRange", "sfx", "gamma", "effects", "cameraMode", "nonsense", "twGlow"}));
}

TEST_F(OptionsTest, TheReadersFollowTheirTables) {
    // The index may lie outside the table: -1 and 9 still give a distance.
    EXPECT_FLOAT_EQ(ZqOptions::ShadowDistanceOf(-1), 40);
    EXPECT_FLOAT_EQ(ZqOptions::ShadowDistanceOf(2), 50);
    EXPECT_FLOAT_EQ(ZqOptions::ShadowDistanceOf(9), 60);
    ZqOptions::V.viewRange = 0;
    EXPECT_NEAR(ZqOptions::ObjectDistance(), 199.97f, 0.01f);
    ZqOptions::V.viewRange = 6;
    EXPECT_NEAR(ZqOptions::ObjectDistance(), 899.99f, 0.01f);
    // Levels above 3 answer like 3, so 7 also gives 10.
    const std::pair<int, int> lights[] = {{0, 0}, {1, 3}, {2, 6}, {3, 10}, {7, 10}};
    for (const auto [level, count] : lights) {
        ZqOptions::V.lighting = level;
        EXPECT_EQ(ZqOptions::DynamicLights(), count) << level;
    }
    // The expected offsets agree with 0.8 * log2(factor): for step 4, log2(1.2) is about 0.263,
    // and 0.8 times that is 0.210.
    const std::tuple<int, float, float> gammas[] = {{0, 0.8f, -0.258f}, {4, 1.2f, 0.210f}, {10, 1.8f, 0.678f}};
    for (const auto [step, factor, offset] : gammas) {
        ZqOptions::V.gamma = step;
        EXPECT_NEAR(ZqOptions::Gamma(), factor, 1e-5f);
        EXPECT_NEAR(ZqOptions::GammaOffset(), offset, 0.001f);
    }
}

TEST_F(OptionsTest, ApplyingDrivesTheVolumeAndTheCamerasAndRemakesALostVolume) {
    HeadlessEngine engine;
    const NodeHandle eye = engine.GetScene().Create("eye");
    const Handle<Camera> camera = eye->Add<Camera>();
    // Switched off first, so that finding it on at the end proves that applying the options
    // reached the camera.
    camera->PostProcessing = false;
    // The "sharpness" option is what sets the bloom intensity, one entry for each level from 0 to
    // 2.
    const float bloom[] = {0, 0.35f, 0.8f};
    for (int level = 0; level < 3; ++level) {
        ZqOptions::Set("sharpness", level);
        ASSERT_NE(ZqOptions::Volume(), nullptr);
        EXPECT_FLOAT_EQ(ZqOptions::Volume()->Bloom->Intensity, bloom[level]);
    }
    EXPECT_FLOAT_EQ(ZqOptions::Volume()->Bloom->Threshold, 0.9f);
    EXPECT_FLOAT_EQ(ZqOptions::Volume()->Bloom->Clamp, 3);
    EXPECT_EQ(ZqOptions::Volume()->Priority, 100);
    // Gamma was not set in this test, so this is the offset of the default step 4: setting one
    // option applies the others too.
    EXPECT_NEAR(*ZqOptions::Volume()->GammaOffset, 0.210f, 0.001f);
    EXPECT_TRUE(camera->PostProcessing);

    // Takes the volume away from outside. The next Set must make a new one and give it the offset
    // of step 10, so Volume() is asked again each time and its result is not kept.
    ZqOptions::Volume()->GetNode().Destroy();
    engine.Frames(1);
    ZqOptions::Set("gamma", 10);
    ASSERT_NE(ZqOptions::Volume(), nullptr);
    EXPECT_NEAR(*ZqOptions::Volume()->GammaOffset, 0.678f, 0.001f);
}

}  // namespace
}  // namespace zq
