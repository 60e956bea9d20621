// Log: the process-wide diagnostics facility.
//
// Every report is a record (level, caption, message) that goes to the in-memory
// GLOutput list, to the lodestone receiver over TCP, or both, as chosen by the
// output mode. Fatal reports are written out too, then show a blocking message
// box and end the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>

enum LogLevel { LOG_ERROR = 1, LOG_WARNING = 2, LOG_INFO = 3, LOG_DEBUG = 4 };

struct LogEntry {
    int level;
    std::string caption;
    std::string message;
    uint32_t time;      // SDL ticks when the record was made
    uint32_t reserved;  // always 0
};

namespace Log {

// Output mode bits.
enum { OUTPUT_GL = 1, OUTPUT_LODESTONE = 2 };

// The most records the GLOutput list keeps; past it the oldest info, debug and
// unknown-level records go first, errors and warnings only when none is left.
constexpr size_t KEPT_RECORDS_LIMIT = 10000;

// Host and port the lodestone listens on.
extern const char* const LODESTONE_HOST;
extern const char* const LODESTONE_PORT;

void error(std::string caption, std::string message);
void warning(std::string caption, std::string message);
void info(std::string caption, std::string message);
void debug(std::string caption, std::string message);

// Adds one record and takes it. A repeat of a recent record (same level,
// caption and message) is counted instead of output, and the count is output
// as "<message> (repeated N times)" at most once a second and when the
// repetition ends (see RepeatedRecords).
void add(LogEntry* entry);

// While a capture is set, every record goes to it alone: not output, not
// folded, not kept. A tool that runs a level aside (the level checker) reads
// that run's records without touching the game's log. An empty one ends it.
using Capture = std::function<void(const LogEntry&)>;
void setCapture(Capture capture);

// Outputs every pending repeat count now; disconnect does this first.
void flushRepeats();

// Milliseconds of a monotonic clock, used to time repeats. Null restores the
// default (std::chrono::steady_clock); tests step their own.
using Clock = uint64_t (*)();
void setClock(Clock clock);

// Called with every record output (after folding repeats), whatever the output
// mode, in the order they were added (a tool showing records, the console).
// Adding one already there does nothing; removing one not there neither.
using Observer = void (*)(void* context, const LogEntry& entry);
void addObserver(Observer observer, void* context);
void removeObserver(Observer observer, void* context);

// Drops every kept record whose level is greater than `level`.
void prune(int level);

// Ends the process with exit code 1: outputs every pending repeat count, then
// the report itself as an error record (caption, message), then shows the
// message box. The three-part form is titled caption + ": " + message.
[[noreturn]] void fatal(std::string caption, std::string message);
[[noreturn]] void fatal(std::string caption, std::string message, std::string detail);

void connect();
void sendLodestone(std::string level, std::string caption, std::string message);
void disconnect();

void checkGLError();

// The wire name of a level: "error", "warning", "info", "debug" or "unknown".
const char* levelName(int level);

int outputMode();
void setOutputMode(int mode);
bool isConnected();

// The GLOutput list, oldest first.
const std::list<LogEntry*>& entries();

// Frees every kept record and forgets the repeats (pending counts still go to
// a connected lodestone). Used by tests between cases.
void clearEntries();

}  // namespace Log
