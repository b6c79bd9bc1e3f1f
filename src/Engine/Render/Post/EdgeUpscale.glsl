// Edge-adaptive upsampling: a Lanczos-like kernel over twelve texels, stretched along the edge that
// the inner four lie on, and clamped to them so that it cannot ring. The inner four are sharpened first, at the
// source's size, from the neighbours that the kernel reads anyway: one pass over the output instead of two, and the
// sharpening works on fewer pixels.

#pragma shader Post/EdgeUpscale

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;

float Luma(vec3 color) {
    return color.g + 0.5 * (color.r + color.b);
}

// 1 where three values climb steadily, as across an edge, and 0 where they turn back, as in noise.
float Steadiness(float before, float here, float after) {
    float ratio = min(abs(after - before) / max(max(abs(after - here), abs(here - before)), 1e-5), 1.0);
    return ratio * ratio;
}

// The gradient at a texel from its four neighbours, and how much of an edge it is.
vec3 EdgeAt(float here, float left, float below, float right, float above) {
    return vec3(right - left, above - below, Steadiness(left, here, right) + Steadiness(below, here, above));
}

// A polynomial fit to Lanczos 2, whose negative lobe deepens as `lobe` shrinks, of the squared distance.
float Kernel(float squared, float lobe) {
    squared = min(squared, 1.0 / lobe);
    float base = 0.4 * squared - 1.0;
    float window = lobe * squared - 1.0;
    return (1.5625 * base * base - 0.5625) * window * window;
}

const float StrongestLobe = 0.1875;
// Gentler than over the output, whose pixels are smaller than a texel of the source: this looks as the sharpening of
// the enlarged picture did.
const float SharpenAmount = 0.7;

// Contrast-adaptive sharpening: as strong at a texel as it can be without clipping. Each channel leaves some room
// below and some above, each a fraction; the lobe is the least of the six, or the strongest lobe when that is less.
// The source is an 8-bit picture, so every denominator is positive. A software renderer divides a whole block of
// pixels in one instruction: six divisions and five minimums cost it less than comparing the six fractions
// cross-multiplied, two products, a test and two choices each, and this pass is bound by its arithmetic.
vec3 Sharpened(vec3 center, vec3 left, vec3 right, vec3 below, vec3 above) {
    vec3 least = min(min(left, right), min(below, above));
    vec3 most = max(max(left, right), max(below, above));
    vec3 room = min((min(least, center) + 1e-4) / (4.0 * most + 1e-4),
                    (1.0 - max(most, center) + 1e-4) / (4.0 * (1.0 - least) + 1e-4));
    float lobe = -min(StrongestLobe, min(room.r, min(room.g, room.b))) * SharpenAmount;
    // One reciprocal for the three channels.
    return (center + lobe * (left + right + below + above)) * (1.0 / (1.0 + 4.0 * lobe));
}

// The twelve texels are named by their place, row by row from the one below the inner four:
//       b c
//     e f g h
//     i j k l
//       n o
// Written out, not as an array in a loop: a software renderer keeps an array that a loop indexes in memory. Each is
// a point-sampled read at a whole offset from the centre of the corner texel, clamped to the rim as a fetch would be,
// which a software renderer reads for less than a fetch with its clamp.
#define TAP(name, luma, x, y)                                              \
    vec3 name = textureLodOffset(_Source, cornerUv, 0.0, ivec2(x, y)).rgb; \
    float luma = Luma(name)
// The kernel's squared distance to a texel, turned to the edge and stretched, is a quadratic in the texel's whole
// offset (dx, dy) from the corner texel: its coefficients are worked out once a pixel, and each texel then costs a few
// multiply-adds by constants instead of turning and stretching its own offset.
#define WEIGHT(name, dx, dy)                                                                                 \
    sum += vec4(name, 1.0) *                                                                                 \
           Kernel(reach + (dx) * (slope.x + (dx) * curve.x) + (dy) * (slope.y + (dy) * curve.z + (dx) * curve.y), lobe)

