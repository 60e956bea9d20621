// The console without a window: lines typed key by key into a level built from
// a file of a game folder of its own, run as the level game runs them (at the
// start of an update), and what the console shows and the log records.
#include <gtest/gtest.h>

#include <SDL_keysym.h>

#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Console.h"
#include "level/Level.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "render/AsciiCodepage.h"
#include "render/Font.h"
#include "render/Group.h"
#include "render/View.h"
#include "scene/Camera.h"
#include "script/Interpreter.h"
#include "support/FileText.h"
#include "support/GLContext.h"
#include "support/GameFolder.h"

namespace {

const char* const ROOM =
    ": spin 0 90 0 v3 rotate ;\n"
    "group s\" door\" name-g!\n"
    "  push 0 1 -3 v3 translate 1 1 0.2 v3 box-collider collider-g! pop\n"
    "gdrop\n"
    "push 0 0 5 v3 translate s\" player-start\" named-transform pop\n"
    ": ring 1 ;\n"
    "s\" parts/door.lvl\" included\n"
    ": ring 2 ;\n";
const char* const DOOR_PARTS = "\\ the door's words\n: open-door\n  0 1 0 v3 translate ;\n";

// One string for each record, so a whole list can be compared at once. A record with an empty
// message keeps its last bar, as in "debug|chatter|".
std::string recordLine(const LogEntry& entry) {
    return std::string(Log::levelName(entry.level)) + "|" + entry.caption + "|" + entry.message;
}

// The key of each character, with Shift where a US keyboard needs it.
void press(Console& console, Level* level, char c) {
    bool shifted = false;
    // keyOf reports through its second argument whether Shift is needed. Shift then goes down
    // before the key and up after it, so that it does not alter the next character. No character
    // is passed along, so the console works it out from the symbol and Shift.
    const int key = ConsoleInput::keyOf(c, shifted);
    if (shifted) console.keyDown(SDLK_LSHIFT, 0, level);
    console.keyDown(key, 0, level);
    console.keyUp(key);
    if (shifted) console.keyUp(SDLK_LSHIFT);
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the whole process, so its mode and its list are set before the
        // level or the console can record anything.
        Log::setOutputMode(Log::OUTPUT_GL);
        Log::clearEntries();
        // `help` reads docs/level-language.md, which the game folder reaches through this link.
        folder.link(std::string(TURBINE_GAME_DIR) + "/docs", "docs");
        folder.write("levels/room.lvl", ROOM);
        std::filesystem::create_directory(folder.path() + "/levels/parts");
        folder.write("levels/parts/door.lvl", DOOR_PARTS);
        level = std::make_unique<Level>("room.lvl", Level::Host());
        level->build();
        console = std::make_unique<Console>();
        console->open();
        // Drops what building the level and opening the console may have recorded, so that
        // records() holds only what the test itself causes.
        Log::clearEntries();
    }
    // The console goes before the level it was working on. The game folder is declared first among
    // the members, so it is destroyed last and outlives both.
    void TearDown() override {
        console.reset();
        level.reset();
        Log::clearEntries();
    }

    // Types the line and Return, then runs it as the next update would; the
    // rows it added are what typed returns.
    std::string type(const std::string& line, bool run = true) {
        // Taken before the first key, so the result starts with the echoed line ("> " and the
        // text) and goes on with its output. With run false the entered line only waits: several
        // can be entered this way and then run by one runEntered.
        const std::size_t before = console->rows().size();
        for (char c : line) press(*console, level.get(), c);
        console->keyDown(SDLK_RETURN, 0, level.get());
        if (run) console->runEntered(*level, 1);
        return console->text(before);
    }
    // Oldest first, so back() is the newest record. The lines are copies and stay valid when the
    // log is cleared.
    std::vector<std::string> records() const {
        std::vector<std::string> lines;
        for (const LogEntry* entry : Log::entries()) lines.push_back(recordLine(*entry));
        return lines;
    }
    // Reads the top without taking it off. Values from earlier lines stay beneath it, which is why
    // the tests look only at the top.
    float floatTop() { return level->interpreter.floatStack.top(); }

    TestSupport::GameFolder folder{""};
    std::unique_ptr<Level> level;
    std::unique_ptr<Console> console;
};

