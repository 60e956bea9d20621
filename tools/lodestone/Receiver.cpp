#include "Receiver.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace Lodestone {

Receiver::Receiver(int listener, Output& output, size_t maxSenders, std::chrono::milliseconds idleTimeout)
    : listener(listener), output(output), maxSenders(std::max<size_t>(maxSenders, 1)), idleTimeout(idleTimeout),
      buffer(64 * 1024) {
    // A connection that is gone again before accept must not block the loop.
    ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
    senders.reserve(this->maxSenders);
    watched.reserve(this->maxSenders + 1);
}

Receiver::~Receiver() {
    for (const auto& sender : senders) ::close(sender->fd);
    ::close(listener);
}

void Receiver::run() {
    for (;;) serveOnce();
}

void Receiver::serveOnce() {
    Clock::time_point now = Clock::now();
    const bool full = senders.size() >= maxSenders;
    // While full, the listener is watched only once some sender could make room
    // for a waiting connection; otherwise a waiting one would wake the loop at once.
    bool watchListener = !full;
    int timeout = -1;
    if (full) {
        const Sender& idle = *senders[longestIdle()];
        const auto droppableIn = idle.lastLine + idleTimeout - now;
        if (droppableIn <= Clock::duration::zero()) {
            watchListener = true;
        } else {
            timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(droppableIn).count());
        }
    }

    watched.clear();
    watched.push_back({listener, static_cast<short>(watchListener ? POLLIN : 0), 0});
    for (const auto& sender : senders) watched.push_back({sender->fd, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), timeout) < 0) return;  // EINTR: go round again
    now = Clock::now();

    // Back to front, so closing a sender leaves the indices before it valid.
    for (size_t i = senders.size(); i-- > 0;) {
        if (watched[i + 1].revents == 0) continue;
        if (!readFrom(*senders[i], now)) close(i, "sender gone");
    }
    if (watched[0].revents & POLLIN) acceptWaiting(now);
}

void Receiver::acceptWaiting(Clock::time_point now) {
    for (;;) {
        if (senders.size() >= maxSenders) {
            const size_t idle = longestIdle();
            if (now - senders[idle]->lastLine < idleTimeout) return;
            close(idle, "sender dropped: idle while another waited");
        }
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0) {
            // Nothing waiting (EAGAIN), or out of descriptors: try again next round
            // after a pause rather than spin.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ::usleep(100 * 1000);
            return;
        }
        senders.push_back(std::make_unique<Sender>(fd, now));
        output.notice("sender connected");
    }
}

bool Receiver::readFrom(Sender& sender, Clock::time_point now) {
    const ssize_t count = ::read(sender.fd, buffer.data(), buffer.size());
    if (count < 0) return errno == EINTR || errno == EAGAIN;
    if (count == 0) return false;
    bool shown = false;
    sender.splitter.feed(buffer.data(), static_cast<size_t>(count), [&](const std::string& piece, bool continued) {
        show(sender, piece, continued);
        shown = true;
    });
    if (shown) sender.lastLine = now;
    return true;
}

// Pieces of an overlong line keep the level and caption of the line's first piece,
// so the filter treats them alike.
void Receiver::show(Sender& sender, const std::string& piece, bool continued) {
    if (!continued) {
        sender.first = parseLine(piece);
        output.record(sender.first);
        return;
    }
    LogLine rest;
    rest.level = sender.first.level == Level::Exit ? Level::Unknown : sender.first.level;
    rest.caption = sender.first.caption;
    rest.message = piece;
    rest.continued = true;
    output.record(rest);
}

void Receiver::close(size_t index, const char* notice) {
    Sender& sender = *senders[index];
    sender.splitter.finish([&](const std::string& piece, bool continued) { show(sender, piece, continued); });
    ::close(sender.fd);
    senders.erase(senders.begin() + static_cast<std::ptrdiff_t>(index));
    output.notice(notice);
}

size_t Receiver::longestIdle() const {
    size_t found = senders.size();
    for (size_t i = 0; i < senders.size(); ++i)
        if (found == senders.size() || senders[i]->lastLine < senders[found]->lastLine) found = i;
    return found;
}

}  // namespace Lodestone