void main() {
    vec2 spot = vUv * vec2(textureSize(_Source, 0)) - 0.5;
    ivec2 corner = ivec2(floor(spot));
    vec2 part = spot - vec2(corner);
    vec2 cornerUv = (vec2(corner) + 0.5) / vec2(textureSize(_Source, 0));
    TAP(b, bLuma, 0, -1);
    TAP(c, cLuma, 1, -1);
    TAP(e, eLuma, -1, 0);
    TAP(f, fLuma, 0, 0);
    TAP(g, gLuma, 1, 0);
    TAP(h, hLuma, 2, 0);
    TAP(i, iLuma, -1, 1);
    TAP(j, jLuma, 0, 1);
    TAP(k, kLuma, 1, 1);
    TAP(l, lLuma, 2, 1);
    TAP(n, nLuma, 0, 2);
    TAP(o, oLuma, 1, 2);

    vec3 edge = mix(mix(EdgeAt(fLuma, eLuma, bLuma, gLuma, jLuma), EdgeAt(gLuma, fLuma, cLuma, hLuma, kLuma), part.x),
                    mix(EdgeAt(jLuma, iLuma, fLuma, kLuma, nLuma), EdgeAt(kLuma, jLuma, gLuma, lLuma, oLuma), part.x),
                    part.y);
    vec2 across = dot(edge.xy, edge.xy) < 1.0 / 32768.0 ? vec2(1.0, 0.0) : normalize(edge.xy);
    float sharpness = edge.z * edge.z * 0.25;
    float diagonal = 1.0 / max(abs(across.x), abs(across.y));
    vec2 stretch = vec2(mix(1.0, diagonal, sharpness), 1.0 - 0.5 * sharpness);
    float lobe = mix(0.5, 0.21, sharpness);

    // Each of the inner four has its four neighbours among the twelve.
    vec3 sharpF = Sharpened(f, e, g, b, j);
    vec3 sharpG = Sharpened(g, f, h, c, k);
    vec3 sharpJ = Sharpened(j, i, k, f, n);
    vec3 sharpK = Sharpened(k, j, l, g, o);
    f = sharpF;
    g = sharpG;
    j = sharpJ;
    k = sharpK;

    // An offset o from the pixel is stretched by stretch.x along `across` and by stretch.y across it, so its squared
    // length is the quadratic form `form` (xx, xy, yy) of o; with o = (dx, dy) - part it falls into terms in dx, dy.
    vec2 squares = stretch * stretch;
    vec2 across2 = across * across;
    vec3 form = vec3(dot(squares, across2), (squares.x - squares.y) * across.x * across.y, dot(squares, across2.yx));
    vec3 curve = vec3(form.x, 2.0 * form.y, form.z);
    vec2 slope = -2.0 * vec2(form.x * part.x + form.y * part.y, form.y * part.x + form.z * part.y);
    float reach = part.x * (form.x * part.x + 2.0 * form.y * part.y) + form.z * part.y * part.y;

    vec4 sum = vec4(0.0);
    WEIGHT(b, 0.0, -1.0);
    WEIGHT(c, 1.0, -1.0);
    WEIGHT(e, -1.0, 0.0);
    WEIGHT(f, 0.0, 0.0);
    WEIGHT(g, 1.0, 0.0);
    WEIGHT(h, 2.0, 0.0);
    WEIGHT(i, -1.0, 1.0);
    WEIGHT(j, 0.0, 1.0);
    WEIGHT(k, 1.0, 1.0);
    WEIGHT(l, 2.0, 1.0);
    WEIGHT(n, 0.0, 2.0);
    WEIGHT(o, 1.0, 2.0);
    vec3 least = min(min(f, g), min(j, k));
    vec3 most = max(max(f, g), max(j, k));
    // As in Sharpened, one reciprocal for the three channels.
    outColor = vec4(clamp(sum.rgb * (1.0 / sum.a), least, most), 1.0);
}

#endif
