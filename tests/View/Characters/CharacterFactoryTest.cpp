/*
 * Follows a character from its files to a dressed model: picking clips by name, working out which
 * look fills each body part, hanging item nodes on bones, and building a whole player in steps.
 * The clip and shape tests call static functions on plain data. The item tests write small model
 * files to a temporary folder, point GltfCache at it and let ZqItemLinks read the links back. The
 * last test holds the worker pool still to stop a build at a known point and checks that nothing
 * of it is left.
 */
#include <gtest/gtest.h>

#include "Base/Bytes.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Game/Tables/ZqTables.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/PoolGate.h"
#include "Support/SampleGame.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "Support/View/RigModel.h"
#include "View/Assets/GltfCache.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/ItemLinks.h"

namespace zq {
namespace {

TEST(CharacterFactoryClips, KeywordsAreTriedInOrderAgainstEveryClip) {
    Scene scene;
    RigModel model(scene, {{"MON_RUN_01", 1}, {"MON_WARWALK_01", 1}, {"MON_IDLE", 1}});
    const Animation* anim = model.Anim.Get();
    // The order of the keywords outranks the order of the clips: MON_RUN_01 is the first clip and
    // matches RUN, but WARWALK is tried on all clips before RUN gets its turn.
    EXPECT_EQ(CharacterFactory::FindClip(anim, {}, {"WARWALK", "RUN", "WALK"}), "MON_WARWALK_01");
    EXPECT_EQ(CharacterFactory::FindClip(anim, {}, {"STAND", "idle"}), "MON_IDLE") << "letter case aside";
    // An exact name that exists wins over the keywords. The next case shows that an unknown one
    // falls through to them, and that no match at all gives an empty result.
    EXPECT_EQ(CharacterFactory::FindClip(anim, "MON_RUN_01", {"IDLE"}), "MON_RUN_01");
    EXPECT_FALSE(CharacterFactory::FindClip(anim, "NONE", {"WARSTAND"}));
    EXPECT_FALSE(CharacterFactory::FindClip(nullptr, {}, {"IDLE"}));
    EXPECT_EQ(CharacterFactory::FindAll(anim, "_0"), (std::vector<std::string>{"MON_RUN_01", "MON_WARWALK_01"}));

    // A rig that cross-faded a clip into itself holds a second copy of it, which no search may hand out.
    model.Anim->AddClip(model.Anim->State("MON_RUN_01")->Clip(), "MON_RUN_01" + std::string(CharacterRig::TwinSuffix));
    EXPECT_EQ(CharacterFactory::FindAll(anim, "RUN"), std::vector<std::string>{"MON_RUN_01"});
    // Only the copy holds the word IDLEX, so a search that let twins through would return it here
    // instead of nothing.
    model.Anim->AddClip(model.Anim->State("MON_IDLE")->Clip(), "MON_IDLEX" + std::string(CharacterRig::TwinSuffix));
    EXPECT_FALSE(CharacterFactory::FindClip(anim, {}, {"IDLEX"}));
}

TEST(CharacterFactoryClips, AClipWithAllWordsIsTheFirstThatHoldsEachOfThem) {
    Scene scene;
    RigModel model(scene, {{"M_MININGTOOL_STAND", 1}, {"M_ATTACK_01", 1}, {"m_attack_miningtool", 1}});
    const Animation* anim = model.Anim.Get();
    // The first clip has only MININGTOOL and the second only ATTACK, so a search satisfied with
    // one word would stop too early.
    EXPECT_EQ(CharacterFactory::FindWithAll(anim, {"MININGTOOL", "ATTACK"}), "m_attack_miningtool")
        << "both words, in any order and letter case; a clip with one of them is passed over";
    EXPECT_FALSE(CharacterFactory::FindWithAll(anim, {"MININGTOOL", "DIE"}));
    EXPECT_FALSE(CharacterFactory::FindWithAll(nullptr, {"ATTACK"}));
}

TEST(CharacterFactoryClips, VariantsComeFromTheCountInTheName) {
    const std::set<std::string> known = {"A_TOP_03_00", "A_TOP_03_02", "B_TOP_01_00"};
    // Answers for exact names alone and ignores the keywords, so that the result depends on
    // nothing but the names that Variants makes up.
    const CharacterFactory::ClipFinder find = [&](const std::string& exact, const std::vector<std::string>&) {
        return known.contains(exact) ? std::optional(exact) : std::nullopt;
    };
    // The 03 in the name is the count, so the endings 00, 01 and 02 are asked for. The missing 01
    // is left out without ending the search, and 02 is still found.
    EXPECT_EQ(CharacterFactory::Variants(std::string("A_TOP_03_00"), find),
              (std::vector<std::string>{"A_TOP_03_00", "A_TOP_03_02"}));
    EXPECT_EQ(CharacterFactory::Variants(std::string("B_TOP_01_00"), find), (std::vector<std::string>{"B_TOP_01_00"}));
    // The finder knows none of the ten names, yet the one passed in is kept, so a clip that was
    // already chosen does not get lost.
    EXPECT_EQ(CharacterFactory::Variants(std::string("C_TOP_10_00"), find), (std::vector<std::string>{"C_TOP_10_00"}));
    EXPECT_FALSE(CharacterFactory::Variants(std::nullopt, find));
}

TEST(CharacterFactoryShapes, BaseShapesFillTheEmptyBodyParts) {
    CharacterFactory::Parts equip;
    equip.fill(CharacterFactory::Empty);
    equip[1] = 700;
    equip[6] = 12;
    // Nibble i is the look of body part i; the helmet's nibble is the hair style; the face comes next.
    const uint32_t base = 0x00534210;
    const CharacterFactory::Parts parts = CharacterFactory::OwnParts(2, equip, base);
    // A filled look is the shape in the upper bits and the nibble in the lower four: part 0 gives
    // 2 * 16 + 0 = 32, part 3 gives 2 * 16 + 4 = 36.
    EXPECT_EQ(parts[0], (2 << 4) | 0);
    // Equipment wins over the base look: the nibble of part 1 is 1, but the 700 stays.
    EXPECT_EQ(parts[1], 700);
    EXPECT_EQ(parts[2], (2 << 4) | 2);
    EXPECT_EQ(parts[3], (2 << 4) | 4);
    EXPECT_EQ(parts[4], (2 << 4) | 3);
    // Nibble 5 is the face and no look of body part 5, so the part stays empty and the 5 shows up
    // in ShapeFace as 2 * 16 + 5 = 37.
    EXPECT_EQ(parts[5], CharacterFactory::Empty);
    EXPECT_EQ(parts[6], 12);
    EXPECT_EQ(CharacterFactory::ShapeFace(2, base), (2 << 4) | 5);
    EXPECT_EQ(CharacterFactory::ShapeHair(2, base), (2 << 4) | 3);
}

TEST(CharacterFactoryShapes, PlaceholdersShareTheirMaterialAndStandOnTheOrigin) {
    HeadlessEngine engine;
    const NodeHandle parent = engine.GetScene().Create("view");
    const NodeHandle a = CharacterFactory::Placeholder(parent, {0.3f, 0.9f, 0.3f, 1}, 12);
    const NodeHandle b = CharacterFactory::Placeholder(parent, {0.3001f, 0.9f, 0.3f, 1}, 15.5f);
    EXPECT_EQ(a->Name, "Placeholder");
    // The height of 12 puts the centre at 6, so that the feet touch the origin; the width follows
    // the height, 0.44 * 12 = 5.28.
    EXPECT_EQ(a->LocalPosition(), Vec3(0, 6, 0));
    EXPECT_NEAR(a->LocalScale().x, 0.44f * 12, 1e-5f);
    // The two colours differ by 0.0001 in red and still share one material, so colours need not be
    // equal to the last bit.
    EXPECT_EQ(a->Get<MeshRenderer>()->FirstMaterial(), b->Get<MeshRenderer>()->FirstMaterial());
    EXPECT_FALSE(a->GetInChildren<Collider>(Search::All));
}

/// A binary model file with the given description and a length field that may lie.
Bytes ItemFile(std::string_view json, uint32_t claimed) {
    // The 20 bytes are the 12 of the file header and the 8 of the chunk header. The total is
    // always true; only the chunk's own length is taken from the caller.
    ByteWriter out;
    out.FixedText("glTF", 4).U32(2).U32(uint32_t(20 + json.size()));
    out.U32(claimed).FixedText("JSON", 4).Append(AsBytes(json));
    return out.Take();
}

TEST(ItemLinksTest, ReadsBoneLinksAndRefusesLengthsBeyondTheFile) {
    TempDir folder;
    const std::string json =
        R"({"nodes":[{"name":"blade","mesh":0,"extras":{"zq_attach_bone":"Bip01 R Hand","zq_attach_local":[1,2,3,0,0,0,1,1,1,1]}},)"
        R"({"name":"gem","extras":{"zq_attach_bone":"Bip01 L Hand"}}]})";
    // Links are read once per path for the whole process, so each run of the test reads files of its own.
    static int runs = 0;
    const std::string item = "Item/run" + std::to_string(++runs) + "/";
    folder.Write("out/" + item + "sword.glb", ItemFile(json, uint32_t(json.size())));
    // One file claims almost 4 GB, the other a single byte more than it has. The second catches a
    // bound that is off by one.
    folder.Write("out/" + item + "liar.glb", ItemFile(json, 0xFFFFFF00u));
    folder.Write("out/" + item + "short.glb", ItemFile(json, uint32_t(json.size() + 1)));
    folder.Write("out/" + item + "Axe.GLB", ItemFile(json, uint32_t(json.size())));
    GltfCache::SetRoots(folder / "out");
    const auto& links = ZqItemLinks::Of(item + "sword.glb");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].Node, "blade");
    EXPECT_EQ(links[0].Bone, "Bip01 R Hand");
    ASSERT_TRUE(links[0].Local);
    EXPECT_FLOAT_EQ((*links[0].Local)[2], 3);
    // The gem names a bone but no transform. Such a link is still valid, and its missing placement
    // stays distinct from a zero one.
    EXPECT_FALSE(links[1].Local);
    // The capture has to be in place before the first read of this path, since a path is not read
    // a second time and the message would not come again.
    ConsoleCapture log;
    EXPECT_TRUE(ZqItemLinks::Of(item + "liar.glb").empty());
    EXPECT_NE(log.Text().find("out of bounds"), std::string::npos);
    EXPECT_TRUE(ZqItemLinks::Of(item + "short.glb").empty());
    EXPECT_TRUE(ZqItemLinks::Of(item + "none.glb").empty());
    // The content names its files in any case; the file on disk is found whatever the spelling asked for.
    EXPECT_EQ(ZqItemLinks::Of(item + "axe.glb").size(), 2u);
}

