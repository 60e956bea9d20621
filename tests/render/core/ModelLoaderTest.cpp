// OBJ/MTL parsing and the loader's refusals, without GL.
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/ModelLoader.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using CoreTest::countEntries;

namespace {

// Checks the OBJ and MTL readers on text held in memory, and the file loaders on fixture files,
// with no GL context needed. Parsing reports failure through a null mesh and a reason string,
// while the file loaders return null and log the cause. The log is shared by the process, so the
// fixture clears it around each test. Tests that load by name first enter the fixture directory,
// because the loaders look under a relative models/ path.
class ModelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clearEntries(); }
    void TearDown() override { Log::clearEntries(); }

    // Parses OBJ text; the material is released by the test.
    std::unique_ptr<Mesh> parse(const std::string& text, std::string* failure = nullptr) {
        // parseObj hands back the material through a reference. It starts as null, so the delete
        // below is harmless when the text names no library.
        std::istringstream in(text);
        Material* material = nullptr;
        std::string why;
        std::unique_ptr<Mesh> mesh(parseObj(in, material, why));
        delete material;
        if (failure) *failure = why;
        return mesh;
    }
};

// Vertices only, with no face line, so each test adds its own faces.
const char* const TRIANGLE = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

TEST_F(ModelLoaderTest, LoaderRefusalsAreLoggedAndGiveNull) {
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    ASSERT_TRUE(inFixtures.ok());
    struct Case {
        const char* file;
        const char* caption;
        const char* message;
    };
    const Case cases[] = {
        {"missing.obj", "Model-File not found", "models/missing.obj"},
        {"upper.OBJ", "Unknown Model-Extension", "OBJ"},
        {"badVertex.obj", "Model Loading Error", "Vertex Index out of Range"},
        {"zeroVertex.obj", "Model Loading Error", "Vertex Index out of Range"},
        {"negativeVertex.obj", "Model Loading Error", "Vertex Index out of Range"},
        {"badUV.obj", "Model Loading Error", "UV Index out of Range"},
        {"badNormal.obj", "Model Loading Error", "Normal Index out of Range"},
        // Names must stay inside models/.
        {"../render/models/triangle.obj", "Model-File not found", "models/../render/models/triangle.obj"},
        {"/etc/passwd", "Model-File not found", "models//etc/passwd"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so that a count of 1 belongs to this file alone.
        Log::clearEntries();
        EXPECT_EQ(loadModel(c.file), nullptr) << c.file;
        // The load record is written even for files that are then refused, which lets it serve as
        // a count of read attempts.
        EXPECT_EQ(countEntries(LOG_INFO, "Loading Model", c.file), 1) << c.file;
        EXPECT_EQ(countEntries(LOG_ERROR, c.caption, c.message), 1) << c.file << "\n" << CoreTest::dumpLog();
    }
    // A failed load caches nothing: the next attempt reads the file again.
    Log::clearEntries();
    EXPECT_EQ(loadModel("badUV.obj"), nullptr);
    EXPECT_EQ(countEntries(LOG_INFO, "Loading Model", "badUV.obj"), 1);
}

TEST_F(ModelLoaderTest, MissingMaterialFileIsReported) {
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    EXPECT_EQ(loadMaterial("nowhere.mtl"), nullptr);
    EXPECT_EQ(countEntries(LOG_ERROR, "Material-File not found", "models/nowhere.mtl"), 1);
    // This path would lead back to triangle.mtl, which exists and is loaded in the next test. The
    // null therefore shows that the name is refused, not that the file is missing.
    EXPECT_EQ(loadMaterial("../models/triangle.mtl"), nullptr);
    EXPECT_EQ(countEntries(LOG_ERROR, "Material-File not found", "models/../models/triangle.mtl"), 1);
}

TEST_F(ModelLoaderTest, MaterialLinesApplyToOneMaterialOverDefaults) {
    // A comment line sets nothing, so the defaults show through.
    std::istringstream defaults("# nothing\n");
    std::unique_ptr<Material> plain(parseMtl(defaults));
    EXPECT_EQ(plain->ambient, glm::vec3(0.1f));
    EXPECT_EQ(plain->diffuse, glm::vec3(0.5f));
    EXPECT_EQ(plain->specular, glm::vec3(1.0f));
    EXPECT_EQ(plain->specularExponent, 128.0f);
    EXPECT_EQ(plain->dissolved, 1.0f);
    EXPECT_EQ(plain->opticalDensity, 1.0f);

    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    std::unique_ptr<Material> combined(loadMaterial("triangle.mtl"));
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined->ambient, glm::vec3(0.2f, 0.3f, 0.4f));
    EXPECT_EQ(combined->diffuse, glm::vec3(0.5f, 0.6f, 0.7f));
    EXPECT_EQ(combined->specular, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(combined->specularExponent, 64.0f);
    EXPECT_EQ(combined->dissolved, 0.3f);  // "Tr" as is
    EXPECT_EQ(combined->opticalDensity, 1.5f);
}

TEST_F(ModelLoaderTest, VertexTokenForms) {
    // Indices count from 1. "3/1" takes vertex 3 and the first coordinate, "1/2/1" adds a normal,
    // and "2" names a vertex only. That makes three positions, two coordinates and one normal.
    auto mesh = parse(std::string(TRIANGLE) + "vt 0.5\nvt 0.25 0.75\nvn 0 0 1\nf 3/1 1/2/1 2\n");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->positions.size(), 3u);
    EXPECT_EQ(mesh->positions[0], glm::vec3(0, 1, 0));
    // Indices pair with vertices by their place in their own list, not by face.
    ASSERT_EQ(mesh->texCoords.size(), 2u);
    EXPECT_EQ(mesh->texCoords[0], glm::vec2(0.5f, 0.0f));  // "vt 0.5" reads as (0.5, 0)
    EXPECT_EQ(mesh->texCoords[1], glm::vec2(0.25f, 0.75f));
    // The normal was named by the face's second corner but sits at index 0, because corners
    // without one leave no gap.
    ASSERT_EQ(mesh->normals.size(), 1u);

    // "p//n": a normal without a texture coordinate.
    mesh = parse(std::string(TRIANGLE) + "vt 0.5 0.5\nvn 0 0 1\nvn 1 0 0\nf 1//2 2//1 3//2\n");
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->texCoords.empty());
    // The face asks for normals 2, 1, 2, so the second one in the text comes first and last.
    EXPECT_EQ(mesh->normals, (std::vector<glm::vec3>{{1, 0, 0}, {0, 0, 1}, {1, 0, 0}}));
}

