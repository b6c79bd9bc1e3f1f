#include <gtest/gtest.h>

#include "Engine/Render/Census.h"
#include "Engine/Render/Gl/GlContext.h"
#include "Engine/Render/Gl/GpuTexture.h"
#include "Engine/Render/GraphicsStates.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Pipeline/DrawCollector.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

constexpr Color32 Black{0, 0, 0};
constexpr Color32 Red{255, 0, 0};
constexpr Color32 Green{0, 255, 0};
constexpr Color32 Blue{0, 0, 255};

/// A camera that sees four units across and one up and down, with picture x = 16 * (world x + 2).
Handle<Camera> StripCamera(OffscreenEngine& engine) {
    const Handle<Camera> camera = engine.AddCamera();
    camera->Orthographic = true;
    camera->OrthographicSize = 0.5f;
    return camera;
}

/// A flat camera far above the strip that sees one unit across on layer 3, looking along +z, into a 16 x 16 texture.
Handle<Camera> FlatCameraAbove(OffscreenEngine& engine) {
    const NodeHandle eye = engine.GetScene().Create("eye");
    eye->SetPosition({0, 100, -5});
    const Handle<Camera> flat = eye->Add<Camera>();
    flat->Orthographic = true;
    flat->OrthographicSize = 0.5f;
    flat->Aspect = 1;
    flat->Layers = 1u << 3;
    flat->FlatColors = true;
    flat->Background = Color::Black;
    flat->Target = Texture::CreateTarget("flat", 16, 16);
    return flat;
}

TEST(Drawing, PropertiesComeFromTheSlotThenTheRendererThenTheMaterial) {
    OffscreenEngine engine({64, 16});
    StripCamera(engine);
    const MaterialPtr red = UnlitMaterial({1, 0, 0});
    engine.AddMesh(Primitives::Quad(), red, {.Position = {-1.5f, 0, 0}});
    const Handle<MeshRenderer> renderer = engine.AddMesh(Primitives::Quad(), red, {.Position = {-0.5f, 0, 0}});
    renderer->Properties.SetColor("_BaseColor", {0, 1, 0});
    const Handle<MeshRenderer> slotted = engine.AddMesh(Primitives::Quad(), red, {.Position = {0.5f, 0, 0}});
    slotted->Properties.SetColor("_BaseColor", {0, 1, 0});
    slotted->SlotProperties(0).SetColor("_BaseColor", {0, 0, 1});

    // A material beyond the mesh's one submesh draws it again, here adding green.
    const MaterialPtr glow = UnlitMaterial({0, 1, 0});
    glow->MakeTransparent(BlendFactor::One, BlendFactor::One);
    const Handle<MeshRenderer> twice = engine.AddMesh(Primitives::Quad(), red, {.Position = {1.5f, 0, 0}});
    twice->Materials.push_back(glow);

    const Image shot = engine.Shot();
    EXPECT_EQ(shot.At(8, 8), Red);
    EXPECT_EQ(shot.At(24, 8), Green);
    EXPECT_EQ(shot.At(40, 8), Blue);
    EXPECT_EQ(shot.At(56, 8), (Color32{255, 255, 0}));
    EXPECT_EQ(red->GetColor("_BaseColor"), (Color{1, 0, 0})) << "the material itself is untouched";
}

TEST(Drawing, CamerasDrawTheirLayersAndDistancesAlsoIntoTextures) {
    OffscreenEngine engine({64, 16});
    const Handle<Camera> screen = StripCamera(engine);
    // The target's camera sees a red square on layer 3 and draws first, whatever its order.
    const NodeHandle eye = engine.GetScene().Create("eye");
    eye->SetPosition({0, 100, -5});
    const Handle<Camera> mirror = eye->Add<Camera>();
    mirror->Orthographic = true;
    mirror->OrthographicSize = 0.5f;
    mirror->Aspect = 1;
    mirror->Layers = 1u << 3;
    mirror->DrawOrder = 10;
    mirror->Target = Texture::CreateTarget("mirror", 32, 32);
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({1, 0, 0}), {.Position = {0, 100, 0}})->GetNode().SetLayer(3);
    engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White), {.Position = {0, 100, -1}});

    engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White, mirror->Target), {.Position = {-1.5f, 0, 0}});
    // Layer 5 is drawn up to 6 units ahead.
    screen->LayerCullDistances[5] = 6;
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({0, 0, 1}), {.Position = {0.5f, 0, 0}})->GetNode().SetLayer(5);
    const Handle<MeshRenderer> far =
        engine.AddMesh(Primitives::Quad(), UnlitMaterial({0, 0, 1}), {.Position = {1.5f, 0, 2}});
    far->GetNode().SetLayer(5);

    const Image shot = engine.Shot();
    EXPECT_EQ(shot.At(8, 8), Red) << "through the target; the white square is on a layer that it leaves out";
    EXPECT_EQ(shot.At(40, 8), Blue);
    EXPECT_EQ(shot.At(56, 8), Black) << "too far for its layer";
    EXPECT_FALSE(far->IsVisible());
    screen->Layers &= ~(1u << 5);
    EXPECT_EQ(engine.Shot().At(40, 8), Black);
}

