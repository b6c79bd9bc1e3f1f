// Footprints pressed into the snow by characters in winter: one quad a print, lying on the ground.
//
// Per vertex: UV u runs across the step (0 on the left edge, 1 on the right) and v along it (0 at the heel, 1 at
// the toe); the vertex alpha is how fresh the print is, 1 when laid, fading to 0 as the snow fills it again.
//   _Color      the shade of the hollow's floor: pressed snow, a little bluer and darker than fresh snow.
//   _RimColor   the snow pushed up around the edge of the print, which catches more light than the ground.
//   _Depth      0 to 1: how deep the hollow looks, that is how much it darkens where the foot pressed hardest.
//   _Softness   the width of the blurred edge of the print, in units of its half width.
// Globals: the sun and its shadow light the print as they light the ground around it (a print in the shade of a
// roof stays dim); _ZqNight dims it and turns it blue at night; fog closes the distance. The print is a sole and a heel, the heel a little narrower, drawn by distance fields.

#pragma shader ZQ/Footprint
#pragma queue 2460
#pragma property color _Color 0.62 0.68 0.8 1
#pragma property color _RimColor 0.97 0.98 1 1
#pragma property float _Depth 0.55
#pragma property float _Softness 0.35
#pragma property float _SrcBlend 5
#pragma property float _DstBlend 10
#pragma property float _ZWrite 0
#pragma property float _Cull 0

#include "Engine/Render/Shaders/Fog.glsl"
#include "Engine/Render/Shaders/Mesh.glsl"
#include "View/Map/Shaders/MapLight.glsl"

VARYING vec3 vPosition;
VARYING vec3 vNormal;
VARYING vec2 vUv;
VARYING float vFresh;

#ifdef VERTEX

void main() {
    Vertex vertex = WorldVertex();
    // Lifted a hair more towards the eye, so that the print never flickers into the ground it lies on.
    vPosition = vertex.position + vertex.normal * 0.004;
    vNormal = vertex.normal;
    vUv = aUv0;
    vFresh = aColor.a;
    gl_Position = WorldToClip(vPosition);
}

#else

// The distance to the edge of an ellipse, negative inside, in units of its half width.
float Ellipse(vec2 p, vec2 centre, vec2 radii) {
    vec2 q = (p - centre) / radii;
    return (length(q) - 1.0) * min(radii.x, radii.y) / 0.5;
}

void main() {
    vec2 p = vUv * 2.0 - 1.0;
    // The sole towards the toe, the heel behind it; their union is the print.
    float sole = Ellipse(p, vec2(0.0, 0.28), vec2(0.78, 0.62));
    float heel = Ellipse(p, vec2(0.0, -0.62), vec2(0.62, 0.34));
    float d = min(sole, heel);
    float soft = max(_Softness, 0.02);
    float inside = 1.0 - smoothstep(-soft, 0.0, d);
    float rim = smoothstep(-soft, 0.0, d) * (1.0 - smoothstep(0.0, soft * 1.6, d));
    // The foot presses hardest under the ball and the heel.
    float press = clamp(1.0 - 0.55 * min(length((p - vec2(0.0, 0.35)) / vec2(0.8, 0.5)),
                                          length((p - vec2(0.0, -0.62)) / vec2(0.6, 0.35))), 0.0, 1.0);
    float depth = clamp(_Depth, 0.0, 1.0);
    vec3 hollow = _Color.rgb * mix(1.0, 1.0 - 0.45 * depth, press);
    vec3 color = mix(_RimColor.rgb, hollow, inside);
    float alpha = clamp(vFresh, 0.0, 1.0) * max(inside, rim * 0.55) * _Color.a;
    if (alpha <= 0.003) discard;
    vec3 normal = normalize(vNormal);
    vec3 light = LiveLight(vPosition, normal);
    light *= mix(vec3(1.0), vec3(0.3, 0.36, 0.55), clamp(_ZqNight.x, 0.0, 1.0));
    outColor = vec4(ApplyFog(color * light, vPosition), alpha);
}

#endif
