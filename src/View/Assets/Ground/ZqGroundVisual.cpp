/*
 * Builds the visible part of a dropped item under its root node, either from a glb or from a
 * procedural loot mesh. Glb loads the model below a pose node, bakes it and lets PoseModel measure
 * it, lay it down and sink it slightly; Procedural takes a ready mesh and just turns and sinks it.
 * Both end by fitting the pick box, filling the tag and adding a contact shadow. Resting poses are
 * shared through a cache, so a repeated glb skips the search. Tint works later, on the renderers
 * listed in the tag.
 */
#include "View/Assets/Ground/ZqGroundVisual.h"

#include <cmath>
#include <map>

#include "Base/Console.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/Ground/ZqGroundBake.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Assets/Ground/ZqGroundPlacement.h"
#include "View/Assets/Ground/ZqLootMeshes.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/ZqObj.h"

namespace zq::ZqGroundVisual {
namespace {

const PropertyId IdBaseColor("_BaseColor");
const PropertyId IdGltfColor("baseColorFactor");
const PropertyId IdColor("_Color");
const PropertyId IdGlow("_GlowColor");

// Resting poses without yaw or sink, keyed by glb and pose kind. No lock guards the map, so
// PoseModel must be called from one thread.
std::map<std::string, ZqGroundPlacement::Pose>& FlatPoses() {
    static std::map<std::string, ZqGroundPlacement::Pose> poses;
    return poses;
}

// Counts the searches for a resting pose; upright models and cache hits leave it alone.
int computed = 0;

std::vector<Handle<MeshRenderer>> MeshFilters(NodeHandle vis) {
    return vis->GetAllInChildren<MeshRenderer>(Search::All);
}

Quat Yaw(float degrees) {
    return AngleAxis(degrees, Axis::Up);
}

bool EndsWith(const std::optional<std::string>& kind, std::string_view suffix) {
    return kind && kind->ends_with(suffix);
}

Bounds Lowered(Bounds box, float by) {
    box.Center.y -= by;
    return box;
}

}  // namespace

int PosesComputed() {
    return computed;
}

SpritePtr BlobSprite() {
    static const SpritePtr blob = [] {
        Image image(64, 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const float u = (float(x) + 0.5f) / 64 * 2 - 1;
                const float v = (float(y) + 0.5f) / 64 * 2 - 1;
                // Distance from the centre, held at 1 so that the corners stay fully clear. The
                // smoothstep below fades the alpha from about 0.65 in the middle to 0 at the rim;
                // halfway out it is 0.325. The pixels are white so that the renderer's colour
                // decides the shade.
                const float r = std::min(1.0f, std::sqrt(u * u + v * v));
                const float s = 3 * r * r - 2 * r * r * r;
                const float a = std::clamp(1 - (s + (1 - s) * 0.35f), 0.0f, 1.0f);
                image.At(x, y) = {255, 255, 255, uint8_t(a * 255)};
            }
        }
        TexturePtr texture = Texture::FromImage("zq contact shadow", image, true, false);
        texture->Sampling = TextureSampling::Clamped(TextureFilter::Bilinear);
        texture->KeepReadable = false;
        texture->Upload();
        auto sprite = std::make_shared<Sprite>();
        sprite->Name = "zq contact shadow";
        sprite->Picture = std::move(texture);
        sprite->Area = {0, 0, 64, 64};
        sprite->PixelsPerUnit = 64;
        return SpritePtr(std::move(sprite));
    }();
    return blob;
}

void AddContactShadow(NodeHandle root, float sx, float sz, float alpha) {
    if (!root) return;
    const NodeHandle blob = root->CreateChild(std::string(ContactShadowName));
    // The sprite is 64 pixels at 64 per unit, thus one unit wide, and its scale is its size on the
    // ground. An item 4 wide gets a shadow of 4.6, and one 1 wide gets the minimum of 2.4. The
    // small lift keeps it out of the plane of the root's origin.
    blob->SetLocalPose({0, 0.08f, 0}, AngleAxis(90, Axis::Right),
                       {std::max(2.4f, 1.15f * sx), std::max(2.4f, 1.15f * sz), 1});
    const Handle<SpriteRenderer> renderer = blob->Add<SpriteRenderer>();
    const SpritePtr sprite = BlobSprite();
    renderer->SetPicture(sprite->Picture, sprite->Area, sprite->PixelsPerUnit, Vec2(0.5f));
    renderer->SetColor({0, 0, 0, alpha});
    renderer->SortingOrder = 0;
    renderer->Shadows = ShadowCasting::Off;
}

