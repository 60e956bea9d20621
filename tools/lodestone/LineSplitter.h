// Cuts a byte stream into lines. A line longer than the cap is handed out in pieces
// of at most `cap` bytes, so a sender that never sends a line feed cannot make the
// receiver's memory grow without bound.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Lodestone {

class LineSplitter {
public:
    // `continued` is set on every piece after the first of a cut line.
    using Sink = std::function<void(const std::string& piece, bool continued)>;

    explicit LineSplitter(size_t cap = 64 * 1024);

    void feed(const char* bytes, size_t count, const Sink& sink);
    // Hands out an unfinished last line (the sender closed mid-line) and resets.
    void finish(const Sink& sink);

private:
    size_t cap;
    std::string pending;
    bool continuing = false;
};

}  // namespace Lodestone
