// The lodestone receiver: reading and showing log lines, cutting the byte stream,
// and the program itself against senders that misbehave.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "LineSplitter.h"
#include "LogLine.h"
#include "support/GameDriver.h"

using namespace Lodestone;
using TestSupport::GameDriver;

namespace {

// A line counts as a record only when its first field is a known level name in lower case and two
// separators follow. Anything else comes back whole as the message of an Unknown record with an
// empty caption, so no input is lost. The text after the second separator is taken as it stands,
// which is why "a|b|c" stays one message.
TEST(LodestoneLogLine, ParsesLevelCaptionAndMessage) {
    struct Case {
        const char* line;
        Level level;
        const char* caption;
        const char* message;
    } cases[] = {
        {"info|F3|Wireframe enabled", Level::Info, "F3", "Wireframe enabled"},
        {"error|Shader|a|b|c", Level::Error, "Shader", "a|b|c"},  // fields are not escaped
        {"debug||", Level::Debug, "", ""},
        {"warning|SDL|late\r", Level::Warning, "SDL", "late"},
        {"unknown|Odd|level 7", Level::Unknown, "Odd", "level 7"},
        {"exit|exit|exit", Level::Exit, "", ""},
        {"GARBAGE", Level::Unknown, "", "GARBAGE"},
        {"info|only two fields", Level::Unknown, "", "info|only two fields"},
        {"Info|x|y", Level::Unknown, "", "Info|x|y"},
        {"", Level::Unknown, "", ""},
    };
    for (const Case& c : cases) {
        // Names the input line in each failure of this round, since the expectations themselves
        // print only the field values.
        SCOPED_TRACE(c.line);
        const LogLine line = parseLine(c.line);
        EXPECT_EQ(line.level, c.level);
        EXPECT_EQ(line.caption, c.caption);
        EXPECT_EQ(line.message, c.message);
    }
}

// The columns of `kept` follow the order of `all`. Unknown and Exit pass every minimum, so a
// malformed line or the end of the game's log is never filtered out: at minimum Warning only Debug
// and Info go.
TEST(LodestoneLogLine, FilterKeepsRecordsAtOrAboveTheLevel) {
    const Level all[] = {Level::Debug, Level::Info, Level::Warning, Level::Error, Level::Unknown, Level::Exit};
    const struct {
        Level minimum;
        bool kept[6];
    } cases[] = {
        {Level::Debug, {true, true, true, true, true, true}},
        {Level::Info, {false, true, true, true, true, true}},
        {Level::Warning, {false, false, true, true, true, true}},
        {Level::Error, {false, false, false, true, true, true}},
    };
    for (const auto& c : cases)
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(passesFilter(all[i], c.minimum), c.kept[i])
                << levelName(all[i]) << " at minimum " << levelName(c.minimum);

    // The names accepted as a minimum are narrower than those accepted in a log line: "unknown" is
    // refused here although parseLine takes it as a level field.
    Level parsed;
    EXPECT_TRUE(parseLevelName("warning", parsed));
    EXPECT_EQ(parsed, Level::Warning);
    EXPECT_FALSE(parseLevelName("unknown", parsed));
    EXPECT_FALSE(parseLevelName("WARNING", parsed));
}

// The level column is padded to nine characters: "info" gets five spaces and "unknown" two. An
// empty caption drops its ": " as well, so the message moves up to the caption's place.
TEST(LodestoneLogLine, FormatsColumnsEscapesControlBytesAndColours) {
    EXPECT_EQ(formatLine(parseLine("info|F3|Wireframe enabled"), "12:00:00.000", false),
              "12:00:00.000  info     F3: Wireframe enabled");
    EXPECT_EQ(formatLine(parseLine("GARBAGE"), "12:00:00.000", false), "12:00:00.000  unknown  GARBAGE");
    // The length 21 is given because the text holds a zero byte, at which a string built from the
    // pointer alone would end. The tab and the two bytes of e-acute pass unchanged, while ESC,
    // zero and DEL turn into visible escapes.
    EXPECT_EQ(formatLine(parseLine(std::string("warning|\x1b[2J|a\0b\tc\x7f\xc3\xa9", 21)), "t", false),
              "t  warning  \\x1b[2J: a\\x00b\tc\\x7f\xc3\xa9");

    LogLine rest = parseLine("error|Big|start");
    // Set by hand, as parseLine sees only text and cannot know that a line was cut. The mark "...
    // " goes after the caption, so the record can still be found by it.
    rest.continued = true;
    EXPECT_EQ(formatLine(rest, "t", false), "t  error    Big: ... start");

    // The colour covers the whole line, time stamp included, and the reset comes last so that it
    // does not run on into the next line.
    const std::string red = formatLine(parseLine("error|SDL|Could not position window."), "t", true);
    EXPECT_EQ(red, "\033[1;31mt  error    SDL: Could not position window.\033[0m");
    EXPECT_EQ(formatLine(parseLine("info|a|b"), "t", true), "t  info     a: b");  // info stays plain
    // The receiver's own notices carry "--" in the level column, which sets them apart from what a
    // sender wrote.
    EXPECT_EQ(formatNotice("sender connected", "t", false), "t  --       sender connected");
}

// A C1 control can arrive as a single raw byte or as a two-byte UTF-8 character, and both forms
// must be made visible. The same byte values also occur inside longer characters, so the
// neighbours decide: 82 stays in the complete e2 82 ac but is escaped in the cut e2 82.
TEST(LodestoneLogLine, EscapesC1ControlsAsBytesAndAsCharacters) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"a\x85z", "a\\x85z"},                        // a raw C1 byte (NEL)
        {"\x9b[2J", "\\x9b[2J"},                        // raw CSI
        {"\xc2\x9b[2J", "\\xc2\\x9b[2J"},               // CSI as U+009B
        {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},   // both ends of the range
        {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},        // U+00A0 and e-acute stay
        {"\xe2\x82\xac \xf0\x9f\x98\x80", "\xe2\x82\xac \xf0\x9f\x98\x80"},  // continuation bytes in 0x80-0x9f
        {"\xe2\x82", "\xe2\\x82"},                      // a cut character: its C1-valued byte is escaped
        {"\xc0\x85", "\xc0\\x85"},                      // overlong form of U+0005
        {"\xed\x9b\x80", "\xed\x9b\x80"},              // U+D6C0, a Hangul syllable
        {"\xff\xa0", "\xff\xa0"},                        // other stray bytes are shown as they came
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

