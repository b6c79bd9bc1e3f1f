// What an item effect file shows, where on an item or body part a glow goes, and the blade of a held item.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "Base/Console.h"
#include "Base/Json.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Image.h"
#include "Game/Services/ZqFs.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Characters/ItemLinks.h"
#include "View/Effects/FxAnchor.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqGlowMarks.h"
#include "View/Effects/ZqItemGlow.h"

namespace zq::ZqItemGlow {

namespace {

// Results per effect file, with names compared without regard to case. Presence, Shaped and Colour
// also remember the answer for a missing file; Info does not.
struct Caches {
    CaseBlindMap<std::shared_ptr<const EffInfo>> Info;
    CaseBlindMap<float> Presence;
    CaseBlindMap<bool> Shaped;
    CaseBlindMap<Color> Colour;
};

Caches& Cached() {
    static Caches caches;
    return caches;
}

/// The parsed file, or none when the effect folder or the file is missing.
std::optional<Json> ReadFile(const std::string& eff) {
    const Path path = ZqFxData::Full(eff);
    if (path.empty() || !ZqFs::Exists(path)) return std::nullopt;
    return MiniJson::Parse(ZqFs::ReadAllText(path));
}

// Lets path tests such as "/up/" be written with one kind of slash.
std::string Slashed(std::string text) {
    std::ranges::replace(text, '\\', '/');
    return text;
}

/// Calls `visit(attachment, ref)` for every attachment with a "ref" of every record.
template <class Visit>
void ForAttachments(const Json& file, Visit&& visit) {
    if (const Json* records = file.Arr("records")) {
        for (const Json& record : records->Items()) {
            const Json* attachments = record.Arr("attachments");
            if (!attachments) continue;
            for (const Json& attachment : attachments->Items()) {
                if (const auto ref = RefOf(attachment)) visit(attachment, *ref);
            }
        }
    }
}

Color MidStart(const ParticleDef& def) {
    return (def.StartColorMin + def.StartColorMax) * 0.5f;
}

}  // namespace

namespace detail {
// Empties all four maps at once. The colours that Mean reads back from the device are kept
// elsewhere and stay.
void ForgetShapes() {
    Cached() = {};
}
}  // namespace detail

// Hue runs from 0 to 1, not in degrees: pure blue gives (0 + 4) / 6 = 0.667. Greys have hue 0 and
// saturation 0, and black avoids the division by `high`.
Vec3 ToHsv(Color c) {
    const float high = std::max({c.R, c.G, c.B}), low = std::min({c.R, c.G, c.B}), range = high - low;
    float hue = 0;
    if (range > 0) {
        if (high == c.R)
            hue = std::fmod((c.G - c.B) / range, 6.0f);
        else if (high == c.G)
            hue = (c.B - c.R) / range + 2;
        else
            hue = (c.R - c.G) / range + 4;
        hue /= 6;
        // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps
        // to 0.917.
        if (hue < 0) hue += 1;
    }
    return {hue, high > 0 ? range / high : 0, high};
}

// Only the fraction of the hue counts, so 1.25 equals 0.25 and -0.25 equals 0.75. Hue 0.5 at full
// saturation and value gives h = 3, c = 1, x = 1 and m = 0, hence cyan (0, 1, 1). Alpha is 1.
Color FromHsv(Vec3 hsv) {
    const float h = (hsv.x - std::floor(hsv.x)) * 6, s = hsv.y, v = hsv.z;
    const float c = v * s, x = c * (1 - std::abs(std::fmod(h, 2.0f) - 1)), m = v - c;
    Vec3 rgb;
    if (h < 1)
        rgb = {c, x, 0};
    else if (h < 2)
        rgb = {x, c, 0};
    else if (h < 3)
        rgb = {0, c, x};
    else if (h < 4)
        rgb = {0, x, c};
    else if (h < 5)
        rgb = {x, 0, c};
    else
        rgb = {c, 0, x};
    return {rgb.x + m, rgb.y + m, rgb.z + m, 1};
}

std::string TextOf(const Json& object, std::string_view key) {
    return ZqFxData::Text(object, key, "");
}

std::optional<std::string> RefOf(const Json& attachment) {
    return ZqFxData::Text(attachment, "ref");
}

bool IsParticle(const Json& attachment, std::string_view ref) {
    // A slot decides alone when there is one: slot "entity" with a ref under "particle/" is
    // treated as a mesh. The comparison is case-sensitive.
    return attachment.Has("slot") ? TextOf(attachment, "slot").starts_with("particle") : ref.starts_with("particle/");
}

// Either texture is enough to count as a layer.
bool HasLayer(const Json& record) {
    return !TextOf(record, "texture1").empty() || !TextOf(record, "texture2").empty();
}

// Null means an empty name or a missing file. A missing file is not remembered, so one that turns
// up later is found.
std::shared_ptr<const EffInfo> Info(const std::string& eff) {
    if (eff.empty()) return nullptr;
    Caches& caches = Cached();
    if (const auto found = caches.Info.find(eff); found != caches.Info.end()) return found->second;
    if (ZqFxData::Full(eff).empty() || !ZqFs::Exists(ZqFxData::Full(eff))) return nullptr;
    auto info = std::make_shared<EffInfo>();
    try {
        // Dereferencing is sound because ReadFile returns none only in the two cases ruled out
        // just above.
        const Json file = *ReadFile(eff);
        if (const Json* records = file.Arr("records")) {
            for (const Json& record : records->Items()) {
                RecordInfo entry{.Name = TextOf(record, "object"), .HasLayer = HasLayer(record)};
                if (const Json* attachments = record.Arr("attachments")) {
                    entry.HasAttachments =
                        std::ranges::any_of(attachments->Items(), [](const Json& a) { return RefOf(a).has_value(); });
                }
                info->Recs.push_back(std::move(entry));
            }
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq glow] {0}: {1}", eff, error.what());
    }
    // Stored even after an error, with the records read so far, so a broken file is neither parsed
    // nor warned about again until the caches are emptied.
    caches.Info[eff] = info;
    return info;
}

bool Visible(const std::string& eff) {
    const auto info = Info(eff);
    return info && std::ranges::any_of(info->Recs, [](const RecordInfo& r) { return r.HasLayer || r.HasAttachments; });
}

bool HasAttachments(const std::string& eff) {
    const auto info = Info(eff);
    return info && std::ranges::any_of(info->Recs, &RecordInfo::HasAttachments);
}

// All or nothing: each named record needs a renderer for its layer and a host for its attachments.
// Nameless records are passed over, since an empty name stands for the whole item, so a file
// without named records fits.
bool Fits(const std::string& eff, const TargetsOf& targetsOf, const HostOf& hostOf) {
    const auto info = Info(eff);
    if (!info) return false;
    for (const RecordInfo& record : info->Recs) {
        if (record.Name.empty()) continue;
        if (record.HasLayer && targetsOf(record.Name).empty()) return false;
        if (record.HasAttachments && !hostOf(record.Name)) return false;
    }
    return true;
}

// Judges by the path text alone; the file is not opened.
bool Unique(std::string_view eff) {
    return ContainsIgnoreCase(eff, "unick") || ContainsIgnoreCase(eff, "uniq");
}

// True when the file brings a shape of its own: an "entity" attachment from outside "/up/", or a
// particle that has billboard "none" and a mesh from "/elf_weapons/". One such attachment is
// enough.
bool Shaped(const std::string& eff) {
    if (eff.empty()) return false;
    Caches& caches = Cached();
    if (const auto found = caches.Shaped.find(eff); found != caches.Shaped.end()) return found->second;
    bool shaped = false;
    try {
        if (const auto file = ReadFile(eff)) {
            ForAttachments(*file, [&](const Json& attachment, const std::string& ref) {
                if (TextOf(attachment, "slot") == "entity") {
                    shaped = shaped || !ContainsIgnoreCase(Slashed(ref), "/up/");
                } else if (const auto def = ZqFxData::Particle(ref)) {
                    shaped = shaped || (def->Billboard == "none" && !def->Mesh.empty() &&
                                        ContainsIgnoreCase(Slashed(def->Mesh), "/elf_weapons/"));
                }
            });
        }
    } catch (const std::exception&) {
        // What was found before the fault stands.
    }
    caches.Shaped[eff] = shaped;
    return shaped;
}

// Scores how much the attachments of a file show; layers do not count. A mesh adds a flat 10,
// which alone is below MinPresence. A particle adds brightness times size times count: 0.5 * 2 *
// 20 = 20.
float Presence(const std::string& eff) {
    if (eff.empty()) return 0;
    Caches& caches = Cached();
    if (const auto found = caches.Presence.find(eff); found != caches.Presence.end()) return found->second;
    float presence = 0;
    try {
        if (const auto file = ReadFile(eff)) {
            ForAttachments(*file, [&](const Json& attachment, const std::string& ref) {
                if (!IsParticle(attachment, ref)) {
                    presence += 10;
                    return;
                }
                const auto def = ZqFxData::Particle(ref);
                if (!def) return;
                const Color mid = MidStart(*def);
                const float scale = (def->StartScale.x + def->StartScale.y) / 2;
                // The floor of 0.1 on the size keeps particles that start at scale 0 from scoring
                // nothing.
                presence += std::max({mid.R, mid.G, mid.B}) * std::max(scale, 0.1f) * float(def->Num);
            });
        }
    } catch (const std::exception&) {
    }
    caches.Presence[eff] = presence;
    return presence;
}

// Mean colour of the file's particles, weighted by opacity and count, so a dense opaque emitter
// outweighs a faint one. Mesh attachments are ignored, and a file without particles gives black.
Color ParticleColour(const std::string& eff) {
    if (eff.empty()) return Color::Black;
    Caches& caches = Cached();
    if (const auto found = caches.Colour.find(eff); found != caches.Colour.end()) return found->second;
    Vec3 sum(0);
    float total = 0;
    try {
        if (const auto file = ReadFile(eff)) {
            ForAttachments(*file, [&](const Json& attachment, const std::string& ref) {
                if (!IsParticle(attachment, ref)) return;
                const auto def = ZqFxData::Particle(ref);
                if (!def) return;
                const auto add = [&](Color c, float a) {
                    // A count of 0 is taken as 1, so the emitter's colour still has a say.
                    const float weight = std::clamp(a, 0.0f, 1.0f) * float(std::max(def->Num, 1));
                    sum += Vec3(c.R, c.G, c.B) * weight;
                    total += weight;
                };
                // Start alphas run to 255, so 510 both averages the pair and scales it: 100 and
                // 155 give 0.5.
                add(MidStart(*def), (def->StartAlpha.x + def->StartAlpha.y) / 510);
                // Colour keys weigh in beside the start colour. A key without an alpha counts as
                // opaque.
                for (const ParticleKey& key : def->Keys)
                    if (key.Color) add(*key.Color, key.Alpha ? *key.Alpha / 255 : 1);
            });
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq glow] particle colour {0}: {1}", eff, error.what());
    }
    // When everything was fully transparent the total is 0, and the threshold avoids dividing by
    // it.
    const Color colour = total > 0.0001f ? Color{sum.x / total, sum.y / total, sum.z / total, 1} : Color::Black;
    caches.Colour[eff] = colour;
    return colour;
}

namespace {

// Expects four bytes per pixel and ignores the fourth. The span must hold at least one pixel, or
// the mean divides by zero; Mean checks its count first.
Color MeanOf(std::span<const uint8_t> pixels) {
    const size_t count = pixels.size() / 4;
    Vec3 sum(0);
    for (size_t i = 0; i < count; ++i)
        sum += Vec3(pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2]);
    sum /= float(count) * 255;
    return {sum.x, sum.y, sum.z, 1};
}

}  // namespace

