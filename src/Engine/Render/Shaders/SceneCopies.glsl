// The opaque scene behind a transparent surface. A shader that calls these makes the renderer copy it.

#include "Engine/Render/Shaders/Frame.glsl"

#ifdef FRAGMENT

uniform sampler2D uSceneDepth;
uniform sampler2D uSceneColor;

vec2 ScreenUv() {
    return gl_FragCoord.xy * uScreen.zw;
}

// False in the opaque queues, and for a camera that allows no copies.
bool HasSceneDepth() {
    return uSceneInputs.x > 0.5;
}

bool HasSceneColor() {
    return uSceneInputs.y > 0.5;
}

// How far ahead of the camera the opaque scene lies; the far plane when that is not known.
float SceneDepth(vec2 uv) {
    return ViewPosition(uv, HasSceneDepth() ? textureLod(uSceneDepth, uv, 0.0).r : 1.0).z;
}

vec3 SceneColor(vec2 uv) {
    return HasSceneColor() ? textureLod(uSceneColor, uv, 0.0).rgb : uFogColor.rgb;
}

#endif
