// The named-material table and Style's material handling, without GL.
#include "render/Material.h"
#include "render/Style.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compares the named-material table with a full written-out copy of its rows, then checks how
// lookups and Style hand materials out. Each lookup gives the caller a new object to own, so
// changing one leaves the table and other copies alone. Style holds at most one such copy: setting
// another name replaces it, and an unknown name leaves it with none. These tests have no fixture,
// so the one that reads the log clears it itself.
struct Row {
    const char* name;
    glm::vec3 ambient, diffuse, specular;
    float specularExponent;
};

TEST(MaterialTest, NamedTableHoldsTheExactRows) {
    const Row rows[] = {
        {"emerald", {0.0215f, 0.1745f, 0.0215f}, {0.07568f, 0.61424f, 0.07568f}, {0.633f, 0.727811f, 0.633f}, 76.8f},
        {"jade", {0.135f, 0.2225f, 0.1575f}, {0.54f, 0.89f, 0.63f}, {0.316228f, 0.316228f, 0.316228f}, 12.8f},
        {"obsidian", {0.05375f, 0.05f, 0.06625f}, {0.18275f, 0.17f, 0.22525f}, {0.332741f, 0.328634f, 0.346435f}, 38.4f},
        {"pearl", {0.25f, 0.20725f, 0.20725f}, {1.0f, 0.829f, 0.829f}, {0.296648f, 0.296648f, 0.296648f}, 11.264f},
        {"ruby", {0.1745f, 0.01175f, 0.01175f}, {0.61424f, 0.04136f, 0.04136f}, {0.727811f, 0.626959f, 0.626959f}, 76.8f},
        {"turquoise", {0.1f, 0.18725f, 0.1745f}, {0.396f, 0.74151f, 0.69102f}, {0.297254f, 0.30829f, 0.306678f}, 12.8f},
        {"brass", {0.329412f, 0.223529f, 0.027451f}, {0.780392f, 0.568627f, 0.113725f}, {0.992157f, 0.941176f, 0.807843f}, 27.897436f},
        {"bronze", {0.2125f, 0.1275f, 0.054f}, {0.714f, 0.4284f, 0.18144f}, {0.393548f, 0.271906f, 0.166721f}, 25.6f},
        {"chrome", {0.25f, 0.25f, 0.25f}, {0.4f, 0.4f, 0.4f}, {0.774597f, 0.774597f, 0.774597f}, 76.8f},
        {"copper", {0.19125f, 0.0735f, 0.0225f}, {0.7038f, 0.27048f, 0.0828f}, {0.256777f, 0.137622f, 0.086014f}, 12.8f},
        {"gold", {0.24725f, 0.1995f, 0.0745f}, {0.75164f, 0.60648f, 0.22648f}, {0.628281f, 0.555802f, 0.366065f}, 51.2f},
        {"silver", {0.19225f, 0.19225f, 0.19225f}, {0.50754f, 0.50754f, 0.50754f}, {0.508273f, 0.508273f, 0.508273f}, 51.2f},
        {"black-plastic", {0, 0, 0}, {0.01f, 0.01f, 0.01f}, {0.5f, 0.5f, 0.5f}, 32},
        {"cyan-plastic", {0, 0.1f, 0.06f}, {0, 0.5098039f, 0.5098039f}, {0.50196075f, 0.50196075f, 0.50196075f}, 32},
        {"green-plastic", {0, 0, 0}, {0.1f, 0.35f, 0.1f}, {0.45f, 0.55f, 0.45f}, 32},
        {"red-plastic", {0, 0, 0}, {0.5f, 0, 0}, {0.7f, 0.6f, 0.6f}, 32},
        {"white-plastic", {0, 0, 0}, {0.55f, 0.55f, 0.55f}, {0.7f, 0.7f, 0.7f}, 32},
        {"yellow-plastic", {0, 0, 0}, {0.5f, 0.5f, 0}, {0.6f, 0.6f, 0.5f}, 32},
        {"black-rubber", {0.02f, 0.02f, 0.02f}, {0.01f, 0.01f, 0.01f}, {0.4f, 0.4f, 0.4f}, 10},
        {"cyan-rubber", {0, 0.05f, 0.05f}, {0.4f, 0.5f, 0.5f}, {0.04f, 0.7f, 0.7f}, 10},
        {"green-rubber", {0, 0.05f, 0}, {0.4f, 0.5f, 0.4f}, {0.04f, 0.7f, 0.04f}, 10},
        {"red-rubber", {0.05f, 0, 0}, {0.5f, 0.4f, 0.4f}, {0.7f, 0.04f, 0.04f}, 10},
        {"white-rubber", {0.05f, 0.05f, 0.05f}, {0.5f, 0.5f, 0.5f}, {0.7f, 0.7f, 0.7f}, 10},
        {"yellow-rubber", {0.05f, 0.05f, 0}, {0.5f, 0.5f, 0.4f}, {0.7f, 0.7f, 0.04f}, 10},
        {"void", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 128},
        {"zefa-plastic", {0.125f, 0.125f, 0.125f}, {0.5f, 0.5f, 0.5f}, {0.75f, 0.75f, 0.56f}, 10},
        {"zefa-blue-plastic", {0, 0, 0}, {0, 0, 0.5f}, {0.6f, 0.6f, 0.7f}, 32},
    };
    // The loop below finds only missing or changed rows. The size check also catches a material
    // added to the table but not here.
    EXPECT_EQ(namedMaterials().size(), std::size(rows));
    for (const Row& row : rows) {
        // The unique_ptr frees the copy that the lookup hands over.
        std::unique_ptr<Material> material(findMaterial(row.name));
        // Fatal, because the lines below dereference the pointer.
        ASSERT_NE(material, nullptr) << row.name;
        // Exact comparison of floats works because both sides come from the same literals with no
        // arithmetic in between.
        EXPECT_EQ(material->ambient, row.ambient) << row.name;
        EXPECT_EQ(material->diffuse, row.diffuse) << row.name;
        EXPECT_EQ(material->specular, row.specular) << row.name;
        EXPECT_EQ(material->specularExponent, row.specularExponent) << row.name;
        // Row has no field for these two values, since each named material is expected to be
        // opaque with an optical density of 1.
        EXPECT_EQ(material->dissolved, 1.0f) << row.name;
        EXPECT_EQ(material->opticalDensity, 1.0f) << row.name;
    }
}

