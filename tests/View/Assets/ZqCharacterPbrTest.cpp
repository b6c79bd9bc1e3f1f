/*
 * Follows a character's modern material from its map files to the renderer that shows it. Map
 * files are found from the model path and image name, read as a set, and combined with a classic
 * material into a modern one. A switch component then puts the classic or the modern list on its
 * renderers, depending on an override. Loading runs on a pool and ends in engine frames, so tests
 * run frames until it is done, and use a gate where it must not finish early. Sets, materials and
 * counters are static and cleared around each test.
 */
#include <gtest/gtest.h>

#include "Base/Text.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/PoolGate.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Assets/Modern/ZqPbrSwitch.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

using Pbr = ZqCharacterPbr;

/// A 4 x 4 DDS file of one block.
std::vector<uint8_t> Dds(std::string_view fourCc, size_t blockBytes) {
    // A 4 x 4 picture is exactly one block, so the caller's blockBytes is the whole payload: 8 for
    // DXT1, 16 for the other codes used here. The fill value has no meaning to the tests.
    const auto header = ZqTexCache::Header(4, 4, 1, 4, fourCc, 0);
    std::vector<uint8_t> file(header.begin(), header.end());
    file.resize(file.size() + blockBytes, 0x55);
    return file;
}

/// Content with the HD maps of the texture "skin" of the model "Char/Hero/body.glb".
class ZqCharacterPbrTest : public testing::Test {
protected:
    ZqCharacterPbrTest() {
        _folder.Write("out/Char/Hero/body.glb", "");
        // The maps lie in "out_hd" beside the content root and repeat the model's folder below it.
        // "skin" has its ORM and normal maps plus a mask with an unknown code, while "half" lacks
        // its normal map.
        const Path maps = Path("out_hd/Character/_pbr/Char/Hero");
        _folder.Write(maps / "skin.orm.dds", Dds("DXT1", 8));
        _folder.Write(maps / "skin.nrm.dds", Dds("ATI2", 16));
        _folder.Write(maps / "skin.msk.dds", Dds("BC7X", 16));
        _folder.Write(maps / "half.orm.dds", Dds("DXT1", 8));
        // The map root is derived from the content root, so the roots are set before any test asks
        // for a map. Clearing sets the counters back, which lets the tests expect exact totals.
        GltfCache::UseRoots({_folder / "out"});
        Pbr::Clear();
        Pbr::SetOverride(true);
    }
    ~ZqCharacterPbrTest() override {
        // Everything set here is process-wide: a forced look or a root in a deleted folder would
        // reach the next test.
        Pbr::Clear();
        ZqMaterialLayers::Clear();
        Pbr::SetOverride(std::nullopt);
        GltfCache::UseRoots({});
    }

    static MaterialPtr Classic(const std::string& texture, bool cutout = false) {
        MaterialPtr m = Material::Create("Engine/Gltf", "mat " + texture);
        // The "_sampler0" ending is what ImageName strips, so the picture leads back to the map
        // files called by the plain texture name. The metallic factor is above 0.5 so that toning
        // down can be seen.
        TexturePtr picture = Texture::FromImage(texture + "_sampler0", Image(4, 4, {200, 150, 100, 255}));
        m->SetTexture("baseColorTexture", picture);
        m->SetColor("baseColorFactor", {0.9f, 0.8f, 0.7f, 1});
        m->SetFloat("metallicFactor", 0.9f);
        if (cutout) m->MakeCutout();
        return m;
    }

    TempDir _folder;
    HeadlessEngine _engine;
};

TEST(ZqCharacterPbrNames, ReadTheSwitchAndTheImageNames) {
    const std::vector<std::string> on{"game", "-zqModernMaterials", "1"};
    const std::vector<std::string> off{"-zqModernMaterials", "yes", "x"};
    const std::vector<std::string> last{"game", "-zqModernMaterials"};
    // The value follows its switch as the next argument: "1" turns the look on, "yes" turns it
    // off, and a switch without a value decides nothing.
    EXPECT_EQ(Pbr::ArgOverride(on), true);
    EXPECT_EQ(Pbr::ArgOverride(off), false);
    EXPECT_EQ(Pbr::ArgOverride(last), std::nullopt);
    // Only the last sampler ending is cut, so an earlier one stays part of the name. A name that
    // would become empty is left whole.
    EXPECT_EQ(Pbr::ImageName("a_sampler_b_sampler3"), "a_sampler_b");
    EXPECT_EQ(Pbr::ImageName("_sampler1"), "_sampler1");
    EXPECT_EQ(Pbr::ImageName("plain"), "plain");
}