TEST_F(ModelLoaderTest, FacesAreReadAsConsecutiveTriangles) {
    // A quad line adds four vertices; the grouping into triples runs across faces.
    auto mesh = parse(std::string(TRIANGLE) + "v 1 1 0\nf 1 2 3 4\nf 1 2\n");
    ASSERT_NE(mesh, nullptr);
    // Four vertices from the first face and two from the second make six, read as the triangles 1
    // 2 3 and 4 1 2.
    EXPECT_EQ(mesh->positions.size(), 6u);

    mesh = parse(TRIANGLE);  // no faces: an empty mesh, not a failure
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->positions.empty());

    std::string failure;
    // The first face is valid, but index 9 with three vertices fails the whole parse and no
    // partial mesh is returned.
    EXPECT_EQ(parse(std::string(TRIANGLE) + "f 1 2 3\nf 1 2 9\n", &failure), nullptr);
    EXPECT_EQ(failure, "Vertex Index out of Range");
}

TEST_F(ModelLoaderTest, LaterMaterialLibraryReplacesTheEarlierOne) {
    CoreTest::ScopedDirectory inFixtures(CoreTest::fixtureDir());
    std::istringstream in(std::string("mtllib nowhere.mtl\nmtllib triangle.mtl\n") + TRIANGLE + "f 1 2 3\n");
    // Calls parseObj directly, since the fixture's parse() deletes the material before a test
    // could look at it.
    Material* material = nullptr;
    std::string failure;
    std::unique_ptr<Mesh> mesh(parseObj(in, material, failure));
    ASSERT_NE(material, nullptr);
    // 1.5 comes from triangle.mtl, as the default is 1. The first library, which cannot be found,
    // does not stop the second from being used.
    EXPECT_EQ(material->opticalDensity, 1.5f);
    delete material;
}

}  // namespace
