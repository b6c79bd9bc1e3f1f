// Physically based shading with metallic and roughness, and normal maps.

#include "Engine/Render/Shaders/Lighting.glsl"

#ifdef FRAGMENT

struct Surface {
    vec3 position;
    vec3 normal;
    vec3 albedo;
    float metallic;
    float roughness;
    float occlusion;
};

// Of unit length, and towards the viewer on the back of a two-sided face.
vec3 FacingNormal(vec3 normal) {
    return normalize(gl_FrontFacing ? normal : -normal);
}

// Reads red and green only, so that two-channel formats serve too.
vec3 UnpackNormal(vec4 texel, float strength) {
    vec2 slope = texel.xy * 2.0 - 1.0;
    return vec3(slope * strength, sqrt(max(1.0 - dot(slope, slope), 0.0)));
}

// Bends a normal by a normal map's vector: x along growing u, y along growing v. The axes come from how position and
// UV change across the pixel, so meshes need no tangents.
vec3 BendNormal(vec3 normal, vec3 position, vec2 uv, vec3 bend) {
    vec3 alongX = cross(dFdy(position), normal);
    vec3 alongY = cross(normal, dFdx(position));
    float handedness = dot(dFdx(position), alongX) < 0.0 ? -1.0 : 1.0;
    vec3 tangent = alongX * dFdx(uv.x) + alongY * dFdy(uv.x);
    vec3 bitangent = alongX * dFdx(uv.y) + alongY * dFdy(uv.y);
    float scale = handedness * inversesqrt(max(max(dot(tangent, tangent), dot(bitangent, bitangent)), 1e-30));
    return normalize((tangent * bend.x + bitangent * bend.y) * scale + normal * max(bend.z, 1e-3));
}

// Lambert and GGX, with the joint approximation of visibility and Fresnel for mobile devices (Hable, Zioma).
vec3 DirectLight(Light light, vec3 normal, vec3 toCamera, vec3 diffuse, vec3 specular, float alpha) {
    vec3 halfway = light.direction + toCamera;
    halfway *= inversesqrt(max(dot(halfway, halfway), 1e-8));
    float normalHalf = max(dot(normal, halfway), 0.0);
    float lightHalf = dot(light.direction, halfway);
    float lobe = normalHalf * normalHalf * (alpha * alpha - 1.0) + 1.00001;
    float highlight = alpha * alpha / (lobe * lobe * max(lightHalf * lightHalf, 0.1) * (alpha * 4.0 + 2.0));
    return (diffuse + specular * min(highlight, 100.0)) * light.radiance * max(dot(normal, light.direction), 0.0);
}

vec3 Shade(Surface surface) {
    const float Dielectric = 0.04;
    vec3 normal = surface.normal;
    vec3 toCamera = DirectionToCamera(surface.position);
    vec3 diffuse = surface.albedo * (1.0 - Dielectric) * (1.0 - surface.metallic);
    vec3 specular = mix(vec3(Dielectric), surface.albedo, surface.metallic);
    float alpha = max(surface.roughness * surface.roughness, 0.008);

    float grazing = pow(clamp(1.0 - dot(normal, toCamera), 0.0, 1.0), 4.0);
    vec3 mirrored = mix(specular, max(specular, 1.0 - surface.roughness), grazing) / (alpha * alpha + 1.0);
    vec3 color = diffuse * AmbientLight(normal) + mirrored * Reflection(reflect(-toCamera, normal), surface.roughness);
    color *= surface.occlusion;

    Light sun = Light(uSunDirection.xyz, uSunColor.rgb * SunShadow(surface.position, normal));
    color += DirectLight(sun, normal, toCamera, diffuse, specular, alpha);
    color += DirectLight(Light(uFillDirection.xyz, uFillColor.rgb), normal, toCamera, diffuse, specular, alpha);
    for (int i = 0; i < PointLightCount(); ++i) {
        color += DirectLight(PointLight(i, surface.position), normal, toCamera, diffuse, specular, alpha);
    }
    return color;
}

#endif
