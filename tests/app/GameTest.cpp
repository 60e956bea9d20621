// The game base with a GL context: the records of the debug keys, the frame-rate
// ring and the statistics overlay read back from the frame.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "app/Window.h"
#include "log/Log.h"
#include "render/Texture.h"
#include "render/View.h"
#include "support/GLContext.h"

using TestSupport::GLContext;

namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

Records infoRecords() {
    Records result;
    for (const LogEntry* e : Log::entries())
        if (e->level == LOG_INFO) result.emplace_back(e->caption, e->message);
    return result;
}

// Exposes the statistic values a subclass fills.
class StatGame : public Game {
public:
    void setValue(int row, uint32_t value) { statValue[row] = value; }
};

class GameBase : public ::testing::Test {
protected:
    void SetUp() override {
        TURBINE_REQUIRE_GL();
        Log::setOutputMode(Log::OUTPUT_GL);
        Log::clearEntries();
        game.init(&window);
        Log::clearEntries();
    }
    void TearDown() override {
        game.release();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        Log::clearEntries();
    }

    // What a key gives, as (caption, message) records.
    Records press(int key) {
        Log::clearEntries();
        game.keyDown(key);
        return infoRecords();
    }

    Window window{0, 800, 600, "test", ""};
    StatGame game;
};

TEST_F(GameBase, F1DropsKeptRecordsOfEveryLevelThenSendsNineHelpLines) {
    Log::error("kept", "error");
    Log::warning("kept", "warning");
    Log::debug("kept", "debug");
    game.keyDown(SDLK_F1);
    const Records expected = {
        {"F1", "Help"},
        {"F2", "Toggle frame time"},
        {"F3", "Toggle wire-frame"},
        {"F4", "Toggle texture sampling quality: nearest neighbor/bilinear"},
        {"F5", "Switch mipmapping quality: off/nearest neighbor/linear"},
        {"F6", "Toggle mouse capture"},
        {"F7", "Toggle back face culling"},
        {"F8", "Toggle view frustum culling"},
        {"F9", "Toggle transparency"},
    };
    EXPECT_EQ(Log::entries().size(), expected.size());
    EXPECT_EQ(infoRecords(), expected);
}

TEST_F(GameBase, TogglesReportTheirNewStateFromTheStartState) {
    struct Case {
        int key;
        std::vector<std::string> messages;  // one press each
    };
    const Case cases[] = {
        {SDLK_F3, {"Wireframe enabled", "Wireframe disabled"}},
        {SDLK_F4, {"Texture sampling: Nearest", "Texture sampling: Bilinear"}},
        {SDLK_F5, {"Mip mapping: Linear", "Mip mapping: Off", "Mip mapping: Nearest"}},
        {SDLK_F7, {"Back-face culling disabled", "Back-face culling enabled"}},
        {SDLK_F8, {"View frustum culling disabled", "View frustum culling enabled"}},
        {SDLK_F9, {"Dissolve disabled", "Dissolve enabled"}},
    };
    for (const Case& c : cases) {
        const std::string caption = "F" + std::to_string(c.key - SDLK_F1 + 1);
        for (const std::string& message : c.messages)
            EXPECT_EQ(press(c.key), (Records{{caption, message}})) << caption;
    }
    EXPECT_EQ(press(SDLK_F2), Records{}) << "the statistics switch says nothing";
    EXPECT_TRUE(game.statisticsShown());
    EXPECT_EQ(press(SDLK_F10), Records{});
}

TEST_F(GameBase, TogglesChangeTheStateTheyName) {
    GLint mode[2];
    game.keyDown(SDLK_F3);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    game.keyDown(SDLK_F3);
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);

    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    game.keyDown(SDLK_F7);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    game.keyDown(SDLK_F7);

    game.keyDown(SDLK_F8);
    game.keyDown(SDLK_F9);
    EXPECT_FALSE(game.mainView()->culling);
    EXPECT_FALSE(game.mainView()->dissolve);

    // F4 sets both filters of every file texture; F5 then sets the minification.
    Texture texture(true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, "debugXYZ.png", 16.0f);
    auto filters = [&texture] {
        GLint minFilter = 0, magFilter = 0;
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        return std::make_pair(minFilter, magFilter);
    };
    game.keyDown(SDLK_F4);
    EXPECT_EQ(filters(), std::make_pair(GL_NEAREST, GL_NEAREST));
    game.keyDown(SDLK_F5);  // linear
    EXPECT_EQ(filters(), std::make_pair(GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST));
    game.keyDown(SDLK_F5);  // off: the sampling filter
    EXPECT_EQ(filters(), std::make_pair(GL_NEAREST, GL_NEAREST));
    game.keyDown(SDLK_F5);  // nearest
    EXPECT_EQ(filters(), std::make_pair(GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST));
}

