// Writes a whole file so that a crash, a kill or a full disk at any moment
// leaves either the old file or the new one, never a cut one: the content goes
// to a temporary file in the same folder, is flushed to the disk, and the
// temporary file is renamed over the old one.
#pragma once

#include <string>

namespace Platform {

// The steps of a write, in order; a test can stop a write after any of them,
// as a crash there would.
enum class WriteStep { Opened, Written, Flushed, Closed, Renamed, Count };

struct AtomicWrite {
    // Stops after this step as though the process died there (Count: never).
    WriteStep stopAfter = WriteStep::Count;
    // Writes the content in pieces of this many bytes, so that a stop can fall
    // in the middle of it (0: one piece).
    std::size_t pieceBytes = 0;
    // Stops after this many pieces were written (a crash in mid-write); -1: never.
    long stopAfterPieces = -1;
};

// Replaces `path` with `content`; false with `error` set (naming the file and
// the reason) when it could not, in which case `path` is as it was.
bool writeFileAtomically(const std::string& path, const std::string& content, std::string& error,
                         const AtomicWrite& how = AtomicWrite());

}  // namespace Platform
