// A test's stand-in for the lodestone: listens on 127.0.0.1 (port 49935 unless told
// otherwise), accepts one sender at a time on a thread of its own and keeps every
// byte it receives.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

class LoopbackReceiver {
public:
    explicit LoopbackReceiver(int port = 49935);
    ~LoopbackReceiver();

    bool listening() const { return listenFd >= 0; }

    // Everything received so far, from every sender, in order.
    std::string bytes();
    // The complete lines received so far (without their line feeds).
    std::vector<std::string> lines();

    // Waits until a complete line equal to `line` arrived; false on time-out.
    bool waitForLine(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until at least `count` bytes arrived.
    bool waitForBytes(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until the current sender closed its connection.
    bool waitForClose(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Closes the current sender's connection and stops accepting new ones.
    void closeNow();

private:
    void serve();

    int listenFd = -1;
    std::atomic<int> clientFd{-1};
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::string received;
    int closedConnections = 0;
    std::thread worker;
};

}  // namespace TestSupport
