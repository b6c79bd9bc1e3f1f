// What each property of the effect shader does to the picture: one full-screen square, drawn orthographically.
#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Support/Engine/TestEngine.h"
#include "View/Effects/ZqFx.h"

namespace zq {
namespace {

/// Four quadrants of a flip-book: red bottom left, green bottom right, blue top left, white top right.
TexturePtr Quadrants() {
    // Each quadrant is 4 by 4 texels. Texel (5, 1), for example, has right true and top false and
    // so becomes green.
    Image image;
    image.Width = image.Height = 8;
    image.Pixels.resize(64);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool right = x >= 4, top = y >= 4;
            image.At(x, y) = top ? (right ? Color32{255, 255, 255, 255} : Color32{0, 0, 255, 255})
                                 : (right ? Color32{0, 255, 0, 255} : Color32{255, 0, 0, 255});
        }
    }
    TexturePtr texture = Texture::FromImage("quadrants", image, false, false);
    // Point filtering keeps a quadrant's colour unblended up to its edge, so the tests can compare
    // against pure colours with a small tolerance.
    texture->Sampling = TextureSampling::Clamped(TextureFilter::Point);
    return texture;
}

// Holds the engine, the material and the square that each test changes. Every test gets a fresh
// instance, but within a test a changed property stays until it is set back, which is why the
// tests undo their settings between steps.
class EffectShaderTest : public testing::Test {
protected:
    EffectShaderTest() {
        const Handle<Camera> camera = _engine.AddCamera({0, 0, -5}, Vec3(0));
        camera->Orthographic = true;
        // With this size and the square scaled by 2, the square fills the 64 by 64 picture, so
        // picture coordinates from 0 to 1 are also positions on the square.
        camera->OrthographicSize = 1;
        // A grey of 0.2 reads as 51 of 255. Later checks rely on it: a pixel near 51 is one where
        // the effect added nothing.
        camera->Background = {0.2f, 0.2f, 0.2f, 1};
        _material = Material::Create("ZQ/Effect");
        _material->SetTexture("_MainTex", Quadrants());
        // Ordinary alpha blending: the effect times its alpha plus the background times the rest.
        // The additive test replaces only the destination factor.
        _material->SetFloat("_SrcBlend", float(BlendFactor::SrcAlpha));
        _material->SetFloat("_DstBlend", float(BlendFactor::OneMinusSrcAlpha));
        _material->SetFloat("_FogToBlack", 0);
        _quad = _engine.AddMesh(Primitives::Quad(), _material, {.Rotation = Euler(0, 180, 0), .Scale = Vec3(2)});
    }

    // Reads the pixel at a fraction of the picture. Scaling by size minus one keeps 1 inside: at a
    // width of 64, 0.25 gives pixel 15 and 1 gives pixel 63, the last one.
    Color32 At(const Image& picture, float u, float v) {
        return picture.At(int(u * float(picture.Width - 1)), int(v * float(picture.Height - 1)));
    }

    // Declared first and therefore destroyed last, after the material and the handle into its
    // scene.
    OffscreenEngine _engine{{64, 64}};
    MaterialPtr _material;
    Handle<MeshRenderer> _quad;
};

TEST_F(EffectShaderTest, ColourFlipBookScrollAndTurnMoveThePicture) {
    // Kept until the end of the test as the reference for the half turn.
    const Image plain = _engine.Shot();
    const bool flipped = At(plain, 0.25f, 0.25f).R < 128;
    // Which corner of the screen shows the red quadrant depends on the quad's facing; find it once.
    const float ru = flipped ? 0.75f : 0.25f;
    ASSERT_TRUE(IsNear(At(plain, ru, 0.25f), {255, 0, 0, 255}, 8)) << "the picture as it is";

    _quad->Properties.SetVector("_Color", {0.5f, 0.5f, 0.5f, 1});
    EXPECT_LT(At(_engine.Shot(), ru, 0.25f).R, 200) << "_Color tints";
    // Back to white, since the frame checks below compare with untinted colours.
    _quad->Properties.SetVector("_Color", Vec4(1));

    // Four frames make a grid of two by two cells. At a rate of 1, time 0.5 falls in frame 0 and
    // time 1.5 in frame 1, and the cells are counted from the top row, left to right.
    _material->SetFloat("_Frames", 4);
    _material->SetFloat("_FrameRate", 1);
    _quad->Properties.SetFloat("_FxTime", 0.5f);
    const Image first = _engine.Shot();
    EXPECT_TRUE(IsNear(At(first, 0.2f, 0.2f), At(first, 0.8f, 0.8f), 8)) << "one frame fills the square";
    EXPECT_TRUE(IsNear(At(first, 0.5f, 0.5f), {0, 0, 255, 255}, 8)) << "frame 0 is the top left cell";
    _quad->Properties.SetFloat("_FxTime", 1.5f);
    EXPECT_TRUE(IsNear(At(_engine.Shot(), 0.5f, 0.5f), {255, 255, 255, 255}, 8)) << "frame 1 is the next cell";
    // Zero frames shows the whole texture again, which the scroll and the turn need.
    _material->SetFloat("_Frames", 0);

    _material->SetVector("_Scroll", {0.5f, 0, 0, 0});
    // At time 1 a rate equals the distance covered: 0.5 is half a width here, and 3.14159 radians
    // is half a turn below.
    _quad->Properties.SetFloat("_FxTime", 1);
    const Image scrolled = _engine.Shot();
    EXPECT_FALSE(IsNear(At(scrolled, ru, 0.25f), {255, 0, 0, 255}, 8)) << "half a width along";
    _material->SetVector("_Scroll", {0, 0, 3.14159f, 0});
    const Image turned = _engine.Shot();
    EXPECT_TRUE(IsNear(At(turned, ru, 0.25f), At(plain, 1 - ru, 0.75f), 8)) << "half a turn about the centre";
}

