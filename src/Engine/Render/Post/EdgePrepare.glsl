// What the edge-adaptive enlargement reads of each inner texel, made once for each source texel rather than once for
// each of the output pixels around it: the texel sharpened from its four neighbours, and its luma before sharpening,
// which the enlargement's edge needs. The target has the source's size, so that its texels lie on the source's.

#pragma shader Post/EdgePrepare

#include "Engine/Render/Post/FullScreen.glsl"
#include "Engine/Render/Post/EdgeSharpen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Source;

// Point-sampled at a whole offset from this texel's centre, the sampler repeating the rim.
#define NEAR(x, y) textureLodOffset(_Source, vUv, 0.0, ivec2(x, y)).rgb

void main() {
    vec3 center = textureLod(_Source, vUv, 0.0).rgb;
    outColor = vec4(Sharpened(center, NEAR(-1, 0), NEAR(1, 0), NEAR(0, -1), NEAR(0, 1)), Luma(center));
}

#endif
