// Gives the sun's shadow map the depths of the layer kept for its still casters, texel for texel, in the rectangles
// that the renderer lets it draw in.

#pragma shader Pipeline/ShadowLayer

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

uniform sampler2D _Layer;

void main() {
    gl_FragDepth = texelFetch(_Layer, ivec2(gl_FragCoord.xy), 0).r;
}

#endif
