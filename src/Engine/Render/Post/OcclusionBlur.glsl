// Smooths the obscurance at its own half size, without crossing steps in depth.

#pragma shader Post/OcclusionBlur

#include "Engine/Render/Post/FullScreen.glsl"
#include "Engine/Render/Shaders/Frame.glsl"

#ifdef FRAGMENT

uniform sampler2D _Depth;
uniform sampler2D _Occlusion;

// The distance ahead of the camera at the pixel that a cell of the obscurance was measured at. Only the depth rows of
// the inverse projection matter: a projection has no share of x or y in them.
float DepthAt(ivec2 cell) {
    float stored = Fetch(_Depth, cell * 2).r * 2.0 - 1.0;
    return (uClipToView[2].z * stored + uClipToView[3].z) / (uClipToView[2].w * stored + uClipToView[3].w);
}

void main() {
    ivec2 cell = ivec2(gl_FragCoord.xy);
    float depth = DepthAt(cell);
    float sum = 1e-4;
    float weights = 1e-4;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            ivec2 other = cell + ivec2(x, y);
            float weight = max(1.0 - abs(DepthAt(other) / depth - 1.0) * 10.0, 0.0);
            sum += Fetch(_Occlusion, other).r * weight;
            weights += weight;
        }
    }
    outColor = vec4(sum / weights);
}

#endif
