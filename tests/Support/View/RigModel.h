#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Animation/Animation.h"
#include "Engine/Scene/Scene.h"
#include "View/Characters/CharacterRig.h"

namespace zq {

/// A character model made in code: a root with one bone, an animation component holding clips of given lengths,
/// and a rig. `Frame` runs one frame of the scene's update, animation and late passes.
struct RigModel {
    Scene& Owner;
    NodeHandle Root;
    Handle<Animation> Anim;
    Handle<CharacterRig> Rig;

    RigModel(Scene& scene, const std::map<std::string, float>& clips, NodeHandle parent = {})
        : Owner(scene), Root(scene.Create("model", parent)) {
        Root->CreateChild("Bip01");
        Anim = Root->Add<Animation>();
        for (const auto& [name, length] : clips) {
            auto clip = std::make_shared<AnimationClip>();
            clip->Name = name;
            clip->Length = length;
            Anim->AddClip(clip, name);
        }
        Rig = Root->Add<CharacterRig>();
        Rig->Anim = Anim;
    }

    static void Frame(Scene& scene, float dt) {
        scene.Time.Advance(dt);
        scene.Run(SceneCall::Update);
        scene.Run(SceneCall::Animate);
        scene.Run(SceneCall::LateUpdate);
        scene.EndFrame();
    }
    void Frame(float dt) { Frame(Owner, dt); }
};

}  // namespace zq
