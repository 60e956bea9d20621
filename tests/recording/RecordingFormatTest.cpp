// The recording format: what the writer writes reads back the same, bit for bit;
// key names round-trip; every kind of bad recording is refused with a message
// that names the fault and its line.
#include <gtest/gtest.h>

#include <SDL_keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "recording/KeyNames.h"
#include "recording/RecordingFormat.h"
#include "recording/RecordingReader.h"
#include "recording/RecordingWriter.h"
#include "support/FileText.h"

namespace {

// The process id in the name keeps test processes that share the temporary folder apart, and the
// stem keeps the tests of one process apart. Nothing is created here: the writer makes the file,
// and each caller removes it at its end, which an ASSERT that fails earlier skips.
std::string temporaryPath(const char* stem) {
    return ::testing::TempDir() + stem + "-" + std::to_string(getpid()) + ".rec";
}

using TestSupport::readFile;

// Comparing bits is stricter than comparing floats: 0.0f and -0.0f are equal as floats but differ
// here. memcpy reads the representation without the undefined behaviour of a pointer cast.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Fills the parts that every format version has. The free pointer, the state digest and the
// console lines keep InputFrame's defaults, so a test that needs them sets them on the frame
// afterwards.
InputFrame frameOf(float seconds, int dx, int dy, uint8_t buttons, std::vector<InputEvent> events) {
    InputFrame frame;
    frame.seconds = seconds;
    frame.dx = dx;
    frame.dy = dy;
    frame.buttons = buttons;
    frame.events = std::move(events);
    return frame;
}

// Version 1 (bare level names), still read; version 2 quotes them.
const char* const HEADER = "turbine-recording 1\nbuild test\n";
const char* const HEADER2 = "turbine-recording 2\nbuild test\n";
// Version 3 gives keys their place, names the settings played with, and adds
// the free pointer's place and the focus loss.
const char* const HEADER3 = "turbine-recording 3\nbuild test\n";

}  // namespace

