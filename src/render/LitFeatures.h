// LitFeatures: the lit shading features a group draws with (how many lights,
// a shadow map, a projected texture): the key of a program variant.
//
// A shader that declares it understands them (a stage containing the line
// "#ifndef FEATURES") is built once more per combination the level's groups use,
// with these defines after its #version line:
//
//     #define FEATURES 1
//     #define LIGHT_COUNT 2     (1 or 2: the light loop's compile-time bound)
//     #define SHADOWS 1         (0: no shadow code)
//     #define PROJECTORS 0      (0: no projector code)
//
// Without FEATURES the shader compiles every feature in and reads lightCount.
#pragma once

#include <string>

struct LitFeatures {
    enum { MAX_LIGHTS = 2 };
    // Distinct keys: light counts 0..MAX_LIGHTS, times shadow, times projector.
    enum { COUNT = (MAX_LIGHTS + 1) * 4 };

    int lights = 0;
    bool shadow = false;
    bool projector = false;

    // Variants exist for groups drawn with lights. Without any, a group keeps
    // whatever lights its program last received, which only the full program
    // (shared by every such group) reproduces.
    bool hasVariant() const { return lights > 0 && lights <= MAX_LIGHTS; }
    int index() const { return (lights * 2 + (shadow ? 1 : 0)) * 2 + (projector ? 1 : 0); }
    // The define lines a variant's stages get after their #version line.
    std::string defines() const {
        return "#define FEATURES 1\n#define LIGHT_COUNT " + std::to_string(lights) + "\n#define SHADOWS " +
               (shadow ? "1" : "0") + "\n#define PROJECTORS " + (projector ? "1" : "0") + "\n";
    }
};
