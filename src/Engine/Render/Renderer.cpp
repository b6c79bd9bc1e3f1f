/*
 * Gives the drawing code the bounds, matrices and overrides of meshes, skinned meshes and sprites.
 * Enabling a renderer enters it in its scene's list, and disabling takes it out. A plain mesh
 * follows its node through DrawMatrix(), a skinned one its bones, with the node standing in for a
 * missing bone. A sprite is a quad cut to its picture, with texture and colour in Properties
 * because sprites share one material.
 */
#include "Engine/Render/Renderer.h"

#include "Engine/Render/Primitives.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Scene.h"

namespace zq {

Renderer::Renderer(MeshPtr mesh, std::vector<MaterialPtr> materials)
    : SharedMesh(std::move(mesh)), Materials(std::move(materials)) {}

// Asking for slot 2 first makes blocks 0 to 2. Growing can move them, so a reference from an
// earlier call must not be kept across one for a higher slot.
PropertyBlock& Renderer::SlotProperties(size_t slot) {
    if (slot >= _slotProperties.size()) _slotProperties.resize(slot + 1);
    return _slotProperties[slot];
}

const PropertyBlock* Renderer::FindSlotProperties(size_t slot) const {
    return slot < _slotProperties.size() && !_slotProperties[slot].IsEmpty() ? &_slotProperties[slot] : nullptr;
}

bool Renderer::IsVisible() const {
    // In frame 10, a mark from 9 or 10 counts. The initial -2 keeps a renderer that was never
    // marked invisible even in frame 0.
    return IsRunning() && _seenInFrame >= GetScene().Time.Frame - 1;
}

void Renderer::MarkSeen() {
    _seenInFrame = GetScene().Time.Frame;
}

Bounds Renderer::WorldBounds() const {
    return (SharedMesh ? SharedMesh->LocalBounds() : Bounds{}).Transformed(DrawMatrix());
}

void Renderer::OnEnable() {
    GetScene().Service<ComponentList<Renderer>>().Add(*this);
}

void Renderer::OnDisable() {
    GetScene().Service<ComponentList<Renderer>>().Remove(*this);
}

std::unique_ptr<Component> MeshRenderer::Copy() const {
    return std::make_unique<MeshRenderer>(*this);
}

MeshData SkinnedMeshRenderer::Bake() const {
    if (!SharedMesh) return {};
    MeshData baked = SharedMesh->Data();
    baked.Validate();
    std::vector<Mat4> bones;
    AppendBoneMatrices(bones);
    // The bone matrices lead to the world; taken back to the node's space, the baked mesh keeps
    // its pose when drawn at this node.
    const Mat4 toLocal = GetNode().WorldToLocal();
    for (Mat4& bone : bones) {
        bone = toLocal * bone;
    }
    for (size_t vertex = 0; vertex < baked.Skin.size(); ++vertex) {
        Mat4 blend(0);
        for (int i = 0; i < 4; ++i) {
            blend += bones[baked.Skin[vertex].Bones[i]] * baked.Skin[vertex].Weights[i];
        }
        baked.Positions[vertex] = MultiplyPoint(blend, baked.Positions[vertex]);
        if (!baked.Normals.empty()) baked.Normals[vertex] = Normalized(MultiplyVector(blend, baked.Normals[vertex]));
    }
    baked.Skin.clear();
    baked.BindPoses.clear();
    return baked;
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
    if (!SharedMesh || !SharedMesh->IsSkinned()) return Renderer::WorldBounds();
    const auto boxes = SharedMesh->BoneBounds();
    std::optional<Bounds> all;
    for (size_t index = 0; index < boxes.size(); ++index) {
        if (!boxes[index]) continue;
        const Node* bone = Bone(index);
        // No bind pose is applied, so the boxes have to be in each bone's own space.
        const Bounds box = bone ? boxes[index]->Transformed(bone->LocalToWorld()) : Renderer::WorldBounds();
        if (!all) all = box;
        all->Encapsulate(box);
    }
    return all ? *all : Renderer::WorldBounds();
}

void SkinnedMeshRenderer::AppendBoneMatrices(std::vector<Mat4>& matrices) const {
    if (!SharedMesh || !SharedMesh->IsSkinned()) return;
    const std::vector<Mat4>& bindPoses = SharedMesh->Data().BindPoses;
    for (size_t index = 0; index < bindPoses.size(); ++index) {
        const Node* bone = Bone(index);
        // A missing bone still gets a matrix, so that the skin's indices keep matching.
        matrices.push_back(bone ? bone->LocalToWorld() * bindPoses[index] : DrawMatrix());
    }
}

std::unique_ptr<Component> SkinnedMeshRenderer::Copy() const {
    return std::make_unique<SkinnedMeshRenderer>(*this);
}

// Copy() duplicates the handles, so until this runs the copy follows the source's bones.
void SkinnedMeshRenderer::Remap(const CloneMap& map) {
    for (NodeHandle& bone : Bones) {
        bone = map(bone);
    }
    RootBone = map(RootBone);
}

SpriteRenderer::SpriteRenderer() {
    static const MaterialPtr shared = Material::Create(BuiltinShader::Sprite);
    Materials = {shared};
    Shadows = ShadowCasting::Off;
    SetColor(Color::White);
}

void SpriteRenderer::SetPicture(TexturePtr texture, Rect area, float pixelsPerUnit, Vec2 pivot) {
    Properties.SetTexture("_MainTex", texture);
    // The old mesh is replaced, not edited, because copies of this sprite may share it.
    SharedMesh = nullptr;
    if (!texture) return;
    if (area.IsEmpty()) area = Rect::FromMinMax(Vec2(0), texture->Size());
    MeshData quad = Primitives::Quad()->Data();
    for (size_t corner = 0; corner < quad.Positions.size(); ++corner) {
        Vec2& uv = quad.Uv0[corner];
        // Has to come before uv is overwritten. With 200 by 100 pixels at 100 a unit and a central
        // pivot, the corner at uv (1, 1) lies at (1, 0.5).
        quad.Positions[corner] = Vec3((uv - pivot) * area.Size() / pixelsPerUnit, 0);
        uv = (area.Min() + uv * area.Size()) / Vec2(texture->Size());
    }
    SharedMesh = Mesh::Create("Sprite", std::move(quad));
}

void SpriteRenderer::SetColor(Color color) {
    Properties.SetColor("_Color", color);
}

Color SpriteRenderer::GetColor() const {
    return Properties.GetColor("_Color");
}

std::unique_ptr<Component> SpriteRenderer::Copy() const {
    return std::make_unique<SpriteRenderer>(*this);
}

}  // namespace zq
