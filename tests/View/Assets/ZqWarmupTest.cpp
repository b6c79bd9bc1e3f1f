/*
 * Takes the warm-up through whole starts of the game: a scene is recorded into a variant list, the
 * list is saved, the state is reset, and the next start reads it and warms a few entries per tick.
 * Traced graphics states go the same way through a file of their own. ZqWarmup and ZqLoading keep
 * their state in statics, so each test has to begin from a reset and leave the defaults behind. A
 * list line reads shader, pass number and keywords, parted by bars; pass 8 is the shadow pass. The
 * last test checks the purpose of it all, a first draw that compiles nothing.
 */
#include <gtest/gtest.h>

#include "Base/Bytes.h"
#include "Base/Format.h"
#include "Base/ThreadPool.h"
#include "Engine/Render/GraphicsStates.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Shader.h"
#include "Game/Services/ZqFs.h"
#include "Platform/Files.h"
#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqWarmup.h"

namespace zq {
namespace {

// Gives each test a folder and a headless engine of its own and puts the static switches back
// afterwards. Tracing starts switched off; the one test that needs it turns it on.
class ZqWarmupTest : public testing::Test {
protected:
    ZqWarmupTest() {
        ZqWarmup::Reset();
        ZqWarmup::Folder = _folder.Root();
        ZqWarmup::SetTraceOn(false);
    }
    ~ZqWarmupTest() override {
        // RecordAndStore leaves its writing to the shared pool. That work has to end before the
        // statics are reset and the members, the folder among them, are destroyed.
        ThreadPool::Shared().WaitIdle();
        ZqWarmup::Reset();
        ZqWarmup::Folder.clear();
        ZqWarmup::Clock = nullptr;
        ZqLoading::Legacy = false;
        ZqLoading::Holding = true;
    }

    std::vector<std::string> _log;
    ZqWarmup::Log Logger() {
        return [this](const std::string& text) { _log.push_back(text); };
    }