// One call of the sink, kept for comparing. The equality operator is what lets EXPECT_EQ compare
// whole vectors of pieces.
struct Piece {
    std::string text;
    bool continued;
    bool operator==(const Piece& o) const { return text == o.text && continued == o.continued; }
};

// GoogleTest finds this operator through the namespace of Piece, so it must stay beside the
// struct; without it a mismatch would be printed as raw object bytes.
std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "{\"" << p.text << "\", " << (p.continued ? "continued" : "first") << "}";
}

// The cap counts the bytes of the text without the line feed. With a cap of 4, "abcdefghij"
// arrives as "abcd", then "efgh" and "ij" marked as continued, and the next line starts unmarked
// again.
TEST(LodestoneLineSplitter, CutsLinesAcrossReadsAndCapsTheirLength) {
    std::vector<Piece> pieces;
    const LineSplitter::Sink keep = [&](const std::string& text, bool continued) {
        pieces.push_back({text, continued});
    };
    LineSplitter splitter(4);

    // The explicit lengths keep the zero byte in the stream. "cd" and "e" come from two literals
    // but form one line, as only a line feed or the cap cuts.
    const std::string stream = std::string("ab\ncd", 5) + std::string("e\n\0\xff\n", 5) + "abcdefghij\n" + "wxyz\n" + "tail";
    // Fed one byte at a time, as the worst read pattern.
    for (char c : stream) splitter.feed(&c, 1, keep);
    // Tells the splitter that no more bytes will come, as the last line has no line feed to end
    // it.
    splitter.finish(keep);

    const std::vector<Piece> expected = {
        {"ab", false},   {"cde", false}, {std::string("\0\xff", 2), false},
        {"abcd", false}, {"efgh", true}, {"ij", true},
        {"wxyz", false},  // exactly the cap: no empty piece follows
        {"tail", false},  // the sender closed mid-line
    };
    EXPECT_EQ(pieces, expected);
}

// The real program on a port of its own, so it needs no lock on the game's port.
class LodestoneProgram : public ::testing::Test {
protected:
    // mkstemp picks an unused name and creates the file in one step, so tests running at the same
    // time do not share one. It writes the name into its argument, which therefore has to be a
    // writable array. Only the path is needed afterwards, so the descriptor is closed at once.
    void SetUp() override {
        char path[] = "/tmp/lodestone-append-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        close(fd);
        appendPath = path;
    }
    void TearDown() override { unlink(appendPath.c_str()); }