TEST(Drawing, FlatColorsShowMainTexturesUnlitAndLeaveOutTheBackgroundTheTransparentAndSpecks) {
    OffscreenEngine engine({64, 16});
    const Handle<Camera> camera = StripCamera(engine);
    camera->FlatColors = true;
    camera->Background = Color::Black;
    engine.AddSun();
    const auto plain = [](Color32 color) { return Texture::FromImage("plain", Image(4, 4, color)); };
    // Lit, and with its texture under another name: the flat picture shows the texture's own colour.
    engine.AddMesh(Primitives::Quad(), LitMaterial(Color::White, plain(Red)), {.Position = {-1.5f, 0, 0}});
    const MaterialPtr gltf = Material::Create(BuiltinShader::Gltf);
    gltf->SetTexture("baseColorTexture", plain(Green));
    engine.AddMesh(Primitives::Quad(), gltf, {.Position = {-0.5f, 0, 0}});
    const MaterialPtr sky = UnlitMaterial({0, 0, 1});
    sky->Queue = RenderQueue::Background;
    engine.AddMesh(Primitives::Quad(), sky, {.Position = {0.5f, 0, 0}});
    const MaterialPtr glass = UnlitMaterial(Color::White);
    glass->MakeTransparent();
    engine.AddMesh(Primitives::Quad(), glass, {.Position = {1.5f, 0, 0}});

    const Image shot = engine.Shot();
    EXPECT_EQ(shot.At(8, 8), Red);
    EXPECT_EQ(shot.At(24, 8), Green);
    EXPECT_EQ(shot.At(40, 8), Black) << "the background queue";
    EXPECT_EQ(shot.At(56, 8), Black) << "the transparent queue";

    // What would cover less than a quarter of the picture's height is left out.
    camera->LeastShare = 0.25f;
    engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White), {.Position = {0.5f, 0, -1}, .Scale = Vec3(0.15f)});
    const Handle<MeshRenderer> kept = engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White),
                                                     {.Position = {1.5f, 0, -1}, .Scale = Vec3(0.3f)});
    const Image culled = engine.Shot();
    EXPECT_EQ(culled.At(40, 8), Black);
    EXPECT_EQ(culled.At(56, 8), (Color32{255, 255, 255}));
    EXPECT_TRUE(kept->IsVisible());
}

TEST(Drawing, AFlatPictureInATextureIsDrawnAgainOnlyWhenWhatItShowsChanges) {
    OffscreenEngine engine({64, 16});
    StripCamera(engine);
    // A flat camera far above the strip sees a square on layer 3; the strip shows its picture on the left.
    const Handle<Camera> flat = FlatCameraAbove(engine);
    const NodeHandle eye(&flat->GetNode());
    const TexturePtr picture = Texture::FromImage("picture", Image(4, 4, {255, 255, 255}), false, false);
    picture->KeepReadable = true;
    const MaterialPtr paint = UnlitMaterial(Color::White, picture);
    const Handle<MeshRenderer> square = engine.AddMesh(Primitives::Quad(), paint, {.Position = {0, 100, 0}});
    square->GetNode().SetLayer(3);
    engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::White, flat->Target), {.Position = {-1.5f, 0, 0}});
    const auto kept = [&] { return engine.GetGraphics().Stats().PicturesKept; };

    // The first frames send the mesh and the texture to the device, which counts as a change.
    engine.Frames(3);
    EXPECT_EQ(engine.Shot().At(8, 8), (Color32{255, 255, 255}));
    EXPECT_EQ(kept(), 1) << "nothing that it shows changed";

    const std::vector<uint8_t> magenta = [] {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 16; ++i)
            bytes.insert(bytes.end(), {255, 0, 255, 255});
        return bytes;
    }();
    const MaterialPtr front = UnlitMaterial({0, 1, 0});
    struct Change {
        const char* What;
        std::function<void()> Make;
        Color32 Shown;
    };
    const Change changes[] = {
        {"the material's tint", [&] { paint->SetColor("_BaseColor", {1, 1, 0}); }, {255, 255, 0}},
        {"the texture's pixels", [&] { picture->Write(0, 0, 4, 4, magenta); }, Red},
        {"the square moving aside", [&] { square->GetNode().SetPosition({3, 100, 0}); }, Black},
        {"the camera following it", [&] { eye->SetPosition({3, 100, -5}); }, Red},
        {"a square in front of it",
         [&] { engine.AddMesh(Primitives::Quad(), front, {.Position = {3, 100, -1}})->GetNode().SetLayer(3); }, Green},
        {"the front square culling its face", [&] { front->SetCull(CullMode::Front); }, Red},
        {"and drawing both faces", [&] { front->SetCull(CullMode::Off); }, Green},
    };
    for (const Change& change : changes) {
        change.Make();
        EXPECT_EQ(engine.Shot().At(8, 8), change.Shown) << change.What;
        EXPECT_EQ(kept(), 0) << change.What;
        EXPECT_EQ(engine.Shot().At(8, 8), change.Shown) << change.What;
        EXPECT_EQ(kept(), 1) << change.What;
    }

    // Another camera that draws over the texture for a frame leaves a picture that the flat one must replace.
    const Handle<Camera> other = engine.AddCamera({0, -100, -5}, {0, -100, 0});
    other->Target = flat->Target;
    other->DrawOrder = 5;
    other->Background = Color(0, 0, 1);
    EXPECT_EQ(engine.Shot().At(8, 8), Blue);
    other->SetEnabled(false);
    EXPECT_EQ(engine.Shot().At(8, 8), Green);
    EXPECT_EQ(kept(), 0);
}

