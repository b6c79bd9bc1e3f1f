// The overlay's default material.

#pragma shader Engine/Canvas
#pragma keywords SRGB_PICTURE NO_GLYPHS

#define OVERLAY_VARIANTS

#include "Engine/Render/Shaders/Overlay.glsl"

#ifdef FRAGMENT

void main() {
    outColor = OverlayColor();
}

#endif
