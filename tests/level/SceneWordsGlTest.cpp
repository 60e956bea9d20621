// The scene and resource words with GL: levels built by the words draw what
// they say (placement, textures by key, a placed point light), the shadow,
// projector, particle and model words own what they make exactly once, and a
// level with every kind of object (physics, triggers and sounds included) is
// torn down completely.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LevelWordsRun.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/World.h"
#include "player/PlayerController.h"
#include "render/Glow.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/Projector.h"
#include "render/Shader.h"
#include "render/Shadow.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "level/triggers/Trigger.h"
#include "sound/SoundPlayer.h"
#include "render/Group.h"
#include "support/GLContext.h"

using namespace LevelWordsTest;
using Strings = std::vector<std::string>;
using TestSupport::GLContext;
using TestSupport::Pixel;

namespace {

// Camera at (0, 0, 5) looking at the origin, 60 degrees, 800 x 600.
class SceneWordsGl : public ::testing::Test {
protected:
    void SetUp() override {
        TURBINE_REQUIRE_GL();
        camera = std::make_unique<Camera>(glm::vec3(0, 0, 5), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        view = std::make_unique<View>(
            camera.get(), glm::perspective(glm::radians(60.0f), 800.0f / 600.0f, 0.1f, 100.0f), 800.0f, 600.0f);
    }
    void TearDown() override {
        glUseProgram(0);
        Log::clearEntries();
    }

    // What a level that is drawn plays in: the fixture's view.
    Level::Host viewHost() const {
        Level::Host host;
        host.view = view.get();
        return host;
    }
    // One frame of a level built in viewHost, as the level game plays it: the
    // level's step (the view, the groups' update) and its one render entry.
    void draw(Level& level) {
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 0, 1);
        glViewport(0, 0, 800, 600);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        level.step(1.0f / 60.0f);
        level.render();
        glFinish();
    }
    // The window pixel a world point projects to.
    Pixel pixelAt(glm::vec3 world) {
        glm::vec3 window = glm::project(world, view->viewMatrix, view->projection, glm::vec4(0, 0, 800, 600));
        return GLContext::readPixel(static_cast<int>(window.x), static_cast<int>(window.y));
    }

