#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Base/Task.h"
#include "Engine/Render/Material.h"
#include "Engine/Scene/Node.h"
#include "Platform/Files.h"

namespace zq {

class Renderer;
class ZqPbrSwitch;

/// The four extra maps of one classic texture for the modern look; usable only with its ORM and normal maps.
struct ZqMapSet {
    TexturePtr Albedo;
    TexturePtr Orm;
    TexturePtr Normal;
    TexturePtr Mask;
    bool Usable() const { return Orm && Normal; }
};
using ZqMapSetPtr = std::shared_ptr<const ZqMapSet>;

/// The modern look of characters: whether it is on, where the HD maps of each classic texture lie, loading them
/// once per base path, and one modern material per classic material, shared by every character. Process-wide,
/// main thread; the map files are read on a worker.
class ZqCharacterPbr {
public:
    static constexpr std::string_view ShaderName = "ZQ/CharacterPBR";
    /// Every this many new modern materials, the cache forgets those whose classic material is gone.
    static constexpr int PruneEvery = 64;

    static inline int SetsLoaded = 0;
    static inline int SetsMissing = 0;
    static inline int Materials = 0;
    static inline uint64_t Bytes = 0;

    /// The modern shader, or none while it is not there.
    static const Shader* Shader();
    /// The command line's word, read once: "-zqModernMaterials 1" forces the look on, any other value off.
    static std::optional<bool> Override();
    static std::optional<bool> ArgOverride(std::span<const std::string> args);
    /// Replaces the command line's word; for tests.
    static void SetOverride(std::optional<bool> on);
    static bool Enabled();

    static std::optional<Path> RootFor(const Path& outRoot);
    static std::optional<Path> MapRoot();
    /// The base path of a texture's maps, when its ORM map is there.
    static std::optional<std::string> MapBase(std::string_view glbRelative, std::string_view imageName);
    /// The classic texture's name up to its last "_sampler".
    static std::string ImageName(std::string_view textureName);
    static std::string ImageName(const Texture* texture);

    /// Hands the part's renderers to the switch on `holder` (or on the part) and gives them their layers.
    static Handle<ZqPbrSwitch> Attach(NodeHandle part, const std::string& glbRelative, NodeHandle holder = {});
    /// The one load of a base path's maps; letter case aside.
    static Task<ZqMapSetPtr> Load(const std::string& base);
    static TexturePtr Dds(std::span<const uint8_t> d, bool linear, const std::string& name);
    static MaterialPtr Modern(const MaterialPtr& orig, const ZqMapSetPtr& set, bool normalsFixed);
    static int PruneModern();
    /// Gives the glow colour to the switch on that very object, when there is one.
    static void SetGlow(NodeHandle root, Color glow);
    static void Clear();

    /// The classic material's base texture: its glTF base colour texture when it has one, else its main texture.
    static TexturePtr BaseTextureOf(const Material& material);

private:
    static Task<ZqMapSetPtr> LoadNow(std::string base);
};

}  // namespace zq
