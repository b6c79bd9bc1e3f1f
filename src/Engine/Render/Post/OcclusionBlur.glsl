// Smooths the obscurance at its own half size, without crossing steps in depth.

#pragma shader Post/OcclusionBlur

#include "Engine/Render/Post/FullScreen.glsl"
#include "Engine/Render/Post/OcclusionDepth.glsl"

#ifdef FRAGMENT

uniform sampler2D _Occlusion;

// One texel holds both the obscurance and the distance that it was measured at. The taps are point-sampled, which
// costs less than a fetch, and the sampler repeats the rim outside the picture.
#define TAP(x, y)                                                                        \
    {                                                                                    \
        vec3 other = textureLodOffset(_Occlusion, vUv, 0.0, ivec2(x, y)).rgb;            \
        float weight = max(1.0 - DepthRatioOff(DepthSteps(other.gb), here) * 10.0, 0.0); \
        sum += other.r * weight;                                                         \
        weights += weight;                                                               \
    }

void main() {
    vec3 center = textureLod(_Occlusion, vUv, 0.0).rgb;
    float here = DepthSteps(center.gb);
    // The middle tap has the weight 1 of a ratio of 1.
    float sum = 1e-4 + center.r;
    float weights = 1e-4 + 1.0;
    TAP(-1, -1)
    TAP(0, -1)
    TAP(1, -1)
    TAP(-1, 0)
    TAP(1, 0)
    TAP(-1, 1)
    TAP(0, 1)
    TAP(1, 1)
    outColor = vec4(sum / weights);
}

#endif
