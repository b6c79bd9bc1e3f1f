/*
 * Checks how items dropped on the ground get their models: posed, sunk a little, given a pick box
 * and a contact shadow, tinted, and paired or baked into plain meshes. The fixture's tests mostly
 * make a root with a collider and a tag, hang a generated model or scaled boxes under it, run one
 * step and read the result from the tag, the collider or the bounds in the root's frame. Poses and
 * generated meshes outlive a single item, so counters are compared with a value read beforehand
 * and the loot mesh cache is emptied afterwards. The last test renders glb models and is skipped
 * without them.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/SampleGame.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Ground/ZqGroundBake.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Assets/Ground/ZqGroundVisual.h"
#include "View/Assets/Ground/ZqLootMeshes.h"

namespace zq {
namespace {

namespace Visual = ZqGroundVisual;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// A ground item's root as the world view makes it: a pick box and a tag.
class ZqGroundVisualTest : public testing::Test {
protected:
    // The loot meshes and materials live in static state, so they are dropped here for the next
    // test. A destructor's body runs before the members are destroyed, so the engine still exists
    // at this point.
    ~ZqGroundVisualTest() override { ZqLootMeshes::Clear(); }

    // Can be called several times in a test: each call makes a separate root, all of them at the
    // origin and with the same name, so tests keep the handle instead of looking the root up.
    NodeHandle Root() {
        const NodeHandle root = _engine.GetScene().Create("Ground item 1");
        root->SetLayer(30);
        // Centre 3 and height 6 put the underside at y = 0. The size differs from what the tests
        // expect after fitting, so a fit that did nothing would be noticed.
        root->Add<BoxCollider>(Vec3(0, 3, 0), Vec3(8, 6, 8));
        root->Add<ZqGroundItemTag>();
        return root;
    }

    /// A model of boxes, each a mesh of its own, of the given sizes and centres.
    static NodeHandle Boxes(NodeHandle parent, std::initializer_list<std::pair<Vec3, Vec3>> boxes) {
        const NodeHandle model = parent->CreateChild("model");
        for (const auto& [size, centre] : boxes) {
            const NodeHandle part = model->CreateChild("box");
            // The cube has sides of 1, so its scale is the box's full size: size 1 at centre
            // height 0.5 spans y from 0 to 1. The quaternion is written w first and means no
            // rotation.
            part->SetLocalPose(centre, Quat(1, 0, 0, 0), size);
            // Each box gets a new mesh with the cube's data. Pairing reuses its results by source
            // mesh, so one shared cube would carry the outcome of one case into the next.
            part->Add<MeshRenderer>(Mesh::Create("box", Primitives::Cube()->Data()), LitMaterial(Color::White));
        }
        return model;
    }

    static Vec3 ShadowScale(NodeHandle root) { return root->FindChild(Visual::ContactShadowName)->LocalScale(); }

    HeadlessEngine _engine;
};

TEST_F(ZqGroundVisualTest, AGeneratedModelSitsOnTheGroundWithItsPickBoxAndShadow) {
    const NodeHandle root = Root();
    const Handle<ZqGroundItemTag> tag = root->Get<ZqGroundItemTag>();
    const NodeHandle model = Visual::Procedural(root, tag, "flask", 3, {1, 0, 0, 1}, Color::Clear, 90);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Name, "ground model flask");
    EXPECT_EQ(model->Layer(), 30);
    EXPECT_TRUE(tag->Posed);
    // Sinking lowers both ends by the same amount, so top minus bottom is still the flask's height
    // of 3, which the pick box takes over below.
    EXPECT_NEAR(tag->Bottom, -Visual::ProceduralSink, 1e-4f);
    EXPECT_NEAR(tag->Top, 3 - Visual::ProceduralSink, 1e-3f) << "the flask is 3 high";
    const Handle<BoxCollider> box = root->Get<BoxCollider>();
    EXPECT_NEAR(box->Size().y, 3, 1e-3f);
    EXPECT_EQ(box->Size().x, 4) << "at least 4 wide";
    // One material for each of the two submeshes: slot 0 for the natural surfaces, slot 1 for the
    // tintable ones.
    EXPECT_EQ(model->Get<MeshRenderer>()->Materials.size(), 2u);
    EXPECT_TRUE(root->FindChild(Visual::ContactShadowName)->Get<SpriteRenderer>());
}

TEST_F(ZqGroundVisualTest, PickBoxesAndShadowsGrowWithTheModel) {
    const NodeHandle root = Root();
    const Handle<ZqGroundItemTag> tag = root->Get<ZqGroundItemTag>();
    struct Case {
        Vec3 Size;
        Vec3 Pick;
    };
    // Each axis has its own minimum, 4 across and 2 up. The first model is below all three and
    // gets {4, 2, 4}; the second keeps its 6 and 3, and only its depth of 1 is raised to 4. Both
    // cases use the same root, so a new fit must replace the previous one.
    for (const Case& c : {Case{{1, 0.2f, 1}, {4, 2, 4}}, Case{{6, 3, 1}, {6, 3, 4}}}) {
        // The bounds are a centre and half sizes; a centre at half the height makes the model
        // stand on y = 0.
        Visual::FitPick(root, tag, {{0, c.Size.y / 2, 0}, c.Size / 2.0f});
        ExpectNear(root->Get<BoxCollider>()->Size(), c.Pick);
        // The tag keeps the model's real top, not that of the enlarged pick box: 0.2 in the first
        // case, although the box is 2 high.
        EXPECT_NEAR(tag->Top, c.Size.y, 1e-5f);
    }
    const NodeHandle small = Root();
    Visual::AddContactShadow(small, 1, 4, 0.42f);
    // The shadow reaches beyond the model's footprint: 1 by 4 becomes 2.4 by 4.6. The depth goes
    // into the sprite's y scale, since a sprite is a picture in its own x and y.
    ExpectNear(ShadowScale(small), {2.4f, 4.6f, 1});
    const Handle<SpriteRenderer> blob = small->FindChild(Visual::ContactShadowName)->Get<SpriteRenderer>();
    EXPECT_EQ(blob->GetColor(), (Color{0, 0, 0, 0.42f}));
    EXPECT_EQ(blob->Shadows, ShadowCasting::Off);
    const Texture& picture = *Visual::BlobSprite()->Picture;
    // The pixels can only be checked while the texture still holds them in main memory; otherwise
    // this part is passed over.
    if (!picture.Data().Levels.empty()) {
        // Four bytes a pixel, 64 pixels a row: row 32, column 32 starts at byte 8320, and its
        // alpha is byte 8323. Byte 3 below is the alpha of the corner pixel.
        EXPECT_EQ(picture.Data().Levels[(32 * 64 + 32) * 4 + 3], 165) << "the centre";
        EXPECT_EQ(picture.Data().Levels[3], 0) << "the rim";
    }
}

// The sink is not a fixed share of the height: a plank 0.5 high goes down 0.15, which is 30
// percent, while one 2 high goes down 0.4, which is 20 percent.
TEST_F(ZqGroundVisualTest, AGlbModelLiesFlatSunkByItsHeightAndKeepsItsPose) {
    struct Case {
        float Height;
        float Sink;
    };
    // Poses are kept for the whole process by the model's name, so each run of the test names its planks anew.
    static int runs = 0;
    const std::string run = std::to_string(++runs);
    for (const Case& c : {Case{0.5f, 0.15f}, Case{2, 0.4f}}) {
        // The height is part of the name as well, because the second case would otherwise be given
        // the pose worked out for the first.
        const std::string plank = "plank" + std::to_string(c.Height) + " run " + run;
        const NodeHandle root = Root();
        const Handle<ZqGroundItemTag> tag = root->Get<ZqGroundItemTag>();
        const NodeHandle pose = root->CreateChild("ground pose");
        // A plank lying on its side: flat, its thin side is turned upright.
        const NodeHandle model = Boxes(pose, {{{3, 5, c.Height}, {0, 2, 0}}});
        const int before = Visual::PosesComputed();
        // The box measures 3 by 5 by the height, with the height along z. Lying flat, z has to end
        // up vertical, so the bounds checked below must be exactly that high.
        Visual::PoseModel(root, tag, pose, model, std::string("flat"), 0, plank);
        EXPECT_EQ(Visual::PosesComputed(), before + 1);
        EXPECT_NEAR(tag->Bottom, -c.Sink, 1e-3f) << c.Height;
        // For the two cases the top comes to 0.5 - 0.15 = 0.35 and 2 - 0.4 = 1.6.
        EXPECT_NEAR(tag->Top, c.Height - c.Sink, 1e-3f) << c.Height;
        const auto bounds = Visual::LocalBounds(root, model);
        ASSERT_TRUE(bounds);
        EXPECT_NEAR(bounds->Min().y, -c.Sink, 1e-3f);
        EXPECT_NEAR(bounds->Extents.y * 2, c.Height, 1e-3f);

        // A second item of the same glb takes the pose as it was worked out; only its yaw differs.
        const NodeHandle other = Root();
        const NodeHandle otherPose = other->CreateChild("ground pose");
        const NodeHandle copy = Boxes(otherPose, {{{3, 5, c.Height}, {0, 2, 0}}});
        Visual::PoseModel(other, other->Get<ZqGroundItemTag>(), otherPose, copy, std::string("flat"), 90, plank);
        // The copy has nodes and meshes of its own, so the unchanged count shows that the pose is
        // found by the name alone.
        EXPECT_EQ(Visual::PosesComputed(), before + 1);
        EXPECT_NEAR(Visual::LocalBounds(other, copy)->Min().y, -c.Sink, 1e-3f);
    }
    // Standing upright, a model keeps its modelled orientation with its bottom centre on the ground.
    const NodeHandle root = Root();
    const NodeHandle pose = root->CreateChild("ground pose");
    // The pole starts off centre, with its underside at 3 - 2 = 1. Posing must bring x and z to 0
    // and the underside to the ground, which leaves the centre at half its height, 2, less the
    // sink.
    const NodeHandle pole = Boxes(pose, {{{0.5f, 4, 0.5f}, {1, 3, 1}}});
    Visual::PoseModel(root, root->Get<ZqGroundItemTag>(), pose, pole, std::string("stand upright"), 0, std::nullopt);
    const auto upright = Visual::LocalBounds(root, pole);
    ExpectNear(upright->Center, {0, 2 - Visual::GroundSink, 0});
    // A model without any mesh has no bounds to pose by, and that is reported by an exception
    // rather than by leaving the item unposed.
    EXPECT_THROW(Visual::PoseModel(root, {}, pose, pose->CreateChild("empty"), std::nullopt, 0, std::nullopt),
                 std::runtime_error);
}

TEST_F(ZqGroundVisualTest, LooseHangingPartsSettleOntoTheGround) {
    const NodeHandle root = Root();
    const NodeHandle model =
        Boxes(root, {{{1, 1, 1}, {0, 0.5f, 0}}, {{1, 1, 1}, {3, 2.5f, 0}}, {{1, 1, 1}, {6, 0.7f, 0}}});
    // The undersides start at 0, 2 and 0.2. Each part is judged by itself, so the middle box drops
    // the full 2 while its neighbours keep their height.
    Visual::Settle(root, model, 0);
    // Measures anew on each call, and the children keep the order in which the boxes were listed.
    const auto low = [&](size_t i) { return Visual::LocalBounds(root, model->Child(i))->Min().y; };
    EXPECT_NEAR(low(0), 0, 1e-4f);
    EXPECT_NEAR(low(1), 0, 1e-4f) << "2 above the ground, it drops";
    EXPECT_NEAR(low(2), 0.2f, 1e-4f) << "less than 0.3 above, it stays";
    EXPECT_FALSE(Visual::Points(root, Boxes(root, {}))) << "no mesh, no points";
}

TEST_F(ZqGroundVisualTest, TintsThroughSlotBlocksAndLeavesMaterialsAlone) {
    const NodeHandle root = Root();
    const Handle<ZqGroundItemTag> tag = root->Get<ZqGroundItemTag>();
    // This glow is only a stand-by: the tint uses it for a material that has none, which is why
    // the ring is made with a clear glow.
    tag->Glow = {1, 0.8f, 0.2f, 0.5f};
    Visual::Procedural(root, tag, "ring", 2, {0.2f, 0.4f, 0.9f, 1}, Color::Clear, 0);
    const Handle<MeshRenderer> ring = root->FindChild("ground model ring")->Get<MeshRenderer>();
    tag->Tintable = {ring, root->FindChild(Visual::ContactShadowName)->Get<SpriteRenderer>()};
    // Read from the material instead of assuming the 0.2 asked for, since loot materials are
    // chosen by a rounded tint. It also serves to show later that tinting left the shared material
    // unchanged.
    const Color own = ring->Materials[1]->GetColor("_BaseColor");
    // The tint multiplies channel by channel: red falls to 100/255, about 0.39 of its value, and
    // green, multiplied by 1, stays as it was.
    Visual::Tint(tag, {100.0f / 255, 1, 100.0f / 255, 1});
    const PropertyBlock* block = ring->FindSlotProperties(1);
    ASSERT_TRUE(block);
    const Color tinted = block->GetColor("_BaseColor");
    EXPECT_NEAR(tinted.R, own.R * 100 / 255, 1e-4f);
    EXPECT_NEAR(tinted.G, own.G, 1e-4f);
    EXPECT_EQ(block->GetColor("_GlowColor"), tag->Glow) << "a material without a glow of its own glints";
    EXPECT_EQ(ring->Materials[1]->GetColor("_BaseColor"), own);

    // A material with a glow of its own keeps it; white takes every block away.
    ZqLootMeshes::Clear();
    const NodeHandle glinting = Root();
    const Handle<ZqGroundItemTag> glintTag = glinting->Get<ZqGroundItemTag>();
    glintTag->Glow = tag->Glow;
    Visual::Procedural(glinting, glintTag, "gem", 2, Color::White, {0, 1, 0, 1}, 0);
    const Handle<MeshRenderer> gem = glinting->FindChild("ground model gem")->Get<MeshRenderer>();
    glintTag->Tintable = {gem};
    Visual::Tint(glintTag, {1, 0.4f, 0.4f, 1});
    // Either outcome is right: no block on the slot, or a block that does not override the glow,
    // so that the material's own one shows.
    EXPECT_FALSE(gem->FindSlotProperties(1) && gem->FindSlotProperties(1)->Has("_GlowColor"));
    Visual::Tint(tag, Color::White);
    // An empty block counts as none, as it overrides nothing.
    EXPECT_TRUE(!ring->FindSlotProperties(1) || ring->FindSlotProperties(1)->IsEmpty());
}

TEST_F(ZqGroundVisualTest, PairedHalvesAreDrawnTogetherAlongTheLongAxis) {
    struct Case {
        const char* Name;
        Vec3 Axis;
        float Apart;
        // How far each half travels towards the other, so the gap shrinks by twice this.
        float Moved;
    };
    for (const Case& c : {Case{"along x", {1, 0, 0}, 1.35f, 0.5f}, Case{"along z", {0, 0, 1}, 1.35f, 0.5f},
                          Case{"close enough", {1, 0, 0}, 0.5f, 0}}) {
        const NodeHandle root = Root();
        // Half a unit box plus half the gap. A gap of 1.35 puts the centres at 1.175 on either
        // side; each moves 0.5 to 0.675, which leaves a gap of 0.35. A gap of 0.5 is left as it
        // is.
        const float centre = 0.5f + c.Apart / 2;
        const NodeHandle model = Boxes(root, {{Vec3(1), -c.Axis * centre}, {Vec3(1), c.Axis * centre}});
        ZqGroundBake::Pair(root, model);
        const auto left = Visual::LocalBounds(root, model->Child(0));
        const auto right = Visual::LocalBounds(root, model->Child(1));
        // The dot product reads the centre's position along the case's axis, so one check serves
        // both x and z.
        EXPECT_NEAR(glm::dot(left->Center, c.Axis), -centre + c.Moved, 1e-4f) << c.Name;
        EXPECT_NEAR(glm::dot(right->Center, c.Axis), centre - c.Moved, 1e-4f) << c.Name;
    }
    // A second item with the same source meshes takes the first one's results.
    const MeshPtr halves[2] = {Mesh::Create("left", Primitives::Cube()->Data()),
                               Mesh::Create("right", Primitives::Cube()->Data())};
    const auto item = [&](float apart) {
        const NodeHandle root = Root();
        const NodeHandle model = root->CreateChild("model");
        for (size_t i = 0; i < 2; ++i) {
            const NodeHandle part = model->CreateChild("half");
            part->SetLocalPosition({(i == 0 ? -1.0f : 1.0f) * (0.5f + apart / 2), 0, 0});
            part->Add<MeshRenderer>(halves[i], LitMaterial(Color::White));
        }
        ZqGroundBake::Pair(root, model);
        return model;
    };
    const NodeHandle first = item(1.35f);
    const int paired = ZqGroundBake::PairedCount();
    // The gap of 3 differs from the first item's on purpose: the result still comes from the
    // source meshes, so the same two meshes are shared and nothing is paired again.
    const NodeHandle second = item(3);
    EXPECT_EQ(ZqGroundBake::PairedCount(), paired);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(second->Child(i)->Get<MeshRenderer>()->SharedMesh, first->Child(i)->Get<MeshRenderer>()->SharedMesh);
        EXPECT_EQ(first->Child(i)->Get<MeshRenderer>()->SharedMesh->Name, i == 0 ? "left (pair)" : "right (pair)");
    }
}

TEST_F(ZqGroundVisualTest, SkinnedMeshesBecomeStaticCopiesOfTheirPose) {
    const NodeHandle root = Root();
    const NodeHandle model = root->CreateChild("model");
    const NodeHandle bone = model->CreateChild("bone");
    bone->SetLocalPosition({0, 2, 0});
    MeshData data = Primitives::Cube()->Data();
    data.Skin.assign(data.Positions.size(), BoneWeights{});
    // With an identity bind pose the bone's own transform is all that deforms the mesh, so raising
    // the bone by 2 must move the cube's centre from 0 to 2.
    data.BindPoses = {Mat4(1)};
    const MeshPtr source = Mesh::Create("arm", std::move(data));
    const NodeHandle skin = model->CreateChild("skin");
    const Handle<SkinnedMeshRenderer> skinned = skin->Add<SkinnedMeshRenderer>();
    skinned->SharedMesh = source;
    skinned->Bones = {bone};
    skinned->Materials = {LitMaterial(Color::White)};
    const Handle<SkinnedMeshRenderer> empty = model->CreateChild("empty")->Add<SkinnedMeshRenderer>();
    const int before = ZqGroundBake::Baked();
    ZqGroundBake::Bake(model);
    EXPECT_EQ(ZqGroundBake::Baked(), before + 1);
    // The handle turns false once its component is gone, so this shows that the skinned renderer
    // was removed and not merely switched off.
    EXPECT_FALSE(skinned);
    EXPECT_TRUE(empty) << "without a mesh it stays";
    const NodeHandle still = skin->FindChild("skin (baked)");
    ASSERT_TRUE(still);
    const Handle<MeshRenderer> plain = still->Get<MeshRenderer>();
    EXPECT_EQ(plain->SharedMesh->Name, "arm (ground bake)");
    // The copy must carry no bone weights, since its vertices already hold the deformed positions.
    EXPECT_TRUE(plain->SharedMesh->Data().Skin.empty());
    EXPECT_NEAR(plain->SharedMesh->LocalBounds().Center.y, 2, 1e-4f) << "the pose of the moment";
}

TEST_F(ZqGroundVisualTest, AGlbThatDoesNotLoadLeavesNothingBehind) {
    TempDir folder;
    GltfCache cache(folder.Root(), true);
    const NodeHandle root = Root();
    GroundModelChoice choice;
    choice.Glb = "Item/none.glb";
    // The load runs over time; Finish drives it to its end and hands back the result, here an
    // empty handle because the folder has no such model.
    const NodeHandle model = _engine.Finish(Visual::Glb(&cache, root, root->Get<ZqGroundItemTag>(), choice, 0, {}));
    EXPECT_FALSE(model);
    // A frame passes before the search, so a node whose removal takes effect with the frame is
    // gone as well.
    _engine.Frames(1);
    EXPECT_FALSE(root->FindChild("ground pose"));
    EXPECT_FALSE(root->Get<ZqGroundItemTag>()->Posed);
}

/// A dropped sword of the sample game lies flat beside a pair of gloves and a generated chest, seen from above.
TEST(ZqGroundVisualLook, ADroppedSwordLiesFlatOnTheGround) {
    const Path out = SampleGameFolder() / "Assets" / "out";
    if (!std::filesystem::exists(out / "Item/Weapon/COM_WEAPON_TSWORD_001.glb")) GTEST_SKIP() << "build sample_game";
    OffscreenEngine engine({480, 270});
    GltfCache cache(out, true);
    const NodeHandle ground = engine.GetScene().Create("ground");
    ground->SetLocalScale({60, 0.1f, 40});
    // The slab is 0.1 thick, so lowering it by half of that puts its upper face at y = 0, where
    // the items lie.
    ground->SetLocalPosition({0, -0.05f, 0});
    ground->Add<MeshRenderer>(Primitives::Cube(), LitMaterial({0.45f, 0.5f, 0.4f, 1}));
    const auto item = [&](Vec3 at) {
        const NodeHandle root = engine.GetScene().Create("Ground item");
        root->SetLocalPosition(at);
        root->Add<BoxCollider>(Vec3(0, 3, 0), Vec3(8, 6, 8));
        root->Add<ZqGroundItemTag>();
        return root;
    };
    const NodeHandle swordRoot = item({-8, 0, 0});
    GroundModelChoice sword;
    sword.Glb = "Item/Weapon/COM_WEAPON_TSWORD_001.glb";
    sword.Pose = "flat";
    const NodeHandle blade =
        engine.Finish(ZqGroundVisual::Glb(&cache, swordRoot, swordRoot->Get<ZqGroundItemTag>(), sword, 30, {}));
    ASSERT_TRUE(blade);
    const Handle<ZqGroundItemTag> tag = swordRoot->Get<ZqGroundItemTag>();
    EXPECT_TRUE(tag->Posed);
    const auto bounds = ZqGroundVisual::LocalBounds(swordRoot, blade);
    ASSERT_TRUE(bounds);
    const Vec3 size = bounds->Extents * 2.0f;
    EXPECT_LT(size.y, std::max(size.x, size.z) * 0.5f) << "lying, its thin side is up";
    // Sinking may take the underside below 0, so only an upper limit is set: the blade must not
    // hover.
    EXPECT_LE(bounds->Min().y, 0.01f);

    const NodeHandle glovesRoot = item({4, 0, -3});
    GroundModelChoice gloves;
    gloves.Glb = "Item/Armor/DAVADEZI_ARMOR_GLOVES_001.glb";
    gloves.Pose = "pair flat";
    EXPECT_TRUE(
        engine.Finish(ZqGroundVisual::Glb(&cache, glovesRoot, glovesRoot->Get<ZqGroundItemTag>(), gloves, -20, {})));
    const NodeHandle chestRoot = item({9, 0, 5});
    ZqGroundVisual::Procedural(chestRoot, chestRoot->Get<ZqGroundItemTag>(), "chest", 4, {0.7f, 0.2f, 0.2f, 1},
                               {1, 0.8f, 0.3f, 0.5f}, 200);

    engine.AddCamera({0, 26, -22}, {0, 0, 0});
    engine.AddSun({0.3f, -0.8f, 0.5f});
    const Image shot = engine.Shot("ground_items");
    // The middle pixel of the 480 by 270 picture only has to be brighter than near black, which
    // shows that the scene was drawn and lit.
    EXPECT_GT(Brightness(shot.At(240, 135)), 10);
    // This test does not use the fixture, so it has to empty the shared cache itself, while its
    // engine still exists.
    ZqLootMeshes::Clear();
}

}  // namespace
}  // namespace zq
