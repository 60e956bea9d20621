// Light: the three kinds, their position rules, and the eye-space light block.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "scene/Camera.h"
#include "render/Light.h"
#include "render/LightBlock.h"
#include "SceneMath.h"

using SceneMath::near;

namespace {

// All nine components differ, so a swapped colour or channel fails a comparison.
const glm::vec3 AMBIENT(0.1f, 0.2f, 0.3f), DIFFUSE(0.4f, 0.5f, 0.6f), SPECULAR(0.7f, 0.8f, 0.9f);

// The constructor overload chooses the kind: a lone direction after the colours makes a
// directional light.
Light directional(glm::vec3 direction) {
    return Light(AMBIENT, DIFFUSE, SPECULAR, direction);
}

// Three floats after the colours are the constant, linear and quadratic attenuation and make a
// point light. It is created at the origin, so the position is set afterwards.
Light point(glm::vec3 at) {
    Light light(AMBIENT, DIFFUSE, SPECULAR, 1.0f, 0.5f, 0.25f);
    light.setPosition(at.x, at.y, at.z);
    return light;
}

// After the direction come the exponent 8, the cutoff cosine 0.9 and the attenuations 1, 0.1 and
// 0.01.
Light spot(glm::vec3 at, glm::vec3 direction) {
    Light light(AMBIENT, DIFFUSE, SPECULAR, direction, 8.0f, 0.9f, 1.0f, 0.1f, 0.01f);
    light.setPosition(at.x, at.y, at.z);
    return light;
}

} // namespace

TEST(Light, ConstructorsSetKindAndDefaults) {
    Light sun = directional(glm::vec3(0, 0, 2));
    EXPECT_EQ(sun.kind, Light::DIRECTIONAL);
    // The given (0, 0, 2) is stored at unit length.
    EXPECT_TRUE(near(sun.position, glm::vec3(0, 0, 1)));
    EXPECT_EQ(glm::vec3(sun.constantAttenuation, sun.linearAttenuation, sun.quadraticAttenuation), glm::vec3(1, 0, 0));
    EXPECT_EQ(sun.spotDirection, glm::vec3(0));
    EXPECT_EQ(sun.spotExponent, 0.0f);
    // -1 is the cosine of 180 degrees, so the cone takes in every direction and the light is not
    // limited to a spot.
    EXPECT_EQ(sun.spotCosCutoff, -1.0f);
    EXPECT_EQ(sun.diffuse, DIFFUSE);

    Light lamp(AMBIENT, DIFFUSE, SPECULAR, 1.0f, 0.5f, 0.25f);
    EXPECT_EQ(lamp.kind, Light::POINT);
    EXPECT_EQ(lamp.position, glm::vec3(0));
    EXPECT_EQ(glm::vec3(lamp.constantAttenuation, lamp.linearAttenuation, lamp.quadraticAttenuation),
              glm::vec3(1, 0.5f, 0.25f));
    EXPECT_EQ(lamp.spotCosCutoff, -1.0f);

    Light torch(AMBIENT, DIFFUSE, SPECULAR, glm::vec3(0, -2, 0), 8.0f, 0.9f, 1.0f, 0.1f, 0.01f);
    EXPECT_EQ(torch.kind, Light::SPOT);
    EXPECT_EQ(torch.position, glm::vec3(0));
    EXPECT_EQ(torch.spotDirection, glm::vec3(0, -2, 0)); // kept as given
    EXPECT_EQ(torch.spotExponent, 8.0f);
    EXPECT_EQ(torch.spotCosCutoff, 0.9f);
    EXPECT_EQ(torch.quadraticAttenuation, 0.01f);
}

TEST(Light, ADirectionalLightsPositionIsAUnitDirection) {
    Light sun = directional(glm::vec3(1, 0, 0));
    // Building the world matrix first clears the dirty flag, so the isDirty() check below shows
    // that setPosition set it.
    sun.getWorldMatrix();
    sun.setPosition(0, 3, 4);
    // (0, 3, 4) has length 5, which gives (0, 0.6, 0.8).
    EXPECT_TRUE(near(sun.position, glm::vec3(0, 0.6f, 0.8f)));
    EXPECT_TRUE(sun.isDirty());
    // The sum is (0, 0.6, 0.8) + (0, -0.6, 0) = (0, 0, 0.8), which becomes (0, 0, 1) when
    // normalized again.
    sun.translate(0, -0.6f, 0, Transform::SPACE_PARENT); // redirected through setPosition
    EXPECT_TRUE(near(sun.position, glm::vec3(0, 0, 1)));
    sun.setPosition(5, 0, 0);
    // Resets to +z and not to the origin, because a zero vector has no direction to normalize.
    sun.resetPosition();
    EXPECT_TRUE(near(sun.position, glm::vec3(0, 0, 1)));
}

TEST(Light, PointAndSpotLightsKeepTheirPositionAsGiven) {
    // The loop variable is a copy, as the elements of an initializer list are const and the body
    // changes the light.
    for (Light light : {point(glm::vec3(0)), spot(glm::vec3(0), glm::vec3(0, 0, -1))}) {
        light.getWorldMatrix();
        light.setPosition(0, 3, 4);
        EXPECT_EQ(light.position, glm::vec3(0, 3, 4));
        EXPECT_TRUE(light.isDirty());
        light.resetPosition();
        EXPECT_EQ(light.position, glm::vec3(0));
    }
}

TEST(Light, CannotBeScaled) {
    Light lamp = point(glm::vec3(1, 2, 3));
    // Both the absolute and the relative call must leave the scale at 1.
    lamp.setScale(2, 2, 2);
    lamp.scale(2, 2, 2, Transform::SPACE_WORLD);
    EXPECT_EQ(lamp.objectScale, glm::vec3(1));
    EXPECT_EQ(lamp.worldScale, glm::vec3(1));
}