TEST_F(ConsoleTest, ADefinitionTypedOnOneLineIsUsedOnTheNextAndMaySpanLines) {
    // 3 twice: fdup makes 3 3 and f+ leaves 6.
    type(": twice fdup f+ ;");
    type("3 twice");
    EXPECT_FLOAT_EQ(floatTop(), 6.0f);

    type(": thrice", false);
    EXPECT_EQ(console->prompt(), ":> ") << "an open definition shows in the prompt";
    EXPECT_FALSE(console->hasEntered()) << "nothing runs while the definition is open";
    // The definition is spread over three lines. For 2 thrice the two fdup give 2 2 2, then f+
    // makes 2 4 and the second f+ makes 6.
    type("fdup fdup", false);
    type("f+ f+ ;", false);
    EXPECT_EQ(console->prompt(), "> ");
    // The three lines were entered with run false, so the closed definition is compiled only here.
    // Without this call thrice would still be unknown on the next line.
    console->runEntered(*level, 1);
    type("2 thrice");
    EXPECT_FLOAT_EQ(floatTop(), 6.0f);
    // A string left open is continued likewise, its line break kept.
    type("s\" two", false);
    EXPECT_EQ(console->prompt(), "\"> ");
    type("lines\"");
    EXPECT_EQ(level->interpreter.stringStack.top(), "two\nlines");
    // Variables and constants stay as well.
    type("fvariable speed  4.5 speed f!  2 fconstant two");
    type("speed f@ two f*");
    EXPECT_FLOAT_EQ(floatTop(), 9.0f);
}

TEST_F(ConsoleTest, TypedWordsChangeTheLevelAndTriggersTheyRegisterRun) {
    Physics::Collider* door = static_cast<Physics::Collider*>(level->namedGroups.at("door")->getCollider());
    // collider-g@ leaves the group on its stack and phase-collider! leaves the collider, so cdrop
    // and gdrop take both off again. One drop too many would underflow and show up in the check
    // for records at the end of the test.
    type("s\" door\" g-by-name collider-g@ 0 1 0 v3 phase-collider! cdrop gdrop");
    EXPECT_EQ(door->phase, glm::vec3(0, 1, 0));

    const std::size_t triggers = level->triggers.size();
    // The 0 typed between the definition and the registration is the counter. It stays on the
    // float stack between frames, and each step runs count once: 0, 1, 2.
    type(": count 1 f+ ;  0  s\" count\" permanent-trigger");
    ASSERT_EQ(level->triggers.size(), triggers + 1);
    level->step(1.0f / 60.0f);
    level->step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(floatTop(), 2.0f) << "the typed trigger ran in the level's frames";
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(records().empty()) << records().front();
}

TEST_F(ConsoleTest, OutputWordsWriteToTheConsoleButTheLevelsOwnDebugRecordsStayInTheLog) {
    // log-debug takes the caption from the top of the string stack and the message from beneath
    // it, so the message is typed first.
    const std::string line = ".\" hello\"  s\" the message\" s\" caption\" log-debug";
    EXPECT_EQ(type(line), "> " + line + "\nhello\ncaption: the message\n");
    type(": chatter d\" chatter\" ;  s\" chatter\" permanent-trigger");
    // Taken after the trigger is registered, so only rows added by the step count. The same record
    // typed at the console would be shown; here the word runs from the level's frame, outside a
    // typed line.
    const std::size_t before = console->rows().size();
    level->step(1.0f / 60.0f);
    EXPECT_EQ(console->text(before), "");
    EXPECT_EQ(records().back(), "debug|chatter|") << "the record is in the log";
    Log::warning("Somewhere", "a warning");
    EXPECT_EQ(console->text(before), "Somewhere: a warning\n") << "other records show as they come";
}