// Averages a small mip level, from the pixels in memory if they are there and otherwise from the
// device. When neither can be read the answer is half grey, which is not remembered, so a later
// call may still find the real colour.
Color Mean(const TexturePtr& texture) {
    const Color unknown{0.5f, 0.5f, 0.5f, 0.5f};
    if (!texture) return unknown;
    const TextureData& data = texture->Data();
    // Level 3 is an eighth of the size each way, so a 256 x 256 texture needs 32 x 32 = 1024
    // pixels. Textures with fewer levels use their last.
    const int level = std::min(data.MipCount - 1, 3);
    const Vec2i size = data.LevelSize(std::max(level, 0));
    const size_t count = size_t(size.x) * size_t(size.y);
    if (count == 0) return unknown;
    if (texture->Format() == TextureFormat::Rgba8 && !data.Levels.empty()) {
        // Levels lie one after another, largest first. For 256 x 256, level 3 starts after 65536 +
        // 16384 + 4096 pixels, at byte 344064.
        size_t offset = 0;
        for (int i = 0; i < level; ++i) {
            const Vec2i below = data.LevelSize(i);
            offset += size_t(below.x) * size_t(below.y) * 4;
        }
        if (offset + count * 4 > data.Levels.size()) return unknown;
        return MeanOf(std::span(data.Levels).subspan(offset, count * 4));
    }
    // Once drawn, a texture keeps no copy of its pixels (and a compressed one never had them readable): the device's
    // copy is read back at the size of that level instead, so the colour does not depend on whether somebody drew
    // the texture first. A read-back stalls the device, so each texture is read once; a glow puts one texture on
    // many renderers.
    static std::map<const Texture*, std::pair<std::weak_ptr<Texture>, Color>> readColours;
    // A new texture can get the address of a destroyed one, so the address alone is not proof; the
    // weak pointer must still lead to this same texture.
    if (const auto found = readColours.find(texture.get());
        found != readColours.end() && found->second.first.lock() == texture)
        return found->second.second;
    if (!Engine::Exists() || !Engine::Current().GetGraphics().HasDevice()) return unknown;
    Image readBack;
    try {
        readBack = texture->ReadPixels(size.x, size.y);
    } catch (const std::exception&) {
        return unknown;
    }
    const auto raw = readBack.RawBytes();
    if (raw.size() < count * 4) return unknown;
    // Only entries of destroyed textures are dropped, so the map can exceed 256 while that many
    // textures are alive.
    if (readColours.size() > 256) std::erase_if(readColours, [](const auto& e) { return e.second.first.expired(); });
    const Color mean = MeanOf(raw.first(count * 4));
    readColours[texture.get()] = {texture, mean};
    return mean;
}

