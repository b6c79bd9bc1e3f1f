/*
 * Checks dated decoration from its text to the scene: bounds and seasons are read, the places
 * active for a map and day are picked, and their models are stood on the ground, dressed, hidden
 * and shown again. The first tests call the pure functions with explicit dates. The fixture's
 * tests load static data, fix the date and drive the decorator by hand: an update, then a settling
 * step, then a look at its items. Time moves only when a test adds to its own clock.
 */
#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "View/Assets/GltfCache.h"
#include "View/Map/Environment/MapDecor.h"
#include "View/Map/Environment/ZqSeasons.h"
#include "View/Map/MapGround.h"
#include "View/Map/MapHd.h"
#include "View/World/ZqCameraCollision.h"

namespace zq {
namespace {

using namespace std::chrono;
using ZqSeasonDecor::Date;

// Month and day are built explicitly from unsigned values, hence the casts. The date is not
// checked for validity.
Date On(int y, int m, int d) {
    return year(y) / month(unsigned(m)) / day(unsigned(d));
}

TEST(ZqSeasonDecor, ReadsBoundsAsDaysOfEveryYearOrExactDates) {
    // Md is the month times 100 plus the day, so 12-15 becomes 1215 and days compare as plain
    // numbers. Exact dates leave it at 0. A yearly 2-29 is valid because some years have it, while
    // 2-30 never is. Surrounding spaces and one-digit parts are accepted in the yearly form, but
    // 2025-12-1 shows that an exact date needs both digits.
    const struct {
        std::string_view Text;
        bool Valid;
        bool Yearly;
        int Md;
    } cases[] = {
        {"12-15", true, true, 1215},     {" 2-29 ", true, true, 229},    {"1-1", true, true, 101},
        {"2025-12-15", true, false, 0},  {"2-30", false, false, 0},      {"13-1", false, false, 0},
        {"+2-1", false, false, 0},       {"2025-12-1", false, false, 0}, {"12", false, false, 0},
        {"2025-02-30", false, false, 0}, {"1-2-3", false, false, 0},     {"", false, false, 0},
    };
    for (const auto& c : cases) {
        ZqSeasonDecor::Bound bound;
        EXPECT_EQ(ZqSeasonDecor::TryBound(c.Text, bound), c.Valid) << c.Text;
        // A rejected text promises nothing about the bound's contents, so they are not compared.
        if (!c.Valid) continue;
        EXPECT_EQ(bound.Yearly, c.Yearly) << c.Text;
        EXPECT_EQ(bound.Md, c.Md) << c.Text;
    }
}

TEST(ZqSeasonDecor, WindowsSpanTheNewYearOnlyBetweenTwoYearlyBounds) {
    // From 12-15 until 1-10 wraps, as 1215 is greater than 110: 1220 is past the start and 105 is
    // before the end, so both are in, while 111 and 1214 are out. With the exact start 2025-12-15
    // nothing wraps and both bounds must hold: December 20 fails because 1220 is past 110, and
    // January 5 passes only in 2026. The last day counts as inside, an empty bound is open, and
    // the unreadable 2-30 closes the window instead of opening it.
    const struct {
        std::string_view From, Until;
        Date Day;
        bool In;
    } cases[] = {
        {"12-15", "1-10", On(2025, 12, 20), true},
        {"12-15", "1-10", On(2026, 1, 5), true},
        {"12-15", "1-10", On(2026, 1, 11), false},
        {"12-15", "1-10", On(2025, 12, 14), false},
        {"3-1", "5-31", On(2025, 4, 1), true},
        {"2025-12-15", "1-10", On(2025, 12, 20), false},
        {"2025-12-15", "1-10", On(2026, 1, 5), true},
        {"2025-12-15", "1-10", On(2025, 1, 5), false},
        {"", "", On(2020, 6, 1), true},
        {"", "2025-06-01", On(2025, 6, 1), true},
        {"", "2025-06-01", On(2025, 6, 2), false},
        {"6-1", "", On(2025, 5, 31), false},
        {"2-30", "", On(2025, 5, 31), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZqSeasonDecor::InWindow(c.From, c.Until, c.Day), c.In) << c.From << " .. " << c.Until;

    // Case and outer spaces are ignored, and an empty season or "any" fits. An unknown name is a
    // mismatch, not a wildcard.
    EXPECT_TRUE(ZqSeasonDecor::SeasonMatches(" WINTER ", Season::Winter));
    EXPECT_FALSE(ZqSeasonDecor::SeasonMatches("winter", Season::Spring));
    EXPECT_TRUE(ZqSeasonDecor::SeasonMatches("Any", Season::Summer));
    EXPECT_TRUE(ZqSeasonDecor::SeasonMatches("", Season::Autumn));
    EXPECT_FALSE(ZqSeasonDecor::SeasonMatches("monsoon", Season::Summer));

    // Exact values pin the hash itself. Comparing two calls would still pass if the function
    // changed and every stored key got another seed.
    EXPECT_EQ(ZqSeasonDecor::Seed("abc"), 440920331);
    EXPECT_EQ(ZqSeasonDecor::Seed(""), 18652613);
    EXPECT_EQ(ZqSeasonDecor::Seed("winter firs/NeutralB 0"), ZqSeasonDecor::Seed("winter firs/NeutralB 0"));
    EXPECT_GE(ZqSeasonDecor::Seed("ёлка/площадь"), 0) << "the top bit is always clear";
}

TEST(ZqSeasonDecor, ParsesTheFileAndPicksTheActivePlacesInOrder) {
    const ConsoleCapture console;
    EXPECT_FALSE(ZqSeasonDecor::Parse("  "));
    EXPECT_FALSE(ZqSeasonDecor::Parse("{\"sets\": ["));
    // Both texts fail to parse but one line is logged, so blank text counts as absent, not as
    // broken.
    EXPECT_EQ(console.Count("[zq] season decor: bad json: "), 1);
    const std::optional<SeasonDecorFile> file = ZqSeasonDecor::Parse(R"({"sets": [
        {"id": "firs", "season": "winter", "model": "fir.glb", "scale": 2, "places": [
            {"map": "town", "name": "a", "pos": [1, 2, 3], "scale": 0.5},
            {"map": "TOWN", "name": "b", "pos": [4, 5, 6]},
            {"map": "town", "name": "short", "pos": [1, 2]},
            null,
            {"map": "field", "name": "c", "pos": [1, 2, 3]}]},
        {"id": "off", "enabled": false, "model": "x.glb", "places": [{"map": "town", "name": "d", "pos": [0, 0, 0]}]},
        {"id": "no model", "places": [{"map": "town", "name": "e", "pos": [0, 0, 0]}]},
        {"id": "bad date", "model": "x.glb", "from": "2-30", "places": [{"map": "town", "name": "f", "pos": [0, 0, 0]}]},
        {"id": "lamps", "model": "lamp.glb"},
        null]})");
    ASSERT_TRUE(file);
    // The null set keeps its slot, so six entries are parsed, and the lamps at index 4 get an
    // empty list for their absent places.
    ASSERT_EQ(file->sets.size(), 6u);
    EXPECT_TRUE(file->sets[4]->places.empty());
    const auto active = ZqSeasonDecor::Active(&*file, "Town", Season::Winter, On(2025, 12, 24));
    // Only firs a and b remain. The others fall out for a position of two numbers, a null place,
    // another map, a disabled set, a missing model or an unreadable date. The map's name matches
    // whatever its case: town, TOWN and Town.
    ASSERT_EQ(active.size(), 2u);
    EXPECT_EQ(ZqSeasonDecor::Key(*active[0].first, *active[0].second), "firs/a");
    // A place's scale replaces the set's: 0.5 is used, not 0.5 * 2 = 1.
    EXPECT_EQ(ZqSeasonDecor::ScaleOf(*active[0].first, *active[0].second), 0.5f);
    EXPECT_EQ(ZqSeasonDecor::ScaleOf(*active[1].first, *active[1].second), 2) << "the set's scale";
    EXPECT_TRUE(ZqSeasonDecor::Active(&*file, "Town", Season::Summer, On(2025, 7, 1)).empty());
    EXPECT_TRUE(ZqSeasonDecor::Active(nullptr, "Town", Season::Winter, On(2025, 12, 24)).empty());
}

/// A decorated town: a ground box at server height 0 and a tree model, with the date and look under control.
class MapDecorTest : public testing::Test {
protected:
    // Prepares everything before the first update. The tree is a dome, 80 high in the middle and
    // 80 - (400 + 400) / 10 = 0 at its corners. The world's scale of 0.1 makes ten server units
    // one engine unit. The ground box is 1 thick and centred at -0.5, so its top lies at height 0.
    MapDecorTest() {
        _content.Write(
            "Map/_shared/tree.glb",
            ModelFileWriter::Ground({{.Material = "needles",
                                      .MinX = -20,
                                      .MinZ = -20,
                                      .Size = 40,
                                      .Steps = 2,
                                      .Height = [](float x, float z) { return 80 - (x * x + z * z) / 10; }}}));
        _world->SetLocalScale(Vec3(0.1f));
        const NodeHandle ground = _engine.GetScene().Create("ground");
        ground->SetPosition({0, -0.5f, 0});
        ground->Add<BoxCollider>(Vec3(0), Vec3(400, 1, 400));
        // Two places share the name square, the cliff is listed 500 above the ground, and the lost
        // set names a model that is never written.
        ZqSeasonDecor::SetData(ZqSeasonDecor::Parse(R"({"sets": [
            {"id": "firs", "season": "winter", "from": "12-1", "until": "1-6", "model": "Map/_shared/tree.glb",
             "dress": "Xmas", "scale": 0.7, "places": [
                {"map": "Town", "name": "square", "pos": [100, 5, 100], "yaw": 90},
                {"map": "Town", "name": "square", "pos": [200, 5, 200]},
                {"map": "Town", "name": "cliff", "pos": [300, 500, 300]}]},
            {"id": "lost", "model": "Map/_shared/lost.glb", "places": [{"map": "Town", "name": "gate", "pos": [0, 0, 0]}]}]})"));
        ZqSeasonDecor::DateOverride = On(2025, 12, 24);
        EnvOptions winter;
        winter.season = int(Season::Winter);
        ZqEnvironment::Set(winter, false);
        // Reads the member at each call, so a test can move time on without waiting.
        _decor.Clock = [this] { return _now; };
    }
    // Data, date and options are static and would otherwise reach later tests.
    ~MapDecorTest() override {
        ZqSeasonDecor::Reload();
        ZqSeasonDecor::DateOverride.reset();
        ZqEnvironment::Set(EnvOptions{}, false);
    }

