// The .play script reader: a script using every command, and each kind of fault
// reported with the file and line.
#include <gtest/gtest.h>

#include <SDL.h>

#include "playthrough/PlayScript.h"

using Playthrough::PlayScript;
using Playthrough::Step;

namespace {

TEST(PlayScript, ReadsEveryCommandWithItsLine) {
    PlayScript script;
    ASSERT_TRUE(script.parse("# a comment line\n"
                             "level gamma/level01.lvl   # the level\n"
                             "expect gamma/level02.lvl\n"
                             "\n"
                             "allow-deaths\n"
                             "hold w lshift\n"
                             "wait 1.5\n"
                             "release w\n"
                             "tap f12 space\n"
                             "look 120 -30\n"
                             "click\n"
                             "click right\n"
                             "screenshot\n",
                             "a.play"))
        << script.error();
    // The trailing comment on the level line must go, along with the blanks before it, or the path
    // would not compare equal.
    EXPECT_EQ(script.level, "gamma/level01.lvl");
    EXPECT_EQ(script.expect, "gamma/level02.lvl");
    EXPECT_TRUE(script.allowDeaths);
    // The level, expect and allow-deaths lines set fields of the script and add no step, which
    // leaves eight. This is an assertion because the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(script.steps.size(), 8u);
    const Step& hold = script.steps[0];
    EXPECT_EQ(hold.kind, Step::Hold);
    // SDL's symbol for a letter key is its lower-case character, so 'w' stands for itself. Keys
    // keep the order they were written in.
    EXPECT_EQ(hold.keys, (std::vector<int>{'w', SDLK_LSHIFT}));
    EXPECT_EQ(hold.line, 6);
    EXPECT_EQ(script.steps[1].kind, Step::Wait);
    // 1.5 s at 60 frames per second.
    EXPECT_EQ(script.steps[1].frames, 90);
    EXPECT_EQ(script.steps[2].kind, Step::Release);
    EXPECT_EQ(script.steps[3].kind, Step::Tap);
    EXPECT_EQ(script.steps[3].keys, (std::vector<int>{SDLK_F12, SDLK_SPACE}));
    EXPECT_EQ(script.steps[4].kind, Step::Look);
    EXPECT_EQ(script.steps[4].dx, 120);
    // A minus sign is accepted here; with +y looking down, -30 looks up.
    EXPECT_EQ(script.steps[4].dy, -30);
    EXPECT_EQ(script.steps[5].button, SDL_BUTTON_LEFT);
    EXPECT_EQ(script.steps[6].button, SDL_BUTTON_RIGHT);
    EXPECT_EQ(script.steps[7].kind, Step::Screenshot);
    EXPECT_EQ(script.steps[7].line, 13);
    // The waits, a frame for the tap, the look and each click, and ten seconds more.
    EXPECT_EQ(script.scriptFrames(), 94);
    // 90 frames of waiting, 1 for the tap, 1 for the look and 2 for the clicks make 94. No timeout
    // was written, so 10 s at 60 frames per second are added.
    EXPECT_EQ(script.timeoutFrames(), 94 + 600);
}

TEST(PlayScript, TypeTakesTheRestOfItsLineAsWrittenCommentMarkIncluded) {
    PlayScript script;
    ASSERT_TRUE(script.parse("level a.lvl\nexpect b.lvl\ntype s\" a  b\" sdrop  # typed too\ntype 1\n", "a.play"))
        << script.error();
    ASSERT_EQ(script.steps.size(), 2u);
    EXPECT_EQ(script.steps[0].kind, Step::Type);
    // The double blanks and the # survive, so this line must escape both the comment stripping and
    // the splitting into words that other commands get.
    EXPECT_EQ(script.steps[0].name, "s\" a  b\" sdrop  # typed too");
    EXPECT_EQ(script.steps[1].name, "1");
    EXPECT_EQ(script.scriptFrames(), 2) << "a frame each";
    EXPECT_FALSE(script.parse("level a.lvl\nexpect b.lvl\ntype\n", "s.play"));
    EXPECT_EQ(script.error(), "s.play:3: type wants the text to type");
}

TEST(PlayScript, AWrittenTimeoutReplacesTheDefault) {
    PlayScript script;
    ASSERT_TRUE(script.parse("level a.lvl\nexpect b.lvl\ntimeout 90\nwait 100\n", "a.play")) << script.error();
    // The 100 s wait would give 6000 + 600 frames by default; the written 90 s gives 5400. A
    // timeout shorter than the script itself is therefore no fault.
    EXPECT_EQ(script.timeoutFrames(), 90 * 60);
    EXPECT_FALSE(script.allowDeaths);
}

TEST(PlayScript, FaultsNameTheFileAndLine) {
    const std::string head = "level a.lvl\nexpect b.lvl\n";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {head + "jump\n", "s.play:3: unknown command \"jump\""},
        {head + "hold w\nhold shft\n", "s.play:4: unknown key \"shft\""},
        {head + "tap W\n", "s.play:3: unknown key \"W\""},
        {head + "release\n", "s.play:3: release wants at least one key"},
        {head + "wait soon\n", "s.play:3: wait wants seconds of game time, not \"soon\""},
        {head + "wait -1\n", "s.play:3: wait wants seconds of game time, not \"-1\""},
        {head + "wait 1s\n", "s.play:3: wait wants seconds of game time, not \"1s\""},
        {head + "wait\n", "s.play:3: wait wants seconds of game time"},
        {head + "timeout 0\n", "s.play:3: a timeout of no time cannot pass"},
        {head + "timeout 5\ntimeout 6\n", "s.play:4: timeout was already given on line 3"},
        {head + "look 10\n", "s.play:3: look wants two pixel counts: right and down"},
        {head + "look 1.5 2\n", "s.play:3: look wants whole pixel counts, not \"1.5 2\""},
        {head + "click twice\n", "s.play:3: unknown button \"twice\" (left, middle, right)"},
        {head + "screenshot a b\n", "s.play:3: screenshot wants at most a name"},
        {head + "point 3\n", "s.play:3: point wants the pointer's place: pixels from the window's left and top"},
        {head + "point -1 4\n", "s.play:3: point wants whole pixel counts from 0, not \"-1 4\""},
        {head + "focus-lost now\n", "s.play:3: focus-lost wants no arguments"},
        {head + "allow-deaths 3\n", "s.play:3: allow-deaths wants no arguments"},
        {"level a.lvl\nlevel b.lvl\n", "s.play:2: level was already given on line 1"},
        {"level a.lvl b.lvl\n", "s.play:1: level wants one level path"},
        {"expect b.lvl\nwait 1\n", "s.play:2: no \"level\" line: which level does the script play?"},
        {"level a.lvl\nwait 1\n# end\n", "s.play:3: no \"expect\" line: which level must the exit ask for?"},
        {"# again\nlevel a.lvl\nexpect a.lvl\n", "s.play:3: expect names the played level itself"},
        {"", "s.play:1: no \"level\" line: which level does the script play?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh script for each case, so no fault or earlier line carries over.
        PlayScript script;
        EXPECT_FALSE(script.parse(c.text, "s.play"));
        // The whole message is compared: rewording one in the parser means changing it here.
        EXPECT_EQ(script.error(), c.error);
    }
}

TEST(PlayScript, KeyNames) {
    // Names are case-sensitive. A lone f is the letter, while f0, f01 and f16 are no function
    // keys. The keyN form takes a symbol by number, but key32 is refused: 32 is SDLK_SPACE, which
    // has the name space.
    const struct {
        const char* name;
        int key;
    } cases[] = {{"a", 'a'},          {"z", 'z'},           {"0", '0'},           {"9", '9'},
                 {"space", SDLK_SPACE}, {"lshift", SDLK_LSHIFT}, {"rshift", SDLK_RSHIFT}, {"lctrl", SDLK_LCTRL},
                 {"rctrl", SDLK_RCTRL}, {"escape", SDLK_ESCAPE}, {"tab", SDLK_TAB},     {"return", SDLK_RETURN},
                 {"f1", SDLK_F1},      {"f10", SDLK_F10},     {"f12", SDLK_F12},     {"f15", SDLK_F15},
                 {"f0", -1},           {"f01", -1},           {"f", 'f'},             {"A", -1},
                 {"shift", -1},        {"ab", -1},            {"", -1},           {"f16", -1},
                 {"key44", 44},        {"key32", -1}};
    for (const auto& c : cases) EXPECT_EQ(PlayScript::keyCode(c.name), c.key) << c.name;
}

TEST(PlayScript, AMissingFileIsAFault) {
    PlayScript script;
    EXPECT_FALSE(script.load("/nonexistent/x.play"));
    // No line was read, so the message carries the path without a line number.
    EXPECT_EQ(script.error(), "/nonexistent/x.play: cannot read the script");
}

}  // namespace
