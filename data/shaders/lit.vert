#version 330 core
// The general lit style shader: Phong lighting in eye space with up to two
// lights, material colours, a diffuse texture and the phase tint.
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
    viewPosition = vec3(mvMatrix * vec4(position, 1.0));
    viewNormal = normalMatrix * normal;
    uv = texCoord;
#if SHADOWS
    shadowCoord = shadowMvpMatrix * vec4(position, 1.0);
#endif
#if PROJECTORS
    projectorCoord = projectorMvpMatrix * vec4(position, 1.0);
#endif
    gl_Position = mvp * vec4(position, 1.0);
}