// Splits a name into a family and its trailing number, ignoring case: "Effect02" gives EFFECT and
// 2, "P3" gives EFFECT and 3. A name without digits, made only of digits, or with another prefix
// has no family.
std::pair<std::optional<std::string>, int> Family(std::string_view name) {
    if (name.empty()) return {std::nullopt, 0};
    const std::string upper = ToUpper(name);
    size_t digits = upper.size();
    while (digits > 0 && upper[digits - 1] >= '0' && upper[digits - 1] <= '9')
        --digits;
    if (digits == upper.size() || digits == 0) return {std::nullopt, 0};
    int number = 0;
    // A number too large for an int becomes 0, but the name keeps its family.
    if (std::from_chars(upper.data() + digits, upper.data() + upper.size(), number).ec != std::errc()) number = 0;
    const std::string_view prefix = std::string_view(upper).substr(0, digits);
    if (prefix == "EFFECT" || prefix == "EFFFECT" || prefix == "P") return {"EFFECT", number};
    if (prefix == "FIRE") return {"FIRE", number};
    return {std::nullopt, 0};
}

// Walks up from `t` and stops after testing `root`, so names above the root do not count.
bool Contains(const Node& t, const Node& root, std::string_view name) {
    for (const Node* node = &t; node; node = node->Parent().Get()) {
        if (EqualsIgnoreCase(node->Name, name)) return true;
        if (node == &root) break;
    }
    return false;
}

