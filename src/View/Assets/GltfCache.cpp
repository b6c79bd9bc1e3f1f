/*
 * Loads glTF models once per path and turns them into scene objects, either from the import itself
 * or by cloning a hidden template. A request passes through LoadOf, which finds or creates the
 * path's entry and starts LoadNow; InstantiateNow then waits for that load and asks TemplateTask
 * for the original to clone. The coroutines begin with a weak pointer to the cache's State, so a
 * pending load does not keep it alive. Serial numbers tell them whether their path was released
 * while they waited. The content roots, by contrast, are one list for the whole process.
 */
#include "View/Assets/GltfCache.h"

#include <map>
#include <mutex>
#include <regex>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqProf.h"
#include "View/Assets/ZqAstcImages.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Assets/ZqObj.h"

namespace zq {
namespace {

// Order matters: Resolve tries the roots from the front, and the last one supplies the path when
// none has the file.
std::vector<Path>& SharedRoots() {
    static std::vector<Path> roots;
    return roots;
}

/// Paths are compared without regard to letter case.
std::string Key(std::string_view path) {
    return ToLower(path);
}

// Only the forward slash is recognised, so "map/a.glb" is a map path and "Map\a.glb" is not. The
// answer decides on both templates and HD placeholders.
bool IsMapPath(std::string_view relative) {
    return StartsWithIgnoreCase(relative, "Map/");
}

std::string FileStem(std::string_view relative) {
    return Path(std::string(relative)).stem().string();
}

/// The root that holds a full path; none when it lies outside them all.
std::optional<Path> RootOf(const Path& full) {
    for (const Path& root : SharedRoots()) {
        if (Files::IsInside(root, full)) return root;
    }
    // With no roots set, the file's own folder serves as its root: /a/b/x.glb gives /a/b.
    if (SharedRoots().empty()) return full.parent_path();
    return std::nullopt;
}

}  // namespace

struct GltfCache::State {
    struct Entry {
        // The spelling of the first request, slashes included. Release compares its prefix with
        // this, not with the map key.
        std::string Relative;
        Task<GltfImportPtr> Load;
        uint64_t Serial = 0;
        /// How many of the model's images were given placeholders for their HD pictures.
        std::shared_ptr<int> Placeholders = std::make_shared<int>(0);
    };
    struct TemplateEntry {
        Task<NodeHandle> Build;
    };

    Path Root;
    // Set for a cache that must not wait: it turns off both templates and the deferring of work to
    // later frames.
    bool Uninterrupted = false;
    std::map<std::string, Entry> Loaded;
    std::map<std::string, TemplateEntry> Templates;
    NodeHandle TemplateRoot;
    // Starts at 1, because LoadOf gives serial 0 for an empty path, which has no entry. It is not
    // reset by Dispose, so an old task's serial cannot match a later entry.
    uint64_t NextSerial = 1;
    int Failed = 0;
    int Clones = 0;

    // Without an engine there is no scene to hold the template root, so objects then come straight
    // from the import.
    bool UsesTemplate(std::string_view relative) const {
        return Engine::Exists() && !Uninterrupted && !ZqLoading::Legacy && !IsMapPath(relative);
    }

    // Finding the path is not enough. If it was loaded as serial 3, released and loaded again as
    // serial 7, a task still holding 3 must see that its import is outdated.
    bool IsCurrent(std::string_view relative, uint64_t serial) const {
        const auto found = Loaded.find(Key(relative));
        return found != Loaded.end() && found->second.Serial == serial;
    }

    GltfSettings Settings() const {
        GltfSettings settings{.Mipmaps = true, .Anisotropy = 4};
        // In play the loader asks the budget's process-wide hook; a cache that must not wait never defers.
        if (Uninterrupted || !Engine::Exists()) settings.ShouldDefer = [](float) { return false; };
        return settings;
    }

    NodeHandle MakeTemplate(std::string_view relative, const GltfImportPtr& import) {
        if (!import) return {};
        // Made on first need and inactive, so that the templates under it stay out of the running
        // scene.
        if (!TemplateRoot) {
            TemplateRoot = Engine::Current().GetScene().Create("glTF templates");
            TemplateRoot->SetActive(false);
        }
        return GltfCache::Instantiate(import, TemplateRoot, FileStem(relative));
    }

