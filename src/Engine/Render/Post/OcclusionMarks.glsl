// Readies the obscurance's measuring at half size: each cell takes the depth of the pixel that it is measured at, in
// a depth plane of its own size and nothing else, so that the measuring can leave the sky to the depth test.

#pragma shader Post/OcclusionMarks

#include "Engine/Render/Post/FullScreen.glsl"
#include "Engine/Render/Shaders/Frame.glsl"

#ifdef FRAGMENT

uniform sampler2D _Depth;

void main() {
    gl_FragDepth = textureLod(_Depth, (vec2(ivec2(gl_FragCoord.xy) * 2) + 0.5) * uScreen.zw, 0.0).r;
}

#endif