// Frames go through the writer into a real file and come back through the reader, which must give
// the same levels, settings and frames in the same order. Hand-picked frames cover the limits and
// each kind of event; the random ones after them cover the printing and parsing of frame times.
TEST(RecordingFormat, WhatIsWrittenReadsBackBitForBit) {
    std::vector<InputFrame> written = {
        frameOf(0.0f, 0, 0, 0, {}),
        frameOf(1.0f / 60.0f, 3, -2, 1,
                {{InputEvent::KeyDown, 'w', 25}, {InputEvent::MouseDown, 1}, {InputEvent::KeyUp, SDLK_LSHIFT, 50},
                 {InputEvent::MouseUp, 3}, {InputEvent::KeyDown, SDLK_F12, 0}, {InputEvent::KeyDown, SDLK_COMMA, 255}}),
        frameOf(RecordingFormat::MAX_FRAME_SECONDS, -RecordingFormat::MAX_MOTION, RecordingFormat::MAX_MOTION, 255, {}),
        frameOf(1.4e-45f, 0, 7, 0, {}),  // the smallest float above 0
        frameOf(0.25f, 0, 0, 0, {{InputEvent::KeyDown, 233, 11}}),  // a French layout's é, in the place of 2
        frameOf(0.25f, 0, 0, 0, {}),
        frameOf(0.5f, 4, 0, 0, {{InputEvent::KeyDown, SDLK_ESCAPE}, {InputEvent::FocusLost, 0}, {InputEvent::MouseDown, 1}}),
        frameOf(0.5f, 0, 0, 0, {}),
    };
    // The free pointer's place, at a window's corners.
    written[6].pointerFree = true;
    // These indices count from the list above: 6 is the frame with escape, the focus loss and a
    // mouse press, whose text is checked below as "p 799 0". A frame inserted earlier in the list
    // would shift them all.
    written[6].pointerX = 799;
    written[6].pointerY = 0;
    written[7].pointerFree = true;
    written[7].pointerX = RecordingFormat::MAX_POINTER;
    written[7].pointerY = 17;
    written[4].hasState = true;
    // Sixteen different hex digits with the top bit set: a dropped or swapped digit changes the
    // value, and so would reading it as a signed 64-bit number that stops at its maximum.
    written[4].state = 0xfedcba9876543210ull;
    written[5].hasState = true;  // a digest of 0 is still a digest
    // Frame times of every magnitude, drawn from the float bit patterns themselves.
    std::mt19937 random(7);
    // The exponent is drawn evenly, not the time itself, so tiny times come up as often as large
    // ones. The cast below cuts towards zero: 11.7 becomes 11 and -39.5 becomes -39. The fixed
    // seed makes the engine give the same sequence in each run.
    std::uniform_real_distribution<float> exponent(-40.0f, 11.8f);
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    for (int i = 0; i < 20000; ++i) {
        // A mantissa of 1.9 with exponent 11 gives 1.9 * 2048 = 3891.2 seconds, more than a frame
        // may last (3600.5 is refused further down), so the next line cuts such times to the limit
        // before they are written.
        const float seconds = std::ldexp(mantissa(random), static_cast<int>(exponent(random)));
        written.push_back(frameOf(std::min(seconds, RecordingFormat::MAX_FRAME_SECONDS), 0, 0, 0, {}));
    }

    const std::string path = temporaryPath("roundtrip");
    RecordingWriter writer;
    ASSERT_TRUE(writer.open(path, "0.1.0-abc123")) << writer.error();
    // Settings belong to the recording's head and so are written before the first level: the
    // reader refuses a setting line that comes after it.
    ASSERT_TRUE(writer.setting("mouse-sensitivity", "2.5"));
    ASSERT_TRUE(writer.setting("key-crouch", "lctrl rctrl"));
    // The name ends at the first blank, while a value may hold blanks, as "lctrl rctrl" does. "two
    // words" would therefore read back as the setting "two", and a value's leading blank could not
    // be told from the separator. Refusing them leaves the writer open: everything below is still
    // written.
    EXPECT_FALSE(writer.setting("two words", "1"));
    EXPECT_FALSE(writer.setting("invert-look", " yes"));
    writer.level("gamma/level01.lvl");
    for (size_t i = 0; i < written.size(); ++i) {
        // The second level line goes between frames 1 and 2, so two frames precede it. The reading
        // loop checks for that same place.
        if (i == 2) writer.level("gamma/level04.lvl");
        writer.frame(written[i]);
    }
    // Each line is on disk as soon as it is written: a kill loses nothing before it.
    EXPECT_NE(readFile(path).find("f 0.0166666675 m 3 -2 b 1 kd w 25 md 1 ku lshift 50 mu 3 kd f12 0 kd key44 255\n"),
              std::string::npos)
        << readFile(path).substr(0, 200);
    // A button mask of 0 leaves no "b" part, and the escape event, built without a place, is
    // written with place 0. Events keep their order, here with the focus loss between the key and
    // the mouse button.
    EXPECT_NE(readFile(path).find("f 0.5 m 4 0 p 799 0 kd escape 0 fl md 1\n"), std::string::npos);
    ASSERT_TRUE(writer.close());

    RecordingReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.error();
    EXPECT_EQ(reader.version(), RecordingFormat::VERSION);
    EXPECT_EQ(reader.build(), "0.1.0-abc123");
    ASSERT_EQ(reader.settings().size(), 2u);
    EXPECT_EQ(reader.settings()[0].name, "mouse-sensitivity");
    EXPECT_EQ(reader.settings()[0].value, "2.5");
    EXPECT_EQ(reader.settings()[1].name, "key-crouch");
    EXPECT_EQ(reader.settings()[1].value, "lctrl rctrl");
    // The scan runs through the whole file first, yet the loop below still starts at the first
    // level line, because scanning does not move the reading position.
    ASSERT_TRUE(reader.scan()) << reader.error();
    EXPECT_EQ(reader.frameCount(), written.size());
    EXPECT_EQ(reader.levels(), (std::vector<std::string>{"gamma/level01.lvl", "gamma/level04.lvl"}));

    InputFrame frame;
    std::vector<std::string> levels;
    size_t index = 0;
    for (;;) {
        const RecordingReader::Item item = reader.next(frame);
        if (item == RecordingReader::Item::End) break;
        ASSERT_NE(item, RecordingReader::Item::Error) << reader.error();
        if (item == RecordingReader::Item::Level) {
            levels.push_back(reader.levelName());
            // `index` is the number of frames read so far: 0 at the first level line and 2 at the
            // second. A level line that came back too early or too late would fail here.
            EXPECT_EQ(index, levels.size() == 1 ? 0u : 2u);
            continue;
        }
        ASSERT_LT(index, written.size());
        const InputFrame& expected = written[index++];
        // An ASSERT, so that one fault in the number format stops the test at its first frame
        // instead of being reported for thousands. `index` has already moved on, so the message
        // counts frames from 1.
        ASSERT_EQ(bitsOf(frame.seconds), bitsOf(expected.seconds)) << "frame " << index << ": " << expected.seconds;
        EXPECT_EQ(frame.dx, expected.dx);
        EXPECT_EQ(frame.dy, expected.dy);
        EXPECT_EQ(frame.buttons, expected.buttons);
        EXPECT_EQ(frame.pointerFree, expected.pointerFree);
        EXPECT_EQ(frame.pointerX, expected.pointerX);
        EXPECT_EQ(frame.pointerY, expected.pointerY);
        EXPECT_EQ(frame.events, expected.events);
        EXPECT_EQ(frame.hasState, expected.hasState);
        EXPECT_EQ(frame.state, expected.state);
    }
    // The loop compares just the items it is given. These two totals catch a reader that ends
    // early or drops a level line.
    EXPECT_EQ(index, written.size());
    EXPECT_EQ(levels.size(), 2u);
    std::remove(path.c_str());
}

