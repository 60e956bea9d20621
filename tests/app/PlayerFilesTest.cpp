// The player's files: settings.cfg and progress.cfg read, checked line by line
// and written back atomically, keeping what this build does not know, writing
// nothing that did not change, and playing on when the folder cannot be written.
// Each test has its own folder under the test's temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Campaign.h"
#include "app/PlayerFiles.h"
#include "log/Log.h"
#include "platform/KeyPlaces.h"
#include "support/FileText.h"

namespace {

using TestSupport::readFile;

// True for a folder as well as a file. Whatever makes stat fail, a missing parent folder included,
// counts as not there.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Gives a test an empty folder of its own and collects the warnings logged while it runs.
// PlayerFiles is built in the test body, so a test can put a file in place first or point it at
// another folder.
class PlayerFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side out of each other's folder.
        // The tests work in the child "turbine"; TearDown removes the level above it.
        folder = ::testing::TempDir() + "player-files-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/turbine";
        // Clears what a run that ended before its TearDown may have left under the same process
        // id. A folder that is not there is no error here.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The caption is put in front of the message, which is why the expected texts below begin
        // with "Settings: " or "Progress: ". Entries of other levels are dropped, so the counts of
        // warnings stay exact.
        Log::setCapture([this](const LogEntry& entry) {
            if (entry.level == LOG_WARNING) warnings.push_back(entry.caption + ": " + entry.message);
        });
    }
    void TearDown() override {
        // The capture holds a pointer to this fixture, which is destroyed after the test. An empty
        // one has to take its place first, or the next log entry would write into a dead object.
        Log::setCapture(Log::Capture());
        // parent_path() goes from ".../turbine" up to the test's own folder. This relies on
        // `folder` having no slash at its end: with one, parent_path() would merely drop the slash
        // and the outer folder would stay behind.
        std::filesystem::remove_all(std::filesystem::path(folder).parent_path());
    }
    // The unnamed stream closes at the end of the statement, so the text is on disk before a
    // load() that follows. An earlier settings.cfg is replaced, not added to.
    void writeSettings(const std::string& text) { std::ofstream(folder + "/settings.cfg") << text; }

    std::string folder;
    std::vector<std::string> warnings;
};

}  // namespace