    void DropTemplate(std::string_view relative) {
        const auto found = Templates.find(Key(relative));
        if (found == Templates.end()) return;
        // Moved out first, because the erase destroys the entry that owns the task.
        const Task<NodeHandle> build = std::move(found->second.Build);
        Templates.erase(found);
        if (build.Succeeded()) ZqObj::Kill(build.Result());
    }
};

namespace {

using StatePtr = std::shared_ptr<GltfCache::State>;
using WeakState = std::weak_ptr<GltfCache::State>;

// Arguments are taken by value since references might not survive the waits. Apart from
// cancellation, which is passed on uncounted, a failure ends as a null import and adds to Failed,
// so callers test the result and need not catch load errors.
Task<GltfImportPtr> LoadNow(WeakState weak, std::string relative, GltfSettings settings) {
    const Path full = GltfCache::Resolve(relative);
    const std::optional<Path> root = full.empty() ? std::nullopt : RootOf(full);
    if (!root || !ZqFs::Exists(full)) {
        if (const StatePtr state = weak.lock()) ++state->Failed;
        co_return nullptr;
    }
    std::string failure;
    GltfImportPtr import;
    try {
        // The model's buffers and pictures must lie within its content root.
        import = co_await GltfImport::Load(GltfSource{.File = ZqFs::Resolve(full), .Root = *root}, std::move(settings));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!import) {
        if (!failure.empty()) Console::Warning("[zq] glTF {0}: {1}", relative, failure);
        if (const StatePtr state = weak.lock()) ++state->Failed;
    }
    co_return import;
}

/// The path's load and the serial of its entry, started on first request.
std::pair<Task<GltfImportPtr>, uint64_t> LoadOf(const StatePtr& state, const std::string& relative) {
    // An empty path gets a finished null load and leaves no entry behind.
    if (relative.empty()) return {[]() -> Task<GltfImportPtr> { co_return nullptr; }(), 0};
    auto& entry = state->Loaded[Key(relative)];
    // A load that ended in null also stays in its entry, so a missing or broken file is not tried
    // again until the path is released.
    if (!entry.Load) {
        entry.Relative = relative;
        entry.Serial = state->NextSerial++;
        GltfSettings settings = state->Settings();
        if (IsMapPath(relative) && !ZqLoading::Legacy && ZqMapTextures::Active()) {
            // The counter is shared with the hook, not referenced through the entry, because
            // Release may erase the entry while pictures are still arriving.
            settings.ReplaceImage = [relative, counted = entry.Placeholders](const GltfImage& image) {
                TexturePtr placeholder = ZqMapTextures::Placeholder(relative, image);
                if (placeholder) ++*counted;
                return placeholder;
            };
        } else if (ZqAstcImages::Wanted(relative)) {
            // The hook owns the image source, which therefore lives as long as the loader keeps
            // these settings.
            auto astc = std::make_shared<ZqAstcImages>(ZqFs::Resolve(GltfCache::Resolve(relative)));
            settings.ReplaceImage = [astc](const GltfImage& image) { return astc->LoadImage(image); };
        }
        entry.Load = LoadNow(state, relative, std::move(settings));
    }
    return {entry.Load, entry.Serial};
}

// Keeps one build per path and replaces it only when that can help. A finished build whose node is
// empty or has been destroyed is made anew if an import is at hand; without one, an existing build
// stays as it is.
Task<NodeHandle> TemplateTask(const StatePtr& state, const std::string& relative, const GltfImportPtr& import) {
    auto& entry = state->Templates[Key(relative)];
    const bool keep =
        entry.Build && (entry.Build.IsPending() || (entry.Build.Succeeded() && entry.Build.Result()) || !import);
    if (!keep) {
        // The template is made right here, as the argument. The handle is passed as a parameter
        // because a capture would die with the temporary lambda while the coroutine could still
        // need it.
        entry.Build = [](NodeHandle made) -> Task<NodeHandle> {
            co_return made;
        }(state->MakeTemplate(relative, import));
    }
    return entry.Build;
}

Task<NodeHandle> InstantiateNow(WeakState weak, std::string relative, NodeHandle parent, std::string name) {
    Task<GltfImportPtr> load;
    uint64_t serial = 0;
    // The state is locked only inside this block, so the wait for the load below does not hold on
    // to it.
    if (const StatePtr state = weak.lock()) {
        std::tie(load, serial) = LoadOf(state, relative);
    } else {
        co_return NodeHandle{};
    }
    const GltfImportPtr import = co_await load;
    // The parent may be destroyed during any wait, so it is tested again after each one.
    if (!parent) co_return NodeHandle{};
    if (name.empty()) name = FileStem(relative);

    const StatePtr state = weak.lock();
    // A path released while it loaded gets no template, so that nothing outlives the release: the object is made
    // from the import itself, which goes with the object.
    if (!state || !state->UsesTemplate(relative) || !state->IsCurrent(relative, serial)) {
        co_return GltfCache::Instantiate(import, parent, name);
    }
    // A null import gets this far too; its template is an empty handle, and the next line then
    // gives none.
    const NodeHandle original = co_await TemplateTask(state, relative, import);
    if (!original || !parent) co_return NodeHandle{};
    co_await ZqLoading::BreakPoint(1);
    // The break may let other code run, which can drop the template as well as the parent.
    if (!parent || !original) co_return NodeHandle{};
    const auto scope = ZqProf::S("gltf.clone");
    const NodeHandle copy = original->Clone(parent);
    copy->Name = name;
    copy->SetActive(true);
    if (const StatePtr still = weak.lock()) ++still->Clones;
    co_return copy;
}

// For models without a template, such as map models, this warms the load alone.
Task<> PreloadNow(WeakState weak, std::string relative) {
    Task<GltfImportPtr> load;
    if (const StatePtr state = weak.lock()) load = LoadOf(state, relative).first;
    if (!load) co_return;
    const GltfImportPtr import = co_await load;
    const StatePtr state = weak.lock();
    if (import && state && state->UsesTemplate(relative)) co_await TemplateTask(state, relative, import);
}

}  // namespace

const std::vector<Path>& GltfCache::Roots() {
    return SharedRoots();
}

void GltfCache::SetRoots(const Path& outRoot) {
    std::string text = outRoot.string();
    // With a trailing separator, filename() would be empty and the search would be for "_v2"
    // instead of, say, "out_v2".
    while (!text.empty() && (text.back() == '/' || text.back() == Path::preferred_separator))
        text.pop_back();
    // A path made only of separators ends up here as well and clears the roots.
    if (text.empty()) {
        SharedRoots().clear();
        return;
    }
    const Path root(text);
    const Path sibling = ZqAssetPaths::Sibling(root, root.filename().string() + "_v2");
    if (!sibling.empty() && ZqFs::FolderExists(sibling)) {
        SharedRoots() = {sibling, root};
    } else {
        SharedRoots() = {root};
    }
}

// Takes the list as given: no separators are trimmed and no "_v2" folder is looked for.
void GltfCache::UseRoots(std::vector<Path> roots) {
    SharedRoots() = std::move(roots);
}

// With roots {out_v2, out}, a file present only in out is found on the second try. One present in
// neither still yields its path under out, so a non-empty result does not mean that the file
// exists.
Path GltfCache::Resolve(std::string_view relative) {
    if (relative.empty()) return {};
    const Path given(std::string{relative});
    // Not confined here; for loads, RootOf checks afterwards that the path lies within a root.
    if (given.is_absolute()) return given;
    const auto& roots = SharedRoots();
    if (roots.empty()) return Path(ReplaceAll(relative, "\\", "/")).make_preferred();
    std::optional<Path> candidate;
    for (const Path& root : roots) {
        // A path that climbs out of the roots names nothing.
        candidate = Files::Confine(root, relative);
        if (!candidate) return {};
        if (ZqFs::Exists(*candidate)) return *candidate;
    }
    return *candidate;
}

// The answer is kept for the process under the requested path, a failed read counting as unmarked.
// A file that changes later, or other roots, do not alter it.
bool GltfCache::NormalsFixed(std::string_view relative) {
    if (relative.empty()) return false;
    static std::mutex lock;
    static std::map<std::string, bool> known;
    const std::string key = Key(relative);
    {
        // The lock covers the map but not the file read, so two threads may both read the same
        // model; they then store their answers in turn.
        const std::scoped_lock guard(lock);
        if (const auto found = known.find(key); found != known.end()) return found->second;
    }
    bool marked = false;
    try {
        const Path full = Resolve(relative);
        if (!full.empty() && ZqFs::Exists(full)) {
            File file = ZqFs::OpenRead(full);
            // The 12-byte GLB header followed by the length and type of the first chunk.
            Bytes header(20);
            if (file.Read(header) == header.size()) {
                ByteReader in(header);
                const uint32_t magic = in.U32();
                in.Skip(8);
                const int32_t length = in.I32();
                const uint32_t type = in.U32();
                const uint64_t size = file.Size();
                // The length is checked against the file before memory is set aside: in a file of
                // 100 bytes, 80 passes and 81 does not. The full header read means that the size
                // is at least 20, so the subtraction cannot wrap.
                if (magic == 0x46546C67 && type == 0x4E4F534A && length >= 1 && size - 20 >= uint64_t(length)) {
                    Bytes json(size_t(length), 0);
                    file.Read(json);
                    static const std::regex mark(R"re("normals_fixed"\s*:\s*true)re");
                    const std::string_view text = AsText(json);
                    marked = std::regex_search(text.begin(), text.end(), mark);
                }
            }
        }
    } catch (const std::exception& error) {
        Console::Warning("[zq] glTF {0}: {1}", relative, error.what());
        marked = false;
    }
    const std::scoped_lock guard(lock);
    known[key] = marked;
    return marked;
}

NodeHandle GltfCache::Instantiate(const GltfImportPtr& import, NodeHandle parent, std::string_view name) {
    if (!import || !parent) return {};
    return import->Instantiate(*parent, name.empty() ? std::string("glTF scene") : std::string(name));
}

GltfCache::GltfCache(Path root, bool uninterrupted) : _state(std::make_shared<State>()) {
    _state->Uninterrupted = uninterrupted;
    SetRoot(std::move(root));
}

GltfCache::~GltfCache() {
    Dispose();
}

const Path& GltfCache::Root() const {
    return _state->Root;
}

// Replaces the roots for the whole process, not just for this cache. Models already loaded stay
// until they are released.
void GltfCache::SetRoot(Path root) {
    _state->Root = std::move(root);
    SetRoots(_state->Root);
}

// Counts entries, so failed loads are included until they are released.
int GltfCache::Loaded() const {
    return int(_state->Loaded.size());
}

int GltfCache::Failed() const {
    return _state->Failed;
}

int GltfCache::Clones() const {
    return _state->Clones;
}

bool GltfCache::Exists(std::string_view relative) const {
    const Path full = FullPath(relative);
    return !full.empty() && ZqFs::Exists(full);
}

Task<GltfImportPtr> GltfCache::Load(std::string relative) {
    return LoadOf(_state, relative).first;
}

Task<NodeHandle> GltfCache::Instantiate(std::string relative, NodeHandle parent, std::string name) {
    return InstantiateNow(_state, std::move(relative), parent, std::move(name));
}

bool GltfCache::UsesTemplate(std::string_view relative) const {
    return _state->UsesTemplate(relative);
}

Task<NodeHandle> GltfCache::TemplateOf(std::string relative, GltfImportPtr import) {
    return TemplateTask(_state, relative, import);
}

bool GltfCache::IsReady(std::string_view relative) const {
    const auto load = _state->Loaded.find(Key(relative));
    // Asks for done rather than succeeded, so a load that ended in null passes this test. A model
    // that uses a template needs its build done too, which Load alone does not start.
    if (load == _state->Loaded.end() || !load->second.Load.IsDone()) return false;
    if (!UsesTemplate(relative)) return true;
    const auto built = _state->Templates.find(Key(relative));
    return built != _state->Templates.end() && built->second.Build.IsDone();
}

Task<> GltfCache::Preload(std::string relative) {
    return PreloadNow(_state, std::move(relative));
}

void GltfCache::DropTemplate(std::string_view relative) {
    _state->DropTemplate(relative);
}

GltfImportPtr GltfCache::LoadedImport(std::string_view relative) const {
    if (relative.empty()) return nullptr;
    const auto found = _state->Loaded.find(Key(relative));
    if (found == _state->Loaded.end() || !found->second.Load.Succeeded()) return nullptr;
    return found->second.Load.Result();
}

void GltfCache::Release(std::string_view prefix) {
    // Keys are gathered first, since erasing inside the loop would invalidate its iterator.
    std::vector<std::string> keys;
    for (const auto& [key, entry] : _state->Loaded) {
        // A plain text prefix, not a folder: "Map/A" also takes "Map/AB/x.glb".
        if (StartsWithIgnoreCase(entry.Relative, prefix)) keys.push_back(key);
    }
    for (const std::string& key : keys) {
        _state->DropTemplate(key);
        // The import goes with the last object made from it; one still loading goes when it is done, since
        // nothing here keeps it.
        _state->Loaded.erase(key);
    }
}

int GltfCache::ReleaseHdPlaceholders() {
    std::vector<std::string> paths;
    for (const auto& [key, entry] : _state->Loaded) {
        // Models still loading are left for a later call. The paths are copied because Release
        // erases the entries that own them.
        if (*entry.Placeholders > 0 && entry.Load.IsDone()) paths.push_back(entry.Relative);
    }
    for (const std::string& path : paths)
        Release(path);
    return int(paths.size());
}

// Templates go before the root that holds them. Clearing Loaded makes IsCurrent fail for tasks
// still waiting on a load, so they build no new template.
void GltfCache::Dispose() {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : _state->Templates)
        keys.push_back(key);
    for (const std::string& key : keys)
        _state->DropTemplate(key);
    ZqObj::Kill(_state->TemplateRoot);
    _state->TemplateRoot = {};
    _state->Loaded.clear();
}

}  // namespace zq
