#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Base/Text.h"
#include "Platform/Files.h"

namespace zq {

/// A reference from an effect record to one magic script.
struct FxRef {
    uint32_t Id = 0;
    std::optional<std::string> Script;
    std::optional<std::string> Phase;
    int Tier = -1;
    int Level = -1;
    int Slot = 255;
    std::optional<std::string> Sub;
    bool Attach = false;
    bool None = false;
    float Duration = 0;
    std::optional<std::string> Weapon;
};

/// One animation clip of a record, with its hit events.
struct FxClip {
    std::optional<std::string> Clip, File, Weapon;
    int Tier = -1;
    int Kind = -1;
    bool Combat = false;
    bool Fallback = false;
    float Length = 0;
    /// Seconds from the clip's start.
    std::vector<float> Events;
    std::vector<int> Frames;
};

struct FxSound {
    uint32_t Id = 0;
    std::optional<std::string> Phase;
    int Tier = -1;
    int Level = -1;
    bool Silent = false;
};

/// The effect record of one skill, force, class skill or monster.
struct SfFx {
    int Table = 0;
    int Index = 0;
    int Class = 0;
    std::optional<std::string> Name;
    std::vector<FxRef> Effects;
    std::map<std::string, std::vector<FxClip>, LessIgnoreCase> Clips;
    std::vector<FxSound> Sounds;
    std::optional<std::vector<int>> MotionKinds;
    std::optional<std::string> Group;
    int Motion = 255;
    std::vector<FxClip> AttackClips;
};

/// The effect data that the presentation plays, read once from "Effect/skill_effects.json" on a background task.
/// Readers see it only once it is complete: the loader builds it apart and publishes it whole, so nothing is read
/// while it is still being appended to. Until then `Ready` is false and consumers fall back on plain behaviour.
namespace ZqFxData {

struct Store {
    std::map<std::pair<int, int>, SfFx> Sf;
    std::map<std::string, FxRef, LessIgnoreCase> GeneralHits;
    std::map<uint32_t, FxRef> ById;
    std::map<std::string, int, LessIgnoreCase> WeaponCodes;
    std::map<std::string, std::vector<FxClip>, LessIgnoreCase> AttackClips;
    std::map<std::string, std::shared_ptr<const std::vector<int>>, LessIgnoreCase> EventFrames;
};

/// Starts the one load, from the effect folder of the content; later calls change nothing.
void Preload();
/// Reads a file's text into a store; throws what the JSON reader throws. Used by the load.
std::shared_ptr<const Store> Parse(std::string_view text);
/// Replaces the published data; for tests and the load.
void Publish(std::shared_ptr<const Store> store);
void ResetForTests();

bool Ready();
std::optional<std::string> Error();
/// The finished data, or none while it loads.
std::shared_ptr<const Store> Data();

const SfFx* Sf(int table, int index);
const SfFx* Monster(int recIndex);
const FxRef* GeneralHit(std::string_view weapon);
std::shared_ptr<const std::vector<int>> EventFrames(std::string_view clip);
uint32_t ParseId(std::string_view text);

}  // namespace ZqFxData
}  // namespace zq
