// SMAA (Jimenez and others, 2012), step 1. Red marks an edge to the pixel on the left, green one to the pixel below.

#pragma shader Post/SmaaEdges

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;

const float Threshold = 0.1;
// An edge is dropped next to one that is this many times stronger, since the eye sees only that.
const float LocalContrast = 2.0;

// The source is point-sampled and clamped at its rim, so a read is one texel, as a fetch would be. A software renderer
// reads eight-bit texels this way for less than a fetch costs, and each read here is one texel of every pixel.
#define AT(x, y) textureLodOffset(_Source, vUv, 0.0, ivec2(x, y)).rgb

float Contrast(vec3 a, vec3 b) {
    return MaxChannel(abs(a - b));
}

void main() {
    vec3 center = AT(0, 0);
    vec3 left = AT(-1, 0);
    vec3 below = AT(0, -1);
    vec3 right = AT(1, 0);
    vec3 above = AT(0, 1);
    vec2 contrast = vec2(Contrast(center, left), Contrast(center, below));
    vec2 beyond = vec2(Contrast(center, right), Contrast(center, above));
    vec2 edges = step(Threshold, contrast);
    // Every pixel gets its edges and its depth here, so that neither target is cleared first: on a software renderer
    // the two clears cost more than leaving most pixels early saves. A pixel whose mark is off takes the far depth,
    // which the later steps' test fails: neither it nor any neighbour across its right or upper side is on an edge,
    // so they change nothing of it.
    bool marked = edges != vec2(0.0) || max(beyond.x, beyond.y) >= Threshold;
    gl_FragDepth = marked ? gl_FragCoord.z : 1.0;
    vec2 around = max(beyond, vec2(Contrast(left, AT(-2, 0)), Contrast(below, AT(0, -2))));
    around = max(around, contrast);
    edges *= step(max(around.x, around.y), LocalContrast * contrast);
    outColor = vec4(edges, 0.0, 0.0);
}

#endif