// An error names its column and is marked under the typed line; the level goes on.
TEST_F(ConsoleTest, AnErrorIsShownWithItsColumnAndTheLevelGoesOn) {
    // shown is what follows the echoed line. marked is the part of the line singled out as faulty,
    // empty when the error has no place in the line and so no marked row.
    struct Case {
        const char* line;
        const char* record;
        const char* shown;
        const char* marked;
    };
    // Columns count from 1. In "1 2 f+ fdrop fdrop" the first fdrop takes the 3 and the second, at
    // column 14, finds the stack empty; this needs a float stack that was empty before the line.
    // An error while running carries its place in the message, while one found in reading the line
    // gets a row of its own for the column.
    const Case cases[] = {
        {"1 2 f+ fdrop fdrop", "error|float - Stack Underflow|fdrop - console:1, column 14",
         "float - Stack Underflow: fdrop - console:1, column 14\n    1 2 f+ fdrop fdrop\n", "fdrop"},
        {"1 nosuch 2", "warning|Unkown word|nosuch", "Unkown word: nosuch\ncolumn 3\n    1 nosuch 2\n", "nosuch"},
        {"1 fdrop then", "error|Compile error|console: then: then without if",
         "Compile error: console: then: then without if\ncolumn 9\n    1 fdrop then\n", "then"},
        {"s\" nothing\" execute", "error|Word not defined|nothing", "Word not defined: nothing\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case must find exactly one record, so those of the case before are dropped.
        Log::clearEntries();
        const std::size_t before = console->rows().size();
        type(c.line);
        EXPECT_EQ(records(), std::vector<std::string>{c.record});
        EXPECT_EQ(console->text(before), "> " + std::string(c.line) + "\n" + c.shown);
        const Console::Row& last = console->rows().back();
        EXPECT_EQ(last.isMark, *c.marked != 0);
        if (last.isMark) {
            EXPECT_EQ(last.marked, c.marked);
        }
    }
    // An error on a later line of a definition left open is marked under that line.
    const std::size_t before = console->rows().size();
    type(": broken", false);
    // The column counts within the line at fault, not from the start of the definition: two
    // spaces, "1" and a space put nosuch at column 5. The marked row indents the line by four
    // more, hence the six spaces in beforeMark.
    type("  1 nosuch ;");
    EXPECT_EQ(console->text(before), "> : broken\n:>   1 nosuch ;\nUnkown word: nosuch\ncolumn 5\n      1 nosuch ;\n");
    EXPECT_EQ(console->rows().back().beforeMark, "      1 ");
    EXPECT_EQ(console->rows().back().marked, "nosuch");
    // A plain line still runs, so the failed definition has not left the console waiting for its
    // end.
    type("7");
    EXPECT_FLOAT_EQ(floatTop(), 7.0f);
}

// Drawn, the page shows the cursor under the character it stands before and
// the marked part of an error's line over that part, not elsewhere in the line.
TEST_F(ConsoleTest, TheCursorAndTheMarkOfAnErrorAreDrawnWhereTheyStand) {
    TURBINE_REQUIRE_GL();
    Font font(12, new Fonts::Ascii(), "Michroma.ttf");
    Camera camera(glm::vec3(0, 0, 5), glm::vec3(0), glm::vec3(0, 1, 0));
    // The view, the viewport and the area read back share the size 800 by 600, so text widths in
    // the font's units can be compared with pixel columns.
    View view(&camera, glm::mat4(1.0f), 800.0f, 600.0f);
    const float left = 8.0f;  // the console's margin
    auto width = [&](const std::string& text) { return static_cast<float>(font.measure(text).total); };
    type("1 nosuch 2");  // the last row: "    1 nosuch 2", "nosuch" marked
    ASSERT_TRUE(console->rows().back().isMark);
    for (char c : std::string("ab")) press(*console, level.get(), c);

    // Each call clears to black and draws the page anew. Without that the cursor of the previous
    // pass would still be lit.
    auto drawnPage = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 800, 600);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        console->draw(view, font, 800, 600);
        return TestSupport::GLContext::readPixels(0, 0, 800, 600);
    };
    // The cursor, drawn a little below the line, holds the page's lowest lit pixels.
    for (const std::size_t at : {std::size_t(2), std::size_t(1)}) {
        SCOPED_TRACE("cursor at " + std::to_string(at));
        const std::vector<TestSupport::Pixel> page = drawnPage();
        // The bounds start beyond opposite ends, so the first lit pixel sets both. A lowest of -1
        // means that no pixel was lit.
        int lowest = -1, fromX = 800, toX = -1;
        // Row 0 is the bottom of the picture. The outer loop ends after the first row with a lit
        // pixel, but that row is scanned to its end to get the cursor's full width.
        for (int y = 0; y < 600 && lowest < 0; ++y)
            for (int x = 0; x < 800; ++x) {
                const TestSupport::Pixel& p = page[static_cast<std::size_t>(y) * 800 + x];
                if (std::max({p.r, p.g, p.b}) <= 100) continue;
                lowest = y;
                fromX = std::min(fromX, x);
                toX = std::max(toX, x);
            }
        ASSERT_GE(lowest, 0) << "nothing drawn";
        // With the cursor at 1 this is the margin, the prompt and the width of "a". The cursor is
        // as wide as an underscore, and a pixel on either side allows for rounding.
        const float cursorX = left + width(console->prompt()) + width(std::string("ab").substr(0, at));
        EXPECT_GE(fromX, cursorX - 1.0f);
        EXPECT_LE(toX, cursorX + font.advances['_'] + 1.0f);
        console->keyDown(SDLK_LEFT, 0, level.get());
    }

    // The error colour is the mark's alone on this page (the fault is a warning).
    const std::vector<TestSupport::Pixel> page = drawnPage();
    int fromX = 800, toX = -1, red = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const TestSupport::Pixel& p = page[static_cast<std::size_t>(y) * 800 + x];
            // Counts a pixel as red when red is strong and exceeds both green and blue by more
            // than 80. White or grey text has equal channels, a difference of 0, and is passed
            // over.
            if (p.r <= 150 || p.r - p.g <= 80 || p.r - p.b <= 80) continue;
            ++red;
            fromX = std::min(fromX, x);
            toX = std::max(toX, x);
        }
    // The two bounds below would also hold if no red were found, since fromX would still be 800
    // and toX -1. This check gives them their meaning.
    EXPECT_GT(red, 20) << "the mark is drawn";
    EXPECT_GE(fromX, left + width("    1 ") - 2.0f);
    EXPECT_LE(toX, left + width("    1 nosuch") + 2.0f);
}

