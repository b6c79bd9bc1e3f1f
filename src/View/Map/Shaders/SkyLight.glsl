// What the sky and the clouds share: the colour of the air in a direction at this time of day.
//
// Globals: _ZqSkyHorizon and _ZqSkyZenith, the colours of the air at the horizon and overhead (unset: a clear
// blue); _ZqSunDirW and _ZqMoonDirW, towards the sun and the moon; _ZqSunColor, the colour and strength of the
// main light; _ZqNight (x: 0 by day to 1 at night, y: the sunset glow); _ZqDayLight, the tint of the daylight.

uniform vec4 _ZqSkyHorizon;
uniform vec4 _ZqSkyZenith;
uniform vec4 _ZqSunDirW;
uniform vec4 _ZqMoonDirW;
uniform vec4 _ZqSunColor;
uniform vec4 _ZqNight;
uniform vec4 _ZqDayLight;

vec3 OrIf(vec3 value, vec3 fallback) {
    return dot(value, vec3(1.0)) > 0.0 ? value : fallback;
}

vec3 SunTowards() {
    return dot(_ZqSunDirW.xyz, _ZqSunDirW.xyz) > 0.0 ? normalize(_ZqSunDirW.xyz) : normalize(vec3(0.3, 0.8, 0.4));
}

// The air's colour looking along `view` (of unit length).
vec3 AirColor(vec3 view) {
    float night = clamp(_ZqNight.x, 0.0, 1.0);
    float glow = clamp(_ZqNight.y, 0.0, 1.0);
    vec3 horizon = OrIf(_ZqSkyHorizon.rgb, vec3(0.72, 0.82, 0.92));
    vec3 zenith = OrIf(_ZqSkyZenith.rgb, vec3(0.28, 0.48, 0.82));
    float up = clamp(view.y, 0.0, 1.0);
    vec3 air = mix(horizon, zenith, pow(up, 0.55));
    vec3 sun = SunTowards();
    // The sunset warms the side of the sky where the sun is low.
    float side = pow(max(dot(normalize(vec3(view.x, 0.0, view.z) + 1e-4), normalize(vec3(sun.x, 0.0, sun.z) + 1e-4)), 0.0), 3.0);
    air = mix(air, vec3(1.0, 0.55, 0.3), glow * side * (1.0 - up) * 0.75);
    // Night air, darkest overhead.
    air = mix(air, mix(vec3(0.05, 0.07, 0.14), vec3(0.012, 0.018, 0.045), up), night);
    return air;
}

// The sun's disc and halo, and the moon's, seen along `view`.
vec3 SkyLights(vec3 view) {
    float night = clamp(_ZqNight.x, 0.0, 1.0);
    vec3 sunColor = OrIf(_ZqSunColor.rgb, vec3(1.0, 0.95, 0.85));
    float toSun = max(dot(view, SunTowards()), 0.0);
    vec3 light = sunColor * (pow(toSun, 900.0) * 14.0 + pow(toSun, 12.0) * 0.35) * (1.0 - night);
    if (dot(_ZqMoonDirW.xyz, _ZqMoonDirW.xyz) > 0.0) {
        float toMoon = max(dot(view, normalize(_ZqMoonDirW.xyz)), 0.0);
        light += vec3(0.75, 0.82, 1.0) * (smoothstep(0.9996, 0.9998, toMoon) * 1.4 + pow(toMoon, 40.0) * 0.12) * night;
    }
    return light;
}
