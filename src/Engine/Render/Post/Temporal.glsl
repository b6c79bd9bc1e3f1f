// Temporal anti-aliasing and upscaling (Karis, 2014): each jittered picture adds a little to a history that follows
// the camera. Objects have no motion vectors; clamping the history to the colours nearby keeps them from trailing.

#pragma shader Post/Temporal
#pragma keywords PREPARED GRADED BLOOM COLORS TONE_MAP GAMMA

#include "Engine/Render/Post/TemporalColor.glsl"
#include "Engine/Render/Post/GradeColor.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;
uniform sampler2D _Depth;
uniform sampler2D _History;
uniform vec3 _Jitter;        // in source pixels; 1 when there is a history
uniform mat4 _Reprojection;  // from this frame's clip space to the last one's
uniform vec2 _NarrowSide;    // the narrow window one source pixel off, exp(-Spread e^2) for each axis's enlargement e
#ifdef PREPARED
uniform sampler2D _Prepared;  // Post/TemporalInputs of _Source and _Depth
#endif
#ifdef GRADED
// The resolved picture graded as Post/Grade grades it, beside the history.
layout(location = 1) out vec4 outGraded;
#endif

// The share of a frame whose sample falls on the centre of the output pixel.
const float FrameShare = 0.16;

vec3 Decode(vec3 encoded) {
    vec3 color = max(mat3(1.0, 1.0, 1.0, 1.0, 0.0, -1.0, -1.0, 1.0, -1.0) * encoded, 0.0);
    return color / max(1.0 - MaxChannel(color), 1e-3);
}

// Catmull-Rom from five bilinear taps; a plain one would blur the history a little more every frame. Each side tap
// lies on the centre of a column or row of texels, so the five read twelve texels: point-sampled at whole offsets
// from the centre of the texel at `center`, clamped to the rim as the filter would, and mixed here, which a software
// renderer does for far less than twenty filtered reads.
vec3 SharpHistory(vec2 uv) {
    vec2 size = vec2(textureSize(_History, 0));
    vec2 center = floor(uv * size - 0.5) + 0.5;
    vec2 t = uv * size - center;
    vec2 w0 = t * (-0.5 + t * (1.0 - 0.5 * t));
    vec2 w2 = t * (0.5 + t * (2.0 - 1.5 * t));
    vec2 w3 = t * t * (0.5 * t - 0.5);
    vec2 w12 = 1.0 - w0 - w3;
    // Where the middle tap falls between the texel at `center` and the next one.
    vec2 between = w2 / w12;
    vec2 centerUv = center / size;
#define TEXEL(x, y) textureLodOffset(_History, centerUv, 0.0, ivec2(x, y)).rgb
    vec3 middle = mix(mix(TEXEL(0, 0), TEXEL(1, 0), between.x), mix(TEXEL(0, 1), TEXEL(1, 1), between.x), between.y);
    vec3 left = mix(TEXEL(-1, 0), TEXEL(-1, 1), between.y);
    vec3 right = mix(TEXEL(2, 0), TEXEL(2, 1), between.y);
    vec3 below = mix(TEXEL(0, -1), TEXEL(1, -1), between.x);
    vec3 above = mix(TEXEL(0, 2), TEXEL(1, 2), between.x);
#undef TEXEL
    vec4 sum = vec4(middle, 1.0) * w12.x * w12.y + vec4(left, 1.0) * w0.x * w12.y + vec4(right, 1.0) * w3.x * w12.y +
               vec4(below, 1.0) * w12.x * w0.y + vec4(above, 1.0) * w12.x * w3.y;
    return sum.rgb / sum.a;
}

// A Gaussian fit to the Blackman-Harris window, exp(-k d^2) at an offset of d pixels; the window of a tap is the
// product of its two axes'. Along an axis the three taps lie at d - 1, d and d + 1, and exp(-k (d + i)^2) is
// exp(-k d^2) side ahead^i, with side = exp(-k) and ahead = exp(-2 k d): two exponentials an axis, and one where the
// first factor, the same for all nine taps, is divided out with their sum.
const float Spread = 2.29;

// exp(-k d^2) along each axis.
vec2 Centres(vec2 offset, vec2 spread) {
    return exp(-spread * offset * offset);
}

// The three taps of each axis, divided by the window at the offset itself.
void Sides(vec2 offset, vec2 spread, vec2 side, out vec3 windowX, out vec3 windowY) {
    vec2 ahead = exp(-2.0 * spread * offset);
    vec2 behind = 1.0 / ahead;
    windowX = vec3(side.x * behind.x, 1.0, side.x * ahead.x);
    windowY = vec3(side.y * behind.y, 1.0, side.y * ahead.y);
}

