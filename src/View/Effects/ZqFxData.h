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
#include "View/Effects/ZqFxRecords.h"

namespace zq {
class Json;
}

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
    /// The record whose effects it borrowed, as (table, index).
    std::optional<std::pair<int, int>> LentFrom;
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
    /// The magic list: effect id to script, the first entry of an id winning.
    std::map<uint32_t, FxRef> List;
    std::optional<std::string> ListError;
    /// Records that borrowed the effects of another.
    int Lent = 0;
};

/// Records without a visible effect of their own that borrow a donor's: (table, index) to (table, index, level).
struct LendRule {
    std::pair<int, int> Borrower;
    std::pair<int, int> Donor;
    int Level = 0;
};
extern const std::vector<LendRule> Lent;
/// Whether loading lends effects; on by default.
extern bool LendEffects;

/// Starts the load from the effect folder of the content. Later calls change nothing while the folder stays the same;
/// one for another folder starts over, and the data read before stays valid for those who hold pointers into it.
void Preload();
/// Waits for the load when it has not finished yet; for tools and tests, never for the frame loop.
void LoadNow();
/// Reads a file's text into a store, with lending; throws what the JSON reader throws. Used by the load.
std::shared_ptr<Store> Parse(std::string_view text);
/// Fills the magic list from the folder's "magic_list.json"; a missing file leaves it empty. Throws for a broken one,
/// keeping the entries read before the fault.
void LoadList(const Path& root, Store& store);
/// Gives records with a motion and no visible effect the effects of a similar record.
void Lend(Store& store);
/// Replaces the published data, also over a load under way; for tests.
void Publish(std::shared_ptr<const Store> store);
/// Forgets the data, its failure and the load, also one still at work, whose result is then dropped; for tests.
void ResetForTests();

bool Ready();
std::optional<std::string> Error();
/// The finished data, or none while it loads.
std::shared_ptr<const Store> Data();

const SfFx* Sf(int table, int index);
const SfFx* Monster(int recIndex);
const FxRef* GeneralHit(std::string_view weapon);
const FxRef* ById(uint32_t id);
/// The magic list's entry for an effect id; none while loading.
const FxRef* ListMagic(uint32_t id);
std::optional<std::string> ListError();
/// The slot code of a weapon name; 0 for none, unknown or while loading.
int WeaponCode(std::string_view weapon);
int Records();
int LentCount();
std::shared_ptr<const std::vector<int>> EventFrames(std::string_view clip);
uint32_t ParseId(std::string_view text);
/// Some reference of the record names a script and is not a "no effect".
bool Drawn(const SfFx& record);

/// The folder of "Effect/skill_effects.json", or empty when the content has none. Looked up anew on each call.
Path Root();
/// A path below the effect folder; empty without a folder or a path. Paths that climb out of it are refused.
Path Full(std::string_view rel);
/// The relative path made plain, or none when it is rooted or climbs out of its folder.
std::optional<Path> Inside(std::string_view rel);
/// The key under which the model cache holds an effect mesh.
std::string CachePath(std::string_view effectRel);

/// Read on first request on the calling thread and kept for the process, failures included.
std::shared_ptr<const MagicScript> Magic(std::string_view rel);
std::shared_ptr<const ParticleDef> Particle(std::string_view rel);
/// `rel` may name the mesh (".glb") or its description (".json"); both share one entry.
std::shared_ptr<const FxMeshInfo> MeshInfo(std::string_view rel);
/// Forgets the cached files; for tests.
void ForgetFiles();

// The member rules of the effect files: a flag counts only as the literal true; a text may be written as a number or
// a boolean; a number or whole number of the wrong kind is absent. They never throw.
bool IsTrue(const Json& object, std::string_view key);
std::optional<std::string> Text(const Json& object, std::string_view key);
std::string Text(const Json& object, std::string_view key, std::string_view fallback);
float Number(const Json& object, std::string_view key, float fallback);
/// Cut toward zero and held to the range of an int, so that a wild value cannot wrap.
int Int(const Json& object, std::string_view key, int fallback);

// The value rules of the effect files; they never throw.
Vec3 V3(const Json& value, Vec3 fallback);
Vec2 V2(const Json& value, Vec2 fallback);
float Scalar(const Json& value);
Color Argb(std::string_view text);

}  // namespace ZqFxData
}  // namespace zq
