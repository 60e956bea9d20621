/*
 * Loads a recording whole into one string, checks its head, then walks it line by line, handing
 * out a frame or a level name per call. Control runs from open or openText through readHeader, and
 * later from next, which fetches a line with nextLine and picks the parser by its first word. The
 * place in the text is held in position and line, so looking ahead means saving both, reading on
 * and putting them back. Stopped with an empty fault means the end was reached; stopped with a
 * message means an error. Words point into the loaded string, which must not change while they are
 * in use.
 */
#include "recording/RecordingReader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "recording/KeyNames.h"
#include "recording/RecordingFormat.h"

namespace {

// A stretch of the loaded text. It owns nothing and has no terminator, so C string functions can't
// be used on it directly.
struct Word {
    const char* text = nullptr;
    std::size_t length = 0;

    // The lengths are compared first, so a prefix doesn't match ("k" is not "kd") and memcmp stays
    // inside the word.
    bool is(const char* literal) const {
        return std::strlen(literal) == length && std::memcmp(text, literal, length) == 0;
    }
    std::string str() const { return std::string(text, length); }
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The next word at or after `at` in [at, end); false when only blanks are left.
bool nextWord(const char*& at, const char* end, Word& word) {
    while (at < end && isBlank(*at)) ++at;
    // The word keeps its old contents here. Callers also use this false as proof that nothing more
    // follows on the line.
    if (at == end) return false;
    word.text = at;
    while (at < end && !isBlank(*at)) ++at;
    word.length = static_cast<std::size_t>(at - word.text);
    return true;
}

// A whole number in [low, high], written with an optional '-' and digits only.
bool wholeNumber(const Word& word, long low, long high, long& value) {
    std::size_t i = 0;
    const bool negative = word.length > 0 && word.text[0] == '-';
    if (negative) i = 1;
    // Refuses an empty word, a lone "-" and more than nine digits, leading zeros included. Nine
    // digits reach 999999999 at most, which fits a 32-bit long, so the sum below can't overflow.
    if (i == word.length || word.length - i > 9) return false;
    long parsed = 0;
    for (; i < word.length; ++i) {
        if (word.text[i] < '0' || word.text[i] > '9') return false;
        // For "-25" parsed goes to 2, then to 2 * 10 + 5 = 25; the sign is put on after the loop.
        parsed = parsed * 10 + (word.text[i] - '0');
    }
    // Written before the range test, so after a false the value may be out of range and must not
    // be used.
    value = negative ? -parsed : parsed;
    return value >= low && value <= high;
}

// A hexadecimal digit's value, -1 for anything else; capitals only when asked.
int hexDigit(char c, bool capitalsToo) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (capitalsToo && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A digest: up to 16 lower-case hexadecimal digits, as the writer puts them.
bool hexNumber(const Word& word, std::uint64_t& value) {
    // Sixteen digits of four bits fill the 64 bits exactly, so no digit is shifted out.
    if (word.length == 0 || word.length > 16) return false;
    value = 0;
    for (std::size_t i = 0; i < word.length; ++i) {
        const int digit = hexDigit(word.text[i], false);
        if (digit < 0) return false;
        // "1f" gives 1, then 1 << 4 | 15 = 31.
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return true;
}

// strtof needs a terminated string and a word has no terminator, so the word is copied first; one
// that doesn't fit the buffer with its terminator is refused.
bool frameSeconds(const Word& word, float& seconds) {
    char buffer[64];
    if (word.length == 0 || word.length >= sizeof buffer) return false;
    std::memcpy(buffer, word.text, word.length);
    buffer[word.length] = '\0';
    errno = 0;
    char* end = nullptr;
    seconds = std::strtof(buffer, &end);
    // strtof stops at the first byte it can't use, so it must have reached the end of the copy
    // ("0.5x" is refused). It also reads "inf" and "nan" and turns an overflow into infinity,
    // which isfinite refuses.
    return end == buffer + word.length && std::isfinite(seconds) && seconds >= 0.0f &&
           seconds <= RecordingFormat::MAX_FRAME_SECONDS;
}

// Quotes a word for a message, cut after 40 bytes so that a word as long as a whole line doesn't
// flood it.
std::string shown(const Word& word) {
    const std::size_t limit = 40;
    return "\"" + (word.length > limit ? std::string(word.text, limit) + "..." : word.str()) + "\"";
}

}  // namespace

// The failures found here set name, fault and stopped by hand, since there is no line to point at;
// next() then gives Error.
bool RecordingReader::open(const std::string& path) {
    // Binary mode keeps "\r\n" as it stands in the file; nextLine drops the '\r' itself.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        name = path;
        fault = "cannot read the recording " + path + ": " + std::strerror(errno);
        stopped = true;
        return false;
    }
    std::string content;
    char chunk[65536];
    std::size_t count = 0;
    bool tooLarge = false;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        // Tested before the append, so content stays within the limit; a file of exactly
        // MAX_FILE_BYTES is accepted.
        if (content.size() + count > RecordingFormat::MAX_FILE_BYTES) {
            tooLarge = true;
            break;
        }
        content.append(chunk, count);
    }
    // fread returns 0 both at the end of the file and on an error. ferror tells them apart and has
    // to be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || tooLarge) {
        name = path;
        fault = "cannot read the recording " + path +
                (tooLarge ? ": larger than " + std::to_string(RecordingFormat::MAX_FILE_BYTES >> 20) + " MB"
                          : ": a read error");
        stopped = true;
        return false;
    }
    return openText(std::move(content), path);
}

