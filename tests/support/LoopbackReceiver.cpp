/*
 * Collects what is sent to a loopback TCP port for tests to examine. The constructor binds the
 * port and starts a worker thread in serve(), which takes one connection at a time and appends its
 * bytes to a shared string under the mutex. The waiting methods sleep on the condition variable
 * that serve() signals, and closeNow() ends its loops through the stopping flag.
 */
#include "support/LoopbackReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>

namespace TestSupport {

LoopbackReceiver::LoopbackReceiver(int port) {
    listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd, 4) != 0) {
        ::close(listenFd);
        listenFd = -1;
        return;
    }
    worker = std::thread([this] { serve(); });
}

LoopbackReceiver::~LoopbackReceiver() {
    // Sets stopping before the join, which would otherwise wait forever on serve(). The listening
    // socket is closed after the join because serve() polls it.
    closeNow();
    if (worker.joinable()) worker.join();
    if (listenFd >= 0) ::close(listenFd);
}

void LoopbackReceiver::serve() {
    char buffer[4096];
    while (!stopping) {
        pollfd waitAccept{listenFd, POLLIN, 0};
        // The 50 ms limit lets the loop look at stopping again even when nobody connects.
        if (::poll(&waitAccept, 1, 50) <= 0) continue;
        int fd = ::accept(listenFd, nullptr, nullptr);
        if (fd < 0) continue;
        clientFd = fd;
        while (!stopping) {
            pollfd waitData{fd, POLLIN, 0};
            int ready = ::poll(&waitData, 1, 50);
            if (ready <= 0) continue;
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            std::lock_guard<std::mutex> lock(mutex);
            received.append(buffer, static_cast<size_t>(n));
            changed.notify_all();
        }
        int expected = fd;
        // Whichever thread swaps clientFd to -1 closes the descriptor; if closeNow() took it
        // first, the exchange fails and it is not closed twice.
        if (clientFd.compare_exchange_strong(expected, -1)) ::close(fd);
        std::lock_guard<std::mutex> lock(mutex);
        ++closedConnections;
        changed.notify_all();
    }
}

std::string LoopbackReceiver::bytes() {
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

std::vector<std::string> LoopbackReceiver::lines() {
    std::string all = bytes();
    std::vector<std::string> result;
    size_t start = 0;
    // Text after the last line feed is left out: "a\nb" gives only "a".
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        result.push_back(all.substr(start, end - start));
    return result;
}

bool LoopbackReceiver::waitForLine(const std::string& line, std::chrono::milliseconds timeout) {
    const std::string needle = line + "\n";
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] {
        // The match must begin the text or follow a line feed, so waiting for "go" is not
        // satisfied by "ergo\n".
        return received.compare(0, needle.size(), needle) == 0 || received.find("\n" + needle) != std::string::npos;
    });
}

bool LoopbackReceiver::waitForBytes(size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return received.size() >= count; });
}

bool LoopbackReceiver::waitForClose(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return closedConnections > 0; });
}

void LoopbackReceiver::closeNow() {
    stopping = true;
    int fd = clientFd.exchange(-1);
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
}

}  // namespace TestSupport
