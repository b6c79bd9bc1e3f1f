/*
 * Checks that shaders parse, compile, warm up and return from the disk cache, by driving an
 * offscreen engine and reading its statistics, log and pictures. The warming tests turn on
 * ProgramsCompiled, which starts again with a frame: they warm, add a mesh, step and expect zero,
 * while a warm-up after the step adds to that frame's count. Several also ask for draw calls,
 * since a frame that drew nothing would compile nothing either. The disk tests share a temporary
 * folder between engines made one after another, and skip where the driver gives no binaries.
 */
#include <gmock/gmock.h>

#include "Base/Format.h"
#include "Engine/Render/Gl/GlContext.h"
#include "Engine/Render/GraphicsStates.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"

namespace zq {
namespace {

/// Every keyword alone, every two together, none and all: what two switches do to each other shows, and the count
/// grows with the square of the keywords instead of doubling with each.
std::vector<uint32_t> KeywordCombinations(size_t count) {
    // Bit i stands for keyword i, so `count` must stay below 32 for the shift to be defined. With
    // no keywords both entries are 0 and one is dropped below.
    std::vector<uint32_t> all{0, (1u << count) - 1};
    for (size_t first = 0; first < count; ++first) {
        // Starting at `first` itself gives the single keywords as well: 1 | 1 is just 1. For two
        // keywords the list becomes 0, 3, 1, 3, 2, and ends as 0, 1, 2, 3.
        for (size_t second = first; second < count; ++second) {
            all.push_back(1u << first | 1u << second);
        }
    }
    // `unique` drops only equal neighbours, so the sort has to come first.
    std::ranges::sort(all);
    all.erase(std::ranges::unique(all).begin(), all.end());
    return all;
}

TEST(Shaders, EveryKeywordAndPairOfKeywordsOfEveryShaderCompiles) {
    OffscreenEngine engine;
    const ConsoleCapture log;
    // The loop below would pass without testing a thing if no shader were registered.
    ASSERT_TRUE(Shader::Find(BuiltinShader::Lit));
    for (const Shader& shader : Shader::All()) {
        const auto declared = shader.Keywords();
        for (const uint32_t bits : KeywordCombinations(declared.size())) {
            KeywordSet keywords;
            for (size_t i = 0; i < declared.size(); ++i) {
                // Follows the order of declaration: bits 5, binary 101, turns on the first and
                // third keywords and turns off the second.
                keywords.Set(declared[i], bits >> i & 1);
            }
            EXPECT_TRUE(engine.GetGraphics().WarmUp(shader, keywords)) << shader.Name() << " " << bits;
            EXPECT_TRUE(engine.GetGraphics().WarmUp(shader, keywords, true)) << shader.Name() << " " << bits;
        }
    }
    // Catches what a driver or the engine prints about a shader that still counts as compiled.
    EXPECT_EQ(log.Text(), "");
}

TEST(Shaders, PragmasDeclareWhatAMaterialStartsWith) {
    const Shader shader(R"(
        #pragma shader Test/Declared
        #pragma queue 2950
        #pragma keywords FIRST SECOND
        #pragma property vector _Scroll 1 2  // the rest is zero
        #pragma property texture _Map grey
        #pragma property float _Cull 0
    )");
    const MaterialPtr material = Material::Create(shader);
    material->Keywords.Set("SECOND");
    // A material accepts a keyword that its shader does not declare; the shader leaves it out when
    // it works out its bits.
    material->Keywords.Set("UNDECLARED");

    EXPECT_EQ(material->Name, "Test/Declared");
    EXPECT_EQ(material->Queue, 2950);
    EXPECT_EQ(material->GetVector("_Scroll"), Vec4(1, 2, 0, 0));
    EXPECT_TRUE(material->Has("_Map"));
    EXPECT_EQ(shader.DefaultTexture("_Map"), Texture::Grey());
    // The property's value of 0 reaches the render state: `_Cull` is read as the cull mode, not
    // just handed to the shader.
    EXPECT_EQ(material->State().Cull, CullMode::Off);
    // SECOND is the keyword at index 1, so its bit is 1 << 1 = 2; UNDECLARED adds nothing.
    EXPECT_EQ(shader.KeywordBits(material->Keywords), 2);

    for (const char* bad : {"#pragma queue soon", "#pragma property matrix _M", "#pragma property texture _T pink",
                            "#pragma property float _F x", "#include \"Nowhere.glsl\"", "#pragma unknown"}) {
        EXPECT_THROW(Shader{bad}, std::runtime_error) << bad;
    }
}

TEST(Shaders, OneThatDoesNotCompileIsReportedOnceAndTheRestIsDrawn) {
    const Shader broken("#pragma shader Test/Broken\nvoid main() { nonsense; }");
    OffscreenEngine engine;
    const ConsoleCapture log;
    engine.AddCamera();
    // Stands in front of the white quad, so white in the picture shows that the broken one covered
    // nothing.
    engine.AddMesh(Primitives::Quad(), Material::Create(broken), {.Position = {0, 0, -1}});
    engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White));
    // Several frames give a repeated report the chance to show up in the count below.
    engine.Frames(2);