TEST(Drawing, AFlatPictureWhoseLastItemsChangeStartsFromACopyOfWhatCameBefore) {
    OffscreenEngine engine({16, 16});
    StripCamera(engine);
    const Handle<Camera> flat = FlatCameraAbove(engine);
    const NodeHandle eye(&flat->GetNode());
    const MaterialPtr ground = UnlitMaterial({1, 0, 0});
    engine.AddMesh(Primitives::Quad(), ground, {.Position = {0, 100, 0}, .Scale = Vec3(2)})->GetNode().SetLayer(3);
    // A print over the ground: it blends and writes no depth, so it comes after everything solid.
    const MaterialPtr paint = UnlitMaterial({0, 0, 1});
    paint->Queue = RenderQueue::AlphaTest + 10;
    paint->SetBlend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
    paint->SetFloat("_ZWrite", 0);
    const Handle<MeshRenderer> print =
        engine.AddMesh(Primitives::Quad(), paint, {.Position = {-0.25f, 100, -0.5f}, .Scale = Vec3(0.25f)});
    print->GetNode().SetLayer(3);

    struct Seen {
        int Prints = 0;
        int Ground = 0;
        float PrintX = 0;
        int Resumed = 0;
    };
    const auto frame = [&] {
        engine.Frames(1);
        Seen seen{.Resumed = engine.GetGraphics().Stats().PicturesResumed};
        const Image picture = flat->Target->Gpu().Read();
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const Color32 pixel = picture.At(x, y);
                if (pixel == Blue) {
                    ++seen.Prints;
                    seen.PrintX += float(x);
                } else if (pixel == Color32{255, 0, 0}) {
                    ++seen.Ground;
                }
            }
        }
        if (seen.Prints > 0) seen.PrintX /= float(seen.Prints);
        return seen;
    };
    engine.Frames(3);
    const Seen first = frame();
    ASSERT_EQ(first.Prints, 16);
    EXPECT_EQ(first.Ground, 256 - 16);

    // The first move draws the whole picture and keeps a copy of the ground; the next ones start from that copy and
    // show only the print where it is now.
    Seen last = first;
    for (const float x : {0.25f, -0.125f, 0.0f}) {
        print->GetNode().SetPosition({x, 100, -0.5f});
        const Seen now = frame();
        SCOPED_TRACE(x);
        EXPECT_EQ(now.Prints, 16) << "a print left behind, or none";
        EXPECT_EQ(now.Ground, 256 - 16);
        EXPECT_NE(now.PrintX, last.PrintX);
        EXPECT_EQ(now.Resumed, x == 0.25f ? 0 : 1);
        last = now;
    }
    // A change before the print draws everything again: no copy of the old ground shows.
    ground->SetColor("_BaseColor", {0, 1, 0});
    const Seen green = frame();
    EXPECT_EQ(green.Resumed, 0);
    EXPECT_EQ(green.Ground, 0);
    EXPECT_EQ(green.Prints, 16);
    print->GetNode().SetPosition({0.25f, 100, -0.5f});
    EXPECT_EQ(frame().Resumed, 0) << "the copy was of the red ground";
    print->GetNode().SetPosition({-0.25f, 100, -0.5f});
    const Seen back = frame();
    EXPECT_EQ(back.Resumed, 1);
    EXPECT_EQ(back.Ground, 0);
    EXPECT_EQ(back.PrintX, first.PrintX);
    // So does a camera that moves.
    eye->SetPosition({0.0625f, 100, -5});
    print->GetNode().SetPosition({0, 100, -0.5f});
    EXPECT_EQ(frame().Resumed, 0);
}

// A flat picture drawn in two parts, to keep a copy of the first, sends the frame's bones once; so does one that
// resumes from that copy.
TEST(Drawing, AFlatPictureDrawnInPartsSendsItsBonesOnce) {
    OffscreenEngine engine({16, 16});
    StripCamera(engine);
    const Handle<Camera> flat = FlatCameraAbove(engine);
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({1, 0, 0}), {.Position = {0, 100, 0}, .Scale = Vec3(2)})
        ->GetNode()
        .SetLayer(3);
    // A square that its bone moves into the left quarter of the picture.
    const NodeHandle model = engine.GetScene().Create("model");
    model->SetLayer(3);
    const NodeHandle bone = model->CreateChild("bone");
    bone->SetPosition({-0.375f, 100, -0.25f});
    const NodeHandle body = model->CreateChild("body");
    body->SetLayer(3);
    MeshData square = Primitives::Quad()->Data();
    square.Skin.assign(square.Positions.size(), BoneWeights{});
    square.BindPoses = {IdentityMatrix};
    const Handle<SkinnedMeshRenderer> skinned = body->Add<SkinnedMeshRenderer>();
    skinned->SharedMesh = Mesh::Create("square", std::move(square));
    skinned->Materials = {UnlitMaterial({0, 1, 0})};
    skinned->Bones = {bone};
    skinned->RootBone = bone;
    // A print that blends and comes last: moving it keeps the ground and the square as the picture's first part.
    const MaterialPtr paint = UnlitMaterial({0, 0, 1});
    paint->Queue = RenderQueue::AlphaTest + 10;
    paint->SetBlend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
    paint->SetFloat("_ZWrite", 0);
    const Handle<MeshRenderer> print =
        engine.AddMesh(Primitives::Quad(), paint, {.Position = {0.25f, 100, -0.5f}, .Scale = Vec3(0.25f)});
    print->GetNode().SetLayer(3);
    engine.Frames(3);

    for (const float x : {0.125f, 0.25f}) {
        SCOPED_TRACE(x);
        print->GetNode().SetPosition({x, 100, -0.5f});
        engine.Frames(1);
        const RenderStats& stats = engine.GetGraphics().Stats();
        EXPECT_EQ(stats.PicturesResumed, x == 0.125f ? 0 : 1);
        EXPECT_EQ(stats.BoneUploads, 1) << "the flat camera's bones, once";
        const Image picture = flat->Target->Gpu().Read();
        EXPECT_EQ(picture.At(2, 8), Green) << "the square in its place";
        EXPECT_EQ(picture.At(8 + int(x * 16), 8), Blue) << "the print";
    }
}

