#pragma once

#include <memory>
#include <string>

#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxData.h"

namespace zq {

/// A headless engine with the effect runtime attached to a world root, over an effect folder of the test's own, which
/// holds a flat square mesh "m/quad.glb" with its description.
class FxFixture {
public:
    explicit FxFixture(std::unique_ptr<TestEngine> engine = std::make_unique<HeadlessEngine>())
        : Engine(std::move(engine)) {
        Write("skill_effects.json", "{}");
        Folder.Write("out/Effect/m/quad.glb", ModelFileWriter::Box(1, 0, "m0"));
        Write("m/quad.json", R"({"duration": 0.5, "materials": [{"name": "m0", "layers": [{"alpha_type": 3}]}]})");
        GltfCache::SetRoots(Folder / "out");
        ZqFxData::ForgetFiles();
        ZqMaterialLayers::Clear();
        Root = Engine->GetScene().Create("ZQ World");
        Cache = std::make_unique<GltfCache>(Folder / "out", true);
        ZqFx::Attach(Root, *Cache);
        ZqFx::Quality = FxQuality::Original;
        ZqFx::ClearLog();
    }
    ~FxFixture() {
        ZqFx::Detach();
        ZqFx::Quality = FxQuality::Original;
        ZqFxData::ForgetFiles();
        ZqFxData::ResetForTests();
        ZqMaterialLayers::Clear();
    }

    void Write(const std::string& rel, std::string_view text) { Folder.Write("out/Effect/" + rel, text); }

    /// The result of a shared template task, which stays in the table for its other users.
    FxTemplatePtr Await(const Task<FxTemplatePtr>& task) {
        static_cast<void>(Eventually([&] {
            if (task.IsPending()) Engine->Step();
            return !task.IsPending();
        }));
        return task.Succeeded() ? task.Result() : nullptr;
    }

    TempDir Folder;
    std::unique_ptr<TestEngine> Engine;
    NodeHandle Root;
    std::unique_ptr<GltfCache> Cache;
};

}  // namespace zq
