#version 330 core
// The general lit style shader: Phong lighting in eye space with up to two
// lights, material colours, a diffuse texture and the phase tint.
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec3 normal;

uniform mat4 mvp;
uniform mat4 mvMatrix;
uniform mat3 normalMatrix;
uniform mat4 shadowMvpMatrix;     // shadow map coordinates (texture space)
uniform mat4 projectorMvpMatrix;  // projected texture coordinates (texture space)

out vec3 viewPosition;
out vec3 viewNormal;
out vec2 uv;
out vec4 shadowCoord;
out vec4 projectorCoord;

void main() {
    viewPosition = vec3(mvMatrix * vec4(position, 1.0));
    viewNormal = normalMatrix * normal;
    uv = texCoord;
    shadowCoord = shadowMvpMatrix * vec4(position, 1.0);
    projectorCoord = projectorMvpMatrix * vec4(position, 1.0);
    gl_Position = mvp * vec4(position, 1.0);
}