TEST(Drawing, TexturesAndMeshesNeverShareARevision) {
    // A flat picture is kept while the address and revision of each texture and mesh in it stay the same; one made
    // where a freed one lay, the same way, must not look like the old one.
    OffscreenEngine engine({16, 16});
    const TexturePtr texture = Texture::FromImage("one", Image(4, 4, Color32{255, 0, 0}), false, false);
    const TexturePtr other = Texture::FromImage("two", Image(4, 4, Color32{0, 255, 0}), false, false);
    EXPECT_NE(texture->Revision(), other->Revision());
    const uint64_t before = texture->Revision();
    texture->Gpu();
    other->Gpu();
    EXPECT_NE(texture->Revision(), before) << "a new device copy";
    EXPECT_NE(texture->Revision(), other->Revision());

    const MeshPtr mesh = Mesh::Create("one", Primitives::Quad()->Data());
    const MeshPtr copy = Mesh::Create("two", Primitives::Quad()->Data());
    EXPECT_NE(mesh->Revision(), copy->Revision());
    const uint32_t unedited = mesh->Revision();
    mesh->Edit();
    copy->Edit();
    EXPECT_GT(mesh->Revision(), unedited);
    EXPECT_NE(mesh->Revision(), copy->Revision());
}

/// A grid of cells a quarter unit wide over x in [x0, x1) and y in [-5, 5), both faces of each cell, with the
/// texture laid over the whole 40 x 10 units, so that every cell shows its own colours.
MeshData Grid(int x0, int x1) {
    constexpr float Cell = 0.25f;
    const int columns = (x1 - x0) * 4, rows = 40;
    MeshData data;
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            const float x = float(x0) + float(column) * Cell, y = -5 + float(row) * Cell;
            data.Positions.push_back({x, y, 0});
            data.Uv0.push_back({(x + 20) / 40, (y + 5) / 10});
        }
    }
    data.Submeshes.emplace_back();
    const auto at = [&](int column, int row) { return uint32_t(row * (columns + 1) + column); };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const uint32_t a = at(column, row), b = at(column + 1, row), c = at(column + 1, row + 1),
                           d = at(column, row + 1);
            data.Submeshes[0].insert(data.Submeshes[0].end(), {a, b, c, a, c, d, a, c, b, a, d, c});
        }
    }
    return data;
}

/// The strip camera drawing flat colours over black.
Handle<Camera> FlatStripCamera(OffscreenEngine& engine) {
    const Handle<Camera> camera = StripCamera(engine);
    camera->FlatColors = true;
    camera->Background = Color::Black;
    return camera;
}

/// A picture in which every texel differs: red rising and blue falling along x, green rising along y, by the steps.
Image Ramp(int width, int height, int xStep, int yStep) {
    Image colours(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            colours.At(x, y) = {uint8_t(x * xStep), uint8_t(y * yStep), uint8_t(255 - x * xStep)};
    }
    return colours;
}

TEST(Drawing, AFlatPictureOfALargeMeshDrawsOnlyThePartsInViewAndLooksTheSame) {
    OffscreenEngine engine({64, 16});
    FlatStripCamera(engine);
    const MaterialPtr paint =
        UnlitMaterial(Color::White, Texture::FromImage("cells", Ramp(40, 10, 6, 25), false, false));
    // Forty times wider and ten times higher than the view: far more triangles lie beside it than in it.
    const MeshPtr large = Mesh::Create("large", Grid(-20, 20));
    const Handle<MeshRenderer> whole = engine.AddMesh(large, paint, {.Position = {2.5f, 0.6f, 0}});
    const Image shot = engine.Shot();
    const int64_t drawn = engine.GetGraphics().Stats().Triangles;
    EXPECT_LT(drawn, int64_t(large->Data().TriangleCount() / 8)) << "the runs beside the view stay out";
    EXPECT_GT(drawn, 0);

    // The same cells as strips a unit wide, each too small to be cut, show the same picture.
    whole->GetNode().Destroy();
    for (int x = -20; x < 20; ++x)
        engine.AddMesh(Mesh::Create("strip", Grid(x, x + 1)), paint, {.Position = {2.5f, 0.6f, 0}});
    const Image strips = engine.Shot();
    ASSERT_EQ(shot.Pixels.size(), strips.Pixels.size());
    int differing = 0;
    for (size_t i = 0; i < shot.Pixels.size(); ++i)
        differing += shot.Pixels[i] != strips.Pixels[i];
    EXPECT_EQ(differing, 0);
    EXPECT_NE(shot.At(8, 8), Black) << "the grid fills the picture";
    EXPECT_NE(shot.At(8, 8), shot.At(56, 8));
}

