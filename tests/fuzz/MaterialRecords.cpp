// Fuzzes: view
// Any text is a glb's classic material records, a record of flags or a picture header, or a refusal: a specular
// that is read is finite and within its bounds, and a picture's size is positive.

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Assets/ZqAstcImages.h"

namespace zq {
namespace {

void Check(const MshMaterialFx& fx) {
    const Color s = fx.Specular;
    for (const float channel : {s.R, s.G, s.B}) {
        if (!std::isfinite(channel) || channel < 0 || channel > 4) std::abort();
    }
    if (!std::isfinite(fx.Power) || fx.Power < 0 || fx.Power > 1000) std::abort();
    if (fx.EnvTexture && (fx.EnvTexture->empty() || fx.EnvTexture->find('/') != std::string::npos)) std::abort();
}

}  // namespace
}  // namespace zq

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t cut = size / 2;
    zq::Check(zq::ZqMaterialLayers::ParseFlags(text.substr(0, cut), text.substr(cut)));
    try {
        for (const auto& [name, fx] : zq::ZqMaterialLayers::ParseGlbJson(text)) {
            zq::Check(fx);
        }
    } catch (const std::exception&) {
        // Text that is not JSON is refused by the reader.
    }
    int w = 0;
    int h = 0;
    const std::span<const uint8_t> bytes(data, size);
    if (zq::ZqAstcImages::PngSize(bytes, w, h) && (w < 1 || h < 1)) std::abort();
    zq::ZqAstcImages::SameImage(bytes, bytes.subspan(cut));
    return 0;
}