    EXPECT_EQ(engine.Shot().At(64, 64), (Color32{255, 255, 255}));
    EXPECT_FALSE(engine.GetGraphics().Supports(broken));
    EXPECT_EQ(log.Count("shader Test/Broken"), 1) << log.Text();
}

/// Draws a red square with a fresh device, and answers how many programs that took compiling.
int CompilesForFirstFrame(const Path& cache) {
    // A new engine holds no programs in memory, so whatever it does not compile must have come
    // from `cache`.
    OffscreenEngine engine({32, 32}, cache);
    engine.AddCamera();
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({1, 0, 0}));
    EXPECT_EQ(engine.Shot().At(16, 16), (Color32{255, 0, 0}));
    // Read straight after the one frame that the shot draws, before another frame starts the count
    // again.
    return engine.GetGraphics().Stats().ProgramsCompiled;
}

TEST(Shaders, ProgramsComeFromDiskOnTheNextRunUnlessDamaged) {
    const TempDir cache;
    const int compiled = CompilesForFirstFrame(cache.Root());
    EXPECT_GT(compiled, 0);
    // Without binaries on disk the second run would have to compile, which says nothing about the
    // cache.
    if (std::filesystem::is_empty(cache.Root())) GTEST_SKIP() << "this driver gives no program binaries";
    EXPECT_EQ(CompilesForFirstFrame(cache.Root()), 0);

    for (const auto& file : std::filesystem::directory_iterator(cache.Root())) {
        Bytes bytes = Files::ReadBytes(file.path());
        // Flipping all bits of a byte is sure to change it, and the middle of the file keeps its
        // size and both ends intact. The file must not be empty.
        bytes[bytes.size() / 2] ^= 0xFF;
        Files::Write(file.path(), bytes);
    }
    // Damaged files must neither fail the draw nor be used: the red square still appears, and as
    // many programs are compiled as with an empty folder.
    EXPECT_EQ(CompilesForFirstFrame(cache.Root()), compiled);
}

/// A camera and a sun that casts shadows, filtered as `filter` asks.
void LookInTheSun(OffscreenEngine& engine, ShadowFilter filter) {
    engine.AddCamera();
    engine.AddSun()->CastsShadows = true;
    engine.GetGraphics().Settings.ShadowFiltering = filter;
}

TEST(Shaders, AWarmedMaterialNeedsNoCompilingWhenItAppears) {
    for (const ShadowFilter filter : {ShadowFilter::Tent, ShadowFilter::OneTap}) {
        SCOPED_TRACE(int(filter));
        OffscreenEngine engine;
        LookInTheSun(engine, filter);
        // Kept to compare with the screen after the warm-up, whose sample draws must not show.
        const Image empty = engine.Shot();

        const MaterialPtr material = LitMaterial(Color::White);
        // Comes before the warm-up, so that the variant warmed is the one drawn later.
        material->MakeCutout();
        EXPECT_TRUE(engine.GetGraphics().WarmUp(*material));
        EXPECT_EQ(engine.GetGraphics().CaptureScreen().Pixels, empty.Pixels);
        // A software renderer builds its code for the textures of the real draw, which a sample would not share.
        const int samples = engine.GetGraphics().Stats().WarmUpSamples;
        if (GlContext::Current()->IsSoftware()) {
            EXPECT_EQ(samples, 0);
        } else {
            EXPECT_GT(samples, 0);
        }

        engine.AddMesh(Primitives::Cube(), material);
        engine.Step();
        // The cube is drawn for the camera and into the sun's shadow map, hence at least two.
        EXPECT_GE(engine.GetGraphics().Stats().DrawCalls, 2);
        EXPECT_EQ(engine.GetGraphics().Stats().ProgramsCompiled, 0);
    }
}