// A level name is whatever a level's load-level gave: every one the game can
// build reads back the same, and none of its bytes makes a line of its own or
// leaves the file anything but text.
TEST(RecordingFormat, EveryLevelNameReadsBackTheSameAndStaysOnItsLine) {
    // Each name attacks the line format in its own way. The one with a line end would, if written
    // raw, add a frame line that presses escape. The one with a zero byte needs its length, 11,
    // because a plain literal would stop at that byte. The last holds a real backslash before x41
    // and must not come back as "A.lvl".
    const std::vector<std::string> names = {
        "gamma/level 02.lvl", "niveau/\xc3\xa9t\xc3\xa9.lvl", "a.lvl\nf 0 kd escape", "quote\"and\\back.lvl",
        "tab\there.lvl", "#hash.lvl", "  spaced  .lvl", std::string("\x7f\x01\r\0end.lvl", 11), "\\x41.lvl",
    };
    const std::string path = temporaryPath("level-names");
    RecordingWriter writer;
    ASSERT_TRUE(writer.open(path, "test")) << writer.error();
    for (const std::string& name : names) {
        writer.level(name);
        writer.frame(frameOf(0.5f, 0, 0, 0, {}));
    }
    ASSERT_TRUE(writer.close());
    const std::string text = readFile(path);
    // Two head lines, then a level line and a frame line for each name: 2 + 2 * 9 = 20. A line end
    // written raw from a name would make it 21.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(2 + 2 * names.size()));
    // Printable ASCII and the line end are all that may appear, so tabs, carriage returns and the
    // bytes of an accented letter have to be written as escapes. The unsigned type matters: as a
    // signed char, 0xc3 would be negative.
    for (unsigned char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7e)) << int(c);

    RecordingReader reader;
    ASSERT_TRUE(reader.open(path)) << reader.error();
    ASSERT_TRUE(reader.scan()) << reader.error();
    EXPECT_EQ(reader.frameCount(), names.size());
    InputFrame frame;
    for (const std::string& name : names) {
        ASSERT_EQ(reader.next(frame), RecordingReader::Item::Level) << reader.error();
        EXPECT_EQ(reader.levelName(), name);
        ASSERT_EQ(reader.next(frame), RecordingReader::Item::Frame) << reader.error();
    }
    EXPECT_EQ(reader.next(frame), RecordingReader::Item::End);
    std::remove(path.c_str());
    // A name escaped by hand may use capital hex digits.
    ASSERT_TRUE(reader.openText(std::string(HEADER2) + "level \"\\xC3\\xA9t\\xc3\\xA9.lvl\"\n", "hand.rec"));
    // The same reader, which had reached its end, starts afresh with openText. The name mixes \xC3
    // and \xc3 and gives the same bytes for both.
    ASSERT_EQ(reader.next(frame), RecordingReader::Item::Level) << reader.error();
    EXPECT_EQ(reader.levelName(), "\xc3\xa9t\xc3\xa9.lvl");
}

