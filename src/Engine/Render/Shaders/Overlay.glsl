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

vec4 OverlayColor() {
    vec4 picture = texture(uPicture, vUv);
    if (uOverlay.z > 0.5) picture.rgb = LinearToSrgb(picture.rgb);
    float coverage = vSource < 1.5 ? textureLod(uGlyphs, vUv, 0.0).r : 1.0;
    return vTint * (vSource < 0.5 ? picture : vec4(1.0, 1.0, 1.0, coverage));
}

#endif
