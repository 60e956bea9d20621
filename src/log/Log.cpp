// Log records, their two outputs, fatal reports and the lodestone client.
// This is the only file that includes Boost.Asio (it is slow to compile).
#include "log/Log.h"

#include <GL/glew.h>
#include <SDL.h>

#include <boost/asio.hpp>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <vector>

#include "log/RepeatedRecords.h"
#include "platform/MessageBox.h"

namespace {

int mode = Log::OUTPUT_GL;

bool isMinor(const LogEntry* entry) { return entry->level != LOG_ERROR && entry->level != LOG_WARNING; }

// The kept records, at most Log::KEPT_RECORDS_LIMIT of them: a game that logs
// every frame must not grow without end. Past the limit the oldest info, debug
// or unknown-level record goes first, the oldest error or warning only when no
// other is left. Whatever is left is freed when the process ends.
class KeptRecords {
public:
    ~KeptRecords() {
        for (LogEntry* entry : records) delete entry;
    }

    const std::list<LogEntry*>& all() const { return records; }

    void keep(LogEntry* entry) {
        records.push_back(entry);
        if (isMinor(entry)) minor.push_back(std::prev(records.end()));
        if (records.size() <= Log::KEPT_RECORDS_LIMIT) return;
        auto oldest = records.begin();
        if (!minor.empty()) {
            oldest = minor.front();
            minor.pop_front();
        }
        delete *oldest;
        records.erase(oldest);
    }

    void prune(int level) {
        for (auto it = records.begin(); it != records.end();) {
            if ((*it)->level > level) {
                delete *it;
                it = records.erase(it);
            } else {
                ++it;
            }
        }
        minor.clear();
        for (auto it = records.begin(); it != records.end(); ++it)
            if (isMinor(*it)) minor.push_back(it);
    }

private:
    std::list<LogEntry*> records;
    std::deque<std::list<LogEntry*>::iterator> minor;  // the minor records, oldest first
};
KeptRecords glOutput;
bool connected = false;

// Created before main, as the lodestone client expects; the I/O service is never run.
boost::asio::io_context ioContext;
boost::asio::ip::tcp::socket lodestoneSocket(ioContext);

void addNew(int level, std::string& caption, std::string& message) {
    Log::add(new LogEntry{level, std::move(caption), std::move(message), SDL_GetTicks(), 0});
}

uint64_t steadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Log::Clock repeatClock = steadyMilliseconds;
Log::Capture capture;
RepeatedRecords repeats;

struct ObserverEntry {
    Log::Observer observer;
    void* context;
};
std::vector<ObserverEntry> observers;

// Both outputs, as chosen by the mode; takes the record.
void output(LogEntry* entry) {
    // By index: an observer may add or remove one while it is told.
    for (std::size_t k = 0; k < observers.size(); ++k) observers[k].observer(observers[k].context, *entry);
    const bool keep = mode & Log::OUTPUT_GL;
    if (keep) glOutput.keep(entry);
    if (mode & Log::OUTPUT_LODESTONE) Log::sendLodestone(Log::levelName(entry->level), entry->caption, entry->message);
    if (!keep) delete entry;
}

void reportRepeats(int level, const std::string& caption, const std::string& message, uint64_t count) {
    output(new LogEntry{level, caption, message + " (repeated " + std::to_string(count) + " times)", SDL_GetTicks(), 0});
}

}  // namespace