TEST(Shaders, AWarmedFigureNeedsNoCompilingWhenItAppearsInAProbesReflection) {
    OffscreenEngine engine;
    LookInTheSun(engine, ShadowFilter::OneTap);
    engine.GetScene().Create("probe")->Add<ReflectionProbe>()->Refresh();
    // Lets a frame run with the probe in place, so that the warm-up finds the scene's reflection
    // as the sphere will meet it.
    engine.Step();
    const MaterialPtr material = Material::Create(Shader::Get(BuiltinShader::Gltf));
    EXPECT_TRUE(engine.GetGraphics().WarmUp(*material));

    engine.AddMesh(Primitives::Sphere(), material);
    engine.Step();
    EXPECT_GE(engine.GetGraphics().Stats().DrawCalls, 2);
    EXPECT_EQ(engine.GetGraphics().Stats().ProgramsCompiled, 0);
}

// A recorded line says whether a draw took the sun's shadow, and the run that warms it gives it its own filter.
TEST(Shaders, ARecordedShadowedVariantWarmsWithTheShadowFilterOfTheSettings) {
    for (const ShadowFilter filter : {ShadowFilter::Tent, ShadowFilter::OneTap}) {
        SCOPED_TRACE(int(filter));
        OffscreenEngine engine;
        LookInTheSun(engine, filter);
        engine.Step();
        const Shader& lit = *Shader::Find(BuiltinShader::Lit);
        KeywordSet shadowed;
        shadowed.Set(BuiltinKeyword::SunShadows);
        // Recorded with the one-tap filter in both rounds. In the Tent round the warm-up has to
        // replace it, or the cube would need a program compiled in its first frame.
        shadowed.Set(BuiltinKeyword::SunShadowOneTap);
        EXPECT_TRUE(engine.GetGraphics().WarmUpBuilt(lit, shadowed));
        EXPECT_TRUE(engine.GetGraphics().WarmUpBuilt(lit, {}, true));

        engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White));
        engine.Step();
        EXPECT_EQ(engine.GetGraphics().Stats().ProgramsCompiled, 0);
    }
}

// A keyword that follows the graphics options is warmed as the options of the warming run have it, whatever the
// recording run had; every draw of a shader that declares it takes it.
TEST(Shaders, ARecordedVariantWarmsWithTheOptionKeywordsOfNow) {
    const Shader& unlit = *Shader::Find(BuiltinShader::Unlit);
    const std::string_view option = "_ALPHATEST_ON";
    // The two rounds where `recorded` and `now` differ are the telling ones: a warm-up that
    // trusted the recording would build the wrong variant, and the cube would compile its own.
    for (const bool recorded : {false, true}) {
        for (const bool now : {false, true}) {
            SCOPED_TRACE(Format("recorded {0}, now {1}", recorded, now));
            OffscreenEngine engine;
            engine.AddCamera();
            engine.Step();
            Graphics& graphics = engine.GetGraphics();
            graphics.SetOptionKeyword(option, now);
            // The option ends up among the global keywords, which is how it reaches a material
            // that never sets it.
            EXPECT_EQ(graphics.GlobalKeywords.Has(option), now);
            KeywordSet keywords;
            keywords.Set(option, recorded);
            EXPECT_TRUE(graphics.WarmUpBuilt(unlit, keywords));
            // The same variant again, this time by names as text, the form in which a state is
            // recorded.
            EXPECT_TRUE(graphics.WarmUp(GraphicsState{
                .Shader = std::string(unlit.Name()),
                .Keywords = recorded ? std::vector<std::string>{std::string(option)} : std::vector<std::string>{}}));

            engine.AddMesh(Primitives::Cube(), UnlitMaterial(Color::White));
            engine.Step();
            EXPECT_GE(graphics.Stats().DrawCalls, 1);
            EXPECT_EQ(graphics.Stats().ProgramsCompiled, 0);
        }
    }
}

