#version 330 core
// Phong lighting for up to two lights in eye space. A light's position has
// w = 1 for point and spot lights and w = 0 for directional lights, whose xyz
// then points from the surface towards the light (OpenGL's convention).
// Spot lights have spotCosCutoff > -1; the others send -1.
//
// The engine also builds this program with FEATURES defined, once per
// combination its groups use: LIGHT_COUNT lights (a compile-time loop bound),
// and the shadow and projector code only where SHADOWS or PROJECTORS is 1.
#ifndef FEATURES
#define SHADOWS 1
#define PROJECTORS 1
#endif
const int MAX_LIGHTS = 2;

#ifndef LIGHT_COUNT
uniform int lightCount;
#endif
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
#if SHADOWS
uniform sampler2D shadowMapSampler;         // unit 0, when the group has a shadow
#endif
#if PROJECTORS
uniform sampler2D projectedTextureSampler;  // unit 1, when the group has a projector
#endif
uniform vec3 phase;                          // phase tint, (1, 1, 1) for none

in vec3 viewPosition;
in vec3 viewNormal;
in vec2 uv;
#if SHADOWS
in vec4 shadowCoord;
#endif
#if PROJECTORS
in vec4 projectorCoord;
#endif

out vec4 colour;

#if SHADOWS
#if SHADOWS
// How much light reaches this fragment past the shadow casters (1 = fully lit).
// The map holds the first two moments of the light's linear depth (clip w over
// the far plane 100); Chebyshev's bound gives the lit share. A zero matrix
// (no shadow on this group) leaves w at 0: fully lit.
const float SHADOW_FAR = 100.0;
const float MIN_VARIANCE = 0.00002;
const float BLEEDING_REDUCTION = 0.3;  // cuts the light that leaks where casters overlap

float shadowTerm() {
    if (shadowCoord.w <= 0.0) return 1.0;
    vec2 moments = texture(shadowMapSampler, shadowCoord.xy / shadowCoord.w).xy;
    float depth = shadowCoord.w / SHADOW_FAR;
    if (depth <= moments.x) return 1.0;
    float variance = max(moments.y - moments.x * moments.x, MIN_VARIANCE);
    float gap = depth - moments.x;
    float upperBound = variance / (variance + gap * gap);
    return clamp((upperBound - BLEEDING_REDUCTION) / (1.0 - BLEEDING_REDUCTION), 0.0, 1.0);
}
#else
float shadowTerm() { return 1.0; }
#endif
#else
float shadowTerm() { return 1.0; }
#endif

#if PROJECTORS
#if PROJECTORS
// Colour a projector throws onto this fragment (added to the lit colour): the
// slide's texel, lighting the surface colour. Nothing behind the projector or
// without one (zero matrix); a slide clamped to its black border throws
// nothing outside its frame.
vec3 projectedColour(vec3 surface) {
    if (projectorCoord.w <= 0.0) return vec3(0.0);
    return texture(projectedTextureSampler, projectorCoord.xy / projectorCoord.w).rgb * surface;
}
#else
vec3 projectedColour(vec3 surface) { return vec3(0.0); }
#endif
#else
vec3 projectedColour(vec3 surface) { return vec3(0.0); }
#endif

void main() {
    vec3 n = normalize(viewNormal);
    vec3 toEye = normalize(-viewPosition);
    vec3 ambient = ambientGlobal * ambientMaterial;
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
#ifdef LIGHT_COUNT
    for (int i = 0; i < LIGHT_COUNT; ++i) {
#else
#ifdef LIGHT_COUNT
    for (int i = 0; i < LIGHT_COUNT; ++i) {
#else
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= lightCount) break;
#endif
#endif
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
    vec3 rgb = (ambient + lit * diffuse) * surface.rgb + lit * specular + projectedColour(surface.rgb);
    // Phase components are 0 or 1; a missing component dims its channel.
    rgb *= mix(vec3(0.35), vec3(1.0), phase);
    colour = vec4(rgb, dissolved * surface.a);
}
