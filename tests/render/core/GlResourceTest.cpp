// Shaders, textures, styles and the light-block upload against a real GL
// (Mesa llvmpipe under a virtual display).
#include "render/LightUpload.h"
#include "render/Material.h"
#include "render/Model.h"
#include "render/Shader.h"
#include "render/Style.h"
#include "render/Texture.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "render/Group.h"
#include "render/Light.h"
#include "support/GLContext.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using CoreTest::countEntries;

namespace {

// Log entries are held outside the fixture and outlive a test, so both hooks clear them: the tests
// count entries exactly or expect none, and a leftover record would break the next count. The two
// helpers ask GL directly, so the checks don't rest on what Shader or Texture reports about
// itself.
class GlResourceTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clearEntries(); }
    void TearDown() override { Log::clearEntries(); }

    // Starts at 0, so a query that fails reads as "not linked".
    static GLint linkStatus(const Shader& shader) {
        GLint status = 0;
        glGetProgramiv(shader.program(), GL_LINK_STATUS, &status);
        return status;
    }
    // Binds the texture on the active unit and leaves it bound. Later queries in a test may rely
    // on that, and a test that changes the active unit has to set it back.
    static GLint parameter(const Texture& texture, GLenum name) {
        glBindTexture(texture.target, texture.id);
        GLint value = 0;
        glGetTexParameteriv(texture.target, name, &value);
        return value;
    }
};

TEST_F(GlResourceTest, VertexOnlyProgramBuildsSilently) {
    TURBINE_REQUIRE_GL();
    // Has to come before the Shader, whose files are looked up relative to the working directory.
    // The old directory returns when the test ends.
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    Shader shader("vertexOnly");
    EXPECT_EQ(shader.path(), "shaders/vertexOnly");
    EXPECT_TRUE(glIsProgram(shader.program()));
    EXPECT_EQ(linkStatus(shader), 1);
    // A program without a fragment stage must not produce even a warning, so the whole log is
    // checked rather than one caption.
    EXPECT_TRUE(Log::entries().empty()) << CoreTest::dumpLog();
}

TEST_F(GlResourceTest, CompileAndLinkFailuresAreLoggedWithThePath) {
    TURBINE_REQUIRE_GL();
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    {
        // The inner scope destroys the broken shader before the next one is built.
        Shader broken("broken");
        // Counted by caption alone, because the message is the driver's own compile text and
        // differs between GL implementations.
        EXPECT_EQ(CoreTest::countCaption("Fragment Shader Compile Error shaders/broken"), 1) << CoreTest::dumpLog();
        // The caption is compared as a whole string, so the missing space between "Linking" and
        // the path matters here.
        EXPECT_EQ(countEntries(LOG_ERROR, "Linkingshaders/broken", "Shader Linking Failed"), 1);
        EXPECT_EQ(countEntries(LOG_ERROR, "Linkingshaders/broken", "Invalid Shader Program"), 1);
        EXPECT_NE(broken.program(), 0u);  // kept, draws nothing useful
    }
    Log::clearEntries();
    Shader unlinkable("unlinkable");
    EXPECT_EQ(countEntries(LOG_ERROR, "Linkingshaders/unlinkable", "Shader Linking Failed"), 1) << CoreTest::dumpLog();

    // A name leaving shaders/ reads as missing files: nothing is compiled from it.
    Log::clearEntries();
    // The path shaders/../shaders/vertexOnly leads to a fixture that exists and links in the first
    // test. A link status of 0 therefore shows that the name was refused, not that the file was
    // absent.
    Shader escaping("../shaders/vertexOnly");
    EXPECT_EQ(linkStatus(escaping), 0);
}