TEST(MaterialTest, LookupIsExactAndReturnsFreshCopies) {
    // Case matters: the table's name is "emerald".
    EXPECT_EQ(findMaterial("Emerald"), nullptr);
    std::unique_ptr<Material> first(findMaterial("gold")), second(findMaterial("gold"));
    ASSERT_NE(first, nullptr);
    first->dissolved = 0.5f;
    // Had both lookups returned one shared object, this would read 0.5.
    EXPECT_EQ(second->dissolved, 1.0f);
}

TEST(MaterialTest, StyleKeepsOneMaterialCopyAndNeedsOneForDissolved) {
    // Earlier tests may have left records, and the count below must see only this test's.
    Log::clearEntries();
    Style style;
    style.setDissolved(0.5f);  // no material: nothing to change
    EXPECT_EQ(style.material, nullptr);
    EXPECT_EQ(CoreTest::countCaption("Cannot set dissolved, Style has no Material"), 1);

    style.setMaterial("ruby");
    style.setMaterial("void");  // the ruby copy is released (the leak checker watches)
    ASSERT_NE(style.material, nullptr);
    // Zero diffuse tells "void" from "ruby", whose red part is 0.61424, so the second call did
    // replace the first.
    EXPECT_EQ(style.material->diffuse, glm::vec3(0.0f));
    EXPECT_EQ(style.material->specularExponent, 128.0f);
    style.setDissolved(0.5f);
    EXPECT_EQ(style.material->dissolved, 0.5f);
    style.setMaterial("no such material");
    // An unknown name does not keep the former material. The style ends up with a null pointer,
    // which callers must expect.
    EXPECT_EQ(style.material, nullptr);
    Log::clearEntries();
}

}  // namespace
