// A texture times a colour times the vertex colour, with fog.

#pragma shader Engine/Unlit
#pragma shadows
#pragma property texture _BaseMap white
#pragma property color _BaseColor 1 1 1 1
#pragma property float _Cutoff 0.5

#include "Engine/Render/Shaders/Cutout.glsl"
#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/Mesh.glsl"

VARYING vec2 vUv;
VARYING vec4 vColor;
VARYING float vDepth;

#ifdef VERTEX

void main() {
    vec3 position = WorldVertex().position;
    vUv = aUv0;
    vColor = aColor * _BaseColor;
    vDepth = ViewDepth(position);
    gl_Position = WorldToClip(position);
}

#else

void main() {
    vec4 color = texture(_BaseMap, vUv) * vColor;
    outColor = vec4(mix(color.rgb, uFogColor.rgb, FogAtDepth(vDepth)), SurfaceAlpha(color.a, _Cutoff));
}

#endif
