// Ambient obscurance from depth alone (McGuire and others, 2012), at half the size of the picture.

#pragma shader Post/Occlusion

// On the far plane: the depth test against the cells' own depth leaves out the sky, which takes no shade.
#define FULL_SCREEN_DEPTH 1.0
#include "Engine/Render/Post/FullScreen.glsl"
#include "Engine/Render/Shaders/Fog.glsl"

#ifdef FRAGMENT

uniform sampler2D _Depth;

const int Samples = 6;
const float Radius = 0.6;
const float LargestReach = 0.08;  // of the picture's height
const float Strength = 1.6;
const float GoldenAngle = 2.3999632;

// The depth is point-sampled, which reads the texel at the pixel's centre for less than a fetch does. The rim
// repeats outside the picture, as the sampler clamps to the edge.
float DepthAt(vec2 pixel) {
    return textureLod(_Depth, (pixel + 0.5) * uScreen.zw, 0.0).r;
}

// A point of the view rebuilt from its depth is the inverse projection of (x, y, 2 depth - 1, 1), divided by its w.
// Before the division that is linear in the pixel and the depth: from the cell's own pixel at depth 0, each point
// costs three multiply-adds of columns worked out once a cell, in place of a whole matrix.
struct Rebuild {
    vec4 atCell;  // the cell's pixel, at depth 0
    vec4 perX;    // a pixel to the right
    vec4 perY;    // a pixel up
    vec4 perDepth;
};

Rebuild RebuildAt(vec2 pixel) {
    vec2 uv = (pixel + 0.5) * uScreen.zw;
    return Rebuild(uClipToView * vec4(uv * 2.0 - 1.0, -1.0, 1.0), uClipToView[0] * (2.0 * uScreen.z),
                   uClipToView[1] * (2.0 * uScreen.w), uClipToView[2] * 2.0);
}

// The point at a whole offset from the cell's pixel, at its stored depth.
vec3 PointAt(Rebuild rebuild, vec2 offset, float stored) {
    vec4 position = rebuild.atCell + offset.x * rebuild.perX + offset.y * rebuild.perY + stored * rebuild.perDepth;
    return position.xyz * (1.0 / position.w);
}

vec3 PointNear(Rebuild rebuild, vec2 pixel, vec2 offset) {
    return PointAt(rebuild, offset, DepthAt(pixel + offset));
}

// Takes the side with the smaller step in depth, which is the one on the same surface.
vec3 Slope(Rebuild rebuild, vec3 center, ivec2 pixel, ivec2 axis) {
    vec3 ahead = PointNear(rebuild, vec2(pixel), vec2(axis)) - center;
    vec3 behind = center - PointNear(rebuild, vec2(pixel), -vec2(axis));
    bool atRim = any(lessThan(pixel - axis, ivec2(0)));
    bool atFarRim = any(greaterThanEqual(pixel + axis, ivec2(uScreen.xy)));
    return atRim || (!atFarRim && abs(ahead.z) < abs(behind.z)) ? ahead : behind;
}

// Where the spiral starts, by the cell's place in its block of 2 x 2: the share of a turn, and that turn's cosine and
// sine. The four places start a quarter or a half of a turn apart, and the enlargement averages each block of four
// cells, which takes the pattern away.
const vec3 Turns[4] = vec3[4](
    vec3(0.1250000, 0.7071068, 0.7071068),
    vec3(0.6250000, -0.7071068, -0.7071068),
    vec3(0.8750000, 0.7071068, -0.7071068),
    vec3(0.3750000, -0.7071068, 0.7071068));

void main() {
    ivec2 cell = ivec2(gl_FragCoord.xy);
    ivec2 pixel = cell * 2;
    Rebuild rebuild = RebuildAt(vec2(pixel));
    float stored = DepthAt(vec2(pixel));
    vec3 center = PointAt(rebuild, vec2(0.0), stored);
    vec3 normal =
        normalize(cross(Slope(rebuild, center, pixel, ivec2(0, 1)), Slope(rebuild, center, pixel, ivec2(1, 0))));
    float perspective = uCameraPosition.w > 0.5 ? 1.0 : center.z;
    float reach = min(Radius * 0.5 * uViewToClip[1].y / perspective, LargestReach) * uScreen.y;

    // From the table: on a software renderer a sine and a cosine cost each cell more than a look-up.
    ivec2 place = cell & 1;
    vec3 start = Turns[place.x + place.y * 2];
    float turn = start.x;
    float sum = 0.0;
    // Each sample turns on by the golden angle: one turn of a vector a sample, in place of a sine and a cosine.
    vec2 direction = start.yz;
    const vec2 step = vec2(cos(GoldenAngle), sin(GoldenAngle));
    for (int i = 0; i < Samples; ++i) {
        vec2 offset = direction * reach * (float(i) + turn) / float(Samples);
        direction = vec2(direction.x * step.x - direction.y * step.y, direction.y * step.x + direction.x * step.y);
        vec2 other = clamp(vec2(pixel) + round(offset), vec2(0.0), uScreen.xy - 1.0);
        vec3 toOther = PointAt(rebuild, other - vec2(pixel), DepthAt(other)) - center;
        float squared = dot(toOther, toOther);
        float rise = (dot(toOther, normal) - 0.002 * abs(center.z)) * inversesqrt(squared + 1e-6);
        sum += max(rise - 0.1, 0.0) * max(1.0 - squared / (4.0 * Radius * Radius), 0.0);
    }
    float shade = stored < 1.0 ? min(Strength * sum / float(Samples), 0.8) : 0.0;
    outColor = vec4(1.0 - shade * (1.0 - FogAtDepth(center.z)));
}

#endif
