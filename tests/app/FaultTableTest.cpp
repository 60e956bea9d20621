// The fault table: the real executable under the test's X display, each row on
// its own copy of the data folder whose start level is a fixture (a lit floor
// and a crate ahead, tests/data/faults), with one fault put in: a receiver that
// vanishes or was never there, no audio device, a data file missing or
// corrupted, a hostile start level. Each row checks what the player sees (the
// window stays up and answers: a key gets its record, or walking changes the
// picture; something is drawn), what the log says, and that Quit in the pause menu still ends
// the game with exit code 0. A missing font stays fatal: its report and exit 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/GameDriver.h"
#include "support/LoopbackReceiver.h"

using TestSupport::GameDriver;
using TestSupport::LoopbackReceiver;
namespace fs = std::filesystem;

namespace {

const char* const CAPTION_PATTERN = "^Turbine - A Game Between Phases";
#if defined(__SANITIZE_ADDRESS__)
const std::chrono::seconds LOAD_TIMEOUT(180);  // the sanitizer build runs the runaway rows far slower
#else
const std::chrono::seconds LOAD_TIMEOUT(60);
#endif

// A copy of the game's data folder with the fault table's start level.
class DataCopy {
public:
    DataCopy() {
        char pattern[] = "/tmp/turbine-faults-XXXXXX";
        root = mkdtemp(pattern);
        for (const char* sub : {"levels", "shaders", "textures", "models", "fonts", "audio", "icons"})
            fs::copy(fs::canonical(fs::path(TURBINE_GAME_DIR) / sub), root / sub, fs::copy_options::recursive);
        const fs::path fixtures = fs::path(TURBINE_TEST_DATA_DIR) / "faults/levels/gamma";
        for (const char* level : {"level01.lvl", "part.lvl"})
            fs::copy_file(fixtures / level, root / "levels/gamma" / level, fs::copy_options::overwrite_existing);
    }
    ~DataCopy() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path path(const std::string& name) const { return root / name; }
    void remove(const std::string& name) const { fs::remove(path(name)); }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    void append(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary | std::ios::app) << "\n" << text << "\n";
    }
    // Bytes that are no text at all: every value, NULs included, from a fixed seed.
    static std::string garbage(size_t size) {
        std::string bytes(size, '\0');
        unsigned state = 12345;
        for (char& byte : bytes) {
            state = state * 1103515245u + 12345u;
            byte = static_cast<char>(state >> 16);
        }
        return bytes;
    }

    fs::path root;
};

const char* const START_LEVEL = "levels/gamma/level01.lvl";

enum class Receiver { Present, Absent, VanishesMidGame };

struct FaultRow {
    const char* name;
    std::function<void(const DataCopy&)> fault;
    // Records (their start, "level|caption|message") the log must hold.
    std::vector<std::string> records;
    bool levelDrawn = true;  // the level covers much of the screen (else only the HUD is drawn)
    Receiver receiver = Receiver::Present;
    const char* audioDrivers = "null";  // openal-soft's drivers line; "none" names no backend at all
};

std::ostream& operator<<(std::ostream& out, const FaultRow& row) { return out << row.name; }

std::string nestedIfs(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "true if\n";
    text += "d\" deep\"\n";
    for (int i = 0; i < depth; ++i) text += "then ";
    return text;
}

