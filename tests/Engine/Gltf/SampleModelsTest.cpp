#include <set>

#include <gmock/gmock.h>

#include "Engine/Gltf/GltfImport.h"
#include "Engine/Render/Census.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

// Models that other people wrote, good and bad, from a package of test files (tools/packages.txt).
const Path SampleModels = "/usr/share/assimp/models/glTF2";

/// The files among them that must be refused, by their path below the folder, with a word of the reason. Those with
/// a wrong kind of value where we read nothing, or only a name, load.
std::map<std::string, std::string_view> Refused() {
    std::map<std::string, std::string_view> refused = {
        {"BoxTextured-glTF-techniqueWebGL/BoxTextured.gltf", "KHR_technique_webgl is not supported"},
        {"BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", "not finite"},
        {"IncorrectVertexArrays/Cube.gltf", "ends within a triangle"},
        {"IndexOutOfRange/AllIndicesOutOfRange.gltf", "index"},
        {"IndexOutOfRange/IndexOutOfRange.gltf", "index"},
        {"MissingBin/BoxTextured.gltf", "BoxTextured0.bin"},
        {"RecursiveNodes/RecursiveNodes.gltf", "node"},
        {"SchemaFailures/sceneWrongType.gltf", "scene"},
        {"TestNoRootNode/NoScene.gltf", "no scene"},
        {"draco/2CylinderEngine.gltf", "KHR_draco_mesh_compression"},
        {"wrongTypes/badArray.gltf", "primitives"},
        {"wrongTypes/badNumber.gltf", "textures entry"},
        {"wrongTypes/badUint.gltf", ""},
    };
    // Points and lines, drawn with and without indices.
    for (const int mode : {0, 1, 2, 3, 7, 8, 9, 10}) {
        refused.emplace(Format("glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_{0:00}.gltf", mode),
                        "points and lines are not supported");
    }
    return refused;
}

std::vector<Path> ModelFiles() {
    std::vector<Path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SampleModels)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".gltf" || extension == ".glb") files.push_back(entry.path());
    }
    std::ranges::sort(files);
    return files;
}

/// Loads a model with the whole pipeline, and answers the error, or nothing when it loaded.
std::optional<std::string> Load(OffscreenEngine& engine, const Path& file, NodeHandle& instance) {
    try {
        const auto import = engine.Finish(GltfImport::Load({.File = file}));
        instance = import->Instantiate(*engine.GetScene().Create("World"), file.stem().string());
        return std::nullopt;
    } catch (const GltfError& error) {
        return error.what();
    }
}

TEST(SampleModels, EachLoadsOrIsRefusedWithItsNameAndReason) {
    ASSERT_TRUE(std::filesystem::is_directory(SampleModels)) << "install the package assimp-testmodels";
    const std::vector<Path> files = ModelFiles();
    ASSERT_GE(files.size(), 40u);
    OffscreenEngine engine;
    engine.AddCamera({0, 0, -10});
    const auto mustRefuse = Refused();
    std::set<std::string> refused;
    for (const Path& file : files) {
        const std::string name = std::filesystem::relative(file, SampleModels).generic_string();
        NodeHandle instance;
        const std::optional<std::string> error = Load(engine, file, instance);
        if (!error) {
            EXPECT_FALSE(mustRefuse.contains(name)) << name << " loaded";
            engine.Step();  // and is drawn
            instance->Destroy();
            continue;
        }
        refused.insert(name);
        const auto expected = mustRefuse.find(name);
        if (expected == mustRefuse.end()) {
            ADD_FAILURE() << *error;
            continue;
        }
        EXPECT_THAT(*error, testing::StartsWith(file.filename().string() + ": "));
        EXPECT_THAT(*error, testing::HasSubstr(expected->second));
        EXPECT_GT(error->size(), file.filename().string().size() + 8) << "a reason follows the name";
    }
    EXPECT_EQ(refused.size(), mustRefuse.size());
}

/// Draws a model from its front left and above, framed by its bounds, with a sun behind the camera.
Image Portrait(const Path& file, std::string_view name) {
    OffscreenEngine engine({256, 256});
    NodeHandle model;
    EXPECT_EQ(Load(engine, file, model), std::nullopt);
    Bounds bounds = DescribeRenderers(*model).at(0).WorldBounds;
    for (const RendererInfo& renderer : DescribeRenderers(*model)) {
        bounds.Encapsulate(renderer.WorldBounds);
    }
    const Vec3 towardsCamera = Normalized({-0.6f, 0.5f, -1});
    const float reach = glm::length(bounds.Extents) * 2.2f;
    const Handle<Camera> camera = engine.AddCamera(bounds.Center + towardsCamera * reach, bounds.Center);
    camera->Near = reach / 100;
    camera->Far = reach * 4;
    camera->Background = {0.3f, 0.3f, 0.35f, 1};
    engine.AddSun(-towardsCamera + Vec3(0.4f, -0.5f, 0));
    engine.Frames(2);
    return engine.Shot(name);
}

/// How many pixels differ from the background, and how many colours there are.
std::pair<int, size_t> Coverage(const Image& image) {
    const Color32 background = image.At(0, 0);
    int covered = 0;
    std::set<uint32_t> colors;
    for (const Color32 pixel : image.Pixels) {
        covered += !IsNear(pixel, background, 4);
        colors.insert(uint32_t(pixel.R >> 3) << 10 | uint32_t(pixel.G >> 3) << 5 | uint32_t(pixel.B >> 3));
    }
    return {covered, colors.size()};
}

TEST(SampleModels, TheTexturedBoxAndTheEngineLookWhole) {
    const auto [boxCovered, boxColors] =
        Coverage(Portrait(SampleModels / "BoxTextured-glTF-Binary/BoxTextured.glb", "sample-box"));
    EXPECT_GT(boxCovered, 256 * 256 / 8);
    EXPECT_GT(boxColors, 20u) << "the logo shows";

    const auto [engineCovered, engineColors] =
        Coverage(Portrait(SampleModels / "2CylinderEngine-glTF-Binary/2CylinderEngine.glb", "sample-engine"));
    EXPECT_GT(engineCovered, 256 * 256 / 10);
    EXPECT_GT(engineColors, 20u) << "lit parts of several materials";
}

}  // namespace
}  // namespace zq