// A named record reaches every renderer on or below a node of that name within a root; an empty
// name takes them all. Overlapping roots do not list a renderer twice.
std::vector<Handle<Renderer>> Targets(NodeHandle item, std::string_view name) {
    std::vector<Handle<Renderer>> found;
    if (!item) return found;
    for (const NodeHandle& root : ZqItemNodes::Roots(item)) {
        for (const Handle<Renderer>& renderer : root->GetAllInChildren<Renderer>(Search::All)) {
            if (std::ranges::find(found, renderer) != found.end()) continue;
            if (!name.empty() && !Contains(renderer->GetNode(), *root, name)) continue;
            found.push_back(renderer);
        }
    }
    return found;
}

NodeHandle Find(NodeHandle node, std::string_view name) {
    return ZqFxBones::Search(node, name);
}

// Roots are searched in order and the first hit wins. An empty name means the first root itself.
NodeHandle Host(NodeHandle item, std::string_view name) {
    if (!item) return {};
    const auto roots = ZqItemNodes::Roots(item);
    if (name.empty()) return roots.empty() ? NodeHandle() : roots.front();
    for (const NodeHandle& root : roots)
        if (const NodeHandle found = Find(root, name)) return found;
    return {};
}

std::vector<Handle<Renderer>> PartTargets(NodeHandle model, int part, std::string_view name) {
    std::vector<Handle<Renderer>> found;
    if (!model) return found;
    // Body parts were dressed onto the skeleton, so their renderers are known only by the slot their layer keeps.
    for (const Handle<ZqMatLayer>& layer : model->GetAllInChildren<ZqMatLayer>(Search::All)) {
        // The layer can outlive its renderer, so the handle is checked before use.
        if (layer->Part != part || !layer->R) continue;
        if (name.empty() || Contains(layer->R->GetNode(), *model, name)) found.push_back(layer->R);
    }
    return found;
}

