// What a frame costs when little changes: unmoved nodes should cost no transform work, and a steady frame no memory.

#include "Budget.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/PostVolume.h"
#include "Engine/Render/Primitives.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

// The number of counted frames in both budgets, and what their counts are divided by.
constexpr int Frames = 10;

ZQ_BUDGET("engine: unmoved nodes") {
    HeadlessEngine engine;
    engine.AddCamera({0, 0, -50});
    const MaterialPtr material = UnlitMaterial(Color::White);
    // It stands outside the groups and has no children, so moving it makes only its own matrix
    // stale.
    const NodeHandle mover = engine.GetScene().Create("mover");
    mover->Add<MeshRenderer>(Primitives::Cube(), material);
    // Each group is a parent with 99 children, so 100 groups make the 10,000 unmoved nodes. Group
    // 37 stands at (7, 3, 0).
    for (int group = 0; group < 100; ++group) {
        const NodeHandle parent = engine.GetScene().Create("group");
        parent->SetLocalPosition({float(group % 10), float(group / 10), 0});
        for (int i = 0; i < 99; ++i) {
            const NodeHandle node = parent->CreateChild("node");
            node->SetLocalPosition({0, 0, float(i)});
            node->Add<MeshRenderer>(Primitives::Cube(), material);
        }
    }
    // The matrices of the new nodes are worked out in these frames. Were the counter read earlier,
    // that first work would be counted as well.
    engine.Frames(2);

    // One node moves in every frame, so that the frames are not idle.
    const uint64_t before = engine.GetScene().TransformUpdates();
    for (int frame = 0; frame < Frames; ++frame) {
        mover->SetLocalPosition({0, float(frame), 0});
        engine.Step();
    }
    // The counter runs on, so only its growth matters: 10 updates over 10 frames give 1, while a
    // single round of updates for the unmoved nodes would add 1,000.
    const double perFrame = double(engine.GetScene().TransformUpdates() - before) / Frames;
    report.AtMost("engine: world matrices a frame, 10,000 unmoved nodes and 1 moving", perFrame, 1, "");
}

/// An animated model of two bones, bent on the device.
void AddDancer(Scene& scene, const MaterialPtr& material) {
    const NodeHandle model = scene.Create("dancer");
    const NodeHandle hip = model->CreateChild("hip");
    hip->CreateChild("arm")->SetLocalPosition({0, 1, 0});
    // A copy, because the skin and bind poses added below must not reach the shared capsule.
    MeshData body = Primitives::Capsule()->Data();
    body.Skin.clear();
    for (const Vec3& position : body.Positions) {
        // The bend passes smoothly from hip to arm with height: at y = -1 the arm's share is 0, at
        // 0 it is 0.5, at 0.5 it is 0.75 and from 1 up it is 1. The two weights add up to 1.
        const float share = std::clamp(position.y * 0.5f + 0.5f, 0.0f, 1.0f);
        body.Skin.push_back({.Bones = {0, 1, 0, 0}, .Weights = {1 - share, share, 0, 0}});
    }
    // The arm rests 1 above the hip, so its bind pose takes that 1 away again. In the rest pose
    // the two cancel and the body keeps its shape.
    body.BindPoses = {IdentityMatrix, Trs({0, -1, 0}, NoRotation, Vec3(1))};
    const Handle<SkinnedMeshRenderer> skinned = model->CreateChild("body")->Add<SkinnedMeshRenderer>();
    skinned->SharedMesh = Mesh::Create("dancer", std::move(body));
    skinned->Materials = {material};
    // The order counts: the skin's bone 0 is the hip and bone 1 the arm, and the bind poses follow
    // the same order.
    skinned->Bones = {hip, hip->FindChild("arm")};

    // The track finds its node by name, so it has to match the child made above. It ends in the
    // rotation it began with, so a repeat would not jump.
    const AnimationTrack sway{.Node = "arm",
                              .Rotation = {.Times = {0, 1, 2}, .Values = {NoRotation, Euler(0, 0, 40), NoRotation}}};
    const Handle<Animation> animation = model->Add<Animation>();
    animation->AddClip(std::make_shared<AnimationClip>(AnimationClip{"sway", 2, {sway}}));
    animation->AddClip(std::make_shared<AnimationClip>(AnimationClip{"still", 2, {}}));
    animation->Play("sway");
}

