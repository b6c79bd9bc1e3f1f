#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Base/Hook.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/PropertyBlock.h"
#include "Engine/Scene/Scene.h"

namespace zq {

class CharacterView;

/// A running effect script as the world view sees it. The effects runtime's running scripts implement it; the
/// world view keeps them in shared pointers, since they outlive the views they play on.
class FxRun {
public:
    virtual ~FxRun() = default;
    /// False once the script has ended by itself or was stopped.
    virtual bool Running() const = 0;
    virtual void Stop() = 0;
    /// The scene object it plays on, when it has one of its own.
    virtual NodeHandle Object() const { return {}; }
    /// Seconds from its start to its hit; below 0 when the script names none.
    virtual float HitTime() const { return -1; }
};
using FxRunPtr = std::shared_ptr<FxRun>;

/// How one effect script is to be played on a character.
struct FxPlay {
    std::string Script;
    /// Where it plays: a character's anchor, or else a transform such as a fire point, or else a point under the
    /// world root (server units) turned by `Yaw` degrees.
    Handle<CharacterView> At;
    NodeHandle AtNode;
    std::optional<Vec3> AtPoint;
    float Yaw = 0;
    /// The character it aims at.
    Handle<CharacterView> Target;
    /// Essential effects play at every effect quality, the others not at the lowest.
    bool Essential = false;
    /// Set: the script loops or not whatever it says itself.
    std::optional<bool> Loop;
    /// The effect moves with its anchor.
    bool Follow = false;
    /// Size factor of the script's tracks.
    float Scale = 1;
};

/// The world view's way into the effects runtime, which binds the hooks as a playing world starts it and unbinds
/// them as that world goes. An unbound hook plays nothing and knows nothing, so the world view works before and
/// without the runtime (the map editor starts none), and a world that plays without it is named by the wiring check.
struct FxPort {
    /// The script of a magic-list id: none for an unknown id, an empty text for one that plays nothing.
    static inline Hook<std::optional<std::string>(uint32_t id)> ListScript{"FxPort.ListScript"};
    /// Starts a script; none when it could not start.
    static inline Hook<FxRunPtr(const FxPlay& play)> Play{"FxPort.Play"};
    /// Sends a projectile carrying a script (none for a bare one) from one character to another at a speed in
    /// server units a second, and runs `arrived` once when it gets there; false when it could not be sent.
    static inline Hook<bool(const Handle<CharacterView>& from, const Handle<CharacterView>& to,
                            const std::optional<std::string>& script, std::function<void()> arrived, float speed)>
        Fly{"FxPort.Fly"};
    /// The flight speed of a magic script, when it names one.
    static inline Hook<std::optional<float>(const std::string& script)> ScriptSpeed{"FxPort.ScriptSpeed"};
    /// The mesh reference and scale of an arrow's bullet script, when it spawns a mesh.
    static inline Hook<std::optional<std::pair<std::string, float>>(const std::string& script)> ArrowMesh{
        "FxPort.ArrowMesh"};
    /// Replaces a model's item glow by the effect file; false when it could not be applied.
    static inline Hook<bool(NodeHandle model, const std::string& effectFile)> ApplyEff{"FxPort.ApplyEff"};

    /// Adds the effect-quality values to the property block of an effect renderer.
    static inline Hook<void(PropertyBlock&)> QualityProps{"FxPort.QualityProps"};

    /// Loads a script ahead of its first use.
    static inline Hook<void(const std::string& script)> Prewarm{"FxPort.Prewarm"};
    /// Keeps a line in the effects' own log.
    static inline Hook<void(const std::string& line)> Note{"FxPort.Note"};
    /// Plays a sound id at a world position.
    static inline Hook<void(uint32_t id, Vec3 world)> Sound{"FxPort.Sound"};
    /// Whether a sound id is known; every id counts as known when unset.
    static inline Hook<bool(uint32_t id)> SoundExists{"FxPort.SoundExists"};
    /// Whether effects run at the lowest quality, where non-essential ones do not play.
    static inline Hook<bool()> QualityLow{"FxPort.QualityLow"};
    /// The material of an effect template's first part; none while it loads or when it failed.
    static inline Hook<MaterialPtr(const std::string& glb)> TemplateMaterial{"FxPort.TemplateMaterial"};

    static bool Low() { return QualityLow && QualityLow(); }
    static std::optional<std::string> ScriptOf(uint32_t id) { return ListScript ? ListScript(id) : std::nullopt; }
    static FxRunPtr Start(const FxPlay& play) { return Play ? Play(play) : nullptr; }
    static bool Alive(const FxRunPtr& run) { return run && run->Running(); }
};

}  // namespace zq