// The place for attachments on a body part. A skinned mesh moves with its bones rather than with
// its own node, so its root bone is preferred.
NodeHandle PartHost(NodeHandle model, int part, std::string_view name) {
    const auto targets = PartTargets(model, part, name);
    if (targets.empty()) return {};
    if (const Handle<SkinnedMeshRenderer> skinned(dynamic_cast<SkinnedMeshRenderer*>(targets.front().Get()));
        skinned && skinned->RootBone)
        return skinned->RootBone;
    return &targets.front()->GetNode();
}

// In the mesh's own space; a renderer without a mesh has none.
std::optional<Bounds> LocalBounds(const Renderer& renderer) {
    if (!renderer.SharedMesh) return std::nullopt;
    return renderer.SharedMesh->LocalBounds();
}

// The item's own geometry, in the order of Targets. Attached glow meshes are left out; otherwise
// applying a glow again would measure them as part of the blade. SubstituteHost hangs its tip on
// the first entry, so order matters.
std::vector<Handle<Renderer>> MainTargets(NodeHandle item) {
    std::vector<Handle<Renderer>> main;
    for (const Handle<Renderer>& renderer : Targets(item, "")) {
        const Node& node = renderer->GetNode();
        if (node.GetInParents<ZqGlowTag>()) continue;
        if (EndsWithIgnoreCase(node.Name, "_MESH")) continue;
        if (node.Parent() && EndsWithIgnoreCase(node.Parent()->Name, "_MESH")) continue;
        if (!LocalBounds(*renderer)) continue;
        main.push_back(renderer);
    }
    return main;
}

