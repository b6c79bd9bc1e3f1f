// The vertex stage of the 2D overlay, and the colour that its fragments have by default. The overlay blends in sRGB.

#pragma property float _SrcBlend 5
#pragma property float _DstBlend 10

#include "Engine/Render/Shaders/Color.glsl"

uniform vec3 uOverlay;  // 2 / screen size; 1 when the picture is an sRGB texture

VARYING vec2 vUv;
VARYING vec4 vTint;
flat VARYING float vSource;  // an OverlaySource

#ifdef VERTEX

layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aTint;
layout(location = 3) in float aSource;

void main() {
    vUv = aUv;
    vTint = aTint;
    vSource = aSource;
    gl_Position = vec4(aPosition * uOverlay.xy - 1.0, 0.0, 1.0);
}

#else

uniform sampler2D uPicture;
uniform sampler2D uGlyphs;

// A shader that defines OVERLAY_VARIANTS declares the keywords SRGB_PICTURE and NO_GLYPHS, which the drawer sets
// batch by batch: a software renderer runs both sides of a branch, so what a batch cannot need is left out instead.
vec4 OverlayColor() {
    vec4 picture = texture(uPicture, vUv);
#ifndef OVERLAY_VARIANTS
    if (uOverlay.z > 0.5) picture.rgb = LinearToSrgb(picture.rgb);
    float coverage = vSource < 1.5 ? textureLod(uGlyphs, vUv, 0.0).r : 1.0;
#else
#ifdef SRGB_PICTURE
    picture.rgb = LinearToSrgb(picture.rgb);
#endif
#ifdef NO_GLYPHS
    // What stands in for missing glyphs is white, which covers all.
    float coverage = 1.0;
#else
    float coverage = vSource < 1.5 ? textureLod(uGlyphs, vUv, 0.0).r : 1.0;
#endif
#endif
    return vTint * (vSource < 0.5 ? picture : vec4(1.0, 1.0, 1.0, coverage));
}

#endif