TEST_F(EffectShaderTest, DecalMasksClipAndBoostShapeTheAlpha) {
    // On a plain white texture any darkening comes from the mask, the alpha or the tint, not from
    // the picture.
    _material->SetTexture("_MainTex", Texture::White());
    _quad->Properties.SetFloat("_Decal", 1);
    Image ring = _engine.Shot();
    EXPECT_GT(Brightness(At(ring, 0.5f, 0.5f)), 240);
    EXPECT_LT(Brightness(At(ring, 0.02f, 0.02f)), 60) << "the ring's rim cuts the corners";
    _quad->Properties.SetFloat("_Decal", 2);
    const Image pool = _engine.Shot();
    EXPECT_GT(Brightness(At(pool, 0.5f, 0.5f)), 240);
    // This point lies 0.35 from the centre, 70 percent of the way to the edge, where the two masks
    // differ.
    EXPECT_LT(Brightness(At(pool, 0.5f, 0.15f)), Brightness(At(ring, 0.5f, 0.15f))) << "the pool falls off softly";
    _quad->Properties.SetFloat("_Decal", 0);

    // White at alpha 0.3 over the grey gives about 0.3 * 255 + 0.7 * 51 = 112, well inside the two
    // bounds.
    _quad->Properties.SetVector("_Color", {1, 1, 1, 0.3f});
    const Image faint = _engine.Shot();
    EXPECT_LT(Brightness(At(faint, 0.5f, 0.5f)), 200);
    EXPECT_GT(Brightness(At(faint, 0.5f, 0.5f)), 70);
    _material->SetFloat("_AlphaClip", 1);
    // The clip is switched by the float and the keyword together, and both are cleared afterwards
    // so that the boost is measured without it.
    _material->Keywords.Set("_ZQ_ALPHACLIP");
    EXPECT_NEAR(Brightness(At(_engine.Shot(), 0.5f, 0.5f)), 51, 6) << "below half alpha nothing is drawn";
    _material->SetFloat("_AlphaClip", 0);
    _material->Keywords.Set("_ZQ_ALPHACLIP", false);

    // A dim, opaque grey leaves room to brighten; white would already be at the top of the range.
    _quad->Properties.SetVector("_Color", {0.3f, 0.3f, 0.3f, 1});
    const int dim = Brightness(At(_engine.Shot(), 0.5f, 0.5f));
    _quad->Properties.SetFloat("_Boost", 2);
    EXPECT_GT(Brightness(At(_engine.Shot(), 0.5f, 0.5f)), dim + 20) << "_Boost brightens";
}

TEST_F(EffectShaderTest, AdditiveEffectsFadeToBlackInFogAndVertexColoursTintWhenAsked) {
    _material->SetTexture("_MainTex", Texture::White());
    // With a destination factor of One the effect is added to the background, so only black leaves
    // the scene as it was.
    _material->SetFloat("_DstBlend", float(BlendFactor::One));
    // The camera stands 5 units from the square, which is where the fog ends, so the square is
    // fogged completely.
    _engine.GetGraphics().Lighting.Fog = {.Enabled = true, .Tint = {0, 0, 1, 1}, .Start = 0, .End = 5};
    const Image fogged = _engine.Shot();
    EXPECT_GT(At(fogged, 0.5f, 0.5f).B, At(fogged, 0.5f, 0.5f).R + 100) << "the fog's colour";
    _material->SetFloat("_FogToBlack", 1);
    const Image black = _engine.Shot();
    EXPECT_LT(At(black, 0.5f, 0.5f).B, At(fogged, 0.5f, 0.5f).B) << "no fog colour painted on the scene";
    _engine.GetGraphics().Lighting.Fog.Enabled = false;

    // A copy of the mesh data gets one red per vertex, so the shared quad keeps its own data.
    MeshData data = Primitives::Quad()->Data();
    data.Colors.assign(data.Positions.size(), Vec4(1, 0, 0, 1));
    _quad->SharedMesh = Mesh::Create("red quad", std::move(data));
    EXPECT_GT(At(_engine.Shot(), 0.5f, 0.5f).G, 200) << "vertex colours are ignored by default";
    // Red vertices take the green out of the effect, leaving about the background's 51, below the
    // bound of 80.
    _material->SetFloat("_UseVC", 1);
    EXPECT_LT(At(_engine.Shot(), 0.5f, 0.5f).G, 80);
}

TEST_F(EffectShaderTest, SoftEffectsFadeWhereTheyMeetTheSceneBehind) {
    _material->SetTexture("_MainTex", Texture::White());
    // The wall is larger than the view and lies just behind the effect as the camera sees it.
    // Being black, it makes any fading show up as a darker pixel.
    _engine.AddMesh(Primitives::Quad(), UnlitMaterial(Color::Black), {.Position = {0, 0, 0.05f}, .Scale = Vec3(3)});
    const int hard = Brightness(At(_engine.Shot(), 0.5f, 0.5f));
    // The gap of 0.05 over a fade length of 1 leaves about a twentieth of the effect's strength.
    _quad->Properties.SetFloat("_Soft", 1);
    const int soft = Brightness(At(_engine.Shot(), 0.5f, 0.5f));
    EXPECT_GT(hard, 240);
    EXPECT_LT(soft, hard - 100) << "five centimetres in front of a wall, over a fade of a metre";
}

}  // namespace
}  // namespace zq