// The pick box is at least 4 by 2 by 4, so that small or flat items can still be hit. Top uses the
// true bounds instead, without that padding.
void FitPick(NodeHandle root, Handle<ZqGroundItemTag> tag, const Bounds& placed) {
    if (root) {
        if (const Handle<BoxCollider> box = root->Get<BoxCollider>()) {
            const Vec3 size = placed.Extents * 2.0f;
            box->SetBox(placed.Center, {std::max(4.0f, size.x), std::max(2.0f, size.y), std::max(4.0f, size.z)});
        }
    }
    if (tag) tag->Top = placed.Center.y + placed.Extents.y;
}

std::optional<std::vector<Vec3>> Points(NodeHandle root, NodeHandle vis) {
    if (!root || !vis) return std::nullopt;
    const ZqGroundBake::Upright upright(*root);
    const auto filters = MeshFilters(vis);
    size_t total = 0;
    for (const auto& filter : filters) {
        if (filter->SharedMesh) total += filter->SharedMesh->VertexCount();
    }
    // Thins out dense models: 20000 vertices give a step of 3 and roughly 6667 points. The count
    // starts anew in each mesh, so even a tiny part adds its first vertex.
    const size_t step = std::max<size_t>(1, total / 6000);
    std::vector<Vec3> points;
    for (const auto& filter : filters) {
        if (!filter->SharedMesh) continue;
        const auto& positions = filter->SharedMesh->Data().Positions;
        for (size_t i = 0; i < positions.size(); i += step) {
            points.push_back(root->InverseTransformPoint(filter->GetNode().TransformPoint(positions[i])));
        }
    }
    // Flat needs four points; without them PoseModel works from the bounds.
    if (points.size() < 4) return std::nullopt;
    return points;
}

// Handles each mesh on its own and looks at all its vertices, as a skipped one might be the
// lowest. With the bottom at -0.2, a part whose lowest point is at 0.5 moves down by 0.7.
void Settle(NodeHandle root, NodeHandle vis, float bottom) {
    if (!root || !vis) return;
    const ZqGroundBake::Upright upright(*root);
    for (const auto& filter : MeshFilters(vis)) {
        if (!filter->SharedMesh || filter->SharedMesh->VertexCount() == 0) continue;
        float lowest = INFINITY;
        for (const Vec3& p : filter->SharedMesh->Data().Positions) {
            lowest = std::min(lowest, root->InverseTransformPoint(filter->GetNode().TransformPoint(p)).y);
        }
        // Loose parts that hang in the air drop onto the ground; those that nearly touch it stay as modelled.
        if (lowest - bottom >= 0.3f) {
            Node& node = filter->GetNode();
            node.SetPosition(node.Position() - root->Up() * (lowest - bottom));
        }
    }
}

// Bounds in the root's space, covering plain and skinned meshes. Nothing is returned when there is
// no mesh or the size is next to zero, and PoseModel throws on that.
std::optional<Bounds> LocalBounds(NodeHandle root, NodeHandle vis) {
    if (!root || !vis) return std::nullopt;
    const ZqGroundBake::Upright upright(*root);
    std::optional<Vec3> low;
    Vec3 high(0);
    const auto add = [&](const Node& node, const Bounds& box) {
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of the number choose the signs: corner 5 is binary 101 and gives (1,
            // -1, 1).
            const Vec3 sign((corner & 1) ? 1 : -1, (corner & 2) ? 1 : -1, (corner & 4) ? 1 : -1);
            const Vec3 p = root->InverseTransformPoint(node.TransformPoint(box.Center + box.Extents * sign));
            if (!low) {
                low = high = p;
            } else {
                low = glm::min(*low, p);
                high = glm::max(high, p);
            }
        }
    };
    for (const auto& filter : MeshFilters(vis)) {
        if (filter->SharedMesh) add(filter->GetNode(), filter->SharedMesh->LocalBounds());
    }
    for (const auto& skinned : vis->GetAllInChildren<SkinnedMeshRenderer>(Search::All)) {
        if (!skinned->SharedMesh) continue;
        // A skinned mesh is measured from its vertices as currently posed, since its stored shape
        // may differ from what is drawn.
        const MeshData posed = skinned->Bake();
        add(skinned->GetNode(), Bounds::Around(posed.Positions));
    }
    if (!low) return std::nullopt;
    const Vec3 size = high - *low;
    if (glm::dot(size, size) <= 1e-6f) return std::nullopt;
    return Bounds::FromMinMax(*low, high);
}

