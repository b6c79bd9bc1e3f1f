// Fuzzes: net
// Any text is a manifest with only safe paths, or a refusal; any text is an index of only well-formed entries.

#include <cstdlib>

#include "Net/Delivery/ZqContentIndex.h"
#include "Net/Delivery/ZqContentManifest.h"

namespace zq {
namespace {

void FuzzManifest(std::string_view text) {
    ZqContentManifest manifest;
    try {
        manifest = ZqContentManifest::Parse(text);
    } catch (const DataError&) {
        return;
    }
    const WebAddress dist = *WebAddress::Parse("https://site.test/dist/");
    for (const ZqContentManifest::FileEntry& file : manifest.Files) {
        if (!ZqContentManifest::SafeRel(file.Path) || ZqContentManifest::IsReserved(file.Path)) std::abort();
        if (!ZqContentManifest::IsSha(file.Sha256) || file.Size < 0 || file.Stored() < 0) std::abort();
        if (!Files::IsInside("/content", "/content" / Path(file.Path))) std::abort();
        if (!manifest.BlobUrl(dist, file.Sha256).ToString().starts_with("https://site.test/dist/")) std::abort();
    }
}

}  // namespace
}  // namespace zq

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    zq::FuzzManifest(text);
    zq::ZqContentIndex index("/content");
    index.Read(text);
    if (index.Count() > size / 70 + 1) std::abort();  // a usable line holds at least a digest and three tabs
    return 0;
}
