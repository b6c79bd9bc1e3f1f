// The vertex stage of a pass that covers its target with one triangle.

#include "Engine/Render/Shaders/Color.glsl"

VARYING vec2 vUv;

#ifdef VERTEX

// A pass that defines it as 1.0 before this include lies on the far plane, where a depth test against the scene's
// depth tells the sky from everything drawn.
#ifndef FULL_SCREEN_DEPTH
#define FULL_SCREEN_DEPTH 0.0
#endif

void main() {
    vUv = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 2.0;
    gl_Position = vec4(vUv * 2.0 - 1.0, FULL_SCREEN_DEPTH, 1.0);
}

#else

// A texel; the rim repeats outside the picture.
vec4 Fetch(sampler2D picture, ivec2 texel) {
    return texelFetch(picture, clamp(texel, ivec2(0), textureSize(picture, 0) - 1), 0);
}

#endif