// Looking ahead for the level the next frame builds (a replay's rebuilds)
// consumes nothing: after every look the reader goes on with the same items,
// names and line numbers as one that never looked, to the end.
TEST(RecordingFormat, ALookAheadForTheNextFramesBuildConsumesNothing) {
    // A level line after a frame names the level that this frame built, so "b.lvl" belongs to the
    // frame of 0.2 seconds. Once the frame of 0.1 is read, the look passes over the comment and
    // that next frame and finds b.lvl. The line for a.lvl stands before the first frame, so no
    // frame built it and no look reports it.
    const std::string text = std::string(HEADER2) + "level \"a.lvl\"\nf 0.1\n# aside\nf 0.2\nlevel \"b.lvl\"\nf 0.3\nf 0.4\n";
    RecordingReader plain;
    RecordingReader looking;
    ASSERT_TRUE(plain.openText(text, "r.rec")) << plain.error();
    ASSERT_TRUE(looking.openText(text, "r.rec")) << looking.error();
    InputFrame frame;
    InputFrame lookingFrame;
    std::string built;
    std::vector<std::string> looks;
    for (;;) {
        // One look is taken before each read, at the very start and before the end as well. Four
        // frames, two level lines and the end make seven items, hence seven looks. `built` is used
        // just when the call returns true.
        looks.push_back(looking.levelBuiltInNextFrame(built) ? built : "-");
        const RecordingReader::Item item = plain.next(frame);
        ASSERT_EQ(looking.next(lookingFrame), item) << "after " << looks.size() << " looks: " << looking.error();
        EXPECT_EQ(looking.lineNumber(), plain.lineNumber());
        if (item == RecordingReader::Item::Level) {
            EXPECT_EQ(looking.levelName(), plain.levelName());
        }
        if (item == RecordingReader::Item::Frame) {
            EXPECT_EQ(lookingFrame.seconds, frame.seconds);
        }
        // Leaving on an error too keeps the loop from running forever, since a reader with a fault
        // goes on returning Error.
        if (item == RecordingReader::Item::End || item == RecordingReader::Item::Error) break;
    }
    // Only while the frame before the one that built b.lvl is the last read.
    EXPECT_EQ(looks, (std::vector<std::string>{"-", "-", "b.lvl", "-", "-", "-", "-"}));
}

// Reading each name back to its own code also proves the names distinct: if two keys shared a
// name, one of them would come back as the other. The buffer of 16 bytes must hold the longest
// name with its terminating zero, as strlen is used on it.
TEST(RecordingFormat, EveryKeyHasOneNameThatReadsBack) {
    char name[16];
    for (int key = 0; key < KeyNames::KEY_LIMIT; ++key) {
        ASSERT_TRUE(KeyNames::name(key, name, sizeof name));
        EXPECT_EQ(KeyNames::code(name, std::strlen(name)), key) << name;
    }
    EXPECT_FALSE(KeyNames::name(KeyNames::KEY_LIMIT, name, sizeof name));
    EXPECT_FALSE(KeyNames::name(-1, name, sizeof name));
    // 119 is the code of 'w', which has a name of its own, so "key119" is refused as a second
    // spelling; a leading zero is refused likewise. -1 can stand for an unknown name because codes
    // start at 0.
    for (const char* unknown : {"key119", "key0119", "key323", "key-1", "f0", "f16", "f01", "W", "", "spacebar", "key"})
        EXPECT_EQ(KeyNames::code(unknown, std::strlen(unknown)), -1) << unknown;
}

TEST(RecordingFormat, CommentsBlankLinesAndWindowsLineEndsAreRead) {
    RecordingReader reader;
    // The text mixes both kinds of line end. The build's name loses the blanks around it and the
    // carriage return but keeps the blank inside, and the frame line shows that a tab separates
    // parts as a space does.
    ASSERT_TRUE(reader.openText("turbine-recording 1\r\n# recorded by hand\n\nbuild  any build \r\n"
                                "level a.lvl\n  # aside\nf 0.5\tkd space\n",
                                "hand.rec"))
        << reader.error();
    EXPECT_EQ(reader.build(), "any build");
    InputFrame frame;
    EXPECT_EQ(reader.next(frame), RecordingReader::Item::Level);
    EXPECT_EQ(reader.levelName(), "a.lvl");
    ASSERT_EQ(reader.next(frame), RecordingReader::Item::Frame) << reader.error();
    EXPECT_EQ(frame.seconds, 0.5f);
    EXPECT_EQ(frame.events, (std::vector<InputEvent>{{InputEvent::KeyDown, SDLK_SPACE}}));
    // Comments and blank lines are skipped as items but still counted: head 1, comment 2, blank 3,
    // build 4, level 5, comment 6, frame 7. Messages can thus name the line an editor shows.
    EXPECT_EQ(reader.lineNumber(), 7);
    EXPECT_EQ(reader.next(frame), RecordingReader::Item::End);
    EXPECT_EQ(reader.next(frame), RecordingReader::Item::End);
}