// Finds the bounding-box corner farthest from the grip, which picks both the renderer and its
// working end, then puts Far on the middle of that end's face. When it returns false, Grip and Far
// may hold positions but the blade must not be used.
bool BladeOf(NodeHandle held, std::span<const Handle<Renderer>> main, Blade& blade) {
    blade = {.Grip = held ? held->Position() : Vec3(0)};
    blade.Far = blade.Grip;
    if (!held || main.empty()) return false;
    NodeHandle t = &main.front()->GetNode();
    // A renderer whose parent lies outside the held node is gripped at that parent instead of at
    // its own origin.
    if (const NodeHandle parent = t->Parent(); parent && !parent->IsWithin(*held)) t = parent;
    blade.Grip = blade.Far = t->Position();
    float best = -1;
    Vec3 corner(0);
    Bounds bounds;
    for (const Handle<Renderer>& renderer : main) {
        const auto local = LocalBounds(*renderer);
        if (!local) continue;
        const Vec3 c = local->Center, e = local->Extents;
        for (int k = 0; k < 8; ++k) {
            // The three bits of k choose low or high on x, y and z: k = 5 is high x, low y, high
            // z.
            const Vec3 p{k % 2 == 0 ? c.x - e.x : c.x + e.x, (k & 2) == 0 ? c.y - e.y : c.y + e.y,
                         k < 4 ? c.z - e.z : c.z + e.z};
            // Compared in world space, so the scale of each node counts.
            const float d = LengthSquared(renderer->GetNode().TransformPoint(p) - blade.Grip);
            if (d <= best) continue;
            best = d;
            blade.On = renderer;
            corner = p;
            bounds = *local;
        }
    }
    // The limit is on a squared distance: nothing reaches farther than 0.0001 from the grip.
    if (!blade.On || best <= 1e-8f) return false;
    const Vec3 e = bounds.Extents;
    // The longest side of the box is taken as the blade's axis; on a tie x goes before y, and y
    // before z.
    const int axis = e.x >= e.y && e.x >= e.z ? 0 : e.y >= e.z ? 1 : 2;
    // With centre y 0.8, extents (0.1, 0.9, 0.05) and the farthest corner at y 1.7, the axis is y,
    // the sign is +1 and the face centre lies at y 1.7.
    const float sign = corner[axis] < bounds.Center[axis] ? -1.0f : 1.0f;
    Vec3 face = bounds.Center;
    face[axis] += sign * e[axis];
    const Node& on = blade.On->GetNode();
    blade.Far = on.TransformPoint(face);
    Vec3 unit(0);
    unit[axis] = sign;
    blade.Dir = Normalized(on.TransformDirection(unit));
    // If the axis does not point away from the grip, the straight line from grip to far end
    // replaces it.
    if (glm::dot(blade.Dir, blade.Far - blade.Grip) <= 0) blade.Dir = Normalized(blade.Far - blade.Grip);
    return LengthSquared(blade.Dir) > 0.5f;
}

// `blade` is overwritten first, so it holds defined values even when the result is false.
bool BladeFor(NodeHandle held, Blade& blade) {
    blade = {.Grip = held ? held->Position() : Vec3(0)};
    blade.Far = blade.Grip;
    if (!held) return false;
    const auto main = MainTargets(held);
    return BladeOf(held, main, blade);
}

