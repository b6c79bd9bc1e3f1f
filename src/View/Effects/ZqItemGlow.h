#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Task.h"
#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "View/Effects/ZqFxRecords.h"

namespace zq {

class Json;
class Scene;

/// Upgraded equipment glows: which effect file an item shows at its level (borrowing from a similar item when its
/// own does not fit), what a file shows, where on an item it goes, and putting it there. Main thread only.
namespace ZqItemGlow {

inline constexpr std::string_view OverlayName = "tw";
inline constexpr float MinPresence = 12;
inline int Applied = 0;
inline bool Overlay = false;
inline std::array<float, 3> LayerBoost{1.4f, 1.8f, 2.3f};
inline std::array<float, 3> ParticleBoost{1.4f, 1.9f, 2.5f};
inline std::array<float, 3> ParticleSize{1.1f, 1.2f, 1.35f};
inline bool Borrow = true;
inline float BorrowBoost = 1.3f;
inline int Borrowed = 0;
inline bool Substitute = true;

// Tables and choice.
struct Donor {
    int Index = 0;
    uint32_t Code = 0;
    int Distance = 0;
};
void Load();
/// Forgets the tables and every cache; for tests.
void ResetForTests();
std::string EffOf(uint32_t itemCode, int upgrades);
size_t OverlayCount();
void SetOverlay(bool on);
int Tier(int upgrades);
void SetBoost(const float* layer, size_t layerCount, const float* particle, size_t particleCount, const float* size,
              size_t sizeCount);
void Reapply(Scene& scene);

using TargetsOf = std::function<std::vector<Handle<Renderer>>(std::string_view)>;
using HostOf = std::function<NodeHandle(std::string_view)>;

/// Puts up to 8 equipment slots' glow on a character model; the number of slots whose item has an effect.
int ApplyEquipment(NodeHandle model, std::span<const uint16_t> parts, const std::vector<uint8_t>* levels,
                   bool characterTint);
bool Apply(NodeHandle item, uint32_t itemCode, int upgrades, NodeHandle characterRoot);
std::string ApplyHeld(NodeHandle item, int part, int idx, int upgrades, bool& borrowed, NodeHandle characterRoot);
bool ApplyEff(NodeHandle model, const std::string& eff);
void Remove(NodeHandle item);
void RemovePart(NodeHandle model, int part);
std::string Resolve(int part, int idx, uint32_t code, int lv, const TargetsOf& targetsOf, const HostOf& hostOf,
                    bool& borrowed, bool held);
const std::vector<Donor>& DonorsOf(int part, int idx);
float BorrowExtra(const std::string& eff, bool borrowed);
std::string KindOf(int part, int idx);
Color RaysSource(const std::string& eff, Color layer);
/// Steps by hand every glow emitter, rays fan and particle system in root or below; the live particles after.
int Step(NodeHandle root, double now, float dt);

// What an effect file shows.
struct RecordInfo {
    std::string Name;
    bool HasLayer = false;
    bool HasAttachments = false;
};
struct EffInfo {
    std::vector<RecordInfo> Recs;
};
/// A text member of an effect file: a text, or a number or boolean written as text; empty when absent.
std::string TextOf(const Json& object, std::string_view key);
/// What an attachment attaches; none when it has no "ref" text, and is then ignored everywhere.
std::optional<std::string> RefOf(const Json& attachment);
/// A particle attachment by its slot ("particle..."), or without a slot by its ref ("particle/...").
bool IsParticle(const Json& attachment, std::string_view ref);
bool HasLayer(const Json& record);
std::shared_ptr<const EffInfo> Info(const std::string& eff);
bool Visible(const std::string& eff);
bool HasAttachments(const std::string& eff);
bool Fits(const std::string& eff, const TargetsOf& targetsOf, const HostOf& hostOf);
bool Unique(std::string_view eff);
bool Shaped(const std::string& eff);
float Presence(const std::string& eff);
Color ParticleColour(const std::string& eff);
Color Mean(const TexturePtr& texture);
std::pair<std::optional<std::string>, int> Family(std::string_view name);

// Where a glow goes.
std::vector<Handle<Renderer>> Targets(NodeHandle item, std::string_view name);
NodeHandle Host(NodeHandle item, std::string_view name);
NodeHandle Find(NodeHandle node, std::string_view name);
bool Contains(const Node& t, const Node& root, std::string_view name);
std::vector<Handle<Renderer>> PartTargets(NodeHandle model, int part, std::string_view name);
NodeHandle PartHost(NodeHandle model, int part, std::string_view name);
std::vector<Handle<Renderer>> MainTargets(NodeHandle item);
std::optional<Bounds> LocalBounds(const Renderer& renderer);

// The blade of a held item.
struct Blade {
    Vec3 Grip{0};
    Vec3 Far{0};
    Vec3 Dir{0};
    Handle<Renderer> On;
};
bool BladeOf(NodeHandle held, std::span<const Handle<Renderer>> main, Blade& blade);
bool BladeFor(NodeHandle held, Blade& blade);
std::vector<Blade> Blades(NodeHandle held);
Vec3 Flow(const ParticleDef* def);
void AlongItem(NodeHandle t, NodeHandle held, Vec3 flow);
void ToWorkEnd(NodeHandle t, NodeHandle held, Vec3 flow);
Task<> AttachMesh(NodeHandle host, std::string ref);

// Applying one effect file.
bool ApplyEffFile(const TargetsOf& targetsOf, const HostOf& hostOf, int part, const std::string& eff,
                  NodeHandle characterRoot, const std::function<void(Color)>& tint, int tier, NodeHandle held,
                  float extra, bool borrowed);
bool ApplyLayer(const Json& record, Renderer& renderer, int tier, Color& colour, float extra);
void ClearLayer(Renderer& renderer);
float Boost(std::span<const float> table, int tier);
NodeHandle SubstituteHost(NodeHandle held, std::string_view name, int part, bool& tip);
bool SameObject(std::string_view a, std::string_view b);

Vec3 ToHsv(Color colour);
Color FromHsv(Vec3 hsv);

}  // namespace ZqItemGlow
}  // namespace zq
