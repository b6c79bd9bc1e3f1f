/*
 * Encodes an Image as a PNG, or as block-compressed DDS or ASTC with a full mip chain. The PNG
 * path streams filtered rows through zlib into one chunk. The two block formats share
 * ForEachUploadLevel, which flips the picture and halves it down to one pixel, and both write
 * their header ahead of the levels. ASTC encoders come from a mutex-guarded pool through
 * AstcLease, whose lifetime decides when a context goes back.
 */
#include "content/Toolkit/ImageFiles.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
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
    // The checksum covers the type and the body but not the length, so it starts here. An offset
    // stays valid when appending moves the buffer, which a pointer might not.
    const std::size_t start = out.Size();
    out.Append(AsBytes(type)).Append(body);
    WriteBigEndian(out, crc32_z(0, out.View().data() + start, out.Size() - start));
}

/// Packs the picture's rows, each byte as its difference from the one above, which packs well and costs next to
/// nothing. Rows are filtered and packed one at a time, so that a large picture is never held twice.
Bytes PackedRows(const Image& image, int channels) {
    constexpr uint8_t UpFilter = 2;
    constexpr std::size_t Chunk = std::size_t{1} << 16;
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) throw std::runtime_error("cannot pack a picture");
    // Releases zlib's state on return and also when pack throws.
    const std::unique_ptr<z_stream, decltype(&deflateEnd)> end(&stream, &deflateEnd);
    Bytes packed;
    const auto pack = [&](ByteView bytes, int flush) {
        stream.next_in = const_cast<uint8_t*>(bytes.data());
        stream.avail_in = static_cast<uInt>(bytes.size());
        for (;;) {
            const std::size_t done = packed.size();
            packed.resize(done + Chunk);
            stream.next_out = packed.data() + done;
            stream.avail_out = Chunk;
            const int status = deflate(&stream, flush);
            packed.resize(packed.size() - stream.avail_out);
            if (status == Z_STREAM_ERROR) throw std::runtime_error("cannot pack a picture");
            // While feeding rows, leftover output space means that zlib has taken the whole input.
            // Finishing must go on until the end of the stream is reported. A status of
            // Z_BUF_ERROR is harmless: it comes when the previous call filled the output exactly
            // and nothing is left to do.
            if (flush == Z_FINISH ? status == Z_STREAM_END : stream.avail_out > 0) return;
        }
    };
    const std::span<const Image::Pixel> pixels = image.Pixels();
    const auto width = static_cast<std::size_t>(image.Width());
    Bytes row;
    for (std::size_t y = 0; y < static_cast<std::size_t>(image.Height()); ++y) {
        row.clear();
        row.push_back(UpFilter);
        for (std::size_t x = 0; x < width; ++x) {
            // The bytes wrap modulo 256, which the decoder undoes by adding: 10 below 20 is stored
            // as 246, and 246 + 20 wraps to 10. The first row is taken against zeros.
            const Image::Pixel change = pixels[y * width + x] - (y > 0 ? pixels[(y - 1) * width + x] : Image::Pixel(0));
            for (int channel = 0; channel < channels; ++channel) {
                row.push_back(change[channel]);
            }
        }
        pack(row, Z_NO_FLUSH);
    }
    pack({}, Z_FINISH);
    return packed;
}

/// Hands `use` every mip level in turn, down to one pixel, and keeps only the level it is on. The client uploads
/// blocks as they are, and its textures begin with the bottom row.
void ForEachUploadLevel(const Image& image, const std::function<void(const Image&)>& use) {
    Image level(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            level.Set(x, y, image.At(x, image.Height() - 1 - y));
        }
    }
    use(level);
    while (level.Pixels().size() > 1) {
        level = level.Halved();
        use(level);
    }
}

// Must halve just as Image::Halved does, because the DDS header states the count before any level
// exists. A picture of 8x2 goes through 4x1 and 2x1 to 1x1, which makes 4.
std::size_t LevelCount(const Image& image) {
    std::size_t levels = 1;
    for (glm::ivec2 size(image.Width(), image.Height()); size.x * size.y > 1; size = glm::max(size / 2, 1)) {
        ++levels;
    }
    return levels;
}

