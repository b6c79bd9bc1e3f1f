// The sky dome of a map, around the camera: the map's painted sky over the colour of the air at this time.
//
//   _BaseMap      the classic sky layer; its colour is tinted by the daylight (_ZqDayLight) and dims at night,
//                 and its alpha says how much of the painting covers the air behind it.
//   _Blend        1 for an upper layer laid over the layers below (alpha blending), 0 for the base layer.
//   _HorizonFog   how strongly the horizon melts into the fog colour (1 fully, 0.4 for maps whose sky stays clear).
// The sun and the moon are drawn over the painting; see SkyLight.glsl for the globals.

#pragma shader ZQ/Sky
#pragma queue 1000
#pragma far
#pragma property texture _BaseMap white
#pragma property float _Blend 0
#pragma property float _HorizonFog 1
#pragma property float _SrcBlend 1
#pragma property float _DstBlend 0
#pragma property float _ZWrite 0
#pragma property float _Cull 0

#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/Mesh.glsl"
#include "View/Map/Shaders/SkyLight.glsl"

VARYING vec3 vPosition;
VARYING vec2 vUv;

#ifdef VERTEX

void main() {
    Vertex vertex = WorldVertex();
    vPosition = vertex.position;
    vUv = aUv0;
    // On the far plane: drawn after the ground, it pays only where the sky is open.
    gl_Position = WorldToClip(vertex.position);
    gl_Position.z = gl_Position.w;
}

#else

void main() {
    vec3 view = normalize(vPosition - uCameraPosition.xyz);
    vec4 painted = texture(_BaseMap, vUv);
    float night = clamp(_ZqNight.x, 0.0, 1.0);
    vec3 tint = OrIf(_ZqDayLight.rgb, vec3(1.0));
    vec3 art = painted.rgb * tint * mix(1.0, 0.12, night);
    vec3 air = AirColor(view);
    float cover = _Blend > 0.5 ? painted.a : mix(0.85, 0.55, night);
    vec3 color = mix(air, art, cover) + SkyLights(view);
    float haze = (1.0 - smoothstep(0.0, 0.35, view.y)) * _HorizonFog * (uFogRange.y > 0.0 ? 1.0 : 0.0);
    color = mix(color, uFogColor.rgb, haze * 0.85);
    outColor = vec4(color, _Blend > 0.5 ? painted.a : 1.0);
}

#endif
