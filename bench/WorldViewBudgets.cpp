// What the world view's characters cost the main thread before drawing: placement, turning, motion choice and
// clips of a crowd, the arrival of many at once, and what a steady crowd allocates.

#include <memory>
#include <vector>

#include "Budget.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Support/Engine/TestEngine.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"

namespace zq {
namespace {

// Clips and models both name their bones "bone0" to "bone23" from this count; the names must agree
// for the tracks to find their nodes.
constexpr int Bones = 24;

/// A body of a chain of bones with two clips that turn every bone, as a character model brings them.
struct Crowd {
    // Declared first, so the engine exists before the material and the camera are made and
    // outlives the other members.
    HeadlessEngine Engine;
    std::shared_ptr<AnimationClip> Stand = Clip("STAND", 0);
    std::shared_ptr<AnimationClip> Walk = Clip("WALK", 25);
    MaterialPtr Material = UnlitMaterial(Color::White);
    // Held by pointer because the views keep the address of their position, which must not move
    // when the vector grows.
    std::vector<std::unique_ptr<Vec3>> Positions;
    std::vector<Handle<CharacterView>> Views;

    Crowd() {
        // This is a static member, so clearing it affects the views of all crowds, not just this
        // one.
        CharacterView::VisualLift = nullptr;
        Engine.AddCamera();
    }

    // With a swing of 0 the standing clip still has a track with three keys for each bone, so
    // standing characters have as many tracks to sample as walking ones.
    static std::shared_ptr<AnimationClip> Clip(std::string name, float swing) {
        auto clip = std::make_shared<AnimationClip>();
        clip->Name = std::move(name);
        clip->Length = 1;
        for (int bone = 0; bone < Bones; ++bone) {
            clip->Tracks.push_back(
                {.Node = "bone" + std::to_string(bone),
                 .Rotation = {.Times = {0, 0.5f, 1}, .Values = {NoRotation, Euler(swing, 0, 0), NoRotation}}});
        }
        return clip;
    }

    void Add(int index) {
        auto position = std::make_unique<Vec3>(float(index % 20) * 30, 0, float(index / 20) * 30);
        // The address stays valid when the unique_ptr is moved into Positions below, as the Vec3
        // itself stays where it is.
        const Vec3* at = position.get();
        const NodeHandle node = Engine.GetScene().Create("view");
        const Handle<CharacterView> view = node->Add<CharacterView>();
        view->ServerPos = [at] { return *at; };
        view->Yaw = [] { return 90.0f; };
        // Even indices walk and odd ones stand. Step moves the same even ones, so the flag and the
        // changing position agree.
        view->Moving = [index] { return index % 2 == 0; };
        view->MoveSpeed = [] { return 60.0f; };
        const NodeHandle model = Engine.GetScene().Create("model", node);
        // Each bone hangs from the one before, so a turn near the root carries down a chain of 24
        // nodes.
        NodeHandle parent = model;
        for (int bone = 0; bone < Bones; ++bone)
            parent = parent->CreateChild("bone" + std::to_string(bone));
        model->Add<MeshRenderer>(Primitives::Cube(), Material);
        const Handle<Animation> anim = model->Add<Animation>();
        anim->AddClip(Stand, "STAND");
        anim->AddClip(Walk, "WALK");
        const Handle<CharacterRig> rig = model->Add<CharacterRig>();
        rig->Anim = anim;
        rig->Stand = "STAND";
        rig->Walk = "WALK";
        // The model is handed over last, with its bones, clips and rig in place.
        view->SetModel(model);
        Positions.push_back(std::move(position));
        Views.push_back(view);
    }

    void Step() {
        for (size_t i = 0; i < Positions.size(); i += 2)
            Positions[i]->x += 1;
        Engine.Frames(1);
    }

    // Adds characters up to the count but removes none. Three frames run unmeasured after the
    // arrivals; the result is the best of nine runs of 40 frames, divided by 40.
    double FrameMs(int count) {
        while (int(Views.size()) < count)
            Add(int(Views.size()));
        Engine.Frames(3);
        constexpr int Frames = 40;
        return BestCpuMs(
                   [&] {
                       for (int frame = 0; frame < Frames; ++frame)
                           Step();
                   },
                   9) /
               Frames;
    }
};

}  // namespace

ZQ_BUDGET("world view: characters") {
    report.AtMost("world view: frame with 200 animated characters", Crowd().FrameMs(200), 4, "ms");
    // Four hundred against a hundred, in rounds whose order turns, each crowd built afresh.
    std::vector<MeasuredRound> rounds;
    // Turning the order keeps a drift in the machine's speed from favouring one size throughout.
    for (int round = 0; round < 5; ++round) {
        const bool smallFirst = round % 2 == 0;
        const double first = Crowd().FrameMs(smallFirst ? 100 : 400);
        const double second = Crowd().FrameMs(smallFirst ? 400 : 100);
        // The larger crowd is the figure and the smaller the reference, whichever ran first.
        // MedianRound sorts by their ratio, so both numbers reported come from the same round.
        rounds.push_back(smallFirst ? MeasuredRound{second, first} : MeasuredRound{first, second});
    }
    const MeasuredRound crowd = MedianRound(std::move(rounds));
    // Four times the characters with a tenth to spare: a reference of 1 ms allows 4.4 ms.
    report.AtMostTimes("world view: frame with 400 animated characters", crowd.Figure, crowd.Reference, 4.4, "ms");

    double worst = 0;
    {
        Crowd arriving;
        arriving.FrameMs(100);
        const double before = ThreadCpuMs();
        for (int i = 0; i < 50; ++i)
            arriving.Add(100 + i);
        arriving.Step();
        // The first frame includes the cost of adding the 50. The five after it are checked too,
        // in case work put off by the arrival falls there.
        worst = ThreadCpuMs() - before;
        for (int frame = 0; frame < 5; ++frame) {
            const double start = ThreadCpuMs();
            arriving.Step();
            worst = std::max(worst, ThreadCpuMs() - start);
        }
    }
    report.AtMost("world view: worst frame when 50 characters arrive at once", worst, 8, "ms");

    Crowd steady;
    // Run for its warm-up alone, the time being dropped: buffers have grown to size before the
    // count begins.
    steady.FrameMs(200);
    const int64_t allocations = CountAllocations([&] {
        for (int frame = 0; frame < 10; ++frame)
            steady.Step();
    });
    // A single allocation in the ten frames gives 0.1 and already misses the limit.
    report.AtMost("world view: allocations a frame of a steady crowd", double(allocations) / 10, 0, "");
}

}  // namespace zq
