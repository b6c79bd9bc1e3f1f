// What the cosmetic physics costs a frame with a crowd around the camera: spring chains of hair and tails, the
// hit flinch, grass bending, at each level, and what a steady frame at the highest level allocates.

#include <memory>
#include <vector>

#include "Budget.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqBodyFx.h"
#include "View/Characters/ZqPhysicsRunner.h"

namespace zq {
namespace {

constexpr int CrowdSize = 49;

/// A crowd on circles around the camera, each with a spine, a head, a four-bone ponytail and a six-bone tail.
struct PhysicsCrowd {
    HeadlessEngine Engine;
    std::vector<Handle<CharacterView>> Views;
    Handle<Camera> Eye = Engine.AddCamera({0, 3, -5});

    PhysicsCrowd() {
        CharacterView::VisualLift = nullptr;
        for (int i = 0; i < CrowdSize; ++i) {
            const NodeHandle node = Engine.GetScene().Create("view");
            const Handle<CharacterView> view = node->Add<CharacterView>();
            const NodeHandle model = Engine.GetScene().Create("model");
            const NodeHandle spine =
                model->CreateChild("Bip01")->CreateChild("Bip01 Pelvis")->CreateChild("Bip01 Spine1");
            spine->SetLocalPosition(Vec3(0, 1, 0));
            const NodeHandle head = spine->CreateChild("Bip01 Head");
            head->SetLocalPosition(Vec3(0, 0.6f, 0));
            NodeHandle hair = head;
            for (int bone = 0; bone < 4; ++bone) {
                hair = hair->CreateChild("Bip01 Ponytail" + std::to_string(bone + 1));
                hair->SetLocalPosition(Vec3(0, bone == 0 ? 0.1f : -0.1f, -0.05f));
            }
            NodeHandle tail = spine;
            for (int bone = 0; bone < 6; ++bone) {
                tail = tail->CreateChild("Bip01 Tail" + std::to_string(bone + 1));
                tail->SetLocalPosition(Vec3(0, -0.1f, -0.12f));
            }
            model->Add<MeshRenderer>(Primitives::Cube(), UnlitMaterial(Color::White));
            view->SetModel(model);
            Views.push_back(view);
        }
    }

    void Frame(int frame) {
        for (size_t i = 0; i < Views.size(); ++i) {
            const float angle = float(frame) * 0.01f + float(i) * 0.7f;
            const float radius = 3 + float(i % 7) * 3;
            Views[i]->GetNode().SetPosition(Vec3(radius * std::cos(angle), 0, radius * std::sin(angle)));
        }
        if (frame % 30 == 0) Views[size_t(frame / 30) % Views.size()]->Hit(Vec3(0), frame % 60 == 0);
        ZqPhysicsRunner::Instance()->Step(Eye.Get(), 1 / 60.0f);
    }

    int MostChains = 0;

    /// The runner's own mean milliseconds a frame at `level`.
    double StepMs(PhysicsLevel level) {
        ZqPhysicsFx::Set(level, false);
        for (int frame = 0; frame < 60; ++frame)
            Frame(frame);
        ZqPhysicsFx::ResetStats();
        MostChains = 0;
        for (int frame = 60; frame < 660; ++frame) {
            Frame(frame);
            MostChains = std::max(MostChains, ZqPhysicsFx::ChainsActive);
        }
        return std::get<0>(ZqPhysicsFx::Stats());
    }
};

}  // namespace

ZQ_BUDGET("cosmetic physics") {
    PhysicsCrowd crowd;
    report.AtMost("cosmetic physics: 49 bodies at High, runner per frame", crowd.StepMs(PhysicsLevel::High), 1, "ms");
    // The figure above means something only while the crowd really swings.
    report.AtLeast("cosmetic physics: chains swinging at High", crowd.MostChains, 20, "");
    report.AtMost("cosmetic physics: 49 bodies at Low, runner per frame", crowd.StepMs(PhysicsLevel::Low), 0.5, "ms");
    report.AtMost("cosmetic physics: 49 bodies at Off, runner per frame", crowd.StepMs(PhysicsLevel::Off), 0.05, "ms");
    ZqPhysicsFx::Set(PhysicsLevel::High, false);
    for (int frame = 0; frame < 60; ++frame)
        crowd.Frame(frame);
    const int64_t allocations = CountAllocations([&] {
        for (int frame = 60; frame < 120; ++frame)
            if (frame % 30 != 0) crowd.Frame(frame);
    });
    report.AtMost("cosmetic physics: allocations per steady frame at High", double(allocations) / 58, 0, "");
}

}  // namespace zq