    void Update() { _decor.SeasonDecorUpdate(_root, _entry); }

    const ConsoleCapture _console;
    // The order of these members matters. The cache needs the folder's root, the nodes need the
    // engine and the decorator takes the cache and the HD map, so each is built after what it uses
    // and destroyed before it.
    TempDir _content;
    HeadlessEngine _engine;
    GltfCache _cache{_content.Root()};
    NodeHandle _world = _engine.GetScene().Create("World");
    NodeHandle _root = _engine.GetScene().Create("Map Town", _world);
    std::optional<MapEntry> _entry = MapEntry{.code = "Town", .folder = "Town"};
    MapHd _hd;
    MapDecor _decor{&_cache, _hd};
    double _now = 10;
};

TEST_F(MapDecorTest, StandsEachActivePlaceOnItsGroundAndDressesIt) {
    Update();
    // Models arrive after the update that asks for them, so the settling step must finish before
    // the items are checked.
    _engine.Finish(_decor.SeasonDecorSettle(10));
    // Four places are listed. The two squares share the key firs/square, and the first one wins,
    // as the position below shows.
    ASSERT_EQ(_decor.Items().size(), 3u) << "two places of one name are one item";
    const MapDecor::DecorItem& square = _decor.Items().at("firs/square");
    ASSERT_TRUE(square.Holder);
    EXPECT_EQ(square.Holder->Name, "Decor square");
    EXPECT_EQ(square.Holder->Parent()->Name, "Season decor");
    EXPECT_TRUE(square.Snapped);
    EXPECT_NEAR(square.Holder->LocalPosition().y, 0, 0.01f) << "on the ground, not at its listed height";
    // The x axis is mirrored between server and scene, so 100 becomes -100. Local units are still
    // server units, as the scaling sits on the world node above.
    EXPECT_NEAR(square.Holder->LocalPosition().x, -100, 0.01f);
    EXPECT_NEAR(square.Holder->LocalScale().x, 0.7f, 1e-6f);
    EXPECT_NEAR(glm::degrees(glm::angle(square.Holder->LocalRotation())), 90, 0.01f);
    const MapDecor::DecorItem& cliff = _decor.Items().at("firs/cliff");
    // 500 server units are 50 engine units above the box. The item keeps its listed height and is
    // still shown.
    EXPECT_FALSE(cliff.Snapped) << "its ground lies too far below";
    EXPECT_NEAR(cliff.Holder->LocalPosition().y, 500, 0.01f);

    // Three items but two shown, as the lost one has no model.
    EXPECT_EQ(_decor.SeasonDecorShown(), 2);
    ASSERT_TRUE(square.Model);
    EXPECT_EQ(square.Model->LocalPosition(), Vec3(0));
    ASSERT_TRUE(square.Dress) << "the set asks for the holiday dress";
    EXPECT_GT(square.Dress->Balls, 0);
    EXPECT_GT(square.Dress->Bulbs, 0);
    EXPECT_TRUE(square.Dress->Go->Parent() == square.Model);

    const MapDecor::DecorItem& lost = _decor.Items().at("lost/gate");
    EXPECT_TRUE(lost.Failed);
    EXPECT_EQ(_console.Count("[zq] season decor: model Map/_shared/lost.glb not found"), 1);
    // Three seconds is past the two-second interval, so this update does revise the items, and the
    // warning must still not repeat.
    _now += 3;
    Update();
    EXPECT_EQ(_console.Count("not found"), 1) << "a failed item is not tried again";
}

