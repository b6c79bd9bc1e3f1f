/*
 * Finds a compressed file for a source picture, reads it into a pooled buffer, makes a texture of
 * it, and writes new textures back as cache files. A lookup tries ASTC first where the phone's
 * device takes it, then a pre-baked DDS, then the cache. Prefetch starts the read on the shared
 * pool and keeps its task under the source path; Bytes later takes that task or reads on the spot,
 * and Load uploads the result and hands the buffer back. The state sits in one Held object: one
 * mutex guards the map of reads, the buffer pool locks itself, and the other fields have no lock
 * and stay on the main thread.
 */
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "Base/Text.h"
#include "Base/ThreadPool.h"
#include "Game/Services/ZqAssetLog.h"
#include "Game/Services/ZqAssetPaths.h"
#include "Game/Services/ZqFs.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Platform/Digest.h"
#include "Platform/Launch.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

// A request above this limit of 64 MiB gets a buffer of exactly its size, which GiveBack then
// frees instead of keeping.
constexpr size_t PooledMax = size_t(1) << 26;
constexpr size_t PooledMin = size_t(1) << 12;
// Bounds what a burst of reads leaves behind: the seventeenth idle buffer of a class is freed.
constexpr size_t KeptPerClass = 16;

/// Read buffers by power-of-two size class, shared by the main thread and the readers.
class BytePool {
public:
    // Rounds the request up to a power of two, starting at 4096: 5000 bytes get 8192, and 0 bytes
    // get 4096. A reused buffer still holds the bytes of its last file, so the caller has to count
    // what it reads and not go by size().
    std::vector<uint8_t> Rent(size_t bytes) {
        if (bytes > PooledMax) return std::vector<uint8_t>(bytes);
        size_t size = PooledMin;
        while (size < bytes)
            size <<= 1;
        {
            const std::scoped_lock lock(_mutex);
            auto& kept = _kept[size];
            if (!kept.empty()) {
                std::vector<uint8_t> array = std::move(kept.back());
                kept.pop_back();
                return array;
            }
        }
        // Allocated after the lock is released, so that filling a large new buffer with zeros does
        // not hold up the other readers.
        return std::vector<uint8_t>(size);
    }

    void GiveBack(std::vector<uint8_t> array) {
        const size_t size = array.size();
        // Rent hands out a kept buffer without checking its size, so a buffer may enter only the
        // class that its size names. The mask test lets powers of two through: 8192 & 8191 is 0,
        // while 5000 & 4999 is not, and that buffer is freed.
        if (size < PooledMin || size > PooledMax || (size & (size - 1)) != 0) return;
        const std::scoped_lock lock(_mutex);
        auto& kept = _kept[size];
        if (kept.size() < KeptPerClass) kept.push_back(std::move(array));
    }

private:
    std::mutex _mutex;
    std::map<size_t, std::vector<std::vector<uint8_t>>> _kept;
};

struct Held {
    std::optional<Path> HdRoot;
    std::optional<Path> BakedRoot;
    // Set by the first search for the roots, whatever it finds, so that later lookups do not
    // search the disk again.
    bool RootsTried = false;
    Path CacheOverride;
    std::optional<Path> AstcMirror;
    std::optional<Path> AstcBase;
    bool AstcMirrorTried = false;
    // Empty until the device has been asked or SetAstcGpu has given an answer.
    std::optional<bool> AstcGpu;
    // Guards the Prefetch map alone. It is held for map operations and not while a file is looked
    // up, read or waited for.
    std::mutex PrefetchMutex;
    /// Keyed by the lower-cased source path, so that two spellings share one read.
    std::map<std::string, ZqTexCache::BlobTask> Prefetch;
    BytePool Pool;
};

Held& State() {
    static Held held;
    return held;
}

// Changes the case but does not make the path absolute, so a relative and an absolute spelling of
// one file get separate entries.
std::string KeyOf(const Path& src) {
    return ToLower(src.string());
}

// Works on the text of the path, so links are not resolved and the file need not exist. If the
// system cannot make the path absolute, it comes back unchanged.
Path Full(const Path& path) {
    std::error_code error;
    Path full = std::filesystem::absolute(path, error).lexically_normal();
    return error ? path : full;
}