// Assigning a new reader drops all that an earlier recording left, so one reader can be opened
// again. The name is set before the header is read because fail() puts it into messages.
bool RecordingReader::openText(std::string content, const std::string& fileName) {
    *this = RecordingReader();
    name = fileName;
    text = std::move(content);
    return readHeader();
}

// The first message is kept: once reading has stopped with a fault, later ones are ignored.
// Parsers that give an Item return this call's result; those that give a bool call it and return
// false.
RecordingReader::Item RecordingReader::fail(const std::string& message) {
    if (!stopped || fault.empty()) fault = name + ":" + std::to_string(line) + ": " + message;
    stopped = true;
    return Item::Error;
}

// False has two meanings: the end of the text, with stopped still false, or a fault, with stopped
// set. Callers look at stopped to tell them apart. A line handed out holds at least one word.
bool RecordingReader::nextLine(const char*& begin, const char*& end) {
    while (!stopped && position < text.size()) {
        ++line;
        const char* start = text.data() + position;
        const std::size_t left = text.size() - position;
        // Two bytes more than the longest line leave room for "\r\n" after MAX_LINE bytes.
        // Bounding the search keeps a huge text without line ends from being searched to its end.
        const std::size_t scanLimit = left < RecordingFormat::MAX_LINE + 2 ? left : RecordingFormat::MAX_LINE + 2;
        const void* newline = std::memchr(start, '\n', scanLimit);
        if (!newline) {
            // The search covered all that was left, so the text ends without a line end; otherwise
            // the line is too long.
            if (scanLimit == left) {
                fail("the last line has no line end: the recording was cut off in the middle of a line");
                return false;
            }
            fail("a line longer than " + std::to_string(RecordingFormat::MAX_LINE) + " bytes: not a recording");
            return false;
        }
        const char* stop = static_cast<const char*>(newline);
        position += static_cast<std::size_t>(stop - start) + 1;
        if (stop > start && stop[-1] == '\r') --stop;
        // The search still finds the end of a line of MAX_LINE + 1 bytes closed by a bare '\n';
        // that one is refused here.
        if (static_cast<std::size_t>(stop - start) > RecordingFormat::MAX_LINE) {
            fail("a line longer than " + std::to_string(RecordingFormat::MAX_LINE) + " bytes: not a recording");
            return false;
        }
        // Runs before the comment test, so comments too must be printable ASCII and tabs. A '\r'
        // anywhere but right before the line end is refused as well.
        for (const char* at = start; at < stop; ++at) {
            const unsigned char c = static_cast<unsigned char>(*at);
            if ((c < 0x20 && c != '\t') || c > 0x7e) {
                char byte[8];
                std::snprintf(byte, sizeof byte, "0x%02x", c);
                fail(std::string("a byte ") + byte + " at column " + std::to_string(at - start + 1) +
                     ": not a text recording");
                return false;
            }
        }
        const char* first = start;
        while (first < stop && isBlank(*first)) ++first;
        if (first == stop || *first == '#') continue;
        begin = start;
        end = stop;
        return true;
    }
    return false;
}

