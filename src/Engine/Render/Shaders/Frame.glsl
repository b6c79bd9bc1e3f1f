// What is the same for every draw of a camera. Mirrors FrameUniforms.h. All colours are linear.

layout(std140) uniform Frame {
    mat4 uWorldToClip;  // the cascade's in the shadow pass, while the rest stays the camera's
    mat4 uWorldToView;
    mat4 uViewToClip;
    mat4 uClipToView;
    mat4 uWorldToShadow[4];
    vec4 uCascadeSpheres[4];  // centre, radius squared
    vec4 uCascadeTexels;      // the world size of a texel in each cascade
    vec4 uShadow;             // strength, distance, cascade count, 1 / distance
    vec4 uCameraPosition;     // w: 1 when orthographic
    vec4 uScreen;             // size of the picture, and its inverse
    vec4 uTime;               // game time, its last step, unscaled time
    vec4 uSunDirection;       // towards the light
    vec4 uSunColor;
    vec4 uFillDirection;
    vec4 uFillColor;
    vec4 uAmbientSky;
    vec4 uAmbientEquator;
    vec4 uAmbientGround;
    vec4 uFogColor;
    vec4 uFogRange;           // start, 1 / length (0 without fog), end
    vec4 uSceneInputs;        // 1 for each of depth, colour and reflection that is there; the reflection's last level
    vec4 uAmbientProbe[9];    // a probe's coefficients (see Lighting.h); w of the first is 1 when it is there
};

vec4 WorldToClip(vec3 position) {
    return uWorldToClip * vec4(position, 1.0);
}

// How far ahead of the camera a point lies.
float ViewDepth(vec3 position) {
    return (uWorldToView * vec4(position, 1.0)).z;
}

vec3 CameraRight() {
    return transpose(mat3(uWorldToView))[0];
}

vec3 CameraUp() {
    return transpose(mat3(uWorldToView))[1];
}

vec3 CameraForward() {
    return transpose(mat3(uWorldToView))[2];
}

vec3 DirectionToCamera(vec3 position) {
    return uCameraPosition.w > 0.5 ? -CameraForward() : normalize(uCameraPosition.xyz - position);
}

// The view-space point behind a pixel, from the value in the depth buffer.
vec3 ViewPosition(vec2 uv, float stored) {
    vec4 position = uClipToView * vec4(vec3(uv, stored) * 2.0 - 1.0, 1.0);
    return position.xyz / position.w;
}