std::string WithoutTrailingSeparators(std::string text) {
    while (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return text;
}

/// The rest of `path` below `root`, compared without regard to case; none outside it.
std::optional<std::string> Below(const Path& root, const Path& path) {
    // The separator at the end keeps a neighbour with a longer name out: with root /a/out_hd,
    // /a/out_hd/t/x.png gives t/x.png, while /a/out_hd_bc/t/x.png gives none.
    const std::string prefix = WithoutTrailingSeparators(Full(root).string()) + char(Path::preferred_separator);
    const std::string full = Full(path).string();
    if (!StartsWithIgnoreCase(full, prefix)) return std::nullopt;
    return full.substr(prefix.size());
}

// A file that cannot be queried counts as time 0, older than any file with a real modern time.
int64_t ModifiedNs(const Path& path) {
    const auto info = Files::Stat(path);
    return info ? info->ModifiedUnixNs : 0;
}

// The tag that Store puts into the DDS header. A format without one here is not cached.
std::optional<std::string> FourCcOf(TextureFormat format) {
    switch (format) {
        case TextureFormat::Bc1: return "DXT1";
        case TextureFormat::Bc3: return "DXT5";
        case TextureFormat::Bc5: return "ATI2";
        case TextureFormat::Etc1: return "ETC1";
        case TextureFormat::EacR: return "EACR";
        case TextureFormat::EacRg: return "EARG";
        case TextureFormat::Etc2Rgb: return "ETC2";
        case TextureFormat::Etc2RgbA1: return "ETP1";
        case TextureFormat::Etc2Rgba: return "ETA8";
        default: return std::nullopt;
    }
}

}  // namespace

bool ZqTexCache::Enabled() {
    return !ZqLoading::Legacy;
}

bool ZqTexCache::AllowBc() {
    return !ZqPlatformPaths::IsMobile();
}

bool ZqTexCache::AstcOn() {
    if (!ZqPlatformPaths::IsMobile()) return false;
    Held& state = State();
    // The device is asked once and the answer kept, because each ASTC lookup comes through here.
    if (!state.AstcGpu) state.AstcGpu = Texture::Supports(TextureFormat::Astc6x6);
    return *state.AstcGpu;
}

// An empty value makes AstcOn ask the device again. Off the phone the setting has no effect, since
// AstcOn refuses before it looks.
void ZqTexCache::SetAstcGpu(std::optional<bool> samples) {
    State().AstcGpu = samples;
}

std::optional<Path> ZqTexCache::BakedRoot() {
    return State().BakedRoot;
}

Path ZqTexCache::CacheDir() {
    const Held& state = State();
    if (!state.CacheOverride.empty()) return state.CacheOverride;
    // The client's own cache folder, which --home moves; asked each time, so that a launch set later counts.
    return Launch::Current().CacheFolder() / "texcache";
}

void ZqTexCache::UseCacheDir(Path folder) {
    State().CacheOverride = std::move(folder);
}

void ZqTexCache::SetRoots(const Path& outHd) {
    Held& state = State();
    // Both are cleared first, so an empty path, or a root without a baked neighbour, cannot leave
    // the old baked folder in use.
    state.HdRoot.reset();
    state.BakedRoot.reset();
    if (outHd.empty()) return;
    // A path that ends in a separator has an empty filename(), and the name of the baked folder is
    // built from it: out_hd leads to out_hd_bc.
    state.HdRoot = Path(WithoutTrailingSeparators(Full(outHd).string()));
    if (ZqPlatformPaths::IsMobile()) return;
    const Path baked = ZqAssetPaths::Sibling(*state.HdRoot, state.HdRoot->filename().string() + "_bc");
    if (!baked.empty() && ZqFs::FolderExists(baked)) state.BakedRoot = baked;
}

// The name depends on the lower-cased full path and not on the picture's content, so an edited
// picture keeps its cache file, and DdsFor tells by the times whether that is stale. The first two
// hex digits name a subfolder, which spreads the files over at most 256 folders.
Path ZqTexCache::CachePath(const Path& src) {
    const std::string lower = ToLower(Full(src).string());
    const std::string hex = ToHex(Sha1(ByteView(reinterpret_cast<const uint8_t*>(lower.data()), lower.size())));
    return CacheDir() / hex.substr(0, 2) / (hex + ".dds");
}

