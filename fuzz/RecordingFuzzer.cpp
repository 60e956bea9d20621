// The recording reader on arbitrary bytes: every input ends in an error with a
// message or reads to its end, what it reads stays inside the format's limits,
// a scan agrees with reading item by item, and a recording it accepts (of any
// version it knows), written again through the writer, reads back the same.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "recording/RecordingFormat.h"
#include "recording/RecordingReader.h"
#include "recording/RecordingWriter.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool sameFrame(const InputFrame& a, const InputFrame& b) {
    return std::memcmp(&a.seconds, &b.seconds, sizeof a.seconds) == 0 && a.dx == b.dx && a.dy == b.dy &&
           a.buttons == b.buttons && a.events == b.events && a.consoleLines == b.consoleLines;
}

struct Item {
    RecordingReader::Item kind;
    InputFrame frame;
    std::string level;
};

// Reads every item; false when the reader stopped at a fault.
bool readAll(RecordingReader& reader, std::vector<Item>& items) {
    for (;;) {
        Item item;
        item.kind = reader.next(item.frame);
        if (item.kind == RecordingReader::Item::End) return true;
        if (item.kind == RecordingReader::Item::Error) {
            check(!reader.error().empty());
            // It stays stopped.
            InputFrame scratch;
            check(reader.next(scratch) == RecordingReader::Item::Error);
            return false;
        }
        if (item.kind == RecordingReader::Item::Frame) {
            const InputFrame& f = item.frame;
            check(std::isfinite(f.seconds) && f.seconds >= 0.0f && f.seconds <= RecordingFormat::MAX_FRAME_SECONDS);
            check(std::abs(f.dx) <= RecordingFormat::MAX_MOTION && std::abs(f.dy) <= RecordingFormat::MAX_MOTION);
            check(f.events.size() <= RecordingFormat::MAX_EVENTS);
            check(f.consoleLines.size() <= RecordingFormat::MAX_CONSOLE_LINES);
            check(f.consoleRecorded == (reader.version() >= RecordingFormat::CONSOLE_LINES));
        } else {
            check(!reader.levelName().empty());
            item.level = reader.levelName();
        }
        items.push_back(std::move(item));
    }
}

std::string rewritePath() { return "/tmp/fuzz_replay-" + std::to_string(getpid()) + ".rec"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordingReader reader;
    if (!reader.openText(std::string(reinterpret_cast<const char*>(data), size), "fuzz")) {
        check(!reader.error().empty() && reader.error().compare(0, 5, "fuzz:") == 0);
        return 0;
    }
    check(reader.version() >= 1 && reader.version() <= RecordingFormat::VERSION && !reader.build().empty());
    const bool scanned = reader.scan();
    std::vector<Item> items;
    const bool read = readAll(reader, items);
    check(scanned == read);
    if (!read) return 0;

    std::size_t frames = 0;
    for (const Item& item : items) frames += item.kind == RecordingReader::Item::Frame;
    check(frames == reader.frameCount());

    // Written again, it reads back item for item.
    const std::string path = rewritePath();
    {
        RecordingWriter writer;
        check(writer.open(path, reader.build()));
        for (const Item& item : items) {
            check(item.kind == RecordingReader::Item::Frame ? writer.frame(item.frame) : writer.level(item.level));
            // A line read back writes no longer than it was read: it always fits.
            for (const std::string& line : item.frame.consoleLines) check(writer.consoleLine(line));
        }
        check(writer.close());
    }
    RecordingReader again;
    check(again.open(path));
    check(again.build() == reader.build());
    std::vector<Item> reread;
    check(readAll(again, reread));
    check(reread.size() == items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        check(reread[i].kind == items[i].kind);
        if (items[i].kind == RecordingReader::Item::Frame)
            check(sameFrame(reread[i].frame, items[i].frame));
        else
            check(reread[i].level == items[i].level);
    }
    std::remove(path.c_str());
    return 0;
}
