#include "content/Toolkit/ImageFiles.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <astcenc.h>
#include <zlib.h>

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

namespace zq::content {
namespace {

constexpr int BlockEdge = 4;

void WriteBigEndian(ByteWriter& out, std::size_t value) {
    for (const int shift : {24, 16, 8, 0}) {
        out.U8(static_cast<uint8_t>(value >> shift));
    }
}

void WritePngChunk(ByteWriter& out, std::string_view type, ByteView body) {
    WriteBigEndian(out, body.size());
    const std::size_t start = out.Size();
    out.Append(AsBytes(type)).Append(body);
    WriteBigEndian(out, crc32_z(0, out.View().data() + start, out.Size() - start));
}

/// Each byte as its difference from the one above, which packs well and costs next to nothing.
Bytes FilterRows(const Image& image, int channels) {
    constexpr uint8_t UpFilter = 2;
    Bytes rows;
    for (int y = 0; y < image.Height(); ++y) {
        rows.push_back(UpFilter);
        for (int x = 0; x < image.Width(); ++x) {
            const Image::Pixel change = image.PixelAt(x, y) - (y > 0 ? image.PixelAt(x, y - 1) : Image::Pixel(0));
            for (int channel = 0; channel < channels; ++channel) {
                rows.push_back(change[channel]);
            }
        }
    }
    return rows;
}

Bytes Deflate(ByteView bytes) {
    uLongf size = compressBound(bytes.size());
    Bytes packed(size);
    if (compress2(packed.data(), &size, bytes.data(), bytes.size(), Z_BEST_SPEED) != Z_OK) {
        throw std::runtime_error("cannot pack a picture");
    }
    packed.resize(size);
    return packed;
}

/// The client uploads blocks as they are, and its textures begin with the bottom row.
std::vector<Image> UploadLevels(const Image& image) {
    Image flipped(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            flipped.Set(x, y, image.At(x, image.Height() - 1 - y));
        }
    }
    std::vector<Image> levels{std::move(flipped)};
    while (levels.back().Pixels().size() > 1) {
        levels.push_back(levels.back().Halved());
    }
    return levels;
}

void WriteBlock(ByteWriter& out, const Image& image, glm::ivec2 corner, BlockFormat format) {
    const int channels = format == BlockFormat::Bc5 ? 2 : 4;
    Bytes pixels;
    for (int i = 0; i < BlockEdge * BlockEdge; ++i) {
        const Image::Pixel pixel = image.PixelAt(corner.x + i % BlockEdge, corner.y + i / BlockEdge);
        for (int channel = 0; channel < channels; ++channel) {
            pixels.push_back(pixel[channel]);
        }
    }
    Bytes block(format == BlockFormat::Bc1 ? 8 : 16);
    if (format == BlockFormat::Bc5) {
        stb_compress_bc5_block(block.data(), pixels.data());
    } else {
        stb_compress_dxt_block(block.data(), pixels.data(), format == BlockFormat::Bc3, STB_DXT_NORMAL);
    }
    out.Append(block);
}

void WriteDdsHeader(ByteWriter& out, const Image& image, std::size_t levels, BlockFormat format) {
    constexpr std::array FourCcs{"DXT1", "DXT5", "ATI2"};
    constexpr uint32_t HeaderSize = 124;
    constexpr uint32_t FieldsPresent = 0xA1007;
    constexpr uint32_t PixelFormatSize = 32;
    constexpr uint32_t HasFourCc = 4;
    constexpr uint32_t MipmappedTexture = 0x401008;
    out.FixedText("DDS ", 4).U32(HeaderSize).U32(FieldsPresent);
    out.I32(image.Height()).I32(image.Width()).Fill(8).U32(static_cast<uint32_t>(levels)).Fill(44);
    out.U32(PixelFormatSize).U32(HasFourCc).FixedText(FourCcs.at(static_cast<std::size_t>(format)), 4).Fill(20);
    out.U32(MipmappedTexture).Fill(16);
}

void Check(astcenc_error status) {
    if (status != ASTCENC_SUCCESS) {
        throw std::runtime_error(std::string("ASTC encoder: ") + astcenc_get_error_string(status));
    }
}

using AstcContext = std::unique_ptr<astcenc_context, decltype(&astcenc_context_free)>;

AstcContext MakeAstcContext() {
    astcenc_config config;
    Check(astcenc_config_init(ASTCENC_PRF_LDR, BlockEdge, BlockEdge, 1, ASTCENC_PRE_FASTEST, 0, &config));
    astcenc_context* context = nullptr;
    Check(astcenc_context_alloc(&config, 1, &context));
    return {context, &astcenc_context_free};
}

Bytes AstcBlocks(astcenc_context& context, const Image& level) {
    constexpr std::size_t BlockBytes = 16;
    constexpr astcenc_swizzle AsIs{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    std::vector<Image::Pixel> pixels = level.Pixels();
    void* slice = pixels.data();
    const glm::uvec2 size(level.Width(), level.Height());
    astcenc_image source{size.x, size.y, 1, ASTCENC_TYPE_U8, &slice};
    const glm::uvec2 blocks = (size + unsigned{BlockEdge - 1}) / unsigned{BlockEdge};
    Bytes packed(BlockBytes * blocks.x * blocks.y);
    Check(astcenc_compress_image(&context, &source, &AsIs, packed.data(), packed.size(), 0));
    Check(astcenc_compress_reset(&context));
    return packed;
}

/// Setting an encoder up takes longer than packing one of our small pictures, and each holds tens of megabytes, so
/// a few are made once and lent out in turn.
class AstcLease {
public:
    AstcLease() {
        std::unique_lock lock(Pool().Mutex);
        Pool().Returned.wait(lock, [] { return !Pool().Free.empty() || Pool().Made < Pool().Most; });
        if (Pool().Free.empty()) {
            ++Pool().Made;
            lock.unlock();
            AstcContext made(nullptr, &astcenc_context_free);
            try {
                made = MakeAstcContext();
            } catch (...) {
                const std::scoped_lock undo(Pool().Mutex);
                --Pool().Made;
                Pool().Returned.notify_one();
                throw;
            }
            _context = made.get();
            const std::scoped_lock keep(Pool().Mutex);
            Pool().Owned.push_back(std::move(made));
        } else {
            _context = Pool().Free.back();
            Pool().Free.pop_back();
        }
    }
    AstcLease(const AstcLease&) = delete;
    AstcLease& operator=(const AstcLease&) = delete;
    ~AstcLease() {
        {
            const std::scoped_lock lock(Pool().Mutex);
            Pool().Free.push_back(_context);
        }
        Pool().Returned.notify_one();
    }

    astcenc_context& Get() const { return *_context; }

private:
    struct Contexts {
        std::mutex Mutex;
        std::condition_variable Returned;
        std::vector<astcenc_context*> Free;
        std::vector<AstcContext> Owned;  // every context made, freed when the program ends
        int Made = 0;
        int Most = 1;
    };

    static Contexts& Pool() {
        static Contexts pool;
        return pool;
    }

    astcenc_context* _context = nullptr;
};

}  // namespace

Bytes EncodePng(const Image& image) {
    constexpr uint8_t BitsPerChannel = 8;
    constexpr uint8_t TrueColour = 2;
    constexpr uint8_t TrueColourWithAlpha = 6;
    const bool opaque = std::ranges::all_of(image.Pixels(), [](Image::Pixel pixel) { return pixel.a == 255; });

    ByteWriter header;
    WriteBigEndian(header, static_cast<std::size_t>(image.Width()));
    WriteBigEndian(header, static_cast<std::size_t>(image.Height()));
    header.U8(BitsPerChannel).U8(opaque ? TrueColour : TrueColourWithAlpha).Fill(3);

    ByteWriter out;
    out.Append(AsBytes("\x89PNG\r\n\x1A\n"));
    WritePngChunk(out, "IHDR", header.View());
    WritePngChunk(out, "IDAT", Deflate(FilterRows(image, opaque ? 3 : 4)));
    WritePngChunk(out, "IEND", {});
    return out.Take();
}

Bytes EncodeDds(const Image& image, BlockFormat format) {
    const std::vector<Image> levels = UploadLevels(image);
    ByteWriter out;
    WriteDdsHeader(out, image, levels.size(), format);
    for (const Image& level : levels) {
        for (int y = 0; y < level.Height(); y += BlockEdge) {
            for (int x = 0; x < level.Width(); x += BlockEdge) {
                WriteBlock(out, level, {x, y}, format);
            }
        }
    }
    return out.Take();
}

Bytes EncodeAstc(const Image& image) {
    constexpr uint32_t Magic = 0x5CA1AB13;
    ByteWriter out;
    out.U32(Magic).U8(BlockEdge).U8(BlockEdge).U8(1);
    for (const int extent : {image.Width(), image.Height(), 1}) {
        out.U16(static_cast<uint16_t>(extent)).U8(static_cast<uint8_t>(extent >> 16));
    }
    const AstcLease context;
    for (const Image& level : UploadLevels(image)) {
        out.Append(AstcBlocks(context.Get(), level));
    }
    return out.Take();
}

}  // namespace zq::content
