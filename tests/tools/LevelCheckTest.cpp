// levelcheck: the reports it gives for broken levels, the program's exit status
// and summary, and the levels the game ships.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "level/Level.h"
#include "LevelChecker.h"
#include "log/Log.h"
#include "StackEffects.h"
#include "script/WordTable.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// A data folder of its own with a few assets, the working directory while it lives.
class DataFolder {
public:
    DataFolder() {
        char pattern[] = "/tmp/levelcheck-test-XXXXXX";
        root = mkdtemp(pattern);
        for (const char* file : {"models/box.obj", "shaders/lit.vert", "textures/stone.png", "audio/shot.ogg",
                                 "levels/other.lvl"}) {
            write(file, "");
        }
        previous = fs::current_path();
        fs::current_path(root);
    }
    ~DataFolder() {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    void write(const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
    fs::path root;

private:
    fs::path previous;
};

// The checks that need no run, unless `run`.
Lines check(DataFolder& data, const std::string& text, bool run = false) {
    data.write("levels/t.lvl", text);
    LevelChecker checker;
    checker.runLevel = run;
    checker.check("t.lvl");
    Lines lines;
    for (const auto& report : checker.reports()) lines.push_back(report.text());
    return lines;
}

}  // namespace

TEST(LevelCheck, BrokenLevelsGiveTheseReports) {
    struct Case { const char* text; Lines reports; };
    const Case cases[] = {
        // Unknown words, with line and column; a near-number too.
        {"1 fdup\n  frobnicate fdrop 1.5x",
         {"t.lvl:2:3: error: frobnicate: unknown word", "t.lvl:2:20: error: 1.5x: unknown word"}},
        // Compile failures.
        {"s\" a\" v3", {"t.lvl:1:7: error: v3: Cannot create constant without propery Type-Literal"}},
        {"fconstant half", {"t.lvl:1:1: error: fconstant: Cannot create constant without propery Type-Literal"}},
        // Structures left open or closed by the wrong word.
        {"1 then", {"t.lvl:1:3: error: then: then without if"}},
        {"true if 1 loop then",
         {"t.lvl:1:6: warning: if: branches leave different stack depths (float 0 or 1)",
          "t.lvl:1:11: error: loop: loop without do"}},
        {"2 0 do i then", {"t.lvl:1:5: error: do: do without loop", "t.lvl:1:10: error: then: then without if"}},
        {": w\n  true if 1 ;", {"t.lvl:2:8: error: if: if without then"}},
        {"else", {"t.lvl:1:1: error: else: else without if"}},
        // Trigger words naming words never defined (a word defined later in the file counts).
        {"s\" ghost\" permanent-trigger  2 s\" later\" proximity-trigger : later ;",
         {"t.lvl:1:11: error: permanent-trigger: word \"ghost\" is never defined"}},
        {": in ;\ns\" in\" s\" out\" 1 2 in-out-trigger  s\" nope\" 3 4 s\" in\" in-out-trigger",
         {"t.lvl:2:20: error: in-out-trigger: word \"out\" is never defined",
          "t.lvl:2:56: error: in-out-trigger: word \"nope\" is never defined"}},
        // Assets: missing, or leaving their folder.
        {"s\" box.obj\" model s\" crate.obj\" model\n"
         "s\" ../box.obj\" model\n"
         "s\" stone.png\" s\" key\" texture s\" moss.png\" s\" key\" texture\n"
         "s\" lit\" s\" lit\" shader s\" dark\" s\" lit\" shader s\" /etc/x\" particles\n"
         "s\" shot.ogg\" s\" shot\" sound-new s\" boom.ogg\" s\" boom\" sound-new\n"
         "s\" other.lvl\" included s\" gone.lvl\" included s\" ../t.lvl\" included\n"
         ": next s\" nowhere.lvl\" load-level ; s\" other.lvl\" load-level",
         {"t.lvl:1:33: error: model: model \"crate.obj\" not found in models/",
          "t.lvl:2:16: error: model: model \"../box.obj\" leaves models/",
          "t.lvl:3:52: error: texture: texture \"moss.png\" not found in textures/",
          "t.lvl:4:41: error: shader: shader \"dark\" not found in shaders/",
          "t.lvl:4:59: error: particles: shader \"/etc/x\" leaves shaders/",
          "t.lvl:5:55: error: sound-new: sound \"boom.ogg\" not found in audio/",
          "t.lvl:6:37: error: included: level \"gone.lvl\" not found in levels/",
          "t.lvl:6:59: error: included: level \"../t.lvl\" leaves levels/",
          "t.lvl:7:24: error: load-level: level \"nowhere.lvl\" not found in levels/"}},
        // Certain underflows: the first on the main program's path, which stops there.
        {"1 fdrop\nfdrop fdrop", {"t.lvl:2:1: error: fdrop: float stack underflow (needs 1, has 0)"}},
        {"push pop pop pop", {"t.lvl:1:14: error: pop: transform stack underflow (needs 1, has 0)"}},
        {"1 0 0 v3 s\" a\" f>s", {"t.lvl:1:16: error: f>s: float stack underflow (needs 1, has 0)"}},
        {"1 1 v3", {"t.lvl:1:5: error: v3: Cannot create constant without propery Type-Literal"}},
        {": two 1 2 ; : eat fdrop fdrop fdrop ;\ntwo eat", {"t.lvl:2:5: error: eat: float stack underflow (needs 3, has 2)"}},
        {"5 mass-rigid-body!", {"t.lvl:1:3: error: mass-rigid-body!: collider stack underflow (needs 1, has 0)"}},
        {"3 0 do i fdrop loop fdrop", {"t.lvl:1:21: error: fdrop: float stack underflow (needs 1, has 0)"}},
        {"i", {"t.lvl:1:1: error: i: int stack underflow (needs 1, has 0)"}},
        // if/else whose branches leave different depths: a warning, and what follows is unknown.
        {"true if 1 else then fdrop fdrop",
         {"t.lvl:1:6: warning: if: branches leave different stack depths (float 0 or 1)"}},
        {": w true if 1 2 else 3 then ;", {"t.lvl:1:10: warning: if: branches leave different stack depths (float 2 or 1)"}},
        // Not knowable: execute, a loop that grows a stack, a recursive word.
        {"s\" w\" execute fdrop", {}},
        {"3 0 do 1 loop fdrop fdrop fdrop fdrop", {}},
        {": r r ; r fdrop", {}},
        // Balanced code is clean.
        {"group push 0 1 0 v3 translate 1 1 1 v3 box-collider cdrop s\" box.obj\" model pop\n"
         "true if 1 else 2 then fdrop  2 0 do 2 0 do j i f+ fdrop loop loop",
         {}},
    };
    DataFolder data;
    for (const Case& c : cases) EXPECT_EQ(check(data, c.text), c.reports) << c.text;
}

namespace {

// What the level game needs: the sounds, a start, a gun.
const std::string PLAYABLE = "s\" shot.ogg\" s\" jump\" sound-new s\" shot.ogg\" s\" shot\" sound-new\n"
                             "s\" player-start\" named-transform\n"
                             "group s\" gun\" name-g! 1 sphere-rigid-body collider-g!\n";

}  // namespace

// Running the level: what its run logs, at the line the record names, and what
// the level game needs from it.
TEST(LevelCheck, RunningTheLevelReportsRunTimeErrorsAndWhatTheGameNeeds) {
    const std::string& playable = PLAYABLE;
    struct Case { std::string text; Lines reports; };
    const Case cases[] = {
        {playable, {}},
        // Run-time errors: in a trigger word (once, not every frame), a name
        // looked up at run time, a runaway trigger word. An underflow the
        // checks without a run found is not reported twice.
        {playable + ": bad fdrop ;\ns\" bad\" permanent-trigger\ns\" no\" s\" style\" s+ get-style\n"
                    ": spin 1000000000 0 do loop ;\ns\" spin\" permanent-trigger\n1 fdrop fdrop",
         {"t.lvl: error: Style not defined: nostyle", "t.lvl:4: error: fdrop: float - Stack Underflow",
          "t.lvl:7: error: loop: Statement budget spent",
          "t.lvl:9:9: error: fdrop: float stack underflow (needs 1, has 0)"}},
        // What the level game needs.
        {"1 fdrop",
         {"t.lvl: warning: player-start: no named transform \"player-start\": the player starts at the origin",
          "t.lvl: warning: gun: no group \"gun\" with a rigid body as its collider: no gun to play with",
          "t.lvl: warning: sound-new: no sound \"jump\": the game plays it",
          "t.lvl: warning: sound-new: no sound \"shot\": the game plays it"}},
        {"group s\" gun\" name-g! 1 sphere-collider collider-g!\n" + playable.substr(0, playable.rfind("group")) +
             "push 1 2 1 v3 scale\n  s\" player-start\" named-transform pop",
         {"t.lvl: warning: gun: no group \"gun\" with a rigid body as its collider: no gun to play with",
          "t.lvl:5:20: warning: player-start: \"player-start\" lies under a scale: the player's start must not be scaled"}},
    };
    DataFolder data;
    // The run's records become reports, not records of the log of whoever checks (levelplay).
    Log::clearEntries();
    Log::error("game", "the game's own record");
    for (const Case& c : cases) EXPECT_EQ(check(data, c.text, true), c.reports) << c.text;
    EXPECT_EQ(Log::entries().size(), 1u);
    Log::clearEntries();
}

// A record's message holds the level's own text (here a trigger word's name):
// a "file:line" in it with a line past any int is no place, and the record is
// reported at the level's file, by the checker and by the program alike.
TEST(LevelCheck, ALineNumberPastAnyIntInALevelsOwnTextIsReportedNotThrown) {
    DataFolder data;
    for (const char* number : {"99999999999", "2147483648"}) {
        SCOPED_TRACE(number);
        const std::string name = std::string("x - y:") + number;
        const std::string text = PLAYABLE + "s\" " + name + "\" permanent-trigger\n";
        const Lines reports = check(data, text, true);
        EXPECT_NE(std::find(reports.begin(), reports.end(), "t.lvl: error: Trigger-Word unknown: " + name),
                  reports.end())
            << ::testing::PrintToString(reports);
        data.write("levels/huge.lvl", text);
        FILE* pipe = popen((std::string(TURBINE_GAME_DIR "/levelcheck huge.lvl --data ") + data.root.string() +
                            " >/dev/null 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    }
}

// A start scaled along any one axis is reported, z as well as x and y; and a
// warning the run logs is a report as an error is (a permanent trigger cannot
// be stopped).
TEST(LevelCheck, AStartScaledAlongAnyOneAxisAndTheRunsWarningsAreReported) {
    const std::string sounds = PLAYABLE.substr(0, PLAYABLE.find('\n') + 1);
    const std::string gun = PLAYABLE.substr(PLAYABLE.rfind("group"));
    const std::string scaled =
        "t.lvl:3:38: warning: player-start: \"player-start\" lies under a scale: the player's start must not be scaled";
    struct Case { std::string text; Lines reports; };
    const Case cases[] = {
        {sounds + gun + "push 2 1 1 v3 scale s\" player-start\" named-transform pop", {scaled}},
        {sounds + gun + "push 1 2 1 v3 scale s\" player-start\" named-transform pop", {scaled}},
        {sounds + gun + "push 1 1 2 v3 scale s\" player-start\" named-transform pop", {scaled}},
        {PLAYABLE + ": halt stop-trigger ;\ns\" halt\" permanent-trigger",
         {"t.lvl: warning: Trigger Cannot be stopped: Wrong kind of trigger"}},
    };
    DataFolder data;
    for (const Case& c : cases) EXPECT_EQ(check(data, c.text, true), c.reports) << c.text;
    Log::clearEntries();
}

TEST(LevelCheck, IncludedFilesAreReportedByTheirOwnNameAndAMissingLevelByItsName) {
    DataFolder data;
    data.write("levels/parts/room.lvl", "\\ the room\n  nonsense\n");
    EXPECT_EQ(check(data, "1 s\" parts/room.lvl\" included fdrop fdrop"),
              (Lines{"parts/room.lvl:2:3: error: nonsense: unknown word",
                     "t.lvl:1:37: error: fdrop: float stack underflow (needs 1, has 0)"}));
    // A file that includes itself stops at the nesting bound with one report.
    EXPECT_EQ(check(data, "s\" t.lvl\" included"),
              (Lines{"t.lvl:1:11: error: included: level \"t.lvl\" included more than 16 files deep"}));
    LevelChecker checker;
    checker.check("missing.lvl");
    ASSERT_EQ(checker.reports().size(), 1u);
    EXPECT_EQ(checker.reports()[0].text(), "missing.lvl: error: level file not found in levels/");
}

TEST(LevelCheck, EveryWordHasAStackEffect) {
    const StackEffects& effects = StackEffects::language();
    for (const std::string& word : Level::vocabulary().names()) EXPECT_TRUE(effects.contains(word)) << word;
    EXPECT_EQ(effects.size(), Level::vocabulary().size());
}

namespace {

struct ProgramRun {
    int status;
    std::string output;
};

ProgramRun runLevelcheck(const std::string& arguments) {
    ProgramRun run{-1, ""};
    FILE* pipe = popen((std::string(TURBINE_GAME_DIR "/levelcheck ") + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace

TEST(LevelCheck, ProgramExitsWithOneOnErrorsAndSummarisesInOneLine) {
    DataFolder data;
    data.write("levels/good.lvl", PLAYABLE + "1 fdrop\n");
    data.write("levels/bad.lvl", PLAYABLE + "fdrop\ntrue if 1 then\n");
    const std::string folder = " --data " + data.root.string();

    ProgramRun run = runLevelcheck("good.lvl" + folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "levelcheck: 1 level, 0 errors, 0 warnings\n");

    run = runLevelcheck("good.lvl bad.lvl" + folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "bad.lvl:4:1: error: fdrop: float stack underflow (needs 1, has 0)\n"
                          "levelcheck: 2 levels, 1 error, 0 warnings\n");

    EXPECT_EQ(runLevelcheck("").status, 1);
}

// Every level the game plays checks clean, run included; a file other levels
// include (common.lvl) is no level of its own: it only has to be free of errors.
TEST(LevelCheck, EveryShippedLevelPasses) {
    // The game's folder links data/levels; levels land there with the level game.
    const fs::path levels = fs::path(TURBINE_GAME_DIR) / "levels";
    std::vector<std::string> names;
    std::error_code error;
    for (fs::recursive_directory_iterator it(levels, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file() && it->path().extension() == ".lvl") {
            names.push_back(fs::relative(it->path(), levels).string());
        }
    }
    if (names.empty()) GTEST_SKIP() << "no levels shipped in " << levels;
    const fs::path previous = fs::current_path();
    fs::current_path(TURBINE_GAME_DIR);
    std::set<std::string> included;
    std::map<std::string, Lines> reports;
    std::map<std::string, int> errors;
    for (const std::string& name : names) {
        LevelChecker checker;
        checker.check(name);
        const auto& files = checker.levelFiles();
        included.insert(files.begin() + (files.empty() ? 0 : 1), files.end());
        for (const auto& report : checker.reports()) reports[name].push_back(report.text());
        errors[name] = checker.errors();
    }
    fs::current_path(previous);
    int played = 0;
    for (const std::string& name : names) {
        EXPECT_EQ(errors[name], 0) << name;
        if (included.count(name)) continue;
        ++played;
        EXPECT_EQ(reports[name], Lines{}) << name;
    }
    EXPECT_GE(played, 7);  // level01..06 and the particle level
}

TEST(LevelCheck, TheReferencesFirstLevelPasses) {
    // The indented code of the reference's first chapter, with the game's assets.
    std::ifstream doc(TURBINE_SOURCE_DIR "/docs/level-language.md");
    ASSERT_TRUE(doc.is_open());
    std::string level;
    bool inChapter = false;
    for (std::string line; std::getline(doc, line);) {
        if (line.rfind("## ", 0) == 0) inChapter = line.rfind("## 1.", 0) == 0;
        // Indented lines are the level, but for the shell commands (they name build/game).
        if (inChapter && line.rfind("    ", 0) == 0 && line.find("build/game") == std::string::npos) {
            level += line.substr(4) + "\n";
        }
    }
    ASSERT_NE(level.find("proximity-trigger"), std::string::npos);
    DataFolder data;
    for (const char* folder : {"shaders", "models", "textures", "audio"}) {
        fs::remove_all(data.root / folder);
        fs::create_directory_symlink(fs::path(TURBINE_SOURCE_DIR) / "data" / folder, data.root / folder);
    }
    data.write("levels/gamma/level01.lvl", "");
    EXPECT_EQ(check(data, level), Lines{});
}
