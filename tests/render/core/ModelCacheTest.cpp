// The model cache across level switches: what the next level does not use is
// freed (GL buffers included), what both use is kept and read once, and a model
// kept across a switch keeps drawing its mesh.
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/Model.h"
#include "render/ModelLoader.h"
#include "support/GLContext.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using CoreTest::countEntries;
using TestSupport::GLContext;

namespace {

class ModelCacheTest : public ::testing::Test {
protected:
    // Starts and leaves the process-wide cache empty, whatever other tests load.
    void SetUp() override {
        TURBINE_REQUIRE_GL();
        switchLevel({});
        Log::clearEntries();
    }
    void TearDown() override {
        if (GLContext::ensure()) switchLevel({});
        Log::clearEntries();
    }

    // A level switch as the level game makes it: the old level's models go
    // first, then the new level loads its files between begin and end.
    void switchLevel(const std::vector<const char*>& fileNames) {
        level.clear();
        beginModelLoads();
        for (const char* fileName : fileNames) {
            level.emplace_back(loadModel(fileName));
            ASSERT_NE(level.back(), nullptr) << fileName;
        }
        endModelLoads();
    }

    static bool isBuffer(GLuint name) { return glIsBuffer(name) == GL_TRUE; }

    std::vector<std::unique_ptr<Model>> level;
};

TEST_F(ModelCacheTest, SwitchFreesWhatTheNextLevelDoesNotUseAndKeepsWhatBothUse) {
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    ASSERT_TRUE(inFixtures.ok());

    switchLevel({"triangle.obj"});
    ASSERT_TRUE(isModelCached("triangle.obj"));
    const GLuint triangleBuffer = level[0]->mesh->positionBuffer;
    ASSERT_TRUE(isBuffer(triangleBuffer));

    switchLevel({"noUV.obj"});
    EXPECT_FALSE(isModelCached("triangle.obj"));
    EXPECT_FALSE(isBuffer(triangleBuffer)) << "the dropped mesh kept its GL buffer";
    EXPECT_TRUE(isModelCached("noUV.obj"));
    const Mesh* noUVMesh = level[0]->mesh;

    Log::clearEntries();
    switchLevel({"triangle.obj", "noUV.obj", "triangle.obj"});
    EXPECT_EQ(level[1]->mesh, noUVMesh) << "a file both levels use was read again";
    EXPECT_EQ(countEntries(LOG_INFO, "Loading Model", "noUV.obj"), 0);
    EXPECT_EQ(countEntries(LOG_INFO, "Loading Model", "triangle.obj"), 1);
    EXPECT_EQ(level[0]->mesh, level[2]->mesh);
    ASSERT_NE(level[0]->material, nullptr);
    EXPECT_EQ(level[0]->material, level[2]->material);
    EXPECT_EQ(level[0]->material->specularExponent, 64.0f);
    EXPECT_TRUE(isModelCached("triangle.obj"));
    EXPECT_TRUE(isModelCached("noUV.obj"));
}

TEST_F(ModelCacheTest, ModelKeptAcrossTheSwitchKeepsItsMeshAndMaterial) {
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    ASSERT_TRUE(inFixtures.ok());

    switchLevel({"triangle.obj"});
    // Loaded outside the level's begin/end, as the game's own models are.
    std::unique_ptr<Model> kept(loadModel("triangle.obj"));
    ASSERT_NE(kept, nullptr);
    const GLuint keptBuffer = kept->mesh->positionBuffer;

    switchLevel({"noUV.obj"});
    EXPECT_FALSE(isModelCached("triangle.obj"));
    EXPECT_TRUE(isBuffer(keptBuffer)) << "a live model's mesh was freed";
    ASSERT_NE(kept->material, nullptr);
    EXPECT_EQ(kept->material->specularExponent, 64.0f);
    kept->mesh->draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    kept.reset();  // the last holder frees the dropped file
    EXPECT_FALSE(isBuffer(keptBuffer));
}

}  // namespace
