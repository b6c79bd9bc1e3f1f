#pragma once

#include <functional>

#include "Engine/Canvas/Sprite.h"
#include "Engine/Render/Image.h"

namespace zq {

/// The touch overlay's pictures, computed rather than loaded: white textures whose alpha carries a disc, ring, rim,
/// soft box or glyph, so that the overlay can tint and scale them. Made once when the overlay is set up; the
/// overlay owns the set.
class ZqTouchArt {
public:
    using Radial = std::function<float(float r)>;
    using Distance = std::function<float(Vec2 p)>;

    static constexpr int RadialSide = 128;
    static constexpr int GlyphSide = 128;
    static constexpr int SoftBoxSide = 64;
    static constexpr float SoftBoxBorder = 26;

    /// The stick's base and knob.
    SpritePtr Circle;
    SpritePtr Disc, Rim, Ring, Inner;
    SpritePtr SoftBox;
    SpritePtr Target, Enemy, Loot, Menu, LockOn, LockOff, Fold, Unfold;

    /// Every sprite but the tutorial's ring, which the tutorial makes when it first shows.
    static ZqTouchArt Make();

    /// 0 below a, 1 above b, smooth between; 0 when a equals b.
    static float Smooth(float a, float b, float x);
    /// The distance from p to the segment from a to b.
    static float Seg(Vec2 p, Vec2 a, Vec2 b);

    // The pictures, with row 0 at the bottom; coordinates given to the shape run from -0.5 to 0.5 across.
    static Image CircleImage(int n);
    static Image RadialImage(int n, const Radial& f);
    static Image GlyphImage(const Distance& sdf);
    static Image SoftBoxImage();

    // Sprites one unit across, pivot at the centre, over clamped, filtered textures without mipmaps.
    static SpritePtr MakeCircle(int n);
    static SpritePtr MakeRadial(int n, const Radial& f);
    static SpritePtr MakeGlyph(const Distance& sdf);
    /// 64 pixels a unit, with nine-slice borders of 26 pixels.
    static SpritePtr MakeSoftBox();

    // The shapes that the sprites are made of.
    static float DiscShape(float r) { return 1 - Smooth(0.34f, 0.5f, r); }
    static float RimShape(float r) { return Smooth(0.29f, 0.355f, r) * (1 - Smooth(0.44f, 0.5f, r)); }
    static float RingShape(float r);
    static float InnerShape(float r) { return 1 - Smooth(0.37f, 0.41f, r); }
    static float TutorialRingShape(float r);
    static float GlyphTarget(Vec2 p);
    static float GlyphSwords(Vec2 p);
    static float GlyphLoot(Vec2 p);
    static float GlyphMenu(Vec2 p);
    static float GlyphLock(Vec2 p, bool closed);
    static float GlyphFold(Vec2 p);
    static float GlyphUnfold(Vec2 p);
};

}  // namespace zq