TEST_F(MapDecorTest, TheCamerasBoomMeetsTheTreesStarButNotItsOtherOrnaments) {
    Update();
    _engine.Finish(_decor.SeasonDecorSettle(10));
    const MapDecor::DecorItem& square = _decor.Items().at("firs/square");
    ASSERT_TRUE(square.Dress);
    ASSERT_TRUE(square.Dress->Star);
    EXPECT_FALSE(square.Dress->Go->Get<Collider>()) << "the balls and the garland keep no camera out";
    EXPECT_EQ(square.Dress->Star->Layer(), MapGround::VisualGroundLayer);
    const Node& star = *square.Dress->Star;
    // The star's shape may sit off its node's origin, so the middle of its bounds is taken to
    // world space.
    const Vec3 centre = star.TransformPoint(square.Dress->StarShape->LocalBounds().Center);
    for (const float face : {1.0f, -1.0f}) {
        // Transforming a second point one unit along local z and subtracting the centre gives the
        // face's world direction, whatever the star's rotation and scale. Both signs are tried, so
        // the star is met from the front and from behind.
        const Vec3 out = glm::normalize(
            star.TransformPoint(square.Dress->StarShape->LocalBounds().Center + Vec3(0, 0, face)) - centre);
        // The ray starts 5 units outside and runs back for 10, right through the star, with the
        // mask of the camera's boom. The first hit must be the star's own node.
        const auto hit =
            Physics::Current().Raycast({centre + out * 5.0f, -out}, 10, {.Layers = ZqCameraCollision::BoomMask});
        ASSERT_TRUE(hit) << "nothing met before the star's face";
        EXPECT_TRUE(&hit->Collider->GetNode() == &star);
        EXPECT_LT(glm::distance(hit->Point, centre), 0.1f) << "met on its face, not on the tree before it";
    }
}

