// The real executable, started in the game's directory on the test's X display:
// its caption, the pause menu's Quit, the closing line on the log stream and exit code 0,
// with this test, the lodestone program or nobody listening; and its fatal report
// without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "support/GameDriver.h"
#include "support/LoopbackReceiver.h"

using TestSupport::GameDriver;
using TestSupport::LoopbackReceiver;

namespace {

const char* const CAPTION = "Turbine - A Game Between Phases @ any-computer";

// The game's 800 x 600 area of the display, 8 bits per channel (empty on failure).
std::vector<unsigned char> screenshot() {
    char path[] = "/tmp/turbine-shot-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    const std::string ppm = std::string(path) + ".ppm";
    const TestSupport::CommandResult shot = TestSupport::runCommand(
        {"env", "DISPLAY=" + GameDriver::currentDisplay(), "import", "-window", "root", "-crop", "800x600+0+0", "-depth", "8", ppm});
    std::remove(path);
    if (shot.exitCode != 0) return {};
    std::ifstream file(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    file >> magic >> width >> height >> depth;
    file.get();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    file.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    std::remove(ppm.c_str());
    if (magic != "P6" || width != 800 || height != 600 || depth != 255 || !file) return {};
    return pixels;
}

// A level is on screen: the clear colour (0, 128, 0), left above the walls, covers
// less than half, and the picture has many colours.
bool showsALevel(const std::vector<unsigned char>& pixels) {
    if (pixels.empty()) return false;
    size_t cleared = 0;
    std::set<int> colours;
    for (size_t i = 0; i < pixels.size(); i += 3) {
        if (pixels[i] == 0 && pixels[i + 1] >= 126 && pixels[i + 1] <= 129 && pixels[i + 2] == 0) ++cleared;
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    }
    return cleared < pixels.size() / 3 / 2 && colours.size() > 50;
}

// Takes screenshots until one shows a level or the time is up.
std::vector<unsigned char> waitForALevel(std::chrono::seconds timeout = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<unsigned char> pixels;
    do {
        pixels = screenshot();
        if (showsALevel(pixels)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    } while (std::chrono::steady_clock::now() < deadline);
    return pixels;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (GameDriver::currentDisplay().empty()) GTEST_SKIP() << "needs an X display";
    }

    // Starts the game, checks its caption, quits from the pause menu; the exit code.
    int playAndQuit() {
        EXPECT_TRUE(game.start());
        const unsigned long window = game.waitForWindow("^Turbine - A Game Between Phases");
        EXPECT_NE(window, 0ul) << game.output();
        if (!window) return game.finish(std::chrono::milliseconds(0));
        EXPECT_EQ(game.windowName(window), CAPTION);
        return game.pressUntilExit(window);
    }

    GameDriver game;
};

TEST_F(EndToEnd, WithTheTestAsLodestoneSendsExitLastAndExitsWithZero) {
    LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listening()) << "port 49935 is taken";
    EXPECT_EQ(playAndQuit(), 0) << game.output();
    EXPECT_TRUE(receiver.waitForClose());
    const std::vector<std::string> lines = receiver.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "exit|exit|exit");
    EXPECT_EQ(receiver.bytes().back(), '\n');
}

TEST_F(EndToEnd, WithNoReceiverStillRunsAndExitsWithZero) {
    EXPECT_EQ(playAndQuit(), 0) << game.output();
}

// Without a receiver the records go to the in-memory list and nothing waits for
// them: the level is drawn, the function keys (the help, noclip, the switch to
// level 04) act, the game goes on drawing, and the pause menu's Quit ends it with 0.
TEST_F(EndToEnd, WithNoReceiverTheKeysActAndTheLevelGoesOnBeingDrawn) {
    ASSERT_TRUE(game.start());
    const unsigned long window = game.waitForWindow("^Turbine - A Game Between Phases");
    ASSERT_NE(window, 0ul) << game.output();
    EXPECT_TRUE(showsALevel(waitForALevel())) << "the start level is drawn";
    for (const char* key : {"F1", "F10", "F10", "F12", "F2"}) EXPECT_TRUE(game.key(window, key)) << key;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(game.running()) << game.output();
    EXPECT_TRUE(showsALevel(waitForALevel())) << "a level is still drawn after the switch";
    EXPECT_EQ(game.pressUntilExit(window), 0) << game.output();
}

