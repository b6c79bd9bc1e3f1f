#pragma once

#include <vector>

#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Scene/Node.h"

namespace zq {

struct CameraView;

enum class ShadowCasting : uint8_t { Off, On, TwoSided, ShadowsOnly };

/// Draws a mesh at its node. Material n draws submesh n; materials beyond the last submesh draw that one again.
class Renderer : public Component {
public:
    MeshPtr SharedMesh;
    /// A slot without a material is not drawn.
    std::vector<MaterialPtr> Materials;
    /// Overrides the materials' values for this renderer alone.
    PropertyBlock Properties;
    ShadowCasting Shadows = ShadowCasting::On;
    bool ReceivesShadows = true;
    /// It stands still, and so does its mesh: the sun's shadow map may keep its shadow from one frame to the next,
    /// until the sun or the map's area moves enough to show. Whoever moves it clears this first.
    bool StillShadow = false;
    /// Hides it without touching the enabled flag, which someone else may own.
    bool ForcedOff = false;
    /// Within one transparent queue, lower orders are drawn first whatever their distance.
    int SortingOrder = 0;
    /// The level of detail that each camera drew its mesh at last, for the next choice's margin.
    ChosenLevels DrawnLevels;

    MaterialPtr FirstMaterial() const { return Materials.empty() ? nullptr : Materials.front(); }
    /// Overrides for one material slot, which go before `Properties`.
    PropertyBlock& SlotProperties(size_t slot);
    const PropertyBlock* FindSlotProperties(size_t slot) const;

    /// Whether a camera saw it in this frame or the last.
    bool IsVisible() const;
    void MarkSeen();

    virtual Bounds WorldBounds() const;
    /// From the mesh's space to the world.
    virtual const Mat4& DrawMatrix() const { return GetNode().LocalToWorld(); }
    /// Called before each camera that sees it draws it, to shape the mesh for that view. Must not change the scene.
    virtual void PrepareFor(const CameraView&) {}
    /// Adds one matrix a bone, from the mesh's space to the world, if the mesh is skinned.
    virtual void AppendBoneMatrices(std::vector<Mat4>&) const {}

    void OnEnable() override;
    void OnDisable() override;

protected:
    Renderer() = default;
    Renderer(MeshPtr mesh, std::vector<MaterialPtr> materials);

private:
    std::vector<PropertyBlock> _slotProperties;
    int64_t _seenInFrame = -2;
};

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : Renderer(std::move(mesh), {std::move(material)}) {}
    MeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials) : Renderer(std::move(mesh), std::move(materials)) {}

    std::unique_ptr<Component> Copy() const override;
};

/// Draws a mesh that bones bend, on the graphics device. The bones alone place it in the world.
class SkinnedMeshRenderer final : public Renderer {
public:
    /// One for each bind pose of the mesh. Where one is missing, its vertices stay with the renderer's node.
    std::vector<NodeHandle> Bones;
    NodeHandle RootBone;

    /// The current pose as a plain mesh in the local space of the renderer's node.
    MeshData Bake() const;

    /// Follows the pose.
    Bounds WorldBounds() const override;
    void AppendBoneMatrices(std::vector<Mat4>& matrices) const override;
    std::unique_ptr<Component> Copy() const override;
    void Remap(const CloneMap& map) override;

private:
    const Node* Bone(size_t index) const { return index < Bones.size() ? Bones[index].Get() : nullptr; }
};

/// Draws a part of a texture as a flat, unlit, two-sided picture in its node's xy plane.
class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer();

    /// `area` is in the texture's pixels from its bottom left, and empty for all of it. `pivot` is the point of the
    /// picture, from 0 to 1, that lies on the node.
    void SetPicture(TexturePtr texture, Rect area = {}, float pixelsPerUnit = 100, Vec2 pivot = Vec2(0.5f));
    void SetColor(Color color);
    Color GetColor() const;

    std::unique_ptr<Component> Copy() const override;
};

}  // namespace zq