TEST_F(ZqCharacterPbrTest, LoadsEachSetOnceAndMakesOneModernMaterialPerClassic) {
    EXPECT_EQ(Pbr::MapRoot(), _folder / "out_hd/Character/_pbr");
    // The base is found for either kind of slash. An empty result means that there is nothing to
    // load, so it must be checked before use.
    const auto base = Pbr::MapBase("Char\\Hero/body.glb", "skin");
    ASSERT_TRUE(base);
    EXPECT_FALSE(Pbr::MapBase("Char/Hero/body.glb", "none")) << "no ORM map, no modern look";
    EXPECT_FALSE(Pbr::MapBase("Char/Hero/body.glb", "../../../../out/x")) << "names stay below the map root";

    const Task<ZqMapSetPtr> first = Pbr::Load(*base);
    const Task<ZqMapSetPtr> again = Pbr::Load(ToUpper(*base));
    // The result arrives only while frames run, so each try runs one before it looks.
    ASSERT_TRUE(Eventually([&] {
        _engine.Frames(1);
        return first.IsDone();
    }));
    const ZqMapSetPtr set = first.Result();
    EXPECT_EQ(again.Result(), set) << "one load per base, letter case aside";
    ASSERT_TRUE(set);
    EXPECT_FALSE(set->Albedo);
    EXPECT_EQ(set->Orm->Format(), TextureFormat::Bc1);
    EXPECT_EQ(set->Normal->Format(), TextureFormat::Bc5);
    EXPECT_FALSE(set->Mask) << "an unknown block format is no map";
    EXPECT_EQ(Pbr::SetsLoaded, 1);
    // A set needs both ORM and normal map. Without the normal map the load ends in null and is
    // counted as missing, while a missing mask or albedo leaves the set usable.
    EXPECT_EQ(_engine.Finish(Pbr::Load(*Pbr::MapBase("Char/Hero/body.glb", "half"))), nullptr);
    EXPECT_EQ(Pbr::SetsMissing, 1) << "ORM without normal";

    const MaterialPtr opaque = Classic("skin");
    const MaterialPtr modern = Pbr::Modern(opaque, set, true);
    ASSERT_TRUE(modern);
    EXPECT_EQ(&modern->GetShader(), Pbr::Shader());
    EXPECT_EQ(modern->Name, "mat skin (modern)");
    // With no albedo map in the set, the classic picture and its colour factor are carried over.
    EXPECT_EQ(modern->GetTexture("_BaseMap"), opaque->GetTexture("baseColorTexture")) << "no albedo map";
    EXPECT_EQ(modern->GetColor("_BaseColor"), (Color{0.9f, 0.8f, 0.7f, 1}));
    EXPECT_EQ(modern->GetFloat("_HasMaps"), 1);
    EXPECT_EQ(modern->GetFloat("_NormalsFixed"), 1);
    EXPECT_EQ(modern->GetFloat("_AlphaClip"), 0);
    EXPECT_EQ(modern->Queue, 2000);
    // The same classic material gives back the same modern one. The cutout below is a new classic
    // material, so the count ends at two.
    EXPECT_EQ(Pbr::Modern(opaque, set, true), modern) << "shared by every character";
    const MaterialPtr cut = Pbr::Modern(Classic("skin", true), set, false);
    EXPECT_EQ(cut->Queue, 2450);
    EXPECT_EQ(cut->GetFloat("_AlphaClip"), 1);
    EXPECT_EQ(Pbr::Materials, 2);
}

TEST_F(ZqCharacterPbrTest, RefusesShortAndStrangeFiles) {
    const ConsoleCapture log;
    std::vector<uint8_t> cut = Dds("DXT1", 8);
    // One byte less than the header promises is enough for a refusal. DXT3 is refused for its
    // code, as its length is right.
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(Pbr::Dds(cut, true, "cut"));
    EXPECT_FALSE(Pbr::Dds(Dds("DXT3", 16), true, "dxt3"));
    EXPECT_FALSE(Pbr::Dds({}, true, "empty"));
    const TexturePtr good = Pbr::Dds(Dds("DXT5", 16), false, "good");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Format(), TextureFormat::Bc3);
    EXPECT_EQ(good->Sampling.WrapU, TextureWrap::Repeat);
    EXPECT_EQ(good->Sampling.Anisotropy, 4);
    // Counts the one block of the texture that was made, without its header and without the
    // refused files.
    EXPECT_EQ(Pbr::Bytes, 16u);
}

