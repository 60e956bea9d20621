// ConsoleHistory: the walk and the file.
#include "app/ConsoleHistory.h"

#include <fstream>

#include "log/Log.h"
#include "platform/AtomicFile.h"
#include "platform/ConfigFolder.h"

const char* const ConsoleHistory::FILE_NAME = "console-history.txt";

void ConsoleHistory::keepIn(const std::string& folder, std::size_t longestLine) {
    kept.clear();
    file = folder.empty() ? std::string() : folder + "/" + FILE_NAME;
    std::ifstream input(file);
    std::string line;
    int number = 0;
    while (input && std::getline(input, line)) {
        // Counted before blank lines are skipped, so that the warning gives the line's true number
        // in the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.size() > longestLine) {
            Log::warning("Console", file + ":" + std::to_string(number) + ": longer than " +
                                        std::to_string(longestLine) + " characters, left out");
            continue;
        }
        kept.push_back(line);
    }
    // Cut once after reading, from the front: of 1200 usable lines the first 200 go and the newest
    // 1000 stay.
    if (kept.size() > MOST_LINES) kept.erase(kept.begin(), kept.end() - MOST_LINES);
    walk = kept.size();
}

// The walk goes back to the end even when the line is not kept, so the next Up shows the newest
// line again.
void ConsoleHistory::add(const std::string& line) {
    if (!line.empty() && (kept.empty() || kept.back() != line)) {
        kept.push_back(line);
        if (kept.size() > MOST_LINES) kept.erase(kept.begin());
        save();
    }
    walk = kept.size();
}

bool ConsoleHistory::older(const std::string& editing, std::string& line) {
    if (walk == 0) return false;
    // Only the step that begins a walk stores the draft; further steps would otherwise overwrite
    // it with a recalled line.
    if (walk == kept.size()) draft = editing;
    line = kept[--walk];
    return true;
}

bool ConsoleHistory::newer(std::string& line) {
    if (walk >= kept.size()) return false;
    ++walk;
    // With three lines kept and walk at 2, Down moves walk to 3, one past the newest, and the
    // draft comes back.
    line = walk == kept.size() ? draft : kept[walk];
    return true;
}

void ConsoleHistory::save() {
    if (file.empty()) return;
    std::string text;
    for (const std::string& line : kept) text += line + "\n";
    std::string error;
    // Takes the file name and the slash before it off the path, which keepIn joined in just that
    // form.
    const std::string folder = file.substr(0, file.size() - std::string(FILE_NAME).size() - 1);
    if (Platform::makeFolder(folder, error) && Platform::writeFileAtomically(file, text, error)) {
        warned = false;
        return;
    }
    // A failure warns only if the last save did not fail too; a save that succeeds sets the
    // warning up again.
    if (!warned) Log::warning("Console", "the history could not be kept: " + error);
    warned = true;
}