// Expects `vis` below `pose` and `pose` below `root`. It throws when the model has no measurable
// mesh, which Glb catches.
void PoseModel(NodeHandle root, Handle<ZqGroundItemTag> tag, NodeHandle pose, NodeHandle vis,
               const std::optional<std::string>& kind, float yaw, const std::optional<std::string>& cacheKey) {
    // Earlier turns and offsets must go before measuring, or they would end up in the result. The
    // scale of the pose node stays, so the sizes include it.
    vis->SetLocalPose(Vec3(0), Quat(1, 0, 0, 0), Vec3(1));
    pose->SetLocalPose(Vec3(0), Quat(1, 0, 0, 0), pose->LocalScale());
    const std::optional<Bounds> b = LocalBounds(root, vis);
    if (!b) throw std::runtime_error("no mesh bounds");
    ZqGroundPlacement::Pose p;
    // The kind is part of the key because Glb runs Pair on some kinds before posing, so one glb
    // may measure differently.
    const std::string key = cacheKey ? *cacheKey + "|" + kind.value_or("") : std::string();
    // An upright model is not turned; its bottom centre is just moved to the origin.
    if (EndsWith(kind, "upright")) {
        p.Offset = -Vec3(b->Center.x, b->Min().y, b->Center.z);
        p.Placed = {{0, b->Extents.y, 0}, b->Extents};
    } else if (const auto cached = cacheKey ? FlatPoses().find(key) : FlatPoses().end(); cached != FlatPoses().end()) {
        p = cached->second;
    } else {
        ++computed;
        const auto points = Points(root, vis);
        p = points ? ZqGroundPlacement::Flat(*points) : ZqGroundPlacement::Flat(*b);
        if (cacheKey) FlatPoses()[key] = p;
    }
    const Quat turn = Yaw(yaw);
    pose->SetLocalRotation(turn * p.Rotation);
    // The sink is capped at 30 percent of the height, so a thin item does not vanish: a
    // half-height of 0.1 allows at most 0.06.
    const float sink = std::min(GroundSink, 0.6f * p.Placed.Extents.y);
    // The offset was worked out before the yaw, so it must be turned along with the model. The
    // turn is about the vertical axis and leaves the height alone.
    pose->SetLocalPosition(turn * p.Offset - Vec3(0, sink, 0));
    // Must follow the two pose calls, since Settle measures the parts where they now stand. The
    // cached pose is not changed by it.
    if (EndsWith(kind, "settle")) Settle(root, vis, p.Placed.Min().y - sink);
    const Bounds placed = Lowered(ZqGroundPlacement::Rotate(p.Placed, turn), sink);
    FitPick(root, tag, placed);
    if (tag) {
        tag->Posed = true;
        tag->Bottom = placed.Min().y;
    }
    AddContactShadow(root, 2 * placed.Extents.x, 2 * placed.Extents.z, 0.42f);
}

// `glb` is taken by value, because a reference could dangle while the coroutine is suspended. The
// model comes back as a child of a new pose node, which PoseModel later moves.
Task<NodeHandle> LoadPosed(GltfCache* cache, NodeHandle root, std::string glb) {
    if (!root || !cache) co_return NodeHandle();
    const NodeHandle pose = root->CreateChild("ground pose");
    NodeHandle model;
    try {
        model = co_await cache->Instantiate(std::move(glb), pose, "ground model");
    } catch (const Cancelled&) {
        // A cancellation goes on to the awaiting caller, while other exceptions count as a failed
        // load and give an empty handle.
        throw;
    } catch (const std::exception&) {
        model = {};
    }
    // The item may have been removed during the wait, so the root is checked again before anything
    // is kept.
    if (!root) {
        ZqObj::Kill(model);
        co_return NodeHandle();
    }
    if (!model) {
        ZqObj::Kill(pose);
        co_return NodeHandle();
    }
    // A playing animation would move the model out of the pose about to be measured.
    for (const Handle<Animation>& animation : model->GetAllInChildren<Animation>(Search::All)) {
        animation->Stop();
        animation->PlayAutomatically = false;
        animation->SetEnabled(false);
    }
    co_return model;
}

