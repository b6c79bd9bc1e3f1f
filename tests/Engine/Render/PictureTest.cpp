#include <map>

#include <gtest/gtest.h>

#include "Engine/Animation/Animation.h"
#include "Engine/Gltf/GlbBuilder.h"
#include "Engine/Gltf/GltfImport.h"
#include "Engine/Render/Gl/GlContext.h"
#include "Engine/Render/GraphicsStates.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

constexpr Color32 Paper{40, 60, 200};
constexpr Color32 Ink{255, 255, 255};

/// A letter F in ink on paper, which reads wrongly in every mirror and every turn.
Image LetterF() {
    Image image(64, 64, Paper);
    const auto fill = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                image.At(x, y) = Ink;
            }
        }
    };
    fill(8, 8, 20, 56);   // the stem, on the left
    fill(8, 44, 56, 56);  // the top bar, long
    fill(8, 28, 40, 36);  // the middle bar, short
    return image;
}

/// A square of two units in the file's xy plane, wound to face the file's +z, with the letter on it.
Bytes LetterModel() {
    GlbBuilder glb;
    glb.Accessor("VEC3", {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0});
    glb.Accessor("VEC2", {0, 1, 1, 1, 1, 0, 0, 0});  // the file's v runs down the picture
    glb.Accessor<uint16_t>("SCALAR", {0, 1, 2, 0, 2, 3}, GlbBuilder::UnsignedShort);
    glb.View(LetterF().EncodePng());
    return glb.Build(R"(
        "scenes": [{"nodes": [0]}], "nodes": [{"name": "sign", "mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "TEXCOORD_0": 1}, "indices": 2, "material": 0}]}],
        "images": [{"bufferView": 3, "mimeType": "image/png"}], "textures": [{"source": 0}],
        "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}},
                       "extensions": {"KHR_materials_unlit": {}}}])");
}

TEST(Picture, AModelFromAFileIsUprightUnmirroredAndShowsItsFront) {
    OffscreenEngine engine;
    const Bytes file = LetterModel();
    const auto import =
        engine.Finish(GltfImport::Load({.File = "sign.glb", .Read = [&](const Path&) { return file; }}));
    const NodeHandle world = engine.GetScene().Create("World");
    import->Instantiate(*world, "sign");

    // The file's front faces its +z, which the scene keeps; so a camera on +z looks at the front.
    const Handle<Camera> camera = engine.AddCamera({0, 0, 3});
    const Image front = engine.Shot("letter-front");
    // The square spans pixels 27 to 101. The letter's corners, in the picture's quarters:
    EXPECT_TRUE(IsNear(front.At(42, 64), Ink, 8)) << "the stem on the left";
    EXPECT_TRUE(IsNear(front.At(85, 62), Paper, 8)) << "nothing on the right at mid height";
    EXPECT_TRUE(IsNear(front.At(85, 88), Ink, 8)) << "the top bar at the top";
    EXPECT_TRUE(IsNear(front.At(85, 40), Paper, 8)) << "no bar at the bottom";

    camera->GetNode().SetPosition({0, 0, -3});
    camera->GetNode().LookAt(Vec3(0));
    const Image back = engine.Shot("letter-back");
    EXPECT_EQ(back.At(42, 64), (Color32{0, 0, 0})) << "the back is culled";
    EXPECT_EQ(back.At(85, 88), (Color32{0, 0, 0}));
}

/// The number of bright pixels in each third of the picture's middle row.
std::array<int, 3> LitThirds(const Image& image) {
    std::array<int, 3> lit{};
    for (int x = 0; x < image.Width; ++x) {
        if (Brightness(image.At(x, image.Height / 2)) > 128) ++lit[size_t(x * 3 / image.Width)];
    }
    return lit;
}

TEST(Picture, ASkinnedMeshFollowsACrossFadeBetweenTwoClips) {
    OffscreenEngine engine({96, 32});
    const Handle<Camera> camera = engine.AddCamera({0, 0, -5});
    camera->Orthographic = true;
    camera->OrthographicSize = 1;

    // The mesh stays at the model's origin; only its bone moves it.
    const NodeHandle model = engine.GetScene().Create("model");
    const NodeHandle bone = model->CreateChild("bone");
    const NodeHandle body = model->CreateChild("body");
    MeshData square = Primitives::Quad()->Data();
    square.Skin.assign(square.Positions.size(), BoneWeights{});
    square.BindPoses = {IdentityMatrix};
    const Handle<SkinnedMeshRenderer> skinned = body->Add<SkinnedMeshRenderer>();
    skinned->SharedMesh = Mesh::Create("square", std::move(square));
    skinned->Materials = {UnlitMaterial(Color::White)};
    skinned->Bones = {bone};
    skinned->RootBone = bone;

    const auto standAt = [](std::string name, float x) {
        const AnimationTrack track{.Node = "bone", .Position = {.Times = {0}, .Values = {{x, 0, 0}}}};
        return std::make_shared<AnimationClip>(AnimationClip{std::move(name), 1, {track}});
    };
    const Handle<Animation> animation = model->Add<Animation>();
    animation->AddClip(standAt("left", -2));
    animation->AddClip(standAt("right", 2));
    animation->Play("left");
    // The square is 16 pixels wide, and the camera has +x on its right.
    EXPECT_EQ(LitThirds(engine.Shot()), (std::array<int, 3>{16, 0, 0}));

    animation->CrossFade("right", 1);
    engine.Frames(29);
    EXPECT_EQ(LitThirds(engine.Shot("skinned-cross-fade")), (std::array<int, 3>{0, 16, 0})) << "half way";
    engine.Frames(40);
    EXPECT_EQ(LitThirds(engine.Shot()), (std::array<int, 3>{0, 0, 16}));
    EXPECT_FALSE(animation->State("left")->Enabled);

    // The pose as a plain mesh, for the processor: in the body's space, where the bone has moved it.
    const MeshData baked = skinned->Bake();
    ASSERT_EQ(baked.Positions.size(), 4u);
    EXPECT_NEAR(Bounds::Around(baked.Positions).Center.x, 2, 1e-4f);
    EXPECT_NEAR(skinned->WorldBounds().Center.x, 2, 1e-4f);
}

/// A camera 8 above the origin looking down, with +z at the top of the picture, 9.2 across; a sun that shines
/// towards +x and down, casting no shadows yet; and a dim ambient light.
Handle<Light> LookDownInTheSun(OffscreenEngine& engine) {
    const NodeHandle eye = engine.GetScene().Create("Camera");
    eye->SetPosition({0, 8, 0});
    eye->SetRotation(Euler(90, 0, 0));
    eye->Add<Camera>()->Background = Color::Black;
    engine.GetGraphics().Lighting.Ambient = AmbientLight::Flat({0.05f, 0.05f, 0.05f, 1});
    return engine.AddSun({1, -1, 0});
}

