// The colour space in which the temporal resolve mixes and clamps.

#include "Engine/Render/Post/FullScreen.glsl"

#ifdef FRAGMENT

// Luma and chroma make a tighter box than RGB, and squeezing the range keeps one bright pixel from flickering.
vec3 Encode(vec3 color) {
    color = Sanitized(color);
    color /= 1.0 + MaxChannel(color);
    return mat3(0.25, 0.5, -0.25, 0.5, 0.0, 0.5, 0.25, -0.5, -0.25) * color;
}

#endif
