// LevelFileWatcher: notices when level files change on disk by looking at their
// modification time, size and inode (an editor that saves by renaming a new
// file over the old one changes the inode), and whether they exist at all. One
// stat per file and poll: no file is read, and a poll allocates nothing.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <vector>

class LevelFileWatcher {
public:
    // Watches levels/<name> for each name (repeats count once); `readAt` is when
    // the files were read (CLOCK_REALTIME). A name already watched keeps the
    // state it was last seen in; a new one modified after `readAt` counts as
    // changed already. Either way a save made while the level was being built
    // is reported by the next poll.
    void watch(const std::vector<std::string>& names, const timespec& readAt);
    // Watches these names as well as those watched now.
    void add(const std::vector<std::string>& names, const timespec& readAt);

    // Looks at every file once; true when any of them differs from the last look
    // (written, replaced, deleted or created since).
    bool poll();

    std::vector<std::string> names() const;

private:
    struct Stamp {
        bool exists = false;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };
    struct File {
        std::string name;
        std::string path;  // where "levels/" + name is found (DataFolder), built once
        Stamp seen;
    };

    static Stamp stampOf(const std::string& path);
    const File* find(const std::string& name) const;

    std::vector<File> files;
};
