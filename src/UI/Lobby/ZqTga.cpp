/*
 * Turns the bytes of a picture file into an image and that into a texture. Decode checks the
 * header before it allocates pixels, unpacks them in file order and then puts the rows bottom up.
 * It has two ways to fail: an empty result for a kind it does not read, an exception for bad
 * sizes. Load turns both into null and warns only of the exception.
 */
#include "UI/Lobby/ZqTga.h"

#include <stdexcept>

#include "Base/Console.h"
#include "Engine/Render/Texture.h"

namespace zq::ZqTga {

namespace {

constexpr size_t HeaderSize = 18;
constexpr uint8_t Plain = 2;
constexpr uint8_t Packed = 10;
constexpr uint8_t TopRowFirst = 0x20;

}  // namespace

std::optional<Image> Decode(ByteView file) {
    if (file.size() < HeaderSize) throw std::runtime_error("shorter than its header");
    ByteReader in(file);
    const uint8_t idLength = in.U8();
    in.Skip(1);
    const uint8_t type = in.U8();
    in.Skip(2);
    const int16_t mapLength = in.I16();
    const uint8_t mapBits = in.U8();
    in.Skip(4);
    const int16_t width = in.I16();
    const int16_t height = in.I16();
    const uint8_t depth = in.U8();
    const uint8_t descriptor = in.U8();
    if ((type != Plain && type != Packed) || (depth != 24 && depth != 32)) return std::nullopt;
    // The sizes come from the file: they are checked before anything is made of them.
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        throw std::runtime_error("image size out of range");
    // The picture's id and colour map lie between header and pixels and are stepped over. An id of
    // 10 bytes with 256 map entries of 24 bits skips 10 + 256 * 3 = 778 bytes; a negative entry
    // count is taken as 0.
    const size_t skipped = idLength + size_t(std::max<int16_t>(mapLength, 0)) * (mapBits / 8);
    if (skipped > in.Remaining()) throw std::runtime_error("colour map past the end");
    in.Skip(skipped);

    const size_t bytesPerPixel = depth / 8;
    const size_t total = size_t(width) * size_t(height);
    Image image(width, height);
    const auto pixel = [&] {
        Color32 colour;
        colour.B = in.U8();
        colour.G = in.U8();
        colour.R = in.U8();
        colour.A = bytesPerPixel == 4 ? in.U8() : 255;
        return colour;
    };
    size_t filled = 0;
    while (filled < total && in.Remaining() > 0) {
        size_t count = 1;
        bool repeat = false;
        if (type == Packed) {
            const uint8_t head = in.U8();
            // The low seven bits hold the count less one, the top bit marks a repeat: 0x83 is one
            // pixel shown 4 times, 0x03 is 4 pixels in a row.
            count = (head & 0x7F) + 1u;
            repeat = (head & 0x80) != 0;
        }
        // A run may claim more pixels than are left; cutting it here keeps the writes inside the
        // image.
        count = std::min(count, total - filled);
        const Color32 first = pixel();
        for (size_t at = 0; at < count; ++at)
            image.Pixels[filled++] = repeat || at == 0 ? first : pixel();
    }
    if ((descriptor & TopRowFirst) && height > 1) {
        for (int row = 0; row < height / 2; ++row) {
            for (int x = 0; x < width; ++x)
                std::swap(image.At(x, row), image.At(x, height - 1 - row));
        }
    }
    return image;
}

TexturePtr Load(const Path& path) {
    if (!Files::IsFile(path)) return nullptr;
    try {
        const Bytes file = Files::ReadBytes(path);
        const std::optional<Image> image = Decode(ByteView(file.data(), file.size()));
        if (!image) return nullptr;
        TexturePtr texture = Texture::FromImage(path.stem().string(), *image, true, false);
        texture->Sampling = TextureSampling::Clamped();
        return texture;
    } catch (const std::exception& error) {
        Console::Warning("[zq] tga {0}: {1}", path.string(), error.what());
        return nullptr;
    }
}

}  // namespace zq::ZqTga