TEST(RecordingFormat, BadRecordingsAreRefusedWithTheirFaultAndLine) {
    // The long line is a comment, so this shows that the length limit holds even for text that is
    // otherwise ignored.
    const std::string overlong = std::string(HEADER) + "# " + std::string(RecordingFormat::MAX_LINE, 'x') + "\n";
    std::string manyEvents = std::string(HEADER) + "f 0.1";
    // The <= makes one event more than the limit: 4097 where 4096 are allowed.
    for (size_t i = 0; i <= RecordingFormat::MAX_EVENTS; ++i) manyEvents += " kd w";
    manyEvents += "\n";
    const struct {
        std::string text;
        const char* message;  // a part of the message, after "bad.rec:LINE: "
        int line;
    } cases[] = {
        {"", "empty", 1},
        {"\n\n", "not a turbine recording", 2},
        {"turbine-recording", "the last line has no line end", 1},
        {"turbine-recording 1 2\n", "format version is not a number", 1},
        {"turbine-recording 5\nbuild x\n", "format version 5 is not known to this build (it reads 1 to 4)", 1},
        {"turbine-recording 0\nbuild x\n", "format version 0 is not known to this build", 1},
        {"# comment\nturbine-recording 1\n", "not a turbine recording", 2},
        {"f 0.1\n", "not a turbine recording", 1},
        {"\x7f" "ELF\x02\x01\n", "a byte 0x7f at column 1", 1},
        {"turbine-recording 1\n", "no \"build\" line", 1},
        {"turbine-recording 1\nlevel a.lvl\n", "no \"build\" line", 2},
        {"turbine-recording 1\nbuild\n", "names no build", 2},
        {std::string(HEADER) + "f 0.1 kd", "the last line has no line end", 3},
        {std::string(HEADER) + "f 0.1 kd w\nf 0.1 k", "the last line has no line end", 4},
        {std::string(HEADER) + "f 0.1 \xff\xfe\n", "a byte 0xff at column 7: not a text recording", 3},
        {std::string(HEADER) + std::string("f 0.1\0\n", 7), "a byte 0x00", 3},
        {std::string(HEADER) + "f 0.1\n" + std::string(RecordingFormat::MAX_LINE + 10, 'y'), "a line longer than", 4},
        {overlong, "a line longer than", 3},
        {std::string(HEADER) + "f\n", "without its frame time", 3},
        {std::string(HEADER) + "f -0.1\n", "the frame time \"-0.1\" is not a number of seconds", 3},
        {std::string(HEADER) + "f nan\n", "the frame time \"nan\"", 3},
        {std::string(HEADER) + "f inf\n", "the frame time \"inf\"", 3},
        {std::string(HEADER) + "f 1e30\n", "the frame time \"1e30\"", 3},
        {std::string(HEADER) + "f 3600.5\n", "the frame time \"3600.5\"", 3},
        {std::string(HEADER) + "f 0.1x\n", "the frame time \"0.1x\"", 3},
        {std::string(HEADER) + "f 0.1 m 3\n", "\"m\" wants two whole pixel counts", 3},
        {std::string(HEADER) + "f 0.1 m 3 1.5\n", "\"m\" wants two whole pixel counts", 3},
        {std::string(HEADER) + "f 0.1 m 100001 0\n", "\"m\" wants two whole pixel counts", 3},
        {std::string(HEADER) + "f 0.1 m 1 1 m 1 1\n", "mouse motion given twice", 3},
        {std::string(HEADER) + "f 0.1 b 256\n", "\"b\" wants a button mask", 3},
        {std::string(HEADER) + "f 0.1 b 1 b 1\n", "the button mask given twice", 3},
        {std::string(HEADER) + "f 0.1 kd\n", "\"kd\" wants a key", 3},
        {std::string(HEADER) + "f 0.1 ku wasd\n", "unknown key \"wasd\"", 3},
        {std::string(HEADER) + "f 0.1 md 0\n", "unknown mouse button \"0\"", 3},
        {std::string(HEADER) + "f 0.1 mu 33\n", "unknown mouse button \"33\"", 3},
        {std::string(HEADER) + "f 0.1 jump\n", "unknown part of a frame \"jump\"", 3},
        {std::string(HEADER) + "f 0.1 s\n", "\"s\" wants a state digest", 3},
        {std::string(HEADER) + "f 0.1 s 12345678901234567\n", "\"s\" wants a state digest", 3},
        {std::string(HEADER) + "f 0.1 s 12G4\n", "\"s\" wants a state digest", 3},
        {std::string(HEADER) + "f 0.1 s 1 s 1\n", "the state digest given twice", 3},
        {manyEvents, "more than 4096 events in one frame", 3},
        {std::string(HEADER) + "level\n", "a level line names one level", 3},
        {std::string(HEADER) + "level a b\n", "a level line names one level", 3},
        {std::string(HEADER) + "level " + std::string(1025, 'a') + "\n", "a level name longer than 1024", 3},
        {std::string(HEADER) + "build again\n", "build given twice", 3},
        {std::string(HEADER2) + "level a.lvl\n", "names one level in double quotes", 3},
        {std::string(HEADER2) + "level \"\"\n", "names one level in double quotes", 3},
        {std::string(HEADER2) + "level \"a.lvl\" b\n", "names one level in double quotes", 3},
        {std::string(HEADER2) + "level \"a.lvl\n", "without its closing double quote", 3},
        {std::string(HEADER2) + "level \"a.lvl\\\"\n", "without its closing double quote", 3},
        {std::string(HEADER2) + "level \"a\\n.lvl\"\n", "an unknown escape in a level name", 3},
        {std::string(HEADER2) + "level \"a\\x4.lvl\"\n", "an unknown escape in a level name", 3},
        {std::string(HEADER2) + "level \"" + std::string(1025, 'a') + "\"\n", "a level name longer than 1024", 3},
        {std::string(HEADER) + "frame 0.1\n", "unknown line \"frame\"", 3},
        {std::string(HEADER3) + "f 0.1 kd w\n", "\"kd w\" wants the key's place", 3},
        {std::string(HEADER3) + "f 0.1 ku w 256\n", "\"ku w\" wants the key's place, 0 to 255", 3},
        {std::string(HEADER3) + "f 0.1 kd w -1\n", "\"kd w\" wants the key's place", 3},
        {std::string(HEADER3) + "setting invert-look\n", "names one setting and its value", 3},
        {std::string(HEADER3) + "setting " + std::string(257, 'a') + " 1\n", "longer than 256 bytes", 3},
        {std::string(HEADER3) + "level \"a.lvl\"\nsetting invert-look yes\n", "a setting line after the recording's head", 4},
        {std::string(HEADER2) + "setting invert-look yes\n", "unknown line \"setting\"", 3},
        {std::string(HEADER2) + "f 0.1 p 1 2\n", "unknown part of a frame \"p\"", 3},
        {std::string(HEADER2) + "f 0.1 fl\n", "unknown part of a frame \"fl\"", 3},
        {std::string(HEADER3) + "f 0.1 p 1\n", "\"p\" wants the pointer's place", 3},
        {std::string(HEADER3) + "f 0.1 p -1 0\n", "\"p\" wants the pointer's place", 3},
        {std::string(HEADER3) + "f 0.1 p 0 100001\n", "\"p\" wants the pointer's place", 3},
        {std::string(HEADER3) + "f 0.1 p 1 1 p 1 1\n", "the pointer's place given twice", 3},
        {std::string(HEADER3) + "f 0.1 fl 1\n", "unknown part of a frame \"1\"", 3},
    };
    for (const auto& bad : cases) {
        const std::string context = "recording: " + bad.text.substr(0, 60);
        RecordingReader reader;
        // Faults in the head may stop openText already, the others show up in the scan. The test
        // takes either, as both leave their message in error().
        const bool good = reader.openText(bad.text, "bad.rec") && reader.scan();
        EXPECT_FALSE(good) << context;
        const std::string expected = "bad.rec:" + std::to_string(bad.line) + ": ";
        // rfind from position 0 matches at the very start or not at all, so the message has to
        // begin with the file's name and the line.
        EXPECT_EQ(reader.error().rfind(expected, 0), 0u) << context << "\n  message: " << reader.error();
        EXPECT_NE(reader.error().find(bad.message), std::string::npos) << context << "\n  message: " << reader.error();
        // Reading on after the fault stays at the fault.
        InputFrame frame;
        if (reader.version() >= 1 && reader.version() <= RecordingFormat::VERSION && !reader.build().empty()) {
            EXPECT_EQ(reader.next(frame), RecordingReader::Item::Error) << context;
        }
    }
}