/// A plain surface drawn half as wide again along x and z as its mesh, past its bounds; with `_Flatten` at 1 also laid
/// flat at height 0, facing up.
const Shader& WideningShader() {
    static const Shader shader(R"(
        #pragma shader Test/Widened
        #pragma shadows
        #pragma property color _BaseColor 1 1 1 1
        #pragma property float _Flatten 0
        #include "Engine/Render/Shaders/PlainVertex.glsl"
        #include "Engine/Render/Shaders/Surface.glsl"
        #ifdef VERTEX
        void main() {
            PlainVertexStage();
            vPosition.xz *= 1.5;
            if (_Flatten > 0.5) vPosition.y = 0.0;
            gl_Position = WorldToClip(vPosition);
        }
        #else
        void main() {
        #ifndef SHADOW_PASS
            vec3 normal = _Flatten > 0.5 ? vec3(0.0, 1.0, 0.0) : FacingNormal(vNormal);
            outColor = vec4(Shade(Surface(vPosition, normal, _BaseColor.rgb, 0.0, 0.5, 1.0)), 1.0);
        #endif
        }
        #endif
    )");
    return shader;
}

/// Plain red, drawn `_Shift` further along x than its mesh stands.
const Shader& ShiftingShader() {
    static const Shader shader(R"(
        #pragma shader Test/Shifted
        #pragma shadows
        #pragma property float _Shift 0
        #include "Engine/Render/Shaders/PlainVertex.glsl"
        #ifdef VERTEX
        void main() {
            PlainVertexStage();
            vPosition.x += _Shift;
            gl_Position = WorldToClip(vPosition);
        }
        #else
        void main() {
        #ifndef SHADOW_PASS
            outColor = vec4(1.0, 0.0, 0.0, 1.0);
        #endif
        }
        #endif
    )");
    return shader;
}

TEST(Picture, TheSunCastsASoftShadowOnlyWhereItIsBlocked) {
    OffscreenEngine engine;
    const Handle<Light> sun = LookDownInTheSun(engine);
    engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White), {.Position = {0, 0, 0}, .Scale = {12, 0.1f, 12}});
    engine.AddMesh(Primitives::Cube(), LitMaterial({1, 0, 0}), {.Position = {0, 1.5f, 0}});

    // The cube covers x from -0.5 to 0.5 and its shadow falls towards +x, 1.5 further on.
    const auto floorAt = [](const Image& shot, float x) { return Brightness(shot.At(64 + int(x * 128 / 9.2f), 64)); };
    const Image unshadowed = engine.Shot();
    sun->CastsShadows = true;
    const Image shadowed = engine.Shot("shadow");
    EXPECT_LT(floorAt(shadowed, 1.5f), floorAt(unshadowed, 1.5f) / 2) << "in the shadow";
    EXPECT_NEAR(floorAt(shadowed, -2.5f), floorAt(unshadowed, -2.5f), 3) << "in the open";
    EXPECT_NEAR(floorAt(shadowed, 4), floorAt(unshadowed, 4), 3) << "beyond the shadow";

    // The rim is soft: between the full shadow and the open floor there are pixels of neither.
    const int dark = floorAt(shadowed, 1.5f);
    const int open = floorAt(shadowed, 4);
    int between = 0;
    for (int x = 64; x < 128; ++x) {
        const int level = Brightness(shadowed.At(x, 64));
        between += level > dark + 10 && level < open - 10;
    }
    EXPECT_GE(between, 1);
}

// The shadow of a still caster is kept between frames: its layer is drawn again only when the sun has turned enough to
// move a shadow by a texel, when the view leaves the area that the layer covers, or when the still casters change. A
// moving caster is drawn over the layer each frame, and where it was the kept shadow, or the open floor, shows again.
TEST(Picture, AStillCastersShadowIsKeptUntilTheSunTheViewOrTheCasterChangesEnoughToShow) {
    OffscreenEngine engine;
    const Handle<Light> sun = LookDownInTheSun(engine);
    sun->CastsShadows = true;
    engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White), {.Position = {0, 0, 0}, .Scale = {12, 0.1f, 12}})
        ->Shadows = ShadowCasting::Off;
    const Handle<MeshRenderer> still =
        engine.AddMesh(Primitives::Cube(), LitMaterial({1, 0, 0}), {.Position = {0, 1.5f, 0}});
    still->StillShadow = true;
    const Handle<MeshRenderer> walker =
        engine.AddMesh(Primitives::Cube(), LitMaterial({0, 1, 0}), {.Position = {0, 1.5f, 2.5f}});
    const NodeHandle eye = engine.GetScene().FindAll<Camera>().at(0)->GetNode();

    // The floor at a point, seen from above; each cube's shadow falls 1.5 towards +x of it.
    const auto floorAt = [](const Image& shot, float x, float z) {
        const auto pixel = [](float at) { return 64 + int(at * 128 / 9.2f); };
        return Brightness(shot.At(pixel(x), pixel(z)));
    };
    const Image first = engine.Shot("still-shadow");
    const int open = floorAt(first, -2.5f, 0);
    EXPECT_LT(floorAt(first, 1.5f, 0), open / 2) << "the still cube's shadow";
    // The moving cube's shadow lies in one of the rows of the floor and not in the other.
    const int walkerNear = floorAt(first, 1.5f, 2.5f);
    const int walkerFar = floorAt(first, 1.5f, -2.5f);
    const int openNear = floorAt(first, -2.5f, 2.5f);
    const int openFar = floorAt(first, -2.5f, -2.5f);
    EXPECT_TRUE((walkerNear < openNear / 2 && std::abs(walkerFar - openFar) <= 8) ||
                (walkerFar < openFar / 2 && std::abs(walkerNear - openNear) <= 8))
        << walkerNear << " " << openNear << " " << walkerFar << " " << openFar;
    // The moving cube goes over to the other row: its old shadow is gone, the new one is there, the kept one stays.
    walker->GetNode().SetPosition({0, 1.5f, -2.5f});
    engine.Frames(1);
    const Image walked = engine.Shot("still-shadow-walked");
    EXPECT_EQ(engine.GetGraphics().Stats().StillShadowRedraws, 0) << "a moving caster leaves the layer as it is";
    EXPECT_NEAR(floorAt(walked, 1.5f, 2.5f), walkerFar, 3);
    EXPECT_NEAR(floorAt(walked, 1.5f, -2.5f), walkerNear, 3);
    EXPECT_NEAR(floorAt(walked, 1.5f, 0), floorAt(first, 1.5f, 0), 3);

    const auto turnSun = [&](float degrees) {
        sun->GetNode().SetRotation(glm::angleAxis(glm::radians(degrees), Vec3(0, 0, 1)) * sun->GetNode().Rotation());
    };
    const MaterialPtr blue = LitMaterial({0, 0, 1});
    Handle<Camera> second;
    const struct {
        const char* What;
        std::function<void()> Change;
        bool Redraws;
    } steps[] = {
        {"nothing changes", [] {}, false},
        {"the sun turns by a hundredth of a degree", [&] { turnSun(0.01f); }, false},
        {"the sun turns by two degrees", [&] { turnSun(2); }, true},
        {"the moving cube walks back", [&] { walker->GetNode().SetPosition({0, 1.5f, 2.5f}); }, false},
        {"the camera moves by a centimetre", [&] { eye->SetPosition(eye->Position() + Vec3(0.01f, 0, 0)); }, false},
        {"the camera moves by four units", [&] { eye->SetPosition(eye->Position() + Vec3(4, 0, 0)); }, true},
        {"and back", [&] { eye->SetPosition(eye->Position() - Vec3(4, 0, 0)); }, true},
        {"the still cube takes another material", [&] { still->Materials[0] = blue; }, true},
        {"the still cube moves", [&] { still->GetNode().SetPosition({0, 1.6f, 0}); }, true},
        {"the still cube stops casting", [&] { still->Shadows = ShadowCasting::Off; }, false},
        {"and casts again", [&] { still->Shadows = ShadowCasting::On; }, true},
        {"a second camera draws the scene too, whole", [&] { second = engine.AddCamera({0, 8, 0.5f}); }, false},
        {"and goes", [&] { second->GetNode().Destroy(); }, false},
        {"the layer is not kept", [&] { engine.GetGraphics().Settings.KeepStillShadows = false; }, false},
        {"and kept again, where the layer from before still serves",
         [&] { engine.GetGraphics().Settings.KeepStillShadows = true; }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        step.Change();
        engine.Frames(1);
        EXPECT_EQ(engine.GetGraphics().Stats().StillShadowRedraws > 0, step.Redraws);
        engine.Frames(1);
        EXPECT_EQ(engine.GetGraphics().Stats().StillShadowRedraws, 0) << "and the frame after it keeps the layer";
    }
    // Drawn whole or kept, the shadows fall alike.
    const Image kept = engine.Shot("still-shadow-kept");
    engine.GetGraphics().Settings.KeepStillShadows = false;
    const Image whole = engine.Shot("still-shadow-whole");
    for (const auto& [x, z] : {std::pair(1.5f, 0.0f), {1.5f, 2.5f}, {1.5f, -2.5f}, {-2.5f, 0.0f}, {3.5f, 0.0f}})
        EXPECT_NEAR(floorAt(kept, x, z), floorAt(whole, x, z), 3) << x << " " << z;
    EXPECT_LT(floorAt(kept, 1.5f, 0), open / 2);
}