    TempDir _folder;
    HeadlessEngine _engine;
};

TEST_F(ZqWarmupTest, WarmsTheRecordedVariantsAFewAFrame) {
    std::string list;
    for (int i = 0; i < 20; ++i) {
        list += Format("Engine/Lit|13|K{0}\n", i);
    }
    // The pass 8 line stands twice but counts once, so the twenty keyword lines and this one make
    // 21. The unknown shader, the pass that is no number and the line with two fields must not
    // join them.
    list += "Engine/Lit|8|\nEngine/Lit|8|\nNo/Such|13|\nEngine/Lit|x|\ntwo|fields\n";
    Files::Write(ZqWarmup::VariantFile(), AsBytes(list));
    ZqLoading::Holding = false;
    ZqWarmup::Begin(Logger());
    ASSERT_FALSE(_log.empty());
    EXPECT_NE(_log[0].find("21 shader variants from"), std::string::npos) << _log[0];
    EXPECT_NE(_log[0].find("(2 not valid in this build)"), std::string::npos) << _log[0];
    EXPECT_EQ(ZqWarmup::Variants(), 21);
    EXPECT_FALSE(ZqWarmup::Done());
    EXPECT_EQ(ZqWarmup::Progress(), 0);
    // Two a frame while the scene shows, sixteen behind a loading screen.
    ZqWarmup::Tick();
    EXPECT_NEAR(ZqWarmup::Progress(), 2.0f / 21, 1e-5f);
    ZqLoading::Holding = true;
    ZqWarmup::Tick();
    EXPECT_NEAR(ZqWarmup::Progress(), 18.0f / 21, 1e-5f);
    EXPECT_FALSE(ZqWarmup::Done());
    // After 2 + 16 = 18 variants only 3 are left, fewer than a full share, so this tick ends the
    // work and progress is exactly 1.
    ZqWarmup::Tick();
    EXPECT_TRUE(ZqWarmup::Done());
    EXPECT_EQ(ZqWarmup::VariantsWarmed, 21);
    EXPECT_EQ(ZqWarmup::Progress(), 1);
}

TEST_F(ZqWarmupTest, WarmsTheUsersGraphicsStatesAndTracesWhenThereAreNone) {
    GraphicsStateList list;
    list.Add({.Shader = "Engine/Lit"});
    list.Add({.Shader = "Engine/Unlit", .ShadowPass = false, .Skinned = true});
    Files::Write(ZqWarmup::UserFile(), AsBytes(list.Save()));
    ZqWarmup::Begin(Logger());
    EXPECT_EQ(ZqWarmup::States, 2);
    EXPECT_EQ(ZqWarmup::Source, "user");
    EXPECT_FALSE(ZqWarmup::Done());
    EXPECT_EQ(ZqWarmup::Progress(), 0);
    ZqWarmup::Tick();
    EXPECT_TRUE(ZqWarmup::Done());
    ZqWarmup::Begin(Logger());
    EXPECT_EQ(ZqWarmup::States, 2) << "a second begin does nothing";

    // Without a collection, tracing starts when it is allowed, and the states are written three frames after the
    // gate passes.
    ZqWarmup::Reset();
    // An empty place is needed here: the first folder still holds the user file written above, and
    // Begin would warm that one instead of tracing.
    ZqWarmup::Folder = _folder.Root() / "other";
    ZqWarmup::SetTraceOn(true);
    ZqWarmup::Begin(Logger());
    EXPECT_TRUE(ZqWarmup::Tracing());
    EXPECT_TRUE(_engine.GetGraphics().Trace);
    // One state is put into the trace by hand, because nothing is drawn in this test. It is the
    // single entry expected in the saved file.
    _engine.GetGraphics().Trace->Add({.Shader = "Engine/Lit"});
    ZqWarmup::Save(Logger(), false);
    EXPECT_FALSE(ZqWarmup::Tracing());
    // The file is looked for before each tick, so it must be missing after none, one and two of
    // them and be there after the third.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_FALSE(ZqFs::Exists(ZqWarmup::UserFile())) << frame;
        _engine.Frames(1);
        ZqWarmup::Tick();
    }
    EXPECT_TRUE(ZqFs::Exists(ZqWarmup::UserFile()));
    EXPECT_EQ(GraphicsStateList::Load(ZqFs::ReadAllText(ZqWarmup::UserFile())).Count(), 1u);
    EXPECT_TRUE(ZqWarmup::Tracing()) << "a new trace begins";
}

TEST_F(ZqWarmupTest, RecordsTheVariantsOfWhatIsShownForTheNextStartInTheOrderOfTheirFirstUse) {
    // The first screen draws something unlit, the next one adds a cutout.
    _engine.AddMesh(Primitives::Cube(), Material::Create("Engine/Unlit"));
    // Lower bounds are used for the counts, since one material can yield several lines: its
    // passes, and the same pass again with the keywords the renderer may add.
    EXPECT_GE(ZqWarmup::RecordAndStore(), 1);
    const MaterialPtr cut = Material::Create("Engine/Lit");
    cut->MakeCutout();
    _engine.AddMesh(Primitives::Cube(), cut);
    EXPECT_GE(ZqWarmup::RecordAndStore(), 2);
    EXPECT_EQ(ZqWarmup::Record(), 0) << "known lines are not added twice";
    // Both stores write in the background; reading the file without this wait could find an older
    // list or none.
    ThreadPool::Shared().WaitIdle();
    const std::string text = ZqFs::ReadAllText(ZqWarmup::VariantFile());
    EXPECT_TRUE(text.starts_with("Engine/Unlit|13|\n")) << text;
    EXPECT_NE(text.find("Engine/Lit|13|_ALPHATEST_ON\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Engine/Lit|8|_ALPHATEST_ON\n"), std::string::npos) << text;
    // Keywords stand in byte order within a line, so the S of SUN_SHADOWS comes before the
    // underscore of _ALPHATEST_ON. A different order would make another line of the same variant.
    EXPECT_NE(text.find("Engine/Lit|13|SUN_SHADOWS _ALPHATEST_ON\n"), std::string::npos)
        << "the renderer may draw it in the sun's shadow too\n"
        << text;

    // A later start keeps that order when it reads the list, records and writes it again.
    ZqWarmup::Reset();
    ZqWarmup::Folder = _folder.Root();
    ZqWarmup::Begin(Logger());
    ZqWarmup::Record();
    ZqWarmup::SaveVariants();
    EXPECT_EQ(ZqFs::ReadAllText(ZqWarmup::VariantFile()), text) << "read, recorded and written again in order";

    // Under legacy loading nothing is recorded or written.
    ZqWarmup::Reset();
    _log.clear();
    ZqLoading::Legacy = true;
    // Both meshes still stand in the scene, so the zero comes from the legacy switch and not from
    // a lack of things to record.
    EXPECT_EQ(ZqWarmup::Record(), 0);
    ZqWarmup::Begin(Logger());
    EXPECT_TRUE(_log.empty());
}

// A software renderer marks the draws of a shader that declares it while a probe's picture is there. The drawer
// decides that, not the material, so the list says it wherever a probe runs, whatever the recording device.
TEST_F(ZqWarmupTest, RecordsTheProbesMarkOfWhatAProbeLightsWhileOneRuns) {
    _engine.AddMesh(Primitives::Sphere(), Material::Create(Shader::Get(BuiltinShader::Gltf)));
    _engine.AddMesh(Primitives::Cube(), Material::Create("Engine/Lit"));
    const std::string marked[] = {"Engine/Gltf|13|REFLECTION_PROBE\n", "Engine/Gltf|13|REFLECTION_PROBE SUN_SHADOWS\n"};
    // The case without a probe has to run first: the probe made in the second round stays in the
    // scene.
    for (const bool probe : {false, true}) {
        SCOPED_TRACE(probe ? "a probe runs" : "no probe");
        ZqWarmup::Reset();
        ZqWarmup::Folder = _folder.Root();
        if (probe) _engine.GetScene().Create("probe")->Add<ReflectionProbe>();
        _engine.Step();
        ZqWarmup::Record();
        ZqWarmup::SaveVariants();
        const std::string text = ZqFs::ReadAllText(ZqWarmup::VariantFile());
        EXPECT_NE(text.find("Engine/Gltf|13|SUN_SHADOWS\n"), std::string::npos) << text;
        for (const std::string& line : marked) {
            // Comparing with the flag checks both directions: the marked lines must be there with
            // a probe and must be missing without one.
            EXPECT_EQ(text.find(line) != std::string::npos, probe) << text;
        }
        EXPECT_EQ(text.find("Engine/Lit|13|REFLECTION"), std::string::npos) << "its shader has no such mark\n" << text;
    }
}

// The shadow pass of every material whose shader has one, whether or not the renderer casts now: the options and the
// look switch casting on and off during play.
TEST_F(ZqWarmupTest, RecordsTheShadowPassOfEveryMaterialWhoseShaderHasOne) {
    ASSERT_FALSE(Shader::Find("Engine/Flat")->CastsShadows());
    // This is the one mesh with a plain Lit material, so the line "Engine/Lit|8|" can come only
    // from a renderer whose shadows are off.
    _engine.AddMesh(Primitives::Cube(), Material::Create("Engine/Lit"))->Shadows = ShadowCasting::Off;
    _engine.AddMesh(Primitives::Cube(), Material::Create("Engine/Flat"));
    const MaterialPtr glass = Material::Create("Engine/Lit");
    glass->MakeTransparent();
    _engine.AddMesh(Primitives::Cube(), glass);
    const MaterialPtr kept = Material::Create("Engine/Lit");
    kept->MakeCutout();
    // Here the material itself refuses to cast. It is the only cutout in the scene, so the pass 8
    // line with _ALPHATEST_ON proves that this setting does not keep the shadow pass off the list.
    kept->CastsShadows = false;
    _engine.AddMesh(Primitives::Cube(), kept);
    // Seven is the number of lines looked for below: two each for plain, transparent and cutout
    // Lit, and one for Flat. Variants with SUN_SHADOWS may come on top.
    EXPECT_GE(ZqWarmup::Record(), 7);
    ZqWarmup::SaveVariants();
    const std::string text = ZqFs::ReadAllText(ZqWarmup::VariantFile());
    for (const char* line : {"Engine/Lit|13|\n", "Engine/Lit|8|\n", "Engine/Flat|13|\n",
                             "Engine/Lit|13|_SURFACE_TYPE_TRANSPARENT\n", "Engine/Lit|8|_SURFACE_TYPE_TRANSPARENT\n",
                             "Engine/Lit|13|_ALPHATEST_ON\n", "Engine/Lit|8|_ALPHATEST_ON\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    EXPECT_EQ(text.find("Engine/Flat|8|"), std::string::npos) << "its shader has no shadow pass\n" << text;
}

// A list recorded without a software renderer's marks (here without any device) warms, on such a renderer, what it
// draws in a probe's light.
TEST(ZqWarmupProbe, AFigureInAProbesLightNeedsNoCompilingAfterTheRecordedListIsWarmed) {
    // The fixture is not used, because its headless engine would live beside the offscreen one.
    // The test therefore sets up and clears the statics itself.
    const TempDir folder;
    ZqWarmup::Reset();
    ZqWarmup::Folder = folder.Root();
    ZqWarmup::SetTraceOn(false);
    {
        HeadlessEngine recording;
        recording.GetScene().Create("probe")->Add<ReflectionProbe>();
        recording.AddMesh(Primitives::Sphere(), Material::Create(Shader::Get(BuiltinShader::Gltf)));
        recording.Step();
        EXPECT_GT(ZqWarmup::Record(), 0);
        ZqWarmup::SaveVariants();
    }
    ZqWarmup::Reset();
    ZqWarmup::Folder = folder.Root();
    OffscreenEngine engine;
    engine.AddCamera();
    engine.AddSun()->CastsShadows = true;
    engine.GetScene().Create("probe")->Add<ReflectionProbe>()->Refresh();
    // The probe is refreshed and two frames go by before the warm-up starts, so that it meets the
    // renderer with the probe already at work.
    engine.Frames(2);
    ZqWarmup::BeginVariants();
    // The limit of 100 ticks turns a warm-up that never ends into a failed check instead of a test
    // that hangs.
    for (int frame = 0; frame < 100 && !ZqWarmup::Done(); ++frame) {
        ZqWarmup::Tick();
    }
    EXPECT_TRUE(ZqWarmup::Done());

    // The figure joins only now, after the warm-up is done, so its first draw is the one that is
    // measured.
    engine.AddMesh(Primitives::Sphere(), Material::Create(Shader::Get(BuiltinShader::Gltf)));
    engine.Step();
    // Without this check the next one could pass for the wrong reason, since a frame that draws
    // nothing compiles nothing either.
    EXPECT_GE(engine.GetGraphics().Stats().DrawCalls, 2);
    EXPECT_EQ(engine.GetGraphics().Stats().ProgramsCompiled, 0);
    ZqWarmup::Reset();
    ZqWarmup::Folder.clear();
}

}  // namespace
}  // namespace zq