// The same bad line typed again (Up, Return) shows its fault again: the log's
// folding of repeats does not swallow a new try.
TEST_F(ConsoleTest, ABadLineTypedTwiceShowsItsFaultBothTimes) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(type("1 2 f+ fdrop fdrop"),
                  "> 1 2 f+ fdrop fdrop\nfloat - Stack Underflow: fdrop - console:1, column 14\n    1 2 f+ fdrop fdrop\n");
    }
}

TEST_F(ConsoleTest, ARunawayLineIsStoppedByTheBudgetWithOneRecord) {
    // Small enough that the loop of 1e9 turns ends quickly, yet large enough that the second line
    // reaches the recursion limit before it.
    level->interpreter.mainProgramBudget = 100000;
    type("1e9 0 do loop");
    type(": deeper deeper ;  deeper");
    const std::vector<std::string> lines = records();
    // Must stop the test on failure, as the lines below index both records.
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "error|Statement budget spent|loop - console:1, column 10");
    // rfind from position 0 tests for a prefix. The column is left open, since deeper stands more
    // than once in the typed line.
    EXPECT_EQ(lines[1].rfind("error|Recursion too deep|deeper - console:1, column ", 0), 0u) << lines[1];
    // The budget is not left spent: the next line runs as usual.
    type("1");
    EXPECT_FLOAT_EQ(floatTop(), 1.0f);
}