void main() {
    vec2 sourceSize = vec2(textureSize(_Source, 0));
    vec2 enlargement = vec2(textureSize(_History, 0)) / sourceSize;
    vec2 spot = vUv * sourceSize + _Jitter.xy;
    ivec2 nearest = ivec2(spot);

    vec3 wide = vec3(0.0);
    vec3 narrow = vec3(0.0);
    vec3 least = vec3(1.0);
    vec3 most = vec3(-1.0);
    float depth = 1.0;
    float alpha = 1.0;
    // The offsets of the three columns and the three rows from the sample's spot, in source pixels; the narrow
    // window's spread counts them in output pixels. The wide weights lack their common factor.
    vec2 middle = vec2(nearest) + 0.5 - spot;
    vec2 narrowSpread = Spread * enlargement * enlargement;
    vec3 wideX, wideY, narrowX, narrowY;
    Sides(middle, vec2(Spread), vec2(exp(-Spread)), wideX, wideY);
    Sides(middle, narrowSpread, _NarrowSide, narrowX, narrowY);
    vec2 centre = Centres(middle, narrowSpread);
    narrowX *= centre.x;
    narrowY *= centre.y;
#ifdef PREPARED
    // The prepared texels are point-sampled at whole offsets from the nearest one's centre, which reads the same texels
    // as fetches would, the sampler clamping to the rim, for less on a software renderer.
    vec2 preparedUv = (vec2(nearest) + 1.5) / vec2(textureSize(_Prepared, 0));
#define TAP(x, y)                                                                  \
    {                                                                              \
        vec4 prepared = textureLodOffset(_Prepared, preparedUv, 0.0, ivec2(x, y)); \
        vec3 color = prepared.rgb;                                                 \
        depth = min(depth, prepared.a);                                            \
        wide += color * (wideX[x + 1] * wideY[y + 1]);                             \
        narrow += color * (narrowX[x + 1] * narrowY[y + 1]);                       \
        least = min(least, color);                                                 \
        most = max(most, color);                                                   \
    }
    TAP(-1, -1)
    TAP(0, -1)
    TAP(1, -1)
    TAP(-1, 0)
    TAP(0, 0)
    TAP(1, 0)
    TAP(-1, 1)
    TAP(0, 1)
    TAP(1, 1)
#undef TAP
#else
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            ivec2 pixel = nearest + ivec2(x, y);
            vec4 texel = Fetch(_Source, pixel);
            if (x == 0 && y == 0) alpha = texel.a;
            vec3 color = Encode(texel.rgb);
            depth = min(depth, Fetch(_Depth, pixel).r);
            wide += color * (wideX[x + 1] * wideY[y + 1]);
            narrow += color * (narrowX[x + 1] * narrowY[y + 1]);
            least = min(least, color);
            most = max(most, color);
        }
    }
#endif
#ifdef PREPARED
    // Point-sampled at the nearest pixel's centre: the same texel as a fetch, for less.
    alpha = textureLod(_Source, (vec2(nearest) + 0.5) / sourceSize, 0.0).a;
#endif
    // The sums of the weights, as the products of each axis's.
    float wideSum = dot(wideX, vec3(1.0)) * dot(wideY, vec3(1.0));
    float narrowSum = dot(narrowX, vec3(1.0)) * dot(narrowY, vec3(1.0));

    // The history is followed by the nearest depth of the nine, so that an edge moves with what lies in front.
    vec4 before = _Reprojection * vec4(vec3(vUv, depth) * 2.0 - 1.0, 1.0);
    vec2 historyUv = before.xy / before.w * 0.5 + 0.5;
    // Both results are made for every pixel and one of them kept: a software renderer runs both sides of a branch
    // anyway, and pays for the branch besides. A spot off the history reads its rim, which is then left unused.
    vec3 history = clamp(Encode(SharpHistory(historyUv)), least, most);
    vec3 blended = history + (narrow - history * narrowSum) * FrameShare / max(narrowSum, 1.5);
    bool tracked = all(bvec3(_Jitter.z > 0.5, before.w > 0.0, historyUv == clamp(historyUv, 0.0, 1.0)));
    vec3 resolved = Decode(tracked ? blended : wide / wideSum);
    outColor = vec4(resolved, alpha);
#ifdef GRADED
    outGraded = vec4(Graded(Sanitized(resolved), vUv), alpha);
#endif
}

#endif
