// The vertex stage of a surface that needs only its world position, its world normal and its first texture
// coordinates: they reach the fragment stage as vPosition, vNormal and vUv. A shader's vertex main calls
// PlainVertexStage, and one that hands on more (a second UV set, the vertex colour) writes that after the call.

#include "Engine/Render/Shaders/Mesh.glsl"

VARYING vec3 vPosition;
VARYING vec3 vNormal;
VARYING vec2 vUv;

#ifdef VERTEX

void PlainVertexStage() {
    Vertex vertex = WorldVertex();
    vPosition = vertex.position;
    vNormal = vertex.normal;
    vUv = aUv0;
    gl_Position = WorldToClip(vertex.position);
}

#endif
