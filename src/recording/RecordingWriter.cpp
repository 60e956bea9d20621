#include "recording/RecordingWriter.h"

#include <cerrno>
#include <cstring>

#include "recording/KeyNames.h"
#include "recording/RecordingFormat.h"

namespace {

// Indexed by an event's kind, so the order here must follow the values of the InputEvent kinds.
const char* const EVENT_WORDS[] = {"kd", "ku", "md", "mu", "fl"};

}  // namespace

RecordingWriter::~RecordingWriter() { close(); }

bool RecordingWriter::open(const std::string& name, const std::string& build) {
    // Closing comes before the path changes, so a failure to finish the earlier file is reported
    // under its own name; the fault is then cleared for the new one.
    close();
    path = name;
    fault.clear();
    file = std::fopen(name.c_str(), "w");
    if (!file) {
        fault = "cannot write the recording " + name + ": " + std::strerror(errno);
        return false;
    }
    std::fprintf(file, "%s %d\nbuild %s\n", RecordingFormat::MAGIC, RecordingFormat::VERSION,
                 build.empty() ? "unknown" : build.c_str());
    return finishLine();
}

namespace {

// Printable ASCII; blanks inside a value only (`allowBlanks`), never at its ends.
bool isWords(const std::string& text, bool allowBlanks) {
    if (text.empty() || text.size() > RecordingFormat::MAX_SETTING_BYTES) return false;
    if (text.front() == ' ' || text.back() == ' ') return false;
    for (const char c : text)
        if (c < 0x20 || c > 0x7e || (c == ' ' && !allowBlanks)) return false;
    return true;
}

}  // namespace

bool RecordingWriter::setting(const std::string& name, const std::string& value) {
    // A refused name or value writes nothing and leaves the fault empty.
    if (!file || !isWords(name, false) || !isWords(value, true)) return false;
    std::fprintf(file, "setting %s %s\n", name.c_str(), value.c_str());
    return finishLine();
}

bool RecordingWriter::level(const std::string& name) {
    if (!file) return false;
    std::fputs("level ", file);
    putQuoted(name);
    return finishLine();
}

bool RecordingWriter::consoleLine(const std::string& text) {
    if (!file) return false;
    std::size_t length = 4;  // c, a blank and the quotes
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        length += c == '"' || c == '\\' ? 2 : byte < 0x20 || byte > 0x7e ? 4 : 1;
    }
    if (length > RecordingFormat::MAX_LINE) {
        if (fault.empty())
            fault = "a console line of " + std::to_string(text.size()) + " bytes is longer than a line of the recording " +
                    path + " holds";
        std::fclose(file);
        file = nullptr;
        return false;
    }
    std::fputs("c ", file);
    putQuoted(text);
    return finishLine();
}

void RecordingWriter::putQuoted(const std::string& text) {
    std::fputc('"', file);
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            std::fputc('\\', file);
            std::fputc(c, file);
        } else if (byte < 0x20 || byte > 0x7e) {
            std::fprintf(file, "\\x%02x", static_cast<unsigned>(byte));
        } else {
            std::fputc(c, file);
        }
    }
    std::fputs("\"\n", file);
}

bool RecordingWriter::frame(const InputFrame& input) {
    if (!file) return false;
    // Nine significant digits are enough for a 32-bit float to read back as the same value.
    std::fprintf(file, "f %.9g", static_cast<double>(input.seconds));
    // Parts with nothing to tell are left out, so an idle frame is just its f and duration.
    if (input.dx != 0 || input.dy != 0) std::fprintf(file, " m %d %d", input.dx, input.dy);
    if (input.buttons != 0) std::fprintf(file, " b %u", static_cast<unsigned>(input.buttons));
    if (input.pointerFree) std::fprintf(file, " p %d %d", input.pointerX, input.pointerY);
    char key[16];
    for (const InputEvent& event : input.events) {
        const bool isKey = event.kind == InputEvent::KeyDown || event.kind == InputEvent::KeyUp;
        if (event.kind == InputEvent::FocusLost)
            std::fprintf(file, " %s", EVENT_WORDS[event.kind]);
        else if (isKey && KeyNames::name(event.code, key, sizeof key))
            std::fprintf(file, " %s %s %d", EVENT_WORDS[event.kind], key,
                         event.place >= 0 && event.place <= RecordingFormat::MAX_PLACE ? event.place : 0);
        else if (!isKey)
            std::fprintf(file, " %s %d", EVENT_WORDS[event.kind], event.code);
        // A key symbol SDL never sends has no name and no place in a recording.
    }
    if (input.hasState) std::fprintf(file, " s %016llx", static_cast<unsigned long long>(input.state));
    std::fputc('\n', file);
    return finishLine();
}

bool RecordingWriter::finishLine() {
    // The line may still sit in the stdio buffer, so a full disk can show only at the flush;
    // ferror also catches an error from the earlier prints.
    if (std::fflush(file) != 0 || std::ferror(file)) {
        fail("cannot write the recording");
        return false;
    }
    return true;
}

void RecordingWriter::fail(const char* what) {
    if (fault.empty()) fault = std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool RecordingWriter::close() {
    if (!file) return fault.empty();
    if (std::fclose(file) != 0) fail("cannot finish the recording");
    // The stream is gone even when fclose fails, so the pointer is dropped either way and a second
    // close only repeats the result.
    file = nullptr;
    return fault.empty();
}
