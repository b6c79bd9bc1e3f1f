// The glow tables, the choice of an item's effect file with its donors, and the glow of a model's equipment.
#include "View/Effects/ZqItemGlow.h"

#include <algorithm>
#include <limits>
#include <map>

#include "Base/Console.h"
#include "Base/Json.h"
#include "Engine/Scene/Scene.h"
#include "Game/Services/ZqFs.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/ZqObj.h"
#include "View/Characters/ItemLinks.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqFxParticles.h"
#include "View/Effects/ZqGlowMarks.h"
#include "View/Effects/ZqGlowRays.h"

namespace zq::ZqItemGlow {

namespace detail {
void ForgetShapes();
}

namespace {

constexpr uint16_t EmptySlot = 0xFFFF;

// ByItem without a value means not loaded yet, while an empty map means loaded with nothing found.
// Overlay maps an effect file to its replacement, and Donors caches the answers of DonorsOf.
struct Tables {
    std::optional<std::map<uint32_t, std::array<std::string, 9>>> ByItem;
    CaseBlindMap<std::string> Overlay;
    std::map<int64_t, std::vector<Donor>> Donors;
};

Tables& State() {
    static Tables tables;
    return tables;
}

void EnsureLoaded() {
    if (!State().ByItem) Load();
}

/// Item codes are written in hexadecimal, without a prefix; a number is read by its decimal digits.
std::optional<uint32_t> ParseCode(const Json& value) {
    const std::string text(Trim(value.IsNumber() ? value.ToStr() : value.IsString() ? value.ToStr() : std::string()));
    if (text.empty()) return std::nullopt;
    uint32_t code = 0;
    // The whole text must be digits: "12" gives 18, while "0x12" stops at the x and is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code, 16);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return code;
}

// A relative comparison; the tiny absolute term keeps two zeros from counting as a change.
bool Changed(float before, float after) {
    const float magnitude = std::max(std::abs(before), std::abs(after));
    return std::abs(before - after) >= std::max(1e-6f * magnitude, 8 * std::numeric_limits<float>::denorm_min());
}

// A null array leaves the table as it is, and a short one replaces only the first entries. Values
// are stored even when they differ too little to be reported.
bool CopyBoost(std::array<float, 3>& table, const float* values, size_t count) {
    if (!values) return false;
    bool changed = false;
    for (size_t i = 0; i < std::min(count, table.size()); ++i) {
        changed = changed || Changed(table[i], values[i]);
        table[i] = values[i];
    }
    return changed;
}

/// An equipment state: what each slot of a model shows, so that unchanged slots are left alone.
class EquipState final : public Component {
public:
    // Real keys are never negative, so -1 marks a slot that has to be applied again.
    std::array<int64_t, 8> Key{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<Color, 8> Tint{};
    std::vector<uint16_t> Parts;
    std::optional<std::vector<uint8_t>> Levels;
    bool CharacterTint = false;
};

// Walks the donors in their order, nearest item level first. Without best, the first that passes
// the test wins. With best, the first that reaches MinPresence wins, and failing that the
// strongest; the margin of 0.01 leaves near ties with the nearer donor.
template <class Test>
std::string Pick(const std::vector<Donor>& donors, int lv, const std::string& own, Test&& test, bool best) {
    std::string chosen;
    float bestPresence = -1;
    for (const Donor& donor : donors) {
        const std::string d = EffOf(donor.Code, lv);
        if (d.empty() || d == own || Shaped(d) || !test(d)) continue;
        if (!best) return d;
        const float presence = Presence(d);
        if (presence >= MinPresence) return d;
        if (presence > bestPresence + 0.01f) {
            bestPresence = presence;
            chosen = d;
        }
    }
    return chosen;
}

/// Runs one application of an effect file; a file that cannot be read is logged and reported as false.
template <class Work>
bool Guarded(const std::string& eff, Work&& work) {
    return RunGuarded("[zq glow] " + eff, std::forward<Work>(work));
}

}  // namespace

void Load() {
    Tables& tables = State();
    // Set before anything can fail, so that a missing folder or a broken file leaves an empty
    // table and is not tried again at each lookup.
    tables.ByItem.emplace();
    tables.Overlay.clear();
    const Path root = ZqFxData::Root();
    if (root.empty()) return;
    try {
        const Json lists = MiniJson::Parse(ZqFs::ReadAllText(root / "chef_lists.json"));
        if (const Json* entries = lists.Arr("item_effect_list")) {
            for (const Json& entry : entries->Items()) {
                const Json* effects = entry.Arr("eff_by_upgrade");
                const auto code = entry.Has("item_code") ? ParseCode(entry["item_code"]) : std::nullopt;
                if (!effects || !code) continue;
                // Levels that the list lacks, or that are not strings, stay empty, which means no
                // effect at that level.
                std::array<std::string, 9> byLevel;
                for (size_t level = 0; level < byLevel.size() && level < effects->Size(); ++level)
                    if ((*effects)[level].IsString()) byLevel[level] = (*effects)[level].ToStr();
                (*tables.ByItem)[*code] = std::move(byLevel);
            }
        }
        const Path overlay = root / OverlayName / "overlay.json";
        // The overlay is optional. An error in either file ends the loading, but the entries
        // stored until then stay in use.
        if (ZqFs::Exists(overlay)) {
            const Json file = MiniJson::Parse(ZqFs::ReadAllText(overlay));
            if (const Json* eff = file.Obj("eff")) {
                for (const JsonMember& member : eff->Members())
                    if (member.Value.IsString() && !member.Value.ToStr().empty())
                        tables.Overlay[member.Key] = member.Value.ToStr();
            }
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq glow] chef_lists.json / overlay: {0}", error.what());
    }
}

void ResetForTests() {
    // Also clears the loaded state, so the next lookup reads the files again.
    State() = {};
    detail::ForgetShapes();
    Overlay = false;
    Applied = Borrowed = 0;
}

// An empty result means no effect. Upgrades are clamped to the nine levels of the table, and the
// overlay can replace a file but not add one where the item has none.
std::string EffOf(uint32_t itemCode, int upgrades) {
    EnsureLoaded();
    const auto& byItem = *State().ByItem;
    const auto found = byItem.find(itemCode);
    if (found == byItem.end()) return {};
    const std::string& eff = found->second[size_t(std::clamp(upgrades, 0, 8))];
    if (eff.empty()) return {};
    if (Overlay) {
        if (const auto replaced = State().Overlay.find(eff); replaced != State().Overlay.end()) return replaced->second;
    }
    return eff;
}

size_t OverlayCount() {
    EnsureLoaded();
    return State().Overlay.size();
}

int Tier(int upgrades) {
    if (upgrades < 1) return -1;
    if (upgrades <= 3) return 0;
    if (upgrades <= 6) return 1;
    return 2;
}

void SetOverlay(bool on) {
    if (on == Overlay) return;
    Overlay = on;
    if (ZqFx::Root) Reapply(ZqFx::Root->GetScene());
}

void SetBoost(const float* layer, size_t layerCount, const float* particle, size_t particleCount, const float* size,
              size_t sizeCount) {
    bool changed = CopyBoost(LayerBoost, layer, layerCount);
    // The copy stands left of the || so that it runs even when an earlier table has already
    // changed.
    changed = CopyBoost(ParticleBoost, particle, particleCount) || changed;
    changed = CopyBoost(ParticleSize, size, sizeCount) || changed;
    if (changed && ZqFx::Root) Reapply(ZqFx::Root->GetScene());
}

void Reapply(Scene& scene) {
    for (const Handle<EquipState>& state : scene.FindAll<EquipState>()) {
        if (!state || state->Parts.empty()) continue;
        // Makes each slot's key differ, so that ApplyEquipment does not skip it as unchanged.
        state->Key.fill(-1);
        // A copy is needed because ApplyEquipment assigns its span into this same Parts vector,
        // which must not be its own source.
        const std::vector<uint16_t> parts = state->Parts;
        const auto levels = state->Levels;
        ApplyEquipment(&state->GetNode(), parts, levels ? &*levels : nullptr, state->CharacterTint);
    }
}

// Items of one kind can lend each other effects. Outside part 6 the kind is the file name up to
// its last underscore, in capitals: "iron_helm_03.glb" gives "IRON_HELM".
std::string KindOf(int part, int idx) {
    const std::string glb(ZqTables::PartGlb(part, idx));
    if (part == 6) return ZqTables::WeaponKind(glb);
    if (glb.empty()) return {};
    std::string name = Path(glb).stem().string();
    if (const size_t cut = name.rfind('_'); cut != std::string::npos && cut > 0) name.resize(cut);
    return ToUpper(name);
}

// Lists the other items of the same part and kind that have an entry in the effect list, nearest
// in item level first. The reference points into the cache, and since map entries do not move, it
// survives later insertions; ResetForTests ends it.
const std::vector<Donor>& DonorsOf(int part, int idx) {
    Tables& tables = State();
    // The part goes above the low 32 bits, so that indexes of different parts cannot collide.
    const int64_t key = int64_t(part) * (int64_t(1) << 32) + idx;
    if (const auto found = tables.Donors.find(key); found != tables.Donors.end()) return found->second;
    EnsureLoaded();
    static const std::vector<Donor> none;
    // Item levels come from the item table; until it has loaded, nothing is decided (or cached).
    if (!ZqStep3Data::ItemsReady()) return none;
    // Equipment parts are numbered as the server numbers its item tables.
    const auto table = ServerItemTable(part);
    const std::string kind = KindOf(part, idx);
    const ItemDef* mine = ZqStep3Data::ItemOf(table, idx);
    const int my = mine ? mine->Level : 0;
    struct Candidate {
        int Distance, Level, Index;
        uint32_t Code;
    };
    std::vector<Candidate> candidates;
    for (int j = 0; j < ZqTables::PartCount(part); ++j) {
        if (j == idx) continue;
        const int32_t code = ZqTables::PartModel(part, j);
        if (code <= 0 || !tables.ByItem->contains(uint32_t(code)) || KindOf(part, j) != kind) continue;
        const ItemDef* item = ZqStep3Data::ItemOf(table, j);
        if (!item) continue;
        candidates.push_back({std::abs(item->Level - my), item->Level, j, uint32_t(code)});
    }
    std::ranges::sort(candidates, [](const Candidate& a, const Candidate& b) {
        // For an item of level 20, candidates of levels 18, 22 and 25 come out as 22, 18, 25: on
        // equal distance the higher level goes first, then the lower index.
        if (a.Distance != b.Distance) return a.Distance < b.Distance;
        return a.Level != b.Level ? a.Level > b.Level : a.Index < b.Index;
    });
    std::vector<Donor> donors;
    for (const Candidate& candidate : candidates) {
        // Items can share a code and thus an effect; the first, nearest one is kept.
        if (std::ranges::any_of(donors, [&](const Donor& d) { return d.Code == candidate.Code; })) continue;
        donors.push_back({candidate.Index, candidate.Code, candidate.Distance});
    }
    return tables.Donors[key] = std::move(donors);
}

float BorrowExtra(const std::string& eff, bool borrowed) {
    return borrowed && Presence(eff) <= 80 ? BorrowBoost : 1;
}

// The rays follow the particles' colour unless it is too dark or too grey to give a clear hue;
// then the layer's colour is used.
Color RaysSource(const std::string& eff, Color layer) {
    const Color p = ParticleColour(eff);
    const Vec3 hsv = ToHsv(p);
    return hsv.z > 0.05f && hsv.y > 0.15f ? p : layer;
}

// Keeps the item's own effect when it is visible and fits the model, and otherwise searches the
// donors in passes with looser and looser demands. Sets borrowed only when a donor's file is
// returned; if no donor will do, the own file comes back even if it shows nothing.
std::string Resolve(int part, int idx, uint32_t code, int lv, const TargetsOf& targetsOf, const HostOf& hostOf,
                    bool& borrowed, bool held) {
    borrowed = false;
    const std::string own = EffOf(code, lv);
    if (!Borrow || lv < 1 || (Visible(own) && Fits(own, targetsOf, hostOf))) return own;
    const std::vector<Donor>& donors = DonorsOf(part, idx);
    const bool sub = held && Substitute;
    // A held item with substitution on keeps its own attachments even if the file does not fit.
    if (sub && HasAttachments(own)) return own;
    const auto fits = [&](const std::string& d) { return Fits(d, targetsOf, hostOf); };
    std::string best =
        Pick(donors, lv, own, [&](const std::string& d) { return !Unique(d) && HasAttachments(d) && fits(d); }, true);
    // When no fitting donor is strong enough, donors that do not fit are considered too, but one
    // replaces the fitting choice only if its presence is greater.
    if (sub && (best.empty() || Presence(best) < MinPresence)) {
        std::string alt =
            Pick(donors, lv, own, [&](const std::string& d) { return !Unique(d) && HasAttachments(d); }, true);
        if (!alt.empty()) {
            if (!best.empty() && Presence(alt) <= Presence(best)) alt = best;
            borrowed = true;
            ++Borrowed;
            return alt;
        }
    }
    if (best.empty()) {
        best = Pick(
            donors, lv, own, [&](const std::string& d) { return !Unique(d) && HasAttachments(d) && (sub || fits(d)); },
            false);
    }
    if (best.empty())
        best = Pick(donors, lv, own, [&](const std::string& d) { return !Unique(d) && Visible(d) && fits(d); }, false);
    if (best.empty()) return own;
    borrowed = true;
    ++Borrowed;
    return best;
}

// Brings the glow of up to eight slots in line with the given parts and levels, touching only
// those whose key has changed. The result counts the slots with an effect to show, unchanged ones
// included.
int ApplyEquipment(NodeHandle model, std::span<const uint16_t> parts, const std::vector<uint8_t>* levels,
                   bool characterTint) {
    if (!model || parts.empty()) return 0;
    Handle<EquipState> st = model->Get<EquipState>();
    if (!st) st = model->Add<EquipState>();
    st->Parts.assign(parts.begin(), parts.end());
    st->Levels = levels ? std::optional(*levels) : std::nullopt;
    st->CharacterTint = characterTint;
    int count = 0;
    bool changed = false;
    for (int i = 0; i < int(parts.size()) && i <= 7; ++i) {
        const int idx = parts[size_t(i)];
        const int lv = levels && size_t(i) < levels->size() ? std::min(int((*levels)[size_t(i)]), 8) : 0;
        // Index 10 at level 3 gives 2563. The empty key 65535 cannot clash with a real one: levels
        // stop at 8, so index 255 ends at 65288 and index 256 starts at 65536.
        const int64_t key = idx == EmptySlot ? EmptySlot : int64_t(idx) * 256 + lv;
        uint32_t code = 0;
        bool hasEffect = false, noCode = true;
        if (idx != EmptySlot) {
            code = uint32_t(std::max(0, ZqTables::PartModel(i, idx)));
            if (code != 0) {
                noCode = false;
                // An upgraded item with no effect of its own still counts if there are donors to
                // borrow from.
                hasEffect = !EffOf(code, lv).empty() || (lv > 0 && Borrow && !DonorsOf(i, idx).empty());
                if (hasEffect) ++count;
            }
        }
        if (key == st->Key[size_t(i)]) continue;
        // Stored before the work below, so a slot that ends early is not tried again until its key
        // changes or Reapply resets it.
        st->Key[size_t(i)] = key;
        st->Tint[size_t(i)] = Color::Black;
        RemovePart(model, i);
        // Rays belong to part 6 from level 4 on, and do not depend on the item having an effect
        // file.
        const bool noRays = lv < 4 || idx == EmptySlot || i != 6 || noCode;
        if (!hasEffect && noRays) {
            changed = true;
            continue;
        }
        NodeHandle held;
        TargetsOf targetsOf;
        HostOf hostOf;
        // Parts from 5 up hang on child nodes of their own, which must exist before this call;
        // lower parts are looked up on the model by part number.
        if (i >= 5) {
            held = model->FindChild("part" + std::to_string(i));
            if (!held) {
                changed = true;
                continue;
            }
            targetsOf = [held](std::string_view name) { return Targets(held, name); };
            hostOf = [held](std::string_view name) { return Host(held, name); };
        } else {
            targetsOf = [model, i](std::string_view name) { return PartTargets(model, i, name); };
            hostOf = [model, i](std::string_view name) { return PartHost(model, i, name); };
        }
        Color own = Color::Black;
        std::string eff;
        bool borrowed = false;
        if (hasEffect) eff = Resolve(i, idx, code, lv, targetsOf, hostOf, borrowed, bool(held));
        changed = true;
        if (!hasEffect || eff.empty()) {
            // The colour is still black here, so the rays take their hue from the weapon's kind.
            if (!noRays) ZqGlowRays::Attach(held, lv, own, KindOf(i, idx));
            continue;
        }
        const Handle<EquipState> state = st;
        // The slot's tint adds up over several calls, while own keeps the last colour. Because own
        // is captured by reference, the callback must not be used after this pass of the loop.
        const auto tint = [state, i, &own](Color c) {
            if (state) state->Tint[size_t(i)] = state->Tint[size_t(i)] + Color{c.R, c.G, c.B, 0};
            own = c;
        };
        // A broken file costs its own slot only: what it made so far goes, and the other slots still glow.
        if (!Guarded(eff, [&] {
                ApplyEffFile(targetsOf, hostOf, i, eff, {}, tint, Tier(lv), held, BorrowExtra(eff, borrowed), borrowed);
            })) {
            RemovePart(model, i);
            st->Tint[size_t(i)] = Color::Black;
            own = Color::Black;
        }
        if (!noRays) ZqGlowRays::Attach(held, lv, RaysSource(eff, own), KindOf(i, idx));
    }
    // The glow is summed over every slot, including those skipped as unchanged, which is why their
    // tints are kept in the state.
    if (changed && characterTint && st) {
        Color glow = Color::Black;
        for (const Color& tint : st->Tint)
            glow = glow + Color{tint.R, tint.G, tint.B, 0};
        ZqCharacterPbr::SetGlow(model, glow);
    }
    return count;
}

// The old glow goes first, so an item without an effect ends up bare. No donors are asked here,
// unlike in ApplyHeld.
bool Apply(NodeHandle item, uint32_t itemCode, int upgrades, NodeHandle characterRoot) {
    if (!item) return false;
    Remove(item);
    const std::string eff = EffOf(itemCode, upgrades);
    if (eff.empty()) return false;
    bool applied = false;
    if (!Guarded(eff, [&] {
            applied = ApplyEffFile([item](std::string_view name) { return Targets(item, name); },
                                   [item](std::string_view name) { return Host(item, name); }, -1, eff, characterRoot,
                                   {}, Tier(upgrades), item, 1, false);
        }))
        Remove(item);
    return applied;
}

// Glow for a single held item, with donors and rays as in ApplyEquipment but without a stored
// state, so each call removes the old glow and builds it anew. Returns the name of the chosen
// file, even if applying it failed.
std::string ApplyHeld(NodeHandle item, int part, int idx, int upgrades, bool& borrowed, NodeHandle characterRoot) {
    borrowed = false;
    if (!item) return {};
    Remove(item);
    const uint32_t code = uint32_t(std::max(0, ZqTables::PartModel(part, idx)));
    const TargetsOf targetsOf = [item](std::string_view name) { return Targets(item, name); };
    const HostOf hostOf = [item](std::string_view name) { return Host(item, name); };
    const std::string eff = Resolve(part, idx, code, upgrades, targetsOf, hostOf, borrowed, true);
    Color own = Color::Black;
    if (!eff.empty()) {
        if (Guarded(eff, [&] {
                ApplyEffFile(
                    targetsOf, hostOf, part, eff, characterRoot, [&own](Color c) { own = c; }, Tier(upgrades), item,
                    BorrowExtra(eff, borrowed), borrowed);
            })) {
            own = RaysSource(eff, own);
        } else {
            Remove(item);
        }
    }
    // Comes after the removal above, which would otherwise take the rays with it; Attach itself
    // turns down levels below 4.
    if (part == 6 && code != 0) ZqGlowRays::Attach(item, upgrades, own, KindOf(6, idx));
    return eff;
}

bool ApplyEff(NodeHandle model, const std::string& eff) {
    if (!model || eff.empty()) return false;
    Remove(model);
    bool applied = false;
    if (!Guarded(eff, [&] {
            applied = ApplyEffFile([model](std::string_view name) { return Targets(model, name); },
                                   [model](std::string_view name) { return Host(model, name); }, -1, eff, {}, {}, -1,
                                   {}, 1, false);
        }))
        Remove(model);
    return applied;
}

// Clears both halves of a glow: the tagged nodes that were added, rays among them, and the layers
// put on the item's own renderers.
void Remove(NodeHandle item) {
    if (!item) return;
    for (const NodeHandle& root : ZqItemNodes::Roots(item)) {
        // A tag below another goes with it, so each is asked whether it is still there.
        for (const Handle<ZqGlowTag>& tag : root->GetAllInChildren<ZqGlowTag>(Search::All))
            if (tag) ZqObj::Kill(&tag->GetNode());
        for (const Handle<Renderer>& renderer : root->GetAllInChildren<Renderer>(Search::All))
            if (renderer) ClearLayer(*renderer);
    }
}

// Parts 5 to 7 have their own child node, which is cleared as a whole. The others share the model,
// so only tags with this part number are removed.
void RemovePart(NodeHandle model, int part) {
    if (!model) return;
    if (part >= 5 && part <= 7) {
        Remove(model->FindChild("part" + std::to_string(part)));
        return;
    }
    for (const Handle<ZqGlowTag>& tag : model->GetAllInChildren<ZqGlowTag>(Search::All))
        if (tag && tag->Part == part) ZqObj::Kill(&tag->GetNode());
    for (const Handle<Renderer>& renderer : PartTargets(model, part, ""))
        ClearLayer(*renderer);
}

// Advances everything under a root by hand and returns the number of live particles. Emitters go
// first, so that the search for systems below also finds those they have just created. Emitters
// and rays take the absolute time, particle systems the step.
int Step(NodeHandle root, double now, float dt) {
    if (!root) return 0;
    for (const Handle<ZqGlowParticles>& emitter : root->GetAllInChildren<ZqGlowParticles>(Search::All))
        if (emitter) emitter->Emit(now);
    for (const Handle<ZqGlowRays>& rays : root->GetAllInChildren<ZqGlowRays>(Search::All))
        if (rays) rays->Tick(now);
    int live = 0;
    for (const Handle<ZqFxParticles>& system : root->GetAllInChildren<ZqFxParticles>(Search::All)) {
        if (!system) continue;
        system->Tick(dt);
        // Asked again because a system may be gone after its own step.
        if (system) live += system->Live;
    }
    return live;
}

}  // namespace zq::ZqItemGlow