/// A plain surface raised by `_Bob` above where its mesh stands, as a shader that sways it in the wind moves it.
const Shader& BobbingShader() {
    static const Shader shader(R"(
        #pragma shader Test/Bobbing
        #pragma shadows
        #pragma property color _BaseColor 1 1 1 1
        #pragma property float _Bob 0
        #include "Engine/Render/Shaders/PlainVertex.glsl"
        #include "Engine/Render/Shaders/Surface.glsl"
        #ifdef VERTEX
        void main() {
            PlainVertexStage();
            vPosition.y += _Bob;
            gl_Position = WorldToClip(vPosition);
        }
        #else
        void main() {
        #ifndef SHADOW_PASS
            outColor = vec4(Shade(Surface(vPosition, FacingNormal(vNormal), _BaseColor.rgb, 0.0, 0.5, 1.0)), 1.0);
        #endif
        }
        #endif
    )");
    return shader;
}

// A still caster whose shader sways it keeps its shadow from the moment that it was drawn, while its surface goes on
// moving: the surface, lowered since then by twice the shader's reach, is not shaded by its own kept shadow. Copies
// of it drawn in one call are lifted as far as the one that its scale lets sway the furthest: a small one that leads
// the call would lift a large one too little.
TEST(Picture, ASwayingStillCasterIsNotShadedByTheShadowKeptFromAnotherMomentOfItsSway) {
    struct Case {
        const char* Name;
        std::vector<Pose> Casters;
        /// The middle of the top of the large one, seen from above.
        Vec2i Top;
    };
    const Case cases[] = {
        {"alone", {{.Position = {0, 1.5f, 0}, .Scale = {2, 1, 2}}}, {64, 64}},
        // The small one's scale gives it half the lift that the sway needs, the large one's twice; both lie in one
        // ring of distances, so they are drawn as one, the small one first as the nearer.
        {"copies",
         {{.Position = {-1.5f, 1.6f, 0}, .Scale = Vec3(0.5f)}, {.Position = {1.8f, 1.5f, 0}, .Scale = {2, 1, 2}}},
         {81, 64}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        OffscreenEngine engine;
        const Handle<Light> sun = LookDownInTheSun(engine);
        sun->CastsShadows = true;
        engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White), {.Position = {0, 0, 0}, .Scale = {12, 0.1f, 12}})
            ->Shadows = ShadowCasting::Off;
        const MaterialPtr bobbing = Material::Create(BobbingShader());
        bobbing->VertexReach = 0.3f;
        for (const Pose& pose : test.Casters)
            engine.AddMesh(Primitives::Cube(), bobbing, pose)->StillShadow = true;
        const auto top = [&](const Image& shot) { return Brightness(shot.At(test.Top.x, test.Top.y)); };
        bobbing->SetFloat("_Bob", 0.3f);
        const int drawnAtTheTop = top(engine.Shot());
        bobbing->SetFloat("_Bob", -0.3f);
        const Image lowered = engine.Shot(std::string("bobbing-kept-") + test.Name);
        EXPECT_EQ(engine.GetGraphics().Stats().StillShadowRedraws, 0) << "the layer is kept, as the sway goes on";
        engine.GetGraphics().Settings.KeepStillShadows = false;
        const int drawnWhereItIs = top(engine.Shot());
        EXPECT_GT(drawnWhereItIs, 100);
        EXPECT_NEAR(top(lowered), drawnWhereItIs, 3) << "at the top it was " << drawnAtTheTop;
    }
}

/// How many pixels of the floor's row through the shadow lie between the full shadow and the open floor, from the
/// middle of the shadow to the open floor beyond it, of a shot from `LookDownInTheSun` with a cube over the origin.
int RimPixels(const Image& shot) {
    const auto pixelAt = [](float x) { return 64 + int(x * 128 / 9.2f); };
    const int dark = Brightness(shot.At(pixelAt(1.5f), 64));
    const int open = Brightness(shot.At(pixelAt(4), 64));
    int between = 0;
    for (int x = pixelAt(1.5f); x < pixelAt(4); ++x) {
        const int level = Brightness(shot.At(x, 64));
        between += level > dark + 10 && level < open - 10;
    }
    return between;
}