std::optional<Path> ZqTexCache::DdsFor(const Path& src) {
    if (!Enabled() || src.empty()) return std::nullopt;
    try {
        Held& state = State();
        // A root set earlier through SetRoots takes precedence and skips this search.
        if (!state.HdRoot && !state.RootsTried) {
            state.RootsTried = true;
            const auto& roots = GltfCache::Roots();
            if (!roots.empty()) {
                const Path hd = ZqAssetPaths::Sibling(roots.back(), "out_hd");
                if (!hd.empty() && ZqFs::FolderExists(hd)) SetRoots(hd);
            }
        }
        // Without the source there is no time to compare with, so a missing picture gives none
        // even if a cache file for it remains.
        if (!ZqFs::Exists(src)) return std::nullopt;
        const int64_t sourceTime = ModifiedNs(src);
        if (state.BakedRoot && state.HdRoot) {
            if (const auto rest = Below(*state.HdRoot, src)) {
                Path baked = *state.BakedRoot / *rest;
                baked.replace_extension(".dds");
                const bool exists = ZqFs::Exists(baked);
                if (ZqAssetLog::On()) ZqAssetLog::Note(exists ? AssetAccess::Present : AssetAccess::Missing, baked);
                // Equal times count as fresh. An older baked file is passed over, and the cache
                // gets its chance below.
                if (exists && ModifiedNs(baked) >= sourceTime) return Full(baked);
            }
        }
        const Path cached = CachePath(src);
        const auto info = Files::Stat(cached);
        // A file of 128 bytes or fewer holds no level data behind its header and is not offered.
        if (info && info->ModifiedUnixNs >= sourceTime && info->Size > DdsHeaderBytes) return Full(cached);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Maps a path into the mirror tree, which repeats the layout of the mirror's parent folder: with
// the mirror at /a/astc, /a/out_hd/x.astc becomes /a/astc/out_hd/x.astc. Whether that file exists
// is left to the caller.
std::optional<Path> ZqTexCache::AstcMirrorOf(const Path& path) {
    Held& state = State();
    // While there are no roots yet the search is put off and not marked as done, so a call before
    // the content is known does no harm.
    if (!state.AstcMirrorTried && !GltfCache::Roots().empty()) {
        state.AstcMirrorTried = true;
        const Path mirror = ZqAssetPaths::Sibling(GltfCache::Roots().back(), "astc");
        if (!mirror.empty() && ZqFs::FolderExists(mirror)) {
            state.AstcMirror = Full(mirror);
            state.AstcBase = state.AstcMirror->parent_path();
        }
    }
    if (!state.AstcMirror) return std::nullopt;
    const auto rest = Below(*state.AstcBase, path);
    if (!rest) return std::nullopt;
    return *state.AstcMirror / *rest;
}

std::optional<Path> ZqTexCache::AstcFor(const Path& src) {
    if (!Enabled() || !AstcOn() || src.empty()) return std::nullopt;
    try {
        Path astc = src;
        if (!EndsWithIgnoreCase(astc.string(), ".astc")) astc.replace_extension(".astc");
        // A file beside the source wins over the mirror. Unlike in DdsFor, no times are compared,
        // so an ASTC file is taken however old it is.
        if (ZqFs::Exists(astc)) return ZqFs::Resolve(astc);
        if (const auto mirrored = AstcMirrorOf(astc); mirrored && ZqFs::Exists(*mirrored))
            return ZqFs::Resolve(*mirrored);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<Path> ZqTexCache::CompressedFor(const Path& src) {
    if (auto astc = AstcFor(src)) return astc;
    return DdsFor(src);
}

// Runs on the main thread or on a pool thread, so apart from the log it touches just the locked
// buffer pool and an atomic counter. Failures give none and do not throw.
std::optional<ZqTexCache::Blob> ZqTexCache::Read(const Path& path) {
    try {
        if (ZqAssetLog::On()) ZqAssetLog::Note(AssetAccess::Read, path);
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        if (size < 0 || uint64_t(size) > MaxFileBytes) return std::nullopt;
        file.seekg(0, std::ios::beg);
        Blob blob{State().Pool.Rent(size_t(size)), 0};
        size_t got = 0;
        while (got < size_t(size)) {
            file.read(reinterpret_cast<char*>(blob.Data.data() + got), std::streamsize(size_t(size) - got));
            const std::streamsize now = file.gcount();
            // A file that shrinks during the read ends the loop early instead of spinning.
            if (now <= 0) break;
            got += size_t(now);
        }
        // The count of bytes that arrived, not the size asked for. The limit above makes it fit an
        // int, and an empty file gives a blob of length 0, which is not the same as none.
        blob.Length = int(got);
        BytesRead += got;
        return blob;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Empties the caller's optional as well, so a second call does nothing and the buffer cannot enter
// the pool twice.
void ZqTexCache::Return(std::optional<Blob>& blob) {
    if (!blob || blob->Data.empty()) return;
    State().Pool.GiveBack(std::move(blob->Data));
    blob->Data = {};
    blob.reset();
}

std::optional<ZqTexCache::BlobTask> ZqTexCache::Prefetch(const Path& src) {
    if (!Enabled() || src.empty()) return std::nullopt;
    Held& state = State();
    const std::string key = KeyOf(src);
    {
        const std::scoped_lock lock(state.PrefetchMutex);
        if (const auto known = state.Prefetch.find(key); known != state.Prefetch.end()) return known->second;
    }
    const std::optional<Path> file = CompressedFor(src);
    // A picture without a compressed file leaves no entry, so the next call looks on the disk
    // again.
    if (!file) return std::nullopt;
    BlobTask task = ThreadPool::Shared().Submit([file = *file] { return Read(file); }).share();
    const std::scoped_lock lock(state.PrefetchMutex);
    state.Prefetch.emplace(key, task);
    return task;
}

std::shared_future<void> ZqTexCache::Prefetch(std::span<const Path> sources) {
    std::vector<BlobTask> tasks;
    for (const Path& src : sources)
        if (auto task = Prefetch(src)) tasks.push_back(std::move(*task));
    // The watcher is queued after every read of the group, so each has begun by the time it waits.
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> all = done->get_future().share();
    // With nothing to read, the future is ready at once and no pool thread is used.
    if (tasks.empty()) {
        done->set_value();
        return all;
    }
    ThreadPool::Shared().Post([tasks = std::move(tasks), done] {
        // wait() does not rethrow, so a failed read counts as ended and cannot keep the group's
        // future from becoming ready.
        for (const BlobTask& task : tasks)
            task.wait();
        done->set_value();
    });
    return all;
}

int ZqTexCache::PrefetchPending() {
    Held& state = State();
    const std::scoped_lock lock(state.PrefetchMutex);
    return int(state.Prefetch.size());
}

// Gives the blob to the caller, who must hand it to Return. A read ahead that is still running is
// waited for, since starting a second read would gain nothing.
std::optional<ZqTexCache::Blob> ZqTexCache::Bytes(const Path& src) {
    if (!Enabled()) return std::nullopt;
    Held& state = State();
    std::optional<BlobTask> taken;
    {
        const std::scoped_lock lock(state.PrefetchMutex);
        if (const auto known = state.Prefetch.find(KeyOf(src)); known != state.Prefetch.end()) {
            taken = std::move(known->second);
            // Taken out of the map under the lock, so each read ahead serves one caller; a later
            // request for the same picture reads the file anew.
            state.Prefetch.erase(known);
        }
    }
    if (taken) {
        try {
            // The read was the only holder of its blob; the taker becomes it.
            std::optional<Blob> blob = std::move(const_cast<std::optional<Blob>&>(taken->get()));
            if (blob) {
                ++PrefetchedHits;
                return blob;
            }
        } catch (const std::exception&) {
        }
    }
    // Reached without a read ahead and also after one that failed, which gives the file a second
    // try.
    const std::optional<Path> file = CompressedFor(src);
    return file ? Read(*file) : std::nullopt;
}

// The reads themselves are not cancelled. Their entries leave the map now, and pool tasks collect
// the buffers later.
void ZqTexCache::DropPrefetched() {
    Held& state = State();
    std::vector<BlobTask> dropped;
    {
        const std::scoped_lock lock(state.PrefetchMutex);
        const std::string keep = ToLower(KeepFolder);
        for (auto entry = state.Prefetch.begin(); entry != state.Prefetch.end();) {
            // An empty fragment is found in every string, so without the first test an unset
            // KeepFolder would keep everything. The fragment is lower-cased because the keys are.
            if (!keep.empty() && entry->first.find(keep) != std::string::npos) {
                ++entry;
                continue;
            }
            dropped.push_back(std::move(entry->second));
            entry = state.Prefetch.erase(entry);
        }
    }
    for (BlobTask& task : dropped) {
        // A read still running hands its array back when it ends; nobody waits for it here.
        ThreadPool::Shared().Post([task = std::move(task)] {
            try {
                std::optional<Blob> blob = std::move(const_cast<std::optional<Blob>&>(task.get()));
                Return(blob);
            } catch (const std::exception&) {
            }
        });
    }
}

// Gives null when there is no file or its content is refused, but Misses counts the first case
// alone.
TexturePtr ZqTexCache::Load(const Path& src, bool linear, std::string name) {
    std::optional<Blob> blob = Bytes(src);
    if (!blob) {
        ++Misses;
        return nullptr;
    }
    TexturePtr texture;
    try {
        const std::span<const uint8_t> data(blob->Data);
        // The content and not the file extension chooses the reader. The length goes along because
        // the pooled array is usually longer than the file.
        texture = IsAstc(data, blob->Length) ? FromAstc(data, linear, std::move(name), blob->Length)
                                             : FromDds(data, linear, std::move(name), blob->Length);
    } catch (const std::exception&) {
        texture = nullptr;
    }
    // Also reached after an exception, so the buffer is not lost. From here another read may
    // overwrite it, so the texture must not refer to it any more.
    Return(blob);
    // Counts ASTC textures too.
    if (texture) ++DdsHits;
    return texture;
}

void ZqTexCache::Store(const Path& src, const TexturePtr& texture) {
    if (!Enabled() || !texture || src.empty() || texture->Data().Levels.empty()) return;
    const std::optional<std::string> fourCc = FourCcOf(texture->Format());
    if (!fourCc) return;
    std::vector<uint8_t> file;
    Path target;
    try {
        // The file is put together here, on the caller's thread, so the background task holds its
        // own bytes and path and needs neither the texture nor the cache folder setting.
        const auto header = Header(texture->Width(), texture->Height(), texture->MipCount(), 4, *fourCc, 0);
        file.reserve(header.size() + texture->Data().Levels.size());
        file.assign(header.begin(), header.end());
        file.insert(file.end(), texture->Data().Levels.begin(), texture->Data().Levels.end());
        target = CachePath(src);
    } catch (const std::exception&) {
        return;
    }
    // Through a side file, so that a write cut short never replaces a sound cache file.
    ThreadPool::Shared().Post([file = std::move(file), target = std::move(target)] {
        try {
            // Lies in the same folder as the target, so that the rename stays within one file
            // system.
            Path side = target;
            side += ".tmp";
            Files::Write(side, file);
            Files::Rename(side, target);
            ++CacheWrites;
        } catch (const std::exception&) {
        }
    });
}

void ZqTexCache::Reset() {
    // Reads that match KeepFolder survive this too, and the folder set by UseCacheDir stays. Reads
    // and writes still running on the pool can raise their counters again after they are zeroed
    // below.
    DropPrefetched();
    Held& state = State();
    state.HdRoot.reset();
    state.BakedRoot.reset();
    state.RootsTried = false;
    state.AstcMirror.reset();
    state.AstcBase.reset();
    state.AstcMirrorTried = false;
    state.AstcGpu.reset();
    CacheWrites = 0;
    BytesRead = 0;
    Misses = PrefetchedHits = DdsHits = 0;
    AstcHits = 0;
    UploadMs = 0;
}

}  // namespace zq
