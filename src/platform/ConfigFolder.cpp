// The player's config folder: found from the environment, made on demand.
#include "platform/ConfigFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Platform {

// Picks the config path from the environment and creates it folder by folder. A variable that is
// set but empty counts as unset, and the empty path returned when both are missing is what
// makeFolder turns into an error.
std::string configFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/turbine";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.config/turbine";
    return std::string();
}

bool makeFolder(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "no config folder (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    // Each prefix ending before a '/', then the whole path.
    for (std::size_t at = 1; at <= path.size(); ++at) {
        // For /home/x this makes /home, then /home/x; starting at 1 keeps the leading slash from
        // giving an empty prefix.
        if (at < path.size() && path[at] != '/') continue;
        const std::string prefix = path.substr(0, at);
        if (mkdir(prefix.c_str(), 0755) == 0 || errno == EEXIST) {
            struct stat info;
            // EEXIST also comes from a plain file, so the type is checked; stat follows links, so
            // a link to a folder passes.
            if (stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
            error = "cannot make the folder " + prefix + ": a file of that name is in the way";
            return false;
        }
        error = "cannot make the folder " + prefix + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace Platform
