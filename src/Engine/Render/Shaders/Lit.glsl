// A plain physically based surface.

#pragma shader Engine/Lit
#pragma shadows
#pragma property texture _BaseMap white
#pragma property color _BaseColor 1 1 1 1
#pragma property float _Cutoff 0.5
#pragma property float _Metallic 0
#pragma property float _Smoothness 0.5
#pragma property color _EmissionColor 0 0 0 1

#include "Engine/Render/Shaders/Cutout.glsl"
#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/PlainVertex.glsl"
#include "Engine/Render/Shaders/Surface.glsl"

#ifdef VERTEX

void main() {
    PlainVertexStage();
}

#else

void main() {
    vec4 base = texture(_BaseMap, vUv) * _BaseColor;
    float alpha = SurfaceAlpha(base.a, _Cutoff);
#ifndef SHADOW_PASS
    Surface surface = Surface(vPosition, FacingNormal(vNormal), base.rgb, _Metallic, 1.0 - _Smoothness, 1.0);
    outColor = vec4(ApplyFog(Shade(surface) + _EmissionColor.rgb, vPosition), alpha);
#endif
}

#endif
