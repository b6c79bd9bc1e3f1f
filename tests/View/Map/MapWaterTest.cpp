#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Base/Random.h"
#include "Support/Engine/TestEngine.h"
#include "View/Map/Environment/MapWater.h"

namespace zq {
namespace {

/// One pixel of the water's tile straight from its wave table: the same seed and draws, summed on their own.
Color32 WavePixel(int x, int y) {
    struct Draw {
        double kx, ky, amplitude, phase;
    };
    Random random(1234);
    const auto draw = [&random](int count, int reach, double falloff) {
        std::vector<Draw> waves;
        while (count-- > 0) {
            const int kx = random.Range(-reach, reach + 1);
            const int ky = random.Range(-reach, reach + 1);
            if (kx == 0 && ky == 0) continue;
            const double k = std::sqrt(double(kx * kx + ky * ky));
            waves.push_back({double(kx), double(ky), std::pow(k, -falloff), random.NextDouble() * 6.2832});
        }
        return waves;
    };
    const std::vector<Draw> longWaves = draw(40, 9, 1.4);
    const std::vector<Draw> shortWaves = draw(24, 24, 1);
    double sum = 0;
    for (const Draw& w : longWaves)
        sum += w.amplitude * std::sqrt(w.kx * w.kx + w.ky * w.ky);
    const double u = x / 256.0 * 6.2832;
    const double v = y / 256.0 * 6.2832;
    double tx = 0, ty = 0, h = 0;
    for (const Draw& w : longWaves) {
        const double c = std::cos(u * w.kx + v * w.ky + w.phase);
        tx += w.kx * w.amplitude * c;
        ty += w.ky * w.amplitude * c;
    }
    for (const Draw& w : shortWaves)
        h += w.amplitude * std::sin(u * w.kx + v * w.ky + w.phase);
    const double nx = -tx * 2.2 / sum;
    const double ny = -ty * 2.2 / sum;
    const double length = std::sqrt(nx * nx + ny * ny + 1);
    const auto byte = [](double c) { return uint8_t(int(c * 127.5 + 127.5)); };
    return {byte(nx / length), byte(ny / length), byte(1 / length),
            uint8_t(int(std::min(1.0, std::max(0.0, h * 0.18 + 0.5)) * 255))};
}

/// The tile is a fixed table of 40 long waves that tilt the normal and 24 short ones that make the alpha's height
/// noise, so every pixel can be worked out by hand; its shape and sampling make it tile as a normal map.
TEST(MapWater, TheWaterTileIsTheWaveTable) {
    const TexturePtr& tile = MapWater::WaterNormal();
    EXPECT_EQ(tile->Name, "ZQ water normal");
    const TextureData& data = tile->Data();
    EXPECT_EQ(data.Width, 256);
    EXPECT_EQ(data.Height, 256);
    EXPECT_EQ(data.Format, TextureFormat::Rgba8);
    EXPECT_FALSE(data.Srgb);
    EXPECT_EQ(data.MipCount, 9);
    EXPECT_EQ(tile->Sampling, (TextureSampling{TextureFilter::Trilinear, TextureWrap::Repeat, TextureWrap::Repeat, 4}));

    // The first level holds the rows from v = 0 up.
    ASSERT_GE(data.Levels.size(), size_t(256 * 256 * 4));
    for (const auto [x, y] : {std::pair{0, 0}, {37, 201}, {255, 128}, {128, 255}, {200, 3}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const size_t at = (size_t(y) * 256 + size_t(x)) * 4;
        EXPECT_EQ((Color32{data.Levels[at], data.Levels[at + 1], data.Levels[at + 2], data.Levels[at + 3]}),
                  WavePixel(x, y));
    }
}

/// The water's tile is the process's, and also the sky's and the snow's noise: a renderer made after the one that
/// first drew it must draw the same tile, not a blank one.
TEST(MapWater, TheWaterTileDrawsAgainOnALaterRenderer) {
    const TexturePtr& tile = MapWater::WaterNormal();
    Image first(0, 0);
    {
        OffscreenEngine engine({16, 16});
        tile->Upload();
        first = tile->ReadPixels();
    }
    OffscreenEngine engine({16, 16});
    const Image again = tile->ReadPixels();
    ASSERT_EQ(again.Pixels.size(), first.Pixels.size());
    EXPECT_NE(first.Pixels.front(), (Color32{0, 0, 0, 0}));
    EXPECT_TRUE(again.Pixels == first.Pixels);
}

}  // namespace
}  // namespace zq
