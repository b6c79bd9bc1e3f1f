#pragma once

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "Engine/Physics/RaycastHit.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"

namespace zq {

class Camera;

/// Grass cards scattered on grassy ground in a square of 6 m cells around the camera, near the map's own grass,
/// in the Improved look with the dense-grass option on. The cells are cast once, remembered while the camera stays
/// near, and drawn instanced every frame. Owned by the map's environment; main thread.
class DenseGrass {
public:
    using CellKey = std::pair<int, int>;

    static constexpr float GrassCell = 6;
    static constexpr float GrassRadius = 40;
    static constexpr int GrassPerCell = 40;

    /// Cards drawn by the last update.
    int DenseGrassInstances = 0;

    /// The first leaf material of the map's grass is the cards' look; later ones change nothing.
    void NoteGrassMaterial(const MaterialPtr& leafMat);
    /// The map has grass at this scene point.
    void NoteGrassAt(float x, float y, float z);
    bool NearGrassSeed(CellKey key) const;
    /// Whether grass may grow on a material: the map's layered ground of a kind that carries it.
    bool IsGrassGround(const MaterialPtr& m);
    static MaterialPtr GroundMaterialAt(const RaycastHit& hit);
    static MeshPtr CardMesh();
    /// The cards of one cell, the same every time it is built.
    std::vector<Mat4> BuildGrassCell(CellKey key, float camY);
    /// Once a frame; off keeps the cells and draws nothing.
    void DenseGrassUpdate(const Camera* cam, bool on);
    void DenseGrassUnload();

    static CellKey CellOf(float x, float z);
    const std::map<CellKey, std::optional<std::vector<Mat4>>>& Cells() const { return _grassCells; }
    const MaterialPtr& Material() const { return _grassMat; }

private:
    std::map<CellKey, std::optional<std::vector<Mat4>>> _grassCells;
    std::map<uint64_t, bool> _grassGround;
    std::set<CellKey> _grassSeeds;
    MaterialPtr _grassSrc;
    MaterialPtr _grassMat;
    MeshPtr _grassMesh;
};

}  // namespace zq