// One filtered read of the map casts the shadow where the tent does, with a narrower rim, and the draw says which
// filter it was compiled with.
TEST(Picture, OneReadOfTheShadowMapCastsTheSameShadowWithANarrowerRim) {
    std::map<ShadowFilter, int> rims;
    for (const ShadowFilter filter : {ShadowFilter::Tent, ShadowFilter::OneTap}) {
        SCOPED_TRACE(int(filter));
        OffscreenEngine engine;
        const Handle<Light> sun = LookDownInTheSun(engine);
        // A coarse map, so that a texel spans a few pixels and the rims can be told apart.
        RenderSettings& settings = engine.GetGraphics().Settings;
        settings.ShadowResolution = 256;
        settings.ShadowFiltering = filter;
        engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White), {.Position = {0, 0, 0}, .Scale = {12, 0.1f, 12}});
        engine.AddMesh(Primitives::Cube(), LitMaterial({1, 0, 0}), {.Position = {0, 1.5f, 0}});

        const auto floorAt = [](const Image& shot, float x) {
            return Brightness(shot.At(64 + int(x * 128 / 9.2f), 64));
        };
        const Image unshadowed = engine.Shot();
        sun->CastsShadows = true;
        const auto trace = std::make_shared<GraphicsStateList>();
        engine.GetGraphics().Trace = trace;
        const Image shadowed = engine.Shot(filter == ShadowFilter::OneTap ? "shadow-one-tap" : "shadow-coarse-tent");
        EXPECT_LT(floorAt(shadowed, 1.5f), floorAt(unshadowed, 1.5f) / 2) << "in the shadow";
        EXPECT_NEAR(floorAt(shadowed, -2.5f), floorAt(unshadowed, -2.5f), 3) << "in the open";
        EXPECT_NEAR(floorAt(shadowed, 4), floorAt(unshadowed, 4), 3) << "beyond the shadow";
        rims[filter] = RimPixels(shadowed);

        int oneRead = 0;
        int sampled = 0;
        for (const GraphicsState& state : trace->All()) {
            if (state.ShadowPass || std::ranges::count(state.Keywords, BuiltinKeyword::SunShadows) == 0) continue;
            ++sampled;
            oneRead += int(std::ranges::count(state.Keywords, BuiltinKeyword::SunShadowOneTap));
        }
        EXPECT_GT(sampled, 0);
        EXPECT_EQ(oneRead, filter == ShadowFilter::OneTap ? sampled : 0);
    }
    EXPECT_GE(rims[ShadowFilter::OneTap], 1) << "the edge is still filtered";
    EXPECT_LT(rims[ShadowFilter::OneTap] * 2, rims[ShadowFilter::Tent])
        << rims[ShadowFilter::OneTap] << " " << rims[ShadowFilter::Tent];
}

/// The floor's pixels around the post's shadow, in a shot of the test below, that lie between its full shadow and its
/// open light.
int PostRimPixels(const Image& shot) {
    std::vector<int> floor;
    for (int y = 50; y < 95; ++y) {
        for (int x = 140; x < 260; ++x) {
            const Color32 pixel = shot.At(x, y);
            // The post is red; the floor is grey.
            if (std::abs(int(pixel.R) - int(pixel.B)) < 4) floor.push_back(Brightness(pixel));
        }
    }
    if (floor.empty()) return 0;
    const auto [dark, open] = std::ranges::minmax(floor);
    return int(std::ranges::count_if(floor, [&](int level) { return level > dark + 10 && level < open - 10; }));
}

// Where the cascades' spheres overlap, a point takes its shadow from the first of them, the finest: the shadow of a
// post in front of the camera has a much narrower rim with four cascades than with the one that spans the whole
// distance.
TEST(Picture, AShadowNearTheCameraComesFromTheFinestCascadeThatHoldsIt) {
    std::map<int, int> rims;
    for (const int cascades : {1, 4}) {
        SCOPED_TRACE(cascades);
        OffscreenEngine engine({320, 200});
        engine.AddCamera({0, 3, -2}, {0, 0, 6});
        engine.GetGraphics().Lighting.Ambient = AmbientLight::Flat({0.05f, 0.05f, 0.05f, 1});
        engine.AddSun({1, -1, 0.3f})->CastsShadows = true;
        RenderSettings& settings = engine.GetGraphics().Settings;
        settings.ShadowDistance = 60;
        settings.ShadowResolution = 512;
        settings.ShadowCascades = cascades;
        engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White),
                       {.Position = {0, 0, 40}, .Scale = {100, 0.1f, 100}});
        engine.AddMesh(Primitives::Cube(), LitMaterial({1, 0, 0}),
                       {.Position = {0, 0.8f, 3}, .Scale = {0.4f, 1.6f, 0.4f}});
        rims[cascades] = PostRimPixels(engine.Shot(cascades == 1 ? "near-shadow-one-cascade" : "near-shadow-four"));
    }
    EXPECT_GE(rims[4], 1) << "the edge is still filtered";
    EXPECT_LT(rims[4] * 2, rims[1]) << rims[4] << " " << rims[1];
}

// A surface that lies wholly beyond the first cascades starts its search for a point's cascade at the first that it
// meets, and takes the same shadow as the same surface reaching back to the camera, which searches them all.
TEST(Picture, AFarSurfaceTakesTheSameShadowWhenItsCascadeSearchStartsPastTheNearCascades) {
    std::map<bool, Image> shots;
    for (const bool reachesBack : {false, true}) {
        SCOPED_TRACE(reachesBack);
        OffscreenEngine engine({320, 200});
        engine.AddCamera({0, 2.5f, 8}, {0, 0, 35});
        engine.GetGraphics().Lighting.Ambient = AmbientLight::Flat({0.05f, 0.05f, 0.05f, 1});
        engine.AddSun({1, -1, 0.3f})->CastsShadows = true;
        RenderSettings& settings = engine.GetGraphics().Settings;
        settings.ShadowDistance = 60;
        settings.ShadowResolution = 512;
        settings.ShadowCascades = 4;
        // The far floor, 25 to 45 along, or the same top reaching back behind the camera.
        const Pose floor = reachesBack ? Pose{.Position = {0, 0, 20}, .Scale = {20, 0.1f, 50}}
                                       : Pose{.Position = {0, 0, 35}, .Scale = {20, 0.1f, 20}};
        engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White), floor)->Shadows = ShadowCasting::Off;
        engine.AddMesh(Primitives::Cube(), LitMaterial({1, 0, 0}), {.Position = {-2, 2, 33}, .Scale = {1.5f, 4, 1.5f}});
        shots[reachesBack] = engine.Shot(reachesBack ? "far-shadow-whole-floor" : "far-shadow-far-floor");
    }
    // The far floor's top, which the whole floor covers too at the same points: not its front edge, where the whole
    // floor goes on.
    const auto onFarFloor = [&](int x, int y) {
        const Color32 far = shots[false].At(x, std::clamp(y, 0, 199));
        return Brightness(far) > 0 && far.R <= far.B + 8;
    };
    int floorPixels = 0;
    int differing = 0;
    int darkest = 255;
    int brightest = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (!onFarFloor(x, y - 3) || !onFarFloor(x, y) || !onFarFloor(x, y + 3)) continue;
            const Color32 far = shots[false].At(x, y);
            ++floorPixels;
            darkest = std::min(darkest, Brightness(far));
            brightest = std::max(brightest, Brightness(far));
            if (std::abs(Brightness(far) - Brightness(shots[true].At(x, y))) > 8) ++differing;
        }
    }
    ASSERT_GT(floorPixels, 500);
    EXPECT_LT(darkest * 2, brightest) << "the post's shadow falls on the far floor";
    EXPECT_LE(differing, floorPixels / 500) << differing << " of " << floorPixels;
}