TEST_F(GameBase, FrameRateIsThirtyTwoOverTheRingSumAndWaitsForAMeasurement) {
    EXPECT_EQ(game.frameRate(), 1337);
    // Frames under a millisecond arrive as 0: nothing to divide by yet.
    game.recordFrameTime(0.0f);
    EXPECT_EQ(game.frameRate(), 1337);
    game.recordFrameTime(0.25f);
    EXPECT_EQ(game.frameRate(), 128);  // 32 / 0.25, the empty entries count as 0
    for (int i = 0; i < 32; ++i) game.recordFrameTime(0.0625f);
    EXPECT_EQ(game.frameRate(), 16);  // the ring holds the last 32 only
    game.recordFrameTime(0.5625f);    // replaces one 0.0625: sum 2.5
    EXPECT_EQ(game.frameRate(), 12);  // 12.8 truncated
}

TEST_F(GameBase, UpdateFeedsTheMeterOnlyWhileStatisticsAreShown) {
    game.update(0.25f);
    EXPECT_EQ(game.frameRate(), 1337);
    game.keyDown(SDLK_F2);
    game.update(0.25f);
    EXPECT_EQ(game.frameRate(), 128);
}

// White pixels on the pixel row y of the overlay's column.
int whitePixelsOnRow(int y) {
    int count = 0;
    for (const TestSupport::Pixel& p : GLContext::readPixels(40, y, 300, 1))
        if (p.r > 200 && p.g > 200 && p.b > 200) ++count;
    return count;
}

// The lines stand on baselines one line height (30) below their y: the rate's at
// 520, then 490 and 460 for the rows; capitals and digits rise about 15 above.
TEST_F(GameBase, OverlayDrawsTheRateAndOneLinePerStatisticRow) {
    EXPECT_EQ(game.addStatistic("TOT"), 0);
    EXPECT_EQ(game.addStatistic("UPDT"), 1);
    game.setValue(1, 42);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    game.render2D();
    EXPECT_EQ(whitePixelsOnRow(525), 0) << "nothing while statistics are off";

    game.keyDown(SDLK_F2);
    game.render2D();
    struct Row {
        int y;
        bool drawn;
    };
    for (const Row& row : {Row{525, true}, Row{512, false}, Row{495, true}, Row{482, false}, Row{465, true},
                           Row{452, false}, Row{435, false}}) {
        if (row.drawn)
            EXPECT_GT(whitePixelsOnRow(row.y), 3) << row.y;
        else
            EXPECT_EQ(whitePixelsOnRow(row.y), 0) << row.y;
    }
}

// On a white wall the overlay's white text stands on a dark backing: between the
// lines and between the glyphs the frame is dark, the text itself stays white,
// and the wall beside the overlay stays as it was.
TEST_F(GameBase, OverlayReadsOnWhiteThroughADarkBacking) {
    game.addStatistic("TOT");
    game.addStatistic("UPDT");
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    game.keyDown(SDLK_F2);
    game.render2D();
    auto dark = [](int y) {
        int count = 0;
        for (const TestSupport::Pixel& p : GLContext::readPixels(50, y, 60, 1))
            if (p.r < 140 && p.g < 140 && p.b < 140) ++count;
        return count;
    };
    EXPECT_GT(whitePixelsOnRow(525), 3) << "the rate's digits";
    EXPECT_GT(dark(525), 10) << "between the digits";
    EXPECT_EQ(dark(512), 60) << "between the lines";
    EXPECT_EQ(dark(455), 60) << "below the last line's baseline";
    for (const TestSupport::Pixel& p : GLContext::readPixels(600, 300, 100, 1))
        EXPECT_GT(p.r + p.g + p.b, 3 * 250);
}

}  // namespace