TEST_F(ConsoleTest, TheConsoleWordsShowWordsHelpStacksDefinitionsAndWhere) {
    std::string shown = type("words fd");
    EXPECT_EQ(shown, "> words fd\nfdrop fdup\n2 words starting with fd\n");
    EXPECT_EQ(type("words ph"), "> words ph\nphase-collider! phase-collider@\n2 words starting with ph\n")
        << "starting with, not holding (sphere-collider)";
    shown = type("words");
    EXPECT_NE(shown.find(" spin"), std::string::npos) << "the level's words are in the vocabulary";
    EXPECT_NE(shown.find("where"), std::string::npos) << "and the console's";
    // The sum is the built-in vocabulary, the console's 5 words (the ones listed in the loop
    // below) and the level's 3: spin, ring and open-door. ring counts once although it is defined
    // twice, so a new word in the room or in the console changes the sum.
    EXPECT_NE(shown.find(std::to_string(Level::vocabulary().size() + 5 + 3) + " words\n"), std::string::npos)
        << shown;

    // Each console word has its entry in the reference, as every other word.
    for (const char* word : {"words", "help", ".s", "see", "where"}) {
        std::vector<std::string> entry;
        EXPECT_TRUE(ConsoleWords::referenceEntry(TURBINE_SOURCE_DIR "/docs/level-language.md", word, entry)) << word;
    }
    shown = type("help fdup");
    // The inner find gives the end of the echoed line and the outer one the end of the row after
    // it, so exactly the first two rows are compared and the rest of the entry may change.
    EXPECT_EQ(shown.substr(0, shown.find('\n', shown.find('\n') + 1) + 1),
              "> help fdup\nfdup ( f: a -- a a ). Copies the top float.\n");
    EXPECT_NE(shown.find("Example: `3 fdup f*` leaves 9."), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 10), "leaves 9.\n") << "the blank line after the entry is not shown";
    EXPECT_NE(type("help spin").find("spin: a word of this level (room.lvl:1); see spin shows it"),
              std::string::npos);
    EXPECT_NE(type("help nosuch").find("help: no entry for nosuch in docs/level-language.md"), std::string::npos);

    EXPECT_EQ(type("see spin"), "> see spin\nroom.lvl:1\n: spin 0 90 0 v3 rotate ;\n");
    EXPECT_EQ(type("see ring"), "> see ring\nroom.lvl:8\n: ring 2 ;\n") << "the file's later definition, in force";
    EXPECT_EQ(type("see open-door"), "> see open-door\nparts/door.lvl:2\n: open-door\n  0 1 0 v3 translate ;\n")
        << "a word of an included file, where it stands";
    type(": lift", false);
    type("  0 1 0 v3 translate ;");
    // A typed definition has no file or line to name, so its place is just "console". Its text
    // keeps the line break between the two entered lines.
    EXPECT_EQ(type("see lift"), "> see lift\nconsole\n: lift\n  0 1 0 v3 translate ;\n");
    type(": spin 0 45 0 v3 rotate ;");
    EXPECT_EQ(type("see spin"), "> see spin\nconsole\n: spin 0 45 0 v3 rotate ;\n") << "the definition in force";

    // Puts something on each stack that .s lists except the transforms, whose one entry was there
    // before. true shows as the integer -1. The values are left in place, and the collider is
    // taken from its stack again further down.
    type("1 2.5  1 2 3 v3  s\" hi\" s\" there\"  true  s\" door\" g-by-name collider-g@");
    EXPECT_EQ(type(".s"),
              "> .s\nf <2> 1 2.5\nv3 <1> (1 2 3)\ns <2> \"hi\" \"there\"\ni <1> -1\nt <1> (0 0 0)\ng <1> door\n"
              "c <1> door\n");

    EXPECT_EQ(type("where"), "> where\nwhere: no player in this level\n");
    glm::mat4 start(1.0f);
    // Fills start from the room's player-start, which gives the position (0, 0, 5) expected below.
    ASSERT_TRUE(level->playerStart(start));
    level->addPlayer(start);
    // No step runs in this test, so the collider looked at is set by hand.
    level->environment.lookedAtCollider = level->interpreter.colliderStack.top();
    EXPECT_EQ(type("where"),
              "> where\nplayer at (0.00 0.00 5.00), heading 0.00 degrees, pitch 0.00\n"
              "phase (1 1 1), gun phase (1 0 0)\n"
              "looking at door, phase (1 1 1)\n");
    // The rotation is multiplied on the right of start, so the player turns where it stands and
    // the position is unchanged. A turn of -90 degrees must be reported as 270.
    level->addPlayer(glm::rotate(start, glm::radians(-90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
    shown = type("where");
    // "> where\n" is 8 characters long, so the search from 8 finds the end of the second row.
    EXPECT_EQ(shown.substr(0, shown.find('\n', 8) + 1),
              "> where\nplayer at (0.00 0.00 5.00), heading 270.00 degrees, pitch 0.00\n")
        << "a heading to the left, in 0..360";
}

TEST_F(ConsoleTest, TabCompletesWordsAndInsideAStringTheLevelsNames) {
    for (char c : std::string("phase-coll")) press(*console, level.get(), c);
    const std::size_t before = console->rows().size();
    console->keyDown(SDLK_TAB, 0, level.get());
    // Two words begin this way, so Tab adds only the part they share and no space after it.
    EXPECT_EQ(console->line().text(), "phase-collider");
    EXPECT_EQ(console->text(before), "phase-collider! phase-collider@\n") << "the candidates are listed";
    press(*console, level.get(), '!');
    console->keyDown(SDLK_HOME, 0, level.get());
    for (char c : std::string("s\" do")) press(*console, level.get(), c);
    console->keyDown(SDLK_TAB, 0, level.get());
    // A completed name gets its closing quote, and the text after the cursor is kept. The cursor
    // ends behind the quote, after the 8 characters of s" door".
    EXPECT_EQ(console->line().text(), "s\" door\"phase-collider!");
    EXPECT_EQ(console->line().cursor(), 8u);
    // Ctrl+U drops what stands before the cursor; End goes back; a typed word completes with its space.
    console->keyDown(SDLK_LCTRL, 0, level.get());
    console->keyDown('u', 0, level.get());
    // Ctrl counts as held until its key up. Without it the letters typed next would be taken with
    // Ctrl.
    console->keyUp(SDLK_LCTRL);
    EXPECT_EQ(console->line().text(), "phase-collider!");
    console->keyDown(SDLK_END, 0, level.get());
    for (char c : std::string(" ri")) press(*console, level.get(), c);
    console->keyDown(SDLK_TAB, 0, level.get());
    EXPECT_EQ(console->line().text(), "phase-collider! ring ");
    // Left steps back over the space that completion added. Backspace then removes the g before
    // the cursor and Delete the space after it.
    console->keyDown(SDLK_LEFT, 0, level.get());
    console->keyDown(SDLK_BACKSPACE, 0, level.get());
    console->keyDown(SDLK_DELETE, 0, level.get());
    EXPECT_EQ(console->line().text(), "phase-collider! rin");

    // A name with a space in it is completed from the string's start.
    console->keyDown(SDLK_END, 0, level.get());
    console->keyDown(SDLK_LCTRL, 0, level.get());
    console->keyDown('u', 0, level.get());
    console->keyUp(SDLK_LCTRL);
    // Gives the level a name with a space. The line had to be emptied first, or this text would
    // have been added to what stood there.
    type("push s\" front gate\" named-transform pop");
    for (char c : std::string("s\" front g")) press(*console, level.get(), c);
    console->keyDown(SDLK_TAB, 0, level.get());
    EXPECT_EQ(console->line().text(), "s\" front gate\"") << console->text();
}

// The cursor stays within the line; Ctrl+U takes the cursor to the start with the text.
TEST_F(ConsoleTest, EditingKeysStopAtTheEndsOfTheLine) {
    const auto key = [this](int symbol) { console->keyDown(symbol, 0, level.get()); };
    for (char c : std::string("ab")) press(*console, level.get(), c);
    key(SDLK_HOME);
    key(SDLK_BACKSPACE);
    key(SDLK_LEFT);
    press(*console, level.get(), 'x');
    // Backspace and Left at the start did nothing, so x went in at 0 and the cursor moved to 1.
    EXPECT_EQ(console->line().text(), "xab");
    EXPECT_EQ(console->line().cursor(), 1u);
    key(SDLK_END);
    key(SDLK_DELETE);
    key(SDLK_RIGHT);
    press(*console, level.get(), 'y');
    EXPECT_EQ(console->line().text(), "xaby");
    // Two steps from the start put the cursor between "xa" and "by", so Ctrl+U removes only "xa".
    key(SDLK_HOME);
    key(SDLK_RIGHT);
    key(SDLK_RIGHT);
    key(SDLK_LCTRL);
    key('u');
    console->keyUp(SDLK_LCTRL);
    EXPECT_EQ(console->line().text(), "by");
    EXPECT_EQ(console->line().cursor(), 0u);
    press(*console, level.get(), 'z');
    EXPECT_EQ(console->line().text(), "zby");
}

// A key types the character its layout gives (key downs as SDL brings them
// from a French keyboard: Shift, AltGr, a dead key's character in an event of
// its own without a symbol); a key down without one (a script's, an old
// recording's) types its symbol's character, with Shift as on a US keyboard.
TEST_F(ConsoleTest, KeysTypeTheCharacterOfTheLayoutAndWithoutOneTheirSymbolsAsOnAUsKeyboard) {
    // The line is not emptied between rows: each row's expected line builds on the one before, so
    // rows cannot be moved or removed alone. A character of 0 means that the event brought none.
    const struct {
        const char* what;
        int held;  // the modifier held for the key; 0: none
        int key, place, character;
        const char* line;  // the line after it
    } keys[] = {
        {"Shift and the key of & and 1: 1", SDLK_LSHIFT, '&', 10, '1', "1"},
        {"AltGr and the key of a grave a: @", SDLK_MODE, 224, 19, '@', "1@"},
        {"a dead circumflex, then Space: ^", 0, 0, 0, '^', "1@^"},
        {"Shift and the key of , and ?: ? (a US Shift gives <)", SDLK_LSHIFT, ',', 58, '?', "1@^?"},
        {"e acute, past ASCII: nothing", 0, 233, 11, 233, "1@^?"},
        {"AltGr and e: the euro sign, past ASCII: nothing, not its symbol's e", SDLK_MODE, 'e', 26, 0x20AC, "1@^?"},
        {"no character: Shift and 1 on a US keyboard", SDLK_LSHIFT, '1', 0, 0, "1@^?!"},
        {"no character: the key of ;", 0, ';', 0, 0, "1@^?!;"},
        {"Ctrl and u (a control character): the line before the cursor goes", SDLK_LCTRL, 'u', 30, 0x15, ""},
        {"then a letter", 0, 'x', 53, 'x', "x"},
    };
    for (const auto& k : keys) {
        if (k.held) console->keyDown(k.held, 0, level.get());
        // The console takes the key even when it types nothing, as for e acute, so it returns true
        // for each row.
        EXPECT_TRUE(console->keyDown(k.key, k.place, level.get(), k.character)) << k.what;
        console->keyUp(k.key);
        if (k.held) console->keyUp(k.held);
        EXPECT_EQ(console->line().text(), k.line) << k.what;
    }
}

TEST_F(ConsoleTest, TheHistoryIsWalkedAndKeptAcrossRunsToItsLastThousandLines) {
    const std::string configFolder = folder.path() + "/config/turbine";
    // The history goes into the test's own folder, before the first line is typed. The file is
    // read below while the console is still open, so a line is saved when it is entered and not at
    // the end of the run.
    console->keepHistoryIn(configFolder);
    type("1 2 f+");
    type("s\" a\" sdrop");
    type("s\" a\" sdrop");  // a repeat of the newest is not kept twice
    const std::string file = configFolder + "/" + ConsoleHistory::FILE_NAME;
    EXPECT_EQ(TestSupport::readFile(file), "1 2 f+\ns\" a\" sdrop\n");

    // The next run reads it back.
    console = std::make_unique<Console>();
    console->open();
    console->keepHistoryIn(configFolder);
    for (char c : std::string("3 4")) press(*console, level.get(), c);
    console->keyDown(SDLK_UP, 0, level.get());
    EXPECT_EQ(console->line().text(), "s\" a\" sdrop");
    // There are two lines in the history, so the second Up reaches the oldest and the third has
    // nowhere to go. Two Downs then pass the newest line and return to the unfinished "3 4".
    console->keyDown(SDLK_UP, 0, level.get());
    console->keyDown(SDLK_UP, 0, level.get());
    EXPECT_EQ(console->line().text(), "1 2 f+") << "the oldest stays";
    console->keyDown(SDLK_DOWN, 0, level.get());
    console->keyDown(SDLK_DOWN, 0, level.get());
    EXPECT_EQ(console->line().text(), "3 4") << "the line being typed comes back";
    // The line still holds "3 4", so what is entered is "3 45 6". Entering it also ends the walk
    // through the history, which the Down below relies on.
    type("5 6");
    press(*console, level.get(), '7');
    console->keyDown(SDLK_DOWN, 0, level.get());
    EXPECT_EQ(console->line().text(), "7") << "Down while not walking keeps the line being typed";

    std::ofstream(file, std::ios::trunc) << [] {
        std::string text;
        for (int k = 0; k < 1005; ++k) text += std::to_string(k) + "\n";
        return text;
    }();
    console = std::make_unique<Console>();
    console->open();
    console->keepHistoryIn(configFolder);
    ASSERT_EQ(console->typedHistory().lines().size(), ConsoleHistory::MOST_LINES);
    EXPECT_EQ(console->typedHistory().lines().front(), "5");
    // Saved by a new file taking the old one's name: a reader of the old file reads it whole.
    std::ifstream reading(file);
    // One more line pushes out the oldest: 5 goes, and the saved file starts with 6. The stream
    // opened before this still reads the old file, which starts with 0.
    type("new");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reading), std::istreambuf_iterator<char>()).substr(0, 4),
              "0\n1\n");
    const std::string kept = TestSupport::readFile(file);
    EXPECT_EQ(kept.substr(0, 2), "6\n");
    EXPECT_EQ(kept.substr(kept.size() - 9), "1004\nnew\n");
}

