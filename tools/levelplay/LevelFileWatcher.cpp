/*
 * Finds changes by keeping one stamp per file and comparing it with a fresh one. watch() builds a
 * new list in which known names carry their old stamps over, and add() goes through it with the
 * current names put in front. poll() stores what it saw, so one change is reported once.
 */
#include "LevelFileWatcher.h"

#include <sys/stat.h>

#include "platform/DataFolder.h"

bool LevelFileWatcher::Stamp::operator==(const Stamp& other) const {
    // Missing equals missing, so a file that stays absent does not count as changed at every poll.
    if (exists != other.exists) return false;
    if (!exists) return true;
    return inode == other.inode && size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

LevelFileWatcher::Stamp LevelFileWatcher::stampOf(const std::string& path) {
    Stamp stamp;
    struct stat info;
    // A stat that fails for whatever reason leaves the default stamp, which counts as missing.
    if (stat(path.c_str(), &info) != 0) return stamp;
    stamp.exists = true;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    return stamp;
}

const LevelFileWatcher::File* LevelFileWatcher::find(const std::string& name) const {
    for (const File& file : files)
        if (file.name == name) return &file;
    return nullptr;
}

void LevelFileWatcher::watch(const std::vector<std::string>& names, const timespec& readAt) {
    std::vector<File> next;
    for (const std::string& name : names) {
        bool repeated = false;
        for (const File& file : next) repeated = repeated || file.name == name;
        if (repeated) continue;
        if (const File* known = find(name)) {
            next.push_back(*known);
        } else {
            File file{name, Platform::DataFolder::locate("levels/" + name), Stamp()};
            file.seen = stampOf(file.path);
            const timespec& modified = file.seen.modified;
            // With a read at 10 s 500 ns, a file modified at 10 s 600 ns is newer; one modified at
            // exactly 10 s 500 ns is not.
            const bool sinceRead = modified.tv_sec > readAt.tv_sec ||
                                   (modified.tv_sec == readAt.tv_sec && modified.tv_nsec > readAt.tv_nsec);
            // Left as never seen, so the next poll reports it.
            if (file.seen.exists && sinceRead) file.seen = Stamp();
            next.push_back(std::move(file));
        }
    }
    // Replaced only after the loop, because find() searches the old list until then.
    files = std::move(next);
}

void LevelFileWatcher::add(const std::vector<std::string>& names, const timespec& readAt) {
    std::vector<std::string> all = this->names();
    all.insert(all.end(), names.begin(), names.end());
    watch(all, readAt);
}

bool LevelFileWatcher::poll() {
    bool changed = false;
    for (File& file : files) {
        const Stamp now = stampOf(file.path);
        if (!(now == file.seen)) {
            file.seen = now;
            changed = true;
        }
    }
    return changed;
}

std::vector<std::string> LevelFileWatcher::names() const {
    std::vector<std::string> result;
    for (const File& file : files) result.push_back(file.name);
    return result;
}
