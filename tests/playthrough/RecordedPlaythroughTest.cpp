// A recording read as a playthrough: which level it plays and must reach, its
// frames as steps, and the `.play` script it converts to (the frames each line
// lands in, at 60 fps and at other frame times).
#include <gtest/gtest.h>

#include <string>

#include "playthrough/RecordedPlaythrough.h"

using Playthrough::PlayScript;
using Playthrough::RecordedPlaythrough;
using Playthrough::Step;

namespace {

const std::string HEAD = "turbine-recording 1\nbuild test\nlevel a.lvl\n";
// An idle frame whose time is 1/60 s as a float, so consecutive ticks land in consecutive 60 fps
// frames.
const std::string TICK = "f 0.0166666675\n";

std::string ticks(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += TICK;
    return text;
}

// The script's lines after its "# Converted ..." comment, level and expect.
std::string body(const std::string& script) {
    std::size_t at = 0;
    // Each pass moves to just behind the next newline. In a text with too few lines find() gives
    // npos, and npos + 1 wraps to 0, so the search starts over and the comparison fails on a
    // visible text instead of substr() throwing.
    for (int line = 0; line < 3; ++line) at = script.find('\n', at) + 1;
    return script.substr(at);
}

TEST(RecordedPlaythrough, PlaysItsFirstLevelUpToTheNextOne) {
    RecordedPlaythrough recorded;
    ASSERT_TRUE(recorded.loadText(HEAD + "f 0.02 m 3 -2 b 1 kd w md 1\nlevel a.lvl\n" + TICK + "level b.lvl\n" + TICK +
                                      "level c.lvl\n",
                                  "r.rec"))
        << recorded.error();
    EXPECT_EQ(recorded.level(), "a.lvl");
    EXPECT_EQ(recorded.expect(), "b.lvl");  // a level built again is a reset, not the next one

    const PlayScript script = recorded.script();
    EXPECT_EQ(script.level, "a.lvl");
    EXPECT_EQ(script.expect, "b.lvl");
    EXPECT_EQ(script.levelLineNumber(), 3);
    // ASSERT, not EXPECT: steps[0] below is undefined on an empty vector, so the test has to stop
    // here.
    ASSERT_EQ(script.steps.size(), 2u);  // not the frame after b.lvl
    const Step& first = script.steps[0];
    EXPECT_EQ(first.kind, Step::Frame);
    EXPECT_EQ(first.line, 4);
    // The step keeps the recorded 0.02 s; only playText() moves frames to the 60 fps grid. The
    // exact comparison holds because both texts read as the same float.
    EXPECT_EQ(first.input.seconds, 0.02f);
    EXPECT_EQ(first.input.dx, 3);
    EXPECT_EQ(first.input.dy, -2);
    EXPECT_EQ(first.input.buttons, 1);
    ASSERT_EQ(first.input.events.size(), 2u);
    EXPECT_EQ(first.input.events[0], (InputEvent{InputEvent::KeyDown, 'w'}));
    EXPECT_EQ(first.input.events[1], (InputEvent{InputEvent::MouseDown, 1}));
    // The time-out follows from the recording's length: its 2 frames and ten more seconds, 602
    // frames at 60 per second.
    EXPECT_EQ(script.timeoutFrames(), 2 + 10 * Playthrough::FRAMES_PER_SECOND);

    // The caller's expected level wins.
    ASSERT_TRUE(recorded.loadText(HEAD + TICK + "level b.lvl\n", "r.rec", "z.lvl"));
    // The same object is loaded a second time, so this also shows that the b.lvl of the first load
    // does not linger.
    EXPECT_EQ(recorded.expect(), "z.lvl");
}

TEST(RecordedPlaythrough, FaultsSayWhatIsMissing) {
    const struct {
        std::string text, expect, error;
    } cases[] = {
        {HEAD + TICK, "", "r.rec: the recording never leaves a.lvl: name the level its exit must ask for (--expect LEVEL)"},
        {HEAD + TICK + "level a.lvl\n", "", "r.rec: the recording never leaves a.lvl: name the level its exit must ask "
                                             "for (--expect LEVEL)"},
        {HEAD + TICK, "a.lvl", "r.rec: the expected level is the played level itself"},
        {"turbine-recording 1\nbuild test\n" + TICK + "level a.lvl\n", "b.lvl",
         "r.rec:3: a frame before the first level line: which level does it play?"},
        {"turbine-recording 1\nbuild test\n", "b.lvl", "r.rec: the recording names no level"},
        // The reader's own faults, also after the played level.
        {HEAD + TICK + "level b.lvl\nf x\n", "", "r.rec:6: the frame time \"x\" is not a number of seconds from 0 to 3600"},
        {"turbine-recording 9\n", "", "r.rec:1: recording format version 9 is not known to this build (it reads 1 to 4)"},
    };
    for (const auto& c : cases) {
        RecordedPlaythrough recorded;
        EXPECT_FALSE(recorded.loadText(c.text, "r.rec", c.expect)) << c.text;
        EXPECT_EQ(recorded.error(), c.error);
    }
}

TEST(RecordedPlaythrough, ConvertsToAScriptFrameForFrame) {
    // Waits are frames / 60 to three decimals: 90 ticks give 1.5, and one frame gives 0.017, which
    // reads back as 0.017 * 60 = 1.02, so 1. At 30 fps the frames start at 0, 2, 4 and 6 and the
    // recording ends at 8; the look uses frame 4, leaving 5 to 7 as wait 0.05. At 200 fps the
    // starts 0 and 0.3 round to frame 0 and 0.6 and 0.9 to frame 1; the look uses frame 0, and the
    // end at 1.2 rounds to 1, so no wait is left.
    const struct {
        const char* what;
        std::string frames;
        std::string script;
    } cases[] = {
        {"idle frames are one wait, to the end of the recording", ticks(90), "wait 1.5\n"},
        {"keys go down and up in the frame they came, runs of one kind on one line",
         TICK + "f 0.0166666675 kd w kd lshift ku a\n" + ticks(2) + "f 0.0166666675 ku w ku lshift\n",
         "wait 0.017\nhold w lshift\nrelease a\nwait 0.05\nrelease w lshift\nwait 0.017\n"},
        {"down in one frame and up first in the next is a tap",
         "f 0.0166666675 kd space kd 1\nf 0.0166666675 ku space ku 1 kd w\n" + TICK,
         "tap space 1\nhold w\nwait 0.033\n"},
        {"an up that is not first in the next frame is no tap",
         "f 0.0166666675 kd space\nf 0.0166666675 kd w ku space\n",
         "hold space\nwait 0.017\nhold w\nrelease space\nwait 0.017\n"},
        {"a look takes its frame, with the events of that frame",
         "f 0.0166666675 m 5 0\nf 0.0166666675 m -3 2 kd e\n" + TICK,
         "look 5 0\nhold e\nlook -3 2\nwait 0.017\n"},
        {"a click takes its frame; the motion of that frame spills into the next, and the wait gives it back",
         "f 0.0166666675 m 4 4 b 1 md 1\nf 0.0166666675 b 1\nf 0.0166666675 mu 1\n" + ticks(2) +
             "f 0.0166666675 md 3\n",
         "click\nlook 4 4\nwait 0.05\nclick right\n"},
        {"button releases and the wheel are left out",
         "f 0.0166666675 md 4 mu 4\nf 0.0166666675 mu 1\n", "wait 0.033\n"},
        {"at 30 fps a frame lands in every second 60 fps frame",
         "f 0.0333333351\nf 0.0333333351 kd w\nf 0.0333333351 m 1 1\nf 0.0333333351\n",
         "wait 0.033\nhold w\nwait 0.033\nlook 1 1\nwait 0.05\n"},
        {"a console line typed in one frame is a type step",
         "f 0.0166666675 kd lshift kd key39 ku key39 ku lshift kd 1 ku 1 kd space ku space kd lshift kd key61 ku key61 "
         "ku lshift kd return ku return\n" + TICK,
         "type \"1 +\nwait 0.017\n"},
        {"keys that type nothing a script can are not",
         "f 0.0166666675 kd 1 ku 1 kd backspace ku backspace kd return ku return\n",
         "hold 1\nrelease 1\nhold backspace\nrelease backspace\nhold return\nrelease return\nwait 0.017\n"},
        {"at 200 fps frames share a 60 fps frame: events in order, motion summed",
         "f 0.005 kd w m 1 0\nf 0.005 m 2 1 ku w\nf 0.005\nf 0.005\n", "hold w\nrelease w\nlook 3 1\n"},
    };
    for (const auto& c : cases) {
        RecordedPlaythrough recorded;
        // The closing level line gives the recording its expected level; without it the load
        // fails. A failed ASSERT also ends the loop, so the cases after it do not run.
        ASSERT_TRUE(recorded.loadText(HEAD + c.frames + "level b.lvl\n", "r.rec")) << c.what << ": " << recorded.error();
        const std::string script = recorded.playText();
        EXPECT_EQ(body(script), c.script) << c.what;
        // What it writes reads back as a script.
        PlayScript parsed;
        // The whole text is parsed, not its body: a script needs its level and expect lines.
        EXPECT_TRUE(parsed.parse(script, "out.play")) << c.what << ": " << parsed.error();
    }
}

// A pause: Escape taps, the free pointer's places, a click in the menu, and
// the focus lost, each in the frame it came.
TEST(RecordedPlaythrough, ConvertsPausesThePointerOfTheMenusAndALostFocus) {
    const std::string head = "turbine-recording 3\nbuild test\nlevel \"a.lvl\"\n";
    RecordedPlaythrough recorded;
    ASSERT_TRUE(recorded.loadText(head +
                                      "f 0.0166666675 kd escape 9\n"
                                      "f 0.0166666675 p 400 300 ku escape 9\n"
                                      "f 0.0166666675 p 400 300\n"
                                      "f 0.0166666675 p 380 250\n"
                                      "f 0.0166666675 b 1 p 380 250 md 1\n"
                                      "f 0.0166666675 p 380 250 mu 1 fl\n"
                                      "f 0.0166666675 kd w 25 fl\n"
                                      "level \"b.lvl\"\n",
                                  "r.rec"))
        << recorded.error();
    const std::string script = recorded.playText();
    // A point and a focus-lost take no frame of their own, so the wait after them counts the frame
    // they are in: wait 0.033 is the second and third frame. The repeated places 400 300 and 380
    // 250 give no new point.
    EXPECT_EQ(body(script),
              "tap escape\npoint 400 300\nwait 0.033\npoint 380 250\nwait 0.017\nclick\nfocus-lost\nwait 0.017\n"
              "hold w\nfocus-lost\nwait 0.017\n");
    PlayScript parsed;
    ASSERT_TRUE(parsed.parse(script, "out.play")) << parsed.error();
    // The tap and the click take one frame each and the waits 2, 1, 1 and 1: as many as were
    // recorded.
    EXPECT_EQ(parsed.scriptFrames(), 7);
}

// Console lines run are type steps in the frames that ran them (a definition
// over two lines, two steps); the keys the open console took on the way are
// left out (a typed w, Up for the history), the console's key and the keys
// after it closed are kept.
TEST(RecordedPlaythrough, ConsoleLinesRunAreTypeStepsWithoutTheKeysThatTypedThem) {
    const std::string head = "turbine-recording 4\nbuild test\nlevel \"a.lvl\"\n";
    RecordedPlaythrough recorded;
    // In the c line the doubled backslash leaves \x0a for the recording's reader, which makes it
    // the line break between the two steps. With a single one C++ would take \x0a2 as one
    // character.
    ASSERT_TRUE(recorded.loadText(head +
                                      "f 0.0166666675 kd key96 49\n"
                                      "f 0.0166666675 ku key96 49 kd w 25\n"
                                      "f 0.0166666675 ku w 25 kd up 111\n"
                                      "f 0.0166666675 ku up 111 kd return 36\n"
                                      "c \": sq dup f* ;\\x0a2 sq .\"\n"
                                      "f 0.0166666675 ku return 36\n"
                                      "f 0.0166666675 kd key96 49\n"
                                      "f 0.0166666675 ku key96 49 kd w 25\n"
                                      "f 0.0166666675 ku w 25\n"
                                      "level \"b.lvl\"\n",
                                  "r.rec"))
        << recorded.error();
    const std::string script = recorded.playText();
    // The eight frames are all accounted for: the wait covers the two whose keys were dropped, and
    // the second type step uses the frame in which Return came up.
    EXPECT_EQ(body(script),
              "tap key96\nwait 0.033\ntype : sq dup f* ;\ntype 2 sq .\ntap key96\ntap w\nwait 0.017\n");
    PlayScript parsed;
    ASSERT_TRUE(parsed.parse(script, "out.play")) << parsed.error();
}

TEST(RecordedPlaythrough, MergedLooksSumARunOfMotionIntoItsFirstFrame) {
    RecordedPlaythrough recorded;
    ASSERT_TRUE(recorded.loadText(HEAD +
                                      "f 0.0166666675 m 1 0\nf 0.0166666675 m 2 -1\nf 0.0166666675 m 3 0\n"
                                      "f 0.0166666675\nf 0.0166666675 m 1 1\nf 0.0166666675 m 1 1 kd w\n"
                                      "level b.lvl\n",
                                  "r.rec"));
    // The first three motions sum to 6 -1 in frame one, and the wait covers frames two to four,
    // the idle one included. That idle frame ends the run, and the key in the last frame keeps its
    // look apart from the one before.
    EXPECT_EQ(body(recorded.playText(true)), "look 6 -1\nwait 0.05\nlook 1 1\nhold w\nlook 1 1\n");
    EXPECT_EQ(body(recorded.playText(false)),
              "look 1 0\nlook 2 -1\nlook 3 0\nwait 0.017\nlook 1 1\nhold w\nlook 1 1\n");
}

TEST(RecordedPlaythrough, TellsARecordingFromAScriptByItsFirstLine) {
    EXPECT_TRUE(RecordedPlaythrough::isRecording(TURBINE_SOURCE_DIR "/tests/playthrough/recordings/level01.rec"));
    EXPECT_FALSE(RecordedPlaythrough::isRecording(TURBINE_SOURCE_DIR "/tests/playthrough/level01.play"));
    // A file that cannot be opened is no recording, and this call reports no fault for it.
    EXPECT_FALSE(RecordedPlaythrough::isRecording("/nonexistent/x.rec"));
}

}  // namespace