TEST(ItemLinksTest, LinkedNodesMoveOntoTheirBonesAndAreRemembered) {
    HeadlessEngine engine;
    TempDir folder;
    const std::string json =
        R"({"nodes":[{"name":"blade","extras":{"zq_attach_bone":"Bip01 R Hand","zq_attach_local":[1,2,3,0,0,0,1,1,1,1]}}]})";
    folder.Write("out/Item/axe.glb", ItemFile(json, uint32_t(json.size())));
    GltfCache::SetRoots(folder / "out");
    const NodeHandle body = engine.GetScene().Create("body");
    const NodeHandle hand = body->CreateChild("Bip01 R Hand");
    const NodeHandle item = body->CreateChild("part6");
    const NodeHandle blade = item->CreateChild("blade");
    // The nodes are made by hand and only the links come from the file. AttachLinked has to bring
    // the two together by name, so "blade" and the bone's name must match the description above.
    blade->Add<MeshRenderer>(Primitives::Cube(), nullptr);
    ASSERT_TRUE(ZqItemLinks::AttachLinked(CharacterFactory::BonesOf(body), item, "Item/axe.glb"));
    EXPECT_EQ(blade->Parent(), hand);
    EXPECT_EQ(blade->LocalPosition(), Vec3(-1, 2, 3)) << "the file's right-handed x is mirrored";
    // The blade has left the item's subtree, so walking down from the item no longer finds it.
    // Whoever handles the whole item has to go through Roots.
    EXPECT_EQ(ZqItemNodes::Roots(item), (std::vector<NodeHandle>{blade, item}));
}

