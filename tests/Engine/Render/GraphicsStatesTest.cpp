/*
 * Checks that the graphics states one run draws with can be saved as text and used to compile the
 * next run's programs before they are needed. The first test takes a list through text and back,
 * including lines that must be dropped. The second records a small scene in one engine, keeps only
 * the saved string, and warms a fresh engine from it before the same scene is added. Success there
 * is a frame that draws the scene and compiles nothing.
 */
#include <gmock/gmock.h>

#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

using testing::ElementsAre;

TEST(GraphicsStates, SaveAsLinesAndSkipWhatTheyCannotRead) {
    GraphicsStateList list;
    const GraphicsState lit{.Shader = "Engine/Lit", .Keywords = {"A", "B"}, .ShadowPass = true, .Instanced = true};
    EXPECT_TRUE(list.Add(lit));
    EXPECT_FALSE(list.Add(lit));
    EXPECT_TRUE(list.Add(
        {.Shader = "Engine/Unlit",
         .State = {BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, CullMode::Off, DepthTest::LessEqual, false}}));
    const std::string text = list.Save();
    // A line holds the shader, the pass flags, the keywords and five numbers, split by bars. The
    // second one reads 5 for SrcAlpha, 10 for OneMinusSrcAlpha, 0 for Off, 4 for LessEqual and 0
    // for false.
    EXPECT_EQ(text, "Engine/Lit|shadow instanced|A B|1 0 2 4 1\nEngine/Unlit|||5 10 0 4 0\n");

    size_t skipped = 0;
    const GraphicsStateList loaded = GraphicsStateList::Load(
        text + "Engine/Lit|shadow|B A|1 0 2 4 1\n\nNo/Fields\nX|glowing||1 0 2 4 1\nX|||1 0 3 4 1\nX|||1 0 2 4\n",
        &skipped);
    // Dropped are the line without fields, the unknown flag "glowing", the cull value 3 and the
    // line with four numbers. The blank line is not counted. The line with "B A" is kept: it lacks
    // the instanced flag and so differs from the first.
    EXPECT_EQ(skipped, 4u);
    ASSERT_EQ(loaded.Count(), 3u);
    EXPECT_EQ(loaded.All()[0], lit);
    EXPECT_EQ(loaded.All()[1], list.All()[1]);
    EXPECT_THAT(loaded.All()[2].Keywords, ElementsAre("A", "B")) << "sorted";
}

/// A lit cube that casts a shadow, and a transparent square.
void Furnish(OffscreenEngine& engine) {
    engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White));
    const MaterialPtr glass = UnlitMaterial(Color::White.WithAlpha(0.5f));
    glass->MakeTransparent();
    engine.AddMesh(Primitives::Quad(), glass, {.Position = {0, 0, -1}});
}

struct TracedFilterCase {
    const char* Name;
    ShadowFilter Traced;
    ShadowFilter Next;
    // Follows from Traced alone, since the trace holds what the first run drew.
    const char* SunLine;
};

// A run warms what it will draw, with the shadow's filter of its own settings, whatever the traced run drew.
const TracedFilterCase TracedFilterCases[] = {
    {"the tent both times", ShadowFilter::Tent, ShadowFilter::Tent, "Engine/Lit||SUN_SHADOWS|1 0 2 4 1"},
    {"one read both times", ShadowFilter::OneTap, ShadowFilter::OneTap,
     "Engine/Lit||SUN_SHADOWS SUN_SHADOW_ONE_TAP|1 0 2 4 1"},
    {"the tent, then one read", ShadowFilter::Tent, ShadowFilter::OneTap, "Engine/Lit||SUN_SHADOWS|1 0 2 4 1"},
    {"one read, then the tent", ShadowFilter::OneTap, ShadowFilter::Tent,
     "Engine/Lit||SUN_SHADOWS SUN_SHADOW_ONE_TAP|1 0 2 4 1"},
};

TEST(GraphicsStates, ATracedRunPreparesTheNextOne) {
    for (const TracedFilterCase& test : TracedFilterCases) {
        SCOPED_TRACE(test.Name);
        std::string saved;
        {
            OffscreenEngine engine;
            engine.AddCamera();
            engine.AddSun()->CastsShadows = true;
            engine.GetGraphics().Settings.ShadowFiltering = test.Traced;
            Furnish(engine);
            engine.GetGraphics().Trace = std::make_shared<GraphicsStateList>();
            engine.Frames(2);
            saved = engine.GetGraphics().Trace->Save();
        }
        const GraphicsStateList traced = GraphicsStateList::Load(saved);
        std::vector<std::string> lines;
        for (const GraphicsState& state : traced.All()) {
            lines.push_back(state.Line());
        }
        // The lit one stands in the sun's shadow, so it is drawn with the shadow's samples.
        EXPECT_THAT(lines, testing::UnorderedElementsAre("Engine/Lit|shadow||1 0 2 4 1", test.SunLine,
                                                         "Engine/Unlit||_SURFACE_TYPE_TRANSPARENT|5 10 2 4 0"));

        OffscreenEngine engine;
        engine.AddCamera();
        engine.AddSun()->CastsShadows = true;
        engine.GetGraphics().Settings.ShadowFiltering = test.Next;
        engine.Frames(1);
        for (const GraphicsState& state : traced.All()) {
            EXPECT_TRUE(engine.GetGraphics().WarmUp(state)) << state.Line();
        }
        EXPECT_FALSE(engine.GetGraphics().WarmUp({.Shader = "No/Such"}));
        Furnish(engine);
        engine.Step();
        // The cube in the shadow map, the cube in the picture and the square make three. Without
        // this check a frame that drew nothing would also pass the next one.
        EXPECT_GE(engine.GetGraphics().Stats().DrawCalls, 3);
        EXPECT_EQ(engine.GetGraphics().Stats().ProgramsCompiled, 0);
    }
}

}  // namespace
}  // namespace zq