TEST(Drawing, AFlatPictureInATargetShowsWhatTheScreenShowsAndClearsWhatWasThere) {
    OffscreenEngine engine({64, 16});
    const Handle<Camera> camera = FlatStripCamera(engine);
    const MaterialPtr paint = UnlitMaterial(Color::White, Texture::FromImage("ramp", Ramp(64, 16, 4, 16), true, false));
    const Handle<MeshRenderer> ramp =
        engine.AddMesh(Primitives::Quad(), paint, {.Position = {-1, 0, 0}, .Scale = Vec3(2, 1, 1)});
    const Image screen = engine.Shot();

    camera->Target = Texture::CreateTarget("flat", 64, 16);
    engine.Shot();
    const Image drawn = camera->Target->Gpu().Read();
    ASSERT_EQ(drawn.Pixels.size(), screen.Pixels.size());
    int largest = 0;
    for (size_t i = 0; i < drawn.Pixels.size(); ++i) {
        for (const auto channel : {&Color32::R, &Color32::G, &Color32::B})
            largest = std::max(largest, std::abs(int(drawn.Pixels[i].*channel) - int(screen.Pixels[i].*channel)));
    }
    EXPECT_LE(largest, 1) << "an sRGB target holds what the screen shows";
    EXPECT_NE(drawn.At(8, 8), drawn.At(24, 8));
    EXPECT_EQ(drawn.At(48, 8), Black);

    // Drawn again without the ramp, the target holds the background alone.
    ramp->GetNode().Destroy();
    engine.Shot();
    EXPECT_EQ(camera->Target->Gpu().Read().At(24, 8), Black);
}

TEST(Drawing, FarSurfacesComeAfterTheOpaqueOnesAndShowOnlyWhereNothingIs) {
    static const Shader far(R"(
        #pragma shader Test/Far
        #pragma queue 1000
        #pragma far
        #pragma property color _BaseColor 1 1 1 1
        #pragma property float _ZWrite 0
        #include "Engine/Render/Shaders/Mesh.glsl"
        #ifdef VERTEX
        void main() {
            gl_Position = WorldToClip(WorldVertex().position);
            gl_Position.z = gl_Position.w;
        }
        #else
        void main() { outColor = _BaseColor; }
        #endif
    )");
    OffscreenEngine engine({64, 16});
    StripCamera(engine)->Background = Color::Black;
    const auto trace = std::make_shared<GraphicsStateList>();
    engine.GetGraphics().Trace = trace;
    const MaterialPtr sky = Material::Create(far);
    sky->SetColor("_BaseColor", {0, 0, 1});
    // In front of the ground, which it must not cover all the same.
    engine.AddMesh(Primitives::Quad(), sky, {.Position = {0, 0, -1}, .Scale = Vec3(10)});
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({1, 0, 0}), {.Position = {-1.5f, 0, 0}});

    const Image shot = engine.Shot();
    EXPECT_EQ(shot.At(8, 8), Red);
    EXPECT_EQ(shot.At(40, 8), Blue);
    const auto drawn = trace->All();
    const auto at = [&](std::string_view name) { return std::ranges::find(drawn, name, &GraphicsState::Shader); };
    ASSERT_NE(at("Test/Far"), drawn.end());
    EXPECT_LT(at("Engine/Unlit"), at("Test/Far")) << "the background queue would have gone first";
}

TEST(Drawing, CutOutSurfacesComeBeforeTheOtherOpaqueOnesOnASoftwareRenderer) {
    static const Shader cutout(R"(
        #pragma shader Test/Cutout
        #pragma queue 2450
        #pragma property color _BaseColor 1 1 1 1
        #include "Engine/Render/Shaders/Mesh.glsl"
        #ifdef VERTEX
        void main() { gl_Position = WorldToClip(WorldVertex().position); }
        #else
        void main() {
            if (_BaseColor.a < 0.5) discard;
            outColor = _BaseColor;
        }
        #endif
    )");
    OffscreenEngine engine({64, 16});
    const Handle<Camera> camera = StripCamera(engine);
    camera->Background = Color::Black;
    const auto trace = std::make_shared<GraphicsStateList>();
    engine.GetGraphics().Trace = trace;
    const MaterialPtr leaves = Material::Create(cutout);
    leaves->SetColor("_BaseColor", {0, 1, 0});
    const MaterialPtr solid = UnlitMaterial({1, 0, 0});
    // Made first and lying in the same place, so that the one drawn last wins the tie of the depth test.
    engine.AddMesh(Primitives::Quad(), leaves, {.Position = {-1.5f, 0, 0}});
    engine.AddMesh(Primitives::Quad(), solid, {.Position = {-1.5f, 0, 0}});
    // A print of that queue laid just over a solid surface blends and writes no depth: drawn before the surface, it
    // would be painted over.
    const MaterialPtr print = UnlitMaterial({0, 0, 1});
    print->Queue = RenderQueue::AlphaTest + 10;
    print->SetBlend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
    print->SetFloat("_ZWrite", 0);
    const MaterialPtr ground = UnlitMaterial({1, 0, 0});
    engine.AddMesh(Primitives::Quad(), print, {.Position = {1.5f, 0, -0.01f}});
    engine.AddMesh(Primitives::Quad(), ground, {.Position = {1.5f, 0, 0}});

    const Image shot = engine.Shot();
    const auto drawn = trace->All();
    const auto at = [&](std::string_view name) { return std::ranges::find(drawn, name, &GraphicsState::Shader); };
    ASSERT_NE(at("Test/Cutout"), drawn.end());
    ASSERT_NE(at("Engine/Unlit"), drawn.end());
    EXPECT_LT(at("Test/Cutout"), at("Engine/Unlit")) << "the alpha-tested queue would have gone last";
    EXPECT_EQ(shot.At(8, 8), Red);
    EXPECT_EQ(shot.At(56, 8), Blue) << "the print went under the surface that it lies on";

    // Elsewhere the queues keep their order.
    RenderStats stats;
    DrawCollector collector(engine.GetGraphics().Settings, stats);
    const auto order = [&] {
        collector.Collect(engine.GetScene(), *camera, camera->View());
        std::vector<const Material*> paints;
        for (const DrawItem& item : collector.Opaque())
            paints.push_back(item.Paint);
        return paints;
    };
    const auto placeOf = [](const std::vector<const Material*>& paints, const MaterialPtr& paint) {
        return std::ranges::find(paints, paint.get()) - paints.begin();
    };
    for (const bool cutoutsFirst : {false, true}) {
        SCOPED_TRACE(cutoutsFirst);
        collector.CutoutsFirst = cutoutsFirst;
        const std::vector<const Material*> paints = order();
        ASSERT_EQ(paints.size(), 4U);
        EXPECT_EQ(placeOf(paints, leaves) < placeOf(paints, solid), cutoutsFirst);
        EXPECT_LT(placeOf(paints, ground), placeOf(paints, print));
        EXPECT_LT(placeOf(paints, solid), placeOf(paints, print));
    }
}

