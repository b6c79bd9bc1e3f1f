/*
 * Reports on and records the live scene. RendererReport first sums up the active mesh renderers by
 * shader, then describes up to eight single ones, and both logs and returns the lines. MoveStrip
 * is a coroutine that repeats one walk for each mode: it applies the mode, puts the player back at
 * the start, and then on every frame moves the player, sets the camera from the new position and
 * takes a picture when one is due.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "Base/Console.h"
#include "Base/Format.h"
#include "Base/Scheduler.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Tours/Env/ZqEnvBench.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

std::string VectorText(Vec3 v) {
    return Format("({0:0.00}, {1:0.00}, {2:0.00})", v.x, v.y, v.z);
}

// A renderer belongs to the group of its first material. An empty list and a null first entry both
// end up under "(none)".
std::string GroupOf(const Renderer& renderer) {
    const MaterialPtr& material = renderer.Materials.empty() ? nullptr : renderer.Materials.front();
    return material ? material->GetShader().Name() : "(none)";
}

/// Keys in the order first met, with what was gathered under each.
template <class T>
struct Ordered {
    std::vector<std::string> Keys;
    std::map<std::string, T> Values;
    T& operator[](const std::string& key) {
        // This test has to come before the lookup below, which creates the entry; afterwards the
        // key would seem known and would never be listed.
        if (!Values.contains(key)) Keys.push_back(key);
        return Values[key];
    }
};

// Supported starts as true and is only ever cleared, so a group without materials reports as
// supported.
struct Group {
    int Count = 0, Active = 0, Enabled = 0, Visible = 0, InMask = 0;
    bool Supported = true;
    std::vector<int> Queues;
    std::vector<std::string> Keywords;
};

}  // namespace

std::vector<std::string> ZqEnvBench::RendererReport(const std::string& spot, const Camera& camera) {
    Engine& engine = Engine::Current();
    // The plain pointers are used only inside this function, which never waits for another frame.
    std::vector<Renderer*> renderers;
    for (const Handle<MeshRenderer>& renderer : engine.GetScene().FindAll<MeshRenderer>(Search::Active))
        renderers.push_back(renderer.Get());
    Ordered<Group> groups;
    for (Renderer* renderer : renderers) {
        Group& group = groups[GroupOf(*renderer)];
        const Node& node = renderer->GetNode();
        ++group.Count;
        group.Active += node.IsActiveInHierarchy();
        group.Enabled += renderer->IsEnabled();
        group.Visible += renderer->IsVisible();
        group.InMask += node.IsInLayers(camera.Layers);
        // Queues, keywords and support are gathered from every material of the renderer, while the
        // group's name comes from the first. A group can therefore list values that belong to
        // another shader.
        for (const MaterialPtr& material : renderer->Materials) {
            if (!material) continue;
            if (std::ranges::find(group.Queues, material->Queue) == group.Queues.end())
                group.Queues.push_back(material->Queue);
            for (const std::string& keyword : material->Keywords.Names()) {
                if (std::ranges::find(group.Keywords, keyword) == group.Keywords.end())
                    group.Keywords.push_back(keyword);
            }
            group.Supported = group.Supported && engine.GetGraphics().Supports(material->GetShader());
        }
    }
    std::vector<std::string> lines;
    // Walks the keys in the order first met; the map itself would give them alphabetically.
    for (const std::string& key : groups.Keys) {
        const Group& group = groups.Values[key];
        std::string queues, keywords;
        for (const int queue : group.Queues)
            queues += (queues.empty() ? "" : ",") + std::to_string(queue);
        for (const std::string& keyword : group.Keywords)
            keywords += (keywords.empty() ? "" : " ") + keyword;
        lines.push_back(
            Format("# renderers {0} | {1} | {2} | active {3} enabled {4} visible {5} inMask {6} | supported "
                   "{7} | queues {8} | {9}",
                   spot, key, group.Count, group.Active, group.Enabled, group.Visible, group.InMask, group.Supported,
                   queues, keywords));
    }
    int chunks = 0;
    for (Renderer* renderer : renderers) {
        if (chunks == 8) break;
        // Only renderers whose first material uses a shader with this prefix are described. The
        // others do not use up the limit of eight.
        if (!GroupOf(*renderer).starts_with("ZQ/L")) continue;
        ++chunks;
        const Bounds bounds = renderer->WorldBounds();
        std::string mesh = "none";
        if (const MeshPtr& shared = renderer->SharedMesh) {
            mesh = Format("{0} v {1} sub {2} local {3}", shared->VertexCount(), shared->SubmeshCount(),
                          shared->HasWideIndices() ? "UInt32" : "UInt16", VectorText(shared->LocalBounds().Size()));
        }
        // Materials without a main texture get a key of their own, so two textured materials and
        // one untextured of a shader S read as "S x2,S(no tex) x1".
        Ordered<int> materials;
        for (const MaterialPtr& material : renderer->Materials) {
            if (!material) continue;
            ++materials[material->GetShader().Name() + (material->MainTexture() ? "" : "(no tex)")];
        }
        std::string groupsText;
        for (const std::string& key : materials.Keys)
            groupsText += (groupsText.empty() ? "" : ",") + Format("{0} x{1}", key, materials.Values[key]);
        lines.push_back(Format("# chunk {0} | {1} | visible {2} | bounds {3} {4} | cam {5} far {6} | mesh {7} | {8}",
                               spot, renderer->GetNode().Name, renderer->IsVisible(), VectorText(bounds.Center),
                               VectorText(bounds.Size()), VectorText(camera.GetNode().Position()), camera.Far, mesh,
                               groupsText));
    }
    // The line is passed as an argument and not as the format, because it holds names from the
    // scene and a brace in one of them would be read as a placeholder.
    for (const std::string& line : lines)
        Console::Info("[zq] {0}", line);
    return lines;
}

// The spot, modes and folder are taken by value because the coroutine outlives the call that
// starts it. The player is a reference and must stay alive until the task has finished.
Task<> ZqEnvBench::MoveStrip(BenchSpot spot, Vec3 start, LocalPlayer& local, std::vector<std::string> modes,
                             std::string folder) {
    ZqWorldView* world = World();
    // Without a world or a main camera the task ends before any mode is applied or the player is
    // moved.
    if (!world || !world->MainCamera()) co_return;
    Node& camera = world->MainCamera()->GetNode();
    const float yaw0 = spot.yaw;
    const float radians = glm::radians(yaw0);
    for (const std::string& mode : modes) {
        ZqEnvironment::ApplyModeString(mode);
        // Every mode starts from the same place and walks the same way, so pictures with the same
        // number can be compared between modes.
        local.Pos = start;
        // The goal lies 600 units off, level with the start: a yaw of 0 leads towards negative z,
        // a yaw of 90 towards negative x.
        local.MoveTo({start.x - 600 * std::sin(radians), start.y, start.z - 600 * std::cos(radians)});
        const double t0 = Now();
        // The first second passes without a picture. The eight shots are then due at 1.0, 1.25 and
        // so on up to 2.75 seconds.
        double next = 1.0;
        int shots = 0;
        // Without a folder the strip takes no pictures: it then walks for the time that eight would have taken.
        const double lastShotAt = 1.0 + 7 * 0.25;
        while (folder.empty() ? Now() - t0 < lastShotAt : shots < 8) {
            const double elapsed = Now() - t0;
            // The step is capped at 0.1 s, so a frame that took 0.4 s, perhaps from saving a
            // picture, does not make the player leap.
            local.Tick(std::min(float(Engine::Current().Time().UnscaledDelta), 0.1f));
            // Where no ground is found, the player keeps the height it had after the tick.
            if (const std::optional<float> y = MapView::GroundAt(local.Pos, 30, 200)) local.Pos.y = *y;
            // The turn follows the clock and not the number of frames: 20 degrees a second, which
            // is 55 degrees at 2.75 s whatever the frame rate.
            const Quat rotation = Euler(spot.pitch, yaw0 + 20 * float(elapsed), 0);
            // The camera circles a point above the player at a fixed distance, both taken from the
            // spot and scaled by a tenth: a dist of 30 keeps it 3 units away. It is placed after
            // the tick and the ground lookup so that it does not lag a frame behind.
            camera.SetPosition(ZqCoords::ToVantor(local.Pos) + Vec3(0, spot.height * 0.1f, 0) +
                               rotation * Vec3(0, 0, -1) * (spot.dist * 0.1f));
            camera.SetRotation(rotation);
            if (!folder.empty() && elapsed >= next) {
                Files::CreateFolders(folder);
                const Path file = Path(folder) / Format("env_move_{0}_{1}_f{2:00}.png", spot.name,
                                                        EnvShared::ModeFileName(mode), shots);
                Engine::Current().GetGraphics().SaveScreenshot(EnvShared::ShotPath(file.string()));
                ++shots;
                // The due time advances by a fixed step and not from the current time, so one late
                // shot does not push back those after it. At most one picture is requested per
                // frame.
                next += 0.25;
            }
            co_await NextFrame();
        }
    }
}

}  // namespace zq