namespace Log {

const char* const LODESTONE_HOST = "localhost";
const char* const LODESTONE_PORT = "49935";

void error(std::string caption, std::string message) { addNew(LOG_ERROR, caption, message); }
void warning(std::string caption, std::string message) { addNew(LOG_WARNING, caption, message); }
void info(std::string caption, std::string message) { addNew(LOG_INFO, caption, message); }
void debug(std::string caption, std::string message) { addNew(LOG_DEBUG, caption, message); }

const char* levelName(int level) {
    switch (level) {
    case LOG_ERROR: return "error";
    case LOG_WARNING: return "warning";
    case LOG_INFO: return "info";
    case LOG_DEBUG: return "debug";
    default: return "unknown";
    }
}

void add(LogEntry* entry) {
    if (capture) {
        capture(*entry);
        delete entry;
        return;
    }
    if (repeats.admit(*entry, repeatClock(), reportRepeats))
        output(entry);
    else
        delete entry;
}

void setCapture(Capture newCapture) { capture = std::move(newCapture); }

void flushRepeats() { repeats.flush(reportRepeats); }

void addObserver(Observer observer, void* context) {
    for (const ObserverEntry& entry : observers)
        if (entry.observer == observer && entry.context == context) return;
    observers.push_back({observer, context});
}

void removeObserver(Observer observer, void* context) {
    for (auto entry = observers.begin(); entry != observers.end(); ++entry) {
        if (entry->observer == observer && entry->context == context) {
            observers.erase(entry);
            return;
        }
    }
}

void setClock(Clock newClock) { repeatClock = newClock ? newClock : steadyMilliseconds; }

void prune(int level) { glOutput.prune(level); }

void fatal(std::string caption, std::string message) {
    // The process ends here: what the log still holds goes out first, then the
    // report itself, as a record no repeat folds and no capture takes. Without
    // a connection the lodestone is left out (sending would be fatal again).
    if (!connected) mode &= ~OUTPUT_LODESTONE;
    flushRepeats();
    output(new LogEntry{LOG_ERROR, caption, message, SDL_GetTicks(), 0});
    Platform::showMessageBox(caption, message);
    std::exit(1);
}

void fatal(std::string caption, std::string message, std::string detail) {
    fatal(caption + ": " + message, detail);
}

void connect() {
    using boost::asio::ip::tcp;
    try {
        tcp::resolver resolver(ioContext);
        auto endpoints = resolver.resolve(LODESTONE_HOST, LODESTONE_PORT);
        boost::asio::connect(lodestoneSocket, endpoints);
        connected = true;
    } catch (const boost::system::system_error& e) {
        mode = OUTPUT_GL;
        error("Log::connect", e.what());
        info("Log::connect", "Switching to GLOutput");
    }
}

void sendLodestone(std::string level, std::string caption, std::string message) {
    if (!connected) fatal("Log::sendLodestone", "Not connected to lodestone!");
    std::string line = level + "|" + caption + "|" + message;
    if (line.back() != '\n') line += '\n';
    // The error-code form sends with MSG_NOSIGNAL: a vanished receiver costs the
    // record, never the process.
    boost::system::error_code ignored;
    boost::asio::write(lodestoneSocket, boost::asio::buffer(line), boost::asio::transfer_all(), ignored);
}

void disconnect() {
    if (!connected) {
        // Without a connection a lodestone record would be fatal: keep it instead.
        mode = OUTPUT_GL;
        flushRepeats();
        error("Log::disconnect", "Not connected to lodestone!");
        return;
    }
    flushRepeats();
    sendLodestone("exit", "exit", "exit");
    boost::system::error_code closeError;
    lodestoneSocket.close(closeError);
    if (closeError) {
        // Still connected as far as the log knows; report to the kept list instead of
        // throwing out of the shutdown path.
        LogEntry* entry = new LogEntry{LOG_ERROR, "Log::disconnect", "close: " + closeError.message(), SDL_GetTicks(), 0};
        glOutput.keep(entry);
        return;
    }
    connected = false;
    // Records made after this (releases, destructors) go to the kept list, not to
    // a socket that is gone.
    mode = OUTPUT_GL;
}

void checkGLError() {
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR) return;
    const char* message = "";
    switch (code) {
    case GL_INVALID_ENUM: message = "An unacceptable value is specified for an enumerated argument."; break;
    case GL_INVALID_VALUE: message = "A numeric argument is out of range."; break;
    case GL_INVALID_OPERATION: message = "The specified operation is not allowed in the current state."; break;
    case GL_STACK_OVERFLOW:
        message = "An attempt has been made to perform an operation that would cause an internal stack to overflow.";
        break;
    case GL_STACK_UNDERFLOW:
        message = "An attempt has been made to perform an operation that would cause an internal stack to underflow.";
        break;
    case GL_OUT_OF_MEMORY: message = "There is not enough memory left to execute the command."; break;
    case GL_INVALID_FRAMEBUFFER_OPERATION: message = "The framebuffer object is not complete."; break;
    default: break;
    }
    error("OpenGL Error", message);
}

int outputMode() { return mode; }
void setOutputMode(int newMode) { mode = newMode; }
bool isConnected() { return connected; }
const std::list<LogEntry*>& entries() { return glOutput.all(); }

void clearEntries() {
    // A connected lodestone still gets the counts; the kept list forgets them.
    if (connected && (mode & OUTPUT_LODESTONE))
        flushRepeats();
    else
        repeats.forget();
    prune(0);
}

}  // namespace Log