    std::unique_ptr<Camera> camera;
    std::unique_ptr<View> view;
};

// White plastic (diffuse 0.55) in a full light: about 140 per lit channel.
bool lit(int channel) { return channel >= 110 && channel <= 170; }
bool dark(int channel) { return channel <= 20; }

TEST_F(SceneWordsGl, AModelAfterPushAndTranslateShowsOneUnitHigherAndPopReturns) {
    auto level = runFile("raised.lvl", viewHost());
    ASSERT_EQ(errors(), Strings{});
    draw(*level);
    EXPECT_TRUE(lit(pixelAt({-1.5f, 1.0f, 0}).g)) << "the model after push 0 1 0 v3 translate";
    EXPECT_TRUE(lit(pixelAt({-1.5f, 0.0f, 0}).g)) << "the model after pop, at the base";
    EXPECT_TRUE(dark(pixelAt({-1.5f, 2.0f, 0}).g)) << "nothing two units up";
    EXPECT_TRUE(dark(pixelAt({-1.5f, -1.0f, 0}).g)) << "nothing below the base";
    EXPECT_TRUE(dark(pixelAt({0.0f, 0.0f, 0}).g)) << "nothing at the origin";
}

TEST_F(SceneWordsGl, StyledGroupsDrawTheirTexturesAndAReplacedKeyKeepsTheOldTextureAlive) {
    auto level = runFile("textured.lvl", viewHost());
    ASSERT_EQ(errors(), Strings{});
    EXPECT_EQ(level->replacedTextures.size(), 1u);
    draw(*level);
    const Pixel red = pixelAt({-1, 0, 0});
    const Pixel green = pixelAt({1, 0, 0});
    const Pixel none = pixelAt({0, 0, 0});
    EXPECT_TRUE(lit(red.r) && dark(red.g) && dark(red.b)) << int(red.r) << " " << int(red.g) << " " << int(red.b);
    EXPECT_TRUE(dark(green.r) && lit(green.g) && dark(green.b)) << int(green.r) << " " << int(green.g);
    EXPECT_TRUE(dark(none.r) && dark(none.g) && dark(none.b)) << "a group without a style draws nothing";
}

TEST_F(SceneWordsGl, APointLightPlacedAtTheCurrentTransformLightsTheFloorBelowIt) {
    auto level = runFile("pointlight.lvl", viewHost());
    ASSERT_EQ(errors(), Strings{});
    draw(*level);
    const Pixel below = pixelAt({3, -1, 0});
    const Pixel across = pixelAt({-3, -1, 0});
    EXPECT_GE(below.g, 110) << "right below the light";
    EXPECT_LE(across.g, 60) << "six units away from it";
}

TEST_F(SceneWordsGl, ShaderAndTextureTakeTheFileNameThenTheKey) {
    auto level = runText("s\" lit\" s\" mine\" shader s\" red.png\" s\" paint\" texture");
    EXPECT_EQ(errors(), Strings{});
    ASSERT_EQ(level->shaders.count("mine"), 1u);
    EXPECT_EQ(level->shaders.at("mine")->path(), "shaders/lit");
    ASSERT_EQ(level->textures.count("paint"), 1u);
    const Texture& texture = *level->textures.at("paint");
    EXPECT_EQ(texture.path, "textures/red.png");
    EXPECT_EQ(texture.width, 4);
    EXPECT_TRUE(texture.mipmapped);
}

// A level's lit groups draw with program variants built when its load
// finishes: the full program's picture, the shadow kept, nothing built in a
// frame; a shader that does not declare the features gets none.
TEST_F(SceneWordsGl, ALoadedLevelDrawsWithVariantsBuiltAtLoadAndKeepsItsShadow) {
    auto level = runText(
        "s\" lit\" s\" lit\" shader  s\" particles/spark\" s\" spark\" shader  s\" white.png\" s\" white\" texture "
        "s\" plain\" style s\" lit\" shader-style! s\" white-plastic\" material-style! "
        "  s\" white\" s\" diffuseSampler\" texture-style+! "
        "s\" sparks\" style s\" spark\" shader-style! "
        "group s\" plain\" style-g! "
        "  0.1 0.1 0.1 v3 1 1 1 v3 0 0 0 v3 0 1 1 v3 directional-light-g+! "
        "  push 0 4 0 v3 translate -90 0 0 v3 rotate 60 256 256 shadow-g! pop "
        "  push 0 -1 0 v3 translate s\" floor.obj\" model pop "
        "  push -90 0 0 v3 rotate s\" square.obj\" model pop "  // edge-on to the camera: only its shadow shows
        "  group s\" sparks\" style-g! gdrop "
        "gdrop "
        "group s\" plain\" style-g! "
        "  0.1 0.1 0.1 v3 1 1 1 v3 0 0 0 v3 0 0 1 v3 directional-light-g+! "
        "  push 0 1.5 -2 v3 translate s\" square.obj\" model pop "
        "gdrop",
        viewHost());
    ASSERT_EQ(errors(), Strings{});
    Shader& litShader = *level->shaders.at("lit");
    draw(*level);
    const std::vector<Pixel> full = GLContext::readPixels(0, 0, 800, 600);
    EXPECT_EQ(litShader.variantCount(), 0);

    level->finishLoad();
    EXPECT_EQ(litShader.variantCount(), 2) << "one light with a shadow, one light without";
    EXPECT_EQ(level->shaders.at("spark")->variantCount(), 0);
    const unsigned long built = Shader::programsBuilt();
    for (int frame = 0; frame < 3; ++frame) draw(*level);
    EXPECT_EQ(Shader::programsBuilt(), built);

    const std::vector<Pixel> variants = GLContext::readPixels(0, 0, 800, 600);
    int largest = 0;
    for (size_t i = 0; i < full.size(); ++i)
        largest = std::max({largest, std::abs(full[i].r - variants[i].r), std::abs(full[i].g - variants[i].g),
                            std::abs(full[i].b - variants[i].b)});
    EXPECT_LE(largest, 2);
    const Pixel shadowed = pixelAt({0, -1, 0});
    const Pixel open = pixelAt({2, -1, 0});
    EXPECT_LT(shadowed.g * 2, open.g) << int(shadowed.g) << " vs " << int(open.g);
    EXPECT_TRUE(lit(pixelAt({0, 1.5f, -2}).g)) << "the group without a shadow";
}

TEST_F(SceneWordsGl, ShadowMapSizesOutsideTheGlsRangeAreRefused) {
    GLint textureSide = 0, renderbufferSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSide);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSide);
    const std::string range = "shadow-g!|<text>:1: Shadow map size out of range (1 to " +
                              std::to_string(std::min(textureSide, renderbufferSide)) + "): ";
    struct Case {
        const char* sizes;
        const char* shown;
    };
    const Case refused[] = {
        {"0 64", "0 x 64"},
        {"64 -4", "64 x -4"},
        {"64 1e12", "64 x 2147483647"},
        {"0 0 f/ 64", "0 x 64"},  // not a number
        {"0.5 64", "0 x 64"},
        {"-1e12 64", "-2147483648 x 64"},
    };
    for (const Case& c : refused) {
        auto level = runText(std::string("group 60 ") + c.sizes + " shadow-g!");
        EXPECT_EQ(errors(), Strings{range + c.shown}) << c.sizes;
        EXPECT_EQ(level->rootGroups.at(0)->shadow, nullptr) << c.sizes;
        EXPECT_TRUE(level->shadows.empty()) << c.sizes;
    }
}

