// Applying one item effect file: glow layers on the named renderers, particle and mesh attachments at their hosts,
// and the substitute hosts through which a file written for other node names still finds places on a held item.
#include <algorithm>

#include "Base/Json.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/Modern/ZqCharacterPbr.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Characters/ItemLinks.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqGlowMarks.h"
#include "View/Effects/ZqItemGlow.h"

namespace zq::ZqItemGlow {

namespace {

// The tag records the equipment slot. MainTargets skips renderers at or below a tagged node, so
// glow meshes hung here are not later measured as part of the item.
NodeHandle TaggedChild(NodeHandle parent, std::string name, int part) {
    const NodeHandle node = parent->CreateChild(std::move(name));
    node->Add<ZqGlowTag>()->Part = part;
    return node;
}

// Lists the node itself before its children, depth first. SubstituteHost takes the first exact
// number match in this order.
void Collect(NodeHandle node, std::vector<NodeHandle>& into) {
    into.push_back(node);
    for (size_t i = 0; i < node->ChildCount(); ++i)
        Collect(node->Child(i), into);
}

}  // namespace

// A tier outside the table means no boost, and a table entry is held to 0..4. With LayerBoost,
// tier 2 gives 2.3, while tiers -1 and 3 both give 1.
float Boost(std::span<const float> table, int tier) {
    if (tier < 0 || size_t(tier) >= table.size()) return 1;
    return std::clamp(table[size_t(tier)], 0.0f, 4.0f);
}

bool SameObject(std::string_view a, std::string_view b) {
    return EqualsIgnoreCase(a, b);
}

// Returns true only when the record yielded a layer spec. `colour` gathers over calls, so a caller
// passes the same variable for the whole file and starts it at black. `extra` multiplies after the
// clamp in Boost: tier 1 with an extra of 1.3 gives 1.8 * 1.3 = 2.34.
bool ApplyLayer(const Json& record, Renderer& renderer, int tier, Color& colour, float extra) {
    const Handle<ZqMatLayer> layer = ZqMaterialLayers::LayerOf(Handle<Renderer>(&renderer));
    if (!layer) return false;
    const LayerSpecPtr spec = ZqMaterialLayers::FromEffRecord(&record, layer->Msh);
    if (!spec) return false;
    // The strength is part of the layer material's key, so it is set before the layer is synced.
    spec->Strength = Boost(LayerBoost, tier) * extra;
    layer->Glow = spec;
    layer->Sync(false);
    if (const TexturePtr texture = ZqMaterialLayers::Tex(spec->Tex1)) {
        const Color mean = Mean(texture);
        // Each channel keeps its own maximum: (0.8, 0.1, 0) followed by (0.2, 0.5, 0) leaves (0.8,
        // 0.5, 0), whatever the order of the records.
        colour.R = std::max(colour.R, mean.R);
        colour.G = std::max(colour.G, mean.G);
        colour.B = std::max(colour.B, mean.B);
        colour.A = 1;
    }
    return true;
}

// The spec is dropped before Sync so that the layer is synced without it. A renderer with no glow
// is left alone and costs no sync.
void ClearLayer(Renderer& renderer) {
    const Handle<ZqMatLayer> layer = renderer.GetNode().Get<ZqMatLayer>();
    if (!layer || !layer->Glow) return;
    layer->Glow = nullptr;
    layer->Sync(false);
}

// Looks first for a node of the same numbered family as `name`, then falls back to a "glow tip"
// node near the far end of the blade. `tip` tells the caller which of the two it got. The result
// is null when the item has neither a family node nor a measurable blade.
NodeHandle SubstituteHost(NodeHandle held, std::string_view name, int part, bool& tip) {
    tip = false;
    if (!held) return {};
    const auto roots = ZqItemNodes::Roots(held);
    if (const auto [family, number] = Family(name); !name.empty() && family) {
        std::vector<std::pair<int, NodeHandle>> candidates;
        for (const NodeHandle& root : roots) {
            std::vector<NodeHandle> nodes;
            Collect(root, nodes);
            for (const NodeHandle& node : nodes) {
                if (EndsWithIgnoreCase(node->Name, "_MESH")) continue;
                const auto [own, ownNumber] = Family(node->Name);
                if (own != family) continue;
                // If one root lies inside another, a node is reached twice, and a second entry
                // would shift the modulo pick below.
                if (std::ranges::any_of(candidates, [&](const auto& c) { return c.second == node; })) continue;
                candidates.emplace_back(ownNumber, node);
            }
        }
        if (!candidates.empty()) {
            for (const auto& [candidateNumber, node] : candidates)
                if (candidateNumber == number) return node;
            // Without an exact number the wanted one wraps around the sorted candidates: for nodes
            // 1, 2 and 3, number 5 gives (5 - 1) % 3 = 1, the node numbered 2. Number 0 takes the
            // first.
            std::ranges::sort(candidates, [](const auto& a, const auto& b) { return a.first < b.first; });
            return candidates[size_t(std::max(0, number - 1)) % candidates.size()].second;
        }
    }
    const auto main = MainTargets(held);
    if (main.empty()) return {};
    const NodeHandle p = &main.front()->GetNode();
    // An existing tip is reused, so several attachments share one node.
    for (size_t i = 0; i < p->ChildCount(); ++i) {
        if (p->Child(i)->Name != "glow tip") continue;
        tip = true;
        return p->Child(i);
    }
    Blade blade;
    if (!BladeFor(held, blade)) return {};
    const NodeHandle made = TaggedChild(p, "glow tip", part);
    // Nine tenths of the way from grip to far end. Blade points are in world space, so the point
    // is converted for the parent.
    made->SetLocalPosition(p->InverseTransformPoint(blade.Grip + (blade.Far - blade.Grip) * 0.9f));
    tip = true;
    return made;
}

// Returns false only when the file cannot be found; true does not mean that something matched.
// Without `held` there are no substitute hosts and no turning or moving of particles.
bool ApplyEffFile(const TargetsOf& targetsOf, const HostOf& hostOf, int part, const std::string& eff,
                  NodeHandle characterRoot, const std::function<void(Color)>& tint, int tier, NodeHandle held,
                  float extra, bool borrowed) {
    const bool substituting = Substitute && bool(held);
    const Path path = ZqFxData::Full(eff);
    if (path.empty() || !ZqFs::Exists(path)) return false;
    const Json file = MiniJson::Parse(ZqFs::ReadAllText(path));
    Color colour = Color::Black;
    bool layered = false;
    const Json* fallback = nullptr;
    static const Json nothing;
    const Json* records = file.Arr("records");
    for (const Json& record : records ? records->Items() : nothing.Items()) {
        const std::string name = TextOf(record, "object");
        const auto list = targetsOf(name);
        // Keeps the first named layer record that found no renderer. It is used after the loop,
        // and only if no other layer was applied.
        if (substituting && list.empty() && !name.empty() && !fallback && HasLayer(record)) fallback = &record;
        // ApplyLayer stands left of the `||` so that it still runs for later renderers once
        // `layered` is true.
        for (const Handle<Renderer>& renderer : list)
            if (renderer) layered = ApplyLayer(record, *renderer, tier, colour, extra) || layered;
        const Json* attachments = record.Arr("attachments");
        for (const Json& a : attachments ? attachments->Items() : nothing.Items()) {
            const auto attached = RefOf(a);
            if (!attached) continue;
            const std::string& ref = *attached;
            NodeHandle host = hostOf(name);
            bool tip = false, substituted = false;
            if (!host && substituting) {
                host = SubstituteHost(held, name, part, tip);
                substituted = bool(host);
            }
            if (!host) continue;
            // An offset is measured from the node the file names, so it is dropped on a tip or on
            // a host with another name.
            const Json* offset =
                tip || !(EqualsIgnoreCase(host->Name, name) || name.empty()) ? nullptr : a.Arr("offset");
            const NodeHandle object = TaggedChild(host, "glow " + TextOf(a, "slot"), part);
            // x and z change sign, as in Flow: an offset of (1, 2, 3) becomes (-1, 2, -3).
            if (offset && offset->Size() >= 3)
                object->SetLocalPosition({-(*offset)[0].ToFloat(0), (*offset)[1].ToFloat(0), -(*offset)[2].ToFloat(0)});
            if (IsParticle(a, ref)) {
                const auto def = ZqFxData::Particle(ref);
                if (!def) continue;
                // AlongItem must come before ToWorkEnd, which measures the flow through the node's
                // rotation.
                if (held && (borrowed || substituted) && !StartsWithIgnoreCase(host->Name, "fire")) {
                    const Vec3 flow = Flow(def.get());
                    AlongItem(object, held, flow);
                    ToWorkEnd(object, held, flow);
                }
                const Handle<ZqGlowParticles> emitter = object->Add<ZqGlowParticles>();
                emitter->Def = def;
                emitter->Bright = Boost(ParticleBoost, tier) * extra;
                emitter->Size = Boost(ParticleSize, tier);
            } else {
                // The mesh comes when its template has loaded; a host that goes first cancels it with itself.
                object->Get<ZqGlowTag>()->Spawn(AttachMesh(object, ref));
            }
        }
    }
    // No record's layer found a place, so the remembered one goes on the item's own geometry and
    // its colour still reaches the tint below.
    if (fallback && !layered) {
        for (const Handle<Renderer>& renderer : MainTargets(held))
            ApplyLayer(*fallback, *renderer, tier, colour, extra);
    }
    // Black means that no layer gave a colour, and the character's glow is then left as it was.
    // `tint` is called even with black.
    if (characterRoot && std::max({colour.R, colour.G, colour.B}) > 0) ZqCharacterPbr::SetGlow(characterRoot, colour);
    if (tint) tint(colour);
    ++Applied;
    return true;
}

}  // namespace zq::ZqItemGlow