TEST(LightBlock, StartsZeroed) {
    LightBlock block;
    EXPECT_EQ(block.lightCount, 0);
    // A fresh slot has a cutoff of 0, unlike the -1 that fill() writes for a light without a cone.
    for (int i = 0; i < LightBlock::SLOTS; ++i) {
        EXPECT_EQ(block.viewLightPosition[i], glm::vec4(0));
        EXPECT_EQ(block.ambientLight[i], glm::vec3(0));
        EXPECT_EQ(block.viewSpotDirection[i], glm::vec3(0));
        EXPECT_EQ(block.constantAttenuation[i], 0.0f);
        EXPECT_EQ(block.spotCosCutoff[i], 0.0f);
    }
}

TEST(LightBlock, EyeSpacePositionsUnderTheIdentityView) {
    Light sun = directional(glm::vec3(0, 0, 2));
    Light lamp = point(glm::vec3(1, 2, 3));
    LightBlock block;
    block.fill({&sun, &lamp}, glm::mat4(1.0f));
    EXPECT_EQ(block.lightCount, 2);
    // w tells the two apart: 0 marks a direction, which a view's translation can't move, and 1
    // marks a point.
    EXPECT_TRUE(near(block.viewLightPosition[0], glm::vec4(0, 0, 1, 0)));
    EXPECT_TRUE(near(block.viewLightPosition[1], glm::vec4(1, 2, 3, 1)));
    EXPECT_EQ(block.spotCosCutoff[0], -1.0f);
    EXPECT_EQ(block.spotCosCutoff[1], -1.0f);
    EXPECT_EQ(block.constantAttenuation[0], 1.0f);
    EXPECT_EQ(block.linearAttenuation[1], 0.5f);
    EXPECT_EQ(block.quadraticAttenuation[1], 0.25f);
    EXPECT_EQ(block.ambientLight[1], AMBIENT);
    EXPECT_EQ(block.diffuseLight[1], DIFFUSE);
    EXPECT_EQ(block.specularLight[1], SPECULAR);
}

TEST(LightBlock, ConvertsIntoTheCamerasEyeSpace) {
    // Standing at (0, 0, 10), turned to look along world -x.
    Camera camera(glm::vec3(0, 0, 10), glm::vec3(-1, 0, 10), glm::vec3(0, 1, 0));
    // For this camera the view takes a world point (x, y, z) to (10 - z, y, x): right is world -z,
    // and what lies ahead gets a negative eye z.
    glm::mat4 view = camera.getViewMatrix();
    Light sun = directional(glm::vec3(-1, 0, 0));
    Light torch = spot(glm::vec3(-4, 1, 10), glm::vec3(-2, 0, 0));
    LightBlock block;
    block.fill({&sun, &torch}, view);
    // Directions turn with the view but ignore its translation.
    EXPECT_TRUE(near(block.viewLightPosition[0], glm::vec4(0, 0, -1, 0)));
    // World (-4, 1, 10) becomes (10 - 10, 1, -4).
    EXPECT_TRUE(near(block.viewLightPosition[1], glm::vec4(0, 1, -4, 1)));
    EXPECT_TRUE(near(block.viewSpotDirection[1], glm::vec3(0, 0, -2))); // length kept
    EXPECT_EQ(block.spotExponent[1], 8.0f);
    EXPECT_EQ(block.spotCosCutoff[1], 0.9f);
}

TEST(LightBlock, SlotsKeepWhatTheCurrentKindDoesNotWrite) {
    // Two spots with different directions fill the spot fields of both slots, so values kept from
    // them can be recognized after the next fill.
    Light first = spot(glm::vec3(0), glm::vec3(0, 0, -1));
    Light second = spot(glm::vec3(0), glm::vec3(0, -1, 0));
    LightBlock block;
    block.fill({&first, &second}, glm::mat4(1.0f));

    Light lamp = point(glm::vec3(1, 2, 3));
    block.fill({&lamp}, glm::mat4(1.0f));
    EXPECT_EQ(block.lightCount, 1);
    EXPECT_TRUE(near(block.viewLightPosition[0], glm::vec4(1, 2, 3, 1)));
    // A point light does overwrite the spot's cutoff of 0.9. With -1 there, the direction and
    // exponent kept below no longer bound a cone.
    EXPECT_EQ(block.spotCosCutoff[0], -1.0f);
    EXPECT_EQ(block.viewSpotDirection[0], glm::vec3(0, 0, -1)); // the spot's, kept
    EXPECT_EQ(block.spotExponent[0], 8.0f);
    EXPECT_EQ(block.viewSpotDirection[1], glm::vec3(0, -1, 0)); // slot 1 untouched
}

TEST(LightBlock, LightsBeyondTheTwoSlotsAreLeftOut) {
    Light a = point(glm::vec3(1, 0, 0)), b = point(glm::vec3(2, 0, 0)), c = point(glm::vec3(3, 0, 0));
    LightBlock block;
    // Slots are given out in list order, so a and b are kept and c is dropped without changing
    // either.
    block.fill({&a, &b, &c}, glm::mat4(1.0f));
    EXPECT_EQ(block.lightCount, 2);
    EXPECT_TRUE(near(block.viewLightPosition[1], glm::vec4(2, 0, 0, 1)));
    // An empty list only sets the count to 0. Slot 0 still holds a, so a reader must go by
    // lightCount and not by the slot contents.
    block.fill(std::vector<Light*>{}, glm::mat4(1.0f));
    EXPECT_EQ(block.lightCount, 0);
    EXPECT_TRUE(near(block.viewLightPosition[0], glm::vec4(1, 0, 0, 1)));
}