struct SunShadowCase {
    const char* Name;
    /// How far ahead of the camera the cube stands; the shadows reach 50.
    float Ahead;
    bool Receives;
    bool CameraShadows;
    bool Expected;
};

const SunShadowCase SunShadowCases[] = {
    {"near", 5, true, true, true},
    {"partly inside the shadows' reach", 40, true, true, true},
    {"beyond the shadows' reach", 200, true, true, false},
    {"taking no shadow", 5, false, true, false},
    {"seen by a camera without shadows", 5, true, false, false},
};

// Only what may lie in the shadow map's reach is drawn with its samples, since a software renderer would pay for them
// at every pixel of everything else.
TEST(Picture, OnlyWhatTheShadowsReachIsDrawnWithTheShadowSamples) {
    for (const SunShadowCase& test : SunShadowCases) {
        SCOPED_TRACE(test.Name);
        OffscreenEngine engine({32, 32});
        const Handle<Camera> camera = engine.AddCamera({0, 0, 0}, {0, 0, 1});
        camera->RenderShadows = test.CameraShadows;
        camera->Far = 1000;
        engine.AddSun()->CastsShadows = true;
        engine.GetGraphics().Settings.ShadowDistance = 50;
        const auto trace = std::make_shared<GraphicsStateList>();
        engine.GetGraphics().Trace = trace;
        const Handle<MeshRenderer> cube = engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White),
                                                         {.Position = {0, 0, test.Ahead + 30}, .Scale = Vec3(60)});
        cube->ReceivesShadows = test.Receives;
        engine.Shot();

        const auto drawn = trace->All();
        const auto forward = std::ranges::find_if(
            drawn, [](const GraphicsState& state) { return state.Shader == BuiltinShader::Lit && !state.ShadowPass; });
        ASSERT_NE(forward, drawn.end());
        EXPECT_EQ(std::ranges::count(forward->Keywords, BuiltinKeyword::SunShadows) == 1, test.Expected);
    }
}

struct ShadowCasterCase {
    const char* Name;
    /// Where a cube that casts but takes no shadow stands, over a floor around (0, -1, 15); none without a value.
    std::optional<Vec3> Caster;
    bool FloorSamples;
};

const ShadowCasterCase ShadowCasterCases[] = {
    {"nothing casts", std::nullopt, false},
    {"a caster over the floor", Vec3(0, 1, 15), true},
    {"a caster far beside the floor", Vec3(12, 1, 15), false},
};

// The map reads as open sky wherever no caster stands between a surface and the sun: with no caster at all the map is
// not drawn, and a surface that no caster can reach is drawn without the map's samples.
TEST(Picture, OnlyWhatACasterCanShadeIsDrawnWithTheShadowSamples) {
    for (const ShadowCasterCase& test : ShadowCasterCases) {
        SCOPED_TRACE(test.Name);
        OffscreenEngine engine({32, 32});
        engine.AddCamera({0, 0, 0}, {0, 0, 1})->Far = 1000;
        engine.AddSun({0.3f, -1, 0.2f})->CastsShadows = true;
        engine.GetGraphics().Settings.ShadowDistance = 50;
        const auto trace = std::make_shared<GraphicsStateList>();
        engine.GetGraphics().Trace = trace;
        engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White), {.Position = {0, -1, 15}, .Scale = {8, 0.1f, 8}})
            ->Shadows = ShadowCasting::Off;
        if (test.Caster) {
            engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White), {.Position = *test.Caster})->ReceivesShadows =
                false;
        }
        engine.Shot();

        const auto drawn = trace->All();
        const bool mapDrawn = std::ranges::any_of(drawn, &GraphicsState::ShadowPass);
        const bool sampled = std::ranges::any_of(drawn, [](const GraphicsState& state) {
            return !state.ShadowPass && std::ranges::count(state.Keywords, BuiltinKeyword::SunShadows) == 1;
        });
        EXPECT_EQ(mapDrawn, test.Caster.has_value());
        EXPECT_EQ(sampled, test.FloorSamples);
    }
}

/// A floor of 24 by 24 at height 0, facing up, in rows of 64 cells along x, so that each row is one run of triangles.
MeshPtr RowedFloor() {
    constexpr int Columns = 64;
    constexpr int Rows = 16;
    MeshData data;
    for (int row = 0; row <= Rows; ++row) {
        for (int column = 0; column <= Columns; ++column) {
            data.Positions.push_back({-12 + 24.0f * float(column) / Columns, 0, -12 + 24.0f * float(row) / Rows});
            data.Normals.push_back({0, 1, 0});
        }
    }
    std::vector<uint32_t>& triangles = data.Submeshes.emplace_back();
    for (uint32_t row = 0; row < Rows; ++row) {
        for (uint32_t column = 0; column < Columns; ++column) {
            const uint32_t corner = row * (Columns + 1) + column;
            const uint32_t above = corner + Columns + 1;
            triangles.insert(triangles.end(), {corner, above, above + 1, corner, above + 1, corner + 1});
        }
    }
    return Mesh::Create("rowed floor", std::move(data));
}