// Within a ring of distances and one shader, what is drawn together (copies of one mesh in one paint) goes nearest
// first, whatever order the paints were made in, and stays together for the drawer to join.
TEST(Drawing, OpaqueGroupsOfOneShaderGoNearestFirstWhateverOrderTheirPaintsWereMadeIn) {
    OffscreenEngine engine({64, 16});
    const Handle<Camera> camera = engine.AddCamera();
    // Made first, so that its id is the lower; its copies lie 10 and 12 away, the other's 9 and 11.
    const MaterialPtr far = UnlitMaterial({1, 0, 0});
    const MaterialPtr near = UnlitMaterial({0, 1, 0});
    for (const auto& [paint, z] :
         {std::pair(far, 5.0f), std::pair(near, 4.0f), std::pair(far, 7.0f), std::pair(near, 6.0f)}) {
        engine.AddMesh(Primitives::Quad(), paint, {.Position = {0, 0, z}});
    }
    RenderStats stats;
    DrawCollector collector(engine.GetGraphics().Settings, stats);
    collector.Collect(engine.GetScene(), *camera, camera->View());
    std::vector<std::pair<const Material*, float>> order;
    for (const DrawItem& item : collector.Opaque())
        order.emplace_back(item.Paint, std::round(item.Distance));
    const std::vector<std::pair<const Material*, float>> expected = {
        {near.get(), 9}, {near.get(), 11}, {far.get(), 10}, {far.get(), 12}};
    EXPECT_EQ(order, expected);
}

TEST(Drawing, ALongPassReachesASoftwareRendererInGrowingPiecesAndEveryFrameIsSentWhenDrawn) {
    OffscreenEngine engine({64, 16});
    StripCamera(engine);
    const bool software = GlContext::Current()->IsSoftware();
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({1, 0, 0}), {.Position = {-1.5f, 0, 0}});
    engine.Shot();
    EXPECT_EQ(engine.GetGraphics().Stats().Flushes, 1) << "a short pass goes whole, and the frame once drawn";

    // Thirty draws, near to far, with materials of their own so that none are joined: the pieces end after the 1st,
    // 5th, 13th and 29th, and the last goes with the end of the pass. The near red square, sent in the first piece,
    // still hides the blue ones behind it that come in later pieces; the farthest, sent last, shows beside it.
    for (int i = 1; i < 29; ++i) {
        engine.AddMesh(Primitives::Quad(), UnlitMaterial({0, 0, 1}), {.Position = {-1.5f, 0, 0.1f * float(i)}});
    }
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({0, 1, 0}), {.Position = {1.5f, 0, 3}});
    const Image shot = engine.Shot();
    ASSERT_EQ(engine.GetGraphics().Stats().DrawCalls, 30);
    EXPECT_EQ(engine.GetGraphics().Stats().Flushes, software ? 5 : 1);
    EXPECT_EQ(shot.At(8, 8), Red);
    EXPECT_EQ(shot.At(56, 8), Green);
}

TEST(Drawing, TransparentSurfacesBlendFromTheBackWhateverTheirOrderOfMaking) {
    OffscreenEngine engine({16, 16});
    engine.AddCamera()->Background = Color::Black;
    const auto veil = [&](Color color, float z, int sortingOrder = 0) {
        const MaterialPtr material = UnlitMaterial(color.WithAlpha(0.5f));
        material->MakeTransparent();
        const Handle<MeshRenderer> renderer = engine.AddMesh(Primitives::Quad(), material, {.Position = {0, 0, z}});
        renderer->SortingOrder = sortingOrder;
        return renderer;
    };
    // Made near first, so that drawing in the order of making would put the far one on top.
    const Handle<MeshRenderer> nearRed = veil({1, 0, 0}, -1);
    const Handle<Renderer> farBlue = veil({0, 0, 1}, 1);
    const Color32 mixed = engine.Shot().At(8, 8);
    EXPECT_GT(mixed.R, mixed.B + 40) << "the near one on top: " << testing::PrintToString(mixed);

    // A lower sorting order goes first, wherever it stands.
    nearRed->SortingOrder = -1;
    const Color32 ordered = engine.Shot().At(8, 8);
    EXPECT_GT(ordered.B, ordered.R + 40) << testing::PrintToString(ordered);

    EXPECT_TRUE(farBlue->IsVisible());
    const NodeHandle behind = engine.GetScene().Create("behind");
    behind->SetPosition({0, 0, -20});
    const Handle<MeshRenderer> hidden = behind->Add<MeshRenderer>(Primitives::Quad(), UnlitMaterial(Color::White));
    engine.Frames(2);
    EXPECT_FALSE(hidden->IsVisible()) << "behind the camera";
}

