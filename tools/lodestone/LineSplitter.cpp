/*
 * Gathers bytes in pending until a line feed or the cap, then hands them to the sink; a line may
 * span several feed calls.
 */
#include "LineSplitter.h"

namespace Lodestone {

LineSplitter::LineSplitter(size_t cap) : cap(cap > 0 ? cap : 1) { pending.reserve(this->cap); }

void LineSplitter::feed(const char* bytes, size_t count, const Sink& sink) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n') {
            // A line of exactly `cap` bytes was handed out whole already.
            if (!pending.empty() || !continuing) sink(pending, continuing);
            pending.clear();
            continuing = false;
            continue;
        }
        pending += bytes[i];
        // With cap 4, "abcdef" gives "abcd" at once and "ef", marked as continued, at the line
        // feed.
        if (pending.size() >= cap) {
            sink(pending, continuing);
            pending.clear();
            continuing = true;
        }
    }
}

void LineSplitter::finish(const Sink& sink) {
    if (!pending.empty()) sink(pending, continuing);
    pending.clear();
    continuing = false;
}

}  // namespace Lodestone
