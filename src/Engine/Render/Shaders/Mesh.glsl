// The vertex of a plain, skinned or instanced mesh. Every shader that draws in the scene includes this.

#include "Engine/Render/Shaders/Frame.glsl"

#ifdef VERTEX

// A layer drawn over a mesh by another shader must land on exactly the same depth.
invariant gl_Position;

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv0;
layout(location = 3) in vec2 aUv1;
layout(location = 4) in vec4 aColor;

#if defined(SKINNED)

layout(location = 5) in vec4 aBones;
layout(location = 6) in vec4 aWeights;

layout(std140) uniform Skin {
    mat3x4 uBoneRows[256];
};

mat4 ObjectToWorld() {
    ivec4 bones = ivec4(aBones);
    mat3x4 rows = uBoneRows[bones.x] * aWeights.x + uBoneRows[bones.y] * aWeights.y +
                  uBoneRows[bones.z] * aWeights.z + uBoneRows[bones.w] * aWeights.w;
    return mat4(transpose(rows));
}

#elif defined(INSTANCED)

layout(location = 7) in mat4 aInstanceToWorld;

mat4 ObjectToWorld() {
    return aInstanceToWorld;
}

#else

uniform mat4 uObjectToWorld;

mat4 ObjectToWorld() {
    return uObjectToWorld;
}

#endif

struct Vertex {
    vec3 position;
    vec3 normal;
};

// The cofactors keep a normal upright under any scale, without an inverse.
vec3 TransformNormal(mat3 axes, vec3 normal) {
    mat3 cofactors = mat3(cross(axes[1], axes[2]), cross(axes[2], axes[0]), cross(axes[0], axes[1]));
    vec3 turned = cofactors * normal * (dot(axes[0], cofactors[0]) < 0.0 ? -1.0 : 1.0);
    return turned * inversesqrt(max(dot(turned, turned), 1e-30));
}

Vertex WorldVertex() {
    mat4 toWorld = ObjectToWorld();
    return Vertex((toWorld * vec4(aPosition, 1.0)).xyz, TransformNormal(mat3(toWorld), aNormal));
}

#endif