// While a global keyword is on, every mesh draw of a shader that declares it takes it: the programs built without it
// (another scene's, other options') are let go, the rest stay, and a draw after the keyword is off builds its own
// again.
TEST(Shaders, ProgramsThatTheGlobalKeywordsRuleOutAreLetGo) {
    const Shader& unlit = *Shader::Find(BuiltinShader::Unlit);
    const std::string_view keyword = "_ALPHATEST_ON";
    OffscreenEngine engine;
    engine.AddCamera();
    engine.Step();
    Graphics& graphics = engine.GetGraphics();
    KeywordSet with;
    with.Set(keyword);
    ASSERT_TRUE(graphics.WarmUp(unlit, {}));
    ASSERT_TRUE(graphics.WarmUp(unlit, with));
    // Six programs of this shader exist now, three ways of drawing with the keyword and three
    // without, and a draw may still ask for either kind.
    EXPECT_EQ(graphics.ReleaseUnreachablePrograms(), 0) << "no keyword is on for every draw yet";

    graphics.GlobalKeywords.Set(keyword, true);
    EXPECT_EQ(graphics.ReleaseUnreachablePrograms(), 3) << "the plain, skinned and instanced ways without the keyword";
    // A second call finds nothing left to release, so calling it repeatedly does no harm.
    EXPECT_EQ(graphics.ReleaseUnreachablePrograms(), 0);
    engine.AddMesh(Primitives::Cube(), UnlitMaterial(Color::White));
    EXPECT_EQ(engine.Shot().At(64, 64), (Color32{255, 255, 255}));
    EXPECT_GE(graphics.Stats().DrawCalls, 1);
    EXPECT_EQ(graphics.Stats().ProgramsCompiled, 0) << "the programs with the keyword were kept";

    graphics.GlobalKeywords.Set(keyword, false);
    EXPECT_EQ(engine.Shot().At(64, 64), (Color32{255, 255, 255}));
    // Only the way that is drawn comes back, not the three that were released: programs are built
    // on demand.
    EXPECT_EQ(graphics.Stats().ProgramsCompiled, 1) << "the plain one is built again when it is drawn again";
}

TEST(Shaders, ARecordedVariantWarmsOnlyTheWaysOfDrawingThatWereBuiltBefore) {
    const TempDir cache;
    const Shader& unlit = *Shader::Find("Engine/Unlit");
    {
        // A run that drew the shader only instanced.
        OffscreenEngine engine({32, 32}, cache.Root());
        engine.AddCamera();
        const std::vector<Mat4> copies = {Trs({0, 0, -2}, NoRotation, Vec3(1))};
        engine.GetGraphics().DrawInstanced(Primitives::Quad(), copies, UnlitMaterial({0, 1, 0}));
        engine.Step();
        // Taken before the warm-ups and with no frame after it, so the counts below are this one
        // plus what they compile.
        const int drawn = engine.GetGraphics().Stats().ProgramsCompiled;
        EXPECT_TRUE(engine.GetGraphics().WarmUpBuilt(unlit, {}));
        EXPECT_EQ(engine.GetGraphics().Stats().ProgramsCompiled, drawn) << "the instanced one is there already";
        EXPECT_TRUE(engine.GetGraphics().WarmUpBuilt(*Shader::Find(BuiltinShader::Lit), {}));
        // Nothing of Lit was built before, so there is no way of drawing to go by and the plain
        // one is taken: one more program.
        EXPECT_EQ(engine.GetGraphics().Stats().ProgramsCompiled, drawn + 1) << "only the plain one of a new shader";
    }
    if (std::filesystem::is_empty(cache.Root())) GTEST_SKIP() << "this driver gives no program binaries";
    // A new engine on the same folder knows from it alone that the shader was drawn instanced.
    OffscreenEngine next({32, 32}, cache.Root());
    EXPECT_TRUE(next.GetGraphics().WarmUpBuilt(unlit, {}));
    EXPECT_EQ(next.GetGraphics().Stats().ProgramsCompiled, 0);
    EXPECT_TRUE(next.GetGraphics().WarmUp(unlit, {}));
    // WarmUp asks for the plain, skinned and instanced ways; the instanced one is loaded already,
    // which leaves 3 - 1 = 2 to compile.
    EXPECT_EQ(next.GetGraphics().Stats().ProgramsCompiled, 2)
        << "the next run warmed the instanced one from disk, and all three build only the other two";
}

}  // namespace
}  // namespace zq
