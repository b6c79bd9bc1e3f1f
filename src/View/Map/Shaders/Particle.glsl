// Particles of the map and its weather: spray, snow, leaves, breath.
//
//   _MainTex  the particle's picture (white: the shape alone); _Color tints it, times each particle's own colour.
//   _Shape    0 a snowflake: a bright soft core in a faint halo, uneven at its rim so that flakes differ as
//             they turn; 1 a soft round flake (petals, leaves); 2 a puff of mist, soft and uneven at its edge, that
//             slowly turns within itself so that a cloud of them seems to roll. Flakes and petals fade out within
//             the last metre and a half before the eye, so that none passes the lens as a large blot.
//   _Lit      how much the particle takes the light of the sky and the sun, and dims at night: 0 shows its own
//             colour, 1 is fully lit, and between them the two mix.

#pragma shader ZQ/Particle
#pragma queue 3000
#pragma property texture _MainTex white
#pragma property color _Color 1 1 1 1
#pragma property float _Shape 0
#pragma property float _Lit 0
#pragma property float _SrcBlend 5
#pragma property float _DstBlend 10
#pragma property float _ZWrite 0
#pragma property float _Cull 0

#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/Mesh.glsl"
#include "View/Map/Shaders/MapLight.glsl"

VARYING vec2 vUv;
VARYING vec4 vColor;
VARYING vec3 vPosition;

#ifdef VERTEX

void main() {
    vUv = aUv0;
    vColor = aColor * _Color;
    vPosition = WorldVertex().position;
    gl_Position = WorldToClip(vPosition);
}

#else

void main() {
    vec4 picture = texture(_MainTex, vUv);
    vec2 centred = vUv * 2.0 - 1.0;
    float radius = length(centred);
    float shape = 1.0;
    if (_Shape > 1.5) {
        float angle = atan(centred.y, centred.x) + uTime.x * 0.3;
        float edge = 0.75 + 0.12 * sin(angle * 5.0) + 0.08 * sin(angle * 9.0 - uTime.x);
        shape = pow(clamp(1.0 - radius / edge, 0.0, 1.0), 1.6);
    } else {
        if (_Shape > 0.5) {
            shape = smoothstep(1.0, 0.55, radius);
        } else {
            // The quad turns with the flake, so the rim's lobes turn too.
            float angle = atan(centred.y, centred.x);
            float rim = 0.8 + 0.1 * sin(angle * 6.0) + 0.06 * sin(angle * 3.0 + 1.7);
            float core = 1.0 - smoothstep(0.0, 0.45 * rim, radius);
            float halo = 1.0 - smoothstep(0.3 * rim, rim, radius);
            shape = core * 0.75 + halo * halo * 0.35;
        }
        shape *= smoothstep(0.4, 1.5, distance(vPosition, uCameraPosition.xyz));
    }
    vec4 color = picture * vColor;
    color.a *= shape;
    float lit = clamp(_Lit, 0.0, 1.0);
    if (lit > 0.0) {
        vec3 light = AmbientLight(vec3(0.0, 1.0, 0.0)) + uSunColor.rgb * 0.6;
        light = mix(light, vec3(0.25, 0.3, 0.45), clamp(_ZqNight.x, 0.0, 1.0));
        color.rgb *= mix(vec3(1.0), light, lit);
    }
    outColor = vec4(ApplyFog(color.rgb, vPosition), color.a);
}

#endif
