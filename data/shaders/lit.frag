#version 330 core
// Phong lighting for up to two lights in eye space. A light's position has
// w = 1 for point and spot lights and w = 0 for directional lights, whose xyz
// then points from the surface towards the light (OpenGL's convention).
// Spot lights have spotCosCutoff > -1; the others send -1.
const int MAX_LIGHTS = 2;

uniform int lightCount;
uniform vec3 ambientGlobal;
uniform vec4 viewLightPosition[MAX_LIGHTS];
uniform vec3 ambientLight[MAX_LIGHTS];
uniform vec3 diffuseLight[MAX_LIGHTS];
uniform vec3 specularLight[MAX_LIGHTS];
uniform float constantAttenuation[MAX_LIGHTS];
uniform float linearAttenuation[MAX_LIGHTS];
uniform float quadraticAttenuation[MAX_LIGHTS];
uniform vec3 viewSpotDirection[MAX_LIGHTS];
uniform float spotExponent[MAX_LIGHTS];
uniform float spotCosCutoff[MAX_LIGHTS];

uniform vec3 ambientMaterial;
uniform vec3 diffuseMaterial;
uniform vec3 specularMaterial;
uniform float specularExponent;
uniform float dissolved;

uniform sampler2D diffuseSampler;           // the style's surface texture (unit 2 and up)
uniform sampler2D shadowMapSampler;         // unit 0, when the group has a shadow
uniform sampler2D projectedTextureSampler;  // unit 1, when the group has a projector
uniform vec3 phase;                          // phase tint, (1, 1, 1) for none

in vec3 viewPosition;
in vec3 viewNormal;
in vec2 uv;
in vec4 shadowCoord;
in vec4 projectorCoord;

out vec4 colour;

// How much light reaches this fragment past the shadow casters (1 = fully lit).
float shadowTerm() {
    return 1.0;
}

// Colour a projector throws onto this fragment (added to the lit colour).
vec3 projectedColour() {
    return vec3(0.0);
}

void main() {
    vec3 n = normalize(viewNormal);
    vec3 toEye = normalize(-viewPosition);
    vec3 ambient = ambientGlobal * ambientMaterial;
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= lightCount) break;
        vec3 toLight;
        float attenuation = 1.0;
        if (viewLightPosition[i].w == 0.0) {
            toLight = normalize(viewLightPosition[i].xyz);
        } else {
            vec3 offset = viewLightPosition[i].xyz / viewLightPosition[i].w - viewPosition;
            float distance = length(offset);
            toLight = offset / max(distance, 1e-6);
            attenuation = 1.0 / max(constantAttenuation[i] + linearAttenuation[i] * distance
                                    + quadraticAttenuation[i] * distance * distance, 1e-6);
            if (spotCosCutoff[i] > -1.0) {
                float spotCos = dot(-toLight, normalize(viewSpotDirection[i]));
                attenuation *= spotCos < spotCosCutoff[i] ? 0.0 : pow(max(spotCos, 0.0), spotExponent[i]);
            }
        }
        ambient += attenuation * ambientLight[i] * ambientMaterial;
        float lambert = max(dot(n, toLight), 0.0);
        diffuse += attenuation * lambert * diffuseLight[i] * diffuseMaterial;
        if (lambert > 0.0) {
            vec3 halfway = normalize(toLight + toEye);
            specular += attenuation * pow(max(dot(n, halfway), 0.0), max(specularExponent, 1.0))
                        * specularLight[i] * specularMaterial;
        }
    }
    vec4 surface = texture(diffuseSampler, uv);
    float lit = shadowTerm();
    vec3 rgb = (ambient + lit * diffuse) * surface.rgb + lit * specular + projectedColour();
    // Phase components are 0 or 1; a missing component dims its channel.
    rgb *= mix(vec3(0.35), vec3(1.0), phase);
    colour = vec4(rgb, dissolved * surface.a);
}