TEST_F(SceneWordsGl, ASecondShadowOrProjectorOnAGroupReplacesAndFreesTheFirst) {
    auto level = runText("group push 0 5 0 v3 translate 60 64 32 shadow-g! 60 16 16 shadow-g! "
                         "60 1 projector-g! 45 2 projector-g!");
    EXPECT_EQ(errors(), Strings{});
    Group* group = level->rootGroups.at(0).get();
    ASSERT_EQ(level->shadows.size(), 1u);
    EXPECT_EQ(group->shadow, level->shadows[0].get());
    EXPECT_EQ(group->shadow->frameBuffer.width, 16);
    EXPECT_NEAR(group->shadow->getWorldMatrix()[3].y, 5.0f, 1e-5f) << "placed at the current transform";
    ASSERT_EQ(level->projectors.size(), 1u);
    EXPECT_EQ(group->projector, level->projectors[0].get());
    EXPECT_NEAR(group->projector->getWorldMatrix()[3].y, 5.0f, 1e-5f);
    EXPECT_EQ(group->shadow->getParent(), nullptr) << "placed, not made a child";
}

// The level renders its shadow maps as a pass of their own before the groups,
// which then draw with them as they are: a map whose casters change every frame
// (a particle system) is rendered once a frame, not once more by its group.
TEST_F(SceneWordsGl, TheLevelRendersAShadowMapOnceAFrameBeforeItsGroups) {
    InFixture fixture;
    Level::Host host;
    host.view = view.get();
    Level level("<text>", host);
    level.buildText("group push 0 5 0 v3 translate -90 0 0 v3 rotate 60 64 64 shadow-g! pop "
                    "s\" particles/fountain\" particles gdrop");
    ASSERT_EQ(errors(), Strings{});
    ASSERT_EQ(level.shadows.size(), 1u);
    glEnable(GL_DEPTH_TEST);
    for (int frame = 1; frame <= 3; ++frame) {
        level.step(1.0f / 60.0f);
        level.render();
        EXPECT_EQ(level.shadows[0]->mapRenders, frame);
        EXPECT_FALSE(view->shadowMapsRendered) << "left for the next pass that renders maps as it goes";
    }
}

TEST_F(SceneWordsGl, ParticlesBelongToTheirGroupOrTheLevelAndTheirUpdateProgramToTheLevel) {
    auto level = runText("group push 0 2 0 v3 translate s\" particles/fountain\" particles pop gdrop "
                         "s\" particles/fountain\" particles");
    EXPECT_EQ(errors(), Strings{});
    ASSERT_EQ(level->particleSystems.size(), 2u);
    ASSERT_EQ(level->particleShaders.size(), 2u);
    ParticleSystem* grouped = level->particleSystems[0];
    EXPECT_EQ(grouped->updateShader, level->particleShaders[0].get());
    EXPECT_EQ(grouped->updateShader->path(), "shaders/particles/fountain");
    EXPECT_FALSE(grouped->updateShader->feedbackVaryings().empty()) << "an update program with feedback outputs";
    EXPECT_EQ(level->rootGroups.at(0)->models, std::vector<Model*>{grouped});
    EXPECT_NEAR(grouped->getWorldMatrix()[3].y, 2.0f, 1e-5f);
    ASSERT_EQ(level->looseModels.size(), 1u) << "only the one made without a group";
    EXPECT_EQ(level->looseModels[0].get(), level->particleSystems[1]);
}

TEST_F(SceneWordsGl, ModelsWithoutAGroupBelongToTheLevelAndAMissingModelMakesNothing) {
    auto level = runText("push 0 0 -2 v3 translate s\" square.obj\" model s\" missing.obj\" model");
    EXPECT_EQ(errors(), Strings{"Model-File not found|models/missing.obj"});
    ASSERT_EQ(level->looseModels.size(), 1u);
    EXPECT_NEAR(level->looseModels[0]->getWorldMatrix()[3].z, -2.0f, 1e-5f);
    EXPECT_EQ(level->looseModels[0]->getParent(), nullptr);
}

