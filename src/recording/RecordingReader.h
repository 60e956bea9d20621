// RecordingReader: reads a recording (RecordingFormat.h) item by item. It never
// trusts its input: lines are bounded, numbers are checked (finite, in range),
// key names must be known, and the first fault stops it with a message that names
// the file and line. It reads the whole file at open; `scan` checks the rest of
// it without consuming it, so a player can refuse a bad recording before it
// starts.
//
//     RecordingReader reader;
//     if (!reader.open(path) || !reader.scan()) fail(reader.error());
//     InputFrame frame;
//     for (;;) switch (reader.next(frame)) {
//         case RecordingReader::Item::Level: ... reader.levelName() ...
//         case RecordingReader::Item::Frame: ... frame (and its console lines) ...
//         case RecordingReader::Item::End: ...
//         case RecordingReader::Item::Error: ... reader.error() ...
//     }
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "recording/InputFrame.h"

class RecordingReader {
public:
    enum class Item { Frame, Level, End, Error };

    // Reads `path` and its header; false with error() set.
    bool open(const std::string& path);
    // The same for a recording in memory, named `name` in messages.
    bool openText(std::string text, const std::string& name);

    // The next item: a frame (into `frame`), a level (levelName()), the end, or
    // an error (error()); after End or Error it stays there.
    Item next(InputFrame& frame);

    // Reads the rest of the recording without consuming it: false with error()
    // set at the first fault. Fills levels() and frameCount().
    bool scan();
    // Looks ahead without consuming anything: whether the recording built a
    // level in its next frame (a level line right after the next frame line;
    // level lines before that frame belong to the frame read last), and which,
    // into `name`. A fault ahead is left for next() to find. Allocates nothing
    // once `name` and the look-ahead have held a level name and frame as long.
    bool levelBuiltInNextFrame(std::string& name);
    // From the last scan: every level named, in order of first appearance, and the frames.
    const std::vector<std::string>& levels() const { return namedLevels; }
    std::size_t frameCount() const { return frames; }

    // The settings the recording was played with (`setting NAME VALUE` lines of
    // its head, in order); empty for a recording that names none.
    struct Setting {
        std::string name;
        std::string value;
    };
    const std::vector<Setting>& settings() const { return playedWith; }

    int version() const { return formatVersion; }
    // The build that wrote the recording.
    const std::string& build() const { return writtenBy; }
    const std::string& levelName() const { return level; }
    const std::string& error() const { return fault; }
    // The line of the last item read (1 = the first line).
    int lineNumber() const { return line; }

private:
    bool readHeader();
    // The setting lines right after the build line (version 3 on).
    bool readSettings();
    // The next line that is not a comment into [begin, end); false at the end or on a fault.
    bool nextLine(const char*& begin, const char*& end);
    // The next line that is not a comment when its first word is `keyword`
    // (`at` just after that word); otherwise nothing is consumed. False too at
    // the end or on a fault (stopped).
    bool nextLineStartingWith(const char* keyword, const char*& at, const char*& end);
    Item parseFrame(const char* begin, const char* end, InputFrame& frame);
    // The rest of a level line of a version that quotes level names.
    Item parseQuotedLevel(const char* at, const char* end);
    // A text in double quotes at `at` into `out` (at most `limit` bytes), `at`
    // left after it; false on a fault (what: the text's name in messages). A
    // line that holds no quoted text, or more after it, leaves `at` null.
    bool parseQuoted(const char*& at, const char* end, std::string& out, std::size_t limit, const char* what);
    // The console lines (`c "TEXT"`) right after a frame line into `frame`.
    bool readConsoleLines(InputFrame& frame);

    static constexpr std::size_t MAX_LEVEL_NAME = 1024;  // bytes
    Item fail(const std::string& message);

    std::string name;
    std::string text;
    std::size_t position = 0;
    int line = 0;
    bool stopped = false;

    int formatVersion = 0;
    std::string writtenBy;
    std::string level;
    std::string fault;

    std::vector<Setting> playedWith;
    std::vector<std::string> namedLevels;
    std::size_t frames = 0;

    InputFrame aheadFrame;   // levelBuiltInNextFrame's frame, reused
    std::string aheadLevel;  // the level name kept while it looks ahead
};
