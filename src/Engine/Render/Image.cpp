/*
 * Decodes PNG and JPEG bytes to RGBA, encodes them again, and crops, scales and flips pictures in
 * memory. Files hold the top row first and `Pixels` the bottom one, so `Decode` flips what it read
 * and the encoders flip a copy. Failures of the stb decoder and encoders become exceptions here.
 */
#include "Engine/Render/Image.h"

#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>

// Private copies, so that only the two formats we mean to read are ever parsed.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma clang diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

namespace zq {
namespace {

// Both the samples and the bytes of a pixel: `RawBytes` and the copy in `Decode` need a `Color32`
// to be exactly this long.
constexpr int Channels = 4;
// 67,108,864 pixels, or 256 MiB once decoded. 16384 x 4096 just passes; 16384 x 16384 does not,
// though the constructor would take it.
constexpr int64_t MaxDecodedPixels = 8192 * 8192;

// Called by stb with one piece of the file at a time, so it must append; `file` is the vector that
// the encoder handed over.
void Append(void* file, void* data, int size) {
    auto& bytes = *static_cast<std::vector<uint8_t>*>(file);
    bytes.insert(bytes.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

/// Files hold their top row first.
Image TopDown(Image image) {
    // The picture came by value, so the flip below leaves the caller's own as it was.
    if (image.IsEmpty()) throw std::runtime_error("an empty picture cannot be encoded");
    image.FlipRows();
    return image;
}

}  // namespace

Image::Image(int width, int height, Color32 fill) : Width(width), Height(height) {
    // Checked before anything is allocated. A side of 0 is allowed and gives an empty picture.
    if (width < 0 || height < 0 || width > MaxSide || height > MaxSide) {
        throw std::runtime_error(fmt::format("a picture cannot be {} x {}", width, height));
    }
    Pixels.assign(size_t(width) * size_t(height), fill);
}

Image Image::Decode(std::span<const uint8_t> file) {
    // stb takes the length as an int, so a longer file is cut off at that limit.
    const int size = int(std::min<size_t>(file.size(), std::numeric_limits<int>::max()));
    int width = 0;
    int height = 0;
    // Reads only the header, so that the size can be refused before memory is spent on pixels.
    if (file.empty() || !stbi_info_from_memory(file.data(), size, &width, &height, nullptr)) {
        throw std::runtime_error("not a PNG or JPEG picture");
    }
    // Widened first, because 60000 x 60000 is 3.6 billion and would overflow an int.
    if (int64_t(width) * height > MaxDecodedPixels) {
        throw std::runtime_error(fmt::format("a picture of {} x {} is too large", width, height));
    }
    // The owner matters when the `Image` below throws: 20000 x 100 is within the pixel limit but
    // over `MaxSide`, and the block is still freed. Asking for four channels fills in alpha for
    // files without it.
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(file.data(), size, &width, &height, nullptr, Channels), stbi_image_free);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        throw std::runtime_error(fmt::format("damaged picture: {}", reason ? reason : "no data"));
    }
    Image image(width, height);
    std::memcpy(image.Pixels.data(), pixels.get(), image.RawBytes().size());
    image.FlipRows();
    return image;
}

std::vector<uint8_t> Image::EncodePng() const {
    std::vector<uint8_t> file;
    // The flipped temporary lives until the call returns, so its pointer holds. The stride of 0
    // means rows without gaps.
    if (!stbi_write_png_to_func(Append, &file, Width, Height, Channels, TopDown(*this).Pixels.data(), 0)) {
        throw std::runtime_error("PNG encoding failed");
    }
    return file;
}

std::vector<uint8_t> Image::EncodeJpeg(int quality) const {
    std::vector<uint8_t> file;
    if (!stbi_write_jpg_to_func(Append, &file, Width, Height, Channels, TopDown(*this).Pixels.data(), quality)) {
        throw std::runtime_error("JPEG encoding failed");
    }
    return file;
}

std::span<const uint8_t> Image::RawBytes() const {
    // A view, not a copy: it ends when `Pixels` reallocates or the picture goes.
    return {reinterpret_cast<const uint8_t*>(Pixels.data()), Pixels.size() * Channels};
}

Image Image::Cropped(int x, int y, int width, int height) const {
    Image block(width, height);
    // The block was made first, so its sides are already known not to be negative. Subtracting
    // avoids an overflow of x + width: in a picture 10 wide, a block 4 wide may start at 0 to 6.
    if (x < 0 || y < 0 || x > Width - width || y > Height - height) throw std::out_of_range("block outside picture");
    for (int row = 0; row < height; ++row) {
        std::copy_n(Pixels.begin() + (y + row) * Width + x, width, block.Pixels.begin() + row * width);
    }
    return block;
}

Image Image::Resized(int width, int height, bool srgb) const {
    if (width == Width && height == Height) return *this;
    Image scaled(width, height);
    // With no pixels on one side there is nothing to filter; an empty source gives a transparent
    // black picture of the size asked for.
    if (IsEmpty() || scaled.IsEmpty()) return scaled;
    // Alpha often carries data, not coverage, so it must not weigh the colours.
    stbir_resize_uint8_generic(RawBytes().data(), Width, Height, 0, reinterpret_cast<uint8_t*>(scaled.Pixels.data()),
                               width, height, 0, Channels, Channels - 1, STBIR_FLAG_ALPHA_PREMULTIPLIED,
                               STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                               srgb ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr);
    return scaled;
}

void Image::FlipRows() {
    // Stops at the middle, or each pair would be swapped back. Of 5 rows, 0 and 4 trade places,
    // then 1 and 3, and row 2 stays.
    for (int row = 0; row < Height / 2; ++row) {
        const auto low = Pixels.begin() + row * Width;
        std::swap_ranges(low, low + Width, Pixels.begin() + (Height - 1 - row) * Width);
    }
}

size_t Image::IndexOf(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) throw std::out_of_range("pixel outside picture");
    return size_t(y) * size_t(Width) + size_t(x);
}

}  // namespace zq