// Of a large surface only the runs that a caster can shade take the map's samples; the shadow falls as before.
TEST(Picture, ALargeSurfaceSamplesTheShadowMapOnlyWhereACasterCanReach) {
    OffscreenEngine engine;
    const Handle<Light> sun = LookDownInTheSun(engine);
    engine.AddMesh(RowedFloor(), LitMaterial(Color::White))->Shadows = ShadowCasting::Off;
    // Another shader, so that every lit draw in the trace is the floor's.
    engine.AddMesh(Primitives::Cube(), UnlitMaterial({1, 0, 0}), {.Position = {0, 1.5f, 0}});

    const auto floorAt = [](const Image& shot, float x, float z) {
        return Brightness(shot.At(64 + int(x * 128 / 9.2f), 64 + int(z * 128 / 9.2f)));
    };
    const Image unshadowed = engine.Shot();
    sun->CastsShadows = true;
    const auto trace = std::make_shared<GraphicsStateList>();
    engine.GetGraphics().Trace = trace;
    const Image shadowed = engine.Shot("rowed-floor-shadow");
    EXPECT_LT(floorAt(shadowed, 1.5f, 0), floorAt(unshadowed, 1.5f, 0) / 2) << "in the shadow";
    for (const Vec2& open : {Vec2(-2.5f, 0), Vec2(4, 0), Vec2(1.5f, 3), Vec2(1.5f, -3)}) {
        EXPECT_NEAR(floorAt(shadowed, open.x, open.y), floorAt(unshadowed, open.x, open.y), 3)
            << open.x << " " << open.y;
    }

    std::array<bool, 2> drawnWithSamples{};
    for (const GraphicsState& state : trace->All()) {
        if (state.Shader != BuiltinShader::Lit || state.ShadowPass) continue;
        drawnWithSamples[std::ranges::count(state.Keywords, BuiltinKeyword::SunShadows)] = true;
    }
    EXPECT_TRUE(drawnWithSamples[1]) << "the rows under the cube";
    EXPECT_TRUE(drawnWithSamples[0]) << "the other rows";
    // The rows with the samples fill too little of the picture to be cut further: one send each way.
    EXPECT_EQ(engine.GetGraphics().Stats().DrawPieces, 1);
}

// A large surface that blends, in a queue before the transparent ones (prints on the ground), keeps the order of its
// triangles where a caster can shade some of its runs and not others: what comes later in the mesh lies on top.
TEST(Picture, ALargeBlendedSurfaceKeepsTheOrderOfItsTrianglesWhereACasterShadesSomeOfThem) {
    OffscreenEngine engine;
    const Handle<Light> sun = LookDownInTheSun(engine);
    sun->CastsShadows = true;
    engine.AddMesh(Primitives::Cube(), UnlitMaterial({1, 0, 0}), {.Position = {0, 1.5f, 0}});
    // Four runs of triangles. The first holds a square far from the cube's shadow that faces the sun; the second holds
    // a square in the same place that faces up, so it is lit less, and one in the shadow. The rest are empty
    // triangles by the first square.
    MeshData data;
    const auto square = [&data](float x, float z, Vec3 normal) {
        const auto first = uint32_t(data.Positions.size());
        for (const Vec2& corner : {Vec2(-0.5f, -0.5f), Vec2(-0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(0.5f, -0.5f)}) {
            data.Positions.push_back({x + corner.x, 0, z + corner.y});
            data.Normals.push_back(glm::normalize(normal));
        }
        data.Submeshes[0].insert(data.Submeshes[0].end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    };
    const auto fillRun = [&data] {
        while (data.Submeshes[0].size() % (Mesh::RunTriangles * 3) != 0)
            data.Submeshes[0].push_back(0);
    };
    data.Submeshes.emplace_back();
    square(0, -3, {-1, 1, 0});
    fillRun();
    square(0, -3, {0, 1, 0});
    square(1.5f, 0, {0, 1, 0});
    fillRun();
    data.Submeshes[0].resize(4 * Mesh::RunTriangles * 3, 0);
    const MaterialPtr paint = LitMaterial(Color::White);
    paint->Queue = RenderQueue::AlphaTest + 10;
    paint->SetBlend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
    paint->SetFloat("_ZWrite", 0);
    engine.AddMesh(Mesh::Create("prints", std::move(data)), paint)->Shadows = ShadowCasting::Off;

    const auto at = [](const Image& shot, float x, float z) {
        return Brightness(shot.At(64 + int(x * 128 / 9.2f), 64 + int(z * 128 / 9.2f)));
    };
    const Image shot = engine.Shot("blended-runs");
    sun->CastsShadows = false;
    const Image open = engine.Shot();
    EXPECT_LT(at(shot, 1.5f, 0), at(open, 1.5f, 0) / 2) << "the square in the shadow";
    EXPECT_NEAR(at(open, 0, -3), at(open, 1.5f, 0), 3) << "the later square on top, lit as the other that faces up";
    EXPECT_NEAR(at(shot, 0, -3), at(open, 0, -3), 3) << "and so with the shadow";
}

// A wide floor of a few triangles takes the map's samples only in the part of the picture where the cube's shadow
// can fall, and is drawn without them around it: the shadow falls as before, and the open floor is the unshadowed one.
TEST(Picture, AWideSurfaceSamplesTheShadowMapOnlyInThePartOfThePictureThatACasterCanShade) {
    OffscreenEngine engine;
    const Handle<Light> sun = LookDownInTheSun(engine);
    engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White), {.Position = {0, 0, 0}, .Scale = {12, 0.1f, 12}})
        ->Shadows = ShadowCasting::Off;
    engine.AddMesh(Primitives::Cube(), UnlitMaterial({1, 0, 0}), {.Position = {0, 1.5f, 0}});
    const auto pixelAt = [](float along) { return 64 + int(along * 128 / 9.2f); };

    const Image unshadowed = engine.Shot();
    sun->CastsShadows = true;
    const auto trace = std::make_shared<GraphicsStateList>();
    engine.GetGraphics().Trace = trace;
    const Image shadowed = engine.Shot("wide-floor-shadow");
    const bool software = GlContext::Current()->IsSoftware();
    EXPECT_EQ(engine.GetGraphics().Stats().ShadowSamplesBounded, software ? 1 : 0);
    EXPECT_LT(Brightness(shadowed.At(pixelAt(1.5f), 64)), Brightness(unshadowed.At(pixelAt(1.5f), 64)) / 2);

    // Beyond the cube, its shadow and the filter's reach, every pixel is the unshadowed picture's.
    int differing = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const bool nearShadow = x >= pixelAt(-1) && x <= pixelAt(3.5f) && y >= pixelAt(-1) && y <= pixelAt(1);
            differing += !nearShadow && shadowed.At(x, y) != unshadowed.At(x, y);
        }
    }
    EXPECT_EQ(differing, 0);

    std::array<bool, 2> drawnWithSamples{};
    for (const GraphicsState& state : trace->All()) {
        if (state.Shader != BuiltinShader::Lit || state.ShadowPass) continue;
        drawnWithSamples[std::ranges::count(state.Keywords, BuiltinKeyword::SunShadows)] = true;
    }
    EXPECT_TRUE(drawnWithSamples[1]) << "around the shadow";
    EXPECT_EQ(drawnWithSamples[0], software) << "the rest of the floor";
}