TEST_F(SceneWordsGl, AModelMadeWithACurrentColliderKeepsItsPlaceAndFollowsTheCollider) {
    Physics::Collider* collider = nullptr;
    auto level = runText("group push 1 3 0 v3 translate s\" square.obj\" model", [&](Level& made) {
        // As the collider words leave it: owned by the level, current on the collider stack.
        collider = new Physics::Collider(new btBoxShape(btVector3(1, 1, 1)), made.physicsWorld.get());
        collider->setPosition(0, 3, 0);
        collider->setPhase(1, 0, 0);
        made.colliders.emplace_back(collider);
        made.interpreter.colliderStack.push(collider);
    });
    EXPECT_EQ(errors(), Strings{});
    Model* model = level->rootGroups.at(0)->models.at(0);
    EXPECT_EQ(model->getParent(), collider);
    EXPECT_NEAR(glm::distance(glm::vec3(model->getWorldMatrix()[3]), glm::vec3(1, 3, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(model->phase, glm::vec3(1, 0, 0)) << "it shows the collider's phase";
    collider->translate(0, 1, 0, Transform::SPACE_PARENT);
    EXPECT_NEAR(glm::distance(glm::vec3(model->getWorldMatrix()[3]), glm::vec3(1, 4, 0)), 0.0f, 1e-5f);
}

// Through the level's own frame step: a model placed while a body was current
// falls with the body though no group has the body as its collider.
TEST_F(SceneWordsGl, AModelPlacedOnABodyThatNoGroupHoldsFallsWithTheBody) {
    auto level = runText("push 0 -0.5 0 v3 translate 10 0.5 10 v3 box-collider cdrop pop "
                         "group push 0 3 0 v3 translate 0.5 0.5 0.5 v3 box-rigid-body "
                         "s\" square.obj\" model cdrop pop gdrop");
    ASSERT_EQ(errors(), Strings{});
    ASSERT_EQ(level->rootGroups.at(0)->getCollider(), nullptr);
    Model* model = level->rootGroups.at(0)->models.at(0);
    for (int frame = 0; frame < 120; ++frame) level->step(1.0f / 60.0f);
    EXPECT_NEAR(model->getWorldMatrix()[3].y, 0.5f, 0.02f);  // on the floor, where the body rests
    EXPECT_NEAR(level->colliders.at(1)->getWorldMatrix()[3].y, 0.5f, 0.02f);
}

// A body made under scale is simulated at the size its model is drawn, before
// and after the world moved it.
TEST_F(SceneWordsGl, ABodyMadeUnderScaleIsDrawnAndSimulatedAtTheScaledSize) {
    auto level = runText("push 0 -0.5 0 v3 translate 10 0.5 10 v3 box-collider cdrop pop "
                         "group push 0 3 0 v3 translate 2 2 2 v3 scale 0.25 0.25 0.25 v3 box-rigid-body "
                         "s\" square.obj\" model collider-g! pop gdrop");
    ASSERT_EQ(errors(), Strings{});
    Model* model = level->rootGroups.at(0)->models.at(0);
    const auto drawnScale = [&] { return glm::length(glm::vec3(model->getWorldMatrix()[1])); };
    EXPECT_NEAR(drawnScale(), 2.0f, 1e-5f);
    for (int frame = 0; frame < 120; ++frame) level->step(1.0f / 60.0f);
    EXPECT_NEAR(drawnScale(), 2.0f, 1e-4f) << "the model keeps its size once the body moved";
    EXPECT_NEAR(model->getWorldMatrix()[3].y, 0.5f, 0.02f) << "resting on the body's scaled half height";
}

// Run under the sanitizer build: no leak and no double free when the level
// ends, with every kind of object and every replaced one.
TEST_F(SceneWordsGl, ALevelWithEveryKindOfObjectIsReleasedOnce) {
    const size_t texturesBefore = Texture::registry().size();
    auto level = runFile("everything.lvl", viewHost());
    ASSERT_EQ(errors(), Strings{"Cannot add Light to Group|outer: a group holds at most 2 lights"});
    EXPECT_EQ(level->replacedShaders.size(), 1u);
    EXPECT_EQ(level->replacedTextures.size(), 1u);
    EXPECT_EQ(level->replacedStyles.size(), 1u);
    EXPECT_EQ(level->shadows.size(), 1u);
    EXPECT_EQ(level->projectors.size(), 1u);
    EXPECT_EQ(level->lights.size(), 2u);
    EXPECT_EQ(level->particleSystems.size(), 2u);
    EXPECT_EQ(level->looseModels.size(), 2u);  // a model and a particle system
    EXPECT_EQ(level->zGroups.size(), 1u);
    EXPECT_EQ(level->interpreter.transformStack.size(), 4u);  // root, the group's transform, two pushes
    EXPECT_EQ(Texture::registry().size(), texturesBefore + 3);  // white, and two under "red"
    draw(*level);
    level->finishLoad();
    level.reset();
    EXPECT_EQ(Texture::registry().size(), texturesBefore) << "textures leave the registry";
}

// Run under the sanitizer build as well: colliders, rigid bodies (rebuilt, made
// kinematic, private, a group's collider, carrying models), the six triggers,
// refused triggers and a playing sound, beside every scene object, after frames
// that ran the triggers, stepped the world and drew, and a level reset.
TEST_F(SceneWordsGl, ALevelWithPhysicsTriggersAndSoundsBesideTheSceneIsReleasedOnce) {
    SoundPlayer sounds;  // the game's: it outlives the level
    view->sounds = &sounds;
    Level::Host host;
    host.view = view.get();
    auto level = std::make_unique<Level>("<text>", host);
    {
        InFixture fixture;
        Log::clearEntries();
        level->compileText("s\" whole.lvl\" included");
        level->runMainProgram();
    }
    LevelEnvironment& env = level->environment;
    // The same error twice: the second is counted.
    EXPECT_EQ(errors(), (Strings{"Trigger-Word unknown|undefined", "Trigger-Word unknown|undefined (repeated 1 times)",
                            "Cannot add Light to Group|outer: a group holds at most 2 lights"}));
    ASSERT_EQ(level->colliders.size(), 6u);
    EXPECT_EQ(level->resetSnapshots.size(), 1u) << "the second body is private";
    EXPECT_EQ(level->triggers.size(), 6u);
    EXPECT_NE(level->rootGroups.at(0)->collider, nullptr);
    EXPECT_EQ(level->rootGroups.at(0)->models.size(), 2u) << "the models on the two bodies";
    level->finishLoad();
    for (int frame = 0; frame < 10; ++frame) {
        env.lookedAtCollider = level->colliders[1].get();
        env.shotFired = true;
        draw(*level);
    }
    level->resetColliders();
    level.reset();
    view->sounds = nullptr;
}

// While it plays a level puts pointers to what it owns into its host: its groups
// into the glow, its player's camera and its transparent models into the view,
// its sounds and tracks into the sound player. Once it is freed the host holds
// none of them.
TEST_F(SceneWordsGl, AFreedLevelLeavesNothingOfItsOwnInTheViewTheGlowOrTheSoundPlayer) {
    SoundPlayer sounds;  // the game's: it outlives the level
    view->sounds = &sounds;
    Camera* restCamera = view->camera;
    Glow glow(nullptr, view.get(), 800, 600);
    Level::Host host;
    host.view = view.get();
    host.restCamera = restCamera;
    host.glow = &glow;
    auto level = std::make_unique<Level>("<text>", host);
    {
        InFixture fixture;
        level->buildText("s\" tone-mono.ogg\" s\" tone\" sound-new s\" tone\" add-looping-track "
                         "s\" lit\" s\" lit\" shader s\" clear\" style s\" lit\" shader-style! "
                         "s\" white-plastic\" material-style! 0.5 dissolved-style! "
                         "group s\" clear\" style-g! push 0 0 -2 v3 translate s\" square.obj\" model pop gdrop");
    }
    ASSERT_EQ(errors(), Strings{});
    level->addPlayer(glm::mat4(1.0f));
    level->step(1.0f / 60.0f);
    level->render();
    EXPECT_EQ(glow.groups, &level->rootGroups);
    EXPECT_EQ(view->camera, level->player->camera.get());
    EXPECT_FALSE(view->transparentQueue.empty());
    EXPECT_FALSE(sounds.soundsByName.empty());
    EXPECT_FALSE(sounds.tracks.empty());

    level.reset();
    EXPECT_EQ(glow.groups, nullptr);
    EXPECT_EQ(view->camera, restCamera);
    EXPECT_TRUE(view->transparentQueue.empty());
    EXPECT_TRUE(view->lights.empty());
    EXPECT_TRUE(sounds.soundsByName.empty());
    EXPECT_TRUE(sounds.tracks.empty());
    view->sounds = nullptr;
}

}  // namespace