TEST(ItemLinksTest, TheSampleGamesDualSwordsHangABladeOnEachHand) {
    constexpr const char* File = "Item/Weapon/COM_WEAPON_DSWORD_200.glb";
    const Path out = SampleGameFolder() / "Assets" / "out";
    // The test needs content that is built apart from it, and without that content it is skipped
    // instead of failing.
    if (!std::filesystem::exists(out / File)) GTEST_SKIP() << "build sample_game";
    HeadlessEngine engine;
    GltfCache cache(out, true);
    const NodeHandle body = engine.GetScene().Create("body");
    const NodeHandle right = body->CreateChild("Bip01 R Hand");
    const NodeHandle left = body->CreateChild("Bip01 L Hand");
    const NodeHandle item = engine.Finish(cache.Instantiate(File, body, "part6"));
    ASSERT_TRUE(item);
    EXPECT_EQ(ZqTables::WeaponKind(File), "DSWORD") << "the wielder takes the pair's clips";
    ASSERT_TRUE(ZqItemLinks::AttachLinked(CharacterFactory::BonesOf(body), item, File));
    std::map<std::string, NodeHandle> blades;
    for (const Handle<Renderer>& renderer : body->GetAllInChildren<Renderer>(Search::All))
        blades.emplace(renderer->GetNode().Name, renderer->GetNode().Parent());
    // Comparing whole maps also catches a blade that stayed under the item and a renderer with an
    // unexpected name.
    EXPECT_EQ(blades, (std::map<std::string, NodeHandle>{{"COM_WEAPON_DSWORD_200_L", left},
                                                         {"COM_WEAPON_DSWORD_200_R", right}}));
    EXPECT_EQ(ZqItemNodes::Roots(item).size(), 3u) << "both blades are remembered as the item's";
}

