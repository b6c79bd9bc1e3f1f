// Smooths the obscurance without crossing steps in depth. The result multiplies the scene.

#pragma shader Post/OcclusionBlur

#include "Engine/Render/Post/FullScreen.glsl"
#include "Engine/Render/Shaders/Frame.glsl"

#ifdef FRAGMENT

uniform sampler2D _Depth;
uniform sampler2D _Occlusion;

float DepthAt(ivec2 pixel) {
    return ViewPosition(vUv, Fetch(_Depth, pixel).r).z;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = DepthAt(pixel);
    float sum = 1e-4;
    float weights = 1e-4;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            ivec2 cell = pixel / 2 + ivec2(x, y);
            float weight = max(1.0 - abs(DepthAt(cell * 2) / depth - 1.0) * 10.0, 0.0);
            sum += Fetch(_Occlusion, cell).r * weight;
            weights += weight;
        }
    }
    outColor = vec4(vec3(sum / weights), 0.0);
}

#endif