bool RecordingReader::readHeader() {
    const char* begin = nullptr;
    const char* end = nullptr;
    // The version line is the very first: nothing else tells a recording from other text.
    if (text.empty()) {
        // No line has been read yet and line is still 0, but messages count from 1.
        line = 1;
        fail("empty: not a turbine recording");
        return false;
    }
    if (!nextLine(begin, end)) {
        if (!stopped) fail("only blank lines: not a turbine recording");
        return false;
    }
    Word magic, version, extra;
    const char* at = begin;
    // nextLine passes over blank lines and comments, so the line number is what catches a version
    // line that comes after some.
    if (line != 1 || !nextWord(at, end, magic) || !magic.is(RecordingFormat::MAGIC)) {
        fail(std::string("not a turbine recording (its first line is not \"") + RecordingFormat::MAGIC +
             " VERSION\")");
        return false;
    }
    long number = 0;
    // The wide range lets a number such as 7 through, so that it gets the message about an unknown
    // version below and not this one.
    if (!nextWord(at, end, version) || nextWord(at, end, extra) || !wholeNumber(version, 0, 999999999, number)) {
        fail(std::string("the format version is not a number: \"") + RecordingFormat::MAGIC + " VERSION\" expected");
        return false;
    }
    formatVersion = static_cast<int>(number);
    if (formatVersion < 1 || formatVersion > RecordingFormat::VERSION) {
        fail("recording format version " + std::to_string(formatVersion) + " is not known to this build (it reads 1 to " +
             std::to_string(RecordingFormat::VERSION) + ")");
        return false;
    }
    if (!nextLine(begin, end)) {
        if (!stopped) fail("no \"build\" line after the version line");
        return false;
    }
    at = begin;
    Word keyword;
    if (!nextWord(at, end, keyword) || !keyword.is("build")) {
        fail("no \"build\" line after the version line");
        return false;
    }
    while (at < end && isBlank(*at)) ++at;
    // The build is the rest of the line without the blanks around it, so it may hold several
    // words.
    const char* last = end;
    while (last > at && isBlank(last[-1])) --last;
    if (at == last) {
        fail("the build line names no build");
        return false;
    }
    writtenBy.assign(at, last);
    // Versions without settings skip this step; a setting line in them is left to next(), which
    // refuses it as unknown.
    return formatVersion < RecordingFormat::KEY_PLACES || readSettings();
}

bool RecordingReader::nextLineStartingWith(const char* keyword, const char*& at, const char*& end) {
    // Both are needed: position makes the line be read again, and line keeps it from being counted
    // twice. At the end or on a fault nothing is put back, as nextLine then gives the same answer
    // again.
    const std::size_t savedPosition = position;
    const int savedLine = line;
    const char* begin = nullptr;
    if (!nextLine(begin, end)) return false;
    at = begin;
    Word first;
    // The result needs no test, because nextLine hands out no blank line.
    nextWord(at, end, first);
    if (first.is(keyword)) return true;
    position = savedPosition;
    line = savedLine;
    return false;
}

bool RecordingReader::readSettings() {
    for (;;) {
        // Anything but a setting is left for next().
        const char* at = nullptr;
        const char* end = nullptr;
        // The end of the text or another kind of line closes the settings with success; a fault
        // does not.
        if (!nextLineStartingWith("setting", at, end)) return !stopped;
        Word settingName, value;
        // The value is the rest of the line (a key binding has two keys).
        while (at < end && isBlank(end[-1])) --end;
        if (!nextWord(at, end, settingName) || !nextWord(at, end, value)) {
            fail("a setting line names one setting and its value: \"setting NAME VALUE\"");
            return false;
        }
        // nextWord found just the value's first word; this stretches it to the trimmed end of the
        // line. "setting NAME a b  " gives the value "a b", 3 bytes.
        value.length = static_cast<std::size_t>(end - value.text);
        const std::size_t limit = RecordingFormat::MAX_SETTING_BYTES;
        if (settingName.length > limit || value.length > limit) {
            fail("a setting's name or value longer than " + std::to_string(RecordingFormat::MAX_SETTING_BYTES) +
                 " bytes");
            return false;
        }
        // Names are not compared, so a setting given twice is kept twice, in file order.
        if (playedWith.size() == RecordingFormat::MAX_SETTINGS) {
            fail("more than " + std::to_string(RecordingFormat::MAX_SETTINGS) + " settings");
            return false;
        }
        playedWith.push_back({settingName.str(), value.str()});
    }
}