// Samplers of different types all read unit 0 straight after linking, which the
// GL judges invalid; every draw gives them units of their own first, so the
// program is not reported invalid, and the check leaves the units and the
// current program as they were.
TEST_F(GlResourceTest, SamplersOfDifferentTypesValidateAndKeepTheirUnits) {
    TURBINE_REQUIRE_GL();
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    // The current program was deleted while in use: it stays current.
    auto other = std::make_unique<Shader>("vertexOnly");
    glUseProgram(other->program());
    // The id is read before reset() destroys the Shader. GL only flags a program that is in use
    // for deletion, so the number stays valid while it is current.
    const GLuint otherProgram = other->program();
    other.reset();
    Shader shader("mixedSamplers");
    // Switching away from the flagged program would free it, and switching back would then raise
    // an error. No error here, together with the unchanged current program below, shows that the
    // build coped with this case.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(linkStatus(shader), 1);
    EXPECT_TRUE(Log::entries().empty()) << CoreTest::dumpLog();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), otherProgram);
    for (const char* sampler : {"coordinates", "sizes", "atlas"}) {
        // Starts at -1 so that a query writing nothing can't pass for unit 0, the value samplers
        // have after linking.
        GLint unit = -1;
        ASSERT_GE(shader.uniformLocation(sampler), 0) << sampler;
        glGetUniformiv(shader.program(), shader.uniformLocation(sampler), &unit);
        EXPECT_EQ(unit, 0) << sampler;
    }
    // Ends the use of the deleted program, which lets GL free it.
    glUseProgram(0);
}

TEST_F(GlResourceTest, FeedbackVaryingsComeFromEveryStageInOrder) {
    TURBINE_REQUIRE_GL();
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    Shader shader("feedback");
    // The inner parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(shader.feedbackVaryings(), (std::vector<std::string>{"position", "velocity", "seed"}));
    EXPECT_EQ(linkStatus(shader), 1) << CoreTest::dumpLog();
    // Asks GL for the count, since a list kept only inside the Shader would satisfy the check
    // above without anything being captured.
    GLint captured = 0;
    glGetProgramiv(shader.program(), GL_TRANSFORM_FEEDBACK_VARYINGS, &captured);
    EXPECT_EQ(captured, 3);
}

