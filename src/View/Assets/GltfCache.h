#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Task.h"
#include "Engine/Gltf/GltfImport.h"
#include "Engine/Scene/Node.h"
#include "Platform/Files.h"

namespace zq {

using GltfImportPtr = std::shared_ptr<GltfImport>;

/// Loads the binary models of the content once per path, and hands out scene objects made from them: map models
/// straight from their import, every other model as a copy of one hidden template. The world view owns one.
/// Main thread only, except for `NormalsFixed`. Its tasks may outlive it: they then give none.
class GltfCache {
public:
    // The content roots that every part of the asset pipeline shares. The last is the main root.

    static const std::vector<Path>& Roots();
    /// The main root, with the "_v2" folder beside it in front when there is one.
    static void SetRoots(const Path& outRoot);
    static void UseRoots(std::vector<Path> roots);
    /// The file under the first root that has it, else under the last root; rooted paths stay as they are.
    static Path Resolve(std::string_view relative);
    /// Whether the model carries the converter's mark that its normals are already smooth. Any thread.
    static bool NormalsFixed(std::string_view relative);
    /// The import's main scene under `parent`; none for no import or a parent that is gone.
    static NodeHandle Instantiate(const GltfImportPtr& import, NodeHandle parent, std::string_view name);

    /// Without `uninterrupted` the loads follow the frame budget.
    explicit GltfCache(Path root, bool uninterrupted = false);
    GltfCache(const GltfCache&) = delete;
    GltfCache& operator=(const GltfCache&) = delete;
    ~GltfCache();

    const Path& Root() const;
    void SetRoot(Path root);

    /// Paths loaded or loading.
    int Loaded() const;
    /// Loads that ended without a model.
    int Failed() const;
    /// Copies made from templates.
    int Clones() const;

    Path FullPath(std::string_view relative) const { return Resolve(relative); }
    bool Exists(std::string_view relative) const;

    /// The one load of the path, started on first request.
    Task<GltfImportPtr> Load(std::string relative);
    /// A new object of the model under `parent`, named `name` or after the file. None when the model does not load
    /// or the parent dies meanwhile.
    Task<NodeHandle> Instantiate(std::string relative, NodeHandle parent, std::string name = {});
    bool UsesTemplate(std::string_view relative) const;
    Task<NodeHandle> TemplateOf(std::string relative, GltfImportPtr import);
    /// Whether `Instantiate` of the path would go on without waiting for a load.
    bool IsReady(std::string_view relative) const;
    Task<> Preload(std::string relative);
    void DropTemplate(std::string_view relative);
    /// The finished model of a path; none while it loads or after it failed.
    GltfImportPtr LoadedImport(std::string_view relative) const;

    /// Forgets every path that begins with `prefix` (letter case aside), with its template and its model.
    void Release(std::string_view prefix);
    /// Releases the map models whose own pictures were replaced by placeholders, and says how many.
    int ReleaseHdPlaceholders();
    void Dispose();

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace zq