    // Returns the port the program announces, or 0 when it does not start or stays silent for 100
    // polls of 50 ms, about 5 s. The tests pass "--port 0", which leaves the choice to the system,
    // so the output is the one place to learn the number.
    int startAndFindPort(const std::vector<std::string>& args) {
        if (!program.start(args)) return 0;
        const std::regex listening("listening on 127\\.0\\.0\\.1:(\\d+)");
        for (int i = 0; i < 100; ++i) {
            std::smatch match;
            // `match` holds iterators into the searched text, so the output needs a named string
            // that lives until stoi has read the digits.
            const std::string out = program.output();
            if (std::regex_search(out, match, listening)) return std::stoi(match[1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    // A connected socket, or -1.
    static int connectTo(int port) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        close(fd);
        return -1;
    }

    // True means the kernel took all the bytes, not that the receiver has read them, so callers
    // wait for the appended file before they judge the result. Inside the class this name hides
    // the socket function, and the body uses write.
    static bool send(int port, const std::string& bytes) {
        const int fd = connectTo(port);
        bool ok = fd >= 0;
        // A write may take only part of the buffer, so the loop goes on from `sent` until
        // everything is out or a write fails.
        for (size_t sent = 0; ok && sent < bytes.size();) {
            const ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
            ok = n > 0;
            sent += ok ? static_cast<size_t>(n) : 0;
        }
        if (fd >= 0) close(fd);
        return ok;
    }

    // True when the receiver closed `fd` (read sees the end) within `timeout`.
    static bool closedByReceiver(int fd, std::chrono::milliseconds timeout) {
        // The timeout is split into seconds and microseconds: 200 ms gives 0 and 200000, 2000 ms
        // gives 2 and 0. When it runs out, read returns -1 and not 0, so an open but silent
        // connection counts as not closed.
        timeval wait{static_cast<time_t>(timeout.count() / 1000), static_cast<suseconds_t>(timeout.count() % 1000 * 1000)};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char byte;
        return read(fd, &byte, 1) == 0;
    }

    // Reads the whole file anew on each call, in binary so that the bytes compare exactly as
    // written. A file that cannot be opened reads as empty.
    std::string appended() const {
        std::ifstream file(appendPath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Each tenth of a second is two polls of 50 ms, so the default waits up to 10 s and an
    // argument of 50 up to 5 s.
    bool waitForAppended(const std::string& needle, int tenthsOfSeconds = 100) const {
        for (int i = 0; i < 2 * tenthsOfSeconds; ++i) {
            if (appended().find(needle) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    GameDriver program{LODESTONE_PROGRAM, "."};
    std::string appendPath;
};

TEST_F(LodestoneProgram, SurvivesBadSendersAndServesOneAfterAnother) {
    const int port = startAndFindPort({"--port", "0", "--min-level", "warning", "--append", appendPath});
    ASSERT_GT(port, 0) << program.output();

    std::string binary(1024, '\0');
    // As 37 is odd, its multiples run through all 256 byte values before repeating, so the junk
    // holds each value four times. That includes line feeds, which cut it into several lines, and
    // ESC.
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 37);
    const std::string overlong(200 * 1024, 'x');  // no line feed for 200 KiB
    // The valid warning comes last: seeing it proves that the receiver found the line boundaries
    // again after the junk and the overlong line, and that everything before it has been handled.
    ASSERT_TRUE(send(port, "GARBAGE\n" + binary + "\nerror|Big|" + overlong + "\nwarning|W|after the big one\n"));
    // Senders are served side by side: the next one starts once this one is through.
    ASSERT_TRUE(waitForAppended("W: after the big one")) << appended();
    ASSERT_TRUE(send(port, "info|I|hidden from the terminal\nerror|E|shown\nexit|exit|exit\n"));
    ASSERT_TRUE(waitForAppended("the game closed its log")) << appended();
    // An exit record ends the game's log, not the receiver, which must stay up for the next
    // sender.
    ASSERT_TRUE(program.running());

    const std::string file = appended();
    const std::string shown = program.output();
    EXPECT_NE(shown.find("W: after the big one"), std::string::npos);
    EXPECT_NE(shown.find("E: shown"), std::string::npos);
    EXPECT_NE(shown.find("unknown  GARBAGE"), std::string::npos);
    EXPECT_EQ(shown.find("hidden from the terminal"), std::string::npos) << "info is below the filter";
    EXPECT_NE(file.find("I: hidden from the terminal"), std::string::npos) << "the file gets every line";
    // The junk contained ESC bytes too, and its unparsed lines pass the filter, so this also shows
    // that control bytes are escaped on the way to the terminal.
    EXPECT_EQ(shown.find('\033'), std::string::npos) << "no colours when not on a terminal";

    // 200 KiB in pieces of at most 64 KiB, each piece still an error of "Big".
    size_t bigPieces = 0;
    std::istringstream lines(file);
    for (std::string line; std::getline(lines, line);) {
        // The 64 bytes above the cap leave room for the time stamp, level, caption and
        // continuation mark that formatting puts before each piece.
        EXPECT_LE(line.size(), 64u * 1024 + 64);
        if (line.find("  error    Big: ") != std::string::npos) ++bigPieces;
    }
    // 200 KiB make three full pieces of 64 KiB and a rest of 8 KiB.
    EXPECT_EQ(bigPieces, 4u);
    EXPECT_TRUE(waitForAppended("sender gone"));
}

// The default idle timeout (10 s) is far beyond the waits below: the game's
// records show because every sender is served at once, not because one is dropped.
TEST_F(LodestoneProgram, AnIdleSenderDoesNotDelayTheGamesRecords) {
    const int port = startAndFindPort({"--port", "0", "--append", appendPath});
    ASSERT_GT(port, 0) << program.output();
    const int idle = connectTo(port);
    ASSERT_GE(idle, 0);
    // Makes sure the idle connection has been taken up before the game's sender arrives; otherwise
    // the order under test would not be certain.
    ASSERT_TRUE(waitForAppended("sender connected"));

    ASSERT_TRUE(send(port, "info|Game|first record\nerror|Game|second record\n"));
    EXPECT_TRUE(waitForAppended("Game: second record", 50)) << appended();
    EXPECT_FALSE(closedByReceiver(idle, std::chrono::milliseconds(200))) << "nobody waits: the idle one stays";
    close(idle);
}

TEST_F(LodestoneProgram, ASenderDribblingAByteASecondDoesNotDelayTheGamesRecords) {
    const int port = startAndFindPort({"--port", "0", "--append", appendPath});
    ASSERT_GT(port, 0) << program.output();
    const int slow = connectTo(port);
    ASSERT_GE(slow, 0);
    std::atomic<bool> stop{false};
    std::thread dribble([&] {
        const std::string line = "warning|Drip|slow\n";
        for (size_t i = 0; i < line.size() && !stop; ++i) {
            ASSERT_EQ(write(slow, &line[i], 1), 1);
            // The pause of one second is slept in ten slices, so after `stop` is set the join
            // waits about a tenth of a second at most.
            for (int tick = 0; tick < 10 && !stop; ++tick) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a byte or two is in

    ASSERT_TRUE(send(port, "info|Game|between the drips\n"));
    const bool shown = waitForAppended("Game: between the drips", 50);
    // The order matters: the thread is told to stop and joined before the socket is closed, so it
    // cannot write to a closed or reused descriptor.
    stop = true;
    dribble.join();
    close(slow);
    EXPECT_TRUE(shown) << appended();
    // The dribbler's partial line is shown when it closes, not lost.
    EXPECT_TRUE(waitForAppended("unknown  wa")) << appended();
}

// With room for one sender, a second connection has to wait, which is the condition for dropping
// the first. The timeout of one second keeps the test short.
TEST_F(LodestoneProgram, AQuietSenderIsDroppedOnlyWhileAnotherWaits) {
    const int port = startAndFindPort(
        {"--port", "0", "--append", appendPath, "--max-senders", "1", "--idle-timeout", "1"});
    ASSERT_GT(port, 0) << program.output();
    const int quiet = connectTo(port);
    ASSERT_GE(quiet, 0);

    // Quiet past the timeout with nobody waiting: still served.
    EXPECT_FALSE(closedByReceiver(quiet, std::chrono::milliseconds(2000)));
    const std::string late = "info|Quiet|still here\n";
    ASSERT_EQ(write(quiet, late.data(), late.size()), static_cast<ssize_t>(late.size()));
    EXPECT_TRUE(waitForAppended("Quiet: still here", 20)) << appended();

    // Now another waits: the quiet one goes once it has been idle a second.
    ASSERT_TRUE(send(port, "info|Game|served after the drop\n"));
    EXPECT_TRUE(waitForAppended("Game: served after the drop", 40)) << appended();
    EXPECT_TRUE(closedByReceiver(quiet, std::chrono::milliseconds(1000)));
    EXPECT_NE(appended().find("sender dropped: idle while another waited"), std::string::npos);
    close(quiet);
}

// Each entry fails in its own way: a level name that does not exist, a port above 65535, digits
// followed by text, a missing value, an option that is not known, and numbers below the allowed
// range. The program must end with exit code 1 instead of starting to listen.
TEST(LodestoneOptions, RejectsBadArgumentsWithUsage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--min-level", "loud"}, {"--port", "70000"}, {"--port", "12x"}, {"--port"}, {"--colour", "yes"},
        {"--max-senders", "0"}, {"--idle-timeout", "-1"}};
    for (const auto& args : bad) {
        std::vector<std::string> argv{LODESTONE_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(TestSupport::runCommand(argv).exitCode, 1) << args[0];
    }
}

}  // namespace
