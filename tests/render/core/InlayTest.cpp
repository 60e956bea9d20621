// INLAY scan on strings: varyings, separators, unclosed blocks, unknown kinds.
#include "render/Inlay.h"
#include "CoreTestSupport.h"

#include <gtest/gtest.h>

using CoreTest::countEntries;

namespace {

// Feeds shader text to scanInlay and checks both results of a scan: the varying names it adds to a
// list and the records it leaves in the log. The fixture starts each scan with a new list and
// clears the shared log around each test, so counted records belong to that test. The stage name
// passed in comes back as the start of the records' caption, followed by " INLAY".
const std::string STAGE = "Vertex Shader Compile Error";

class InlayTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clearEntries(); }
    void TearDown() override { Log::clearEntries(); }

    std::vector<std::string> scan(const std::string& text) {
        std::vector<std::string> varyings;
        scanInlay(text, STAGE, varyings);
        return varyings;
    }
};

TEST_F(InlayTest, TextWithoutOpenerAddsNothingAndLogsNothing) {
    EXPECT_TRUE(scan("#version 330 core\n/* comment */ void main() {}\n").empty());
    EXPECT_TRUE(Log::entries().empty());
}

TEST_F(InlayTest, BlockYieldsItsOutputsInOrder) {
    EXPECT_EQ(scan("/*: transform-feedback-varyings */\nout vec3 position;\nout vec3 velocity;\n/*; */\n"),
              (std::vector<std::string>{"position", "velocity"}));
    EXPECT_TRUE(Log::entries().empty());
}

// A piece counts when it contains "out" anywhere and has a blank, and its name is whatever follows
// the last blank. A blank right before the semicolon therefore yields an empty name.
TEST_F(InlayTest, PiecesAreJudgedByOutAndTheirLastBlank) {
    struct Case {
        const char* piece;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"in vec3 ignored;", {}},
        {"out float seed;", {"seed"}},
        {"layout(xfb_offset = 0) out vec3 placed;", {"placed"}},
        {"layout(location = 1) in vec3 viaLayout;", {"viaLayout"}},  // "out" inside "layout"
        {"out vec3 blankBefore ;", {""}},
        {"outward;", {}},  // no blank
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(std::string("/*: transform-feedback-varyings */\n") + c.piece + "\n/*; */"), c.expected)
            << c.piece;
}

TEST_F(InlayTest, TwoBlocksAddToOneListInScanOrder) {
    EXPECT_EQ(scan("/*: transform-feedback-varyings */\nout float a;\n/*; */\nvoid f();\n"
                   "/*: transform-feedback-varyings */\nout float b;\n/*; */\n"),
              (std::vector<std::string>{"a", "b"}));
}

TEST_F(InlayTest, OpenerWithoutClosingMarkerIsReportedAndStopsTheScan) {
    // The closed block's "a" is kept, while "b" from the open block is dropped.
    EXPECT_EQ(scan("/*: transform-feedback-varyings */\nout float a;\n/*; */\n"
                   "/*: transform-feedback-varyings */\nout float b;\n"),
              (std::vector<std::string>{"a"}));
    EXPECT_EQ(countEntries(LOG_ERROR, STAGE + " INLAY", "Inlay started, but not closed"), 1);
}

TEST_F(InlayTest, UnknownKindsAreWarnedAboutAndIgnored) {
    EXPECT_TRUE(scan("/* something-else */\n/*: something-else */\nout float a;\n/*; */").empty());
    // Only one warning, because the first comment has no colon after its opener and is not taken
    // as a block.
    EXPECT_EQ(countEntries(LOG_WARNING, STAGE + " INLAY", "Unknown Caption >something-else<"), 1);

    // Without the two separator blanks the kind loses its first and last character.
    EXPECT_TRUE(scan("/*:transform-feedback-varyings*/\nout float a;\n/*; */").empty());
    EXPECT_EQ(countEntries(LOG_WARNING, STAGE + " INLAY", "Unknown Caption >ransform-feedback-varying<"), 1);
}

}  // namespace
