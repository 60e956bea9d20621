#version 330 core
// The lit shader's vertex stage for surfaces built from scaled boxes: texture
// coordinates are the vertex's place in metres along the two object axes that
// span its face, so a texture repeats once per metre however far the box is
// scaled. The fragment stage is the lit shader's.
// With FEATURES defined (see lit.frag) the shadow and projector coordinates
// are computed only where SHADOWS or PROJECTORS is 1.
#ifndef FEATURES
#define SHADOWS 1
#define PROJECTORS 1
#endif
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec3 normal;

uniform mat4 mvp;
uniform mat4 mvMatrix;
uniform mat3 normalMatrix;
#if SHADOWS
uniform mat4 shadowMvpMatrix;     // shadow map coordinates (texture space)
#endif
#if PROJECTORS
uniform mat4 projectorMvpMatrix;  // projected texture coordinates (texture space)
#endif

out vec3 viewPosition;
out vec3 viewNormal;
out vec2 uv;
#if SHADOWS
out vec4 shadowCoord;
#endif
#if PROJECTORS
out vec4 projectorCoord;
#endif

void main() {
    // The view is rigid, so the model-view columns' lengths are the model's scale.
    vec3 scale = vec3(length(mvMatrix[0].xyz), length(mvMatrix[1].xyz), length(mvMatrix[2].xyz));
    vec3 metres = position * scale;
    vec3 side = abs(normal);
    // Seen from outside, images read upright on the sides and unmirrored on every face.
    if (side.x >= side.y && side.x >= side.z)
        uv = vec2(normal.x > 0.0 ? -metres.z : metres.z, metres.y);
    else if (side.y >= side.z)
        uv = vec2(metres.x, normal.y > 0.0 ? -metres.z : metres.z);
    else
        uv = vec2(normal.z > 0.0 ? metres.x : -metres.x, metres.y);
    viewPosition = vec3(mvMatrix * vec4(position, 1.0));
    viewNormal = normalMatrix * normal;
#if SHADOWS
    shadowCoord = shadowMvpMatrix * vec4(position, 1.0);
#endif
#if PROJECTORS
    projectorCoord = projectorMvpMatrix * vec4(position, 1.0);
#endif
    gl_Position = mvp * vec4(position, 1.0);
}
