/*
 * Checks the mipmaps that DrawCubeMipmaps renders for cube textures, by reading them back from the
 * GPU. NoisyCube fills the first level of each face with seeded noise and leaves the smaller
 * levels to the code under test. One test recomputes every smaller texel as the mean of four
 * texels above it and, on a software rasteriser, counts the batches that the passes end. The other
 * builds two equal cubes and compares the drawn levels with those the driver generates. Everything
 * needs a current GL context, which the fixture's engine provides.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/gtx/component_wise.hpp>
#include <gtest/gtest.h>

#include "Engine/Render/Gl/FullScreenPass.h"
#include "Engine/Render/Gl/GlContext.h"
#include "Engine/Render/Gl/GpuTexture.h"
#include "Engine/Render/RenderSettings.h"
#include "Support/Engine/TestEngine.h"

namespace zq {
namespace {

using Texels = std::vector<Vec4>;

/// A cube, of half floats unless told otherwise, whose faces each hold their own noise, copied texel by texel from
/// pictures of bytes.
struct NoisyCube {
    GpuTexture Cube;
    int Levels = 0;

    // The same side, seed and format give the same contents, which lets two cubes be compared.
    // Storage is made for the full chain, but only level 0 is drawn here.
    NoisyCube(ProgramCache& programs, int side, uint32_t seed, TextureFormat format = TextureFormat::RgbaHalf,
              bool srgb = false) {
        Levels = FullMipCount(side, side);
        Cube.Ensure(
            {.Size = Vec2i(side), .Format = format, .Srgb = srgb, .Levels = Levels, .Use = TextureShape::Role::Cube});
        std::mt19937 random(seed);
        for (int face = 0; face < 6; ++face) {
            TextureData data{.Width = side, .Height = side, .Format = TextureFormat::Rgba8, .Srgb = false};
            data.Levels.resize(data.ExpectedBytes());
            std::ranges::generate(data.Levels, [&] { return uint8_t(random()); });
            GpuTexture picture;
            picture.Ensure({.Size = Vec2i(side)});
            picture.Upload(data);
            // Point filtering at equal size copies texels one to one, so neighbouring noise values
            // do not blend.
            FullScreenPass(programs, "Post/Copy").Input("_Source", picture, TextureFilter::Point).DrawTo(Cube, face);
        }
    }

    // Reads one level of one face by binding it as the render target, so the current target is
    // changed afterwards. Half floats come back as they are; bytes come back as 0 to 255, so a
    // difference of 1 is one step.
    Texels Read(int face, int level) {
        const Vec2i size = Cube.LevelSize(level);
        Texels texels(size_t(size.x * size.y));
        Cube.BindAsTarget(nullptr, face, level);
        if (Cube.Shape().Format == TextureFormat::RgbaHalf) {
            glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_FLOAT, texels.data());
        } else {
            std::vector<glm::u8vec4> bytes(texels.size());
            glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
            std::ranges::transform(bytes, texels.begin(), [](glm::u8vec4 texel) { return Vec4(texel); });
        }
        // A failed read would leave the texels at their initial values, and two such results would
        // compare as equal.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return texels;
    }
};

// The order of the members matters: the engine brings up the GL context and Stats exists before
// the program cache that is given it. Destruction runs the other way, so the programs go while the
// context is still there.
struct Fixture {
    OffscreenEngine Engine{{16, 16}};
    RenderStats Stats;
    ProgramCache Programs{{}, Stats};
};

TEST(CubeMipmaps, EachLevelAndFaceIsATargetOfItsOwnAndHoldsTheAveragesOfTheLevelAbove) {
    Fixture fixture;
    GlContext* context = GlContext::Current();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->DrawsToHalfFloats);
    struct Case {
        int Side;
        size_t Ends;  // on a software rasteriser: one for each level but the first and each face
    };
    // The ends are the levels below the first times six faces: side 16 has levels of 8, 4, 2 and
    // 1, so 4 * 6 = 24, and side 1 has none.
    for (const Case test : {Case{1, 0}, Case{2, 6}, Case{16, 24}, Case{32, 30}}) {
        NoisyCube cube(fixture.Programs, test.Side, uint32_t(test.Side));
        const size_t before = context->HeldBatchEnds();
        DrawCubeMipmaps(fixture.Programs, cube.Cube);
        // Counted before any Read, since binding a face to read it changes the target and may end
        // batches too.
        if (context->IsSoftware()) EXPECT_EQ(context->HeldBatchEnds() - before, test.Ends) << test.Side;

        for (int level = 1; level < cube.Levels; ++level) {
            const int side = test.Side >> level;
            for (int face = 0; face < 6; ++face) {
                // Each level is compared with the level above as it was stored, so rounding does
                // not add up down the chain.
                const Texels above = cube.Read(face, level - 1);
                const Texels made = cube.Read(face, level);
                int wrong = 0;
                for (int y = 0; y < side; ++y) {
                    for (int x = 0; x < side; ++x) {
                        const auto at = [&](int dx, int dy) {
                            // The level above is 2 * side texels wide. For side 2, x = 1 and y =
                            // 0, the four texels are 2, 3, 6 and 7.
                            return above[size_t((2 * y + dy) * 2 * side + 2 * x + dx)];
                        };
                        const Vec4 average = (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1)) * 0.25f;
                        const Vec4 error = glm::abs(made[size_t(y * side + x)] - average);
                        // Within the rounding of a half float, whose mantissa has 10 bits.
                        wrong += glm::any(glm::greaterThan(error, glm::abs(average) / 1024.0f + 1e-7f));
                    }
                }
                EXPECT_EQ(wrong, 0) << "side " << test.Side << ", level " << level << ", face " << face;
            }
        }
    }
}

TEST(CubeMipmaps, TheLevelsMatchTheDriversOwn) {
    Fixture fixture;
    struct Case {
        int Side;
        TextureFormat Format;
        bool Srgb;
    };
    // The probe's formats: half floats where the device draws to them, sRGB bytes where it does not. In bytes, an
    // alpha halfway between two steps may come out a step apart: the driver's filter works on the bytes in fixed point,
    // the pass in floats.
    for (const auto [side, format, srgb] :
         {Case{16, TextureFormat::RgbaHalf, false}, Case{32, TextureFormat::RgbaHalf, false},
          Case{32, TextureFormat::Rgba8, true}}) {
        NoisyCube ours(fixture.Programs, side, 7, format, srgb);
        NoisyCube drivers(fixture.Programs, side, 7, format, srgb);
        DrawCubeMipmaps(fixture.Programs, ours.Cube);
        drivers.Cube.GenerateMipmaps();
        // Level 0 is compared as well, which shows that both cubes began with the same noise.
        for (int level = 0; level < ours.Levels; ++level) {
            for (int face = 0; face < 6; ++face) {
                const Texels mine = ours.Read(face, level);
                const Texels theirs = drivers.Read(face, level);
                // Half floats must match exactly, and so must the colours in sRGB bytes; the one
                // step of slack is for alpha alone.
                const Vec4 tolerance(0, 0, 0, srgb ? 1 : 0);
                float most = 0;
                int differ = 0;
                for (size_t texel = 0; texel < mine.size(); ++texel) {
                    const Vec4 error = glm::abs(mine[texel] - theirs[texel]);
                    most = std::max(most, glm::compMax(error));
                    // A texel counts once however many of its channels differ, while the largest
                    // error is kept for the failure message.
                    differ += glm::any(glm::greaterThan(error, tolerance));
                }
                EXPECT_EQ(differ, 0) << "side " << side << (srgb ? " sRGB" : "") << ", level " << level << ", face "
                                     << face << ": up to " << most;
            }
        }
    }
}

}  // namespace
}  // namespace zq
