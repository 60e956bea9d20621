#version 330 core
// Every light uniform, used, so that none is removed by the linker.
uniform int lightCount;
uniform vec3 ambientGlobal;
uniform vec4 viewLightPosition[2];
uniform vec3 ambientLight[2];
uniform vec3 diffuseLight[2];
uniform vec3 specularLight[2];
uniform float constantAttenuation[2];
uniform float linearAttenuation[2];
uniform float quadraticAttenuation[2];
uniform vec3 viewSpotDirection[2];
uniform float spotExponent[2];
uniform float spotCosCutoff[2];
uniform float removedByLinker;
out vec4 colour;
void main() {
    vec4 sum = vec4(ambientGlobal, float(lightCount));
    for (int i = 0; i < 2; ++i)
        sum += viewLightPosition[i] + vec4(ambientLight[i] + diffuseLight[i] + specularLight[i]
            + viewSpotDirection[i], constantAttenuation[i] + linearAttenuation[i]
            + quadraticAttenuation[i] + spotExponent[i] + spotCosCutoff[i]);
    colour = sum;
}