const FaultRow ROWS[] = {
    {"NoFault", [](const DataCopy&) {}, {"debug|faults/level01|", "debug|part loaded|"}},
    {"NoReceiver", [](const DataCopy&) {}, {}, true, Receiver::Absent},
    {"ReceiverVanishesMidGame", [](const DataCopy&) {}, {"debug|part loaded|"}, true, Receiver::VanishesMidGame},
    {"NullAudioBackendPlaysSilently", [](const DataCopy&) {}, {"debug|part loaded|"}, true, Receiver::Present,
     "null"},
    // The device is opened before the log reaches the lodestone: its "Mixer Device
    // failed" record stays in the kept list.
    {"NoAudioBackendAtAllPlaysSilently", [](const DataCopy&) {}, {"debug|part loaded|"}, true, Receiver::Present,
     "none"},
    {"TextureMissing", [](const DataCopy& d) { d.remove("textures/floor.png"); },
     {"error|Texture loading failed|textures/floor.png"}},
    {"TextureCorrupted", [](const DataCopy& d) { d.write("textures/floor.png", DataCopy::garbage(5000)); },
     {"error|Texture loading failed|textures/floor.png"}},
    // Without the floor only the crate and the HUD are drawn.
    {"ModelMissing", [](const DataCopy& d) { d.remove("models/floor.obj"); },
     {"error|Model-File not found|models/floor.obj"}, false},
    // Garbage bytes read as an OBJ file of unknown lines: a model of no faces, reported.
    {"ModelCorruptedDrawsNothingAndIsReported",
     [](const DataCopy& d) { d.write("models/floor.obj", DataCopy::garbage(5000)); },
     {"warning|Model Loading Warning|models/floor.obj: no faces, nothing to draw", "debug|part loaded|"}, false},
    {"ShaderMissing", [](const DataCopy& d) { d.remove("shaders/lit.frag"); }, {"error|"}, false},
    {"ShaderCorrupted", [](const DataCopy& d) { d.write("shaders/lit.vert", DataCopy::garbage(3000)); },
     {"error|Vertex Shader Compile Error shaders/lit|", "error|Linkingshaders/lit|Shader Linking Failed"}, false},
    {"SoundMissing", [](const DataCopy& d) { d.remove("audio/shot.ogg"); },
     {"error|Sound-File not found|audio/shot.ogg"}},
    {"SoundCorrupted", [](const DataCopy& d) { d.write("audio/shot.ogg", DataCopy::garbage(8000)); },
     {"error|Sound-File not Ogg Vorbis|audio/shot.ogg"}},
    {"IncludedLevelMissing", [](const DataCopy& d) { d.remove("levels/gamma/part.lvl"); },
     {"error|Level-File not found|levels/gamma/part.lvl", "warning|Unkown word|part-loaded"}},
    {"IncludedLevelCorrupted", [](const DataCopy& d) { d.write("levels/gamma/part.lvl", DataCopy::garbage(4000)); },
     {"warning|Unkown word|", "debug|faults/level01|"}},
    {"StartLevelMissing", [](const DataCopy& d) { d.remove(START_LEVEL); },
     {"error|Level-File not found|levels/gamma/level01.lvl", "error|Player start not defined|"}, false},
    {"StartLevelGarbageBytes", [](const DataCopy& d) { d.write(START_LEVEL, DataCopy::garbage(20000)); },
     {"warning|Unkown word|", "error|Player start not defined|"}, false},
    // The line comes first: everything after it is still read.
    {"StartLevelOneMegabyteLine",
     [](const DataCopy& d) {
         std::ifstream in(d.path(START_LEVEL));
         std::stringstream level;
         level << in.rdbuf();
         d.write(START_LEVEL, std::string(1 << 20, 'x') + "\n" + level.str());
     },
     {"warning|Unkown word|xxxxxxxx", "debug|part loaded|"}},
    {"StartLevelTenThousandNestedIfs", [](const DataCopy& d) { d.append(START_LEVEL, nestedIfs(10000)); },
     {"debug|deep|", "debug|part loaded|"}},
    {"WordThatRecursesForever",
     [](const DataCopy& d) { d.append(START_LEVEL, ": forever forever ;\nforever\nd\" after\""); },
     {"error|Recursion too deep|forever - gamma/level01.lvl:"}},
    {"TriggerWordThatFailsEveryFrame",
     [](const DataCopy& d) { d.append(START_LEVEL, ": fails fdrop ;\ns\" fails\" permanent-trigger"); },
     {"error|float - Stack Underflow|fdrop - gamma/level01.lvl:"}},
    {"LoopsThatNeverEnd",
     [](const DataCopy& d) {
         d.append(START_LEVEL, ": spin 2000000000 0 do loop ;\nspin\ns\" spin\" permanent-trigger");
     },
     {"error|Statement budget spent|loop - gamma/level01.lvl:"}},
};

class FaultTable : public ::testing::TestWithParam<FaultRow> {
protected:
    void SetUp() override {
        if (GameDriver::currentDisplay().empty()) GTEST_SKIP() << "needs an X display";
    }

    std::string audioConfig(const std::string& drivers) {
        const fs::path conf = data.path("alsoft.conf");
        std::ofstream(conf) << "[general]\ndrivers = " << drivers << "\n";
        return conf.string();
    }

