#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Json.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Component.h"
#include "Engine/Scene/Node.h"
#include "Platform/Files.h"

namespace zq {

class Renderer;

/// How one texture of a layer lies on the part; the shader takes the number.
enum class LayerWave : int { Off = 0, Uv = 1, Env = 2, Scroll = 3, EnvWave = 4 };

/// The classic look of one glb material that its glTF material does not show.
struct MshMaterialFx {
    std::optional<std::string> EnvTexture;
    bool Lit = true;
    Color Specular{0, 0, 0, 0};
    float Power = 0;
    bool HasSpecular() const { return Lit && Power > 0 && (Specular.R > 0 || Specular.G > 0 || Specular.B > 0); }
};

/// What one layer material shows: up to two textures with their modes, a flicker and a specular.
struct LayerSpec {
    std::optional<std::string> Tex1;
    std::optional<std::string> Tex2;
    LayerWave Wave1 = LayerWave::Off;
    LayerWave Wave2 = LayerWave::Off;
    float Phase = 0;
    float Flicker = 0;
    Color Spec{0, 0, 0, 0};
    float Power = 0;
    float Strength = 1;
    std::string Source;

    bool Empty() const;
    std::string Key() const;
};
using LayerSpecPtr = std::shared_ptr<LayerSpec>;

/// On a renderer's object: the renderer's own material, its base and glow layers, and the one layer material that
/// it keeps at the end of the renderer's list. Re-checks itself every 32 frames, staggered, and waits while the
/// model fades in.
class ZqMatLayer final : public Component {
public:
    Handle<Renderer> R;
    MaterialPtr Orig;
    int Part = -1;
    std::string Glb;
    MshMaterialFx Msh;
    LayerSpecPtr Base;
    LayerSpecPtr Glow;

    void Sync(bool force);
    LayerSpecPtr Wanted() const;
    bool ModernShown() const;
    bool Dirty() const { return _dirty; }

    void OnEnable() override;
    void LateUpdate() override;

private:
    bool _dirty = true;
    uint32_t _phase = 0;
    uint32_t _frame = 0;
};

/// The layer materials of character parts: the classic records in a glb's JSON, the layers made from them and
/// from the effect records of item upgrades, their textures and their shared materials. Main thread, except `Of`,
/// which takes a lock.
namespace ZqMaterialLayers {

inline constexpr std::string_view ShaderName = "ZQ/CharacterLayer";
inline constexpr std::string_view EnvFolder = "tex/charenv";
inline constexpr int PickLayer = 30;
/// Past this many cached materials, the dead ones are forgotten before the next is made.
inline constexpr size_t PruneAbove = 512;

inline bool Enabled = true;
inline bool EnvAsSphereMap = true;
inline int Attached = 0;
inline int Layers = 0;
inline int MaterialsMade = 0;

using Records = std::map<std::string, MshMaterialFx>;

const Shader* Shader();
/// The folder of the effect data, where layer textures lie; none without it.
std::optional<Path> EffectRoot();
/// Puts the effect folder elsewhere (an empty path looks it up again); for tests.
void UseEffectRoot(std::optional<Path> root);

void Attach(NodeHandle part, const std::string& glbRelative);
Handle<ZqMatLayer> LayerOf(const Handle<Renderer>& renderer);
LayerSpecPtr FromEffRecord(const Json* record, const MshMaterialFx& msh);
LayerSpecPtr FromMsh(const MshMaterialFx& fx,
                     const std::function<std::optional<std::string>(const std::string&)>& envPath);
std::shared_ptr<const Records> Of(const std::string& glbRelative);
Records ParseGlbJson(std::string_view json);
MshMaterialFx ParseFlags(std::string_view hex, std::string_view texture2);
std::optional<std::string> EnvName(std::string_view texture2);
std::vector<uint8_t> Hex(std::string_view text);
int HexVal(char c);
float F(std::span<const uint8_t> bytes, size_t offset);
bool Sane(float value, float low, float high);
std::optional<std::string> EnvPath(const std::string& name);
TexturePtr Tex(const std::optional<std::string>& png);
MaterialPtr MaterialFor(const MaterialPtr& orig, const LayerSpecPtr& spec);
bool IsLayer(const MaterialPtr& material);
int PartSlot(std::string_view name);
void Refresh(NodeHandle root);
int Prune();
/// Forgets every record, texture and material; for tests and a change of content.
void Clear();

}  // namespace ZqMaterialLayers
}  // namespace zq