// A surface drawn in pieces for the sun's shadow samples goes out once for each part of the picture that holds enough
// of it to pay for its send, and counts as one draw of its triangles, as it does when it takes no samples at all.
TEST(Picture, ASurfaceWhoseShadowSamplesAreBoundedIsSentOnceForEachPartOfThePictureThatHoldsIt) {
    struct Case {
        const char* Where;
        Vec3 Caster;
        Vec2 Shadow;
        int Pieces;
    };
    // The floor reaches 3 from its middle; the shadow falls 1 to 2.5 towards +x of its caster.
    const Case cases[] = {
        {"within the floor", {-1.5f, 1.5f, 0}, {0, 0}, 4},
        {"over its right side", {1.5f, 1.5f, 0}, {2.75f, 0}, 3},
        {"over its top right corner", {1.5f, 1.5f, 2.5f}, {2.75f, 2.5f}, 2},
        {"a few pixels from its lower side", {-1.5f, 1.5f, -2.3f}, {0, -2.3f}, 3},
    };
    constexpr int Side = 512;
    const auto pixelAt = [](float along) { return Side / 2 + int(along * Side / 9.2f); };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Where);
        OffscreenEngine engine({Side, Side});
        const bool software = GlContext::Current()->IsSoftware();
        const Handle<Light> sun = LookDownInTheSun(engine);
        sun->CastsShadows = true;
        const Handle<MeshRenderer> floor = engine.AddMesh(Primitives::Cube(), LitMaterial(Color::White),
                                                          {.Position = {0, 0, 0}, .Scale = {6, 0.1f, 6}});
        floor->Shadows = ShadowCasting::Off;
        floor->ReceivesShadows = false;
        engine.AddMesh(Primitives::Cube(), UnlitMaterial({1, 0, 0}), {.Position = test.Caster});
        const Image open = engine.Shot();
        const RenderStats once = engine.GetGraphics().Stats();
        floor->ReceivesShadows = true;
        const Image shadowed = engine.Shot();
        const RenderStats stats = engine.GetGraphics().Stats();

        EXPECT_EQ(stats.ShadowSamplesBounded, software ? 1 : 0);
        EXPECT_EQ(stats.DrawPieces, software ? test.Pieces : 0);
        EXPECT_EQ(stats.DrawCalls, once.DrawCalls) << "the floor is one draw";
        EXPECT_EQ(stats.Triangles, once.Triangles);
        const Vec2i shadow(pixelAt(test.Shadow.x), pixelAt(test.Shadow.y));
        EXPECT_LT(Brightness(shadowed.At(shadow.x, shadow.y)), Brightness(open.At(shadow.x, shadow.y)) / 2);
        // Away from the caster and its shadow, every piece drew its part of the floor as before.
        int floorPixels = 0;
        int differing = 0;
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                const bool nearShadow = x >= pixelAt(test.Caster.x - 1) && x <= pixelAt(test.Shadow.x + 1.5f) &&
                                        y >= pixelAt(test.Caster.z - 1) && y <= pixelAt(test.Caster.z + 1);
                if (nearShadow) continue;
                floorPixels += Brightness(open.At(x, y)) > 100;
                differing += shadowed.At(x, y) != open.At(x, y);
            }
        }
        EXPECT_GT(floorPixels, Side * Side / 4);
        EXPECT_EQ(differing, 0);
    }
}

// A surface whose shader moves its vertices reaches past its bounds: where its draw is cut into rectangles for the
// shadow map's samples, what lies beyond its bounds is drawn all the same.
TEST(Picture, ASurfaceThatReachesPastItsBoundsIsDrawnWholeWhereItsShadowSamplesAreBounded) {
    OffscreenEngine engine;
    const Handle<Light> sun = LookDownInTheSun(engine);
    // Six across by its bounds, nine as drawn.
    engine
        .AddMesh(Primitives::Cube(), Material::Create(WideningShader()), {.Position = {0, 0, 0}, .Scale = {6, 0.1f, 6}})
        ->Shadows = ShadowCasting::Off;
    // Off the middle row, so that the rectangle with the samples must stand the right way up to hold the shadow.
    engine.AddMesh(Primitives::Cube(), UnlitMaterial({1, 0, 0}), {.Position = {0, 1.5f, 2}});
    const auto pixelAt = [](float along) { return 64 + int(along * 128 / 9.2f); };

    const Image unshadowed = engine.Shot();
    sun->CastsShadows = true;
    const Image shadowed = engine.Shot("widened-floor-shadow");
    EXPECT_EQ(engine.GetGraphics().Stats().ShadowSamplesBounded, GlContext::Current()->IsSoftware() ? 1 : 0);
    EXPECT_LT(Brightness(shadowed.At(pixelAt(1.5f), pixelAt(2))),
              Brightness(unshadowed.At(pixelAt(1.5f), pixelAt(2))) / 2);
    for (const Vec2i& at : {Vec2i(pixelAt(4), 64), Vec2i(pixelAt(-4), 64), Vec2i(64, pixelAt(4)),
                            Vec2i(64, pixelAt(-4)), Vec2i(pixelAt(4), pixelAt(4)), Vec2i(pixelAt(1.5f), pixelAt(-2))}) {
        EXPECT_GT(Brightness(unshadowed.At(at.x, at.y)), 100) << at.x << ", " << at.y;
        EXPECT_EQ(shadowed.At(at.x, at.y), unshadowed.At(at.x, at.y)) << at.x << ", " << at.y;
    }
}

