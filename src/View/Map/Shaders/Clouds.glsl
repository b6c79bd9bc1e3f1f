// A dome of drifting clouds and, at night, stars, around the camera on maps that take part in the seasons.
//
//   _Winter   1 in winter: the clouds close up into a low, grey cover and the stars mostly hide.
// Clouds are lit by the sun from the side it stands on and turn amber at sunset and dark at night; see
// SkyLight.glsl for the globals. The animation time _ZqTime moves them; it stands still when it is fixed. Their
// shapes come from the height noise of the environment's noise picture _ZqNoiseTex (see Noise.glsl). The dome lies
// behind everything else.

#pragma shader ZQ/Clouds
#pragma queue 2980
#pragma property float _Winter 0
#pragma property float _SrcBlend 5
#pragma property float _DstBlend 10
#pragma property float _ZWrite 0
#pragma property float _Cull 1

#include "Engine/Render/Shaders/Mesh.glsl"
#include "View/Map/Shaders/Noise.glsl"
#include "View/Map/Shaders/SkyLight.glsl"

uniform vec4 _ZqTime;
uniform sampler2D _ZqNoiseTex;

VARYING vec3 vPosition;

#ifdef VERTEX

void main() {
    Vertex vertex = WorldVertex();
    vPosition = vertex.position;
    // On the far plane, and drawn after the ground, so that only the open sky pays for the clouds.
    gl_Position = WorldToClip(vertex.position);
    gl_Position.z = gl_Position.w;
}

#else

float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

// Billows from the environment's noise picture, at two scales that drift apart.
float Clouds(vec2 p) {
    return NoiseHeight(texture(_ZqNoiseTex, p * 0.11)) * 0.65 +
           NoiseHeight(texture(_ZqNoiseTex, p * 0.37 + vec2(0.3, 0.7))) * 0.35;
}

void main() {
    vec3 view = normalize(vPosition - uCameraPosition.xyz);
    // Below the horizon the layer's division would reach zero, and the samples' footprint would have no bound: an
    // anisotropic filter that walks the footprint then spends minutes on one frame. Held at the horizon, those
    // pixels come out fully transparent, which changes nothing behind them; they are not discarded, since on a
    // software renderer a `discard` costs the whole dome several times its work.
    float above = max(view.y, -0.02);
    float night = clamp(_ZqNight.x, 0.0, 1.0);
    float winter = clamp(_Winter, 0.0, 1.0);
    float time = _ZqTime.x > 0.0 ? _ZqTime.x : uTime.x;

    // The dome seen as a flat layer of cloud high above, so that clouds shrink towards the horizon.
    vec2 layer = view.xz / (above + 0.12) * 1.6 + vec2(time * 0.004, time * 0.0015);
    float shape = Clouds(layer);
    float cover = mix(0.52, 0.36, winter);
    float cloud = smoothstep(cover, cover + 0.28, shape) * smoothstep(-0.02, 0.18, view.y);

    vec3 sun = SunTowards();
    float lit = 0.65 + 0.35 * max(dot(view, sun), 0.0);
    vec3 white = mix(vec3(1.0, 0.98, 0.95), vec3(0.74, 0.76, 0.8), winter) * lit;
    white = mix(white, vec3(1.0, 0.62, 0.42), clamp(_ZqNight.y, 0.0, 1.0) * 0.6);
    white = mix(white, vec3(0.08, 0.09, 0.14), night);
    vec3 color = white * (1.0 - shape * 0.25) + SkyLights(view) * 0.15;

    // Stars where the night is clear.
    vec2 grid = view.xz / (above + 0.3) * 60.0;
    float star = step(0.996, Hash(floor(grid))) * smoothstep(0.35, 0.0, length(fract(grid) - 0.5));
    float twinkle = 0.6 + 0.4 * sin(time * 3.0 + Hash(floor(grid) + 3.1) * 40.0);
    float stars = star * twinkle * night * (1.0 - cloud) * (1.0 - winter * 0.8) * smoothstep(0.05, 0.3, view.y);

    float alpha = clamp(cloud * mix(0.85, 0.95, winter) + stars, 0.0, 1.0);
    outColor = vec4(mix(color, vec3(0.9, 0.93, 1.0), stars), alpha);
}

#endif