TEST(Drawing, ImmediateAndInstancedDrawsLastOneFrame) {
    OffscreenEngine engine({64, 16});
    StripCamera(engine);
    const MaterialPtr green = UnlitMaterial({0, 1, 0});
    const std::vector<Mat4> copies = {Trs({-1.5f, 0, 0}, NoRotation, Vec3(1)), Trs({0.5f, 0, 0}, NoRotation, Vec3(1))};
    PropertyBlock blue;
    blue.SetColor("_BaseColor", {0, 0, 1});
    engine.GetGraphics().DrawInstanced(Primitives::Quad(), copies, green);
    engine.GetGraphics().Draw(Primitives::Quad(), Trs({1.5f, 0, 0}, NoRotation, Vec3(1)), green, {.Properties = &blue});
    const Image shot = engine.Shot();
    EXPECT_EQ(shot.At(8, 8), Green);
    EXPECT_EQ(shot.At(24, 8), Black);
    EXPECT_EQ(shot.At(40, 8), Green);
    EXPECT_EQ(shot.At(56, 8), Blue);
    EXPECT_EQ(engine.Shot().At(8, 8), Black) << "gone in the next frame";
}

TEST(Drawing, CopiesOfOneMeshAndMaterialGoInOneCallEachInItsPlaceUnlessSomethingOfTheirOwnDiffers) {
    OffscreenEngine engine({64, 16});
    StripCamera(engine);
    const MaterialPtr red = UnlitMaterial({1, 0, 0});
    engine.AddMesh(Primitives::Quad(), red, {.Position = {-1.5f, 0, 0}});
    engine.Shot();
    const int one = engine.GetGraphics().Stats().DrawCalls;

    engine.AddMesh(Primitives::Quad(), red, {.Position = {-0.5f, 0, 0}});
    engine.AddMesh(Primitives::Quad(), red, {.Position = {1.5f, 0, 0}});
    // Nearer than the others, so that it comes first and leaves the three plain copies side by side.
    const Handle<MeshRenderer> own = engine.AddMesh(Primitives::Quad(), red, {.Position = {0.5f, 0, 1}});
    own->Properties.SetColor("_BaseColor", {0, 0, 1});
    const Image shot = engine.Shot();
    EXPECT_EQ(shot.At(8, 8), Red);
    EXPECT_EQ(shot.At(24, 8), Red);
    EXPECT_EQ(shot.At(40, 8), Blue) << "a renderer's own properties keep it apart";
    EXPECT_EQ(shot.At(56, 8), Red);
    EXPECT_EQ(engine.GetGraphics().Stats().DrawCalls, one + 1) << "the three plain copies in one call";

    // A mirrored copy turns its faces the other way, so it cannot join the others.
    own->Properties.Clear();
    own->GetNode().SetLocalScale({-1, 1, 1});
    const Image mirrored = engine.Shot();
    for (const int x : {8, 24, 40, 56})
        EXPECT_EQ(mirrored.At(x, 8), Red) << x;
    EXPECT_EQ(engine.GetGraphics().Stats().DrawCalls, one + 1);
}

TEST(Drawing, CopiesInOneCallKeepThePointLightsThatReachEachOfThem) {
    OffscreenEngine engine({64, 16});
    StripCamera(engine);
    const MaterialPtr matt = LitMaterial({1, 1, 1});
    matt->SetFloat("_Smoothness", 0);
    for (const float x : {-1.5f, -0.5f, 0.5f, 1.5f})
        engine.AddMesh(Primitives::Quad(), matt, {.Position = {x, 0, 0}});
    const Image dark = engine.Shot();
    const NodeHandle node = engine.GetScene().Create("lamp");
    node->SetPosition({1.5f, 0, -0.3f});
    const Handle<Light> lamp = node->Add<Light>(LightType::Point);
    lamp->Range = 0.6f;
    lamp->Intensity = 0.05f;
    const Image lit = engine.Shot();
    EXPECT_GT(Brightness(lit.At(56, 8)), Brightness(dark.At(56, 8)) + 50) << "the lamp lights the copy it reaches";
    for (const int x : {8, 24, 40})
        EXPECT_EQ(lit.At(x, 8), dark.At(x, 8)) << x << ": out of the lamp's reach";
}

TEST(Drawing, AHiddenSceneDrawsTheOverlayAloneAndComesBackWhenShownAgain) {
    OffscreenEngine engine({64, 16});
    StripCamera(engine);
    engine.AddMesh(Primitives::Quad(), UnlitMaterial({1, 0, 0}), {.Position = {-1.5f, 0, 0}});
    // A green square over the right half of the screen.
    OverlayList& overlay = engine.GetGraphics().Overlay;
    for (const Vec2& corner : {Vec2(32, 0), Vec2(64, 0), Vec2(64, 16), Vec2(32, 16)})
        overlay.Vertices.push_back({.Position = corner, .Tint = Green, .Source = OverlaySource::Solid});
    overlay.Indices = {0, 1, 2, 0, 2, 3};
    overlay.Batches.push_back({.IndexCount = 6});
    ++overlay.Revision;

    engine.GetGraphics().SceneHidden = true;
    Image shot = engine.Shot();
    EXPECT_EQ(shot.At(8, 8), Black) << "the camera's picture is left out";
    EXPECT_EQ(shot.At(48, 8), Green);
    const int hiddenCalls = engine.GetGraphics().Stats().DrawCalls;

    engine.GetGraphics().SceneHidden = false;
    shot = engine.Shot();
    EXPECT_EQ(shot.At(8, 8), Red);
    EXPECT_EQ(shot.At(48, 8), Green);
    EXPECT_LT(hiddenCalls, engine.GetGraphics().Stats().DrawCalls) << "the hidden frame drew no mesh";
}