TEST(CharacterFactoryBuilds, ABuildStoppedHalfWayLeavesNoHalfDressedModel) {
    HeadlessEngine engine;
    TempDir content;
    content.Write("out/Character/Player/Zivoror_Male_skeleton.glb", ModelFileWriter::Box(6, 16, "body"));
    content.Write("out/Character/Player/DUDODIR_DEFAULT_UPPER_000.glb", ModelFileWriter::Box(4, 6, "shirt"));
    GltfCache cache(content / "out");
    CharacterFactory factory(cache);
    const NodeHandle view = engine.GetScene().Create("view");
    // The skeleton is at hand without a worker, so that the first part's load is what the build waits for.
    ASSERT_TRUE(engine.Finish(cache.Instantiate("Character/Player/Zivoror_Male_skeleton.glb", view, "warm")));
    view->FindChild("warm")->Destroy();

    // Declared outside the gate's scope so that the cancelled task is still held while the pool
    // runs again and the frames below go by.
    Task<NodeHandle> build;
    {
        // While the gate is closed the workers stand still, so the shirt cannot arrive and the
        // build stays between skeleton and parts for as long as the test needs.
        PoolGate gate;
        build = factory.CreatePlayer(0, view, std::nullopt, -1, -1);
        ASSERT_TRUE(Eventually([&] {
            engine.Step();
            return bool(view->FindChild("Player Zivoror_Male"));
        })) << "the skeleton stands while its parts load";
        // If the build had already ended, cancelling it would prove nothing.
        ASSERT_TRUE(build.IsPending());
        build.Cancel();
    }
    // The gate is open again, so these frames give the held load a chance to come back. It must
    // not revive the cancelled build.
    engine.Frames(2);
    EXPECT_FALSE(view->FindChild("Player Zivoror_Male"));
    EXPECT_EQ(factory.Built, 0);

    // The same content now gives a full build, although the shirt is the only part on disk; other
    // default parts that have no file do not stop it.
    const NodeHandle whole = engine.Finish(factory.CreatePlayer(0, view, std::nullopt, -1, -1));
    ASSERT_TRUE(whole) << "a build that runs to its end keeps its model";
    EXPECT_EQ(factory.Built, 1);
}

}  // namespace
}  // namespace zq
