// The overlay's default material.

#pragma shader Engine/Canvas

#include "Engine/Render/Shaders/Overlay.glsl"

#ifdef FRAGMENT

void main() {
    outColor = OverlayColor();
}

#endif