TEST_F(GlResourceTest, UniformMapAndSetters) {
    TURBINE_REQUIRE_GL();
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    Shader shader("lights");
    // GL lists an array uniform once, under its name with "[0]", and the map keeps that spelling
    // as its key.
    const auto& uniforms = shader.uniforms();
    EXPECT_EQ(uniforms.count("viewLightPosition[0]"), 1u);
    EXPECT_EQ(uniforms.count("viewLightPosition"), 0u);
    EXPECT_EQ(shader.uniformLocation("removedByLinker"), -1);

    glUseProgram(shader.program());
    const float positions[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The count is in vec4s, not floats: 2 covers all eight values, so element 1 receives 5, 6, 7,
    // 8.
    shader.setUniform4fv(2, positions, "viewLightPosition");  // reaches "viewLightPosition[0]"
    float read[4] = {};
    glGetUniformfv(shader.program(), glGetUniformLocation(shader.program(), "viewLightPosition[1]"), read);
    EXPECT_EQ(read[0], 5.0f);
    EXPECT_EQ(read[3], 8.0f);

    // The scalar setters have no "[0]" fallback; unknown names do nothing, silently.
    shader.setUniform("ambientLight", glm::vec3(9.0f));
    // The buffer still holds 5 from the query above, so reading 0 means GL really answered, with
    // the value uniforms have after linking.
    glGetUniformfv(shader.program(), shader.uniformLocation("ambientLight[0]"), read);
    EXPECT_EQ(read[0], 0.0f);
    shader.setUniform("removedByLinker", 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(Log::entries().empty()) << CoreTest::dumpLog();
    glUseProgram(0);

    Shader longName("longName");
    // An assertion, because the next line dereferences begin(), which an empty map does not allow.
    ASSERT_EQ(longName.uniforms().size(), 1u);
    EXPECT_EQ(longName.uniforms().begin()->first, std::string(126, 'u'));
}

TEST_F(GlResourceTest, LightBlockUploadMapsEveryArray) {
    TURBINE_REQUIRE_GL();
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    Shader shader("lights");
    Camera camera;
    View view(&camera, glm::mat4(1.0f), 1.0f);
    view.update(0.0f);
    Group group(nullptr);
    // The values differ between fields, so an upload that mixes up two arrays shows in the checks
    // below.
    Light point(glm::vec3(0.1f, 0.2f, 0.3f), glm::vec3(0.4f), glm::vec3(0.5f), 1.0f, 0.25f, 0.125f);
    point.setPosition(1, 2, 3);
    Light spot(glm::vec3(0.6f), glm::vec3(0.7f), glm::vec3(0.8f), glm::vec3(0, 0, -2), 4.0f, 0.9f, 2.0f, 0.5f, 0.0f);
    group.addLight(&point);
    // The order of adding decides the array slot: the point light is element 0, the spot light
    // element 1.
    group.addLight(&spot);
    group.update(view);
    glUseProgram(shader.program());
    group.uploadLights(shader);

    // GL writes only as many floats as the uniform has and the rest stay 0. The fourth is passed
    // on only for four components, so vec3 uniforms are compared with a w of 0.
    auto read = [&](const char* name, int components) {
        float values[4] = {};
        glGetUniformfv(shader.program(), glGetUniformLocation(shader.program(), name), values);
        return glm::vec4(values[0], values[1], values[2], components == 4 ? values[3] : 0.0f);
    };
    GLint count = 0;
    glGetUniformiv(shader.program(), shader.uniformLocation("lightCount"), &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(read("ambientGlobal", 3), glm::vec4(group.ambientGlobal, 0));
    EXPECT_EQ(read("viewLightPosition[0]", 4), glm::vec4(1, 2, 3, 1));
    // The spot light was never given a position, so it sits at the origin, with w = 1 like the
    // point light.
    EXPECT_EQ(read("viewLightPosition[1]", 4), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(read("ambientLight[0]", 3), glm::vec4(0.1f, 0.2f, 0.3f, 0));
    EXPECT_EQ(read("diffuseLight[1]", 3), glm::vec4(glm::vec3(0.7f), 0));
    EXPECT_EQ(read("specularLight[1]", 3), glm::vec4(glm::vec3(0.8f), 0));
    EXPECT_EQ(read("constantAttenuation[1]", 1).x, 2.0f);
    EXPECT_EQ(read("linearAttenuation[0]", 1).x, 0.25f);
    EXPECT_EQ(read("quadraticAttenuation[0]", 1).x, 0.125f);
    // The direction arrives with its length of 2 intact; it is not normalized on the way.
    EXPECT_EQ(read("viewSpotDirection[1]", 3), glm::vec4(0, 0, -2, 0));
    EXPECT_EQ(read("spotExponent[1]", 1).x, 4.0f);
    // The point light was built without a cutoff and sends -1, the cosine of 180 degrees, so no
    // direction falls outside its cone.
    EXPECT_EQ(read("spotCosCutoff[0]", 1).x, -1.0f);
    EXPECT_EQ(read("spotCosCutoff[1]", 1).x, 0.9f);

    // One light sends count 1: the second slot keeps what it had.
    Group single(nullptr);
    Light dim(glm::vec3(0), glm::vec3(0.05f), glm::vec3(0), 1.0f, 0.0f, 0.0f);
    single.addLight(&dim);
    single.update(view);
    single.uploadLights(shader);
    glGetUniformiv(shader.program(), shader.uniformLocation("lightCount"), &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(read("diffuseLight[0]", 3), glm::vec4(glm::vec3(0.05f), 0));
    EXPECT_EQ(read("diffuseLight[1]", 3), glm::vec4(glm::vec3(0.7f), 0));

    // A group without lights sends nothing at all.
    Group dark(nullptr);
    dark.update(view);
    dark.uploadLights(shader);
    glGetUniformiv(shader.program(), shader.uniformLocation("lightCount"), &count);
    // The count stays at 1 from the group before instead of dropping to 0, so the program keeps
    // its earlier lights.
    EXPECT_EQ(count, 1);
    glUseProgram(0);
}

TEST_F(GlResourceTest, ImageFilesLoadBottomRowFirstAndJoinTheRegistry) {
    TURBINE_REQUIRE_GL();
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    Texture texture(false, GL_NEAREST, GL_NEAREST, "updown.png", 16.0f);
    EXPECT_TRUE(Log::entries().empty()) << CoreTest::dumpLog();
    EXPECT_EQ(texture.path, "textures/updown.png");
    ASSERT_EQ(texture.width, 1);
    ASSERT_EQ(texture.height, 2);
    EXPECT_EQ(texture.format, static_cast<GLenum>(GL_BGRA));
    // Two rows of one RGBA pixel, four bytes each. Index 2 is the blue byte of the first row and
    // index 4 the red byte of the second; GL converts from the BGRA source order.
    unsigned char pixels[8] = {};
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    EXPECT_EQ(pixels[2], 255);  // first row in memory: the image's bottom row, blue
    EXPECT_EQ(pixels[4], 255);  // second row: the top row, red
    EXPECT_EQ(Texture::registry().back(), &texture);

    {
        Texture missing(true, GL_NEAREST, GL_NEAREST, "missing.png", 16.0f);
        // This file exists on disk, so the failure comes from the name leaving the folder. The log
        // shows the path as it was joined, without resolving the "..".
        Texture escaping(true, GL_NEAREST, GL_NEAREST, "../textures/updown.png", 16.0f);
        EXPECT_EQ(countEntries(LOG_ERROR, "Texture loading failed", "textures/missing.png"), 1);
        EXPECT_EQ(countEntries(LOG_ERROR, "Texture loading failed", "textures/../textures/updown.png"), 1);
        // Textures that failed to load are registered too: the one good texture plus these two.
        EXPECT_EQ(Texture::registry().size(), 3u);
    }
    EXPECT_EQ(Texture::registry().size(), 1u);  // destroyed textures leave the registry
}

TEST_F(GlResourceTest, AnisotropyIsLimitedToWhatTheGlOffers) {
    TURBINE_REQUIRE_GL();
    Texture raw(4, 4, nullptr, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, true, 4.0f);
    ASSERT_GT(Texture::maxAnisotropy, 1.0f);  // llvmpipe offers 16
    EXPECT_EQ(raw.anisotropy, 4.0f);
    float applied = 0.0f;
    // Reads the texture bound on the active unit, so it relies on the constructor leaving raw
    // bound.
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &applied);
    EXPECT_EQ(applied, 4.0f);
    // Asking for mipmaps selects the minifying filter that blends between levels.
    EXPECT_EQ(parameter(raw, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // A request above the limit is lowered to it: with a limit of 16, 1000 becomes 16.
    Texture greedy(4, 4, nullptr, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, true, 1000.0f);
    EXPECT_EQ(greedy.anisotropy, Texture::maxAnisotropy);
}

TEST_F(GlResourceTest, RegistryWideFiltersSkipRawTextures) {
    TURBINE_REQUIRE_GL();
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    Texture file(true, GL_NEAREST, GL_NEAREST, "updown.png", 16.0f);
    Texture raw(2, 2, nullptr, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f);
    Texture::setFilterAll(GL_LINEAR);
    EXPECT_EQ(parameter(file, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(file, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(parameter(raw, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    // Changes minification only; the magnifying filter keeps the GL_LINEAR set by the call before.
    Texture::setMinFilterAll(GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(parameter(file, GL_TEXTURE_MIN_FILTER), GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(parameter(file, GL_TEXTURE_MAG_FILTER), GL_LINEAR);

    raw.clampToBorder();
    EXPECT_EQ(parameter(raw, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_BORDER);
    EXPECT_EQ(parameter(raw, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_BORDER);
    // Every start value differs from the expected one, so a query that writes nothing fails. GL's
    // default border has alpha 0, so the expected 1 must come from clampToBorder().
    float border[4] = {1, 1, 1, 0};
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    EXPECT_EQ(glm::vec4(border[0], border[1], border[2], border[3]), glm::vec4(0, 0, 0, 1));
}

TEST_F(GlResourceTest, StyleUseGivesTheProjectedTextureUnitOneAndOthersTwoUp) {
    TURBINE_REQUIRE_GL();
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    Shader shader("samplers");
    Texture a(1, 1, nullptr, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f);
    Texture b(1, 1, nullptr, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f);
    Texture projected(1, 1, nullptr, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f);
    Texture unknown(1, 1, nullptr, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f);
    // Added out of order on purpose for the check: units follow the sampler names, not the order
    // of adding. "a" gets 2, "b" 3 and "zz-not-in-shader" 4, while the projected texture takes 1
    // and uses up none of that sequence.
    Style style;
    style.addTexture("b", &b);
    style.addTexture("projectedTextureSampler", &projected);
    style.addTexture("zz-not-in-shader", &unknown);
    style.addTexture("a", &a);
    glUseProgram(shader.program());
    style.use(&shader);

    auto samplerUnit = [&](const char* name) {
        GLint unit = -1;
        glGetUniformiv(shader.program(), shader.uniformLocation(name), &unit);
        return unit;
    };
    // Switches the active unit and does not restore it, hence the reset to unit 0 after the
    // checks.
    auto boundOn = [](GLint unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        return static_cast<GLuint>(bound);
    };
    EXPECT_EQ(samplerUnit("a"), 2);
    EXPECT_EQ(samplerUnit("b"), 3);
    EXPECT_EQ(samplerUnit("projectedTextureSampler"), 1);
    EXPECT_EQ(boundOn(1), projected.id);
    EXPECT_EQ(boundOn(2), a.id);
    EXPECT_EQ(boundOn(3), b.id);
    EXPECT_EQ(boundOn(4), unknown.id);  // bound, its sampler simply absent
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);

    style.use(nullptr);
    EXPECT_EQ(countEntries(LOG_ERROR, "Using Style without any Shader", "Style::use"), 1);
}

TEST_F(GlResourceTest, ModelBindingFollowsItsShaderAndMaterial) {
    TURBINE_REQUIRE_GL();
    Shader lit("lit");
    // The test owns the material returned by the lookup. It is declared before the model and so
    // outlives it, which matters because the binding points into the material.
    std::unique_ptr<Material> gold(findMaterial("gold"));
    Model model;
    model.setShader(&lit);
    model.setMaterial(gold.get());
    EXPECT_TRUE(model.bindingDirty);
    // Setting the shader and material only marks the binding as dirty; the maps are checked after
    // this explicit rebuild.
    model.binding.rebuild();
    EXPECT_EQ(model.binding.vec3s.size(), 3u);   // ambient, diffuse, specular material
    EXPECT_EQ(model.binding.floats.size(), 1u);  // specularExponent ("dissolve" is not in lit)
    // The map holds the address of the material's field rather than a copy of the colour, keyed by
    // uniform location.
    EXPECT_EQ(model.binding.vec3s.at(lit.uniformLocation("diffuseMaterial")), &gold->diffuse);

    // Adding textures stores them by the sampler's location; absent samplers share -1.
    Texture first(1, 1, nullptr, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f);
    Texture second(1, 1, nullptr, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, false, 1.0f);
    model.addTexture(&first, "nothing");
    model.addTexture(&second, "alsoNothing");
    ASSERT_EQ(model.textures.size(), 1u);
    // The later texture replaces the earlier one under the shared key.
    EXPECT_EQ(model.textures.at(-1), &second);
}

}  // namespace
