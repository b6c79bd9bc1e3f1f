#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Base/Text.h"
#include "Engine/Core/Color.h"
#include "Platform/Files.h"

namespace zq {

/// Which model an item lying on the ground gets.
struct GroundModelChoice {
    std::optional<std::string> Glb;
    std::optional<std::string> Pose;
    std::string Model;
    float Size = 3;
    bool TintFromIcon = true;
    Color Tint{0.8f, 0.8f, 0.8f, 1};
    std::string Source;
    std::optional<std::string> OriginalMesh;
};

/// The models of ground items from "ground_models.json": the worn piece's own glb, a model named by a word of the
/// item's name or by its mesh kind, one per item table, or a default. Read once, on a worker at start-up, and
/// never changed afterwards. Safe on any thread.
class ZqGroundModels {
public:
    struct CaseLess {
        bool operator()(std::string_view a, std::string_view b) const { return ToLower(a) < ToLower(b); }
    };
    struct ModelLook {
        float Size = 3;
        std::string Tint = "icon";
    };
    struct Data {
        std::string Default = "pouch";
        std::string Sealed = "chest";
        int GlintMinGrade = 1;
        float GlintIntensity = 0.32f;
        std::map<uint32_t, std::string> Meshes;
        std::map<std::string, std::string, CaseLess> Kinds;
        std::map<int, std::string> Tables;
        std::vector<std::pair<std::string, std::string>> Names;
        std::vector<int> NameSections;
        std::map<int, std::string> Equip;
        std::map<std::string, ModelLook, CaseLess> Models;
        std::map<int32_t, std::string> EquipMeshes;
        std::map<int32_t, std::vector<int32_t>> Families;
    };

    /// Where the file is read from; the game data folder when empty.
    static inline Path Dir;

    /// Starts reading the table on a worker, once; `Preloads` counts the calls.
    static void Preload();
    static inline std::atomic<int> Preloads = 0;
    static const Data& D();
    static void Reset();
    /// Reads a table from text, as the loader does; for tests and tools.
    static Data Parse(std::string_view text);

    static float SizeOf(const std::optional<std::string>& model);
    static int GlintMinGrade() { return D().GlintMinGrade; }
    static float GlintIntensity() { return D().GlintIntensity; }
    static std::optional<std::string> OriginalMesh(uint32_t modelId);
    static std::optional<std::string> KindOf(const std::optional<std::string>& mesh);
    static int PartOf(int clientTable);
    static bool IsEquipSection(int clientTable);
    static std::optional<std::string> EquipGlb(int part, int index, std::string& how);
    static int32_t Rebase(int32_t model, int raceSex);
    static bool IsRaceBound(int32_t model);
    static GroundModelChoice Resolve(int clientTable, int index, uint32_t modelId,
                                     const std::optional<std::string>& nameEn, int partIndex);
    static GroundModelChoice Sealed();
    static float Yaw(uint32_t box, uint32_t table, uint32_t index);

private:
    static void Fill(GroundModelChoice& choice, const std::string& model);
};

}  // namespace zq
