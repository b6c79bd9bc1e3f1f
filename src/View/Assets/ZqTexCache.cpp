/*
 * Turns DDS and ASTC files held in memory into GPU textures without decoding their blocks, and
 * writes the headers of both formats. A parser first checks the header against the bytes really
 * present and returns a FileInfo; Make then copies the blocks by way of DataOf and uploads them.
 * The From functions return null for unsuitable input, so the caller can fall back on another
 * source. Uploads add to UploadMs, and successful ASTC ones to AstcHits.
 */
#include "View/Assets/ZqTexCache.h"

#include <chrono>
#include <cstring>

#include "Base/Console.h"
#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Services/ZqProf.h"

namespace zq {
namespace {

constexpr uint32_t FourCcFlag = 4;

struct FourCc {
    std::string_view Code;
    TextureFormat Format;
    bool Bc;
};

// The block codes that ParseDds accepts; Bc marks those it refuses when asked on behalf of a
// phone.
constexpr FourCc FourCcs[] = {
    {"DXT1", TextureFormat::Bc1, true},       {"DXT5", TextureFormat::Bc3, true},
    {"ATI2", TextureFormat::Bc5, true},       {"ETC1", TextureFormat::Etc1, false},
    {"ETC2", TextureFormat::Etc2Rgb, false},  {"ETP1", TextureFormat::Etc2RgbA1, false},
    {"ETA8", TextureFormat::Etc2Rgba, false}, {"EACR", TextureFormat::EacR, false},
    {"EARG", TextureFormat::EacRg, false},
};

// The number of usable bytes: a negative length means the whole span, and one beyond its end is
// cut back, so callers cannot read past the data.
size_t Valid(std::span<const uint8_t> d, long length) {
    return length < 0 ? d.size() : std::min(d.size(), size_t(length));
}

// Reads the lowest byte first whatever the machine's own order. The caller must have checked that
// four bytes follow `at`.
uint32_t U32At(std::span<const uint8_t> d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

uint32_t U24At(std::span<const uint8_t> d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16;
}

void PutU32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

/// Times the making of a texture into `UploadMs`, however it ends.
class UploadTimer {
public:
    UploadTimer() : _start(std::chrono::steady_clock::now()) {}
    ~UploadTimer() {
        ZqTexCache::UploadMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count();
    }

private:
    ZqProf::Scope _scope = ZqProf::S("tex.upload");
    std::chrono::steady_clock::time_point _start;
};

TexturePtr Make(std::span<const uint8_t> d, const ZqTexCache::FileInfo& info, bool linear, std::string name,
                std::string_view kind) {
    const UploadTimer timer;
    try {
        TextureData data = ZqTexCache::DataOf(d, info, linear);
        // A size that disagrees with the format's own reckoning is refused before anything is
        // created.
        if (data.ExpectedBytes() != data.Levels.size()) return nullptr;
        // The blocks go up as they stand, and no copy stays in memory.
        TexturePtr texture = Texture::Create(std::move(name), std::move(data));
        texture->KeepReadable = false;
        texture->Upload();
        return texture;
    } catch (const std::exception& error) {
        Console::Warning("[zq] {0} {1}: {2}", kind, name, error.what());
        return nullptr;
    }
}

}  // namespace

// Accepts known block codes and plain 32-bit pixels. The length check comes first, since all the
// fixed offsets below lie inside the header.
std::optional<ZqTexCache::FileInfo> ZqTexCache::ParseDds(std::span<const uint8_t> d, long length, bool phone) {
    const size_t valid = Valid(d, length);
    if (valid < DdsHeaderBytes || d[0] != 'D' || d[1] != 'D' || d[2] != 'S') return std::nullopt;
    const uint32_t height = U32At(d, 12);
    const uint32_t width = U32At(d, 16);
    const uint32_t mipField = U32At(d, 28);
    const uint32_t flags = U32At(d, 80);
    FileInfo info;
    if ((flags & FourCcFlag) != 0) {
        const std::string_view code(reinterpret_cast<const char*>(d.data() + 84), 4);
        const auto known = std::ranges::find(FourCcs, code, &FourCc::Code);
        if (known == std::end(FourCcs)) return std::nullopt;
        if (phone && known->Bc) return std::nullopt;
        info.Format = known->Format;
    } else if (U32At(d, 88) != 32) {
        return std::nullopt;
    }
    // The header's numbers are the file's word: bound them before they size anything.
    if (width < 1 || height < 1 || width > uint32_t(MaxSide) || height > uint32_t(MaxSide)) return std::nullopt;
    info.Width = int(width);
    info.Height = int(height);
    // A mip field of 0 counts as one level, and a count beyond the full chain is cut to it.
    info.Mips =
        int(std::clamp<uint32_t>(mipField, 1, uint32_t(std::min(MaxLevels, FullMipCount(info.Width, info.Height)))));
    if (mipField > uint32_t(MaxLevels)) return std::nullopt;
    const TextureLayout& layout = TextureLayout::Of(info.Format);
    size_t bytes = 0;
    // Adds up the levels with each side halved, rounding down but not below 1: 8 by 2 goes on to 4
    // by 1, then 2 by 1.
    for (int level = 0, w = info.Width, h = info.Height; level < info.Mips; ++level) {
        bytes += layout.LevelBytes(w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    // Bytes after the last level are tolerated here, unlike in ParseAstc; a truncated file is
    // refused.
    if (DdsHeaderBytes + bytes > valid) return std::nullopt;
    info.DataOffset = DdsHeaderBytes;
    info.DataBytes = bytes;
    return info;
}

bool ZqTexCache::IsAstc(std::span<const uint8_t> d, long length) {
    // The length is tested before the four bytes are touched, so short or empty input is simply
    // not ASTC.
    return Valid(d, length) >= AstcHeaderBytes && d[0] == 0x13 && d[1] == 0xAB && d[2] == 0xA1 && d[3] == 0x5C;
}

std::optional<TextureFormat> ZqTexCache::AstcFormat(int bx, int by) {
    // Only the listed square blocks are supported.
    if (bx != by) return std::nullopt;
    switch (bx) {
        case 4: return TextureFormat::Astc4x4;
        case 5: return TextureFormat::Astc5x5;
        case 6: return TextureFormat::Astc6x6;
        case 8: return TextureFormat::Astc8x8;
        case 10: return TextureFormat::Astc10x10;
        case 12: return TextureFormat::Astc12x12;
        default: return std::nullopt;
    }
}

// Blocks cut by the edge count whole, at 16 bytes each: 10 by 6 pixels in 4 by 4 blocks need 3 * 2
// * 16 = 96 bytes. A block side of zero or less gives 0 instead of a division by zero.
uint64_t ZqTexCache::AstcLevelSize(int w, int h, int bx, int by) {
    if (bx <= 0 || by <= 0) return 0;
    return uint64_t((w + bx - 1) / bx) * uint64_t((h + by - 1) / by) * 16;
}

// The header has no mip count, so it is found from the data's length, which must match a whole
// number of levels exactly. For 8 by 8 pixels in 4 by 4 blocks the sums run 64, 80, 96, 112: 96
// bytes mean three levels, and 100 are refused.
std::optional<ZqTexCache::FileInfo> ZqTexCache::ParseAstc(std::span<const uint8_t> d, long length) {
    if (!IsAstc(d, length)) return std::nullopt;
    const size_t valid = Valid(d, length);
    const int bx = d[4];
    const int by = d[5];
    const int bz = d[6];
    const uint32_t width = U24At(d, 7);
    const uint32_t height = U24At(d, 10);
    const uint32_t depth = U24At(d, 13);
    const std::optional<TextureFormat> format = AstcFormat(bx, by);
    // Volume textures are refused; a block depth or image depth of 0 passes like 1.
    if (bz >= 2 || depth > 1 || width < 1 || height == 0 || !format) return std::nullopt;
    if (width > uint32_t(MaxSide) || height > uint32_t(MaxSide)) return std::nullopt;
    FileInfo info{.Width = int(width), .Height = int(height), .Format = *format};
    const uint64_t data = valid - AstcHeaderBytes;
    uint64_t sum = 0;
    int w = info.Width;
    int h = info.Height;
    for (int level = 1; level <= MaxLevels; ++level) {
        sum += AstcLevelSize(w, h, bx, by);
        if (sum == data) {
            info.Mips = level;
            info.DataOffset = AstcHeaderBytes;
            info.DataBytes = size_t(data);
            return info;
        }
        // Past the data's length, or after the 1 by 1 level, no further level can make the sum
        // fit.
        if (sum > data || (w == 1 && h == 1)) return std::nullopt;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return std::nullopt;
}

// `info` must come from parsing these same bytes, because its offset and size are used here
// without another check.
TextureData ZqTexCache::DataOf(std::span<const uint8_t> d, const FileInfo& info, bool linear) {
    TextureData data{
        .Width = info.Width, .Height = info.Height, .Format = info.Format, .Srgb = !linear, .MipCount = info.Mips};
    const auto begin = d.begin() + std::ptrdiff_t(info.DataOffset);
    data.Levels.assign(begin, begin + std::ptrdiff_t(info.DataBytes));
    return data;
}

TexturePtr ZqTexCache::FromDds(std::span<const uint8_t> d, bool linear, std::string name, long length) {
    if (d.empty()) return nullptr;
    const std::optional<FileInfo> info = ParseDds(d, length, ZqPlatformPaths::IsMobile());
    if (!info) return nullptr;
    // Only mobile devices are asked whether they support the format; elsewhere the upload itself
    // decides.
    if (ZqPlatformPaths::IsMobile() && !Texture::Supports(info->Format)) return nullptr;
    return Make(d, *info, linear, std::move(name), "dds");
}

// Support is asked for on every platform, and a hit is counted only once the texture exists.
TexturePtr ZqTexCache::FromAstc(std::span<const uint8_t> d, bool linear, std::string name, long length) {
    if (d.empty()) return nullptr;
    const std::optional<FileInfo> info = ParseAstc(d, length);
    if (!info || !Texture::Supports(info->Format)) return nullptr;
    TexturePtr texture = Make(d, *info, linear, std::move(name), "astc");
    if (texture) ++AstcHits;
    return texture;
}

// Puts size, mip count, flags, code and bit count at the offsets where ParseDds reads them. Fields
// not written stay zero.
std::array<uint8_t, 128> ZqTexCache::Header(int w, int h, int mips, uint32_t pfFlags, std::string_view fourCc,
                                            uint32_t bits) {
    std::array<uint8_t, 128> header{};
    std::memcpy(header.data(), "DDS ", 4);
    PutU32(&header[4], 124);
    PutU32(&header[8], 0xA1007);
    PutU32(&header[12], uint32_t(h));
    PutU32(&header[16], uint32_t(w));
    PutU32(&header[28], uint32_t(mips));
    std::memcpy(&header[32], "ZQBU", 4);
    PutU32(&header[76], 32);
    PutU32(&header[80], pfFlags);
    // A shorter code leaves zeros behind it, and a longer one is cut to four bytes.
    if (!fourCc.empty()) std::memcpy(&header[84], fourCc.data(), std::min<size_t>(4, fourCc.size()));
    PutU32(&header[88], bits);
    PutU32(&header[108], mips < 2 ? 0x1000 : 0x401008);
    return header;
}

std::array<uint8_t, 16> ZqTexCache::AstcHeader(int w, int h, int bx, int by) {
    std::array<uint8_t, 16> header{0x13, 0xAB, 0xA1, 0x5C, uint8_t(bx), uint8_t(by), 1};
    // Each side takes three bytes, lowest first, as U24At reads them: 300 becomes 44, 1, 0.
    for (int i = 0; i < 3; ++i) {
        header[size_t(7 + i)] = uint8_t(w >> (8 * i));
        header[size_t(10 + i)] = uint8_t(h >> (8 * i));
    }
    // A depth of 1, whose two higher bytes are already zero.
    header[13] = 1;
    return header;
}

// Block bytes divided by the pixels covered: 8 / 16 gives 0.5 for Bc1, and 16 / 25 gives 0.64 for
// Astc5x5. Formats not listed count as 4 bytes.
float ZqTexCache::BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::Bc1:
        case TextureFormat::Bc4:
        case TextureFormat::Etc1:
        case TextureFormat::EacR:
        case TextureFormat::Etc2Rgb:
        case TextureFormat::Etc2RgbA1: return 0.5f;
        case TextureFormat::Bc3:
        case TextureFormat::Bc5:
        case TextureFormat::Bc7:
        case TextureFormat::EacRg:
        case TextureFormat::Etc2Rgba:
        case TextureFormat::Astc4x4: return 1;
        case TextureFormat::Astc5x5: return 0.64f;
        case TextureFormat::Astc6x6: return 16.0f / 36;
        case TextureFormat::Astc8x8: return 0.25f;
        case TextureFormat::Astc10x10: return 0.16f;
        case TextureFormat::Astc12x12: return 16.0f / 144;
        default: return 4;
    }
}

}  // namespace zq