RecordingReader::Item RecordingReader::next(InputFrame& frame) {
    if (stopped) return fault.empty() ? Item::End : Item::Error;
    const char* begin = nullptr;
    const char* end = nullptr;
    // The first arrival at the end sets stopped, so later calls are answered at the top without
    // reading.
    if (!nextLine(begin, end)) {
        if (stopped) return Item::Error;
        stopped = true;
        return Item::End;
    }
    const char* at = begin;
    Word keyword, argument, extra;
    nextWord(at, end, keyword);
    if (keyword.is("f")) return parseFrame(at, end, frame);
    if (keyword.is("level")) {
        if (formatVersion >= RecordingFormat::QUOTED_LEVELS) return parseQuotedLevel(at, end);
        // The bare form has no quotes, so a path with a blank in it shows up as an extra word and
        // is refused.
        if (!nextWord(at, end, argument) || nextWord(at, end, extra))
            return fail("a level line names one level: \"level PATH\"");
        if (argument.length > MAX_LEVEL_NAME) return fail("a level name longer than 1024 bytes");
        level.assign(argument.text, argument.length);
        return Item::Level;
    }
    if (keyword.is("build") || keyword.is(RecordingFormat::MAGIC)) return fail(keyword.str() + " given twice");
    // readConsoleLines has already taken the console lines behind a frame, so one met here follows
    // the head or a level line. Settings work the same way with readSettings. In versions that
    // lack these lines, both fall through to the unknown line.
    if (keyword.is("c") && formatVersion >= RecordingFormat::CONSOLE_LINES)
        return fail("a console line that follows no frame line (c \"TEXT\" comes right after its frame's f line)");
    if (keyword.is("setting") && formatVersion >= RecordingFormat::KEY_PLACES)
        return fail("a setting line after the recording's head (settings follow the build line)");
    return fail("unknown line " + shown(keyword) +
                (formatVersion >= RecordingFormat::CONSOLE_LINES ? " (f, c, level, # expected)"
                                                                 : " (f, level, # expected)"));
}

RecordingReader::Item RecordingReader::parseQuotedLevel(const char* at, const char* end) {
    const char* const form = "a level line names one level in double quotes: level \"PATH\"";
    if (!parseQuoted(at, end, level, MAX_LEVEL_NAME, "a level name")) return Item::Error;
    // A null at means the text was not quoted or had more after it. parseQuoted accepts "" as a
    // text, so an empty level name has to be refused here.
    if (at == nullptr || level.empty()) return fail(form);
    return Item::Level;
}

// Decodes escapes while copying, with three outcomes: false after a call to fail(), true with at
// null when the form is wrong, true with at equal to end when the text is complete. The limit
// counts decoded bytes, so \x41 counts as one.
bool RecordingReader::parseQuoted(const char*& at, const char* end, std::string& out, std::size_t limit,
                                  const char* what) {
    while (at < end && isBlank(*at)) ++at;
    if (at == end || *at != '"') {
        at = nullptr;  // not quoted: the caller names the form
        return true;
    }
    out.clear();
    for (++at;; ++at) {
        if (at == end) {
            fail(std::string(what) + " without its closing double quote");
            return false;
        }
        if (*at == '"') break;
        char byte = *at;
        if (byte == '\\') {
            // Counted from the backslash to the end of the line, so the tests below don't read
            // past it. A backslash as the last byte has left == 1 and is an unknown escape.
            const std::size_t left = static_cast<std::size_t>(end - at);
            if (left >= 2 && (at[1] == '"' || at[1] == '\\')) {
                byte = at[1];
                at += 1;
            } else if (left >= 4 && at[1] == 'x' && hexDigit(at[2], true) >= 0 && hexDigit(at[3], true) >= 0) {
                // \x41 gives 4 * 16 + 1 = 65, an 'A'. The four bytes are passed by the 3 added
                // here and the loop's own step. Capital digits are accepted, unlike in a digest.
                byte = static_cast<char>(hexDigit(at[2], true) * 16 + hexDigit(at[3], true));
                at += 3;
            } else {
                fail(std::string("an unknown escape in ") + what + " (\\\" \\\\ and \\xNN are known)");
                return false;
            }
        }
        if (out.size() == limit) {
            fail(std::string(what) + " longer than " + std::to_string(limit) + " bytes");
            return false;
        }
        out.push_back(byte);
    }
    for (++at; at < end && isBlank(*at); ++at) {}
    if (at != end) at = nullptr;  // more after the closing quote
    return true;
}