// The real level game with the test as the lodestone: started, loaded, driven with
// keys and quit.
class PlayedGame : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(receiver.listening()) << "port 49935 is taken";
        ASSERT_TRUE(game.start());
        window = game.waitForWindow("^Turbine - A Game Between Phases");
        ASSERT_NE(window, 0ul) << game.output();
        ASSERT_TRUE(waitForLineStarting("info|Loaded|in ")) << game.output();
    }

    bool waitForLineStarting(const std::string& prefix, size_t from = 0,
                             std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> lines = receiver.lines();
            for (size_t i = from; i < lines.size(); ++i)
                if (lines[i].rfind(prefix, 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The records of the function keys that arrived after `from` lines, once
    // `last` is among them (the level's own records may come in between).
    std::vector<std::string> keyLinesAfter(size_t from, const std::string& last) {
        EXPECT_TRUE(waitForLineStarting(last, from)) << "no " << last;
        const std::vector<std::string> lines = receiver.lines();
        const std::regex keyRecord("^info\\|F[0-9]+\\|.*");
        std::vector<std::string> result;
        for (size_t i = from; i < lines.size(); ++i)
            if (std::regex_match(lines[i], keyRecord)) result.push_back(lines[i]);
        return result;
    }

    void quit() {
        EXPECT_EQ(game.pressUntilExit(window), 0) << game.output();
        EXPECT_TRUE(receiver.waitForClose());
        const std::vector<std::string> lines = receiver.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "exit|exit|exit");
    }

    LoopbackReceiver receiver;
    unsigned long window = 0;
};

TEST_F(PlayedGame, F1SendsTheNineHelpLines) {
    const size_t before = receiver.lines().size();
    game.key(window, "F1");
    const std::vector<std::string> help = keyLinesAfter(before, "info|F9|");
    const std::vector<std::string> expected = {
        "info|F1|Help",
        "info|F2|Toggle frame time",
        "info|F3|Toggle wire-frame",
        "info|F4|Toggle texture sampling quality: nearest neighbor/bilinear",
        "info|F5|Switch mipmapping quality: off/nearest neighbor/linear",
        "info|F6|Toggle mouse capture",
        "info|F7|Toggle back face culling",
        "info|F8|Toggle view frustum culling",
        "info|F9|Toggle transparency",
    };
    EXPECT_EQ(help, expected);
    quit();
}

TEST_F(PlayedGame, F10TwiceEnablesThenDisablesNoclip) {
    size_t before = receiver.lines().size();
    game.key(window, "F10");
    EXPECT_EQ(keyLinesAfter(before, "info|F10|"), std::vector<std::string>{"info|F10|Noclip mode enabled"});
    before = receiver.lines().size();
    game.key(window, "F10");
    EXPECT_EQ(keyLinesAfter(before, "info|F10|"), std::vector<std::string>{"info|F10|Noclip mode disabled"});
    quit();
}

TEST_F(PlayedGame, F12SwitchesToLevelFourAndTheGameGoesOn) {
    const size_t before = receiver.lines().size();
    game.key(window, "F12");
    EXPECT_TRUE(waitForLineStarting("debug|gamma/level04.lvl|", before)) << game.output();
    // Still answering after the switch.
    const size_t after = receiver.lines().size();
    game.key(window, "F10");
    EXPECT_TRUE(waitForLineStarting("info|F10|Noclip mode enabled", after));
    quit();
}

// A screenshot of the running level: the level and the HUD, not a cleared screen.
TEST_F(PlayedGame, ScreenshotShowsTheLevelAndTheHud) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::vector<unsigned char> pixels = screenshot();
    ASSERT_EQ(pixels.size(), 800u * 600u * 3u);
    const int width = 800;
    EXPECT_TRUE(showsALevel(pixels));
    // The crosshair sits just below the centre: pale white (alpha 0.6) over the level.
    int pale = 0;
    for (int y = 300; y < 345; ++y)
        for (int x = 375; x < 425; ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            const int low = std::min({p[0], p[1], p[2]}), high = std::max({p[0], p[1], p[2]});
            pale += low > 140 && high - low < 25;
        }
    EXPECT_GT(pale, 30);
    quit();
}

