// RecordingWriter: writes a recording (RecordingFormat.h) as the game plays. Each
// line is flushed when it is written, so a crash or a kill loses at most the frame
// being written. Writing a frame allocates nothing.
#pragma once

#include <cstdio>
#include <string>

#include "recording/InputFrame.h"

class RecordingWriter {
public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates (or empties) `path` and writes the header; false with error() set.
    bool open(const std::string& path, const std::string& build);
    // A setting played with (`setting NAME VALUE`): after open, before the
    // first level or frame. A name is one word, a value one or more, of
    // printable ASCII (anything else is refused: false).
    bool setting(const std::string& name, const std::string& value);
    // A level was built: its name as the game knows it.
    bool level(const std::string& name);
    bool frame(const InputFrame& frame);
    // A console line run in the frame written last (`c "TEXT"`). One whose item
    // would be longer than a recording's line ends the recording: false, with
    // error() set, and the file is closed.
    bool consoleLine(const std::string& text);
    // Closes the file (also done by the destructor); false when a write failed.
    bool close();

    bool isOpen() const { return file != nullptr; }
    // The first failure, with the file's name; empty while all went well.
    const std::string& error() const { return fault; }

private:
    bool finishLine();
    // `text` in double quotes, escaped (RecordingFormat.h), and the line end.
    void putQuoted(const std::string& text);
    void fail(const char* what);

    std::FILE* file = nullptr;
    std::string path;
    std::string fault;
};