TEST_F(PlayerFilesTest, EverySettingReadsBackAsWritten) {
    PlayerFiles files(folder);
    files.load();
    // A reference into `files`, so the assignments below change what saveSettings() writes, and
    // `s` still holds the expected values when the second object is compared with it.
    Settings& s = files.settings;
    // The values from here to the two keys all differ from the defaults (1.0, no, 75, 100, 100,
    // 800x600, no, space, lctrl rctrl). One lost in writing or reading would come back as its
    // default and fail the comparison.
    s.mouseSensitivity = 2.5f;
    s.invertLook = true;
    s.fieldOfView = 90;
    s.musicVolume = 35;
    s.effectsVolume = 0;
    s.windowWidth = 1280;
    s.windowHeight = 720;
    s.fullscreen = true;
    s.keys.bind(KeyBindings::Action::Jump, KeyPlaces::usPlace('j'));
    s.keys.bind(KeyBindings::Action::Crouch, KeyPlaces::usPlace('c'));
    const PlayerFiles::SaveResult saved = files.saveSettings();
    ASSERT_TRUE(saved.written) << saved.message;

    const std::string text = readFile(files.settingsPath());
    // The line ends on both sides make these whole-line matches: "field-of-view 900" would not
    // pass for 90. The last three keys were not changed above, so their lines show that defaults
    // are written out too.
    for (const char* line : {"\nmouse-sensitivity 2.5\n", "\ninvert-look yes\n", "\nfield-of-view 90\n",
                             "\nmusic-volume 35\n", "\neffects-volume 0\n", "\nwindow-size 1280x720\n",
                             "\nfullscreen yes\n", "\nkey-jump j\n", "\nkey-crouch c\n", "\nkey-own-phase lshift rshift\n",
                             "\nkey-walk-forward w\n", "\nkey-noclip f10\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    PlayerFiles again(folder);
    again.load();
    EXPECT_TRUE(again.settings == s) << text;
    EXPECT_EQ(again.warningCount(), 0);
    // Read back unchanged, nothing is written again.
    EXPECT_FALSE(again.saveSettings().written);
}

TEST_F(PlayerFilesTest, ABadLineWarnsWithFileLineAndDefaultAndTheRestIsRead) {
    const std::string path = folder + "/settings.cfg";
    const struct {
        std::string line;
        std::string warning;  // after "PATH:2: "
    } cases[] = {
        {"invert-look maybe", "invert-look: \"maybe\" is not yes or no; the default (no) holds"},
        {"fullscreen 1", "fullscreen: \"1\" is not yes or no; the default (no) holds"},
        {"field-of-view 300", "field-of-view: 300 is out of range (50 to 110); the default (75) holds"},
        {"field-of-view 7x", "field-of-view: \"7x\" is not a whole number; the default (75) holds"},
        {"field-of-view 80.5", "field-of-view: \"80.5\" is not a whole number; the default (75) holds"},
        {"mouse-sensitivity fast", "mouse-sensitivity: \"fast\" is not a number; the default (1.0) holds"},
        {"mouse-sensitivity nan", "mouse-sensitivity: \"nan\" is not a number; the default (1.0) holds"},
        {"mouse-sensitivity 0", "mouse-sensitivity: 0 is out of range (0.1 to 10.0); the default (1.0) holds"},
        {"music-volume -5", "music-volume: -5 is out of range (0 to 100); the default (100) holds"},
        {"effects-volume 101", "effects-volume: 101 is out of range (0 to 100); the default (100) holds"},
        {"effects-volume", "effects-volume: no value; the default (100) holds"},
        {"window-size 800 600", "window-size: \"800 600\" is not a size WIDTHxHEIGHT; the default (800x600) holds"},
        {"window-size 100x100", "window-size: 100x100 is out of range (640x480 to 7680x4320); the default (800x600) holds"},
        {"key-jump spacebar", "key-jump: \"spacebar\" is not one or two known keys; the default (space) holds"},
        {"key-crouch lctrl rctrl c", "key-crouch: \"lctrl rctrl c\" is not one or two known keys; the default (lctrl rctrl) holds"},
        {"key-noclip place-999", "key-noclip: \"place-999\" is not one or two known keys; the default (f10) holds"},
        {"music-volume " + std::string(ConfigFile::MAX_LINE, '9'), "a line longer than 1024 bytes is not read"},
        {"graphics ultra", "graphics: \"ultra\" is not one of full, fast, custom; the default (full) holds"},
        {"texture-filtering 8x", "texture-filtering: \"8x\" is not one of anisotropic-16x, trilinear; the default (anisotropic-16x) holds"},
        {"anti-aliasing 8x", "anti-aliasing: \"8x\" is not one of 4x, 2x, off; the default (4x) holds"},
        {"render-scale 60", "render-scale: \"60\" is not one of 100, 75, 50; the default (100) holds"},
        {"glow-resolution quarter", "glow-resolution: \"quarter\" is not one of full, half, quick; the default (full) holds"},
        {"shadow-map-size 256", "shadow-map-size: \"256\" is not one of level, half, quick; the default (level) holds"},
    };
    for (const auto& c : cases) {
        warnings.clear();
        // The bad line between two good ones: both are read.
        writeSettings("field-of-view 60\n" + c.line + "\n# a comment\ninvert-look yes\n");
        PlayerFiles files(folder);
        files.load();
        ASSERT_EQ(warnings.size(), 1u) << c.line;
        EXPECT_EQ(warnings[0], "Settings: " + path + ":2: " + c.warning) << c.line;
        EXPECT_EQ(files.warningCount(), 1);
        EXPECT_TRUE(files.settings.invertLook) << c.line;
        EXPECT_EQ(files.settings.fieldOfView, c.line.rfind("field-of-view", 0) == 0 ? 75 : 60) << c.line;
        const Settings defaults;
        for (int id = 0; id < Settings::Count; ++id) {
            if (id == Settings::FieldOfView || id == Settings::InvertLook) continue;
            EXPECT_TRUE(files.settings.same(defaults, id)) << c.line << ": " << Settings::info(id).name;
        }
        // A graphics line that cannot be read is no choice: the renderer may still pick the look.
        EXPECT_FALSE(files.settings.graphicsChosen) << c.line;
        EXPECT_TRUE(files.settings.look() == GraphicsLook::full()) << c.line;
    }
}

// The look is the file's only when the player chose one: a `graphics` line, or
// a change of a graphics row. Without, nothing of it is written, so the
// renderer decides again at the next start.
TEST_F(PlayerFilesTest, AGraphicsLookIsWrittenAndReadBackOnlyWhenChosen) {
    PlayerFiles files(folder);
    files.load();
    files.settings.fieldOfView = 90;
    ASSERT_TRUE(files.saveSettings().written);
    const std::string unchosen = readFile(files.settingsPath());
    for (const char* name : {"graphics", "texture-filtering", "anti-aliasing", "render-scale", "glow-resolution",
                             "shadow-map-size"})
        EXPECT_EQ(unchosen.find(std::string("\n") + name + " "), std::string::npos) << name << " in\n" << unchosen;

    files.settings.step(Settings::RenderScale, +1);
    EXPECT_TRUE(files.settings.graphicsChosen);
    ASSERT_TRUE(files.saveSettings().written);
    const std::string chosen = readFile(files.settingsPath());
    for (const char* line : {"\ngraphics custom\n", "\nrender-scale 75\n", "\ntexture-filtering anisotropic-16x\n",
                             "\nanti-aliasing 4x\n", "\nglow-resolution full\n", "\nshadow-map-size level\n"})
        EXPECT_NE(chosen.find(line), std::string::npos) << line << " in\n" << chosen;
    PlayerFiles again(folder);
    again.load();
    EXPECT_TRUE(again.settings.graphicsChosen);
    EXPECT_EQ(again.settings.look().scalePercent, 75);
    EXPECT_TRUE(again.settings == files.settings);

    writeSettings("graphics fast\nrender-scale 100\n");
    again.load();
    EXPECT_TRUE(again.settings.graphicsChosen);
    EXPECT_TRUE(again.settings.look() == GraphicsLook::fast()) << "a preset holds over the separate rows";

    // A custom look started from fast keeps fast's quick shadow maps in the file.
    files.settings.graphics = GraphicsLook::Preset::Fast;
    files.settings.step(Settings::RenderScale, -1);
    ASSERT_EQ(files.settings.text(Settings::Graphics), "custom");
    ASSERT_TRUE(files.saveSettings().written);
    EXPECT_NE(readFile(files.settingsPath()).find("\nshadow-map-size quick\n"), std::string::npos);
    again.load();
    EXPECT_TRUE(again.settings.look() == files.settings.look());
    EXPECT_FALSE(again.settings.look().shadowQuality().particles);
    EXPECT_EQ(again.settings.look().shadowQuality().refreshFrames, 2);
}


TEST_F(PlayerFilesTest, NamesThisBuildDoesNotKnowAndCommentsAreKeptWhenWritten) {
    // The odd spacing, the comment after a value, the blank line and the indent are there on
    // purpose: a writer that rebuilt the file from parsed values would lose them.
    const std::string original =
        "# my settings\n"
        "texture-quality ultra   # from a newer build\n"
        "\n"
        "field-of-view 80\n"
        "  shadow-size 2048\n";
    writeSettings(original);
    PlayerFiles files(folder);
    files.load();
    // A name that is not known is no mistake in the file and raises no warning, unlike a bad value
    // for a known name.
    EXPECT_EQ(files.warningCount(), 0);
    EXPECT_EQ(files.settings.fieldOfView, 80);
    files.settings.fieldOfView = 95;
    ASSERT_TRUE(files.saveSettings().written);
    // The search at position 0 below matches at the very start of the file, so the old lines must
    // come first and in order. What the writer adds after them is left open.
    const std::string text = readFile(files.settingsPath());
    // The player's lines stand where they stood; the value set changed in place.
    EXPECT_EQ(text.rfind("# my settings\ntexture-quality ultra   # from a newer build\n\nfield-of-view 95\n"
                         "  shadow-size 2048\n",
                         0),
              0u)
        << text;
    PlayerFiles again(folder);
    again.load();
    EXPECT_EQ(again.settings.fieldOfView, 95);
}

TEST_F(PlayerFilesTest, NothingIsWrittenUnlessSomethingChanged) {
    PlayerFiles files(folder);
    files.load();
    // No file and the defaults: nothing to write.
    EXPECT_FALSE(files.saveSettings().written);
    EXPECT_FALSE(files.saveProgress().written);
    EXPECT_FALSE(exists(files.settingsPath()));
    EXPECT_FALSE(exists(files.progressPath()));

    // A change and its undoing before the save: still nothing.
    EXPECT_EQ(files.settings.step(Settings::MusicVolume, -1), Settings::Applied::Now);
    EXPECT_EQ(files.settings.step(Settings::MusicVolume, +1), Settings::Applied::Now);
    EXPECT_FALSE(files.saveSettings().written);

    // A change saved once is not written again.
    EXPECT_EQ(files.settings.step(Settings::EffectsVolume, -1), Settings::Applied::Now);
    EXPECT_TRUE(files.saveSettings().written);
    EXPECT_FALSE(files.saveSettings().written);

    // Reaching a level is a change once; reaching it again is none.
    EXPECT_TRUE(files.levelReached("gamma/level02.lvl").written);
    struct stat first;
    ASSERT_EQ(stat(files.progressPath().c_str(), &first), 0);
    EXPECT_FALSE(files.levelReached("gamma/level02.lvl").written);
    struct stat second;
    ASSERT_EQ(stat(files.progressPath().c_str(), &second), 0);
    EXPECT_EQ(first.st_ino, second.st_ino);  // not replaced
}

// Lines as a person writes them: blanks and a Windows line end after the
// value, a tab between name and value, a name given twice (the last one read
// holds, and a save gives every one of them the new value).
TEST_F(PlayerFilesTest, HandEditedLinesReadAsMeantAndANameGivenTwiceChangesEverywhere) {
    writeSettings("invert-look yes \t\r\nfield-of-view\t60\nmusic-volume 40  \nfield-of-view 90\n");
    PlayerFiles files(folder);
    files.load();
    EXPECT_EQ(files.warningCount(), 0);
    EXPECT_TRUE(files.settings.invertLook);
    EXPECT_EQ(files.settings.musicVolume, 40);
    EXPECT_EQ(files.settings.fieldOfView, 90);
    files.settings.fieldOfView = 100;
    ASSERT_TRUE(files.saveSettings().written);
    const std::string text = readFile(files.settingsPath());
    EXPECT_EQ(text.find("field-of-view 90"), std::string::npos) << text;
    EXPECT_EQ(text.find("field-of-view\t60"), std::string::npos) << text;
    PlayerFiles again(folder);
    again.load();
    EXPECT_EQ(again.settings.fieldOfView, 100) << text;
}

// Only a key changed: that is a change, saved and read back.
TEST_F(PlayerFilesTest, AKeyReboundAloneIsSaved) {
    PlayerFiles files(folder);
    files.load();
    EXPECT_EQ(files.settings.bindKey(KeyBindings::Action::Jump, KeyPlaces::usPlace('j')), Settings::Applied::Now);
    ASSERT_TRUE(files.saveSettings().written);
    EXPECT_NE(readFile(files.settingsPath()).find("\nkey-jump j\n"), std::string::npos);
    PlayerFiles again(folder);
    again.load();
    EXPECT_EQ(again.settings.keys.place(KeyBindings::Action::Jump), KeyPlaces::usPlace('j'));
}

TEST_F(PlayerFilesTest, ProgressGoesOnWithTheLastLevelAndListsTheReachedInCampaignOrder) {
    {
        PlayerFiles files(folder);
        files.load();
        EXPECT_EQ(files.progress.startLevel(), Campaign::firstLevel());
        files.levelReached("gamma/level04.lvl");
        files.levelReached("gamma/level01.lvl");
        files.levelReached("gamma/level02.lvl");
        files.levelReached("test/own.lvl");
    }
    PlayerFiles files(folder);
    files.load();
    EXPECT_EQ(files.progress.startLevel(), "test/own.lvl");
    EXPECT_EQ(files.progress.reachedInOrder(),
              (std::vector<std::string>{"gamma/level01.lvl", "gamma/level02.lvl", "gamma/level04.lvl", "test/own.lvl"}));
    // A new game goes on from the campaign's start and keeps what was reached.
    EXPECT_TRUE(files.progress.newGame());
    EXPECT_EQ(files.progress.startLevel(), Campaign::firstLevel());
    EXPECT_EQ(files.progress.reachedInOrder().size(), 4u);

    // Bad lines: one warning each, the rest read.
    std::ofstream(files.progressPath()) << "reached gamma/level02.lvl\nreached /etc/passwd\nlast ../up.lvl\n"
                                           "future thing\nlast gamma/level02.lvl\n";
    warnings.clear();
    files.load();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "Progress: " + files.progressPath() +
                               ":2: reached: \"/etc/passwd\" is not a level under levels/; ignored");
    EXPECT_NE(warnings[1].find(":3: last: \"../up.lvl\""), std::string::npos) << warnings[1];
    EXPECT_EQ(files.progress.startLevel(), "gamma/level02.lvl");
    files.levelReached("gamma/level03.lvl");
    EXPECT_NE(readFile(files.progressPath()).find("future thing\n"), std::string::npos);

    // A last level written by hand without its "reached" line is one reached.
    std::ofstream(files.progressPath()) << "reached gamma/level02.lvl\nlast gamma/level05.lvl\n";
    files.load();
    EXPECT_EQ(files.progress.reachedInOrder(), (std::vector<std::string>{"gamma/level02.lvl", "gamma/level05.lvl"}));
}

TEST_F(PlayerFilesTest, AFolderThatCannotBeWrittenCostsOneWarningAndTheGamePlaysOn) {
    // A file where the folder should be: it can be neither made nor written.
    const std::string blocked = folder + "/blocked";
    // A plain file in the path stops the folder from being made even for root, whom permission
    // bits would not hold back.
    std::ofstream(blocked) << "in the way";
    PlayerFiles files(blocked + "/turbine");
    files.load();
    files.settings.invertLook = true;
    const PlayerFiles::SaveResult first = files.saveSettings();
    EXPECT_TRUE(first.failed);
    EXPECT_NE(first.message.find(blocked), std::string::npos) << first.message;
    EXPECT_TRUE(files.levelReached("gamma/level02.lvl").failed);
    EXPECT_TRUE(files.saveSettings().failed);
    // Three saves have failed by now, two of settings and one of progress, and they share one
    // warning.
    EXPECT_EQ(warnings.size(), 1u);
    // The screen hears of it once.
    EXPECT_EQ(files.takeNotice(), first.message);
    // Taking the notice empties it, and the later failures queued no second one.
    EXPECT_EQ(files.takeNotice(), "");
    // What could not be saved is still in force.
    EXPECT_TRUE(files.settings.invertLook);
    EXPECT_EQ(files.progress.startLevel(), "gamma/level02.lvl");
}

// A value set by hand between two steps goes to the step above or below it.
TEST(Settings, AValueBetweenStepsStepsToTheNeighbouringStepEitherWay) {
    const struct {
        Settings::Id id;
        int from, direction, to;
    } cases[] = {
        {Settings::FieldOfView, 77, +1, 80}, {Settings::FieldOfView, 77, -1, 75}, {Settings::FieldOfView, 75, -1, 70},
        {Settings::FieldOfView, 51, -1, 50}, {Settings::MusicVolume, 33, -1, 30}, {Settings::MusicVolume, 33, +1, 35},
        {Settings::EffectsVolume, 99, +1, 100}, {Settings::EffectsVolume, 1, -1, 0},
    };
    for (const auto& c : cases) {
        Settings s;
        std::string error;
        ASSERT_TRUE(s.setText(c.id, std::to_string(c.from), error)) << error;
        s.step(c.id, c.direction);
        EXPECT_EQ(s.text(c.id), std::to_string(c.to)) << Settings::info(c.id).name << " " << c.from << " by " << c.direction;
    }
}

// A key event without a place, whose symbol no US key gives (an old
// recording made on another layout), is no action's key.
TEST(KeyBindings, AKeyWithoutAPlaceIsNoActionsKey) {
    const KeyBindings keys;
    EXPECT_EQ(keys.actionAt(KeyPlaces::placeOfKey(233, 0)), KeyBindings::Action::Count);
    EXPECT_EQ(keys.actionAt(KeyPlaces::placeOfKey('w', 0)), KeyBindings::Action::WalkForward);
}

// A preset shows its own values in the graphics rows; stepping a row starts
// "custom" from the look in force; the preset back again restores its look.
TEST(Settings, GraphicsPresetsHoldTheirLookAndARowSteppedStartsCustomFromIt) {
    Settings s;
    EXPECT_FALSE(s.graphicsChosen);
    EXPECT_EQ(s.step(Settings::Graphics, +1), Settings::Applied::Now);
    EXPECT_EQ(s.text(Settings::Graphics), "fast");
    EXPECT_TRUE(s.graphicsChosen);
    EXPECT_TRUE(s.look() == GraphicsLook::fast());
    EXPECT_EQ(s.shown(Settings::RenderScale), "50%");
    EXPECT_EQ(s.shown(Settings::AntiAliasing), "Off");
    EXPECT_EQ(s.shown(Settings::TextureFiltering), "Trilinear");
    EXPECT_EQ(s.shown(Settings::GlowResolution), "Quick, one pass");
    EXPECT_EQ(s.shown(Settings::ShadowMapSize), "As the level asks, quick");

    EXPECT_EQ(s.step(Settings::RenderScale, -1), Settings::Applied::Now);
    EXPECT_EQ(s.text(Settings::Graphics), "custom");
    GraphicsLook expected = GraphicsLook::fast();
    expected.scalePercent = 75;
    EXPECT_TRUE(s.look() == expected) << "fast's look with the row changed";
    EXPECT_EQ(s.step(Settings::RenderScale, +1), Settings::Applied::Now);
    EXPECT_EQ(s.step(Settings::RenderScale, +1), Settings::Applied::Unchanged) << "50% is the last";

    // Custom's values stay behind a preset and come back with custom.
    EXPECT_EQ(s.step(Settings::Graphics, -1), Settings::Applied::Now);
    EXPECT_EQ(s.step(Settings::Graphics, -1), Settings::Applied::Now);
    EXPECT_TRUE(s.look() == GraphicsLook::full());
    EXPECT_EQ(s.shown(Settings::RenderScale), "100%");
    EXPECT_EQ(s.step(Settings::Graphics, -1), Settings::Applied::Unchanged);
    s.step(Settings::Graphics, +1);
    s.step(Settings::Graphics, +1);
    EXPECT_EQ(s.text(Settings::Graphics), "custom");
    EXPECT_TRUE(s.look() == GraphicsLook::fast()) << "custom from the look in force (fast) when chosen again";
    for (const int id : {Settings::Graphics, Settings::TextureFiltering, Settings::AntiAliasing, Settings::RenderScale,
                         Settings::GlowResolution, Settings::ShadowMapSize})
        EXPECT_FALSE(Settings::info(id).nextStart || Settings::info(id).changesPlay) << Settings::info(id).name;
}

TEST(GraphicsLook, SoftwareRasterizersAreKnownByTheirRendererNames) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true},
        {"Software Rasterizer (swrast)", true},      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(GraphicsLook::softwareRenderer(c.renderer), c.software) << c.renderer;
}

