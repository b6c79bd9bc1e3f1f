// Linear fog.

#include "Engine/Render/Shaders/Frame.glsl"

// 0 in clear air, 1 where only the fog is seen.
float FogAtDepth(float depth) {
    return clamp((depth - uFogRange.x) * uFogRange.y, 0.0, 1.0);
}

float FogAmount(vec3 position) {
    return FogAtDepth(ViewDepth(position));
}

vec3 ApplyFog(vec3 color, vec3 position) {
    return mix(color, uFogColor.rgb, FogAmount(position));
}