Task<NodeHandle> Glb(GltfCache* cache, NodeHandle root, Handle<ZqGroundItemTag> tag, GroundModelChoice ch, float yaw,
                     Color glow) {
    if (!root || !cache || !ch.Glb) co_return NodeHandle();
    const NodeHandle model = co_await LoadPosed(cache, root, *ch.Glb);
    if (!model) co_return NodeHandle();
    const NodeHandle pose = model->Parent();
    try {
        // Baking and pairing come before PoseModel, so that it measures the meshes as they will be
        // shown.
        ZqGroundBake::Bake(model);
        if (ch.Pose && ch.Pose->starts_with("pair")) ZqGroundBake::Pair(root, model);
        ZqCharacterPbr::Attach(model, *ch.Glb);
        for (const Handle<Renderer>& renderer : model->GetAllInChildren<Renderer>(Search::All)) {
            renderer->Shadows = ShadowCasting::On;
            renderer->ReceivesShadows = true;
        }
        PoseModel(root, tag, pose, model, ch.Pose, yaw, ch.Glb);
        if (glow.A > 0) ZqCharacterPbr::SetGlow(model, glow);
        co_return model;
    } catch (const std::exception& error) {
        Console::Warning("[zq] ground item {0}: {1}", *ch.Glb, error.what());
    }
    // The model hangs below the pose node, so removing that node clears both after a failure.
    ZqObj::Kill(pose);
    co_return NodeHandle();
}

// The mesh is placed without a search for a flat pose, and the bounds get the same yaw and sink as
// the node so that the pick box matches what is drawn.
NodeHandle Procedural(NodeHandle root, Handle<ZqGroundItemTag> tag, const std::string& model, float size, Color tint,
                      Color glow, float yaw) {
    if (!root) return {};
    const MeshPtr mesh = ZqLootMeshes::Get(model, size);
    const NodeHandle child = root->CreateChild("ground model " + model);
    child->SetLayer(root->Layer());
    const Quat turn = Yaw(yaw);
    child->SetLocalPose({0, -ProceduralSink, 0}, turn, Vec3(1));
    const auto materials = ZqLootMeshes::Materials(tint, glow);
    const Handle<MeshRenderer> renderer =
        child->Add<MeshRenderer>(mesh, std::vector<MaterialPtr>{materials[0], materials[1]});
    renderer->Shadows = ShadowCasting::On;
    renderer->ReceivesShadows = true;
    const Bounds placed = Lowered(ZqGroundPlacement::Rotate(mesh->LocalBounds(), turn), ProceduralSink);
    FitPick(root, tag, placed);
    if (tag) {
        tag->Posed = true;
        tag->Bottom = placed.Min().y;
    }
    AddContactShadow(root, 2 * placed.Extents.x, 2 * placed.Extents.z, 0.42f);
    return child;
}

// Passing near-white takes the tint off again. Sprites get the colour itself, while meshes get it
// multiplied with their material's own.
void Tint(Handle<ZqGroundItemTag> tag, Color c) {
    if (!tag) return;
    const bool white = c.R >= 0.999f && c.G >= 0.999f && c.B >= 0.999f;
    for (const Handle<Renderer>& renderer : tag->Tintable) {
        if (!renderer) continue;
        if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer.Get())) {
            sprite->SetColor({std::min(c.R, 1.0f), std::min(c.G, 1.0f), std::min(c.B, 1.0f), 1});
            continue;
        }
        for (size_t slot = 0; slot < renderer->Materials.size(); ++slot) {
            const MaterialPtr& material = renderer->Materials[slot];
            PropertyBlock& block = renderer->SlotProperties(slot);
            // Clearing first drops the overrides of an earlier call. For a near-white tint nothing
            // is set afterwards, so the material shows its own colours.
            block.Clear();
            if (white || !material) continue;
            for (const PropertyId& id : {IdBaseColor, IdGltfColor, IdColor}) {
                if (!material->Has(id)) continue;
                // Read from the material and not from the block, so repeated calls do not darken
                // further: a tint of 0.5 on 0.8 gives 0.4 each time.
                const Color own = material->GetColor(id);
                block.SetColor(id, {c.R * own.R, c.G * own.G, c.B * own.B, own.A});
            }
            // The tag's glow is added just where the material has none of its own.
            if (material->Has(IdGlow) && tag->Glow.A > 0 && material->GetColor(IdGlow).A <= 0)
                block.SetColor(IdGlow, tag->Glow);
        }
    }
}

}  // namespace zq::ZqGroundVisual