// One blade per separately rooted piece of the item, so a pair is not measured as one long shape.
// Groups without a measurable blade are left out.
std::vector<Blade> Blades(NodeHandle held) {
    std::vector<Blade> blades;
    if (!held) return blades;
    const auto roots = ZqItemNodes::Roots(held);
    std::vector<std::pair<NodeHandle, std::vector<Handle<Renderer>>>> groups;
    for (const Handle<Renderer>& renderer : MainTargets(held)) {
        NodeHandle key = held;
        for (const NodeHandle& root : roots) {
            // Renderers under no root other than `held` keep `held` as their key. The others are
            // grouped by the parent of their root, so roots with the same parent form one blade.
            if (root == held || !renderer->GetNode().IsWithin(*root)) continue;
            key = root->Parent() ? root->Parent() : root;
            break;
        }
        auto group = std::ranges::find(groups, key, &std::pair<NodeHandle, std::vector<Handle<Renderer>>>::first);
        if (group == groups.end()) group = groups.insert(groups.end(), {key, {}});
        group->second.push_back(renderer);
    }
    for (const auto& [key, members] : groups) {
        Blade blade;
        if (BladeOf(held, members, blade)) blades.push_back(blade);
    }
    return blades;
}

Vec3 Flow(const ParticleDef* def) {
    if (!def) return Vec3(0);
    const float t = def->LiveTime / std::max(def->TimeSpeed, 0.1f);
    const Vec3 p =
        (def->EmitMin + def->EmitMax) / 2.0f + (def->PowerMin + def->PowerMax) / 2.0f * t + def->Gravity * (t * t / 2);
    // A drift this short has no useful direction. Zero makes AlongItem leave the node alone, while
    // ToWorkEnd may still move it.
    if (glm::length(p) < 0.5f) return Vec3(0);
    return {-p.x, p.y, -p.z};
}

// Turns the node so that its particles stream along the blade. The flow is judged in the parent's
// frame, and the node's own rotation is replaced.
void AlongItem(NodeHandle t, NodeHandle held, Vec3 flow) {
    if (!t || !t->Parent() || !held || LengthSquared(flow) < 1e-6f) return;
    Blade blade;
    if (!BladeFor(held, blade)) return;
    const NodeHandle parent = t->Parent();
    const Vec3 n = Normalized(parent->TransformDirection(flow));
    // 0.5 is the cosine of 60 degrees: a flow within that angle of the blade keeps the file's
    // direction.
    if (glm::dot(n, blade.Dir) >= 0.5f) return;
    t->SetLocalRotation(FromToRotation(Normalized(flow), Normalized(parent->InverseTransformDirection(blade.Dir))));
}

// Moves an emitter from near the grip towards the far end, unless its particles travel far enough
// by themselves. On a blade of length 10, an emitter at 3 with a flow of 1.5 moves to 8; one at 4,
// or with a flow of 2, stays.
void ToWorkEnd(NodeHandle t, NodeHandle held, Vec3 flow) {
    if (!t || !t->Parent() || !held) return;
    Blade blade;
    if (!BladeFor(held, blade)) return;
    const float length = glm::dot(blade.Far - blade.Grip, blade.Dir);
    // Also keeps the division below away from zero.
    if (length <= 0.0001f) return;
    if (glm::dot(t->Position() - blade.Grip, blade.Dir) / length >= 0.35f) return;
    if (glm::length(MultiplyVector(t->LocalToWorld(), flow)) >= 0.2f * length) return;
    t->SetPosition(blade.Grip + blade.Dir * (0.8f * length));
}

// `ref` is taken by value because the coroutine outlives the caller's string.
Task<> AttachMesh(NodeHandle host, std::string ref) {
    const FxTemplatePtr made = co_await ZqFx::Template(ref);
    // The host may have been destroyed during the wait, so it is checked again before cloning.
    if (!host || !made || !made->Go) co_return;
    const NodeHandle clone = made->Go->Clone(host);
    clone->SetLocalPose({});
    for (const Handle<Animation>& animation : clone->GetAllInChildren<Animation>(Search::All)) {
        if (animation->States().empty()) continue;
        AnimationState& first = animation->States().front();
        // Only the first state plays, and it is set to loop before it starts so that the mesh
        // keeps moving for as long as the glow is up.
        first.Wrap = WrapMode::Loop;
        animation->Play(first.Name());
    }
}

}  // namespace zq::ZqItemGlow