TEST_F(MapDecorTest, HidesWhatIsOutOfSeasonWithinTwoSecondsAndFollowsTheLook) {
    Update();
    _engine.Finish(_decor.SeasonDecorSettle(10));
    const NodeHandle holder = _decor.Items().at("firs/square").Holder;
    ASSERT_TRUE(holder->IsActive());
    // One day past the set's last day, 1-6.
    ZqSeasonDecor::DateOverride = On(2026, 1, 7);
    // The clock goes from 10 to 11, too soon for a revision. The next step takes it to 12.5, which
    // is 2.5 after the last one.
    _now += 1;
    Update();
    EXPECT_TRUE(holder->IsActive()) << "revised every two seconds";
    _now += 1.5;
    Update();
    EXPECT_FALSE(holder->IsActive());
    EXPECT_EQ(_decor.SeasonDecorShown(), 0);

    // The last day is inside the window again. Only 0.1 passes before the update, so the
    // two-second interval cannot explain the tree's return. The same holder comes back, which
    // shows it was hidden and not destroyed.
    ZqSeasonDecor::DateOverride = On(2026, 1, 6);
    ZqEnvironment::SetMode(EnvMode::Low, false);
    _now += 0.1;
    Update();
    EXPECT_TRUE(holder->IsActive()) << "a change of look revises at once";
    // The dress material is shared, so the look switches the twinkle for every dressed tree at
    // once.
    EXPECT_EQ(ZqXmasDress::Material()->GetFloat("_Twinkle"), 0);
    ZqEnvironment::SetMode(EnvMode::Improved, false);
    Update();
    EXPECT_EQ(ZqXmasDress::Material()->GetFloat("_Twinkle"), 1);

    // A new map starts afresh; the old holders went with the old root.
    const NodeHandle other = _engine.GetScene().Create("Map Field", _world);
    // The data lists nothing for this map, so any item left would be one of the old map's.
    _decor.SeasonDecorUpdate(other, MapEntry{.code = "Field", .folder = "Field"});
    EXPECT_TRUE(_decor.Items().empty());
}

}  // namespace
}  // namespace zq