TEST(Drawing, OverlayBatchesDrawWithTheVariantOfTheirPictureAndGlyphs) {
    OffscreenEngine engine({64, 16});
    engine.GetGraphics().SceneHidden = true;
    constexpr Color32 Grey{128, 128, 128};
    const TexturePtr encoded = Texture::FromImage("encoded", Image(4, 4, Grey), true, false);
    const TexturePtr plain = Texture::FromImage("plain", Image(4, 4, Grey), false, false);
    const TexturePtr glyphs = Texture::FromImage("glyphs", Image(4, 4, Color32{128, 0, 0}), false, false);
    // Four squares side by side: an sRGB picture, a linear one, glyphs at half coverage, and a solid one.
    OverlayList& overlay = engine.GetGraphics().Overlay;
    const auto square = [&](float left, OverlaySource source, TexturePtr picture, TexturePtr coverage) {
        const auto first = uint32_t(overlay.Vertices.size());
        for (const Vec2& corner : {Vec2(0, 0), Vec2(16, 0), Vec2(16, 16), Vec2(0, 16)})
            overlay.Vertices.push_back({.Position = corner + Vec2(left, 0),
                                        .Uv = corner / 16.0f,
                                        .Tint = source == OverlaySource::Picture ? Color32{255, 255, 255} : Green,
                                        .Source = source});
        const auto at = uint32_t(overlay.Indices.size());
        overlay.Indices.insert(overlay.Indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        overlay.Batches.push_back({.Picture = picture, .Glyphs = coverage, .FirstIndex = at, .IndexCount = 6});
    };
    square(0, OverlaySource::Picture, encoded, nullptr);
    square(16, OverlaySource::Picture, plain, nullptr);
    square(32, OverlaySource::Glyphs, nullptr, glyphs);
    square(48, OverlaySource::Solid, nullptr, nullptr);
    ++overlay.Revision;

    const Image shot = engine.Shot();
    // The overlay blends in sRGB, so both pictures show their stored values.
    for (const int x : {8, 24}) {
        EXPECT_NEAR(shot.At(x, 8).R, 128, 1) << x;
        EXPECT_EQ(shot.At(x, 8).R, shot.At(x, 8).B) << x;
    }
    EXPECT_NEAR(shot.At(40, 8).G, 128, 1) << "half covered";
    EXPECT_EQ(shot.At(40, 8).R, 0);
    EXPECT_EQ(shot.At(56, 8), Green);
    EXPECT_EQ(engine.GetGraphics().Stats().ProgramsCompiled, 0)
        << "an sRGB picture, a linear picture and no glyphs, and glyphs on a white picture: each its own variant, "
           "all built before the first frame";
}

TEST(Introspection, DescribesRenderersAndCountsWhatLives) {
    HeadlessEngine engine;
    const MeshData square = Primitives::Quad()->Data();
    const size_t meshesBefore = Census::Take(engine.GetScene()).Count(Census::Kind::Mesh);
    const TexturePtr picture = Texture::FromImage("picture", Image(8, 8, {1, 2, 3}));
    const MaterialPtr material = UnlitMaterial(Color::White, picture);
    material->MakeTransparent();
    const MeshPtr mesh = Mesh::Create("square", square);
    const NodeHandle root = engine.GetScene().Create("root");
    const NodeHandle child = root->CreateChild("child");
    child->SetPosition({10, 0, 0});
    const Handle<MeshRenderer> renderer = child->Add<MeshRenderer>(mesh, material);

    const std::vector<RendererInfo> renderers = DescribeRenderers(*root);
    ASSERT_EQ(renderers.size(), 1u);
    EXPECT_EQ(renderers[0].Path, "root/child");
    EXPECT_EQ(renderers[0].ShaderName, BuiltinShader::Unlit);
    EXPECT_EQ(renderers[0].Queue, RenderQueue::Transparent);
    EXPECT_EQ(renderers[0].WorldBounds.Center, Vec3(10, 0, 0));

    const Census census = Census::Take(engine.GetScene());
    EXPECT_EQ(census.Count(Census::Kind::Mesh), meshesBefore + 1);
    EXPECT_GE(census.Count(Census::Kind::Node), 2u);
    const auto entry = std::ranges::find_if(census.Entries, [&](const Census::Entry& e) { return e.Id == mesh->Id(); });
    ASSERT_NE(entry, census.Entries.end());
    EXPECT_EQ(entry->Name, "square");
    EXPECT_EQ(entry->VertexCount, 4u);
    EXPECT_EQ(entry->User, Handle<Component>(renderer));
    const auto texture =
        std::ranges::find_if(census.Entries, [&](const Census::Entry& e) { return e.Id == picture->Id(); });
    ASSERT_NE(texture, census.Entries.end());
    EXPECT_EQ(texture->User, Handle<Component>(renderer)) << "through its material";
}

}  // namespace
}  // namespace zq