// Console lines are items of the frame before them: any text (quotes,
// backslashes, line ends, bytes past ASCII) reads back the same and stays on
// its line; a frame of an older version has none and says it holds none.
TEST(RecordingFormat, ConsoleLinesReadBackWithTheirFrameAndOlderFramesHoldNone) {
    const std::string path = temporaryPath("console-lines");
    // The first line holds a real line end, the third has bytes outside printable ASCII, and the
    // last is a single blank, which must not be dropped as empty.
    const std::vector<std::string> lines = {": sq  dup f* ;\n2 sq .", "s\" a \\ \"b\"\" sdrop", std::string("\x01\x7f\xc3\xa9", 4),
                                            " "};
    {
        RecordingWriter writer;
        ASSERT_TRUE(writer.open(path, "test"));
        ASSERT_TRUE(writer.level("a.lvl"));
        InputFrame frame;
        frame.seconds = 0.5f;
        ASSERT_TRUE(writer.frame(frame));
        // A console line carries no frame number: it belongs to the frame written last, so it has
        // to follow that frame's call and precede the next level or frame.
        for (const std::string& line : lines) ASSERT_TRUE(writer.consoleLine(line));
        ASSERT_TRUE(writer.level("b.lvl"));
        ASSERT_TRUE(writer.frame(frame));
        ASSERT_TRUE(writer.close());
    }
    const std::string text = TestSupport::readFile(path);
    // Two head lines, two level lines, two frame lines and four console lines make 10. The line
    // end inside the first console line must not add an eleventh.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10) << text;
    RecordingReader reader;
    ASSERT_TRUE(reader.open(path) && reader.scan()) << reader.error();
    EXPECT_EQ(reader.frameCount(), 2u);
    InputFrame frame;
    ASSERT_EQ(reader.next(frame), RecordingReader::Item::Level);
    ASSERT_EQ(reader.next(frame), RecordingReader::Item::Frame);
    EXPECT_TRUE(frame.consoleRecorded);
    // The console lines come with their frame in one read and are not items of their own, so the
    // next read gives the level line.
    EXPECT_EQ(frame.consoleLines, lines);
    ASSERT_EQ(reader.next(frame), RecordingReader::Item::Level);
    EXPECT_EQ(reader.levelName(), "b.lvl");
    ASSERT_EQ(reader.next(frame), RecordingReader::Item::Frame);
    // An empty list with the flag set means that nothing was entered, unlike the version 3 frame
    // below, where the flag is false. `frame` is reused, so this also shows that the lines of the
    // frame before are cleared.
    EXPECT_TRUE(frame.consoleRecorded);
    EXPECT_TRUE(frame.consoleLines.empty());
    std::remove(path.c_str());

    // Version 3 replays the console by its keys: its frames hold no lines.
    ASSERT_TRUE(reader.openText(std::string(HEADER3) + "level \"a.lvl\"\nf 0.1 kd key96 49\n", "old.rec"));
    ASSERT_EQ(reader.next(frame), RecordingReader::Item::Level);
    ASSERT_EQ(reader.next(frame), RecordingReader::Item::Frame);
    EXPECT_FALSE(frame.consoleRecorded);
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].place, 49);

    const std::string head4 = "turbine-recording 4\nbuild test\n";
    const struct {
        std::string text, message;
        int line;
    } bad[] = {
        {head4 + "c \"1 .\"\n", "a console line that follows no frame line", 3},
        {head4 + "level \"a.lvl\"\nf 0.1\nlevel \"a.lvl\"\nc \"1 .\"\n", "a console line that follows no frame line", 6},
        {head4 + "f 0.1\nc 1 .\n", "c \"TEXT\"", 4},
        {head4 + "f 0.1\nc \"1 .\" 2\n", "c \"TEXT\"", 4},
        {head4 + "f 0.1\nc \"1 .\n", "a console line without its closing double quote", 4},
        {head4 + "f 0.1\nc \"\\q\"\n", "an unknown escape in a console line", 4},
        {std::string(HEADER3) + "f 0.1\nc \"1 .\"\n", "unknown line \"c\"", 4},
        {head4 + "f 0.1\n" + [] {
             std::string many;
             for (std::size_t k = 0; k <= RecordingFormat::MAX_CONSOLE_LINES; ++k) many += "c \"1\"\n";
             return many;
         }(),
         "more than 256 console lines in one frame", 4 + static_cast<int>(RecordingFormat::MAX_CONSOLE_LINES)},
    };
    for (const auto& c : bad) {
        RecordingReader faulty;
        EXPECT_FALSE(faulty.openText(c.text, "bad.rec") && faulty.scan()) << c.text;
        EXPECT_EQ(faulty.error().rfind("bad.rec:" + std::to_string(c.line) + ": ", 0), 0u) << faulty.error();
        EXPECT_NE(faulty.error().find(c.message), std::string::npos) << faulty.error();
    }
}

