// Trees, bushes and grass of the map, which sway in the wind and take the colours of the season.
//
//   _BaseMap (with _BaseMap_ST: tiling and offset), _BaseColor: the picture and its tint.
//   _Leaf      1 for leaves: they flutter, let the sun shine through from behind and turn with the season;
//              0 for trunks and solid parts, which only bend with the whole plant.
//   _Cutout    1: pixels whose alpha is below _Cutoff are cut out.
//   _UseVC     1: the mesh's vertex colours tint the picture.
//   _WindAmp, _WindFreq, _WindSpeed: how far, how often and how fast the plant sways; _WindHeight and
//              _WindRadius, the plant's height and radius in its own units, scale the bend so that a tall tree
//              bends at the top and stands firm at the root.
//   _FadeStart, _FadeEnd: between these distances (metres) low grass thins out and is gone (both 0: no fade).
// Globals: _ZqWind (1 while the Improved look lets the wind blow) and _ZqWindDir (its direction in the world);
// _ZqSeasonLeaf (autumn, spring, winter): leaves turn amber, blossom pale, or are frosted; _ZqSnow, with the keyword
// _ZQ_SNOW, lays snow on their tops. The sun's shadow falls on them. The keyword _ZQ_CUTOUT, which the converter sets with _Cutout or a
// fade, compiles the cutting in, so that solid plants keep the early depth test.

#pragma shader ZQ/Foliage
#pragma queue 2450
#pragma shadows
#pragma keywords _ZQ_CUTOUT _ZQ_SNOW _ZQ_PLAIN_DETAIL
#pragma property texture _BaseMap white
#pragma property vector _BaseMap_ST 1 1 0 0
#pragma property color _BaseColor 1 1 1 1
#pragma property float _Leaf 0
#pragma property float _Cutout 0
#pragma property float _Cutoff 0.45
#pragma property float _UseVC 0
#pragma property float _WindAmp 0
#pragma property float _WindFreq 0
#pragma property float _WindSpeed 0.8
#pragma property float _WindHeight 1
#pragma property float _WindRadius 1
#pragma property float _FadeStart 0
#pragma property float _FadeEnd 0
#pragma property float _Cull 2

#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/Mesh.glsl"
#include "View/Map/Shaders/MapLight.glsl"

uniform vec4 _ZqWind;
uniform vec4 _ZqWindDir;
uniform vec4 _ZqSeasonLeaf;

VARYING vec3 vPosition;
VARYING vec3 vNormal;
VARYING vec2 vUv;
VARYING vec4 vColor;

#ifdef VERTEX

void main() {
    vec3 local = aPosition;
    float wind = clamp(_ZqWind.x, 0.0, 1.0) * _WindAmp;
    if (wind > 0.0) {
        mat4 toWorld = ObjectToWorld();
        vec3 root = toWorld[3].xyz;
        float height = max(_WindHeight, 1e-3);
        float bend = clamp(local.y / height, 0.0, 1.5);
        bend *= bend;
        float phase = dot(root, vec3(0.37, 0.0, 0.61));
        float time = uTime.x * max(_WindSpeed, 0.1);
        float sway = sin(time + phase) * 0.7 + sin(time * 2.3 + phase * 1.7) * 0.3;
        vec3 direction = normalize(vec3(_ZqWindDir.x, 0.0, _ZqWindDir.z) + 1e-4);
        // The world's wind direction in the plant's own axes.
        vec3 along = normalize((inverse(mat3(toWorld)) * direction) + 1e-4);
        local += along * sway * bend * wind * 0.05 * height;
        if (_Leaf > 0.5) {
            float flutter = sin(time * 6.0 + dot(local, vec3(4.1, 3.7, 5.3)) / max(_WindRadius, 1e-3));
            local += aNormal * flutter * wind * 0.006 * height;
        }
    }
    mat4 toWorld = ObjectToWorld();
    vPosition = (toWorld * vec4(local, 1.0)).xyz;
    vNormal = TransformNormal(mat3(toWorld), aNormal);
    vUv = aUv0 * _BaseMap_ST.xy + _BaseMap_ST.zw;
    vColor = aColor;
    gl_Position = WorldToClip(vPosition);
}

#else

void main() {
    vec4 base = texture(_BaseMap, vUv) * _BaseColor;
    if (_UseVC > 0.5) base *= vColor;
#ifdef _ZQ_CUTOUT
    if (_Cutout > 0.5 && base.a < _Cutoff) discard;
    if (_FadeEnd > _FadeStart) {
        // Thinning by a fixed pattern of the screen keeps the grass solid where it is drawn.
        float fade = clamp((distance(vPosition, uCameraPosition.xyz) - _FadeStart) / (_FadeEnd - _FadeStart), 0.0, 1.0);
        float pattern = fract(dot(floor(gl_FragCoord.xy), vec2(0.7548777, 0.5698403)));
        if (fade > pattern) discard;
    }
#endif
#ifndef SHADOW_PASS
    vec3 normal = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 color = base.rgb;
    if (_Leaf > 0.5) {
        vec3 season = clamp(_ZqSeasonLeaf.xyz, 0.0, 1.0);
        float green = clamp(color.g - max(color.r, color.b), 0.0, 1.0) * 3.0;
        color = mix(color, color * vec3(1.9, 0.95, 0.35) + vec3(0.08, 0.02, 0.0), season.x * min(green, 1.0));
        color = mix(color, mix(color, vec3(1.0, 0.92, 0.95), 0.25), season.y);
        color = mix(color, mix(color, vec3(0.85, 0.9, 0.95), 0.45), season.z);
    }
    SnowNoise noise;
    float snow = SnowCover(color, normal, vPosition, noise);
    if (snow > 0.0) color = mix(color, SnowColor(normal, vPosition, noise), snow);
    // Once for both uses: a software renderer would take the shadow map's samples again for the second.
    float sunShadow = SunShadow(vPosition, normal);
    vec3 light = DiffuseLightShaded(vPosition, normal, sunShadow);
    if (_Leaf > 0.5) {
        // Sunlight through the leaves, seen against the sun.
        float through = pow(max(dot(-DirectionToCamera(vPosition), uSunDirection.xyz), 0.0), 4.0);
        light += uSunColor.rgb * through * 0.35 * sunShadow;
    }
    outColor = vec4(ApplyFog(SnowHighlights(color * light, snow), vPosition), 1.0);
#endif
}

#endif
