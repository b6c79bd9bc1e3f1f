#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Engine/Render/Texture.h"
#include "Engine/Render/TextureData.h"

namespace zq {

/// The two ready-to-upload texture files of the client, DDS (BC and ETC/EAC blocks) and ASTC, read into textures
/// without decoding. Byte arrays may be longer than their content: `length` counts the valid bytes, and a
/// negative one means all. Sizes and level counts from a file are bounded before anything is computed from them.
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
};

}  // namespace zq
