// The winter holidays' ornaments on decorated trees: balls, their caps, a garland of bulbs and a star on top.
//
// Per vertex: the linear colour of the ornament, with its kind in alpha (0 a lacquered ball, 0.33 polished metal:
// metal balls, caps and the star's stem, 0.66 the star, 1 a bulb of the garland); UV x is a bulb's own phase of
// twinkling (0 to 1) and UV y its speed in twinkles a second.
//   _Twinkle    1: each bulb pulses on its own phase and speed between a glow and an ember; 0: bulbs burn steady
//               (the Low look switches it off).
//   _Glow       how brightly bulbs and the star shine by themselves; at night the glow grows further, since it is
//               what the eye sees of the tree in the dark.
//   _Gloss      0 to 1: how sharp and strong the highlight of the sun and the sky is on lacquer and metal.
// Globals: the sun and its shadow light the ornaments as they light the tree; _ZqNight (x) dims the daylight and
// lifts the glow; fog closes the distance. Metal takes its colour into its reflection of the sky, lacquer keeps a
// white highlight over its colour, both with a rim of sky light at grazing angles.

#pragma shader ZQ/Ornament
#pragma property float _Twinkle 1
#pragma property float _Glow 2.2
#pragma property float _Gloss 0.75

#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/Mesh.glsl"
#include "View/Map/Shaders/MapLight.glsl"

VARYING vec3 vPosition;
VARYING vec3 vNormal;
VARYING vec4 vColor;
VARYING vec2 vTwinkle;

#ifdef VERTEX

void main() {
    Vertex vertex = WorldVertex();
    vPosition = vertex.position;
    vNormal = vertex.normal;
    vColor = aColor;
    vTwinkle = aUv0;
    gl_Position = WorldToClip(vertex.position);
}

#else

void main() {
    vec3 base = vColor.rgb;
    float kind = vColor.a;
    vec3 normal = normalize(vNormal);
    vec3 toEye = normalize(uCameraPosition.xyz - vPosition);
    float night = clamp(_ZqNight.x, 0.0, 1.0);
    float glow = max(_Glow, 0.0) * (1.0 + 1.5 * night);

    if (kind > 0.83) {
        // A bulb: a hot core that fades to its colour at the rim.
        float pulse = 1.0;
        if (_Twinkle > 0.5) {
            float wave = sin(6.2831853 * (uTime.x * max(vTwinkle.y, 0.01) * 4.0 + vTwinkle.x));
            pulse = mix(0.25, 1.0, smoothstep(-0.6, 0.8, wave));
        }
        float core = pow(max(dot(normal, toEye), 0.0), 2.0);
        vec3 color = base * glow * pulse * (0.6 + 0.8 * core) + vec3(1.0, 0.95, 0.8) * core * pulse * 0.35 * glow;
        outColor = vec4(ApplyFog(color, vPosition), 1.0);
        return;
    }

    float gloss = clamp(_Gloss, 0.0, 1.0);
    float shadow = SunShadow(vPosition, normal);
    vec3 half_ = normalize(uSunDirection.xyz + toEye);
    float power = mix(8.0, 96.0, gloss);
    float highlight = pow(max(dot(normal, half_), 0.0), power) * (power + 2.0) / 8.0;
    highlight *= max(dot(normal, uSunDirection.xyz), 0.0) * shadow;
    float fresnel = pow(1.0 - max(dot(normal, toEye), 0.0), 4.0);
    vec3 sky = Reflection(reflect(-toEye, normal), 1.0 - gloss);
    vec3 diffuse = DiffuseLight(vPosition, normal);
    vec3 daylight = mix(vec3(1.0), vec3(0.3, 0.36, 0.55), night);
    vec3 color;
    if (kind > 0.5) {
        // The star: polished gold that also shines by itself.
        color = base * (diffuse * 0.4 + sky * 0.8) * daylight + base * uSunColor.rgb * highlight * gloss;
        color += base * glow * 0.45;
    } else if (kind > 0.16) {
        // Metal: the sky and the sun mirrored in its own colour.
        color = base * (diffuse * 0.25 + sky * 0.9) + base * uSunColor.rgb * highlight * gloss;
        color = color * daylight + sky * fresnel * 0.3;
    } else {
        // Lacquer: its colour under the light, with a white gleam on top.
        color = base * diffuse + uSunColor.rgb * highlight * gloss * 0.6 + sky * fresnel * 0.25 * gloss;
        color *= daylight;
    }
    outColor = vec4(ApplyFog(color, vPosition), 1.0);
}

#endif