TEST(Settings, StepsStayInRangeAndSayWhenTheyApply) {
    Settings s;
    EXPECT_EQ(s.step(Settings::FieldOfView, +1), Settings::Applied::Now);
    EXPECT_EQ(s.fieldOfView, 80);
    // One step is 5 degrees (75 to 80 above), so 108 would go to 113; it is cut to the limit of
    // 110 instead of being refused.
    s.fieldOfView = 108;
    s.step(Settings::FieldOfView, +1);
    EXPECT_EQ(s.fieldOfView, 110);
    EXPECT_EQ(s.step(Settings::FieldOfView, +1), Settings::Applied::Unchanged);
    // More steps than the way from 1.0 down to 0.1 needs; the surplus ones must leave the value at
    // the limit.
    for (int i = 0; i < 30; ++i) s.step(Settings::MouseSensitivity, -1);
    EXPECT_EQ(s.text(Settings::MouseSensitivity), "0.1");
    s.step(Settings::MouseSensitivity, +1);
    EXPECT_EQ(s.text(Settings::MouseSensitivity), "0.2");
    EXPECT_EQ(s.step(Settings::WindowSize, +1), Settings::Applied::NextStart);
    EXPECT_EQ(s.text(Settings::WindowSize), "1024x768");
    EXPECT_EQ(s.step(Settings::WindowSize, -1), Settings::Applied::NextStart);
    // Stepping down ends at 800x600, although a settings file may name sizes down to 640x480.
    EXPECT_EQ(s.step(Settings::WindowSize, -1), Settings::Applied::Unchanged);
    EXPECT_EQ(s.step(Settings::Fullscreen, +1), Settings::Applied::NextStart);
    // A key taken by another action leaves that one.
    EXPECT_EQ(s.bindKey(KeyBindings::Action::Jump, KeyPlaces::usPlace('w')), Settings::Applied::Now);
    EXPECT_EQ(s.keys.actionAt(KeyPlaces::usPlace('w')), KeyBindings::Action::Jump);
    // W was the one key of WalkForward, so taking it leaves that action without any, shown as
    // "none".
    EXPECT_EQ(s.text(Settings::keyId(KeyBindings::Action::WalkForward)), "none");
    EXPECT_EQ(s.bindKey(KeyBindings::Action::Jump, KeyPlaces::usPlace('w')), Settings::Applied::Unchanged);
    EXPECT_EQ(s.reset(Settings::keyId(KeyBindings::Action::Jump)), Settings::Applied::Now);
    EXPECT_EQ(s.text(Settings::keyId(KeyBindings::Action::Jump)), "space");
}
