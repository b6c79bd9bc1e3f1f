// Readies the obscurance's measuring at half size. Each cell takes the depth of the pixel that it is measured at, in
// a depth plane of its own size, so that the measuring can leave the sky to the depth test; and each takes the value
// that the measuring gives the sky, which it then overwrites everywhere else.

#pragma shader Post/OcclusionMarks

#include "Engine/Render/Post/FullScreen.glsl"
#include "Engine/Render/Post/OcclusionDepth.glsl"
#include "Engine/Render/Shaders/Frame.glsl"

#ifdef FRAGMENT

uniform sampler2D _Depth;

void main() {
    vec2 uv = (vec2(ivec2(gl_FragCoord.xy) * 2) + 0.5) * uScreen.zw;
    float stored = textureLod(_Depth, uv, 0.0).r;
    gl_FragDepth = stored;
    outColor = vec4(1.0, PackedDepth(ViewPosition(uv, stored).z), 0.0);
}

#endif