#ifdef LODESTONE_PROGRAM
TEST_F(EndToEnd, TheLodestoneProgramShowsTheGameClosingItsLog) {
    char path[] = "/tmp/lodestone-e2e-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    GameDriver lodestone(LODESTONE_PROGRAM, ".");
    ASSERT_TRUE(lodestone.start({"--append", path}));
    for (int i = 0; i < 100 && lodestone.output().find("listening") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(lodestone.output().find("listening on 127.0.0.1:49935"), std::string::npos) << lodestone.output();

    EXPECT_EQ(playAndQuit(), 0) << game.output();
    std::string shown;
    for (int i = 0; i < 100 && shown.find("sender gone") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        shown = text.str();
    }
    std::remove(path);
    EXPECT_TRUE(std::regex_search(shown, std::regex("\\d\\d:\\d\\d:\\d\\d\\.\\d{3}  exit     the game closed its log\n")))
        << shown;
    EXPECT_TRUE(lodestone.running()) << "the lodestone waits for the next sender";
}
#endif

// Progress lasts from one run to the next in the player's config folder: a game
// started on level02 (--level) that goes on to level04 (F12) notes both; the next
// game, with no --level, goes on in level04 and so notes nothing new.
TEST_F(EndToEnd, TheNextRunGoesOnInTheLastLevelReached) {
    LoopbackReceiver receiver;
    ASSERT_TRUE(receiver.listening()) << "port 49935 is taken";
    char folder[] = "/tmp/turbine-progress-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string config = std::string("XDG_CONFIG_HOME=") + folder;
    const std::string progress = std::string(folder) + "/turbine/progress.cfg";
    auto readProgress = [&] {
        std::ifstream in(progress);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    auto waitForProgress = [&](const std::string& part) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (readProgress().find(part) == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return readProgress().find(part) != std::string::npos;
    };
    auto loaded = [&](size_t from) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::vector<std::string> lines = receiver.lines();
            for (size_t i = from; i < lines.size(); ++i)
                if (lines[i].rfind("info|Loaded|in ", 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };

    ASSERT_TRUE(game.start({"--level", "gamma/level02.lvl"}, GameDriver::currentDisplay(), {config}));
    unsigned long window = game.waitForWindow("^Turbine - A Game Between Phases");
    ASSERT_NE(window, 0ul) << game.output();
    ASSERT_TRUE(loaded(0)) << game.output();
    EXPECT_TRUE(waitForProgress("last gamma/level02.lvl\n")) << readProgress();
    game.key(window, "F12");
    EXPECT_TRUE(waitForProgress("last gamma/level04.lvl\n")) << readProgress();
    EXPECT_EQ(game.stop(), 0) << game.output();  // SIGTERM: the window system's quit
    const std::string noted = readProgress();
    EXPECT_NE(noted.find("reached gamma/level02.lvl\nreached gamma/level04.lvl\nlast gamma/level04.lvl\n"),
              std::string::npos)
        << noted;

    GameDriver next;
    const size_t before = receiver.lines().size();
    ASSERT_TRUE(next.start({}, GameDriver::currentDisplay(), {config}));
    window = next.waitForWindow("^Turbine - A Game Between Phases");
    ASSERT_NE(window, 0ul) << next.output();
    ASSERT_TRUE(loaded(before)) << next.output();
    EXPECT_EQ(next.stop(), 0) << next.output();
    // Started anywhere else (level01), it would have noted that level.
    EXPECT_EQ(readProgress(), noted);
    std::filesystem::remove_all(folder);
}

}  // namespace
