// ConsoleHistory: the lines typed at the console, walked with Up and Down, and
// kept across runs in the player's config folder (console-history.txt, one
// line a line, oldest first, the last MOST_LINES): read when the game is given
// the folder, written atomically after every line typed. Without a folder (a
// replay, the playthrough runner, tests, benchmarks) nothing is read or
// written. A failed write costs one warning; later lines still try.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class ConsoleHistory {
public:
    static constexpr std::size_t MOST_LINES = 1000;
    static const char* const FILE_NAME;  // "console-history.txt"

    // Reads folder/FILE_NAME (a missing file is an empty history) and writes
    // there from now on. A line longer than `longestLine` is left out with a
    // warning naming the file and the line.
    void keepIn(const std::string& folder, std::size_t longestLine);
    const std::string& path() const { return file; }

    // A line typed; an empty line or a repeat of the newest is not kept. The walk starts again.
    void add(const std::string& line);
    const std::vector<std::string>& lines() const { return kept; }

    // Up: the next older line, `editing` (the line being typed) kept for the
    // way back; false at the oldest. Down: the next newer one, and at the end
    // the line that was being typed; false when not walking.
    bool older(const std::string& editing, std::string& line);
    bool newer(std::string& line);
    // Typing goes on from the line shown: the next Up starts at the newest.
    void stopWalking() { walk = kept.size(); }

private:
    void save();

    std::vector<std::string> kept;  // oldest first
    std::size_t walk = 0;           // kept.size(): not walking
    std::string draft;              // the line typed before the walk began
    std::string file;               // empty: not kept on disk
    bool warned = false;
};
