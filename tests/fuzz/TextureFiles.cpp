// Fuzzes: view
// Any bytes are a DDS or ASTC file whose levels lie within the bytes and fit a texture of its size, or a refusal.

#include <cstdlib>

#include "View/Assets/ZqTexCache.h"

namespace zq {
namespace {

void Check(std::span<const uint8_t> bytes, const std::optional<ZqTexCache::FileInfo>& info) {
    if (!info) return;
    if (info->Width < 1 || info->Height < 1 || info->Width > ZqTexCache::MaxSide || info->Height > ZqTexCache::MaxSide)
        std::abort();
    if (info->Mips < 1 || info->Mips > ZqTexCache::MaxLevels) std::abort();
    if (info->DataOffset + info->DataBytes > bytes.size()) std::abort();
    const TextureData data = ZqTexCache::DataOf(bytes, *info, false);
    data.Validate();
}

}  // namespace
}  // namespace zq

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const long length = size > 0 ? long(data[0]) * long(size) / 255 : -1;
    zq::Check(bytes, zq::ZqTexCache::ParseDds(bytes, -1, false));
    zq::Check(bytes, zq::ZqTexCache::ParseDds(bytes, length, true));
    zq::Check(bytes, zq::ZqTexCache::ParseAstc(bytes, -1));
    zq::Check(bytes, zq::ZqTexCache::ParseAstc(bytes, length));
    return 0;
}
