#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Engine/Render/MeshData.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/Resource.h"

namespace zq {

class GpuMesh;

/// A stretch of a submesh's triangles, in their order, with the box around them in the mesh's space.
struct TriangleRun {
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    Bounds Box;
};

/// Coarser forms of a mesh, which cameras draw in its place while they see its model small. A camera measures the
/// model's height on screen as a share of the picture's height, multiplies it by the LOD bias and draws the first level
/// whose least share that reaches; below the last one it still draws the last, so nothing vanishes by it. A camera
/// that drew the model at one level keeps it there until the share is clearly past a threshold (`Margin`).
struct MeshLevels {
    /// How far, as a part of a level's least share, a model must pass it before a camera that drew it at one level
    /// draws another: a figure standing at a threshold would otherwise switch forms from frame to frame.
    static constexpr float Margin = 0.05f;

    /// The height of the whole model that the mesh is a part of, in the mesh's units. Every part of a model measures
    /// its share by it, and so all of them change level at the same distance whatever their own sizes.
    float ModelHeight = 0;
    /// The least share for each level: for the mesh itself first, then for each of `Coarser`, falling.
    std::vector<float> Shares;
    /// With the mesh's submeshes and bind poses, so that they take its materials and bones.
    std::vector<MeshPtr> Coarser;

    /// The level for a model that covers `share` of the picture's height.
    static size_t Choose(std::span<const float> shares, float share, float bias);
    /// The same for a camera that drew it at level `previous` the last time: it goes coarser only once the biased
    /// share is `Margin` below a threshold, and finer only once it is `Margin` above one. A `previous` that the
    /// shares do not have counts as none.
    static size_t Choose(std::span<const float> shares, float share, float bias, size_t previous);
};

/// The levels that the last few cameras to draw one renderer chose for it, which the next choice of each starts
/// from. Fixed in size, so that a steady frame allocates nothing; a camera beyond the few takes the place of the one
/// that chose longest ago. Held by the renderer, for the cameras' draw lists.
class ChosenLevels {
public:
    static constexpr size_t Cameras = 4;
    static constexpr size_t None = SIZE_MAX;

    /// What `camera` chose last; `None` for a camera that has not chosen, or was pushed out since.
    size_t Of(uint64_t camera) const;
    void Note(uint64_t camera, size_t level);

private:
    struct Slot {
        uint64_t Camera = 0;
        uint32_t Used = 0;
        uint8_t Level = 0;
    };
    std::array<Slot, Cameras> _slots{};
    uint32_t _uses = 0;
};

/// Triangles that renderers share. The data always stays readable.
class Mesh final : public Resource {
public:
    /// Throws std::runtime_error when the data is not valid.
    static MeshPtr Create(std::string name, MeshData data = {});

    ~Mesh() override;

    const MeshData& Data() const { return _data; }
    /// For changing the data; ask again for each change. Bounds and the device's copy follow by themselves, and data
    /// left invalid is reported once and not drawn.
    MeshData& Edit();
    /// Grows with every `Edit`; no two meshes share one.
    uint32_t Revision() const { return _revision; }

    size_t VertexCount() const { return _data.Positions.size(); }
    size_t SubmeshCount() const { return _data.Submeshes.size(); }
    bool IsSkinned() const { return !_data.Skin.empty(); }
    /// Whether the device gets 32-bit indices; else they have 16.
    bool HasWideIndices() const { return VertexCount() > UINT16_MAX; }

    const Bounds& LocalBounds() const;
    /// Overrides the measured bounds until the next `Edit`, for a shader that moves vertices.
    void SetLocalBounds(const Bounds& bounds) { _bounds = bounds; }
    /// For each bone, the box of the vertices that it moves, in the bone's space.
    std::span<const std::optional<Bounds>> BoneBounds() const;

    /// Triangles a run.
    static constexpr size_t RunTriangles = 128;
    /// The submesh cut into runs of `RunTriangles` consecutive triangles, so that a view can leave out the parts of a
    /// large mesh that it cannot see; empty for a submesh of fewer than four runs. Made on first use.
    std::span<const TriangleRun> Runs(size_t submesh) const;

    /// Null for a mesh without coarser forms.
    const MeshLevels* Levels() const { return _levels.get(); }
    /// Throws std::invalid_argument when the levels do not fit the mesh: more than `MaxMeshLevels`, no height,
    /// shares that are not one a level and falling, or a form with other submeshes or bones. Empty levels remove them.
    void SetLevels(MeshLevels levels);

    /// Pays for the upload now, not at the first draw. Does nothing without a device.
    void Upload();
    /// The device's copy, brought up to date. For the renderer.
    GpuMesh& Gpu();

private:
    Mesh(std::string name, MeshData data);

    MeshData _data;
    uint32_t _revision;
    mutable std::optional<Bounds> _bounds;
    mutable std::vector<std::optional<Bounds>> _boneBounds;
    mutable std::vector<std::optional<std::vector<TriangleRun>>> _runs;
    std::unique_ptr<GpuMesh> _gpu;
    std::unique_ptr<const MeshLevels> _levels;
};

}  // namespace zq