void WriteBlock(ByteWriter& out, const Image& image, glm::ivec2 corner, BlockFormat format) {
    const int channels = format == BlockFormat::Bc5 ? 2 : 4;
    Bytes pixels;
    for (int i = 0; i < BlockEdge * BlockEdge; ++i) {
        // Blocks that overhang the right or last edge are filled by PixelAt's clamping, so levels
        // smaller than 4x4 still give a whole block.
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
    // Indexed by the value of BlockFormat, so the order here must follow the enum.
    constexpr std::array FourCcs{"DXT1", "DXT5", "ATI2"};
    constexpr uint32_t HeaderSize = 124;
    constexpr uint32_t FieldsPresent = 0xA1007;
    constexpr uint32_t PixelFormatSize = 32;
    constexpr uint32_t HasFourCc = 4;
    constexpr uint32_t MipmappedTexture = 0x401008;
    // The fields after the magic add up to HeaderSize, with Fill standing for those left at zero;
    // adding or dropping one would shift the pixel data.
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
    // The context is made for one thread, which is why AstcBlocks compresses with thread index 0.
    Check(astcenc_context_alloc(&config, 1, &context));
    return {context, &astcenc_context_free};
}

Bytes AstcBlocks(astcenc_context& context, const Image& level) {
    constexpr std::size_t BlockBytes = 16;
    constexpr astcenc_swizzle AsIs{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // The encoder only reads the pixels, though its interface does not say so.
    void* slice = const_cast<Image::Pixel*>(level.Pixels().data());
    const glm::uvec2 size(level.Width(), level.Height());
    astcenc_image source{size.x, size.y, 1, ASTCENC_TYPE_U8, &slice};
    // Rounds up to whole blocks: a width of 5 gives (5 + 3) / 4 = 2.
    const glm::uvec2 blocks = (size + unsigned{BlockEdge - 1}) / unsigned{BlockEdge};
    Bytes packed(BlockBytes * blocks.x * blocks.y);
    Check(astcenc_compress_image(&context, &source, &AsIs, packed.data(), packed.size(), 0));
    // Readies the context for its next picture, as the same one serves every level and later
    // leases.
    Check(astcenc_compress_reset(&context));
    return packed;
}

/// Setting an encoder up takes longer than packing one of our small pictures, and each holds tens of megabytes, so
/// a few are made once and lent out in turn.
class AstcLease {
public:
    AstcLease() {
        std::unique_lock lock(Pool().Mutex);
        // Waits until a context is free or another may be made. With Most at 1, a thread that
        // already holds a lease must not take a second, as it would wait for itself.
        Pool().Returned.wait(lock, [] { return !Pool().Free.empty() || Pool().Made < Pool().Most; });
        if (Pool().Free.empty()) {
            // Claims the place before unlocking, so that the slow setup runs outside the mutex
            // without other threads going over Most.
            ++Pool().Made;
            lock.unlock();
            AstcContext made(nullptr, &astcenc_context_free);
            try {
                made = MakeAstcContext();
            } catch (...) {
                const std::scoped_lock undo(Pool().Mutex);
                // Gives the place back and wakes a waiter, which can then try to make a context
                // itself. The destructor does not run when the constructor throws, so nothing else
                // would do this.
                --Pool().Made;
                Pool().Returned.notify_one();
                throw;
            }
            // The lease and the Free list only borrow the pointer; Owned keeps the context alive,
            // and moving the unique_ptr there leaves the address unchanged.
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
        // Notifies after the lock is released, so that the woken thread can take the mutex at
        // once.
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
    // This one test decides both the colour type in the header and the channels passed to
    // PackedRows; the two must agree or the rows would have the wrong length.
    const bool opaque = std::ranges::all_of(image.Pixels(), [](Image::Pixel pixel) { return pixel.a == 255; });

    ByteWriter header;
    WriteBigEndian(header, static_cast<std::size_t>(image.Width()));
    WriteBigEndian(header, static_cast<std::size_t>(image.Height()));
    header.U8(BitsPerChannel).U8(opaque ? TrueColour : TrueColourWithAlpha).Fill(3);

    ByteWriter out;
    out.Append(AsBytes("\x89PNG\r\n\x1A\n"));
    WritePngChunk(out, "IHDR", header.View());
    WritePngChunk(out, "IDAT", PackedRows(image, opaque ? 3 : 4));
    WritePngChunk(out, "IEND", {});
    return out.Take();
}

Bytes EncodeDds(const Image& image, BlockFormat format) {
    ByteWriter out;
    WriteDdsHeader(out, image, LevelCount(image), format);
    ForEachUploadLevel(image, [&](const Image& level) {
        for (int y = 0; y < level.Height(); y += BlockEdge) {
            for (int x = 0; x < level.Width(); x += BlockEdge) {
                WriteBlock(out, level, {x, y}, format);
            }
        }
    });
    return out.Take();
}

Bytes EncodeAstc(const Image& image) {
    constexpr uint32_t Magic = 0x5CA1AB13;
    ByteWriter out;
    out.U32(Magic).U8(BlockEdge).U8(BlockEdge).U8(1);
    for (const int extent : {image.Width(), image.Height(), 1}) {
        // Each extent takes three bytes, low part first: 70000 is 0x11170, written as 0x1170 and
        // then 1.
        out.U16(static_cast<uint16_t>(extent)).U8(static_cast<uint8_t>(extent >> 16));
    }
    // One lease covers the whole mip chain and ends with the function, even if a level throws.
    const AstcLease context;
    ForEachUploadLevel(image, [&](const Image& level) { out.Append(AstcBlocks(context.Get(), level)); });
    return out.Take();
}

}  // namespace zq::content