// Records show in their level's colour; scrolled back, the rows looked at stay while more come.
TEST_F(ConsoleTest, TheLogsRecordsShowInTheirColoursAndStayInPlaceScrolledBack) {
    Log::error("E", "an error");
    Log::warning("W", "a warning");
    Log::info("I", "an info");
    const std::size_t shown = console->rows().size();
    // The indices below subtract from an unsigned size, so fewer than three rows would wrap
    // around.
    ASSERT_GE(shown, 3u);
    EXPECT_EQ(console->rows()[shown - 3].tone, ConsoleOutput::Tone::Error);
    EXPECT_EQ(console->rows()[shown - 2].tone, ConsoleOutput::Tone::Warning);
    EXPECT_EQ(console->rows()[shown - 1].tone, ConsoleOutput::Tone::Info);

    // Enough rows to scroll through. Each message differs, since the log folds repeats.
    for (int k = 0; k < 40; ++k) Log::warning("Row", std::to_string(k));
    console->keyDown(SDLK_PAGEUP, 0, level.get());
    const std::size_t back = console->scrolledBack();
    ASSERT_GT(back, 0u);
    Log::warning("Row", "one more");
    // The distance is counted from the newest row, so it must grow by one when a row is added
    // below for the view to stay on the same rows.
    EXPECT_EQ(console->scrolledBack(), back + 1) << "the rows looked at moved";
    // One page down would leave the added row still to go. The second stops at the newest row.
    console->keyDown(SDLK_PAGEDOWN, 0, level.get());
    console->keyDown(SDLK_PAGEDOWN, 0, level.get());
    EXPECT_EQ(console->scrolledBack(), 0u);
}