ZQ_BUDGET("engine: steady frame") {
    OffscreenEngine engine({320, 180});
    Graphics& graphics = engine.GetGraphics();
    const Handle<Camera> camera = engine.AddCamera({0, 3, -8}, Vec3(0));
    // Many features are switched on together, from here to the particles, so that an allocation in
    // the steady work of one of them shows up in the row.
    camera->PostProcessing = true;
    camera->Smoothing = AntiAliasing::Smaa;
    const Handle<PostVolume> volume = engine.GetScene().Create("look")->Add<PostVolume>();
    volume->Bloom = BloomSettings{.Intensity = 1};
    volume->Tone = ToneMapping::Neutral;
    graphics.Settings.AmbientOcclusion = true;
    graphics.Lighting.Fog = {.Enabled = true, .Start = 5, .End = 40};
    engine.AddSun()->CastsShadows = true;
    for (int i = 0; i < 4; ++i) {
        const NodeHandle lamp = engine.GetScene().Create("lamp");
        lamp->SetPosition({float(i) * 2 - 3, 1, 0});
        lamp->Add<Light>(LightType::Point)->Tint = Color::FromBytes(255, 200, 120);
    }

    const MaterialPtr lit = LitMaterial(Color::White);
    engine.AddMesh(Primitives::Cube(), lit, {.Position = {0, -0.5f, 0}, .Scale = {20, 1, 20}});
    // Five rows of ten on the floor, whose top is at y = 0. Sphere 37 stands at (2, 0.5, 6).
    for (int i = 0; i < 50; ++i) {
        engine.AddMesh(Primitives::Sphere(), lit, {.Position = {float(i % 10) - 5, 0.5f, float(i / 10) * 2}});
    }
    AddDancer(engine.GetScene(), lit);

    const MaterialPtr glow = UnlitMaterial(Color::White);
    glow->MakeTransparent(BlendFactor::One, BlendFactor::One);
    // At 60 a second and 2 seconds of life, about 120 particles live at once. That is below the
    // limit of 200, so births and deaths go on during the counted frames.
    const Handle<ParticleSystem> sparks =
        engine.GetScene().Create("sparks")->Add<ParticleSystem>(glow, ParticleSettings{.MaxParticles = 200,
                                                                                       .EmissionRate = 60,
                                                                                       .StartLifetime = 2.0f,
                                                                                       .StartSpeed = 2.0f,
                                                                                       .GravityModifier = 0.3f,
                                                                                       .NoiseStrength = 0.5f});
    sparks->Play();
    // Built once, outside the frame, so that its own memory is not counted. The draws take its
    // address, so it has to outlive them.
    const PropertyBlock tint = [] {
        PropertyBlock block;
        block.SetColor("_BaseColor", {1, 0.5f, 0});
        return block;
    }();

    // Long enough for the particles to reach their steady count, and for every buffer to have grown.
    const auto frame = [&] {
        graphics.Draw(Primitives::Cube(), Trs({3, 2, 0}, NoRotation, Vec3(0.5f)), lit, {.Properties = &tint});
        engine.Step();
    };
    for (int i = 0; i < 200; ++i) {
        frame();
    }
    // Over 10 frames even one allocation gives 0.1, which is above the limit of 0.
    const int64_t allocations = CountAllocations([&] {
        for (int i = 0; i < Frames; ++i) {
            frame();
        }
    });
    // An empty scene would allocate nothing either, so a count of zero means something only if the
    // objects and the particles were there.
    if (graphics.Stats().DrawCalls < 50 || sparks->ParticleCount() < 50)
        throw std::runtime_error("the scene is not drawn");
    report.AtMost("engine: allocations in a steady frame", double(allocations) / Frames, 0, "");
}

}  // namespace
}  // namespace zq