TEST_F(ZqCharacterPbrTest, TheSwitchShowsModernMaterialsWhileTheLookIsOn) {
    const NodeHandle model = _engine.GetScene().Create("model");
    const NodeHandle body = model->CreateChild("part1");
    const MaterialPtr classic = Classic("skin");
    const MaterialPtr glass = Classic("skin");
    glass->MakeTransparent();
    const Handle<MeshRenderer> renderer = body->Add<MeshRenderer>(nullptr, std::vector{classic, glass});

    Pbr::SetOverride(false);
    // The renderer is on the child, but the switch is put on the model given as third argument.
    // Attaching has already registered the renderer, so adding it again changes neither the count
    // nor the model path.
    const Handle<ZqPbrSwitch> pbrSwitch = Pbr::Attach(body, "Char/Hero/body.glb", model);
    ASSERT_TRUE(pbrSwitch);
    EXPECT_EQ(model->Get<ZqPbrSwitch>(), pbrSwitch);
    pbrSwitch->Add(renderer, "other.glb");
    EXPECT_EQ(pbrSwitch->Renderers(), 1) << "a renderer is registered once";
    EXPECT_EQ(pbrSwitch->Find(*renderer)->Glb, "Char/Hero/body.glb");
    EXPECT_EQ(classic->GetFloat("metallicFactor"), 0.5f) << "classic materials are toned down";
    EXPECT_FALSE(pbrSwitch->Pending());

    // A glow set before the maps arrive is written again when they are shown.
    pbrSwitch->SetGlow({0, 0.5f, 1, 0.8f});
    Pbr::SetOverride(true);
    // The gate must exist before Apply starts the build. Otherwise the build could finish first
    // and Pending would be false by chance.
    PoolGate gate;
    pbrSwitch->Apply();
    EXPECT_TRUE(pbrSwitch->Pending());
    gate.Open();
    ASSERT_TRUE(Eventually([&] {
        _engine.Frames(1);
        return !pbrSwitch->Pending();
    }));
    ASSERT_EQ(renderer->Materials.size(), 2u);
    EXPECT_EQ(&renderer->Materials[0]->GetShader(), Pbr::Shader());
    EXPECT_EQ(renderer->Materials[1], glass) << "transparent slots stay classic";
    EXPECT_TRUE(pbrSwitch->ModernActive);
    EXPECT_EQ(renderer->Properties.GetColor("_GlowColor"), (Color{0, 0.5f, 1, 0.8f}));

    Pbr::SetOverride(false);
    pbrSwitch->Apply();
    // Switching back shows the very same classic material, not a copy. Switching on again uses the
    // list built before, so nothing is pending and no set is loaded a second time.
    EXPECT_EQ(renderer->Materials[0], classic);
    Pbr::SetOverride(true);
    pbrSwitch->Apply();
    EXPECT_EQ(&renderer->Materials[0]->GetShader(), Pbr::Shader()) << "the built list shows at once";
    EXPECT_FALSE(pbrSwitch->Pending());
    EXPECT_EQ(Pbr::SetsLoaded, 1);

    // The switch sits on the model and not on the body, so a glow sent to the body does not reach
    // the renderer.
    Pbr::SetGlow(body, Color::White);
    EXPECT_NE(renderer->Properties.GetColor("_GlowColor"), Color::White) << "only the switch's own object";
}

TEST_F(ZqCharacterPbrTest, ABuildThatOutlivesItsRendererTouchesNothing) {
    const NodeHandle model = _engine.GetScene().Create("model");
    model->Add<MeshRenderer>(nullptr, Classic("skin"));
    PoolGate gate;
    // The override is on from the fixture, so attaching starts a build at once, and the gate keeps
    // it unfinished until the model is gone. The frames afterwards let it end with no renderer
    // left to write to.
    const Handle<ZqPbrSwitch> pbrSwitch = Pbr::Attach(model, "Char/Hero/body.glb");
    ASSERT_TRUE(pbrSwitch->Pending());
    model->Destroy();
    gate.Open();
    _engine.Frames(5);
    EXPECT_FALSE(pbrSwitch);
}

}  // namespace
}  // namespace zq
