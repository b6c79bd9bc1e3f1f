// Water of the map: still water (ponds, rivers, the sea) and falls, drawn over the converted ground.
//
//   _BaseMap     the classic water texture; it gives the water its colour, scrolled along _Scroll0.
//   _NormalMap   a tiling wave normal map, sampled twice in world space, moving along _FlowA and _FlowB (xy:
//                world x and z per second, z: the tile size in scene units); the two sets cross each other. Its
//                alpha, a height noise, breaks up the foam along the shore.
//   _Tint, _Alpha0   the classic layer's colour and opacity; _Alpha0 is the opacity of deep water.
//   _Type0       the classic blend type; 3 (additive) makes glowing water that adds light to what lies below.
//   _Kind        0 still water, 1 a fall: falls stream their texture fast down the face and foam.
//   _Scroll0, _Scroll1  texture widths per second of the two classic layers (the second drives the foam of falls).
//   _Gradient    x: brighter upstream and darker downstream along v, as the classic maps shaded rivers.
//   _WaveStrength  how far the waves bend the reflection and the light (1 the converter's choice, 0 a mirror).
//   _Depth       scene units of water through which the bottom can no longer be seen.
// Globals: _ZqWaterDepthTex with _ZqWaterDepthRect (x, z of the corner, size, 1 when present): red is the depth
// below the surface, green the distance to the shore; shallow water turns clear and a band of foam runs along the
// shore. Without it the water is taken as deep everywhere. _ZqNight darkens the water and dims the sun's glint.
// The sun's shadow falls on the water, so that boats and bridges leave their shade on it.

#pragma shader ZQ/Water
#pragma queue 2990
#pragma property texture _BaseMap white
#pragma property texture _NormalMap normal
#pragma property color _Tint 1 1 1 1
#pragma property float _Alpha0 0.8
#pragma property float _Type0 1
#pragma property float _Kind 0
#pragma property vector _Scroll0 0 0 0 0
#pragma property vector _Scroll1 0 0 0 0
#pragma property vector _Gradient 0 0 0 0
#pragma property vector _FlowA 0.06 0.02 9 0
#pragma property vector _FlowB -0.03 0.05 3.7 0
#pragma property float _WaveStrength 1
#pragma property float _Depth 2.5
#pragma property float _SrcBlend 5
#pragma property float _DstBlend 10
#pragma property float _ZWrite 0
#pragma property float _Cull 0

#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/PlainVertex.glsl"
#include "Engine/Render/Shaders/Surface.glsl"
#include "View/Map/Shaders/MapLight.glsl"

uniform sampler2D _ZqWaterDepthTex;
uniform vec4 _ZqWaterDepthRect;

#ifdef VERTEX

void main() {
    PlainVertexStage();
}

#else

vec3 WaveNormal(vec3 position) {
    float time = uTime.x;
    vec2 a = (position.xz + _FlowA.xy * time) / max(_FlowA.z, 0.1);
    vec2 b = (position.xz + _FlowB.xy * time) / max(_FlowB.z, 0.1);
    vec3 one = UnpackNormal(texture(_NormalMap, a), _WaveStrength);
    vec3 two = UnpackNormal(texture(_NormalMap, b), _WaveStrength * 0.7);
    return normalize(vec3(one.xy + two.xy, one.z * two.z).xzy);
}

void main() {
    float night = clamp(_ZqNight.x, 0.0, 1.0);
    vec3 toCamera = DirectionToCamera(vPosition);
    float shadow = SunShadow(vPosition, vec3(0.0, 1.0, 0.0));

    if (_Kind > 0.5) {
        // A fall: the texture streams down fast, with a second faster layer of foam.
        vec4 body = texture(_BaseMap, vUv + _Scroll0.xy * uTime.x);
        vec4 foam = texture(_BaseMap, vUv * vec2(1.3, 0.7) + (_Scroll1.xy + _Scroll0.xy * 1.6) * uTime.x);
        vec3 color = body.rgb * _Tint.rgb;
        float white = smoothstep(0.55, 0.95, dot(foam.rgb, vec3(0.333)));
        color = mix(color, vec3(0.95, 0.97, 1.0), white * 0.6);
        vec3 light = LiveLight(vPosition, normalize(vNormal)) * 0.6 + 0.4;
        float alpha = clamp(_Alpha0 * (0.55 + 0.45 * body.a) + white * 0.3, 0.0, 1.0);
        outColor = vec4(ApplyFog(color * light * mix(1.0, 0.35, night), vPosition), alpha);
        return;
    }

    vec3 normal = WaveNormal(vPosition);
    float depth = _Depth * 4.0;
    float shore = 200.0;
    if (_ZqWaterDepthRect.w > 0.5) {
        vec2 at = (vPosition.xz - _ZqWaterDepthRect.xy) / _ZqWaterDepthRect.z;
        if (all(greaterThanEqual(at, vec2(0.0))) && all(lessThanEqual(at, vec2(1.0)))) {
            vec2 stored = texture(_ZqWaterDepthTex, at).rg;
            depth = stored.r < 0.0 ? _Depth : stored.r;
            shore = stored.g;
        }
    }
    float murk = clamp(depth / max(_Depth, 0.01), 0.0, 1.0);

    vec2 drift = vUv + _Scroll0.xy * uTime.x + normal.xz * 0.03 * _WaveStrength;
    vec3 body = texture(_BaseMap, drift).rgb * _Tint.rgb;
    body *= clamp(1.0 + _Gradient.x * (0.5 - fract(vUv.y)), 0.4, 1.6);
    vec3 deep = body * vec3(0.55, 0.75, 0.85);
    vec3 water = mix(body * 1.1, deep, murk) * (AmbientLight(vec3(0.0, 1.0, 0.0)) + uSunColor.rgb * shadow * 0.6);

    float facing = clamp(dot(normal, toCamera), 0.0, 1.0);
    float fresnel = 0.03 + 0.97 * pow(1.0 - facing, 5.0);
    vec3 sky = Reflection(reflect(-toCamera, normal), 0.05);
    vec3 halfway = normalize(uSunDirection.xyz + toCamera);
    float glint = pow(max(dot(normal, halfway), 0.0), 220.0) * 6.0 * shadow * (1.0 - night);
    vec3 color = mix(water, sky, fresnel) + uSunColor.rgb * glint;

    float foamBand = 1.0 - smoothstep(0.0, 1.6, shore);
    float foamNoise = NoiseHeight(texture(_NormalMap, vPosition.xz * 0.35 + uTime.x * 0.05));
    color = mix(color, vec3(0.92, 0.95, 0.97) * (AmbientLight(vec3(0.0, 1.0, 0.0)) + uSunColor.rgb * shadow),
                foamBand * smoothstep(0.3, 0.8, foamNoise) * 0.8);
    color *= mix(1.0, 0.45, night);

    float alpha = mix(0.25, 1.0, murk) * clamp(_Alpha0 + 0.35, 0.0, 1.0);
    alpha = clamp(max(alpha, fresnel) + foamBand * 0.4, 0.0, 1.0);
    if (_Type0 > 2.5 && _Type0 < 3.5) {
        outColor = vec4(ApplyFog(color, vPosition) * alpha, 1.0);
    } else {
        outColor = vec4(ApplyFog(color, vPosition), alpha);
    }
}

#endif
