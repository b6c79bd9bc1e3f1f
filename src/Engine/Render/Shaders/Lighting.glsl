// Ambient, directional and point lights, and the reflection probe.

#include "Engine/Render/Shaders/Shadow.glsl"

// The probe's light, as EvaluateAmbient on the CPU works it out.
vec3 ProbeLight(vec3 n) {
    vec3 first = uAmbientProbe[1].rgb * n.y + uAmbientProbe[2].rgb * n.z + uAmbientProbe[3].rgb * n.x;
    vec3 second = 1.092548 * (uAmbientProbe[4].rgb * n.x * n.y + uAmbientProbe[5].rgb * n.y * n.z +
                              uAmbientProbe[7].rgb * n.x * n.z) +
                  uAmbientProbe[6].rgb * (0.315392 * (3.0 * n.z * n.z - 1.0)) +
                  uAmbientProbe[8].rgb * (0.546274 * (n.x * n.x - n.y * n.y));
    // Gathered by a matt surface: the first band at 2/3, the second at 1/4.
    vec3 sum = uAmbientProbe[0].rgb * 0.282095 + first * (0.488603 * 2.0 / 3.0) + second * 0.25;
    return max(sum, vec3(0.0));
}

vec3 AmbientLight(vec3 normal) {
    if (uAmbientProbe[0].w > 0.5) return ProbeLight(normal);
    return mix(uAmbientEquator.rgb, normal.y > 0.0 ? uAmbientSky.rgb : uAmbientGround.rgb, abs(normal.y));
}

#ifdef FRAGMENT

uniform vec4 uPointLights[16];  // for each: position and 1 / range squared, then radiance
uniform samplerCube uReflection;

struct Light {
    vec3 direction;  // towards the light
    vec3 radiance;
};

int PointLightCount() {
    return uObjectFlags.x;
}

// Falls off with the square of the distance, and smoothly to nothing at its range.
Light PointLight(int index, vec3 position) {
    vec3 toLight = uPointLights[2 * index].xyz - position;
    float squared = max(dot(toLight, toLight), 1e-6);
    float reach = squared * uPointLights[2 * index].w;
    float window = clamp(1.0 - reach * reach, 0.0, 1.0);
    return Light(toLight * inversesqrt(squared), uPointLights[2 * index + 1].rgb * window * window / max(squared, 0.04));
}

// What the fill light and the point lights add to a matt surface.
vec3 ExtraDiffuseLight(vec3 position, vec3 normal) {
    vec3 sum = uFillColor.rgb * max(dot(normal, uFillDirection.xyz), 0.0);
    for (int i = 0; i < PointLightCount(); ++i) {
        Light light = PointLight(i, position);
        sum += light.radiance * max(dot(normal, light.direction), 0.0);
    }
    return sum;
}

// All the light on a matt surface, with the share of the sun's light that reaches it worked out already.
vec3 DiffuseLightShaded(vec3 position, vec3 normal, float sunShadow) {
    float sun = max(dot(normal, uSunDirection.xyz), 0.0) * sunShadow;
    return AmbientLight(normal) + uSunColor.rgb * sun + ExtraDiffuseLight(position, normal);
}

// All the light on a matt surface.
vec3 DiffuseLight(vec3 position, vec3 normal) {
    return DiffuseLightShaded(position, normal, SunShadow(position, normal));
}

bool HasReflectionProbe() {
    return uSceneInputs.z > 0.5;
}

// The surroundings in a direction: the probe's picture, or the ambient light without one. A shader that declares
// REFLECTION_PROBE has it on while the probe's picture is there, and then leaves the ambient light out, which a
// software renderer would work out at every pixel beside the picture.
vec3 Reflection(vec3 direction, float roughness) {
#ifdef REFLECTION_PROBE
    return textureLod(uReflection, direction, roughness * uSceneInputs.w).rgb;
#else
    return HasReflectionProbe() ? textureLod(uReflection, direction, roughness * uSceneInputs.w).rgb
                                : AmbientLight(direction);
#endif
}

#endif