TEST_F(ConsoleTest, ALineLongerThanTheConsoleTakesIsCutOnceSaid) {
    const std::string paste(Console::LONGEST_LINE + 20, '1');
    // Entered but not run, as only the typing is tested here. The notice comes while the keys are
    // typed, so it stands in the result before the echoed line.
    const std::string shown = type(paste, false);
    EXPECT_EQ(console->rows().size() > 0, true);
    EXPECT_NE(shown.find("the line is full (1000 characters): what follows is dropped\n"), std::string::npos);
    // Searches again from one past the first find, so a second notice among the 20 dropped
    // characters would be found.
    EXPECT_EQ(shown.find("the line is full", shown.find("the line is full") + 1), std::string::npos) << "said once";
    EXPECT_NE(shown.find("> " + std::string(Console::LONGEST_LINE, '1') + "\n"), std::string::npos);
}

TEST_F(ConsoleTest, TheConsoleKeyOpensAndClosesByItsPlaceAndClosedItTakesNoKeys) {
    console->close();
    // The result tells whether the console took the key. False leaves it to the game, true keeps
    // it from the game.
    EXPECT_FALSE(console->keyDown('w', 0, level.get()));
    // Only the place decides here: the symbol 178 is not the one on a US keyboard. Further down
    // the symbol alone opens the console when the place is 0.
    EXPECT_TRUE(console->keyDown(178, Console::TOGGLE_PLACE, level.get())) << "a layout's own symbol at the place";
    EXPECT_TRUE(console->isOpen());
    EXPECT_TRUE(console->keyDown('w', 0, level.get()));
    EXPECT_FALSE(console->keyDown(SDLK_F2, 0, level.get())) << "the F keys go on to the game";
    EXPECT_TRUE(console->keyDown(SDLK_ESCAPE, 0, level.get()));
    EXPECT_FALSE(console->isOpen());
    EXPECT_TRUE(console->keyDown('`', 0, level.get())) << "the US symbol without a place";
    EXPECT_TRUE(console->isOpen());
}

}  // namespace