// A console line too long for a recording's line ends the recording there, said.
TEST(RecordingFormat, AConsoleLineTooLongForALineEndsTheRecordingBeforeIt) {
    const std::string path = temporaryPath("console-long");
    RecordingWriter writer;
    ASSERT_TRUE(writer.open(path, "test"));
    InputFrame frame;
    ASSERT_TRUE(writer.frame(frame));
    // The letter c, a blank and two quotes take four characters, so this text fills the line to
    // its limit exactly and must still be accepted.
    ASSERT_TRUE(writer.consoleLine(std::string(RecordingFormat::MAX_LINE - 4, 'a')));
    // An escaped line end such as \x0a takes four characters, so a quarter of MAX_LINE of them
    // fills the line, and the four characters around the text push it over. The raw text would
    // fit: it is the escaped length that counts.
    EXPECT_FALSE(writer.consoleLine(std::string(RecordingFormat::MAX_LINE / 4, '\n')));
    EXPECT_NE(writer.error().find("longer than a line of the recording"), std::string::npos) << writer.error();
    // The failure closes the writer, and later frames are refused, so the file cannot go on past a
    // console line it lacks and replay differently without a sign.
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(writer.frame(frame));
    RecordingReader reader;
    // The refused line must leave no part of itself behind: a piece without a line end would make
    // the scan fail. What was written before it stays readable.
    ASSERT_TRUE(reader.open(path) && reader.scan()) << reader.error();
    EXPECT_EQ(reader.frameCount(), 1u);
    std::remove(path.c_str());
}