    // Waits until a record starting with `prefix` arrived after line `from`.
    bool waitForRecord(LoopbackReceiver& receiver, const std::string& prefix, size_t from = 0,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            const std::vector<std::string> lines = receiver.lines();
            for (size_t i = from; i < lines.size(); ++i)
                if (lines[i].rfind(prefix, 0) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    // The error and warning records so far, one a line (cut short), for failure messages.
    static std::string reports(LoopbackReceiver& receiver) {
        std::string text;
        for (const std::string& line : receiver.lines())
            if (line.rfind("error|", 0) == 0 || line.rfind("warning|", 0) == 0) text += line.substr(0, 160) + "\n";
        return text;
    }

    // The window's 800 x 600 pixels, RGB.
    std::vector<unsigned char> screenshot() {
        const std::string ppm = data.path("shot.ppm").string();
        const TestSupport::CommandResult shot = TestSupport::runCommand(
            {"env", "DISPLAY=" + GameDriver::currentDisplay(), "import", "-window", "root", "-crop", "800x600+0+0",
             "-depth", "8", ppm});
        EXPECT_EQ(shot.exitCode, 0);
        std::ifstream file(ppm, std::ios::binary);
        std::string magic;
        int width = 0, height = 0, depth = 0;
        file >> magic >> width >> height >> depth;
        file.get();
        std::vector<unsigned char> pixels(800 * 600 * 3);
        EXPECT_EQ(magic + std::to_string(width) + "x" + std::to_string(height), "P6800x600");
        file.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
        return pixels;
    }

    // Pixels that are not the clear colour (0, 128, 0).
    static size_t drawnPixels(const std::vector<unsigned char>& pixels) {
        size_t drawn = 0;
        for (size_t i = 0; i < pixels.size(); i += 3)
            drawn += !(pixels[i] == 0 && pixels[i + 1] >= 126 && pixels[i + 1] <= 129 && pixels[i + 2] == 0);
        return drawn;
    }

    static size_t differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        size_t differing = 0;
        for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
            differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return differing;
    }

    DataCopy data;
    GameDriver game{GameDriver::defaultExecutable(), data.root.string()};
};

TEST_P(FaultTable, TheGameGoesOnAndQuitsCleanly) {
    const FaultRow& row = GetParam();
    row.fault(data);

    std::unique_ptr<LoopbackReceiver> receiver;
    if (row.receiver != Receiver::Absent) {
        receiver.reset(new LoopbackReceiver());
        ASSERT_TRUE(receiver->listening()) << "port 49935 is taken";
    }
    // The copy is the game's data folder, in place of the one beside the game.
    ASSERT_TRUE(game.start({"--data", data.root.string()}, GameDriver::currentDisplay(),
                           {"ALSOFT_CONF=" + audioConfig(row.audioDrivers)}));
    const unsigned long window = game.waitForWindow(CAPTION_PATTERN, LOAD_TIMEOUT);
    ASSERT_NE(window, 0ul) << game.output();

    if (receiver) {
        ASSERT_TRUE(waitForRecord(*receiver, "info|Loaded|in ", 0, LOAD_TIMEOUT)) << game.output();
        for (const std::string& record : row.records)
            EXPECT_TRUE(waitForRecord(*receiver, record, 0, std::chrono::seconds(20)))
                << "no record " << record << " among\n" << reports(*receiver);
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(3));  // nobody tells when the level is up
    }
    if (row.receiver == Receiver::VanishesMidGame) receiver->closeNow();

    // Shooting plays "shot": silent, missing or broken, it must not matter.
    game.xdotool({"mousemove", "--window", std::to_string(window), "400", "300", "click", "1"});

    // What the player sees: something drawn, and the game answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<unsigned char> before = screenshot();
    const size_t drawn = drawnPixels(before);
    if (row.levelDrawn)
        EXPECT_GT(drawn, before.size() / 3 / 5) << "the level covers much of the screen";
    else
        EXPECT_GT(drawn, 50u) << "at least the HUD is drawn";
    if (row.receiver == Receiver::Present) {
        const size_t from = receiver->lines().size();
        game.key(window, "F10");
        EXPECT_TRUE(waitForRecord(*receiver, "info|F10|Noclip mode enabled", from)) << "the game answers a key";
    } else {
        // Walking forward changes what the player sees.
        game.xdotool({"keydown", "w"});
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        game.xdotool({"keyup", "w"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_GT(differingPixels(before, screenshot()), 1000u) << "walking changed the picture";
    }

    EXPECT_EQ(game.pressUntilExit(window), 0) << game.output();
    if (row.receiver == Receiver::Present) {
        EXPECT_TRUE(receiver->waitForClose());
        const std::vector<std::string> lines = receiver->lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "exit|exit|exit");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultTable, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.name); });

// A missing font stays fatal: the report box, then exit code 1.
TEST(FaultTableFatal, MissingFontIsReportedAndExitsWithOne) {
    if (GameDriver::currentDisplay().empty()) GTEST_SKIP() << "needs an X display";
    DataCopy data;
    data.remove("fonts/Michroma.ttf");
    GameDriver game(GameDriver::defaultExecutable(), data.root.string());
    ASSERT_TRUE(game.start({"--data", data.root.string()}));
    const unsigned long box = game.waitForWindow("^FreeType");
    ASSERT_NE(box, 0ul) << game.output();
    game.key(box, "Return");
    EXPECT_EQ(game.finish(std::chrono::seconds(30)), 1) << game.output();
    EXPECT_NE(game.output().find("FreeType: FT_New_face failed to load\nfonts/Michroma.ttf\n"), std::string::npos)
        << game.output();
}

}  // namespace
