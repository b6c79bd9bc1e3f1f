/*
 * Runs the glTF cache against real files in a temporary folder and a headless engine. A fixture
 * builds the content tree, points a cache at its "out" root and waits for tasks by running engine
 * frames. The tests follow a model from path to import to scene node: how a path is resolved, how
 * loads are shared, when a hidden template is copied, and what releasing or disposing frees.
 * Clock, hold flag and roots are static state, so whoever changes them must put them back for the
 * next test.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqLoading.h"

namespace zq {
namespace {

/// A content tree with an "out" root and a "out_v2" root beside it.
struct ContentTree : TempDir {
    ContentTree() {
        // The two trees differ where a test needs it: sword.glb exists under both roots, so the
        // winner can be told by its path, while the ground models exist only under "out". The file
        // outside both roots is real, so a refusal of "../outside.glb" cannot be put down to a
        // missing file.
        Write("out/Map/Town/ground.glb", ModelFileWriter::Box(40, 2));
        Write("out/Map/Town/obj/lamp.glb", ModelFileWriter::Box(4, 30));
        Write("out/Map/Field/ground.glb", ModelFileWriter::Box(40, 2));
        Write("out/Item/sword.glb", ModelFileWriter::Box(1, 8, "blade"));
        Write("out_v2/Item/sword.glb", ModelFileWriter::Box(1, 9, "newer blade"));
        Write("outside.glb", ModelFileWriter::Box(1, 1));
    }
};

class GltfCacheTest : public testing::Test {
protected:
    // The clock installed by SlowLoads captures this fixture and must be gone before _now is
    // destroyed. It is reset here even if a test never slowed its loads.
    ~GltfCacheTest() override {
        ZqLoading::Clock = nullptr;
        ZqLoading::Holding = true;
    }

    /// Every piece of a load waits for the next frame, so that a load is sure to be running after its first call.
    /// The budget measures each frame from its first question, so a frame passes once the clock is swapped: a frame
    /// begun on the stopwatch (whose reading grows with the process) would leave the test's clock far behind its
    /// start and let the whole load through at once.
    void SlowLoads() {
        ZqLoading::Install();
        ZqLoading::Holding = false;
        // Time moves by 10 at each reading and not with real time, so how far a load gets in a
        // frame does not depend on the speed of the machine.
        ZqLoading::Clock = [this] { return _now += 10; };
        _engine.Frames(1);
    }

    template <class T>
    T Wait(Task<T> task) {
        return _engine.Finish(Copied(std::move(task)));
    }

    // Counts through every root of the scene, so nodes outside the test's own parent are found
    // too. That is how a template shows up in the count.
    size_t NodesNamed(std::string_view name) {
        size_t count = 0;
        for (const NodeHandle& root : _engine.GetScene().Roots()) {
            root->Visit([&](Node& node) { count += node.Name == name; });
        }
        return count;
    }

    double _now = 0;
    // Order matters here: the cache takes its root from the folder and works in the engine, so it
    // is declared last and destroyed first.
    ContentTree _folder;
    HeadlessEngine _engine;
    GltfCache _cache{_folder / "out"};
};

TEST_F(GltfCacheTest, ResolvesThroughTheNewerRootFirstAndConfinesPaths) {
    // One folder was given, yet there are two roots: the "out_v2" beside it was found as well. A
    // file in neither root resolves to its place under "out", and a path that climbs out resolves
    // to an empty path.
    ASSERT_EQ(GltfCache::Roots().size(), 2u);
    EXPECT_EQ(GltfCache::Resolve("Item/sword.glb"), _folder / "out_v2/Item/sword.glb");
    EXPECT_EQ(GltfCache::Resolve("Map/Town/ground.glb"), _folder / "out/Map/Town/ground.glb");
    EXPECT_EQ(GltfCache::Resolve("Item/none.glb"), _folder / "out/Item/none.glb");
    EXPECT_TRUE(GltfCache::Resolve("../outside.glb").empty());

    EXPECT_EQ(Wait(_cache.Load("../outside.glb")), nullptr);
    EXPECT_EQ(Wait(_cache.Load("Item/none.glb")), nullptr);
    // A refused path and a missing file both end in a null import, and both count as failures.
    EXPECT_EQ(_cache.Failed(), 2);

    // Without roots a path is only put into the platform's form and stays relative. The roots are
    // kept first and put back, as they are shared by the whole process.
    const std::vector<Path> kept = GltfCache::Roots();
    GltfCache::UseRoots({});
    EXPECT_EQ(GltfCache::Resolve("a/b.glb"), Path("a/b.glb").make_preferred());
    GltfCache::UseRoots(kept);
}

TEST_F(GltfCacheTest, LoadsEachPathOnceWhateverItsLetterCase) {
    // An empty path is no error: the task has already succeeded with a null import, and no entry
    // is made for it.
    const Task<GltfImportPtr> nothing = _cache.Load("");
    EXPECT_TRUE(nothing.Succeeded());
    EXPECT_EQ(nothing.Result(), nullptr);
    EXPECT_EQ(_cache.Loaded(), 0);

    Task<GltfImportPtr> first = _cache.Load("map/town/ground.glb");
    Task<GltfImportPtr> second = _cache.Load("Map/TOWN/Ground.GLB");
    // Read before either task is awaited, so the entry exists from the first call on and the
    // second spelling joins it.
    EXPECT_EQ(_cache.Loaded(), 1);
    EXPECT_FALSE(_cache.UsesTemplate("map/town/ground.glb"));
    EXPECT_TRUE(_cache.UsesTemplate("Item/sword.glb"));
    const GltfImportPtr import = Wait(first);
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(Wait(second), import);
    EXPECT_EQ(_cache.LoadedImport("MAP/town/ground.glb"), import);
    EXPECT_TRUE(_cache.IsReady("Map/Town/ground.glb"));

    // A failed load is an answer as well: the path counts as ready although its import is null.
    // Code that waits for IsReady must therefore still check the import.
    EXPECT_EQ(Wait(_cache.Load("Map/Town/missing.glb")), nullptr);
    EXPECT_TRUE(_cache.IsReady("Map/Town/missing.glb"));
    EXPECT_EQ(_cache.LoadedImport("Map/Town/missing.glb"), nullptr);
}

TEST_F(GltfCacheTest, CopiesModelsOtherThanMapsFromOneHiddenTemplate) {
    const NodeHandle parent = _engine.GetScene().Create("items");
    // A given name replaces the default one, which is the file name without its extension. So of
    // three nodes, the template, "dropped" and "sword", two answer to "sword" below.
    const NodeHandle named = Wait(_cache.Instantiate("Item/sword.glb", parent, "dropped"));
    const NodeHandle unnamed = Wait(_cache.Instantiate("Item/sword.glb", parent));
    ASSERT_TRUE(named && unnamed);
    EXPECT_EQ(named->Name, "dropped");
    EXPECT_EQ(unnamed->Name, "sword");
    EXPECT_EQ(_cache.Clones(), 2);
    EXPECT_TRUE(named->IsActiveInHierarchy());
    EXPECT_EQ(NodesNamed("sword"), 2u) << "the template and the unnamed copy";

    const NodeHandle map = Wait(_cache.Instantiate("Map/Town/obj/lamp.glb", parent));
    ASSERT_TRUE(map);
    EXPECT_EQ(_cache.Clones(), 2) << "map models come straight from their import";
}

TEST_F(GltfCacheTest, MakesNothingForAParentThatDiesDuringTheLoad) {
    SlowLoads();
    const NodeHandle parent = _engine.GetScene().Create("short lived");
    // The call is made while the parent lives and the parent dies before the load can end, so the
    // parent has to be checked again after the wait. The result is then an empty handle and no
    // copy is counted.
    Task<NodeHandle> made = _cache.Instantiate("Item/sword.glb", parent);
    parent->Destroy();
    EXPECT_FALSE(_engine.Finish(made));
    EXPECT_EQ(_cache.Clones(), 0);
}

TEST_F(GltfCacheTest, ReleasesByPrefixAndFreesWhatWasStillLoading) {
    const NodeHandle parent = _engine.GetScene().Create("holder");
    // Both map models are loaded before the clock is slowed, so only the sword is still under way
    // when the releases come.
    ASSERT_TRUE(Wait(_cache.Instantiate("Map/Town/obj/lamp.glb", parent)));
    ASSERT_TRUE(Wait(_cache.Instantiate("Map/Field/ground.glb", parent)));
    // Weak pointers are used here and for the mesh below, since a shared one held by the test
    // would itself keep the resource alive.
    const std::weak_ptr<GltfImport> town = _cache.LoadedImport("Map/Town/obj/lamp.glb");

    // A model still loading when it is released must neither stay in the cache nor leave a template behind.
    SlowLoads();
    Task<NodeHandle> late = _cache.Instantiate("Item/sword.glb", parent, "late");
    ASSERT_TRUE(late.IsPending());
    // Prefixes ignore letter case like the paths do. Three entries less the sword and the lamp
    // leave one, the Field ground.
    _cache.Release("item/");
    _cache.Release("MAP/TOWN/");
    EXPECT_EQ(_cache.Loaded(), 1);
    EXPECT_TRUE(_cache.LoadedImport("Map/Field/ground.glb"));
    // Releasing a path does not cancel the caller's task: the node is still made. It is named
    // "late", so any node called "sword" could only be a template.
    const NodeHandle made = Wait(late);
    ASSERT_TRUE(made);
    EXPECT_EQ(NodesNamed("sword"), 0u) << "no template for a released path";
    const std::weak_ptr<Mesh> sword = made->GetInChildren<Renderer>()->SharedMesh;

    parent->Destroy();
    _engine.Frames(2);
    EXPECT_TRUE(town.expired()) << "an import lives no longer than the objects made from it";
    EXPECT_TRUE(sword.expired());
}

TEST_F(GltfCacheTest, DisposeLeavesNoTemplateAndNoImport) {
    const NodeHandle parent = _engine.GetScene().Create("holder");
    ASSERT_TRUE(Wait(_cache.Instantiate("Item/sword.glb", parent)));
    const std::weak_ptr<GltfImport> sword = _cache.LoadedImport("Item/sword.glb");
    // The copy goes first, because an import lives as long as objects made from it. The frames
    // after Dispose let the destroyed nodes go before the scene is counted.
    parent->Destroy();
    _cache.Dispose();
    _engine.Frames(2);
    EXPECT_EQ(_cache.Loaded(), 0);
    EXPECT_EQ(NodesNamed("glTF templates"), 0u);
    EXPECT_TRUE(sword.expired());
}

TEST_F(GltfCacheTest, FindsTheSmoothNormalsMarkOnlyInASoundJsonChunk) {
    Bytes binaryFirst = ModelFileWriter::Box(1, 1);
    ByteWriter swapped;
    // Keeps the 12 byte file header, then puts a BIN chunk of 8 zero bytes where the JSON chunk
    // has to come first.
    swapped.Append(ByteView(binaryFirst).first(12)).U32(8).FixedText("BIN", 4).U32(0).U32(0);
    Bytes overlong = ModelFileWriter::Ground({}, R"({"normals_fixed": true})");
    // Bytes 12 to 15 hold the length of the first chunk, low byte first. With the two low bytes at
    // 0xFF it claims at least 65535 bytes, far more than the file has.
    overlong[12] = 0xFF;
    overlong[13] = 0xFF;
    const struct {
        std::string Name;
        Bytes File;
        bool Marked;
    } cases[] = {
        {"marked.glb", ModelFileWriter::Ground({}, R"({"deep": {"normals_fixed" :  true}})"), true},
        {"false.glb", ModelFileWriter::Ground({}, R"({"normals_fixed": false})"), false},
        {"binary.glb", swapped.Take(), false},
        {"short.glb", Bytes(19, 0x67), false},
        {"overlong.glb", overlong, false},
    };
    // The marked file hides its key one level deep with spaces around the colon, so neither depth
    // nor spacing may matter. The short file has 19 bytes, one less than the file header of 12 and
    // the chunk header of 8 need.
    for (const auto& test : cases) {
        _folder.Write("out/Probe/" + test.Name, test.File);
        EXPECT_EQ(GltfCache::NormalsFixed("Probe/" + test.Name), test.Marked) << test.Name;
    }
    EXPECT_FALSE(GltfCache::NormalsFixed(""));
    EXPECT_FALSE(GltfCache::NormalsFixed("Probe/none.glb"));
}

}  // namespace
}  // namespace zq
