// Serves every connected sender at once from one poll loop, so a sender that
// connects and says nothing (or dribbles) never holds up the game's records.
//
// The number of senders served together is capped (each costs a descriptor and a
// line buffer). When the cap is reached and another connection waits, the sender
// that has gone longest without a whole line is dropped once that is longer than
// the idle timeout; nobody is dropped while no one waits, so a quiet game keeps
// its connection.
#pragma once

#include <poll.h>

#include <chrono>
#include <memory>
#include <vector>

#include "LineSplitter.h"
#include "LogLine.h"
#include "Output.h"

namespace Lodestone {

class Receiver {
public:
    using Clock = std::chrono::steady_clock;

    // `listener` is a listening socket; the receiver makes it non-blocking and
    // closes it with itself.
    Receiver(int listener, Output& output, size_t maxSenders, std::chrono::milliseconds idleTimeout);
    ~Receiver();

    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // Serves until the process ends.
    [[noreturn]] void run();

private:
    struct Sender {
        explicit Sender(int fd, Clock::time_point now) : fd(fd), lastLine(now) {}
        int fd;
        LineSplitter splitter;
        LogLine first;  // the current line's first piece: later pieces keep its level
        Clock::time_point lastLine;
    };

    void serveOnce();
    void acceptWaiting(Clock::time_point now);
    // Reads once; false when the sender closed or failed.
    bool readFrom(Sender& sender, Clock::time_point now);
    void show(Sender& sender, const std::string& piece, bool continued);
    void close(size_t index, const char* notice);
    // Index of the sender idle the longest, or senders.size() when there is none.
    size_t longestIdle() const;

    int listener;
    Output& output;
    size_t maxSenders;
    std::chrono::milliseconds idleTimeout;
    std::vector<std::unique_ptr<Sender>> senders;
    std::vector<char> buffer;
    std::vector<pollfd> watched;
};

}  // namespace Lodestone