bool RecordingReader::readConsoleLines(InputFrame& frame) {
    // Set even when no console line follows, which tells a frame that ran none from a frame of a
    // version that doesn't record them.
    frame.consoleRecorded = true;
    for (;;) {
        // Anything but a console line is left for next().
        const char* at = nullptr;
        const char* end = nullptr;
        if (!nextLineStartingWith("c", at, end)) return !stopped;
        if (frame.consoleLines.size() == RecordingFormat::MAX_CONSOLE_LINES) {
            fail("more than " + std::to_string(RecordingFormat::MAX_CONSOLE_LINES) + " console lines in one frame");
            return false;
        }
        frame.consoleLines.emplace_back();
        // Decodes straight into the frame's new string. The limit can't be exceeded here, since
        // the whole line has at most MAX_LINE bytes and the keyword and quotes take some of them.
        // An empty text is accepted, unlike an empty level name.
        if (!parseQuoted(at, end, frame.consoleLines.back(), RecordingFormat::MAX_LINE, "a console line"))
            return false;
        if (at == nullptr) {
            fail("a console line holds one text in double quotes: c \"TEXT\"");
            return false;
        }
    }
}

// After the frame time the parts are taken in whatever order they stand, and events keep the order
// of the line. A fault leaves the frame partly filled, so it must not be played after Error.
RecordingReader::Item RecordingReader::parseFrame(const char* at, const char* end, InputFrame& frame) {
    frame.clear();
    Word word, first, second;
    if (!nextWord(at, end, word)) return fail("a frame line without its frame time");
    if (!frameSeconds(word, frame.seconds))
        return fail("the frame time " + shown(word) + " is not a number of seconds from 0 to " +
                    std::to_string(static_cast<int>(RecordingFormat::MAX_FRAME_SECONDS)));
    // Motion and buttons need flags of their own, because a written zero can't be told from a part
    // not given. The pointer and the digest use the frame's own flags for this.
    bool motion = false, buttons = false;
    const bool pointerAndFocus = formatVersion >= RecordingFormat::POINTER_AND_FOCUS;
    long value = 0, other = 0;
    while (nextWord(at, end, word)) {
        if (word.is("m")) {
            if (motion) return fail("mouse motion given twice in one frame");
            motion = true;
            const long limit = RecordingFormat::MAX_MOTION;
            if (!nextWord(at, end, first) || !nextWord(at, end, second) ||
                !wholeNumber(first, -limit, limit, value) || !wholeNumber(second, -limit, limit, other))
                return fail("\"m\" wants two whole pixel counts up to " + std::to_string(limit));
            frame.dx = static_cast<int>(value);
            frame.dy = static_cast<int>(other);
        } else if (word.is("b")) {
            if (buttons) return fail("the button mask given twice in one frame");
            buttons = true;
            if (!nextWord(at, end, first) || !wholeNumber(first, 0, 255, value))
                return fail("\"b\" wants a button mask from 0 to 255");
            frame.buttons = static_cast<std::uint8_t>(value);
        } else if (word.is("p") && pointerAndFocus) {
            if (frame.pointerFree) return fail("the pointer's place given twice in one frame");
            const long limit = RecordingFormat::MAX_POINTER;
            if (!nextWord(at, end, first) || !nextWord(at, end, second) || !wholeNumber(first, 0, limit, value) ||
                !wholeNumber(second, 0, limit, other))
                return fail("\"p\" wants the pointer's place: two whole pixel counts from 0 to " +
                            std::to_string(limit));
            frame.pointerFree = true;
            frame.pointerX = static_cast<int>(value);
            frame.pointerY = static_cast<int>(other);
        } else if (word.is("s")) {
            if (frame.hasState) return fail("the state digest given twice in one frame");
            if (!nextWord(at, end, first) || !hexNumber(first, frame.state))
                return fail("\"s\" wants a state digest of 1 to 16 hex digits");
            frame.hasState = true;
        } else if (word.is("kd") || word.is("ku") || word.is("md") || word.is("mu") ||
                   (word.is("fl") && pointerAndFocus)) {
            if (frame.events.size() >= RecordingFormat::MAX_EVENTS)
                return fail("more than " + std::to_string(RecordingFormat::MAX_EVENTS) + " events in one frame");
            // Handled before the letters are decoded: "fl" takes no argument, and the tests below
            // would turn it into a mouse button release.
            if (word.is("fl")) {
                frame.events.push_back({InputEvent::FocusLost, 0});
                continue;
            }
            InputEvent event;
            // One of four words is left, and its two letters choose the kind: 'k' for a key or
            // else the mouse, 'd' for down or else up. "ku" gives KeyUp.
            const bool key = word.text[0] == 'k';
            const bool down = word.text[1] == 'd';
            event.kind = key ? (down ? InputEvent::KeyDown : InputEvent::KeyUp)
                             : (down ? InputEvent::MouseDown : InputEvent::MouseUp);
            if (!nextWord(at, end, first)) return fail("\"" + word.str() + "\" wants a " + (key ? "key" : "button"));
            if (key) {
                event.code = KeyNames::code(first.text, first.length);
                if (event.code < 0) return fail("unknown key " + shown(first));
                // Older versions write no place, so the word after the key is already the frame's
                // next part and must not be taken here.
                if (formatVersion >= RecordingFormat::KEY_PLACES) {
                    if (!nextWord(at, end, second) || !wholeNumber(second, 0, RecordingFormat::MAX_PLACE, value))
                        return fail("\"" + word.str() + " " + first.str() + "\" wants the key's place, 0 to " +
                                    std::to_string(RecordingFormat::MAX_PLACE));
                    event.place = static_cast<int>(value);
                }
            } else {
                if (!wholeNumber(first, 1, RecordingFormat::MAX_BUTTON, value))
                    return fail("unknown mouse button " + shown(first) + " (1 to " +
                                std::to_string(RecordingFormat::MAX_BUTTON) + ")");
                event.code = static_cast<int>(value);
            }
            frame.events.push_back(event);
        } else {
            return fail("unknown part of a frame " + shown(word) +
                        (pointerAndFocus ? " (m, b, p, kd, ku, md, mu, fl, s expected)"
                                         : " (m, b, kd, ku, md, mu, s expected)"));
        }
    }
    // This reads on to the next line that is not a comment, so a fault there, such as a missing
    // line end, gives Error in place of this frame.
    if (formatVersion >= RecordingFormat::CONSOLE_LINES && !readConsoleLines(frame)) return Item::Error;
    return Item::Frame;
}

