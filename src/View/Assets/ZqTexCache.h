#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Render/Texture.h"
#include "Engine/Render/TextureData.h"
#include "Platform/Files.h"

namespace zq {

/// The two ready-to-upload texture files of the client, DDS (BC and ETC/EAC blocks) and ASTC, read into textures
/// without decoding, and the process-wide cache of such files for source pictures, so that a picture is decoded
/// and compressed once and later starts take its blocks as they stand. Byte arrays may be longer than their content:
/// `length` counts the valid bytes, and a negative one means all. Sizes and level counts from a file are bounded before
/// anything is computed from them.
class ZqTexCache {
public:
    /// The largest side and the most levels that a file may claim.
    static constexpr int MaxSide = 16384;
    static constexpr int MaxLevels = 16;
    static constexpr size_t DdsHeaderBytes = 128;
    static constexpr size_t AstcHeaderBytes = 16;

    /// Milliseconds spent creating and filling textures, and ASTC textures made.
    static inline double UploadMs = 0;
    static inline int AstcHits = 0;

    /// What a file's header says, once it has been checked against the file's length.
    struct FileInfo {
        int Width = 0;
        int Height = 0;
        TextureFormat Format = TextureFormat::Rgba8;
        int Mips = 1;
        size_t DataOffset = 0;
        size_t DataBytes = 0;
    };

    /// The layout of a DDS file; none for one that this client does not take. `phone` refuses BC blocks.
    static std::optional<FileInfo> ParseDds(std::span<const uint8_t> d, long length, bool phone);
    static bool IsAstc(std::span<const uint8_t> d, long length);
    static std::optional<FileInfo> ParseAstc(std::span<const uint8_t> d, long length);
    static std::optional<TextureFormat> AstcFormat(int bx, int by);
    static uint64_t AstcLevelSize(int w, int h, int bx, int by);

    /// The level data of a checked file, as the device takes it.
    static TextureData DataOf(std::span<const uint8_t> d, const FileInfo& info, bool linear);
    static TexturePtr FromDds(std::span<const uint8_t> d, bool linear, std::string name, long length = -1);
    static TexturePtr FromAstc(std::span<const uint8_t> d, bool linear, std::string name, long length = -1);

    static std::array<uint8_t, 128> Header(int w, int h, int mips, uint32_t pfFlags, std::string_view fourCc,
                                           uint32_t bits);
    static std::array<uint8_t, 16> AstcHeader(int w, int h, int bx, int by);
    static float BytesPerPixel(TextureFormat format);
    static bool IsCompressed(TextureFormat format) { return BytesPerPixel(format) < 4; }

    // The compressed files of source pictures: pre-baked ones and the cache this client writes itself. Lookups,
    // loads and stores run on the main thread; reads ahead and cache writes run on the shared pool.

    /// File bytes in a pooled array that may be longer than the file. Whoever takes one hands it back with `Return`.
    struct Blob {
        std::vector<uint8_t> Data;
        int Length = 0;
        std::span<const uint8_t> View() const { return {Data.data(), size_t(Length)}; }
    };
    using BlobTask = std::shared_future<std::optional<Blob>>;

    static inline std::atomic<uint32_t> CacheWrites = 0;
    static inline uint32_t Misses = 0;
    static inline uint32_t PrefetchedHits = 0;
    static inline std::atomic<uint64_t> BytesRead = 0;
    static inline uint32_t DdsHits = 0;
    /// Reads ahead whose source path holds this fragment survive `DropPrefetched`.
    static inline std::string KeepFolder;
    /// A file longer than this is not read: its length would not fit a blob, and no texture of the largest side
    /// in blocks needs as much.
    static constexpr uint64_t MaxFileBytes = (uint64_t(1) << 31) - 1;

    static bool Enabled();
    static bool AllowBc();
    static bool AstcOn();
    /// Sets the answer of `AstcOn` on the phone, for the device's probe and for tests.
    static void SetAstcGpu(std::optional<bool> samples);
    static std::optional<Path> BakedRoot();
    static Path CacheDir();
    /// Puts the cache elsewhere; an empty path goes back to "texcache" in the client's cache folder.
    static void UseCacheDir(Path folder);
    static void SetRoots(const Path& outHd);
    static Path CachePath(const Path& src);
    static std::optional<Path> DdsFor(const Path& src);
    static std::optional<Path> AstcMirrorOf(const Path& path);
    static std::optional<Path> AstcFor(const Path& src);
    static std::optional<Path> CompressedFor(const Path& src);

    static std::optional<Blob> Read(const Path& path);
    static void Return(std::optional<Blob>& blob);
    static std::optional<Blob> Bytes(const Path& src);
    static std::optional<BlobTask> Prefetch(const Path& src);
    /// Ready when every read that began has ended.
    static std::shared_future<void> Prefetch(std::span<const Path> sources);
    static int PrefetchPending();
    static void DropPrefetched();

    static TexturePtr Load(const Path& src, bool linear, std::string name);
    /// Writes a readable block-compressed texture to the cache in the background; other formats are not kept.
    static void Store(const Path& src, const TexturePtr& texture);
    /// Forgets roots, reads ahead and counters; for tests and a change of content.
    static void Reset();
};

}  // namespace zq