// Where a shader moves a surface or its caster beyond its bounds, its material's reach widens the part of the picture
// that takes the sun's shadow samples, and the shadow is there. Seen from above, a tall box drawn flat reaches further
// out in the picture than the floor that it is drawn as, and a caster drawn beside where it stands casts from there;
// in both, what lies past the caster's reach on the floor is large enough to be drawn without the samples.
TEST(Picture, AShadowFallsWhereAShaderMovesASurfaceOrItsCasterBeyondItsBoundsAsFarAsItsMaterialSays) {
    struct Case {
        const char* Moved;
        bool MovesFloor;
        Pose Floor;
        Pose Caster;
        std::array<float, 2> Shadowed;
    };
    const Case cases[] = {
        // A box six on each side, drawn as a floor nine across: its shader moves a vertex by up to 3, half a unit of
        // the mesh at this scale. The caster's shadow falls from 2.5 to 4.5 along x, past the box's side.
        {"the surface",
         true,
         {.Position = {0, 0, 0}, .Scale = {6, 6, 6}},
         {.Position = {2, 1.5f, 0}, .Scale = {1, 1, 3}},
         {3.6f, 4.3f}},
        // A caster drawn 3.5 further along x than it stands, from 0.5 to 1.5 and one to two above the floor: its
        // shadow falls from 1.5 to 3.5 along x, where that of its bounds would not reach.
        {"the caster",
         false,
         {.Position = {0, 0, 0}, .Scale = {12, 0.1f, 12}},
         {.Position = {-2.5f, 1.5f, 0}},
         {2.2f, 3.0f}},
    };
    constexpr int Side = 512;
    const auto pixelAt = [](float along) { return Side / 2 + int(along * Side / 9.2f); };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Moved);
        OffscreenEngine engine({Side, Side});
        const Handle<Light> sun = LookDownInTheSun(engine);
        MaterialPtr floor = LitMaterial(Color::White);
        MaterialPtr caster = UnlitMaterial({1, 0, 0});
        if (test.MovesFloor) {
            floor = Material::Create(WideningShader());
            floor->SetFloat("_Flatten", 1);
            floor->VertexReach = 0.5f;
        } else {
            caster = Material::Create(ShiftingShader());
            caster->SetFloat("_Shift", 3.5f);
            caster->VertexReach = 3.5f;
        }
        engine.AddMesh(Primitives::Cube(), floor, test.Floor)->Shadows = ShadowCasting::Off;
        engine.AddMesh(Primitives::Cube(), caster, test.Caster)->ReceivesShadows = false;
        const Image unshadowed = engine.Shot();
        sun->CastsShadows = true;
        const Image shadowed = engine.Shot(test.MovesFloor ? "reached-floor-shadow" : "shifted-caster-shadow");
        EXPECT_EQ(engine.GetGraphics().Stats().ShadowSamplesBounded, GlContext::Current()->IsSoftware() ? 1 : 0);
        for (const float x : test.Shadowed) {
            const int open = Brightness(unshadowed.At(pixelAt(x), Side / 2));
            EXPECT_GT(open, 100) << x;
            EXPECT_LT(Brightness(shadowed.At(pixelAt(x), Side / 2)), open / 2) << x;
        }
    }
}

// A mesh that stands out of view, and whose shader moves it into view, is drawn as far as its material says that the
// shader moves it: cameras cull by where its vertices may be drawn.
TEST(Picture, ACameraDrawsWhatAShaderMovesIntoViewFromBeyondIt) {
    OffscreenEngine engine;
    LookDownInTheSun(engine);
    const auto pixelAt = [](float along) { return 64 + int(along * 128 / 9.2f); };
    const MaterialPtr moved = Material::Create(ShiftingShader());
    moved->SetFloat("_Shift", 5);
    moved->VertexReach = 5;
    // It stands from -8 to -7 along x, past the picture's edge at -4.6, and is drawn from -3 to -2.
    engine.AddMesh(Primitives::Cube(), moved, {.Position = {-7.5f, 0, 0}});
    EXPECT_EQ(engine.Shot().At(pixelAt(-2.5f), 64), (Color32{255, 0, 0}));
}

// A map that a glTF material lacks is left out of its shader, and the picture is the same as with a map of white.
TEST(Picture, AGltfMaterialWithoutMapsLooksAsWithWhiteOnes) {
    const auto shot = [](bool maps) {
        OffscreenEngine engine({48, 48});
        engine.AddCamera({0, 1.5f, -3});
        engine.AddSun();
        const MaterialPtr material = Material::Create(BuiltinShader::Gltf);
        material->SetColor("baseColorFactor", {0.8f, 0.5f, 0.3f});
        material->SetFloat("metallicFactor", 0.3f);
        material->SetFloat("roughnessFactor", 0.6f);
        material->SetColor("emissiveFactor", {0.1f, 0.05f, 0, 1});
        material->SetFloat("occlusionTexture_strength", 0.5f);
        if (maps) {
            for (const auto& [map, keyword] :
                 {std::pair("metallicRoughnessTexture", "_FINISH_MAP"), std::pair("occlusionTexture", "_OCCLUSION_MAP"),
                  std::pair("emissiveTexture", "_EMISSIVE_MAP")}) {
                material->SetTexture(map, Texture::White());
                material->Keywords.Set(keyword);
            }
        }
        engine.AddMesh(Primitives::Sphere(), material);
        return engine.Shot();
    };
    const Image without = shot(false);
    const Image with = shot(true);
    EXPECT_GT(Brightness(without.At(24, 24)), 40) << "the sphere is drawn and lit";
    EXPECT_EQ(without.Pixels, with.Pixels);
}

struct BlendCase {
    const char* Name;
    BlendFactor Source;
    BlendFactor Destination;
    /// In linear light, from the source with its alpha and the destination.
    Vec3 (*Expected)(Vec4 source, Vec3 destination);
};

const BlendCase BlendCases[] = {
    {"alpha", BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha,
     [](Vec4 s, Vec3 d) { return Vec3(s) * s.a + d * (1 - s.a); }},
    {"additive", BlendFactor::One, BlendFactor::One, [](Vec4 s, Vec3 d) { return glm::min(Vec3(s) + d, Vec3(1)); }},
    {"premultiplied", BlendFactor::One, BlendFactor::OneMinusSrcAlpha,
     [](Vec4 s, Vec3 d) { return Vec3(s) + d * (1 - s.a); }},
    {"multiply", BlendFactor::DstColor, BlendFactor::Zero, [](Vec4 s, Vec3 d) { return Vec3(s) * d; }},
    {"soft additive", BlendFactor::OneMinusDstColor, BlendFactor::One,
     [](Vec4 s, Vec3 d) { return Vec3(s) * (Vec3(1) - d) + d; }},
};

TEST(Picture, EachBlendModeMixesAsItsFactorsSay) {
    OffscreenEngine engine({32, 32});
    const Color background{0.5f, 0.5f, 0.5f, 1};
    const Color paint{0.9f, 0.3f, 0.1f, 0.5f};
    engine.AddCamera()->Background = background;
    const MaterialPtr material = UnlitMaterial(paint);
    engine.AddMesh(Primitives::Quad(), material, {.Scale = Vec3(10)});
    for (const BlendCase& blend : BlendCases) {
        material->MakeTransparent(blend.Source, blend.Destination);
        const Vec3 linear = blend.Expected(paint.ToLinear(), Vec3(background.ToLinear()));
        const Color32 expected = Color::FromLinear(Vec4(linear, 1)).ToBytes();
        EXPECT_TRUE(IsNear(engine.Shot().At(16, 16), expected, 3))
            << blend.Name << " " << testing::PrintToString(expected);
    }
}

}  // namespace
}  // namespace zq