TEST(RecordingFormat, ScanChecksTheRestWithoutConsumingIt) {
    RecordingReader reader;
    ASSERT_TRUE(reader.openText(std::string(HEADER) + "level a.lvl\nf 0.1\nlevel b.lvl\nf 0.2\nlevel a.lvl\n", "r"));
    ASSERT_TRUE(reader.scan()) << reader.error();
    EXPECT_EQ(reader.frameCount(), 2u);
    // Each level is listed once, in the order of its first appearance, though the text names a.lvl
    // twice.
    EXPECT_EQ(reader.levels(), (std::vector<std::string>{"a.lvl", "b.lvl"}));
    InputFrame frame;
    // The first read after the scan gives the first level line, with its own name and not that of
    // the last level scanned.
    EXPECT_EQ(reader.next(frame), RecordingReader::Item::Level);
    EXPECT_EQ(reader.levelName(), "a.lvl");
    EXPECT_EQ(reader.next(frame), RecordingReader::Item::Frame);
    EXPECT_EQ(frame.seconds, 0.1f);
}

TEST(RecordingFormat, MissingAndUnwritableFilesAreNamedInTheMessage) {
    RecordingReader reader;
    EXPECT_FALSE(reader.open("/nonexistent/run.rec"));
    // The folder itself is missing, so the writer below fails as well; in an existing folder it
    // would create the file. The end of the message is the system's text for the error.
    EXPECT_EQ(reader.error(), "cannot read the recording /nonexistent/run.rec: No such file or directory");
    InputFrame frame;
    // A reader that could not open its file answers Error and not End, so a caller cannot take a
    // missing recording for an empty one.
    EXPECT_EQ(reader.next(frame), RecordingReader::Item::Error);

    RecordingWriter writer;
    EXPECT_FALSE(writer.open("/nonexistent/run.rec", "b"));
    EXPECT_EQ(writer.error(), "cannot write the recording /nonexistent/run.rec: No such file or directory");
    EXPECT_FALSE(writer.frame(frame));
}