// The parameter hides the member of the same name: the result goes to the caller's string, while
// fail() still uses the recording's name.
bool RecordingReader::levelBuiltInNextFrame(std::string& name) {
    const std::size_t savedPosition = position;
    const int savedLine = line;
    const bool savedStopped = stopped;
    // Puts the current level name aside while next() overwrites level. Swapping, unlike copying,
    // lets both strings keep their buffers from call to call.
    level.swap(aheadLevel);
    Item item;
    while ((item = next(aheadFrame)) == Item::Level) {
    }
    // After the leading level lines, the item must be a frame and the one behind it a level.
    // "level A, f, level B" gives B; "f, f, level B" gives false, as the second item is a frame.
    const bool built = item == Item::Frame && next(aheadFrame) == Item::Level;
    if (built) name.assign(level);
    level.swap(aheadLevel);
    position = savedPosition;
    line = savedLine;
    stopped = savedStopped;
    if (!stopped) fault.clear();  // a fault is only ever set when reading stops
    return built;
}

bool RecordingReader::scan() {
    const std::size_t savedPosition = position;
    const int savedLine = line;
    const bool savedStopped = stopped;
    const std::string savedLevel = level;
    // Cleared together with the frame count, so a second scan doesn't add to the first.
    namedLevels.clear();
    frames = 0;
    InputFrame scratch;
    Item item;
    while ((item = next(scratch)) != Item::End && item != Item::Error) {
        if (item == Item::Frame) ++frames;
        if (item == Item::Level) {
            bool known = false;
            for (const std::string& seen : namedLevels) known = known || seen == level;
            if (!known) namedLevels.push_back(level);
        }
    }
    // Nothing is put back on a fault: the reader stays stopped at the bad line, next() gives
    // Error, and the levels and frames cover just the part before it.
    if (item == Item::Error) return false;
    position = savedPosition;
    line = savedLine;
    // Reaching the end has set stopped; unless it is put back, next() would give End at once.
    stopped = savedStopped;
    level = savedLevel;
    return true;
}
