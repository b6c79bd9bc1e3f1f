// Darkens the scene by the smoothed obscurance, enlarged to the scene's size. The result multiplies the scene.

#pragma shader Post/OcclusionApply

#define FULL_SCREEN_DEPTH 1.0
#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Occlusion;

void main() {
    outColor = vec4(vec3(textureLod(_Occlusion, vUv, 0.0).r), 0.0);
}

#endif
