/*
 * Finds out from an item's model file which of its nodes belong on which skeleton bone, and moves
 * them there. AttachLinked gets the links through Of, which parses a file on first use and keeps
 * the result. A moved node hangs below the skeleton, where a walk from the item no longer reaches
 * it, so it is also registered on the item. Roots then gives the starting points for code that
 * must reach the whole item.
 */
#include "View/Characters/ItemLinks.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Render/Renderer.h"
#include "Game/Services/ZqFs.h"
#include "Platform/Files.h"
#include "Platform/Pattern.h"
#include "View/Assets/GltfCache.h"

namespace zq {

void ZqItemNodes::Register(NodeHandle item, NodeHandle node) {
    if (!item || !node) return;
    auto& moved = item->GetOrAdd<ZqItemNodes>()->Moved;
    if (std::find(moved.begin(), moved.end(), node) == moved.end()) moved.push_back(node);
}

std::vector<NodeHandle> ZqItemNodes::Roots(NodeHandle item) {
    std::vector<NodeHandle> roots;
    if (!item) return roots;
    if (const Handle<ZqItemNodes> nodes = item->GetInParents<ZqItemNodes>()) {
        for (const NodeHandle& node : nodes->Moved) {
            // A registered node may have died or been put back below the item; skipping those
            // keeps a walk over the roots from visiting a node twice.
            if (node && !node->IsWithin(*item) && std::find(roots.begin(), roots.end(), node) == roots.end())
                roots.push_back(node);
        }
    }
    roots.push_back(item);
    return roots;
}

namespace ZqItemLinks {

namespace {

// Failures end in an empty list or, after an exception, in the links gathered so far; nothing is
// thrown to the caller for a standard exception.
std::vector<ItemLink> Read(const std::string& file) {
    std::vector<ItemLink> links;
    try {
        const Path path = GltfCache::Resolve(file);
        if (path.empty() || !ZqFs::Exists(path)) return links;
        File in = ZqFs::OpenRead(path);
        std::array<uint8_t, 20> head{};
        if (in.Read(head) != head.size() || head[0] != 'g' || head[1] != 'l') return links;
        const auto byte = [&](size_t i) { return uint32_t(head[i]); };
        // A binary glTF file starts with a 12-byte header, then the first chunk's length in
        // little-endian order. Bytes 0, 16, 0, 0 give 4096.
        const uint32_t length = byte(12) | byte(13) << 8 | byte(14) << 16 | byte(15) << 24;
        // The length comes from the file: never allocate more than the file holds or than a description needs.
        const uint64_t size = in.Size();
        if (length > MaxJsonChunk || length > size - head.size()) {
            Console::Warning("[zq] item links {0}: description of {1} bytes is out of bounds", file, length);
            return links;
        }
        std::string json(length, '\0');
        if (in.Read(std::span(reinterpret_cast<uint8_t*>(json.data()), json.size())) != length) return links;
        // Matches compact JSON alone: the name comes first, no brace stands before the extras, and
        // the bone precedes the local pose. Group 3 merely wraps the optional pose, so its numbers
        // are in group 4.
        static const Pattern LinkPattern(
            R"re(\{"name":"(?<n>[^"]*)"[^{}]*?"extras":\{"zq_attach_bone":"(?<b>[^"]*)"(,"zq_attach_local":\[(?<l>[^\]]*)\])?)re");
        for (const Pattern::Match& match : LinkPattern.FindAll(json)) {
            ItemLink link{.Node = std::string(match[1]), .Bone = std::string(match[2])};
            const auto parts = Split(match[4], ",");
            // A link without exactly ten readable numbers is still kept, but has no Local, and
            // AttachLinked passes over it.
            if (parts.size() == 10) {
                std::array<float, 10> values{};
                bool ok = true;
                for (size_t i = 0; i < 10 && ok; ++i) {
                    const std::string_view text = Trim(parts[i]);
                    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), values[i]);
                    // The number must fill the whole part, so "1.5x" is rejected.
                    ok = error == std::errc() && end == text.data() + text.size();
                }
                if (ok) link.Local = values;
            }
            links.push_back(std::move(link));
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] item links {0}: {1}", file, error.what());
    }
    return links;
}

}  // namespace

const std::vector<ItemLink>& Of(const std::string& file) {
    static const std::vector<ItemLink> none;
    static std::map<std::string, std::vector<ItemLink>> cache;
    if (file.empty()) return none;
    const std::string key = ToLower(file);
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    // A std::map does not move its entries when it grows, so references handed out earlier stay
    // valid.
    return cache.emplace(key, Read(file)).first->second;
}

bool AttachLinked(const std::map<std::string, NodeHandle>& bones, NodeHandle item, const std::string& file) {
    const std::vector<ItemLink>& links = Of(file);
    if (std::none_of(links.begin(), links.end(), [](const ItemLink& link) { return link.Local.has_value(); }))
        return false;
    std::map<std::string, NodeHandle> nodes;
    item->Visit(
        [&](Node& node) {
            const auto [at, fresh] = nodes.try_emplace(node.Name, NodeHandle(&node));
            // When names repeat, the first node visited wins, unless it has no renderer and a
            // later one does.
            if (!fresh && !at->second->Get<Renderer>() && node.Get<Renderer>()) at->second = NodeHandle(&node);
        },
        Search::All);
    std::vector<NodeHandle> moved;
    for (const ItemLink& link : links) {
        if (!link.Local) continue;
        const auto node = nodes.find(link.Node);
        const auto bone = bones.find(link.Bone);
        if (node == nodes.end() || bone == bones.end() || !node->second->GetInChildren<Renderer>(Search::All)) continue;
        ZqItemNodes::Register(item, node->second);
        const auto& l = *link.Local;
        node->second->SetParent(bone->second, KeepPose::Local);
        // The file's axes are right-handed: mirror x, as every model of the content is mirrored on load.
        node->second->SetLocalPose({-l[0], l[1], l[2]}, glm::normalize(Quat(l[6], l[3], -l[4], -l[5])),
                                   {l[7], l[8], l[9]});
        moved.push_back(node->second);
    }
    if (moved.empty()) return false;
    for (const Handle<Renderer>& renderer : item->GetAllInChildren<Renderer>(Search::All))
        renderer->Shadows = ShadowCasting::On;
    // The moved nodes have left the item, so the loop above does not reach their renderers.
    for (const NodeHandle& node : moved) {
        for (const Handle<Renderer>& renderer : node->GetAllInChildren<Renderer>(Search::All))
            renderer->Shadows = ShadowCasting::On;
    }
    return true;
}

}  // namespace ZqItemLinks
}  // namespace zq
