// Darkens the scene by the obscurance, enlarged from half size to the scene's size. The result multiplies the scene.

#pragma shader Post/OcclusionApply

#define FULL_SCREEN_DEPTH 1.0
#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Occlusion;
uniform vec4 _Cells;  // one over the obscurance's width and height

void main() {
    // Filtered at the corner between four cells, one read is the mean of a block of 2 x 2, which takes away the
    // pattern in which the measuring starts its spirals. Each pixel reads the corner nearest its centre.
    vec2 corner = floor(gl_FragCoord.xy * 0.5 + 0.25) * _Cells.xy;
    outColor = vec4(vec3(textureLod(_Occlusion, corner, 0.0).r), 0.0);
}

#endif
